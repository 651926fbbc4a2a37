// The stencil brush's stroke, driven by the class-wide drag events as the finger drives it: the
// stroke never goes back, completes by itself from 40 % of the way at the full length a second,
// only once the bottle's 1.5 s are over, ignores the finger meanwhile, and shows the colour from
// 3 % to 55 % of the way.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Core.h"
#include "game/nailart/StencilBrushPainter.h"
#include "game/phases/InputManager.h"
#include "game/progress/Progress.h"
#include "support/CoreTestRuntime.h"

namespace {
struct Brush {
    std::unique_ptr<engine::Runtime> rt = coretest::MakeRuntime();
    StencilBrushPainter* brush = nullptr;
    float shown = -1.0f;  // the last ProgressNormalizedChanged
    engine::Subscription onShown;

    Brush() {
        auto& go = engine::CreateGameObject("Brush");
        go.SetActive(false);
        brush = &go.AddComponent<StencilBrushPainter>();
        onShown = StencilBrushPainter::ProgressNormalizedChanged().Subscribe([this](float v) { shown = v; });
        go.SetActive(true);
        coretest::StepSeconds(*rt, 1.6);  // the bottle's move is over
    }
    // One drag of the finger by `down` screen heights.
    static void Drag(float down) {
        InputManager::MouseDragStarted().Raise({0.0f, 0.0f});
        InputManager::MouseDragged().Raise({0.0f, down});
        InputManager::MouseDragEnded().Raise({0.0f, 0.0f});
    }
    float progress() const { return brush->stencilProgress(); }
};
}  // namespace

TEST(StencilBrush, AStrokeShortOfFortyPercentWaitsForTheFingerAndFromFortyItCompletesItself) {
    struct Case {
        float drag;
        bool completes;
    };
    for (const Case c : {Case{0.2f, false}, Case{0.39f, false}, Case{0.399f, false}, Case{0.4f, true}, Case{0.45f, true}}) {
        SCOPED_TRACE(c.drag);
        Brush b;
        Brush::Drag(c.drag);
        coretest::StepSeconds(*b.rt, 0.1);
        EXPECT_EQ(b.brush->autocompleting(), c.completes);
        coretest::StepSeconds(*b.rt, 1.0);
        if (c.completes) {
            EXPECT_FLOAT_EQ(b.progress(), 1.0f);
            EXPECT_TRUE(b.brush->done());
        } else {
            EXPECT_FLOAT_EQ(b.progress(), c.drag);
            EXPECT_FALSE(b.brush->done());
        }
    }
}

TEST(StencilBrush, CompletingItselfRunsTheWholeStrokeInASecondAndIgnoresTheFinger) {
    Brush b;
    Brush::Drag(0.4f);
    coretest::StepSeconds(*b.rt, 0.3);
    EXPECT_NEAR(b.progress(), 0.7f, 0.02f);
    Brush::Drag(0.25f);  // ignored now
    EXPECT_NEAR(b.progress(), 0.7f, 0.02f);
    coretest::StepSeconds(*b.rt, 0.2);
    EXPECT_NEAR(b.progress(), 0.9f, 0.02f);
    EXPECT_FALSE(b.brush->done());
    coretest::StepSeconds(*b.rt, 0.15);
    EXPECT_FLOAT_EQ(b.progress(), 1.0f);
    EXPECT_TRUE(b.brush->done());
}

TEST(StencilBrush, NothingCompletesWhileTheBottleStillMoves) {
    auto rt = coretest::MakeRuntime();
    auto& go = engine::CreateGameObject("Brush");
    auto& brush = go.AddComponent<StencilBrushPainter>();
    Brush::Drag(0.5f);
    coretest::StepSeconds(*rt, 1.3);
    EXPECT_FLOAT_EQ(brush.stencilProgress(), 0.5f);
    EXPECT_FALSE(brush.autocompleting());
    coretest::StepSeconds(*rt, 0.5);  // the 1.5 s are over: it goes on by itself
    EXPECT_TRUE(brush.autocompleting());
    EXPECT_GT(brush.stencilProgress(), 0.5f);
}

TEST(StencilBrush, TheStrokeNeverGoesBackAndTheColourShowsFromThreeToFiftyFivePercent) {
    struct Case {
        float progress;
        float dissolve;  // 1 hides the colour, 0 shows all of it
    };
    // A stroke made of small drags, each kept below the 40 % where it would go on by itself.
    const Case cases[] = {{0.0f, 1.0f}, {0.03f, 1.0f}, {0.16f, 0.75f}, {0.29f, 0.5f}, {0.39f, 1.0f - 0.36f / 0.52f}};
    Brush b;
    float at = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.progress);
        if (c.progress > at) Brush::Drag(c.progress - at);
        at = c.progress;
        Brush::Drag(-0.2f);  // up the screen: never back
        coretest::StepSeconds(*b.rt, 0.05);
        EXPECT_NEAR(b.progress(), c.progress, 1e-5f);
        EXPECT_NEAR(b.brush->dissolveValue(), c.dissolve, 1e-4f);
        EXPECT_NEAR(b.shown, 1.0f - c.dissolve, 1e-4f);
    }
}
