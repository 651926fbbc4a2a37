// The powder step on the real hand, in the whole game played headless: the first level dips the
// requested shape and powder without a choice, the blob waits for a second of dragging, the
// brush (driven by the blob autoplay player's touches) shapes it to the end, and the finish shows
// the sparkles the shape calls for. The level's own powdering phase is held still while the step
// is played here, as the phase state would hold it while its step runs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>

#include "engine/anim/Animator.h"
#include "engine/core/Core.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/autoplay/BlobAutoplay.h"
#include "game/flow/PlayPhasesControl.h"
#include "game/phases/BlobShaping.h"
#include "game/phases/DippingStep.h"
#include "game/phases/InputManager.h"
#include "game/phases/MoveTool.h"
#include "game/phases/PowderingState.h"
#include "game/progress/Progress.h"
#include "support/game/GameHarness.h"
#include "support/ShotsDir.h"

namespace {

class PowderStepTest : public ::testing::Test {
protected:
    // A fresh record (level 1 starts serving at once), held in its powdering phase with the
    // powder step shown.
    void Begin(bool render = false) {
        game = std::make_unique<GameHarness>(HarnessOptions{.render = render});
        game->Start();
        control = game->FindComponent<PlayPhasesControl>(true);
        ASSERT_NE(control, nullptr);
        ASSERT_TRUE(game->WaitUntil([&] { return control->CurrentPhase() == PlayPhase::Powdering; }, 5.0));
        if (auto* state = game->FindComponent<PowderingState>(true)) state->CancelInvoke();
        step = &game->scene().FindIncludingInactive("PowderingStep")->GetComponent<PowderStepHandler>()->gameObject();
        handler = step->GetComponent<PowderStepHandler>();
        step->SetActive(true);
        if (InputManager::inst) InputManager::inst->IS_READY_TO_MOVE = false;
    }

    // Plays the blob player's strokes through the real pointer until `done` or the timeout.
    bool Brush(const std::function<bool()>& done, double seconds) {
        std::mt19937 random(7);
        const double end = game->runtime().time() + seconds;
        while (!done() && game->runtime().time() < end) {
            AutoplayContext context{game->scene(), random, game->runtime().time()};
            auto gesture = player.Next(context);
            if (!gesture) {
                game->Step();
                continue;
            }
            for (const GestureStep& s : gesture->steps) {
                if (s.kind == GestureStep::Kind::Press) game->Press(s.position);
                else if (s.kind == GestureStep::Kind::Move) game->MoveTo(s.position);
                else if (s.kind == GestureStep::Kind::Release) game->Release();
                else game->Step(s.frames);
                if (done()) break;
            }
            game->Step(2);
        }
        return done();
    }

    void Shot(const char* name) {
        const auto dir = testsupport::ShotsDir("powder");
        if (!dir) return;
        game->Step();
        EXPECT_TRUE(game->Screenshot(*dir / name));
    }

    std::unique_ptr<GameHarness> game;
    PlayPhasesControl* control = nullptr;
    engine::GameObject* step = nullptr;
    PowderStepHandler* handler = nullptr;
    BlobAutoplay player;
};

TEST_F(PowderStepTest, TheFirstLevelDipsTheRequestedShapeAndPowderWithoutAChoice) {
    Begin();
    const CustomerRequestColorMixTest request = Progress::Instance().GetNextCustomerRequestColorMixTest();
    game->Wait(1.1);  // the tin comes in; the first level asks nothing
    ASSERT_NE(handler->mainPowder, nullptr);
    EXPECT_EQ(handler->selectedNailShape, request.nailShape);
    EXPECT_EQ(Progress::Instance().SelectedNailShape, request.nailShape);
    EXPECT_NE(handler->nailOutline, nullptr);
    EXPECT_FALSE(handler->mainPowder->activeSelf());
    EXPECT_TRUE(handler->animator()->GetBool("powderIn"));
    auto plain = engine::Resources::Load<engine::Material>("Prefab/PowderColor/" + std::string(EnumName(request.powder)));
    EXPECT_EQ(handler->tinPowder->gameObject().GetComponent<engine::MeshRenderer>()->sharedMaterial(), plain);
    EXPECT_EQ(handler->mainPowder->GetComponent<engine::MeshRenderer>()->sharedMaterial(), plain);
    auto walls = handler->tinSides->gameObject().GetComponent<engine::MeshRenderer>()->sharedMaterial();
    EXPECT_NE(walls, plain);
    EXPECT_FLOAT_EQ(walls->GetFloat("_Glossiness"), 0.519f);
    EXPECT_FLOAT_EQ(walls->GetFloat("_Metallic"), 0.01f);
    EXPECT_FALSE(handler->isPowderSelected);

    game->Wait(2.6);  // the dip: the finger goes in and comes back with the blob
    EXPECT_TRUE(handler->isPowderSelected);
    ASSERT_NE(handler->blob(), nullptr);
    EXPECT_TRUE(handler->mainPowder->activeInHierarchy());
    EXPECT_TRUE(handler->blob()->IS_READY_FOR_POWDER);
    EXPECT_TRUE(handler->marker->gameObject().activeInHierarchy());
    EXPECT_TRUE(handler->tutorialLoop->activeInHierarchy());
    EXPECT_EQ(handler->tempPowder->GetComponent<ManipulateNailBlob>(), nullptr);
}

TEST_F(PowderStepTest, TheFirstSecondOfDraggingMovesTheBrushButLeavesTheBlobAndThenShapingRunsToTheEnd) {
    Begin(testsupport::ShotsDir().has_value());
    game->Wait(1.5);
    Shot("powder_dipping.png");
    game->Wait(2.3);
    ManipulateNailBlob* blob = handler->blob();
    ASSERT_NE(blob, nullptr);
    ASSERT_TRUE(blob->IS_READY_FOR_POWDER);
    Shot("blob_ready.png");

    int finished = 0;
    auto sub = ManipulateNailBlob::Finished().Subscribe([&](ManipulateNailBlob*) { ++finished; });
    const glm::vec3 brushStart = handler->brush->position();
    // Less than a second of dragging: the brush moves, the blob does not.
    game->Press(game->Centre());
    for (int i = 0; i < 50; ++i) game->MoveTo(game->Centre() + glm::vec2(1.5f * static_cast<float>(i), 0.6f * static_cast<float>(i)));
    EXPECT_GT(glm::length(handler->brush->position() - brushStart), 0.0f);
    EXPECT_FLOAT_EQ(blob->CalculatePercantage(), 0.0f);
    EXPECT_FALSE(InputManager::inst->IS_READY_TO_MOVE);
    game->Release();

    const double shapingStart = game->runtime().time();
    ASSERT_TRUE(Brush([&] { return blob->CalculatePercantage() > 0.45f; }, 30.0));
    EXPECT_TRUE(InputManager::inst->IS_READY_TO_MOVE);
    Shot("blob_shaping.png");
    ASSERT_TRUE(Brush([&] { return blob->finished(); }, 40.0));
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(handler->brush->gameObject().GetComponent<MoveTool>()->finished());
    RecordProperty("shapingSeconds", std::to_string(game->runtime().time() - shapingStart));

    // The phase's finish: the exact shape, the sparkles one by one, the tool driving out.
    handler->FinishShaping();
    EXPECT_FALSE(InputManager::inst->IS_READY_TO_MOVE);
    EXPECT_TRUE(blob->isComplete());
    EXPECT_FALSE(handler->marker->gameObject().activeSelf());
    const glm::vec3 toolAt = handler->tool->position();
    game->Wait(1.5);
    Shot("nail_finished.png");
    int shown = 0;
    for (auto* g : handler->glitter) shown += g->activeSelf() ? 1 : 0;
    const NailShape shape = handler->selectedNailShape;
    EXPECT_EQ(shown, shape == NailShape::Oval ? 4 : (shape == NailShape::Coffin ? 5 : 6));
    EXPECT_GT(glm::length(handler->tool->position() - toolAt), 0.1f);
    EXPECT_EQ(handler->nailOutline, nullptr);

    handler->RemoveUsedNail();
    game->Step();
    EXPECT_EQ(handler->nailParent->childCount(), 0);
}

TEST_F(PowderStepTest, TheBlobPlayerFinishesEveryShape) {
    Begin(testsupport::ShotsDir().has_value());
    game->Wait(3.8);  // the first level's own dip
    for (int s = 0; s < EnumCount<NailShape>(); ++s) {
        const auto shape = static_cast<NailShape>(s);
        SCOPED_TRACE(EnumName(shape));
        handler->SpawnPowderNail(Powder::Pastel_Blue, shape, false);
        handler->ActivateMainPowder();  // the dip animation's cue, as after a dip
        game->Step();
        ManipulateNailBlob* blob = handler->blob();
        ASSERT_NE(blob, nullptr);
        const double start = game->runtime().time();
        EXPECT_TRUE(Brush([&] { return blob->CalculatePercantage() > 0.6f; }, 30.0));
        Shot(("shaping_" + std::string(EnumName(shape)) + ".png").c_str());
        EXPECT_TRUE(Brush([&] { return blob->finished(); }, 30.0));
        EXPECT_LT(game->runtime().time() - start, 15.0);
        handler->FinishShaping();
        game->Wait(3.2);  // the tool drives out; the next level's step brings it back
        handler->tool->SetLocalPosition(handler->tool_startPos);
    }
}

TEST_F(PowderStepTest, SparklesFollowTheShapeAlongTheNail) {
    Begin();
    game->Wait(1.2);  // past the intro (which dips the first level's request)
    struct Case {
        NailShape shape;
        int sparkles;
    };
    for (Case c : {Case{NailShape::Oval, 4}, Case{NailShape::Coffin, 5}, Case{NailShape::Stiletto, 6},
                   Case{NailShape::Mountain_Peak, 6}}) {
        SCOPED_TRACE(EnumName(c.shape));
        handler->SpawnPowderNail(Powder::Lavender, c.shape, true);
        for (auto* g : handler->glitter) g->SetActive(false);
        handler->ShowGlitterEffect();
        int seen = 0;
        for (int i = 0; i < 6; ++i) {
            int now = 0;
            for (auto* g : handler->glitter) now += g->activeSelf() ? 1 : 0;
            EXPECT_GE(now, seen);  // one more every 0.2 s, never fewer
            seen = now;
            game->Wait(0.2);
        }
        int shown = 0;
        for (auto* g : handler->glitter) shown += g->activeSelf() ? 1 : 0;
        EXPECT_EQ(shown, c.sparkles);
        // A glowing pick: glow on the blob and the tin's powder, the plain powder on the walls.
        auto glow = engine::Resources::Load<engine::Material>("Prefab/PowderColor/GlowNail/Lavender");
        EXPECT_EQ(handler->mainPowder->GetComponent<engine::MeshRenderer>()->sharedMaterial(), glow);
        EXPECT_EQ(handler->tinPowder->gameObject().GetComponent<engine::MeshRenderer>()->sharedMaterial(), glow);
        auto walls = handler->tinSides->gameObject().GetComponent<engine::MeshRenderer>()->sharedMaterial();
        EXPECT_NE(walls, glow);
        EXPECT_EQ(walls->GetTexture("_MainTex"),
                  engine::Resources::Load<engine::Material>("Prefab/PowderColor/Lavender")->GetTexture("_MainTex"));
    }
}

}  // namespace
