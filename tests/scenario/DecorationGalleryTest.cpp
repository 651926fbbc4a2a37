// Pictures of the decoration phase as a player sees it: each design in progress and the five
// finished fingers after it. Drawn only when NAILSALON_SHOTS_DIR names a folder (scripts/
// screenshots.sh does); autoplay plays the level and each picture is taken at the moment it
// shows something worth seeing, whatever the steps before it take.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Core.h"
#include "engine/ui/Canvas.h"
#include "game/flow/PlayPhasesControl.h"
#include "game/nailart/MarblePaintingController.h"
#include "game/nailart/PouringController.h"
#include "game/nailart/StencilBrushPainter.h"
#include "game/nailart/StirringController.h"
#include "game/nailart/StencilPeelView.h"
#include "game/nailart/StencilStepHandler.h"
#include "CharmTestKit.h"
#include "support/game/GameHarness.h"
#include "support/ShotsDir.h"

namespace {
// False for a path that finds nothing as well as for an object that is off or has an inactive
// parent, so a wait on a mistyped path runs to its time limit instead of crashing.
bool Visible(GameHarness& game, const char* path) {
    engine::GameObject* obj = game.Find(path);
    return obj && obj->activeInHierarchy();
}

// Stricter than Visible: a panel that is still fading in is already active, so the alpha of its
// CanvasGroup must also pass 0.95. An object without that component counts as closed.
bool PanelOpen(GameHarness& game, const char* path) {
    engine::GameObject* obj = game.Find(path);
    auto* group = obj ? obj->GetComponent<engine::CanvasGroup>() : nullptr;
    return group && obj->activeInHierarchy() && group->alpha > 0.95f;
}

// One entry of the list given to Draw: `ready` is polled while the game runs, and `file` is a name
// inside the test's folder.
struct Picture {
    const char* file;
    std::function<bool(GameHarness&)> ready;
    double after;  // seconds to wait once ready
};

// Plays one game for the whole list, so the pictures must stand in the order their moments come up
// in play: a moment that has passed before its turn is not seen again and the wait times out. A
// failed assertion leaves this function but not the test that called it, so nothing that relies on
// the pictures should follow the call.
void Draw(const std::filesystem::path& dir, const char* design, const std::vector<Picture>& pictures) {
    GameHarness game({.storedProgress = R"({"currentLevel":5})",
                      .storedInts = {{"openMarble", 5}, {"openAccessories", 5}, {"FreePainting", 5}},
                      .render = true,
                      .seed = 2,
                      .gameArgs = {"autoplay", "autoplay-vip=0", std::string("autoplay-design=") + design}});
    game.Start();
    for (const Picture& p : pictures) {
        // Each picture has its own limit of 400 seconds, counted from the one before it. The file
        // name in the message tells which moment never came.
        ASSERT_TRUE(game.WaitUntil([&] { return p.ready(game); }, 400.0)) << p.file;
        // The game keeps running during this delay and `ready` is not asked again, so a
        // short-lived moment needs a short `after`.
        game.Wait(p.after);
        ASSERT_TRUE(game.Screenshot(dir / p.file)) << p.file;
    }
}
}  // namespace

// The folder for the pictures, or nothing (the test is skipped) when none is named.
std::optional<std::filesystem::path> GalleryDir() {
    return testsupport::ShotsDir("decoration");
}

// The five finished fingers after a design.
Picture Fingers(const char* file) {
    // Waits for the hand model to become active, then 1.2 seconds more. It goes last in a list,
    // since the fingers follow the design.
    return {file, [](GameHarness& g) { return Visible(g, "handModelAllFingers"); }, 1.2};
}

// A macro because GTEST_SKIP returns from the function it stands in, which has to be the test body
// itself. It declares `dir_` and `dir` in that scope, where `dir` refers into `dir_`, so use it
// once per test and before any drawing.
#define GALLERY_DIR()                                                                   \
    auto dir_ = GalleryDir();                                                           \
    if (!dir_) GTEST_SKIP() << "set " << testsupport::kShotsDirVariable << " to draw the gallery";       \
    const std::filesystem::path& dir = *dir_

TEST(DecorationGallery, Stencil) {
    GALLERY_DIR();
    Draw(dir, "stencil",
         {{"panel.png", [](GameHarness& g) { return Visible(g, "DesignPanel/panel_choices"); }, 0.4},
          {"stencil_patterns.png", [](GameHarness& g) { return Visible(g, "DesignPanel/panel_pickers/panel_pattern"); }, 0.5},
          {"stencil_brush.png", [](GameHarness& g) {
               // Polled from the moment the stencil list has been pictured, so the handler and its
               // brush may not be there yet; each link is checked before use. Any progress above
               // 0.3 will do, as a poll could step over an exact value.
               auto* s = g.FindComponent<StencilStepHandler>();
               return s && s->stencilBrush && s->stencilBrush->stencilProgress() > 0.3f;
           }, 0.2},
          {"stencil_peel.png", [](GameHarness& g) {
               // Follows the handler to the chosen sheet and then to its peel view, and a missing
               // link just means not yet. Peeling and flying away both count, which widens the
               // short time in which the poll can catch the sheet.
               auto* s = g.FindComponent<StencilStepHandler>();
               auto* sheet = s ? s->newSelectedSTencil.Get() : nullptr;
               auto* peel = sheet ? sheet->GetComponent<StencilPeelView>() : nullptr;
               return peel && (peel->peeling() || peel->flyingAway());
           }, 0.15},
          Fingers("fingers_stencil.png")});
}

TEST(DecorationGallery, Charms) {
    GALLERY_DIR();
    Draw(dir, "charms",
         {{"charms_drag.png", [](GameHarness& g) { return Visible(g, "DesignPanel/ftue_accessories"); }, 0.6},
          Fingers("fingers_charms.png")});
}

// The charm lists as the player sees them, in each language, and a few charms placed: each on
// the nail once it has snapped into place, then on the five fingers.
TEST(DecorationGallery, CharmListsAndPlacedCharms) {
    GALLERY_DIR();
    using namespace charmtest;
    // One game to play: `level`, `vip` and `language` set it up, `charm` is the number EntryOf
    // looks up, and `name` begins the file names.
    struct Shot {
        int level;
        bool vip;
        int charm;  // -1: only the list
        const char* language;
        std::string name;
    };
    // A shot with a charm gives three pictures and a list-only shot two: charm_bow gives
    // charm_bow_list.png, charm_bow_nail.png and charm_bow_fingers.png, while charms-ja gives
    // charms-ja.png and charms-ja_drag.png. The seven shots make 19 files.
    const Shot shots[] = {{14, false, 16, "en", "charm_bow"},          {14, false, -1, "ja", "charms-ja"},
                          {14, false, -1, "zh-Hans", "charms-zh-Hans"}, {27, true, 10, "en", "charm_vip_crown"},
                          {8, false, 7, "en", "charm_pearls"},       {10, false, 5, "en", "charm_star"},
                          {24, false, 1, "en", "charm_moon"}};
    for (const Shot& s : shots) {
        SCOPED_TRACE(s.name);
        // Level, VIP flag and language are fixed when the game is built, so every shot needs a new
        // one. Level 27 with `vip` stores {"currentLevel":27,"isVipLevel":true}; without it the
        // key is left out.
        GameHarness game({.storedProgress = "{\"currentLevel\":" + std::to_string(s.level) + (s.vip ? ",\"isVipLevel\":true" : "") + "}",
                          .storedInts = {{"openAccessories", 5}},
                          .render = true,
                          .seed = 2,
                          .gameArgs = {std::string("language=") + s.language, "autoplay", "autoplay-vip=1", "autoplay-design=charms"}});
        game.Start();
        ReachDesignPanel(game);
        OpenCharmList(game);
        game.Wait(0.6);
        ASSERT_TRUE(game.Screenshot(dir / (s.charm < 0 ? s.name + ".png" : s.name + "_list.png")));
        if (s.charm < 0) {
            // The first charm taken, with the hint to drag it.
            engine::GameObject* first = EntryOf(game, CharmAssets::NumberOf(Progress::Instance().GetNextCustomerRequestColorMixTest().accessory));
            // The entry is looked up by the number of the charm in the customer's request, not by
            // its place in the list, and must exist before Tap dereferences it.
            ASSERT_NE(first, nullptr);
            Tap(game, *first);
            ASSERT_TRUE(game.WaitUntil([&] { return Visible(game, "DesignPanel/ftue_accessories"); }, 3.0));
            game.Wait(0.5);
            ASSERT_TRUE(game.Screenshot(dir / (s.name + "_drag.png")));
            // The list-only shots end with the hint on screen; no charm is placed, so there is no
            // nail or finger picture to wait for.
            continue;
        }
        engine::GameObject* entry = EntryOf(game, s.charm);
        ASSERT_NE(entry, nullptr);
        Tap(game, *entry);
        game.Wait(0.3);
        // Asked for after the tap and a short wait, because it is the charm brought up by the
        // chosen entry that gets dragged, not the entry in the list.
        nailart::Accessory* charm = ShownCharm(game);
        ASSERT_NE(charm, nullptr);
        ASSERT_TRUE(DragHome(game, *charm));
        game.Wait(0.5);
        ASSERT_TRUE(game.Screenshot(dir / (s.name + "_nail.png")));
        // The hand with all fingers comes after the charm is in place, so this wait must follow
        // the drag and the nail picture.
        ASSERT_TRUE(game.WaitUntil([&] { return Visible(game, "handModelAllFingers"); }, 10.0));
        game.Wait(1.2);
        ASSERT_TRUE(game.Screenshot(dir / (s.name + "_fingers.png")));
    }
}

TEST(DecorationGallery, Painting) {
    GALLERY_DIR();
    // Both panels are tested with PanelOpen, so the delays of 2.5 and 0.8 seconds count from a
    // panel that has practically finished fading in.
    Draw(dir, "painting",
         {{"painting.png", [](GameHarness& g) { return PanelOpen(g, "DesignPanel/PaintColors"); }, 2.5},
          {"painting_blur.png", [](GameHarness& g) { return PanelOpen(g, "DesignPanel/BlurPanel"); }, 0.8},
          Fingers("fingers_painting.png")});
}

TEST(DecorationGallery, Marble) {
    GALLERY_DIR();
    // Makes a condition that holds while an open marble window belongs to `step`. The step is
    // captured by value because the condition is polled long after this call has returned.
    auto window = [](MarblePaintingSubState step) {
        return [step](GameHarness& g) {
            for (auto* w : g.scene().FindObjectsOfType<MarblePaintingWindow>())
                if (w->_isOpen && w->assosiatedStep == step) return true;
            return false;
        };
    };
    // Strokes the needle has finished with its tip in the water.
    int strokes = 0;
    // Subscribed before Draw, which builds and plays the game itself, so no stroke is missed. The
    // counter is declared first and therefore outlives the subscription that refers to it.
    engine::Subscription counting = StiringController::StiringFinished.Subscribe([&] { ++strokes; });
    // True once `n` strokes are finished in total and the stirring window is still open. The count
    // is not reset between pictures, so afterStrokes(6) comes three strokes after afterStrokes(3),
    // and `n` must be reached before the window closes.
    auto afterStrokes = [&strokes, window](int n) {
        return [&strokes, n, open = window(MarblePaintingSubState::Stiring)](GameHarness& g) { return strokes >= n && open(g); };
    };
    // Holds the latest amount reported, not a sum of the reports. The picture asks for 9 or more,
    // since the amount may move past 9 between two polls.
    int droplets = 0;
    engine::Subscription pouring =
        CircleFluidsController::DropletsDroppedAmountChanged.Subscribe([&](int n, int) { droplets = n; });
    Draw(dir, "marble",
         {{"marble_pouring.png", [&droplets](GameHarness&) { return droplets >= 9; }, 1.0},
          {"marble_stirring_hint.png", window(MarblePaintingSubState::Stiring), 0.3},
          {"marble_stirring.png", afterStrokes(3), 0.1},
          {"marble_stirred.png", afterStrokes(6), 0.3},
          Fingers("fingers_marble.png")});
}

// The design panel and its sheets as the player reads them, in each language: the four cards, the
// colour sheet of the charms, and the charm sheet.
TEST(DecorationGallery, DesignPanel) {
    GALLERY_DIR();
    // Each literal becomes a std::string here, so the comparison and the joining with + below work
    // on text and not on pointers.
    for (const std::string language : {"en", "ja", "zh-Hans"}) {
        // English files carry no suffix: design_panel.png beside design_panel_ja.png and
        // design_panel_zh-Hans.png.
        const std::string suffix = language == "en" ? "" : "_" + language;
        GameHarness game({.storedProgress = R"({"currentLevel":8,"marble_paint_progress":3,"is_marbleAvailable":true})",
                          .storedInts = {{"openAccessories", 0}, {"openMarble", 2}},
                          .render = true,
                          .seed = 2,
                          .gameArgs = {"autoplay", "autoplay-vip=0", "language=" + language}});
        game.Start();
        auto* phases = game.FindComponent<PlayPhasesControl>(true);
        // Autoplay plays the level up to this phase. A missing control keeps the condition false,
        // so the test fails at the time limit instead of dereferencing null.
        ASSERT_TRUE(game.WaitUntil([&] { return phases && phases->CurrentPhase() == PlayPhase::Polishing; }, 400.0));
        // From here the test taps for itself. Autoplay is switched off after it has brought the
        // game to the panel and before the first picture, or it could pick a design on its own.
        game.scene().FindIncludingInactive("Autoplay")->SetActive(false);
        game.Wait(0.5);
        ASSERT_TRUE(game.Screenshot(dir / ("design_panel" + suffix + ".png")));
        ASSERT_TRUE(game.TapUi("DesignPanel/panel_choices/row/accessories_panle"));
        // A single step, not a wait: the colour sheet is pictured right after the tap that opens
        // it, and the pause comes after the picture.
        game.Step();
        ASSERT_TRUE(game.Screenshot(dir / ("design_colours" + suffix + ".png")));
        game.Wait(0.3);
        // Choosing a colour leads on from the colour sheet to the charm sheet, so this tap has to
        // come before the last picture.
        ASSERT_TRUE(game.TapUi("DesignPanel/panel_pickers/panel_color/color_content/color0"));
        game.Wait(0.3);
        ASSERT_TRUE(game.Screenshot(dir / ("design_charms" + suffix + ".png")));
    }
}
