// Front door of the render layer: cameras, meshes and the procedural mesh toolkit, materials and
// shaders, textures and render textures, lights and ambient settings, particles, the game view
// and the renderer (install with engine::Renderer::Install(runtime)).
#pragma once

#include "engine/render/Camera.h"
#include "engine/render/GameView.h"
#include "engine/render/Graphics.h"
#include "engine/render/Bitmap.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Particles.h"
#include "engine/render/ProceduralMesh.h"
#include "engine/render/Ray.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
