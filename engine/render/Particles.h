// Particle effects: camera-facing soft quads (round glows, four-point sparkles, confetti flakes)
// simulated on the CPU in Update and drawn by the renderer in the transparent pass, additive or
// alpha-blended. Presets give the game's looks (Burst, Sparkles, Dust, Confetti); every number is
// a plain field of ParticleSettings and can be changed after applying a preset.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

namespace detail {
struct GpuMesh;
}

enum class ParticlePreset { Burst, Sparkles, Dust, Confetti };
enum class ParticleBlend { Alpha, Additive };
// The sprite each particle shows.
enum class ParticleShape { Soft, Sparkle, Flake };
// Where new particles start: at a point, inside a sphere, or on a cone pointing along +y.
enum class EmitterShape { Point, Sphere, Cone, Box };

struct ParticleSettings {
    float duration = 1.0f;        // seconds of emission per cycle
    bool loop = true;             // emit again after each cycle
    bool playOnAwake = true;      // start playing when enabled
    float emissionRate = 10.0f;   // particles per second while emitting
    int burstCount = 0;           // particles emitted at once when a cycle starts
    int maxParticles = 500;
    glm::vec2 lifetime{1.0f, 1.5f};  // seconds, random between x and y
    glm::vec2 speed{1.0f, 2.0f};     // units per second, random between x and y
    glm::vec2 size{0.1f, 0.2f};      // world units, random between x and y
    glm::vec2 rotationSpeed{0.0f, 0.0f};  // degrees per second, random between x and y
    float gravity = 0.0f;            // units per second squared, pulling along world -y
    float drag = 0.0f;               // fraction of speed lost per second
    glm::vec4 startColor{1.0f};      // each particle picks a colour between startColor and startColorB
    glm::vec4 startColorB{1.0f};
    std::vector<glm::vec4> palette;  // when not empty, each particle picks one of these instead
    float endAlpha = 0.0f;           // alpha multiplier reached at the end of life
    float endSize = 1.0f;            // size multiplier reached at the end of life
    float fadeIn = 0.1f;             // fraction of life spent fading in
    EmitterShape emitter = EmitterShape::Sphere;
    float emitterRadius = 0.1f;      // sphere radius or cone base radius
    float coneAngle = 25.0f;         // degrees, for the cone
    glm::vec3 boxSize{1.0f};         // for the box
    bool worldSpace = true;          // particles stay where they were emitted when the object moves
    ParticleShape shape = ParticleShape::Soft;
    ParticleBlend blend = ParticleBlend::Additive;
};

struct Particle {
    glm::vec3 position{0.0f};
    glm::vec3 velocity{0.0f};
    glm::vec4 color{1.0f};
    float size = 0.1f;
    float rotation = 0.0f;       // degrees
    float rotationSpeed = 0.0f;  // degrees per second
    float age = 0.0f;
    float lifetime = 1.0f;
};

class ParticleSystem : public Component {
public:
    ParticleSystem();
    explicit ParticleSystem(ParticlePreset preset);
    ~ParticleSystem() override;

    ParticleSettings settings;

    // The settings of a preset.
    static ParticleSettings Preset(ParticlePreset preset);
    // Replaces the settings with a preset's.
    void ApplyPreset(ParticlePreset preset) { settings = Preset(preset); }

    // Starts emitting (from the start of a cycle; a burst fires at once).
    void Play();
    // Stops emitting; live particles finish their lives unless `clear`.
    void Stop(bool clear = false);
    // Removes all live particles.
    void Clear();
    // Emits `count` particles now, playing or not.
    void Emit(int count);
    // True while new particles are being made.
    bool isEmitting() const { return mEmitting; }
    // True while emitting or while particles are still alive.
    bool isPlaying() const { return mEmitting || !mParticles.empty(); }
    // Live particles (positions in world space, or local when settings.worldSpace is false).
    int particleCount() const { return static_cast<int>(mParticles.size()); }
    const std::vector<Particle>& particles() const { return mParticles; }
    // Advances the simulation by `dt` seconds (Update does this with the frame time).
    void Simulate(float dt);

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // Renderer internals.
    static const std::vector<ParticleSystem*>& all();
    detail::GpuMesh& gpu();

private:
    void Spawn(int count);
    std::vector<Particle> mParticles;
    bool mEmitting = false;
    float mCycleTime = 0.0f;
    float mEmitAccumulator = 0.0f;
    uint32_t mRng = 0x9e3779b9u;
    std::unique_ptr<detail::GpuMesh> mGpu;
};

}  // namespace engine
