// The effects of the hands-on steps, as particle settings tuned for the play stage (world
// metres, a hand about four times life size): the warm sparks that fly from the file, the soft
// dust of the sanding machine, the sparkles that twinkle along a finished nail, and the powder
// puff of a dip. Each Add* call puts a ParticleSystem on the object, not playing unless asked.
#pragma once

#include "engine/render/Particles.h"

namespace engine {
class GameObject;
}

namespace ParticleAssets {

engine::ParticleSettings Sparks();
engine::ParticleSettings Dust();
engine::ParticleSettings Sparkles();
engine::ParticleSettings PowderPuff(glm::vec4 color);

// Adds the effect to `go`; `play` starts it at once (otherwise Play() starts it later).
engine::ParticleSystem& AddSparks(engine::GameObject& go, bool play = false);
engine::ParticleSystem& AddDust(engine::GameObject& go, bool play = false);
engine::ParticleSystem& AddSparkles(engine::GameObject& go, bool play = true);
engine::ParticleSystem& AddPowderPuff(engine::GameObject& go, glm::vec4 color);

}  // namespace ParticleAssets
