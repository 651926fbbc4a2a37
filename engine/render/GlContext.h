// Internal to the render layer: which GL context GPU objects belong to. Every object records the
// context generation it was made in and frees its GL names only while that context still lives,
// so meshes and textures may safely outlive a run (or be made before one).
#pragma once

#include <cstdint>

namespace engine::gl {

// The generation of the running run's GL context (starting its tracking on first call), or 0
// when the running run does not draw.
uint64_t Current();
// True when GL names made in generation `gen` may still be used and deleted.
bool Alive(uint64_t gen);
// True when the running context is GL 4.3 or later (compute shaders, image load/store).
bool HasCompute();

}  // namespace engine::gl
