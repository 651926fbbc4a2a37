// The gesture hints as a resting player meets them: a level is brought to a step (by autoplay,
// then left alone), and after the idle time the hand shows that step's gesture on its spot; a
// touch sends it away at once, and it comes back only after the idle time once the finger is up.
// The hand never takes a touch.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/Core.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/autoplay/Autoplay.h"
#include "game/flow/PlayPhasesControl.h"
#include "game/nailart/Accessory.h"
#include "game/nailart/StencilBrushPainter.h"
#include "game/nailart/StencilStepHandler.h"
#include "game/phases/BlobShaping.h"
#include "game/phases/DippingStep.h"
#include "game/phases/FilingSystem.h"
#include "game/phases/GestureHint.h"
#include "game/phases/InputManager.h"
#include "game/phases/RequestCard.h"
#include "game/phases/SandingHandler.h"
#include "support/game/GameHarness.h"

namespace {
using Kind = GestureHint::Kind;

bool Visible(GameHarness& game, const std::string& path) {
    engine::GameObject* obj = game.Find(path);
    return obj && obj->activeInHierarchy();
}

// Autoplay off, the finger up and the request card out of the way.
void LeaveAlone(GameHarness& game) {
    if (auto* driver = game.FindComponent<AutoplayDriver>(true)) driver->SetEnabled(false);
    ASSERT_TRUE(game.WaitUntil([&] { return !engine::Input::GetPointer(); }, 5.0));
    auto* card = game.FindComponent<RequestCard>(true);
    ASSERT_TRUE(game.WaitUntil([&] { return !card || card->stage() == RequestCard::Stage::Docked; }, 10.0));
}

bool ReadyToMove() { return InputManager::inst && InputManager::inst->IS_READY_TO_MOVE; }

struct Step {
    const char* name;
    const char* record;
    std::map<std::string, int> ints;
    bool autoplay;                                // autoplay brings the level there
    std::function<bool(GameHarness&)> reached;    // the step waits for its gesture now
    std::function<void(GameHarness&)> then;       // the player's taps from there (may be empty)
    Kind kind;
    std::function<glm::vec2(GameHarness&)> spot;  // where the gesture starts, near enough
};

PlayPhasesControl* Phases(GameHarness& g) { return g.FindComponent<PlayPhasesControl>(true); }
StencilStepHandler* Stencil(GameHarness& g) { return g.FindComponent<StencilStepHandler>(true); }

glm::vec2 NailCentre(engine::GameObject* nail) { return nail ? GestureHints::ScreenBox(*nail).center() : glm::vec2(-1000.0f); }
}  // namespace

TEST(GestureHint, TheHandComesAfterTheIdleTimeAndGoesOnATouch) {
    GameHarness game({.storedProgress = R"({"currentLevel":3})"});
    game.Start();
    ASSERT_TRUE(game.WaitUntil([&] { return game.Find("tapToStart") != nullptr; }, 10.0));
    game.Wait(0.2);
    ASSERT_TRUE(game.TapUi("tapToStart"));
    auto* view = game.FindComponent<HintHandView>(true);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(game.WaitUntil([&] { return Phases(game)->CurrentPhase() == PlayPhase::Sanding && ReadyToMove(); }, 10.0));
    LeaveAlone(game);

    // Nothing takes a touch: no picture is a raycast target and the canvas lets touches through.
    for (auto* g : view->gameObject().GetComponentsInChildren<engine::Graphic>(true)) EXPECT_FALSE(g->raycastTarget);
    EXPECT_FALSE(view->gameObject().GetComponent<engine::CanvasGroup>()->blocksRaycasts);

    auto idleFor = [&](double seconds) { game.Wait(seconds); };
    const double idle = GestureHint::kIdleSeconds;
    game.Tap({5.0f, 5.0f});  // the wait starts from a touch (in a corner, away from the nail)
    EXPECT_FALSE(view->shown());
    idleFor(idle - 0.25);
    EXPECT_FALSE(view->shown()) << "too early";
    idleFor(0.5);
    ASSERT_TRUE(view->shown());
    ASSERT_NE(view->showing(), nullptr);
    EXPECT_EQ(view->showing()->kind, Kind::Scrub);
    game.Wait(1.0);  // well into the scrub: the fingertip is over the worn nail
    auto* sanding = game.FindComponent<SandingHandler>(true);
    const engine::UiRect nail = GestureHints::ScreenBox(sanding->sandNail.Get() ? *sanding->sandNail.Get() : *sanding->normalNail);
    EXPECT_TRUE(nail.Contains(view->fingertip())) << view->fingertip().x << "," << view->fingertip().y;

    // A touch sends it away at once; it stays away while the finger is down and for the idle
    // time after it lifts.
    game.Press(game.Centre() + glm::vec2(0, -300));
    EXPECT_FALSE(view->shown());
    game.Wait(1.0);
    EXPECT_FALSE(view->shown());
    game.Release();
    idleFor(idle - 0.25);
    EXPECT_FALSE(view->shown());
    idleFor(0.5);
    EXPECT_TRUE(view->shown());
    // The step done, the hand goes.
    ASSERT_TRUE(game.WaitUntil([&] { return view->shown(); }, 1.0));
    sanding->SANDING_DONE = true;
    game.Step();
    EXPECT_FALSE(view->shown());
}

// Each step's own gesture, started on its own spot.
TEST(GestureHint, EachStepShowsItsGestureOnItsSpot) {
    const Step steps[] = {
        {"shaping the powder", R"({})", {}, false,
         [](GameHarness& g) { return Phases(g)->CurrentPhase() == PlayPhase::Powdering && g.FindComponent<PowderStepHandler>(true) &&
                                     g.FindComponent<PowderStepHandler>(true)->blob() &&
                                     g.FindComponent<PowderStepHandler>(true)->blob()->IS_READY_FOR_POWDER; },
         nullptr, Kind::Scrub,
         [](GameHarness& g) { return NailCentre(&g.FindComponent<PowderStepHandler>(true)->blob()->gameObject()); }},
        {"filing", R"({})", {}, true,
         [](GameHarness& g) { auto* f = g.FindComponent<FilingSystem>(true); return f && f->gameObject().activeInHierarchy() && f->enableFiling && f->filing_step == 0; },
         nullptr, Kind::Hold,
         [](GameHarness& g) { return NailCentre(g.FindComponent<FilingSystem>(true)->nail.Get()); }},
        {"brushing the stencil colour", R"({"currentLevel":5})", {}, true,
         [](GameHarness& g) { return Phases(g)->CurrentPhase() == PlayPhase::Polishing && Visible(g, "DesignPanel/panel_choices"); },
         [](GameHarness& g) {
             g.Wait(0.3);
             ASSERT_TRUE(g.TapUi("DesignPanel/panel_choices/row/btn_stencil"));
             g.Wait(0.3);
             ASSERT_TRUE(g.TapUi("DesignPanel/panel_pickers/panel_pattern/btn_next"));
             g.Wait(0.3);
             ASSERT_TRUE(g.TapUi("DesignPanel/panel_pickers/panel_color/color_content/color1"));
             ASSERT_TRUE(g.WaitUntil([&] { return ReadyToMove(); }, 5.0));
         },
         Kind::Drag, [](GameHarness& g) { return NailCentre(Stencil(g)->nailModel) + glm::vec2(0, 40); }},
        {"dragging the charm", R"({"currentLevel":5})", {{"openAccessories", 1}}, true,
         [](GameHarness& g) { return Phases(g)->CurrentPhase() == PlayPhase::Polishing && Visible(g, "DesignPanel/panel_choices"); },
         [](GameHarness& g) {
             g.Wait(0.3);
             ASSERT_TRUE(g.TapUi("DesignPanel/panel_choices/row/accessories_panle"));
             g.Wait(0.3);
             ASSERT_TRUE(g.TapUi("DesignPanel/panel_pickers/panel_color/color_content/color0"));
             g.Wait(0.3);
             ASSERT_TRUE(g.TapUi("DesignPanel/panel_pickers/panel_accessory/content_normalAccessories/accessory0"));
         },
         Kind::Drag,
         [](GameHarness& g) {
             for (engine::GameObject* a : Stencil(g)->accessories)
                 if (a->activeInHierarchy()) return GestureHints::ScreenPoint(a->transform().position());
             return glm::vec2(-1000.0f);
         }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        std::vector<std::string> args = {"autoplay-vip=0"};
        if (step.autoplay) args.push_back("autoplay");
        GameHarness game({.storedProgress = std::string(step.record), .storedInts = step.ints, .gameArgs = args});
        game.Start();
        if (!step.autoplay && std::string(step.record) != "{}") {
            ASSERT_TRUE(game.WaitUntil([&] { return game.Find("tapToStart") != nullptr; }, 10.0));
            ASSERT_TRUE(game.TapUi("tapToStart"));
        }
        ASSERT_TRUE(game.WaitUntil([&] { return step.reached(game); }, 300.0));
        LeaveAlone(game);
        if (step.then) step.then(game);
        auto* view = game.FindComponent<HintHandView>(true);
        ASSERT_TRUE(game.WaitUntil([&] { return view->shown(); }, GestureHint::kIdleSeconds + 0.5));
        EXPECT_EQ(view->showing()->kind, step.kind);
        // Just pressed: the fingertip is on the gesture's first point.
        ASSERT_TRUE(game.WaitUntil([&] { return glm::distance(view->fingertip(), view->showing()->points()[0]) < 1.0f; }, 4.0));
        const glm::vec2 spot = step.spot(game);
        EXPECT_LT(glm::distance(view->fingertip(), spot), 0.12f * static_cast<float>(engine::Screen::Width()))
            << "tip " << view->fingertip().x << "," << view->fingertip().y << " spot " << spot.x << "," << spot.y;
    }
}
