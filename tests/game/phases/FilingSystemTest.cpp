// The filing step played with a held finger: wear per fixed step, the positions a nail of one to
// three filing positions plays, the bar, the first second without wear, a released finger, and
// the second's wait after an advert.
#include <gtest/gtest.h>

#include "engine/core/Core.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Image.h"
#include "game/phases/FilingNailData.h"
#include "game/phases/FilingRules.h"
#include "game/phases/FilingSystem.h"
#include "game/phases/InputManager.h"
#include "game/progress/Progress.h"
#include "game/services/VeskManager.h"
#include "support/CoreTestRuntime.h"

namespace {
TEST(FilingRules, APositionPassesHalfAfter56StepsPassesAHundredAfter92AndEndsOnThe93rd) {
    float w = 0.0f;
    int steps = 0;
    while (w <= 50.0f) w = FilingRules::Wear(w), ++steps;
    EXPECT_EQ(steps, 56);
    while (w <= 100.0f) w = FilingRules::Wear(w), ++steps;
    EXPECT_EQ(steps, 92);
    EXPECT_NEAR(w, 100.8f, 1e-3f);
}

TEST(FilingRules, EachNailPlaysItsOwnPositionsInOrder) {
    using S = FilingRules::Setup;
    struct Case {
        int total;
        std::vector<S> steps;
    };
    for (const Case& c : {Case{1, {S::Right, S::Finish}}, Case{2, {S::Right, S::Left, S::Finish}},
                          Case{3, {S::Right, S::Left, S::Tip, S::Finish}}}) {
        std::vector<S> seen;
        // Steps count from 0 and Finish comes when the step equals the total: for two positions, 0
        // is Right, 1 is Left and 2 is Finish. The loop ends on nothing but Finish.
        for (int step = 0;; ++step) {
            seen.push_back(FilingRules::SetupFor(step, c.total));
            if (seen.back() == S::Finish) break;
        }
        EXPECT_EQ(seen, c.steps) << c.total;
    }
}

// A filing step over a test nail of `positions` positions, with the gate open.
struct FilingRoom {
    // Declared first, so the runtime exists before the constructor body creates objects in it. The
    // raw pointers below only borrow those objects.
    std::unique_ptr<engine::Runtime> rt = coretest::MakeRuntime();
    FilingSystem* filing = nullptr;
    engine::Image* bar = nullptr;
    engine::MeshRenderer* nailMesh = nullptr;

    explicit FilingRoom(int positions) {
        engine::Screen::SetSize(540, 960);
        auto& input = engine::CreateGameObject("InputManager").AddComponent<InputManager>();
        input.IS_READY_TO_MOVE = true;
        engine::Resources::Registry().RegisterPrefab(
            std::string(FilingSystem::kNailTemplatePath) + "Oval", [positions, this](engine::Transform* parent) -> engine::GameObject& {
                auto& root = engine::CreateGameObject("FilingNail", parent);
                auto& data = root.AddComponent<FilingNailData>();
                auto mesh = std::make_shared<engine::Mesh>();
                mesh->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
                mesh->SetTriangles({0, 2, 1});
                for (const char* n : {"right", "left", "tip"}) mesh->AddBlendShape(n, {{0.1f, 0, 0}, {0, 0, 0}, {0, 0, 0}});
                auto& nail = engine::CreateGameObject("Nail", &root.transform());
                nailMesh = &nail.AddComponent<engine::MeshRenderer>(mesh, nullptr);
                data.skinnedMeshRenderer = nailMesh;
                data.total_filingPositions = positions;
                data.filingSpeed = 5.0f;
                for (engine::Transform** t : {&data.startPosR, &data.endPosR, &data.startPosL, &data.endPosL, &data.startPosU, &data.endPosU})
                    *t = &engine::CreateGameObject("pos", &root.transform()).transform();
                data.endPosR->SetLocalPosition({0, 0, 5});
                return root;
            });
        Progress::Instance().SelectedNailShape = NailShape::Oval;
        auto& go = engine::CreateGameObject("FilingStep");
        go.SetActive(false);
        filing = &go.AddComponent<FilingSystem>();
        filing->nailHolder = &go.transform();
        auto& carrier = engine::CreateGameObject("filingTool", &go.transform());
        filing->filingTool = &carrier;
        filing->filingTool_child = &engine::CreateGameObject("File", &carrier.transform());
        bar = &engine::CreateGameObject("ProgressFiller").AddComponent<engine::Image>();
        filing->progress_fill = bar;
        go.SetActive(true);
        rt->Step();
    }
    void Hold() { rt->QueuePointer({engine::PointerEvent::Kind::Press, {270, 480}}); }
    void Lift() { rt->QueuePointer({engine::PointerEvent::Kind::Release, {270, 480}}); }
};
}  // namespace

TEST(FilingSystem, ANailIsFiledSideBySideUntilItsLastPositionAndTheBarIsFull) {
    for (int positions : {1, 2, 3}) {
        SCOPED_TRACE(positions);
        FilingRoom s(positions);
        coretest::StepSeconds(*s.rt, 1.1);  // filing is allowed after the first second
        s.Hold();
        double held = 0.0;
        while (!s.filing->FILING_DONE && held < 20.0) {
            s.rt->Step();
            held += s.rt->config().frameTime;
        }
        ASSERT_TRUE(s.filing->FILING_DONE);
        // 93 fixed steps of 0.02 s per position (and a frame or so to set the next one up).
        EXPECT_NEAR(held, positions * 93 * 0.02, 0.05 * positions + 0.05);
        EXPECT_FLOAT_EQ(s.bar->fillAmount, 1.0f);
        for (int i = 0; i < positions; ++i) EXPECT_FLOAT_EQ(s.nailMesh->GetBlendShapeWeight(i), 100.0f);
        for (int i = positions; i < 3; ++i) EXPECT_FLOAT_EQ(s.nailMesh->GetBlendShapeWeight(i), 0.0f);
        EXPECT_FALSE(s.filing->filingTool->activeSelf());
    }
}

TEST(FilingSystem, NoWearInTheFirstSecondAndAFingerStillHeldThenFilesAtOnce) {
    FilingRoom s(1);
    s.Hold();
    coretest::StepSeconds(*s.rt, 0.9);
    EXPECT_FLOAT_EQ(s.filing->blendWeight, 0.0f);
    coretest::StepSeconds(*s.rt, 0.3);
    EXPECT_GT(s.filing->blendWeight, 0.0f);
}

TEST(FilingSystem, ReleasingPausesTheWearAndTheTravelAndHoldingAgainGoesOn) {
    FilingRoom s(1);
    coretest::StepSeconds(*s.rt, 1.1);
    s.Hold();
    coretest::StepSeconds(*s.rt, 0.5);
    s.Lift();
    s.rt->Step();
    const float worn = s.filing->blendWeight;
    const glm::vec3 at = s.filing->filingTool->transform().position();
    EXPECT_GT(worn, 0.0f);
    EXPECT_GT(at.z, 0.0f);
    coretest::StepSeconds(*s.rt, 1.0);
    EXPECT_FLOAT_EQ(s.filing->blendWeight, worn);
    EXPECT_EQ(s.filing->filingTool->transform().position(), at);
    s.Hold();
    coretest::StepSeconds(*s.rt, 0.3);
    EXPECT_GT(s.filing->blendWeight, worn);
}

// An advert over the game: while it runs the finger may still be down, so when the game comes
// back filing stops and is allowed again a second later; the report that an advert begins
// changes nothing by itself.
TEST(FilingSystem, AfterAnAdvertFilingWaitsOneSecondEvenWithTheFingerHeld) {
    FilingRoom s(1);
    coretest::StepSeconds(*s.rt, 1.1);
    s.Hold();
    coretest::StepSeconds(*s.rt, 0.2);
    ASSERT_GT(s.filing->blendWeight, 0.0f);

    VeskManager::Instance().OnPauseGameMusic.Raise(true);  // an advert begins: filing goes on
    float worn = s.filing->blendWeight;
    coretest::StepSeconds(*s.rt, 0.2);
    EXPECT_GT(s.filing->blendWeight, worn);

    VeskManager::Instance().OnPauseGameMusic.Raise(false);  // the game is back
    worn = s.filing->blendWeight;
    coretest::StepSeconds(*s.rt, 0.9);
    EXPECT_FLOAT_EQ(s.filing->blendWeight, worn) << "filed within the second after the advert";
    coretest::StepSeconds(*s.rt, 0.3);
    EXPECT_GT(s.filing->blendWeight, worn) << "the held finger files again after the second";
}
