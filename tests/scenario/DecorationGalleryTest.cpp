// Pictures of the decoration phase as a player sees it: each design in progress and the five
// finished fingers after it. Drawn only when NAILSALON_SHOTS_DIR names a folder (scripts/
// screenshots.sh does); autoplay plays the level and each picture is taken at the moment it
// shows something worth seeing, whatever the steps before it take.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "engine/core/Core.h"
#include "engine/ui/Canvas.h"
#include "game/flow/PlayPhasesControl.h"
#include "game/nailart/MarblePaintingController.h"
#include "game/nailart/StencilBrushPainter.h"
#include "game/nailart/StencilPeelView.h"
#include "game/nailart/StencilStepHandler.h"
#include "support/game/GameHarness.h"

namespace {
bool Visible(GameHarness& game, const char* path) {
    engine::GameObject* obj = game.Find(path);
    return obj && obj->activeInHierarchy();
}

bool PanelOpen(GameHarness& game, const char* path) {
    engine::GameObject* obj = game.Find(path);
    auto* group = obj ? obj->GetComponent<engine::CanvasGroup>() : nullptr;
    return group && obj->activeInHierarchy() && group->alpha > 0.95f;
}

struct Picture {
    const char* file;
    std::function<bool(GameHarness&)> ready;
    double after;  // seconds to wait once ready
};

void Draw(const std::filesystem::path& dir, const char* design, const std::vector<Picture>& pictures) {
    GameHarness game({.storedProgress = R"({"currentLevel":5})",
                      .storedInts = {{"openMarble", 5}, {"openAccessories", 5}, {"FreePainting", 5}},
                      .render = true,
                      .seed = 2,
                      .gameArgs = {"autoplay", "autoplay-vip=0", std::string("autoplay-design=") + design}});
    game.Start();
    for (const Picture& p : pictures) {
        ASSERT_TRUE(game.WaitUntil([&] { return p.ready(game); }, 400.0)) << p.file;
        game.Wait(p.after);
        ASSERT_TRUE(game.Screenshot(dir / p.file)) << p.file;
    }
}
}  // namespace

TEST(DecorationGallery, EachDesignInProgressAndTheFiveFingers) {
    const char* out = std::getenv("NAILSALON_SHOTS_DIR");
    if (!out) GTEST_SKIP() << "set NAILSALON_SHOTS_DIR to draw the gallery";
    const std::filesystem::path dir = std::filesystem::path(out) / "decoration";
    std::filesystem::create_directories(dir);
    auto fingers = Picture{"fingers_%s.png", [](GameHarness& g) { return Visible(g, "handModelAllFingers"); }, 1.2};
    auto named = [](Picture p, const char* design) {
        static std::vector<std::string> names;
        names.push_back(std::string("fingers_") + design + ".png");
        p.file = names.back().c_str();
        return p;
    };
    Draw(dir, "stencil",
         {{"panel.png", [](GameHarness& g) { return Visible(g, "DesignPanel/panel_choices"); }, 0.4},
          {"stencil_patterns.png", [](GameHarness& g) { return Visible(g, "DesignPanel/panel_pickers/panel_pattern"); }, 0.5},
          {"stencil_brush.png", [](GameHarness& g) {
               auto* s = g.FindComponent<StencilStepHandler>();
               return s && s->stencilBrush && s->stencilBrush->stencilProgress() > 0.3f;
           }, 0.2},
          {"stencil_peel.png", [](GameHarness& g) {
               auto* s = g.FindComponent<StencilStepHandler>();
               auto* sheet = s ? s->newSelectedSTencil.Get() : nullptr;
               auto* peel = sheet ? sheet->GetComponent<StencilPeelView>() : nullptr;
               return peel && (peel->peeling() || peel->flyingAway());
           }, 0.15},
          named(fingers, "stencil")});
    Draw(dir, "charms",
         {{"charms_list.png", [](GameHarness& g) { return Visible(g, "DesignPanel/panel_pickers/panel_accessory"); }, 0.4},
          {"charms_drag.png", [](GameHarness& g) { return Visible(g, "DesignPanel/ftue_accessories"); }, 0.6},
          named(fingers, "charms")});
    Draw(dir, "painting",
         {{"painting.png", [](GameHarness& g) { return PanelOpen(g, "DesignPanel/PaintColors"); }, 2.5},
          {"painting_blur.png", [](GameHarness& g) { return PanelOpen(g, "DesignPanel/BlurPanel"); }, 0.8},
          named(fingers, "painting")});
    Draw(dir, "marble",
         {{"marble_pouring.png", [](GameHarness& g) { return Visible(g, "MarbleCanvas"); }, 6.0},
          {"marble_stirring.png", [](GameHarness& g) {
               for (auto* w : g.scene().FindObjectsOfType<MarblePaintingWindow>())
                   if (w->_isOpen && w->assosiatedStep == MarblePaintingSubState::Stiring) return true;
               return false;
           }, 3.0},
          named(fingers, "marble")});
}
