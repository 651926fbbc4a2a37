// Pictures of what the player made as it carries through a level: the shaped powder nail and
// the same nail on the file, the marble dip with the customer's own finger, and the five
// finished fingers on the celebration and scoring screens with the snapshot saved from them.
// Drawn only when NAILSALON_SHOTS_DIR names a folder; autoplay plays each level and a picture is
// taken at the moment it shows.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "engine/camera/CameraRig.h"
#include "engine/core/Core.h"
#include "engine/render/Camera.h"
#include "game/flow/PlayPhasesControl.h"
#include "game/nailart/DippingController.h"
#include "game/nailart/MarblePaintingController.h"
#include "game/phases/FilingSystem.h"
#include "game/phases/PowderingState.h"
#include "game/progress/Progress.h"
#include "game/rewards/ImagePreview.h"
#include "support/game/GameHarness.h"

namespace {
namespace fs = std::filesystem;

std::optional<fs::path> FingersDir() {
    const char* out = std::getenv("NAILSALON_SHOTS_DIR");
    if (!out) return std::nullopt;
    const fs::path dir = fs::path(out) / "fingers";
    fs::create_directories(dir);
    return dir;
}

bool Visible(GameHarness& game, const char* path) {
    engine::GameObject* obj = game.Find(path);
    return obj && obj->activeInHierarchy();
}

struct Picture {
    std::string file;
    std::function<bool(GameHarness&)> ready;
    double after = 0.0;                          // seconds to wait once ready
    std::function<void(GameHarness&)> then = {};  // done after the picture
};

// One level of autoplay from a record, a customer of skin colour `skin`, pictures on the way.
void Play(const fs::path& dir, const std::string& record, int skin, uint64_t seed, const std::string& design,
          const std::vector<Picture>& pictures) {
    GameHarness game({.storedProgress = record,
                      .storedInts = {{"openMarble", 5}, {"openAccessories", 5}, {"FreePainting", 5}},
                      .render = true,
                      .seed = seed,
                      .gameArgs = {"autoplay", "autoplay-vip=0", "autoplay-rv=0", "autoplay-design=" + design}});
    game.Start();
    Progress::Instance().skinColorForNextCharacter = skin;
    for (const Picture& p : pictures) {
        ASSERT_TRUE(game.WaitUntil([&] { return p.ready(game); }, 400.0)) << p.file;
        game.Wait(p.after);
        ASSERT_TRUE(game.Screenshot(dir / p.file)) << p.file;
        if (p.then) p.then(game);
    }
}

bool InPhase(GameHarness& g, PlayPhase phase) {
    auto* control = g.FindComponent<PlayPhasesControl>(true);
    return control && control->CurrentPhase() == phase;
}
// The blob just finished by the brush, the same nail on the file, and filed.
std::vector<Picture> ShapedAndFiled(const std::string& tag) {
    return {{"shaped_" + tag + ".png", [](GameHarness& g) {
                 auto* s = g.FindComponent<PowderingState>(true);
                 return s && s->donePowdering;
             }, 0.6},
            {"filing_" + tag + ".png", [](GameHarness& g) { return InPhase(g, PlayPhase::Filling); }, 1.2},
            {"filed_" + tag + ".png", [](GameHarness& g) {
                 auto* f = g.FindComponent<FilingSystem>(true);
                 return InPhase(g, PlayPhase::Filling) && f && f->FILING_DONE;
             }, 0.3}};
}

// The snapshot the player saves from the celebration, once the camera has settled and before
// the continue button comes: the picture on the screen, and the saved file copied beside it.
Picture Snapshot(const fs::path& dir, const std::string& tag) {
    return {"snap_screen_" + tag + ".png",
            [](GameHarness& g) {
                auto* brain = engine::Camera::main() ? engine::Camera::main()->gameObject().GetComponent<engine::CameraBrain>() : nullptr;
                return Visible(g, "RewardCanvas/RewardUi/CelebrationUi") && !Visible(g, "RewardCanvas/RewardUi/CelebrationUi/btn_next") &&
                       brain && !brain->IsBlending();
            },
            0.0,
            [dir, tag](GameHarness& g) {
                ASSERT_TRUE(g.TapUi("RewardCanvas/RewardUi/CelebrationUi/btn_snapshot"));
                auto* preview = g.FindComponent<ImagePreview>();
                ASSERT_NE(preview, nullptr);
                // The file is written on a worker thread: wait for it in real time, a frame now
                // and then (the frames run far faster than the wall clock here, and the level
                // should not run on meanwhile).
                for (int i = 0; i < 3000 && (preview->busy() || preview->lastFile().empty()); ++i) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                    if (i % 20 == 19) g.Step();
                }
                ASSERT_FALSE(preview->lastFile().empty());
                fs::copy_file(preview->lastFile(), dir / ("snapshot_" + tag + ".png"), fs::copy_options::overwrite_existing);
            }};
}

Picture Celebration(const std::string& file) {
    return {file, [](GameHarness& g) { return Visible(g, "RewardCanvas/RewardUi/CelebrationUi/btn_next"); }, 0.0};
}
Picture Scoring(const std::string& file) {
    return {file, [](GameHarness& g) { return Visible(g, "RewardCanvas/RewardUi/ScoringUi/btn_skip"); }, 0.0};
}
}  // namespace

#define FINGERS_DIR()                                                                  \
    auto dir_ = FingersDir();                                                          \
    if (!dir_) GTEST_SKIP() << "set NAILSALON_SHOTS_DIR to draw the gallery";          \
    const fs::path& dir = *dir_

TEST(FingersGallery, ShapedAndFiled) {
    FINGERS_DIR();
    // Level 5 asks for a Stiletto; level 9 for a Coffin.
    Play(dir, R"({"currentLevel":5})", 5, 2, "stencil", ShapedAndFiled("stiletto"));
    Play(dir, R"({"currentLevel":9})", 1, 3, "stencil", ShapedAndFiled("coffin"));
}

TEST(FingersGallery, CelebrationAndScoring) {
    FINGERS_DIR();
    Play(dir, R"({"currentLevel":5})", 5, 2, "stencil",
         {Snapshot(dir, "deep"), Celebration("celebration_deep.png"), Scoring("scoring_deep.png")});
    Play(dir, R"({"currentLevel":9})", 0, 3, "charms",
         {Snapshot(dir, "fair"), Celebration("celebration_fair.png"), Scoring("scoring_fair.png")});
}

TEST(FingersGallery, MarbleDip) {
    FINGERS_DIR();
    // The customer's own hand dips: a deep-skinned customer with a Stiletto (level 5), a fair one
    // with another shape and powder (level 9).
    for (const auto& [record, skin, seed, tag] :
         {std::tuple{R"({"currentLevel":5})", 5, uint64_t{2}, "deep"}, std::tuple{R"({"currentLevel":9})", 0, uint64_t{3}, "fair"}}) {
        int dips = 0;
        engine::Subscription dipping = MarblePaintingController::StepStarted.Subscribe([&](MarblePaintingSubState s) {
            if (s == MarblePaintingSubState::Dipping) ++dips;
        });
        const std::string t(tag);
        Play(dir, record, skin, seed, "marble",
             {{"marble_dip_" + t + ".png", [&dips](GameHarness&) { return dips > 0; }, 1.2},
              {"marble_dipped_" + t + ".png", [](GameHarness&) { return true; }, 1.4},
              {"marble_after_" + t + ".png", [](GameHarness&) { return true; }, 1.0},
              Celebration("marble_celebration_" + t + ".png")});
    }
}
