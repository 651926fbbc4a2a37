/*
 * Moves particles on the CPU and turns the live ones into quads for the GPU. Play, Emit and
 * Simulate all create particles through Spawn, so the maxParticles cap and the random ranges hold
 * for each of them. Update feeds the frame time to Simulate, which ages, moves and removes
 * particles before it emits new ones. UploadParticles then reads the result and fills the mesh
 * that the system owns. Enabled systems are listed in a shared registry of plain pointers, which
 * OnEnable joins and OnDisable or the destructor leaves.
 */
#include "engine/render/Particles.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/GpuMesh.h"

namespace engine {

namespace {
// The list is built on first use, so it does not depend on the start-up order of other globals. It
// owns nothing: a system must leave it before it dies.
std::vector<ParticleSystem*>& ParticleRegistry() {
    static std::vector<ParticleSystem*> all;
    return all;
}
// Does nothing when p is not listed, so the destructor can run after OnDisable has already removed
// the system.
void Unregister(ParticleSystem* p) {
    auto& v = ParticleRegistry();
    v.erase(std::remove(v.begin(), v.end(), p), v.end());
}
// Steps a shared seed so that each new system gets its own sequence. The last bit is forced on
// because Rand01 would stay at zero for good if its state were zero.
uint32_t NextSeed() {
    static uint32_t seed = 0x2545f491u;
    seed = seed * 1664525u + 1013904223u;
    return seed | 1u;
}
// xorshift32: small, fast and reproducible per system.
float Rand01(uint32_t& s) {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    // Keeps the top 24 bits, which a float holds exactly, so the result runs from 0 up to but not
    // including 1.
    return static_cast<float>(s >> 8) * (1.0f / 16777216.0f);
}
float Range(uint32_t& s, glm::vec2 r) { return r.x + (r.y - r.x) * Rand01(s); }
glm::vec3 RandomDirection(uint32_t& s) {
    // An even z and an even angle spread directions evenly over the sphere. The max keeps a
    // rounding error from putting a negative number under the root.
    float z = Rand01(s) * 2.0f - 1.0f;
    float a = Rand01(s) * 6.2831853f;
    float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return {r * std::cos(a), r * std::sin(a), z};
}

// The game's pastel hues, lively enough to read on light backgrounds.
const std::vector<glm::vec4> kFestive = {
    {1.00f, 0.42f, 0.62f, 1.0f},  // pink
    {1.00f, 0.82f, 0.30f, 1.0f},  // yellow
    {0.35f, 0.85f, 0.70f, 1.0f},  // mint
    {0.66f, 0.50f, 1.00f, 1.0f},  // lilac
    {0.40f, 0.72f, 1.00f, 1.0f},  // sky
    {1.00f, 0.58f, 0.45f, 1.0f},  // coral
};
}  // namespace

ParticleSystem::ParticleSystem() : mRng(NextSeed()) {}

ParticleSystem::ParticleSystem(ParticlePreset preset) : settings(Preset(preset)), mRng(NextSeed()) {}

ParticleSystem::~ParticleSystem() { Unregister(this); }

// Starts from the defaults, so fields that a case leaves out (playOnAwake and worldSpace, for
// example) keep them.
ParticleSettings ParticleSystem::Preset(ParticlePreset preset) {
    ParticleSettings s;
    switch (preset) {
        // With no emission rate, all 36 particles come from the burst in Play. The duration only
        // sets how long the system counts as emitting.
        case ParticlePreset::Burst:
            s.duration = 0.2f;
            s.loop = false;
            s.emissionRate = 0.0f;
            s.burstCount = 36;
            s.lifetime = {0.45f, 0.9f};
            s.speed = {1.5f, 3.2f};
            s.size = {0.08f, 0.18f};
            s.gravity = 1.2f;
            s.drag = 2.0f;
            s.palette = kFestive;
            s.endSize = 0.3f;
            s.fadeIn = 0.0f;
            s.emitter = EmitterShape::Sphere;
            s.emitterRadius = 0.05f;
            s.shape = ParticleShape::Soft;
            s.blend = ParticleBlend::Alpha;
            break;
        case ParticlePreset::Sparkles:
            s.duration = 1.0f;
            s.loop = true;
            s.emissionRate = 10.0f;
            s.lifetime = {0.6f, 1.2f};
            s.speed = {0.03f, 0.15f};
            s.size = {0.1f, 0.22f};
            s.rotationSpeed = {-60.0f, 60.0f};
            s.startColor = {1.0f, 1.0f, 1.0f, 1.0f};
            s.startColorB = {1.0f, 0.9f, 0.65f, 1.0f};
            s.endSize = 0.2f;
            s.fadeIn = 0.3f;
            s.emitter = EmitterShape::Sphere;
            s.emitterRadius = 0.3f;
            s.shape = ParticleShape::Sparkle;
            s.blend = ParticleBlend::Additive;
            break;
        // 24 particles a second living 0.75 s on average keep about 18 alive.
        case ParticlePreset::Dust:
            s.duration = 1.0f;
            s.loop = true;
            s.emissionRate = 24.0f;
            s.lifetime = {0.5f, 1.0f};
            s.speed = {0.2f, 0.6f};
            s.size = {0.015f, 0.04f};
            s.gravity = 1.0f;
            s.drag = 1.0f;
            s.startColor = {1.0f, 0.97f, 0.92f, 0.8f};
            s.startColorB = {0.95f, 0.88f, 0.82f, 0.6f};
            s.endSize = 1.8f;
            s.fadeIn = 0.05f;
            s.emitter = EmitterShape::Sphere;
            s.emitterRadius = 0.03f;
            s.shape = ParticleShape::Soft;
            s.blend = ParticleBlend::Alpha;
            break;
        // The cap of 400 leaves room for four overlapping bursts of 90; a fifth would get only the
        // 40 places left.
        case ParticlePreset::Confetti:
            s.duration = 0.1f;
            s.loop = false;
            s.emissionRate = 0.0f;
            s.burstCount = 90;
            s.lifetime = {2.0f, 3.0f};
            s.speed = {3.0f, 5.5f};
            s.size = {0.09f, 0.15f};
            s.rotationSpeed = {-360.0f, 360.0f};
            s.gravity = 3.0f;
            s.drag = 1.4f;
            s.palette = kFestive;
            s.endAlpha = 0.0f;
            s.fadeIn = 0.0f;
            s.emitter = EmitterShape::Cone;
            s.coneAngle = 35.0f;
            s.emitterRadius = 0.1f;
            s.shape = ParticleShape::Flake;
            s.blend = ParticleBlend::Alpha;
            s.maxParticles = 400;
            break;
    }
    return s;
}

void ParticleSystem::OnEnable() {
    auto& v = ParticleRegistry();
    if (std::find(v.begin(), v.end(), this) == v.end()) v.push_back(this);
    // A system that is already emitting is not restarted, which would fire its burst a second
    // time.
    if (settings.playOnAwake && !mEmitting) Play();
}

// Particles and the emitting state are kept, so a system disabled while emitting carries on from
// there when enabled again.
void ParticleSystem::OnDisable() { Unregister(this); }

const std::vector<ParticleSystem*>& ParticleSystem::all() { return ParticleRegistry(); }

detail::GpuMesh& ParticleSystem::gpu() {
    if (!mGpu) mGpu = std::make_unique<detail::GpuMesh>();
    return *mGpu;
}

// Live particles stay, so calling this again adds a new burst on top of them, within the cap.
void ParticleSystem::Play() {
    mEmitting = true;
    mCycleTime = 0.0f;
    mEmitAccumulator = 0.0f;
    if (settings.burstCount > 0) Spawn(settings.burstCount);
}

void ParticleSystem::Stop(bool clear) {
    mEmitting = false;
    if (clear) Clear();
}

void ParticleSystem::Clear() { mParticles.clear(); }

void ParticleSystem::Emit(int count) { Spawn(count); }

void ParticleSystem::Spawn(int count) {
    const ParticleSettings& s = settings;
    // With a cap of 500 and 490 alive, a request for 36 makes 10. If the cap was lowered below the
    // live count, the room is 0 and nothing is removed.
    count = std::min(count, std::max(0, s.maxParticles - particleCount()));
    if (count <= 0) return;
    const bool world = s.worldSpace;
    // World-space particles take the object's transform once, here. Local ones are stored
    // untransformed and UploadParticles applies the current transform each time it builds the
    // quads.
    glm::mat4 toWorld = world ? transform().localToWorldMatrix() : glm::mat4(1.0f);
    glm::mat3 dirToWorld = world ? glm::mat3(toWorld) : glm::mat3(1.0f);
    for (int i = 0; i < count; ++i) {
        Particle p;
        glm::vec3 pos(0.0f), dir(0.0f, 1.0f, 0.0f);
        switch (s.emitter) {
            case EmitterShape::Point: dir = RandomDirection(mRng); break;
            case EmitterShape::Sphere:
                dir = RandomDirection(mRng);
                // The cube root fills the volume evenly: half the radius holds an eighth of the
                // volume, and a random 0.125 gives 0.5.
                pos = dir * (s.emitterRadius * std::cbrt(Rand01(mRng)));
                break;
            case EmitterShape::Cone: {
                float a = Rand01(mRng) * 6.2831853f;
                // The square root spreads points evenly over the base disc. The same r sets the
                // lean, so the centre shoots straight up and the rim at the full cone angle. The
                // clamp to 89 degrees keeps the tangent finite.
                float r = std::sqrt(Rand01(mRng));
                float spread = std::tan(glm::radians(std::clamp(s.coneAngle, 0.0f, 89.0f)));
                pos = glm::vec3(std::cos(a) * r * s.emitterRadius, 0.0f, std::sin(a) * r * s.emitterRadius);
                dir = glm::normalize(glm::vec3(std::cos(a) * r * spread, 1.0f, std::sin(a) * r * spread));
                break;
            }
            case EmitterShape::Box:
                pos = (glm::vec3(Rand01(mRng), Rand01(mRng), Rand01(mRng)) - 0.5f) * s.boxSize;
                dir = {0.0f, 1.0f, 0.0f};
                break;
        }
        p.position = glm::vec3(toWorld * glm::vec4(pos, 1.0f));
        glm::vec3 wd = dirToWorld * dir;
        float l = glm::length(wd);
        // Normalising again keeps the object's scale out of the speed. A direction scaled to
        // nothing is left as it is to avoid dividing by zero.
        p.velocity = (l > 1e-6f ? wd / l : wd) * Range(mRng, s.speed);
        if (!s.palette.empty()) {
            size_t k = std::min(s.palette.size() - 1, static_cast<size_t>(Rand01(mRng) * s.palette.size()));
            p.color = s.palette[k];
        } else {
            p.color = glm::mix(s.startColor, s.startColorB, Rand01(mRng));
        }
        p.size = Range(mRng, s.size);
        p.rotation = Rand01(mRng) * 360.0f;
        p.rotationSpeed = Range(mRng, s.rotationSpeed);
        // UploadParticles divides by the lifetime, so it must stay above zero.
        p.lifetime = std::max(0.01f, Range(mRng, s.lifetime));
        mParticles.push_back(p);
    }
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0.0f) return;
    const ParticleSettings& s = settings;
    // A drag of 2 over 0.1 s keeps 0.8 of the velocity. The floor at 0 makes a very long step stop
    // particles instead of turning them round.
    const float damp = std::max(0.0f, 1.0f - s.drag * dt);
    for (size_t i = 0; i < mParticles.size();) {
        Particle& p = mParticles[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // The last particle fills the gap, so removal is cheap but order is lost. The index
            // stays put because the particle moved here has not had its step yet.
            p = mParticles.back();
            mParticles.pop_back();
            continue;
        }
        p.velocity.y -= s.gravity * dt;
        p.velocity *= damp;
        p.position += p.velocity * dt;
        p.rotation += p.rotationSpeed * dt;
        ++i;
    }
    if (!mEmitting) return;
    mCycleTime += dt;
    // Fractions carry over between steps: 10 a second over 0.25 s gives 2.5, so 2 are spawned and
    // 0.5 is kept.
    mEmitAccumulator += s.emissionRate * dt;
    int n = static_cast<int>(mEmitAccumulator);
    if (n > 0) {
        // Taken off before Spawn applies the cap, so particles refused for lack of room are not
        // made up later.
        mEmitAccumulator -= static_cast<float>(n);
        Spawn(n);
    }
    if (mCycleTime >= std::max(s.duration, 1e-3f)) {
        if (s.loop) {
            // The overshoot is kept so that cycles do not drift: 1.02 s in a 1 s cycle goes on
            // from 0.02. The lower bound on duration avoids a remainder by zero.
            mCycleTime = std::fmod(mCycleTime, std::max(s.duration, 1e-3f));
            if (s.burstCount > 0) Spawn(s.burstCount);
        } else {
            mEmitting = false;
        }
    }
}

void ParticleSystem::Update() { Simulate(Time::DeltaTime()); }

namespace detail {

// Builds this frame's quads (once per frame, shared by every camera) and uploads them.
bool UploadParticles(ParticleSystem& ps, const glm::vec3& cameraPos, uint64_t frame) {
    GpuMesh& g = ps.gpu();
    // The first camera of a frame does the work and its position decides the sorting; later calls
    // in that frame stop here.
    if (g.Valid() && g.version == frame + 1) return true;
    const ParticleSettings& s = ps.settings;
    const auto& parts = ps.particles();
    const bool local = !s.worldSpace;
    const glm::mat4 toWorld = local ? ps.transform().localToWorldMatrix() : glm::mat4(1.0f);

    std::vector<uint32_t> order(parts.size());
    std::iota(order.begin(), order.end(), 0u);
    // Alpha blending needs the farthest drawn first, while additive sums come out the same in any
    // order. Squared distances sort the same way as real ones.
    if (s.blend == ParticleBlend::Alpha) {
        std::vector<float> d(parts.size());
        for (size_t i = 0; i < parts.size(); ++i) {
            glm::vec3 w = local ? glm::vec3(toWorld * glm::vec4(parts[i].position, 1.0f)) : parts[i].position;
            d[i] = glm::dot(w - cameraPos, w - cameraPos);
        }
        std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return d[a] > d[b]; });
    }

    // Kept between calls so that their memory is reused; they must be cleared each time.
    thread_local std::vector<glm::vec3> pos, corner;
    thread_local std::vector<glm::vec2> uv;
    thread_local std::vector<glm::vec4> col;
    thread_local std::vector<uint32_t> idx;
    pos.clear();
    corner.clear();
    uv.clear();
    col.clear();
    idx.clear();
    static const glm::vec2 kCorners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (uint32_t i : order) {
        const Particle& p = parts[i];
        float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
        float fade = s.fadeIn > 0.0f ? std::min(1.0f, t / s.fadeIn) : 1.0f;
        // The squared age holds the alpha up early and drops it late: with endAlpha 0, half-way
        // through life still leaves 0.75. Size below changes in a straight line.
        float alpha = p.color.a * fade * (1.0f + (s.endAlpha - 1.0f) * t * t);
        float half = 0.5f * p.size * (1.0f + (s.endSize - 1.0f) * t);
        float flip = 1.0f;
        // Narrows the width between 1 and 0.3 to look like tumbling. The lifetime shifts the phase
        // so flakes do not turn together.
        if (s.shape == ParticleShape::Flake) flip = 0.3f + 0.7f * std::abs(std::cos(p.age * 7.0f + p.lifetime * 13.0f));
        glm::vec3 c = local ? glm::vec3(toWorld * glm::vec4(p.position, 1.0f)) : p.position;
        uint32_t base = static_cast<uint32_t>(pos.size());
        for (const glm::vec2& k : kCorners) {
            // All four vertices sit at the centre; the offset and the angle in radians travel in
            // corner. No camera axes are used, so one upload can serve several cameras.
            pos.push_back(c);
            corner.push_back({k.x * half * flip, k.y * half, glm::radians(p.rotation)});
            uv.push_back(k * 0.5f + 0.5f);
            col.push_back({p.color.r, p.color.g, p.color.b, alpha});
        }
        idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    if (!g.UploadRaw(pos, corner, uv, col, idx)) return false;
    // Set only after a successful upload, so a failed one is tried again at the next call.
    g.version = frame + 1;
    return true;
}

}  // namespace detail

}  // namespace engine
