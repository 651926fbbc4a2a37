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
#include "engine/render/Camera.h"
#include "game/phases/BrushTipView.h"
#include "game/phases/CelebrityBursh.h"
#include "game/phases/SandingHandler.h"
#include "game/phases/InputManager.h"
#include "game/phases/MoveTool.h"
#include "support/CoreTestRuntime.h"

namespace {
// Feeds scripted pointer events or direct calls to the input manager and the brushes that follow
// it, then compares what was raised and where things ended up. Recorded keeps the values of the
// static events and of one manager's own callbacks in separate lists. A queued pointer event takes
// effect in the next Step, so tests that use the pointer alternate the two. The MoveTool and
// bristle tests pass drags and frame times in by hand. Tool fixtures fill in the settings while
// the object is inactive and only then switch it on.
struct Recorded {
    std::vector<glm::vec2> started, dragged, ended, clicks, drags, clickEnds;
    engine::Subscriptions subs;

    // The first three events are static and are heard without naming a manager, while the
    // callbacks belong to the manager passed in. The lambdas hold this, so a Recorded must not be
    // moved or copied while it listens; subs is declared after the lists and is therefore
    // destroyed before them.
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
        // The height of 960 is the divisor behind the expected drags, so changing it changes the
        // numbers in the tests below.
        engine::Screen::SetSize(540, 960);
        input = &engine::CreateGameObject("InputManager").AddComponent<InputManager>();
        rec.Listen(*input);
        rt->Step();
    }
    // One event per frame keeps a press, a move and a release from falling into the same Step,
    // which the counts in the tests rely on.
    void Pointer(engine::PointerEvent::Kind kind, glm::vec2 at) {
        rt->QueuePointer({kind, at});
        rt->Step();
    }

    // Declared first and so destroyed last, after rec has let go of its subscriptions. The input
    // pointer does not own its component.
    std::unique_ptr<engine::Runtime> rt;
    InputManager* input = nullptr;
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
    // The drag is previous minus current point: (100 - 196) / 960 = -0.1. The x part is divided by
    // the height too; by the width of 540 it would be about -0.178.
    EXPECT_FLOAT_EQ(rec.dragged[0].x, -0.1f);
    EXPECT_FLOAT_EQ(rec.dragged[0].y, -0.1f);

    // A held finger that does not move still drags, by nothing.
    rt->Step();
    ASSERT_EQ(rec.dragged.size(), 2u);
    EXPECT_EQ(rec.dragged[1], glm::vec2(0.0f));

    Pointer(engine::PointerEvent::Kind::Release, {196, 296});
    ASSERT_EQ(rec.ended.size(), 1u);
    EXPECT_EQ(rec.ended[0], glm::vec2(196, 296));
    // The last point survives the release. The interface test below depends on that, because a
    // later hold is measured from it.
    EXPECT_EQ(input->lastMousePos(), glm::vec2(196, 296));
}

// The recorder is not cleared between the two gestures. With empty callback lists after the first,
// whatever they hold later comes from the second, made with the gate open.
TEST_F(InputManagerTest, TheGateHoldsBackTheCallbacksButNotTheEvents) {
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
    ASSERT_EQ(rec.clicks.size(), 1u);
    EXPECT_EQ(rec.clicks[0], glm::vec2(30, 40));
    // Only the first entry is checked, not the count. It being (50, 60) also shows that the press
    // frame made no drag callback, which would have put (30, 40) here.
    ASSERT_FALSE(rec.drags.empty());
    EXPECT_EQ(rec.drags[0], glm::vec2(50, 60));  // the callback gets the position, not the drag
    ASSERT_EQ(rec.clickEnds.size(), 1u);
}

TEST_F(InputManagerTest, ASecondInputManagerRemovesItself) {
    auto& second = engine::CreateGameObject("InputManager2").AddComponent<InputManager>();
    (void)second;
    // The second manager is gone only after this frame. The lookup below finds no object at all,
    // so the whole object goes and not just its component, while inst still points at the first.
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
    // A quarter of 960 is 240 px, so the touches at y 50 and 100 land on the panel and those at
    // 600 and 696 do not.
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
    // A start can therefore stay without a matching end, and a listener must not count on getting
    // both.
    EXPECT_TRUE(rec.ended.empty());

    // A hold that began on the panel and leaves it drags from the last point seen off the panel.
    rt->QueuePointer({engine::PointerEvent::Kind::Press, {270, 50}});
    rt->Step();
    rt->QueuePointer({engine::PointerEvent::Kind::Move, {270, 696}});
    rt->Step();
    ASSERT_EQ(rec.dragged.size(), 1u);
    // Neither the move to y 100 nor the press at y 50 became the last point, since both were on
    // the panel. The press at y 600 of the earlier gesture is still the reference, which gives
    // -0.1.
    EXPECT_FLOAT_EQ(rec.dragged[0].y, (600.0f - 696.0f) / 960.0f);
}

namespace {
struct MoveToolFixture {
    std::unique_ptr<engine::Runtime> rt = coretest::MakeRuntime();
    MoveTool* tool = nullptr;
    std::vector<glm::vec2> reports;
    engine::Subscription sub;

    MoveToolFixture(glm::vec2 h, glm::vec2 v, glm::vec3 start) {
        auto& go = engine::CreateGameObject("Brush");
        // The bounds and the start position are set while the object is inactive, so they are in
        // place when the component is switched on. The subscription comes last, so reports holds
        // only what is sent after the set-up.
        go.SetActive(false);
        go.transform().SetLocalPosition(start);
        tool = &go.AddComponent<MoveTool>();
        tool->_horizontalBounds = h;
        tool->_verticalBounds = v;
        go.SetActive(true);
        sub = MoveTool::NormalizedPositionChanged().Subscribe([this](glm::vec2 p) { reports.push_back(p); });
    }
};
}  // namespace

TEST(MoveTool, ADragStepIsTurnedByFifteenDegreesAndScaled) {
    MoveToolFixture f({-10, 10}, {-10, 10}, {0, 0, 0});
    f.tool->Move({0.1f, 0.0f});
    const glm::vec3 p = f.tool->currentPosition();
    // A drag of 0.1 becomes 0.1 * 30 = 3 units, turned to about (2.898, -0.776) in x and z. The
    // bounds of 10 are far enough away not to matter, and Move alone changes currentPosition,
    // without a Step.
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
    // The overshoot of 0.3 loses the share k = 0.3 in this step: 1.3 - 0.09 = 1.21.
    EXPECT_NEAR(f.tool->currentPosition().x, 1.3f - 0.3f * k, 1e-5);
    float last = f.tool->currentPosition().x;
    for (int i = 0; i < 50; ++i) {
        f.tool->Step(dt);
        const float x = f.tool->currentPosition().x;
        // Each further step leaves 0.7 of the overshoot, so x falls towards 1 and never crosses
        // it; after 50 steps the rest is far below the tolerance.
        EXPECT_LE(x, last);
        EXPECT_GE(x, 1.0f);
        last = x;
    }
    EXPECT_NEAR(last, 1.0f, 1e-3);
    // A long frame springs all the way back at once.
    f.tool->Move({5.0f, 0.0f});
    f.tool->Step(1.0f);
    // Here 3 * dt is 3, and the share has to stop at 1. Used as it is, it would throw the brush to
    // 1.3 - 0.9 = 0.4, well inside the bound.
    EXPECT_FLOAT_EQ(f.tool->currentPosition().x, 1.0f);
}

TEST(MoveTool, SinksAlongItsVerticalRangeAndReportsItsPlace) {
    struct Case {
        float z;
        float height;
        float along;
    };
    for (const Case& c : {Case{2.0f, 16.0f, 1.0f}, Case{-2.0f, 18.5f, 0.0f}, Case{1.0f, 17.25f, 0.5f}}) {
        MoveToolFixture f({-1, 1}, {0, 2}, {1.0f, 0, c.z});
        // A frame time of zero places and reports the brush without any spring, so the starts
        // outside the range are judged as they are. The height runs from 18.5 at the low end to 16
        // at the high end: halfway, 18.5 - 1.25 = 17.25. At z = -2 the place along the range is
        // held at 0.
        f.tool->Step(0.0f);
        EXPECT_FLOAT_EQ(f.tool->transform().localPosition().y, c.height) << "z " << c.z;
        ASSERT_FALSE(f.reports.empty());
        EXPECT_FLOAT_EQ(f.reports.back().y, c.along);
        EXPECT_FLOAT_EQ(f.reports.back().x, 1.0f);
    }
    // Both ranges have no width, so a plain division for the normalized place would be by zero.
    // The report must be 0 on both axes instead.
    MoveToolFixture flat({3, 3}, {5, 5}, {7, 0, 9});
    flat.tool->Step(0.0f);
    EXPECT_EQ(flat.reports.back(), glm::vec2(0.0f));
}

TEST(MoveTool, AFinishedBlobFreezesTheBrushWhileDragsStillAddUp) {
    MoveToolFixture f({0, 1}, {0, 1}, {0.5f, 0, 0.5f});
    f.tool->OnPowderingFinished();
    f.tool->Move({0.01f, 0.0f});
    // While finished, Step neither writes the transform nor reports, but Move has already added
    // 0.01 * 30 = 0.3 to the tool's own position. The first Step after the restart shows that
    // movement at once, at about x 0.79.
    f.tool->Step(0.1f);
    EXPECT_TRUE(f.reports.empty());
    EXPECT_EQ(f.tool->transform().localPosition(), glm::vec3(0.5f, 0, 0.5f));
    f.tool->OnPowderingStarted();
    f.tool->Step(0.0f);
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
    // The drag's x bends about y and its y about z, with x left at 0. One unit is the full bend in
    // either direction, and the angles below show that it amounts to 7 degrees.
    EXPECT_EQ(view.currentRotationVector(), glm::vec3(0.0f, 1.0f, -1.0f));
    view.Step(0.5f);
    EXPECT_EQ(view.currentRotationVector(), glm::vec3(0.0f, 1.0f, -1.0f));
    const glm::vec3 euler = glm::degrees(glm::eulerAngles(tip.transform().localRotation()));
    EXPECT_NEAR(euler.y, 7.0f, 1e-3);
    EXPECT_NEAR(euler.z, -7.0f, 1e-3);

    view.OnDragEnded();
    view.Step(0.5f);
    // Half a second without a drag takes half of the full bend away, the same on both axes and
    // towards zero from either sign.
    EXPECT_FLOAT_EQ(view.currentRotationVector().y, 0.5f);
    EXPECT_FLOAT_EQ(view.currentRotationVector().z, -0.5f);
}

namespace {
// A celebrity brush on an object at the origin, seen by a camera 10 m away on +z looking along -z.
struct CelebrityFixture {
    std::unique_ptr<engine::Runtime> rt = coretest::MakeRuntime();
    InputManager* input = nullptr;
    engine::Camera* camera = nullptr;
    CelebrityBursh* tool = nullptr;

    // The object's name is a parameter because the sanding test needs a particular one. A reach of
    // 0 sets no limit, as the tests with the default reach move the tool more than half a unit.
    // The camera is tagged and made before the tool is switched on; nothing here hands it to the
    // tool.
    explicit CelebrityFixture(const char* name = "Hand", float sensitivity = 1.0f, float reach = 0.0f) {
        engine::Screen::SetSize(540, 960);
        input = &engine::CreateGameObject("InputManager").AddComponent<InputManager>();
        auto& cam = engine::CreateGameObject("Main Camera");
        cam.tag = "MainCamera";
        cam.transform().SetPosition({0.0f, 0.0f, 10.0f});
        cam.transform().LookAt({0.0f, 0.0f, 0.0f});
        camera = &cam.AddComponent<engine::Camera>();
        auto& go = engine::CreateGameObject(name);
        go.SetActive(false);
        tool = &go.AddComponent<CelebrityBursh>();
        tool->_sensitivity = sensitivity;
        tool->reach = reach;
        go.SetActive(true);
        rt->Step();
    }
    void Drag(glm::vec2 from, glm::vec2 to, int steps = 5) {
        rt->QueuePointer({engine::PointerEvent::Kind::Press, from});
        rt->Step();
        for (int i = 1; i <= steps; ++i) {
            // The cast keeps the share from being an integer division, which would leave every
            // move but the last at the starting point. The last share is 1, so the finger is
            // already at its end when it is released.
            rt->QueuePointer({engine::PointerEvent::Kind::Move, from + (to - from) * (static_cast<float>(i) / steps)});
            rt->Step();
        }
        rt->QueuePointer({engine::PointerEvent::Kind::Release, to});
        rt->Step();
    }
    // The world point under a screen point at the tool's distance from the camera.
    glm::vec3 Under(glm::vec2 screen) const { return camera->ScreenToWorldPoint(glm::vec3(screen, 10.0f)); }
};
}  // namespace

TEST(CelebrityBursh, SwitchedOnItOpensTheGateAndFollowsTheFingerOnTheGround) {
    for (float sensitivity : {1.0f, 2.5f}) {
        CelebrityFixture f("Hand", sensitivity);
        EXPECT_TRUE(f.input->IS_READY_TO_MOVE);
        // For this camera the tool moves by (dx, 0, -dy) of the points under the finger: across with
        // the finger, up the screen away from the camera, never up or down.
        const glm::vec2 from(270, 480), to(370, 600);
        f.Drag(from, to);
        const glm::vec3 finger = f.Under(to) - f.Under(from);
        // These two checks make sure the finger really covered ground, so the comparisons below
        // cannot pass for a tool that stayed put.
        ASSERT_GT(std::abs(finger.x), 0.5f);
        ASSERT_GT(finger.y, 0.5f);
        const glm::vec3 at = f.tool->transform().position();
        EXPECT_NEAR(at.x, finger.x * sensitivity, 1e-3f);
        EXPECT_NEAR(at.y, 0.0f, 1e-5f);
        EXPECT_NEAR(at.z, -finger.y * sensitivity, 1e-3f);
    }
}

TEST(CelebrityBursh, HiddenItStaysAndGoesBackWhereItWasPlaced) {
    CelebrityFixture f;
    f.tool->gameObject().SetActive(false);
    f.tool->transform().SetPosition({0.3f, 0.0f, 0.0f});
    f.tool->gameObject().SetActive(true);  // placed at 0.3 for this showing
    f.Drag({270, 480}, {170, 480});
    EXPECT_GT(std::abs(f.tool->transform().position().x - 0.3f), 0.5f);
    // Switching off brings the tool back to where it stood when it was last switched on: 0.3, not
    // the origin where it was created.
    f.tool->gameObject().SetActive(false);
    EXPECT_NEAR(f.tool->transform().position().x, 0.3f, 1e-5f);
    // The gate is opened by hand so that the hidden tool stays still because it is inactive and
    // not because the gate is shut.
    f.input->IS_READY_TO_MOVE = true;
    f.Drag({270, 480}, {470, 480});  // a drag while hidden moves nothing
    EXPECT_NEAR(f.tool->transform().position().x, 0.3f, 1e-5f);
    // With the gate closed nothing moves either.
    f.tool->gameObject().SetActive(true);
    // This has to follow the activation, because switching the tool on opens the gate.
    f.input->IS_READY_TO_MOVE = false;
    f.Drag({270, 480}, {470, 480});
    EXPECT_NEAR(f.tool->transform().position().x, 0.3f, 1e-5f);
}

TEST(CelebrityBursh, ItGoesNoFurtherThanItsReach) {
    CelebrityFixture f("Hand", 1.0f, 0.5f);
    f.Drag({270, 480}, {540, 900}, 20);
    const glm::vec3 at = f.tool->transform().position();
    // The limit is a circle on the ground around the start. Limiting x and z separately could let
    // the tool get as far as 0.707.
    EXPECT_NEAR(glm::length(glm::vec2(at.x, at.z)), 0.5f, 1e-4f);
}

TEST(CelebrityBursh, AsTheSandingMachineItsFirstTouchFadesTheHint) {
    CelebrityFixture f("SandingMachine");
    auto& handlerObject = engine::CreateGameObject("SandingStep");
    auto& handler = handlerObject.AddComponent<SandingHandler>();
    auto& hint = engine::CreateGameObject("tutorialLoop");
    handler.tutorialLoop = &hint;
    // Set after the fixture has switched the tool on, so the tool has to look at the handler when
    // it is touched and not at activation.
    f.tool->sandingHandler = &handler;
    f.Drag({270, 480}, {280, 480}, 1);
    EXPECT_FALSE(hint.activeSelf());
}

TEST(CelebrityBursh, SeenFromAboveTheObjectStaysUnderTheFinger) {
    CelebrityFixture f;
    // The camera high above and in front, looking down at the object.
    f.camera->transform().SetPosition({0.0f, 6.0f, 4.0f});
    f.camera->transform().LookAt({0.0f, 0.0f, 0.0f});
    const glm::vec3 start = f.tool->transform().position();
    const glm::vec3 s0 = f.camera->WorldToScreenPoint(start);
    // The drag begins exactly on the object's own screen point, so the object should end at the
    // finger's last point to within half a pixel. A fixed mapping of screen up to -z would not do
    // that for a tilted camera; the height must still not change.
    const glm::vec2 from(s0.x, s0.y), to = from + glm::vec2(-60.0f, 90.0f);
    f.Drag(from, to);
    const glm::vec3 at = f.tool->transform().position();
    const glm::vec3 s1 = f.camera->WorldToScreenPoint(at);
    EXPECT_NEAR(s1.x, to.x, 0.5f);
    EXPECT_NEAR(s1.y, to.y, 0.5f);
    EXPECT_NEAR(at.y, start.y, 1e-5f);
}
