// Pictures of what tells a new player what to do: the request card at a level's start and its
// docked badge (in the three languages), and the hand of each step's gesture hint. Drawn only when
// NAILSALON_SHOTS_DIR names a folder (into its "guide" folder); autoplay brings each level to its
// step and then leaves the player resting.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "engine/core/Core.h"
#include "engine/ui/Canvas.h"
#include "game/autoplay/Autoplay.h"
#include "game/flow/PlayPhasesControl.h"
#include "game/nailart/MarblePaintingController.h"
#include "game/nailart/PouringController.h"
#include "game/nailart/StencilPeelView.h"
#include "game/nailart/StencilStepHandler.h"
#include "game/phases/BlobShaping.h"
#include "game/phases/DippingStep.h"
#include "game/phases/FilingSystem.h"
#include "game/phases/GestureHint.h"
#include "game/phases/InputManager.h"
#include "game/phases/RequestCard.h"
#include "support/game/GameHarness.h"

namespace {
namespace fs = std::filesystem;

// Each picture comes from a fresh game driven to a chosen moment and captured while the hint or
// card is on the screen. The gesture shots are table rows: a start record, game options and a
// predicate that says when the step has come. One routine polls the predicate, takes the game away
// from autoplay, waits for the idle hint and saves the picture. The request card has its own test,
// since it appears without any idle wait.
bool Visible(GameHarness& game, const std::string& path) {
    engine::GameObject* obj = game.Find(path);
    return obj && obj->activeInHierarchy();
}

bool Open(GameHarness& game, const char* path) {
    engine::GameObject* obj = game.Find(path);
    auto* group = obj ? obj->GetComponent<engine::CanvasGroup>() : nullptr;
    return group && obj->activeInHierarchy() && group->alpha > 0.95f;
}

PlayPhasesControl* Phases(GameHarness& g) { return g.FindComponent<PlayPhasesControl>(true); }

// One row of the gallery. The file name is both the picture's name in the output folder and the
// key that NAILSALON_SHOTS_ONLY is compared with.
struct Shot {
    const char* file;
    const char* record;
    std::vector<std::string> args;  // game options besides the language
    std::function<bool(GameHarness&)> reached;
    std::function<void(GameHarness&)> then;  // taps from there (may be empty)
};

// The ASSERT macros return from this function only, so a shot that fails ends here while the
// caller's loop goes on to the next one. The trace puts the file name into the failure message.
void Take(const fs::path& dir, const Shot& shot) {
    SCOPED_TRACE(shot.file);
    std::vector<std::string> args = shot.args;
    args.push_back("autoplay-vip=0");
    GameHarness game({.storedProgress = std::string(shot.record),
                      .storedInts = {{"openAccessories", 3}, {"openMarble", 3}, {"FreePainting", 3}},
                      .render = true,
                      .seed = 2,
                      .gameArgs = args});
    game.Start();
    ASSERT_TRUE(game.WaitUntil([&] { return shot.reached(game); }, 400.0));
    // Autoplay goes off before the wait for the pointer; left on, it could press again and put off
    // the hint, which needs an untouched idle time. The driver may be absent, as in shots without
    // the autoplay option.
    if (auto* driver = game.FindComponent<AutoplayDriver>(true)) driver->SetEnabled(false);
    ASSERT_TRUE(game.WaitUntil([&] { return !engine::Input::GetPointer(); }, 5.0));
    if (shot.then) shot.then(game);
    auto* view = game.FindComponent<HintHandView>(true);
    ASSERT_TRUE(game.WaitUntil([&] { return view && view->shown(); }, 12.0));
    game.Wait(0.8);  // the finger down, on its way
    ASSERT_TRUE(game.Screenshot(dir / shot.file));
}

// No value means the gallery was not asked for, and the tests skip before they start a game.
// Otherwise the folder is made along with missing parents, and one that already exists is kept.
std::optional<fs::path> Dir() {
    const char* out = std::getenv("NAILSALON_SHOTS_DIR");
    if (!out) return std::nullopt;
    const fs::path dir = fs::path(out) / "guide";
    fs::create_directories(dir);
    return dir;
}

// Polled from the start of the level, when the step or its blob may not exist yet, so each link is
// checked before the next is used.
bool ShapingReady(GameHarness& g) {
    auto* step = g.FindComponent<PowderStepHandler>(true);
    return step && step->blob() && step->blob()->IS_READY_FOR_POWDER;
}
}  // namespace

TEST(GuideGallery, TheRequestCardAndItsBadge) {
    auto dir = Dir();
    if (!dir) GTEST_SKIP() << "set NAILSALON_SHOTS_DIR to draw the gallery";
    for (const std::string language : {"en", "ja", "zh-Hans"}) {
        // English files carry no suffix. For "ja" and the empty record the two pictures are
        // request_card_first_ja.png and request_card_first_docked_ja.png.
        const std::string suffix = language == "en" ? "" : "_" + language;
        // A new player's first level, then a returning player's level from the hub.
        for (const char* record : {R"({})", R"({"currentLevel":8})"}) {
            GameHarness game({.storedProgress = std::string(record), .render = true, .seed = 3,
                              .gameArgs = {"language=" + language}});
            game.Start();
            const std::string name = std::string(record) == "{}" ? "request_card_first" : "request_card";
            // Only the stored level goes through the start button; with the empty record the card
            // is awaited straight away.
            if (std::string(record) != "{}") {
                ASSERT_TRUE(game.WaitUntil([&] { return game.Find("tapToStart") != nullptr; }, 10.0));
                game.Wait(0.3);
                ASSERT_TRUE(game.TapUi("tapToStart"));
            }
            auto* card = game.FindComponent<RequestCard>(true);
            ASSERT_TRUE(game.WaitUntil([&] { return card->stage() == RequestCard::Stage::Shown; }, 5.0));
            game.Wait(1.0);
            ASSERT_TRUE(game.Screenshot(*dir / (name + suffix + ".png")));
            // Nothing is tapped between the two pictures: the card moves to its badge by itself.
            ASSERT_TRUE(game.WaitUntil([&] { return card->stage() == RequestCard::Stage::Docked; }, 5.0));
            game.Wait(0.5);
            ASSERT_TRUE(game.Screenshot(*dir / (name + "_docked" + suffix + ".png")));
        }
    }
}

TEST(GuideGallery, EachStepsGestureHint) {
    auto dir = Dir();
    if (!dir) GTEST_SKIP() << "set NAILSALON_SHOTS_DIR to draw the gallery";
    const Shot shots[] = {
        {"hint_sanding.png", R"({"currentLevel":3})", {"autoplay"},
         [](GameHarness& g) { return Phases(g)->CurrentPhase() == PlayPhase::Sanding && InputManager::inst->IS_READY_TO_MOVE; }, nullptr},
        {"hint_shaping.png", R"({})", {}, ShapingReady, nullptr},
        {"hint_filing.png", R"({})", {"autoplay"},
         [](GameHarness& g) { auto* f = g.FindComponent<FilingSystem>(true); return f && f->gameObject().activeInHierarchy() && f->enableFiling; },
         nullptr},
        {"hint_brush.png", R"({"currentLevel":5})", {"autoplay", "autoplay-design=stencil"},
         [](GameHarness& g) {
             auto* s = g.FindComponent<StencilStepHandler>(true);
             return s && s->stencilBrushParent && s->stencilBrushParent->activeInHierarchy() && InputManager::inst->IS_READY_TO_MOVE;
         },
         nullptr},
        {"hint_peel.png", R"({"currentLevel":5})", {"autoplay", "autoplay-design=stencil"},
         [](GameHarness& g) {
             // The sheet exists before and after the peel, so the predicate asks for the peel in
             // progress and rules out a sheet already flying off.
             auto* s = g.FindComponent<StencilStepHandler>(true);
             auto* sheet = s ? s->newSelectedSTencil.Get() : nullptr;
             auto* peel = sheet ? sheet->GetComponent<StencilPeelView>() : nullptr;
             return peel && peel->peeling() && !peel->flyingAway();
         },
         nullptr},
        {"hint_charm.png", R"({"currentLevel":5})", {"autoplay", "autoplay-design=charms"},
         [](GameHarness& g) { return Visible(g, "DesignPanel/ftue_accessories"); }, nullptr},
        {"hint_painting.png", R"({"currentLevel":5})", {"autoplay", "autoplay-design=painting"},
         [](GameHarness& g) { return Open(g, "DesignPanel/PaintColors"); }, nullptr},
        {"hint_blur.png", R"({"currentLevel":5})", {"autoplay", "autoplay-design=painting"},
         [](GameHarness& g) { return Open(g, "DesignPanel/BlurPanel"); }, nullptr},
        {"hint_marble_colour.png", R"({"currentLevel":8,"marble_paint_progress":3,"is_marbleAvailable":true})",
         {"autoplay", "autoplay-design=marble", "fluid=cpu"},
         [](GameHarness& g) { auto* p = g.FindComponent<PouringController>(true); return p && p->allowed(); }, nullptr},
        {"hint_marble_stir.png", R"({"currentLevel":8,"marble_paint_progress":3,"is_marbleAvailable":true})",
         {"autoplay", "autoplay-design=marble", "fluid=cpu"},
         [](GameHarness& g) { return Visible(g, "MarbleCanvas/StiringWindow/hint_stir"); }, nullptr},
    };
    // The match is exact, extension included: "hint_peel.png" draws that one shot, while
    // "hint_peel" draws none and the test still passes.
    const char* only = std::getenv("NAILSALON_SHOTS_ONLY");
    for (const Shot& shot : shots)
        if (!only || std::string(only) == shot.file) Take(*dir, shot);
}
