#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "UiTestUtil.h"
#include "engine/ui/UiFrame.h"

using namespace engine;
using uitest::ScreenCentre;

namespace {

// A 400 x 200 unit button (200 x 100 px) at the centre of the view.
struct ButtonScene : uitest::Run {
    // Declared before button because members are initialised in that order, and AddButton takes
    // the counter by reference.
    int clicks = 0;
    Button& button = AddButton("btn", {400, 200}, {0, 0}, clicks);
};

TEST(Button, ClicksOnPressAndReleaseOverIt) {
    ButtonScene s;
    s.Press(ScreenCentre());
    EXPECT_EQ(s.clicks, 0) << "a press alone is not a click";
    s.Release(ScreenCentre() + glm::vec2(3, -2));  // a finger wobbles a little
    EXPECT_EQ(s.clicks, 1);
    // Press and release within one frame count too.
    s.rt.QueuePointer({PointerEvent::Kind::Press, ScreenCentre()});
    s.rt.QueuePointer({PointerEvent::Kind::Release, ScreenCentre()});
    // Both events are handled in this one step; neither may hide the other.
    s.rt.Step();
    EXPECT_EQ(s.clicks, 2);
}

TEST(Button, NoClickWhenReleasedElsewhereOrAfterTravelling) {
    ButtonScene s;
    s.Press(ScreenCentre());
    s.Release(ScreenCentre() + glm::vec2(0, 200));  // off the button
    EXPECT_EQ(s.clicks, 0);

    // Going away and coming back is a drag, not a click.
    s.Press(ScreenCentre() + glm::vec2(-80, 0));
    // Both ends lie within the 100 pixels the button reaches sideways, so the release is over it.
    // It is the 160 pixels of travel that rule out the click.
    s.DragTo(ScreenCentre() + glm::vec2(-80, 0), ScreenCentre() + glm::vec2(80, 0), 5);
    s.Release(ScreenCentre() + glm::vec2(80, 0));
    EXPECT_EQ(s.clicks, 0);

    // A press that began on the game, then released over the button, does not click it.
    s.Press(ScreenCentre() + glm::vec2(0, 300));
    s.rt.QueuePointer({PointerEvent::Kind::Move, ScreenCentre()});
    // The release is over the button, but the press was 300 pixels away from it, and a click needs
    // both.
    s.Release(ScreenCentre());
    EXPECT_EQ(s.clicks, 0);
}

// A held button darkens itself and what it holds once (its label is not darkened again for
// the button above it), a greyed one greys them once, and the frame lists each button once.
TEST(Button, ItsTintReachesWhatItHoldsOnce) {
    ButtonScene s;
    Image& label = s.AddImage("label", {100, 50}, {0, 0}, &s.button.transform());
    Image& mark = s.AddImage("mark", {20, 20}, {0, 0}, &label.transform());
    s.Press(ScreenCentre());
    s.Frames(30);  // fully pressed
    auto tints = [&] {
        UiFrame frame;
        frame.Build();
        EXPECT_EQ(std::count(frame.buttons.begin(), frame.buttons.end(), &s.button), 1);
        glm::vec4 button(0.0f), held(0.0f), inner(0.0f);
        for (const UiNode& n : frame.nodes) {
            if (n.rt == &RectTransform::Of(s.button.gameObject())) button = n.tint;
            if (n.rt == &RectTransform::Of(label.gameObject())) held = n.tint;
            if (n.rt == &RectTransform::Of(mark.gameObject())) inner = n.tint;
        }
        return std::array<glm::vec4, 3>{button, held, inner};
    };
    auto pressed = tints();
    EXPECT_EQ(pressed[0], s.button.pressedTint);
    EXPECT_EQ(pressed[1], s.button.pressedTint);
    EXPECT_EQ(pressed[2], s.button.pressedTint);
    s.Release(ScreenCentre() + glm::vec2(0, 300));
    s.button.interactable = false;
    s.Frames(2);
    auto greyed = tints();
    EXPECT_EQ(greyed[1], s.button.disabledTint);
    EXPECT_EQ(greyed[2], s.button.disabledTint);
}

TEST(Button, NotInteractableSwallowsTheTouchWithoutClicking) {
    ButtonScene s;
    s.button.interactable = false;
    s.Tap(ScreenCentre());
    EXPECT_EQ(s.clicks, 0);
    s.Press(ScreenCentre());
    // If the greyed button let the touch through, pressing it would act on the game behind it.
    EXPECT_TRUE(Ui::IsPointerOverUi()) << "a greyed button still covers the game";
    s.Release(ScreenCentre());
    s.button.interactable = true;
    s.Tap(ScreenCentre());
    EXPECT_EQ(s.clicks, 1);
}

TEST(Button, ChildGraphicsPressTheButton) {
    ButtonScene s;
    // The icon covers the middle of the button, so the tap hits the child first and the click has
    // to find its way up to the button.
    Image& icon = s.AddImage("icon", {100, 100}, {0, 0}, &s.button.transform());
    (void)icon;
    Text& label = s.button.gameObject().AddComponent<Text>();
    (void)label;
    s.Tap(ScreenCentre());
    EXPECT_EQ(s.clicks, 1);
}

// The expected results follow a pattern: a click needs both flags, while covering the game depends
// on blocksRaycasts alone.
struct GroupCase {
    const char* name;
    bool interactable, blocksRaycasts;
    int clicks;
    bool overUi;
};

// Lets GoogleTest print the case's name in a failure instead of its raw bytes.
void PrintTo(const GroupCase& c, std::ostream* os) { *os << c.name; }


class ButtonUnderGroup : public ::testing::TestWithParam<GroupCase> {};

TEST_P(ButtonUnderGroup, FollowsTheGroup) {
    const GroupCase& c = GetParam();
    // The panel fills the canvas and the button is its child, so the group's flags reach the
    // button through its parent. The pointer check comes between press and release, while the
    // finger is down.
    uitest::Run s;
    RectTransform& panel = CreateUiObject("panel", &s.root->transform());
    panel.StretchToParent();
    auto& group = panel.gameObject().AddComponent<CanvasGroup>();
    group.interactable = c.interactable;
    group.blocksRaycasts = c.blocksRaycasts;
    int clicks = 0;
    s.AddButton("btn", {400, 200}, {0, 0}, clicks, &panel.transform());
    s.Press(ScreenCentre());
    EXPECT_EQ(Ui::IsPointerOverUi(), c.overUi);
    s.Release(ScreenCentre());
    EXPECT_EQ(clicks, c.clicks);
}

INSTANTIATE_TEST_SUITE_P(Cases, ButtonUnderGroup,
                         ::testing::Values(GroupCase{"open", true, true, 1, true},
                                           GroupCase{"locked", false, true, 0, true},
                                           GroupCase{"passThrough", true, false, 0, false},
                                           GroupCase{"lockedPassThrough", false, false, 0, false}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(Button, LockIsInheritedThroughNestedGroups) {
    uitest::Run s;
    RectTransform& outer = CreateUiObject("outer", &s.root->transform());
    outer.StretchToParent();
    outer.gameObject().AddComponent<CanvasGroup>().interactable = false;
    RectTransform& inner = CreateUiObject("inner", &outer.transform());
    inner.StretchToParent();
    // The inner group keeps its own default flags, so the lock can come only from the outer one.
    auto& innerGroup = inner.gameObject().AddComponent<CanvasGroup>();
    int clicks = 0;
    s.AddButton("btn", {400, 200}, {0, 0}, clicks, &inner.transform());
    s.Tap(ScreenCentre());
    EXPECT_EQ(clicks, 0);
    // This cuts the inner group off from the locked one above it; the same tap now clicks.
    innerGroup.ignoreParentGroups = true;
    s.Tap(ScreenCentre());
    EXPECT_EQ(clicks, 1);
}

TEST(Button, CoveredButtonDoesNotClick) {
    ButtonScene s;
    // A popup's dimmer drawn later covers the button.
    Image& dimmer = s.AddImage("dimmer", {1080, 1920});
    dimmer.color = {0, 0, 0, 0.5f};
    s.Tap(ScreenCentre());
    EXPECT_EQ(s.clicks, 0);
    // The touch goes to the dimmer, although it has no button to click.
    EXPECT_EQ(Ui::RaycastTop(ScreenCentre()), &dimmer.gameObject());

    // Not a touch target: touches pass through it.
    dimmer.raycastTarget = false;
    s.Tap(ScreenCentre());
    EXPECT_EQ(s.clicks, 1);

    // A later sibling is on top; moving the button last puts it above the dimmer again.
    dimmer.raycastTarget = true;
    s.button.transform().SetAsLastSibling();
    s.Tap(ScreenCentre());
    EXPECT_EQ(s.clicks, 2);
}

TEST(Button, HigherSortOrderCanvasTakesTouchesFirst) {
    ButtonScene s;
    GameObject& overlay = CreateGameObject("Overlay");
    auto& canvas = overlay.AddComponent<Canvas>();
    RectTransform& full = CreateUiObject("blocker", &overlay.transform());
    full.StretchToParent();
    full.gameObject().AddComponent<Image>();
    canvas.sortOrder = -1;  // below the button's canvas
    s.Tap(ScreenCentre());
    EXPECT_EQ(s.clicks, 1);
    canvas.sortOrder = 5;
    // The count stays at 1: the blocker now lies above the button and takes the tap, with nothing
    // changed but the sort order.
    s.Tap(ScreenCentre());
    EXPECT_EQ(s.clicks, 1);
    // An inactive canvas takes no touches, whatever its sort order.
    overlay.SetActive(false);
    s.Tap(ScreenCentre());
    EXPECT_EQ(s.clicks, 2);
}

TEST(Button, RoundButtonIgnoresItsCorners) {
    uitest::Run s;
    int clicks = 0;
    Button& b = s.AddButton("round", {200, 200}, {0, 0}, clicks);
    // A radius of 100 units on a 200 unit square makes a circle of 50 pixels. The offset (45, 45)
    // is 63.6 pixels from the centre and misses, though it is inside the square; (30, 30) is 42.4
    // away and hits.
    b.gameObject().GetComponent<Image>()->cornerRadius = 100;
    s.Tap(ScreenCentre() + glm::vec2(45, 45));  // inside the square, outside the circle
    EXPECT_EQ(clicks, 0);
    s.Tap(ScreenCentre() + glm::vec2(30, 30));
    EXPECT_EQ(clicks, 1);
}

TEST(Button, PressedLookWhileHeldAndBackAfter) {
    ButtonScene s;
    s.Press(ScreenCentre());
    // The pressed look builds up over several frames; 20 are enough for it to settle.
    s.Frames(20);
    EXPECT_TRUE(s.button.isPressed());
    EXPECT_NEAR(s.button.pressAmount(), 1.0f, 1e-3f);
    // The layout is brought up to date before the rectangle and scale are read, since they follow
    // the press amount. Unpressed, the button is 200 pixels wide.
    Ui::UpdateLayout();
    EXPECT_LT(s.button.rectTransform().screenRect().width, 100.0f * 2.0f);
    EXPECT_NEAR(s.button.rectTransform().visualScale, s.button.pressedScale, 1e-3f);
    // Sliding off the button releases the look (and the click).
    s.Move(ScreenCentre() + glm::vec2(0, 300));
    EXPECT_FALSE(s.button.isPressed());
    s.Release(ScreenCentre() + glm::vec2(0, 300));
    s.Frames(20);
    Ui::UpdateLayout();
    EXPECT_EQ(s.button.pressAmount(), 0.0f);
    EXPECT_EQ(s.button.rectTransform().visualScale, 1.0f);
}

TEST(Button, ClickHandlerMayHideOrDestroyTheButton) {
    ButtonScene s;
    // The button is destroyed while its own click is being handled. The second tap must find
    // nothing there, and the test does not use the button reference again.
    s.button.onClick.AddListener([&] { Destroy(&s.button.gameObject()); });
    s.Tap(ScreenCentre());
    EXPECT_EQ(s.clicks, 1);
    s.Tap(ScreenCentre());
    EXPECT_EQ(s.clicks, 1);
    EXPECT_FALSE(Ui::IsPointerOverUi());
}

TEST(Button, ListenersCanBeRemoved) {
    ButtonScene s;
    int other = 0;
    int id = s.button.onClick.AddListener([&] { ++other; });
    {
        // The subscription lasts as long as sub, so it ends with this block, while the listener
        // added by id stays until it is removed.
        auto sub = s.button.onClick.Subscribe([&] { ++other; });
        s.Tap(ScreenCentre());
        EXPECT_EQ(other, 2);
    }
    s.button.onClick.RemoveListener(id);
    // Had either listener survived, other would now be above 2. The scene's own counter is still
    // attached and reaches 2.
    s.Tap(ScreenCentre());
    EXPECT_EQ(other, 2);
    EXPECT_EQ(s.clicks, 2);
    // This also removes the listener that counts clicks for the scene, so the next tap leaves the
    // count alone.
    s.button.onClick.RemoveAllListeners();
    s.Tap(ScreenCentre());
    EXPECT_EQ(s.clicks, 2);
}

TEST(PointerOverUi, TrueOnlyOverTouchTargets) {
    uitest::Run s;
    Image& img = s.AddImage("panel", {400, 400});
    RectTransform& labelRt = CreateUiObject("label", &s.root->transform());
    labelRt.CenterIn({400, 100}, {0, 600});
    labelRt.gameObject().AddComponent<Text>().text = "Tap to start";

    s.Move(ScreenCentre());
    EXPECT_TRUE(Ui::IsPointerOverUi());
    s.Move(ScreenCentre() + glm::vec2(0, 150));  // over the label only: labels do not take touches
    EXPECT_FALSE(Ui::IsPointerOverUi());
    // The panel reaches 100 pixels sideways, so 200 is beyond it.
    s.Move(ScreenCentre() + glm::vec2(200, 0));
    EXPECT_FALSE(Ui::IsPointerOverUi());
    img.raycastTarget = false;
    s.Move(ScreenCentre());
    EXPECT_FALSE(Ui::IsPointerOverUi());
    img.raycastTarget = true;
    img.gameObject().SetActive(false);
    s.Move(ScreenCentre() + glm::vec2(1, 0));
    EXPECT_FALSE(Ui::IsPointerOverUi());
}

// The runtime is built directly, without the test scene that sets up the interface, and the
// question must still get an answer.
TEST(PointerOverUi, FalseWithoutInterfaceSystem) {
    engine::RunConfig cfg{.headless = true, .render = false};
    engine::Runtime rt(cfg, engine::CreatePlatform(cfg));
    EXPECT_FALSE(Ui::IsPointerOverUi());
}

}  // namespace

// Inside the run loop the interface keeps its late-update layout for the next frame's touches
// when nothing has happened in between; a button moved by a fixed step (code that runs in
// between) must take the touch at its new place, in the frame it moved.
TEST(Button, AButtonMovedBetweenFramesTakesTheTouchWhereItIsNow) {
    ButtonScene s;
    struct Mover : Component {
        RectTransform* target = nullptr;
        Runtime* rt = nullptr;
        int fixedSteps = 0, frames = 0;
        glm::vec2 tapAt{0.0f};
        void FixedUpdate() override {
            // The first fixed step (in the second frame) moves the button 300 px up.
            if (++fixedSteps == 1) target->anchoredPosition = {0.0f, 600.0f};
        }
        void LateUpdate() override {
            ++frames;
            // At the end of the first frame, a tap for the next frame where the button will be.
            if (frames == 1) {
                rt->QueuePointer({PointerEvent::Kind::Press, tapAt});
                rt->QueuePointer({PointerEvent::Kind::Release, tapAt});
            }
            if (frames == 3) rt->RequestQuit();
        }
    };
    auto& mover = s.rt.scene().CreateObject("mover").AddComponent<Mover>();
    mover.target = &RectTransform::Of(s.button.gameObject());
    mover.rt = &s.rt;
    mover.tapAt = ScreenCentre() + glm::vec2(0.0f, 300.0f);
    s.rt.Run();
    EXPECT_EQ(mover.fixedSteps, 2);
    EXPECT_EQ(s.clicks, 1);
}
