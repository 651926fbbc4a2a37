// The glow powder's night view as a player meets it: a glowing powder picked on the powder sheet,
// the level's steps ended, and at the celebration the night button darkens the scene while the
// glowing nails shine; the day button brings the day back; left at night, the scene stays dark
// on the scoring screen and returns to day when the scoring screen closes, which also clears the
// glow flag. Checked on the drawn frames. With NAILSALON_SHOTS_DIR set the frames are kept.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/Core.h"
#include "engine/render/Bitmap.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "game/flow/GameFlow.h"
#include "game/flow/GameplayState.h"
#include "game/flow/PlayPhasesControl.h"
#include "game/flow/RewardPhasesControl.h"
#include "game/phases/DippingStep.h"
#include "game/phases/PowderingUiHandler.h"
#include "game/progress/Progress.h"
#include "game/services/AbTest.h"
#include "RewardTestKit.h"
#include "support/game/GameHarness.h"

namespace {
using rewardtest::At;

bool Visible(GameHarness& game, const std::string& path) {
    engine::GameObject* obj = game.Find(path);
    return obj && obj->activeInHierarchy();
}

// The frame as drawn now.
engine::Bitmap Frame(GameHarness& game, const char* name) {
    const char* keep = std::getenv("NAILSALON_SHOTS_DIR");
    const std::filesystem::path dir = keep ? std::filesystem::path(keep) / "night" : game.dataDir() / "frames";
    std::filesystem::create_directories(dir);
    const std::filesystem::path file = dir / (std::string(name) + ".png");
    EXPECT_TRUE(game.Screenshot(file));
    return engine::LoadPng(file);
}

// The frame with every interface canvas put away: the stage as it is lit (for the end of a
// look only; the screens are not brought back).
engine::Bitmap StageFrame(GameHarness& game, const char* name) {
    for (engine::Canvas* canvas : game.scene().FindObjectsOfType<engine::Canvas>()) canvas->gameObject().SetActive(false);
    game.Step();
    return Frame(game, name);
}

float Luma(glm::u8vec4 p) { return (0.2126f * p.r + 0.7152f * p.g + 0.0722f * p.b) / 255.0f; }

float MeanLuma(const engine::Bitmap& b) {
    double sum = 0.0;
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x) sum += Luma(b.Pixel(x, y));
    return static_cast<float>(sum / (b.width * b.height));
}

// The brightest pixel within a few pixels of a screen point.
float BrightestNear(const engine::Bitmap& b, glm::vec2 at, int radius = 6) {
    float best = 0.0f;
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx) best = std::max(best, Luma(b.Pixel(static_cast<int>(at.x) + dx, static_cast<int>(at.y) + dy)));
    return best;
}

float Value(glm::vec4 c) { return std::max({c.r, c.g, c.b}); }
}  // namespace

TEST(NightView, TheNightButtonDarkensTheSceneAndGlowingNailsShineUntilScoringCloses) {
    GameHarness game({.storedProgress = R"({"currentLevel":2})", .render = true});
    game.Start();
    AbTest::Instance().pickedGlowPoder = false;
    ASSERT_TRUE(game.WaitUntil([&] { return Visible(game, "tapToStart"); }, 30.0));
    game.Wait(0.2);
    ASSERT_TRUE(game.TapUi("tapToStart"));
    // The second level opens the powder sheet at once; the glow button gives a glowing powder.
    const std::string sheet = "PowderingUi/powderingUiPanel/powderSelectionPanel";
    ASSERT_TRUE(game.WaitUntil([&] { return Visible(game, sheet + "/glowPowder_btn"); }, 15.0));
    game.Wait(0.3);
    ASSERT_TRUE(game.TapUi(sheet + "/glowPowder_btn"));
    ASSERT_TRUE(game.WaitUntil([&] { return AbTest::Instance().pickedGlowPoder; }, 3.0));
    // The rest of the hands-on steps as their phases end them.
    auto* phases = game.FindComponent<PlayPhasesControl>(true);
    game.Wait(1.0);
    while (phases->CurrentPhase().has_value()) phases->_OnPhaseFinished();

    // The celebration: day light with a night button.
    ASSERT_TRUE(game.WaitUntil([&] { return Visible(game, At("CelebrationUi", "btn_next")); }, 10.0));
    game.Wait(0.5);
    EXPECT_TRUE(Visible(game, At("CelebrationUi", "night_btn")));
    EXPECT_FALSE(Visible(game, At("CelebrationUi", "day_btn")));
    auto* hand = game.FindComponent<AllFingersPosHandler>(true);
    ASSERT_NE(hand, nullptr);
    engine::GameObject* nails = hand->ShapeObject(Progress::Instance().SelectedNailShape);
    ASSERT_TRUE(nails && nails->activeInHierarchy());
    // The middle finger's nail and its glow, and the backdrop's colour.
    engine::Transform* middle = nails->transform().GetChild(2);
    ASSERT_NE(middle->gameObject().GetComponent<engine::MeshRenderer>(), nullptr);
    engine::GameObject* glow = middle->Find("Glow") ? &middle->Find("Glow")->gameObject() : nullptr;
    ASSERT_NE(glow, nullptr);
    EXPECT_FALSE(glow->activeInHierarchy());
    auto* backdrop = game.Find("GamePlayScene/Background")->GetComponent<engine::MeshRenderer>();
    const glm::vec4 dayBackdrop = backdrop->sharedMaterial()->GetColor("_Color");
    const glm::vec2 nailTip = [&] {
        const glm::vec3 p = engine::Camera::main()->WorldToScreenPoint(middle->gameObject().GetComponent<engine::MeshRenderer>()->worldBounds().center);
        return glm::vec2(p.x, p.y);
    }();
    const engine::Bitmap day = Frame(game, "celebration_day");

    ASSERT_TRUE(game.TapUi(At("CelebrationUi", "night_btn")));
    game.Wait(1.0);
    EXPECT_FALSE(Visible(game, At("CelebrationUi", "night_btn")));
    EXPECT_TRUE(Visible(game, At("CelebrationUi", "day_btn")));
    EXPECT_TRUE(glow->activeInHierarchy());
    EXPECT_NEAR(Value(backdrop->sharedMaterial()->GetColor("_Color")), 0.1f, 0.01f);
    const engine::Bitmap night = Frame(game, "celebration_night");
    // The scene is dark, the nails are not.
    EXPECT_LT(MeanLuma(night), MeanLuma(day) * 0.55f);
    EXPECT_GT(BrightestNear(night, nailTip), 0.6f);
    EXPECT_LT(Luma(night.Pixel(8, night.height / 2)), 0.2f);  // the backdrop at the side

    // Day again, as it was.
    ASSERT_TRUE(game.TapUi(At("CelebrationUi", "day_btn")));
    game.Wait(1.0);
    EXPECT_FALSE(glow->activeInHierarchy());
    EXPECT_LT(glm::length(backdrop->sharedMaterial()->GetColor("_Color") - dayBackdrop), 0.01f);
    const engine::Bitmap dayAgain = Frame(game, "celebration_day_again");
    EXPECT_NEAR(MeanLuma(dayAgain), MeanLuma(day), 0.02f);

    // Night once more, then on to the scoring screen: still night there, day when it closes.
    ASSERT_TRUE(game.TapUi(At("CelebrationUi", "night_btn")));
    game.Wait(1.0);
    ASSERT_TRUE(game.TapUi(At("CelebrationUi", "btn_next")));
    ASSERT_TRUE(game.WaitUntil([&] { return Visible(game, At("ScoringUi", "btn_skip")); }, 15.0));
    EXPECT_TRUE(AbTest::Instance().pickedGlowPoder);
    const engine::Bitmap scoringNight = Frame(game, "scoring_night");  // the backdrop shows beside the card
    ASSERT_TRUE(game.TapUi(At("ScoringUi", "btn_skip")));
    game.Wait(1.0);
    EXPECT_FALSE(AbTest::Instance().pickedGlowPoder);
    EXPECT_FALSE(glow->activeSelf());
    EXPECT_LT(glm::length(backdrop->sharedMaterial()->GetColor("_Color") - dayBackdrop), 0.01f);
    // Behind the next screen the stage is in daylight again.
    const engine::Bitmap stageAfter = StageFrame(game, "after_scoring_stage");
    EXPECT_LT(Luma(scoringNight.Pixel(8, scoringNight.height / 2)), 0.2f);
    EXPECT_GT(Luma(stageAfter.Pixel(8, stageAfter.height / 2)), 0.6f);
}
