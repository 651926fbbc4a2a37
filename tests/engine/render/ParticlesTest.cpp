// Particle systems: bursts, steady emission, stopping, lifetimes and gravity.
#include <gtest/gtest.h>

#include "RenderFixture.h"

using namespace engine;

// Advances particle systems in fixed time steps and compares the live count and the emitting and
// playing flags. Most tests call Simulate() on one system directly; the last steps the whole
// runtime, so that the object's active state counts too. A component starts playing as soon as it
// is added, so tests that replace its settings call Stop(true) and then Play() to begin again
// under the new ones.
TEST(Particles, BurstFiresOnceAndEndsWhenItsParticlesDie) {
    rendertest::CpuRun run;
    auto& ps = CreateGameObject("Burst").AddComponent<ParticleSystem>(ParticlePreset::Burst);
    EXPECT_TRUE(ps.isPlaying());  // plays on awake
    EXPECT_EQ(ps.particleCount(), ps.settings.burstCount);
    ps.Simulate(ps.settings.duration + 0.01f);
    // Emission ends with the duration, but the system counts as playing until its last particle
    // dies.
    EXPECT_FALSE(ps.isEmitting());
    EXPECT_TRUE(ps.isPlaying());
    int before = ps.particleCount();
    EXPECT_LE(before, ps.settings.burstCount);  // no second burst
    // Two more seconds, which must outlast the longest life left in the preset's burst.
    for (int i = 0; i < 100; ++i) ps.Simulate(0.02f);
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_FALSE(ps.isPlaying());
    ps.Play();
    EXPECT_EQ(ps.particleCount(), ps.settings.burstCount);
}

TEST(Particles, SteadyEmissionMatchesTheRateUntilStopped) {
    rendertest::CpuRun run;
    auto& go = CreateGameObject("Sparkles");
    ParticleSystem& ps = go.AddComponent<ParticleSystem>();
    ps.settings = ParticleSystem::Preset(ParticlePreset::Sparkles);
    ps.settings.emissionRate = 20.0f;
    // Ten seconds is longer than the whole test, so no particle dies and the count equals the
    // number emitted: 20 per second for 1 s.
    ps.settings.lifetime = {10.0f, 10.0f};
    ps.Stop(true);
    ps.Play();
    for (int i = 0; i < 50; ++i) ps.Simulate(0.02f);  // one second
    EXPECT_NEAR(ps.particleCount(), 20, 1);
    // Without an argument Stop() ends emission and leaves live particles alone; Stop(true) below
    // removes them as well.
    ps.Stop();
    for (int i = 0; i < 50; ++i) ps.Simulate(0.02f);
    EXPECT_NEAR(ps.particleCount(), 20, 1);
    EXPECT_FALSE(ps.isEmitting());
    ps.Stop(true);
    EXPECT_EQ(ps.particleCount(), 0);
}

TEST(Particles, GravityPullsDownAndMaxParticlesCaps) {
    rendertest::CpuRun run;
    auto& go = CreateGameObject("Confetti");
    go.transform().SetPosition({0, 5, 0});
    ParticleSystem& ps = go.AddComponent<ParticleSystem>();
    ps.settings = ParticleSystem::Preset(ParticlePreset::Confetti);
    // The preset's burst must ask for at least 40, or the exact count after Play() would not be
    // reached.
    ps.settings.maxParticles = 40;
    ps.Stop(true);
    ps.Play();
    EXPECT_EQ(ps.particleCount(), 40);
    // Emitted from the object's world position.
    for (auto& p : ps.particles()) EXPECT_NEAR(p.position.y, 5.0f, 0.2f);
    // 1.6 s of gravity has to overcome any upward launch speed.
    for (int i = 0; i < 80; ++i) ps.Simulate(0.02f);
    for (auto& p : ps.particles()) EXPECT_LT(p.velocity.y, 0.0f);
}

TEST(Particles, UpdateUsesTheFrameTimeOnlyWhileActive) {
    rendertest::CpuRun run;
    auto& go = CreateGameObject("Dust");
    ParticleSystem& ps = go.AddComponent<ParticleSystem>(ParticlePreset::Dust);
    // 10 / 60 s * 24 per second = 4 particles.
    for (int i = 0; i < 10; ++i) run.rt.Step();  // 1/6 s at 24 per second
    int n = ps.particleCount();
    EXPECT_NEAR(n, 4, 1);
    EXPECT_GT(n, 0);
    go.SetActive(false);
    // An inactive object neither emits nor loses particles, so the count must match exactly.
    for (int i = 0; i < 10; ++i) run.rt.Step();
    EXPECT_EQ(ps.particleCount(), n);
}
