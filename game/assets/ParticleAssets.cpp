/*
 * Defines the particle looks and attaches them to objects. Each look starts from an engine preset
 * and overrides only some fields, so the rest follows the preset. The Add functions pass a look to
 * one helper, which sets the start flag, creates the component and starts it if asked.
 */
#include "game/assets/ParticleAssets.h"

#include "engine/core/GameObject.h"

namespace ParticleAssets {

engine::ParticleSettings Sparks() {
    auto s = engine::ParticleSystem::Preset(engine::ParticlePreset::Burst);
    s.duration = 1.0f;
    s.loop = true;
    s.playOnAwake = false;
    // Turns the one-off burst preset into a steady stream: no burst, 40 particles a second,
    // looping. With lives of up to 0.5 s, about 20 exist at most.
    s.burstCount = 0;
    s.emissionRate = 40.0f;
    s.lifetime = {0.25f, 0.5f};
    s.speed = {0.25f, 0.6f};
    s.size = {0.006f, 0.014f};
    s.gravity = 1.6f;
    s.drag = 1.5f;
    s.palette = {{1.0f, 0.93f, 0.62f, 1.0f}, {1.0f, 0.78f, 0.42f, 1.0f}, {1.0f, 1.0f, 0.9f, 1.0f}};
    s.endSize = 0.2f;
    s.emitter = engine::EmitterShape::Cone;
    s.coneAngle = 40.0f;
    s.emitterRadius = 0.006f;
    s.shape = engine::ParticleShape::Sparkle;
    s.blend = engine::ParticleBlend::Additive;
    return s;
}

engine::ParticleSettings Dust() {
    auto s = engine::ParticleSystem::Preset(engine::ParticlePreset::Dust);
    s.playOnAwake = false;
    s.emissionRate = 30.0f;
    s.lifetime = {0.5f, 1.1f};
    s.speed = {0.05f, 0.16f};
    s.size = {0.006f, 0.016f};
    s.gravity = 0.12f;
    s.endSize = 2.2f;
    s.emitterRadius = 0.012f;
    s.startColor = {1.0f, 0.96f, 0.93f, 0.75f};
    s.startColorB = {0.96f, 0.86f, 0.86f, 0.55f};
    return s;
}

engine::ParticleSettings Sparkles() {
    auto s = engine::ParticleSystem::Preset(engine::ParticlePreset::Sparkles);
    // This look leaves playOnAwake to the preset; Add overwrites it anyway.
    s.emissionRate = 7.0f;
    s.lifetime = {0.5f, 0.9f};
    s.speed = {0.003f, 0.01f};
    s.size = {0.012f, 0.026f};
    s.emitterRadius = 0.008f;
    s.fadeIn = 0.35f;
    return s;
}

engine::ParticleSettings PowderPuff(glm::vec4 color) {
    auto s = engine::ParticleSystem::Preset(engine::ParticlePreset::Burst);
    s.playOnAwake = false;
    s.burstCount = 26;
    // The second tone is 45% of the way to white: a channel at 0.2 becomes 0.56.
    s.palette = {color, glm::mix(color, glm::vec4(1.0f), 0.45f)};
    s.lifetime = {0.4f, 0.8f};
    s.speed = {0.05f, 0.14f};
    s.size = {0.008f, 0.02f};
    s.gravity = 0.15f;
    s.drag = 2.5f;
    s.endSize = 1.8f;
    s.emitterRadius = 0.015f;
    return s;
}

namespace {
engine::ParticleSystem& Add(engine::GameObject& go, engine::ParticleSettings s, bool play) {
    // Changes only this call's copy of the settings.
    s.playOnAwake = play;
    auto& ps = go.AddComponent<engine::ParticleSystem>();
    ps.settings = s;
    // Play comes after the settings are assigned, so it does not start with the component's
    // defaults.
    if (play) ps.Play();
    return ps;
}
}  // namespace

engine::ParticleSystem& AddSparks(engine::GameObject& go, bool play) { return Add(go, Sparks(), play); }
engine::ParticleSystem& AddDust(engine::GameObject& go, bool play) { return Add(go, Dust(), play); }
engine::ParticleSystem& AddSparkles(engine::GameObject& go, bool play) { return Add(go, Sparkles(), play); }
// Never starts by itself; the caller triggers each puff.
engine::ParticleSystem& AddPowderPuff(engine::GameObject& go, glm::vec4 color) { return Add(go, PowderPuff(color), false); }

}  // namespace ParticleAssets
