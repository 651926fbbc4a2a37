// The finger as the steps' tools see it: the input manager's drag events and readiness gate, the
// bounded blob-shaping brush and the bending bristles.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/Core.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/phases/BrushTipView.h"
#include "game/phases/InputManager.h"
#include "game/phases/MoveTool.h"
#include "support/CoreTestRuntime.h"

namespace {
// Keeps what each signal delivered, in order. The drag events are static and shared, while the
// three callbacks belong to one InputManager. The handlers capture this, so a Recorded must stay
// where it is once Listen has run.
struct Recorded {
    std::vector<glm::vec2> started, dragged, ended, clicks, drags, clickEnds;
    engine::Subscriptions subs;

    void Listen(InputManager& input) {
        subs += InputManager::MouseDragStarted().Subscribe([this](glm::vec2 p) { started.push_back(p); });
        subs += InputManager::MouseDragged().Subscribe([this](glm::vec2 d) { dragged.push_back(d); });
        subs += InputManager::MouseDragEnded().Subscribe([this](glm::vec2 p) { ended.push_back(p); });
        subs += input.OnClickCallback.Subscribe([this](glm::vec2 p) { clicks.push_back(p); });
        subs += input.OnDragCallback.Subscribe([this](glm::vec2 p) { drags.push_back(p); });
        subs += input.OnClickEndCallback.Subscribe([this](glm::vec2 p) { clickEnds.push_back(p); });
    }
};

class InputManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        rt = coretest::MakeRuntime();
        // Drags are divided by the screen height, so the expected values below depend on this 960.
        engine::Screen::SetSize(540, 960);
        input = &engine::CreateGameObject("InputManager").AddComponent<InputManager>();
        rec.Listen(*input);
        // A frame without a pointer goes by first, so the first press of a test arrives in a frame
        // of its own.
        rt->Step();
    }
    // Queues one event and runs one frame, so press, move and release never share a frame and each
    // signal can be tied to the event that raised it.
    void Pointer(engine::PointerEvent::Kind kind, glm::vec2 at) {
        rt->QueuePointer({kind, at});
        rt->Step();
    }

    std::unique_ptr<engine::Runtime> rt;
    InputManager* input = nullptr;
    // Declared last, so it is destroyed first, while the runtime still exists.
    Recorded rec;
};
}  // namespace

TEST_F(InputManagerTest, PressFrameRaisesOnlyTheStartAndDragsPointAgainstTheFingerOverScreenHeight) {
    Pointer(engine::PointerEvent::Kind::Press, {100, 200});
    ASSERT_EQ(rec.started.size(), 1u);
    EXPECT_EQ(rec.started[0], glm::vec2(100, 200));
    EXPECT_TRUE(rec.dragged.empty());

    // The finger moves right and up by 96 px: the drag points left and down, in screen heights.
    Pointer(engine::PointerEvent::Kind::Move, {196, 296});
    ASSERT_EQ(rec.dragged.size(), 1u);
    // (100 - 196) / 960 = -0.1. Both axes are divided by the height; dividing x by the width of
    // 540 would give about -0.178.
    EXPECT_FLOAT_EQ(rec.dragged[0].x, -0.1f);
    EXPECT_FLOAT_EQ(rec.dragged[0].y, -0.1f);

    // A held finger that does not move still drags, by nothing.
    rt->Step();
    ASSERT_EQ(rec.dragged.size(), 2u);
    // The drag is measured from the previous frame's point, not from the press, so a still finger
    // gives zero rather than -0.1 again.
    EXPECT_EQ(rec.dragged[1], glm::vec2(0.0f));

    Pointer(engine::PointerEvent::Kind::Release, {196, 296});
    ASSERT_EQ(rec.ended.size(), 1u);
    EXPECT_EQ(rec.ended[0], glm::vec2(196, 296));
    EXPECT_EQ(input->lastMousePos(), glm::vec2(196, 296));
}

TEST_F(InputManagerTest, TheGateHoldsBackTheCallbacksButNotTheEvents) {
    // The gate is closed on a new InputManager: this first stroke reaches the static events but
    // none of the callbacks.
    Pointer(engine::PointerEvent::Kind::Press, {10, 10});
    Pointer(engine::PointerEvent::Kind::Move, {20, 20});
    Pointer(engine::PointerEvent::Kind::Release, {20, 20});
    EXPECT_EQ(rec.started.size(), 1u);
    EXPECT_EQ(rec.ended.size(), 1u);
    EXPECT_TRUE(rec.clicks.empty());
    EXPECT_TRUE(rec.drags.empty());
    EXPECT_TRUE(rec.clickEnds.empty());

    input->IS_READY_TO_MOVE = true;
    Pointer(engine::PointerEvent::Kind::Press, {30, 40});
    Pointer(engine::PointerEvent::Kind::Move, {50, 60});
    Pointer(engine::PointerEvent::Kind::Release, {50, 60});
    // Only the second press is counted; the one made while the gate was closed is not delivered
    // later.
    ASSERT_EQ(rec.clicks.size(), 1u);
    EXPECT_EQ(rec.clicks[0], glm::vec2(30, 40));
    ASSERT_FALSE(rec.drags.empty());
    // The first entry is already the moved point, so the press frame raises the click callback
    // without a drag callback.
    EXPECT_EQ(rec.drags[0], glm::vec2(50, 60));  // the callback gets the position, not the drag
    ASSERT_EQ(rec.clickEnds.size(), 1u);
}

TEST_F(InputManagerTest, ASecondInputManagerRemovesItself) {
    auto& second = engine::CreateGameObject("InputManager2").AddComponent<InputManager>();
    (void)second;
    // The duplicate is looked for only after a frame has run, which gives its removal time to take
    // effect. The first instance keeps inst, and the whole second object goes, not just its
    // component.
    rt->Step();
    EXPECT_EQ(InputManager::inst, input);
    EXPECT_EQ(engine::FindObject("InputManager2"), nullptr);
}

TEST(InputManagerOverUi, ATouchOnTheInterfaceIsNotATouchOnTheHand) {
    auto rt = coretest::MakeRuntime();
    engine::Screen::SetSize(540, 960);
    engine::UiSystem::Install(*rt);
    auto& canvasObj = engine::CreateGameObject("Canvas");
    canvasObj.AddComponent<engine::Canvas>();
    auto& panel = engine::CreateGameObject("Panel", &canvasObj.transform());
    auto& rtPanel = panel.AddComponent<engine::RectTransform>();
    rtPanel.anchorMin = {0.0f, 0.0f};
    // On a 960 px screen the panel covers y from 0 to 240. The points at 100 and 50 are therefore
    // on it, and those at 600 and 696 are off it.
    rtPanel.anchorMax = {1.0f, 0.25f};  // the bottom quarter of the view
    panel.AddComponent<engine::Image>();
    auto* input = &engine::CreateGameObject("InputManager").AddComponent<InputManager>();
    Recorded rec;
    rec.Listen(*input);
    rt->Step();

    // Pressed on the hand, dragged onto the panel, released there: the frames over the panel
    // count for nothing, not even the release.
    rt->QueuePointer({engine::PointerEvent::Kind::Press, {270, 600}});
    rt->Step();
    rt->QueuePointer({engine::PointerEvent::Kind::Move, {270, 100}});
    rt->Step();
    rt->QueuePointer({engine::PointerEvent::Kind::Release, {270, 100}});
    rt->Step();
    EXPECT_EQ(rec.started.size(), 1u);
    EXPECT_TRUE(rec.dragged.empty());
    EXPECT_TRUE(rec.ended.empty());

    // A hold that began on the panel and leaves it drags from the last point seen off the panel.
    rt->QueuePointer({engine::PointerEvent::Kind::Press, {270, 50}});
    rt->Step();
    rt->QueuePointer({engine::PointerEvent::Kind::Move, {270, 696}});
    rt->Step();
    ASSERT_EQ(rec.dragged.size(), 1u);
    // 600 is where the first stroke was pressed, the last point off the panel. Had the press at 50
    // been remembered, the drag would be (50 - 696) / 960, about -0.67.
    EXPECT_FLOAT_EQ(rec.dragged[0].y, (600.0f - 696.0f) / 960.0f);
}

namespace {
// A brush with chosen bounds and starting place. The report handler captures this, so the fixture
// must not be moved.
struct MoveToolFixture {
    std::unique_ptr<engine::Runtime> rt = coretest::MakeRuntime();
    MoveTool* tool = nullptr;
    std::vector<glm::vec2> reports;
    engine::Subscription sub;

    MoveToolFixture(glm::vec2 h, glm::vec2 v, glm::vec3 start) {
        auto& go = engine::CreateGameObject("Brush");
        // Off until the start and both bounds are set, so the tool never becomes active with
        // default bounds.
        go.SetActive(false);
        go.transform().SetLocalPosition(start);
        tool = &go.AddComponent<MoveTool>();
        tool->_horizontalBounds = h;
        tool->_verticalBounds = v;
        go.SetActive(true);
        // Subscribed after activation, so reports holds only what the test's own calls to Step
        // cause.
        sub = MoveTool::NormalizedPositionChanged().Subscribe([this](glm::vec2 p) { reports.push_back(p); });
    }
};
}  // namespace

TEST(MoveTool, ADragStepIsTurnedByFifteenDegreesAndScaled) {
    // The wide bounds keep the cap and the spring out of the result.
    MoveToolFixture f({-10, 10}, {-10, 10}, {0, 0, 0});
    f.tool->Move({0.1f, 0.0f});
    const glm::vec3 p = f.tool->currentPosition();
    // The scale is 30, so a drag of 0.1 moves the brush 3 units. Turned by 15 degrees that is
    // about 2.898 along x and -0.776 along z.
    EXPECT_NEAR(p.x, 3.0f * std::cos(glm::radians(15.0f)), 1e-5);
    EXPECT_NEAR(p.z, -3.0f * std::sin(glm::radians(15.0f)), 1e-5);
    EXPECT_EQ(p.y, 0.0f);  // height is the frame's business
}

TEST(MoveTool, OvershootIsCappedAndSpringsBackWithoutPassingTheBound) {
    MoveToolFixture f({0, 1}, {0, 1}, {0.5f, 0, 0.5f});
    // Far past the right bound: capped at 0.3 beyond it, then the spring takes 3 dt of the rest.
    f.tool->Move({5.0f, 0.0f});
    const float dt = 0.1f;
    f.tool->Step(dt);
    const float k = 3.0f * dt;
    // k = 0.3, so the first step takes 0.09 off the overshoot of 0.3 and leaves x at 1.21.
    EXPECT_NEAR(f.tool->currentPosition().x, 1.3f - 0.3f * k, 1e-5);
    float last = f.tool->currentPosition().x;
    for (int i = 0; i < 50; ++i) {
        f.tool->Step(dt);
        const float x = f.tool->currentPosition().x;
        // Each step removes 0.3 of what is left: 0.21, then 0.147 and so on. The brush nears the
        // bound from outside and never crosses it.
        EXPECT_LE(x, last);
        EXPECT_GE(x, 1.0f);
        last = x;
    }
    EXPECT_NEAR(last, 1.0f, 1e-3);
    // A long frame springs all the way back at once.
    f.tool->Move({5.0f, 0.0f});
    // 3 * dt would be 3 here. The share is limited to 1, otherwise x would land at 1.3 - 0.9 =
    // 0.4, inside the bound instead of on it.
    f.tool->Step(1.0f);
    EXPECT_FLOAT_EQ(f.tool->currentPosition().x, 1.0f);
}

TEST(MoveTool, SinksAlongItsVerticalRangeAndReportsItsPlace) {
    struct Case {
        float z;
        float height;
        float along;
    };
    // The height falls by 2.5 over the vertical range: 18.5 - 2.5 * along, so halfway gives 17.25.
    // A z of -2 lies below the range and counts as its lower end.
    for (const Case& c : {Case{2.0f, 16.0f, 1.0f}, Case{-2.0f, 18.5f, 0.0f}, Case{1.0f, 17.25f, 0.5f}}) {
        MoveToolFixture f({-1, 1}, {0, 2}, {1.0f, 0, c.z});
        // A zero time step leaves the spring out but still sets the height and sends the report.
        f.tool->Step(0.0f);
        EXPECT_FLOAT_EQ(f.tool->transform().localPosition().y, c.height) << "z " << c.z;
        ASSERT_FALSE(f.reports.empty());
        EXPECT_FLOAT_EQ(f.reports.back().y, c.along);
        EXPECT_FLOAT_EQ(f.reports.back().x, 1.0f);
    }
    // Bounds with no width would mean dividing by zero when the place is worked out; both axes
    // report 0 instead, wherever the brush stands.
    MoveToolFixture flat({3, 3}, {5, 5}, {7, 0, 9});
    flat.tool->Step(0.0f);
    EXPECT_EQ(flat.reports.back(), glm::vec2(0.0f));
}

TEST(MoveTool, AFinishedBlobFreezesTheBrushWhileDragsStillAddUp) {
    MoveToolFixture f({0, 1}, {0, 1}, {0.5f, 0, 0.5f});
    f.tool->OnPowderingFinished();
    // The drag still goes into the tool's own position, while Step neither moves the transform nor
    // reports.
    f.tool->Move({0.01f, 0.0f});
    f.tool->Step(0.1f);
    EXPECT_TRUE(f.reports.empty());
    EXPECT_EQ(f.tool->transform().localPosition(), glm::vec3(0.5f, 0, 0.5f));
    f.tool->OnPowderingStarted();
    f.tool->Step(0.0f);
    // The held drag shows at once after the restart: 0.01 * 30 = 0.3 units, turned by 15 degrees,
    // takes x to about 0.79. That is inside the bounds, so nothing springs back.
    EXPECT_NEAR(f.tool->transform().localPosition().x, 0.5f + 0.3f * std::cos(glm::radians(15.0f)), 1e-5);
}

TEST(BrushTipView, AFastFlickSaturatesTheBendWhichHoldsWhileHeldAndRelaxesAfter) {
    auto rt = coretest::MakeRuntime();
    auto& tip = engine::CreateGameObject("Tip");
    auto& go = engine::CreateGameObject("Bristles");
    auto& view = go.AddComponent<BrushTipView>();
    view.tipTransforms = {&tip.transform()};

    view.OnDragStarted();
    view.Bend({1.0f, -1.0f});
    // Drag x becomes the turn about y and drag y the turn about z; both are at their limit of 1
    // here.
    EXPECT_EQ(view.currentRotationVector(), glm::vec3(0.0f, 1.0f, -1.0f));
    // Half a second passes with the finger down and the bend must not fade. Only OnDragEnded lets
    // it relax.
    view.Step(0.5f);
    EXPECT_EQ(view.currentRotationVector(), glm::vec3(0.0f, 1.0f, -1.0f));
    const glm::vec3 euler = glm::degrees(glm::eulerAngles(tip.transform().localRotation()));
    // A full bend of 1 turns a tip by 7 degrees.
    EXPECT_NEAR(euler.y, 7.0f, 1e-3);
    EXPECT_NEAR(euler.z, -7.0f, 1e-3);

    view.OnDragEnded();
    view.Step(0.5f);
    // Half a second after the release, half of the full bend is gone on both axes, each going
    // towards zero from its own side.
    EXPECT_FLOAT_EQ(view.currentRotationVector().y, 0.5f);
    EXPECT_FLOAT_EQ(view.currentRotationVector().z, -0.5f);
}
