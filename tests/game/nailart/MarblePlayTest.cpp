// The marble design played on its own from the start to the finished nail, with real touches
// on the screen positions the room exposes, on each fluid backend.
#include <cstdlib>
#include <filesystem>
#include <set>

#include "MarbleTestRun.h"
#include "engine/fluid/FluidCpu.h"
#include "engine/render/GlContext.h"
#include "game/autoplay/Autoplay.h"
#include "game/autoplay/MarbleAutoplay.h"
#include "game/nailart/MarblePaintingController.h"
#include "game/nailart/StirringController.h"
#include "game/nailart/PouringController.h"
#include "game/progress/Progress.h"

using namespace marbletest;

namespace {

struct Played {
    bool finished = false;
    int droplets = 0;
    std::string backend;
    std::set<uint32_t> nailColors;
};

std::filesystem::path Out(const char* file) {
    const char* dir = std::getenv("NAILSALON_RENDER_OUT");
    return dir ? std::filesystem::path(dir) / file : std::filesystem::path();
}

void Shot(MarbleRun& run, const char* file) {
    auto path = Out(file);
    if (!path.empty() && run.renderer) run.rt->Capture(path);
}

// Pours six colours, stirs in a few strokes through the rings and dips.
Played PlayMarble(MarbleRun& run) {
    Played out;
    int finishedCount = 0;
    auto done = MarblePaintingController::MarblePaintingStepFinished.Subscribe([&] { ++finishedCount; });
    auto drops = CircleFluidsController::DropletsDroppedAmountChanged.Subscribe([&](int c, int) { out.droplets = c; });
    Progress::Instance().SetIS_VIP_LEVEL(true);
    MarblePaintingController::Begin();
    run.Wait(0.5);
    MarbleTargets& t = *run.scene.targets;
    const int order[] = {0, 2, 1, 3, 4, 0};
    for (int i : order) {
        EXPECT_TRUE(run.TapButton(t.colorButtons[static_cast<size_t>(i)]));
        run.Wait(2.0);  // the automatic droplet falls after a second and spreads
        run.Tap(t.DishPoint({0.2f, 0.1f}));  // and one more of the same colour
        run.Wait(1.0);
    }
    run.Wait(0.6);
    Shot(run, "marble_pouring.png");
    EXPECT_TRUE(run.TapButton(t.pouringDoneButton));
    run.Wait(0.4);

    // Strokes across the dish, alternating direction, then a loop round the middle.
    const float r = t.DishScreenRadius();
    const glm::vec2 c = t.DishPoint();
    for (int stroke = 0; stroke < 4; ++stroke) {
        float y = (-0.45f + 0.3f * stroke) * r;
        float x0 = (stroke % 2 ? 0.7f : -0.7f) * r;
        run.Press(c + glm::vec2(x0, y));
        run.Wait(0.4);
        for (int k = 1; k <= 40; ++k) run.MoveTo(c + glm::vec2(x0 - 2.0f * x0 * k / 40.0f, y));
        run.Release(c + glm::vec2(-x0, y));
    }
    run.Press(c + glm::vec2(0.35f * r, 0.0f));
    run.Wait(0.4);
    for (int k = 0; k <= 60; ++k) {
        float a = k / 60.0f * 6.2832f;
        run.MoveTo(c + 0.35f * r * glm::vec2(std::cos(a), std::sin(a)));
    }
    Shot(run, "marble_stirring.png");
    run.Release(c);
    run.Wait(0.5);
    if (auto* f = run.Fluid(); f && f->backend()) out.backend = f->backend()->Name();
    EXPECT_TRUE(run.TapButton(t.stiringDoneButton));
    run.Wait(3.2);
    run.Wait(1.2);
    Shot(run, "marble_baked.png");
    out.finished = finishedCount == 1;
    auto mat = run.scene.nail->sharedMaterial(0);
    if (mat && mat->IsKeywordEnabled("_DETAIL_MULX2"))
        if (auto tex = std::dynamic_pointer_cast<engine::Texture2D>(mat->GetTexture("_DetailAlbedoMap"))) {
            const auto& px = tex->GetPixels();
            // about a thousand texels spread over the nail, whatever the texture's size
            const size_t stride = 4 * std::max<size_t>(1, px.size() / 4 / 1000);
            for (size_t i = 0; i < px.size(); i += stride) out.nailColors.insert(px[i] | px[i + 1] << 8 | px[i + 2] << 16);
        }
    return out;
}

}  // namespace

TEST(MarblePlay, OnTheCpuBackendFromPouringToTheBakedNail) {
    MarbleRun run(false, "cpu");
    Played p = PlayMarble(run);
    EXPECT_EQ(p.backend, "cpu");
    EXPECT_GE(p.droplets, 6);
    EXPECT_TRUE(p.finished);
    EXPECT_GT(p.nailColors.size(), 30u);  // a pattern, not one colour
}

// On GL compute at a 64 grid: the same kernels and dispatches as at the game's 256, at a cost
// software GL on a small machine can carry (the backends' agreement at 256 is the fluid's own test).
TEST(MarblePlay, OnTheGlComputeBackendFromPouringToTheBakedNail) {
    MarbleRun run(true, "gpu", !Out("x").empty(), 64);
    if (!engine::gl::HasCompute()) GTEST_SKIP() << "no GL 4.3 compute on this machine";
    Played p = PlayMarble(run);
    EXPECT_EQ(p.backend, "gpu");
    EXPECT_GE(p.droplets, 6);
    EXPECT_TRUE(p.finished);
    EXPECT_GT(p.nailColors.size(), 30u);
}

// The autoplay's marble player on the room alone, through the real finger input: its strokes
// reach across the dish with the needle down, and the rings come out dragged into bands.
TEST(MarblePlay, TheAutoplayStirsTheRingsIntoBandsAcrossTheDish) {
    MarbleRun run(false, "cpu");
    auto& driver = engine::CreateGameObject("Autoplay").AddComponent<AutoplayDriver>();
    driver.AddPlayer(std::make_unique<MarbleAutoplay>());
    std::vector<uint8_t> poured, stirred;
    glm::vec2 lo(1.0f), hi(-1.0f);
    int strokes = 0, finished = 0;
    engine::Subscriptions subs;
    subs += MarblePaintingController::StepStarted.Subscribe([&](MarblePaintingSubState s) {
        if (s == MarblePaintingSubState::Stiring) poured = run.scene.assets->marble.waterSurfaceTexture->Pixels();
        if (s == MarblePaintingSubState::Dipping) stirred = run.scene.assets->marble.waterSurfaceTexture->Pixels();
    });
    subs += StiringController::StiringStarted.Subscribe([&] { ++strokes; });
    subs += StiringController::StiringWorldPositionChanged.Subscribe([&](glm::vec3 p) {
        if (!run.scene.stiring->stiring()) return;
        lo = glm::min(lo, glm::vec2(p.x, p.z));
        hi = glm::max(hi, glm::vec2(p.x, p.z));
    });
    subs += MarblePaintingController::MarblePaintingStepFinished.Subscribe([&] { ++finished; });
    Progress::Instance().SetIS_VIP_LEVEL(true);
    MarblePaintingController::Begin();
    for (int frame = 0; frame < 60 * 120 && finished == 0; ++frame) run.Step();
    ASSERT_EQ(finished, 1);
    // Six strokes stirred (the moves between them never take the needle fully down), over most
    // of the dish's width and height.
    EXPECT_EQ(strokes, 6);
    EXPECT_GT(hi.x - lo.x, 0.4f);
    EXPECT_GT(hi.y - lo.y, 0.55f);
    // A good part of the dish changed colour, and into more bands, not a blur: the colour steps
    // between neighbouring texels add up to more than in the rings as poured (a blur would
    // smooth them away).
    ASSERT_EQ(poured.size(), stirred.size());
    ASSERT_FALSE(poured.empty());
    constexpr int kN = 256;
    auto steps = [](const std::vector<uint8_t>& px) {
        double sum = 0;
        for (int y = 0; y + 1 < kN; ++y)
            for (int x = 0; x + 1 < kN; ++x)
                for (int c = 0; c < 3; ++c) {
                    size_t i = (static_cast<size_t>(y) * kN + x) * 4 + c;
                    sum += std::abs(int(px[i + 4]) - int(px[i])) + std::abs(int(px[i + kN * 4]) - int(px[i]));
                }
        return sum;
    };
    size_t changed = 0, texels = poured.size() / 4;
    for (size_t t = 0; t < texels; ++t) {
        int d = 0;
        for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(int(poured[t * 4 + c]) - int(stirred[t * 4 + c])));
        changed += d > 40;
    }
    const double bands = steps(stirred) / steps(poured);
    RecordProperty("changed", std::to_string(double(changed) / texels));
    RecordProperty("bands", std::to_string(bands));
    EXPECT_GT(double(changed) / texels, 0.3);
    EXPECT_GT(bands, 2.0);  // 3.6 with the held quadratic samples (3.2 with a cubic), 1.3 with bilinear ones
}

// A restless player: taps the water far past the droplets needed, lets go of the needle before it
// is down and again in the middle of a stroke, and leaves the game (focus lost) while holding the
// needle in the water. Nothing wedges, the velocity stays finite and the design still finishes.
TEST(MarblePlay, ARestlessPlayerNeitherWedgesTheDishNorBreaksTheWater) {
    MarbleRun run(false, "cpu");
    int finished = 0, droplets = 0;
    engine::Subscriptions subs;
    subs += MarblePaintingController::MarblePaintingStepFinished.Subscribe([&] { ++finished; });
    subs += CircleFluidsController::DropletsDroppedAmountChanged.Subscribe([&](int c, int) { droplets = c; });
    Progress::Instance().SetIS_VIP_LEVEL(true);
    MarblePaintingController::Begin();
    run.Wait(0.5);
    MarbleTargets& t = *run.scene.targets;
    for (int tap = 0; tap < 30; ++tap) {
        run.Tap(t.DishPoint({0.1f * (tap % 5) - 0.2f, 0.1f}));
        run.Wait(1.05);
    }
    EXPECT_GE(droplets, 25);
    EXPECT_TRUE(run.TapButton(t.pouringDoneButton));
    run.Wait(0.4);

    const glm::vec2 c = t.DishPoint();
    run.Press(c);  // up again before the needle is down
    run.Wait(0.15);
    run.Release(c);
    run.Wait(0.3);
    run.Press(c);
    run.Wait(0.4);
    for (int k = 1; k <= 20; ++k) run.MoveTo(c + glm::vec2(6.0f * k, 4.0f * k));
    run.Release(c + glm::vec2(120.0f, 80.0f));  // let go mid-stroke
    run.Press(c);
    run.Wait(0.4);
    for (int k = 1; k <= 10; ++k) run.MoveTo(c + glm::vec2(-8.0f * k, 0.0f));
    run.rt->QueueFocus(false);  // the phone rings, the finger still down
    run.Wait(1.0);
    run.rt->QueueFocus(true);
    for (int k = 1; k <= 30; ++k) run.MoveTo(c + glm::vec2(-80.0f + 9.0f * k, 7.0f * k));
    run.Release(c);
    run.Wait(0.5);

    auto* fluid = run.Fluid();
    ASSERT_NE(fluid, nullptr);
    auto* cpu = dynamic_cast<engine::CpuFluidBackend*>(fluid->backend());
    ASSERT_NE(cpu, nullptr);
    float fastest = 0.0f;
    for (int channel = 0; channel < 2; ++channel)
        for (float v : cpu->Plane(engine::FluidBuffer::V1, channel)) {
            ASSERT_TRUE(std::isfinite(v));
            fastest = std::max(fastest, std::abs(v));
        }
    EXPECT_GT(fastest, 0.0f);  // the strokes that were stirred moved the water

    EXPECT_TRUE(run.TapButton(t.stiringDoneButton));
    run.Wait(4.5);
    EXPECT_EQ(finished, 1);
}
