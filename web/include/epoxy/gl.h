// The browser build's GL header: WebGL 2 is OpenGL ES 3.0, whose functions emscripten links
// directly, so the engine's GL code includes this instead of epoxy's loader. The ES 3.1 header
// adds only the names of the compute path's constants; that path never runs in the browser
// (no compute shaders), and its few calls are left out of the browser build where they stand.
#pragma once

#include <GLES3/gl3.h>
#include <GLES3/gl31.h>
#include <GLES2/gl2ext.h>
