/*
 * Checks how a scroll view moves its content under drags, flicks and direct positioning, and which
 * touches reach the buttons inside it. Each test builds its own list scene, feeds pointer events
 * through the runtime one frame at a time, and then reads the content's offset, the scroll
 * velocity or the click counters. Pointer positions are in pixels while offsets are in canvas
 * units, two to a pixel, so the expected values convert between them. The offset is 0 at the top
 * of the list and grows as the list scrolls towards its end.
 */
#include <gtest/gtest.h>

#include "UiTestUtil.h"

using namespace engine;
using uitest::ScreenCentre;

namespace {

// A list of ten 200-unit rows (20 apart) in a 800 x 1000 unit viewport (400 x 500 px) at the centre.
struct ListScene : uitest::Run {
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
    std::vector<Button*> rows;
    // Sized up front because each button's listener keeps a reference to its element; growing the
    // vector later would leave those references dangling.
    std::vector<int> clicks = std::vector<int>(10, 0);

    ListScene() {
        Image& view = AddImage("scroll", {800, 1000});
        view.color = Rgba(255, 240, 245);
        scroll = &view.gameObject().AddComponent<ScrollRect>();
        content = &CreateUiObject("content", &view.transform());
        content->StretchHorizontally(1.0f, 0.0f);
        auto& list = content->gameObject().AddComponent<VerticalLayoutGroup>();
        list.spacing = 20;
        list.childControlWidth = true;
        list.childForceExpandWidth = true;
        content->gameObject().AddComponent<ContentSizeFitter>();
        scroll->content = content;
        for (int i = 0; i < 10; ++i) rows.push_back(&AddButton("row" + std::to_string(i), {800, 200}, {0, 0}, clicks[i], &content->transform()));
        // No frame has run yet, so the layout is forced here to let tests read row positions
        // straight away.
        Ui::UpdateLayout();
    }
    // Screen centre of row i as laid out now.
    glm::vec2 RowCentre(int i) { return rows[static_cast<size_t>(i)]->rectTransform().screenRect().center(); }
    float Y() const { return content->anchoredPosition.y; }
};

TEST(ScrollRect, ContentSizedByItsLayout) {
    ListScene s;
    EXPECT_FLOAT_EQ(s.content->rect().height, 10 * 200 + 9 * 20);
    // Row 0 sits at the top of the viewport (viewport top at 480 + 250 px).
    EXPECT_NEAR(s.rows[0]->rectTransform().screenRect().yMax(), 730.0f, 1e-3f);
    // One row and gap are 220 units or 110 px, and half a row is 50 px, so the centre is at y =
    // 570.
    EXPECT_NEAR(s.RowCentre(1).y, 730.0f - 110.0f - 50.0f, 1e-3f);
}

TEST(ScrollRect, DragMovesContentAndDoesNotClickTheRowUnderTheFinger) {
    ListScene s;
    glm::vec2 start = s.RowCentre(1);
    s.Press(start);
    s.DragTo(start, start + glm::vec2(0, 200), 40);
    // The content follows the finger (less the few pixels before the drag was recognised).
    float moved = s.Y() / 2.0f;  // units to pixels
    // The drag advances 200 / 40 = 5 px a frame, so recognition can come up to one step after the
    // threshold is passed.
    EXPECT_GT(moved, 200.0f - s.ui.dragThreshold() - 5.0f - 1e-3f);
    EXPECT_LE(moved, 200.0f + 1e-3f);
    s.Release(start + glm::vec2(0, 200));
    for (int c : s.clicks) EXPECT_EQ(c, 0);
    // A plain tap on a row still clicks it.
    s.Frames(120);
    s.scroll->StopMovement();
    s.Tap(ScreenCentre());
    int total = 0;
    // The clicks are summed because the row under the centre depends on where the glide ended.
    for (int c : s.clicks) total += c;
    EXPECT_EQ(total, 1);
}

TEST(ScrollRect, KeepsGlidingAfterAFlickThenStops) {
    ListScene s;
    glm::vec2 start = ScreenCentre() + glm::vec2(0, -150);
    s.Press(start);
    s.DragTo(start, start + glm::vec2(0, 180), 4);  // fast
    s.Release(start + glm::vec2(0, 180));
    float atRelease = s.Y();
    EXPECT_GT(s.scroll->velocity().y, 0.0f);
    s.Frames(10);
    EXPECT_GT(s.Y(), atRelease + 20.0f);
    s.Frames(600);
    // An exact comparison: the velocity has to reach zero, not just become small.
    EXPECT_EQ(s.scroll->velocity(), glm::vec2(0.0f));
    // It never comes to rest past the end of the list.
    float maxY = s.content->rect().height - 1000.0f;
    EXPECT_LE(s.Y(), maxY + 0.5f);
    EXPECT_GE(s.Y(), -0.5f);
}

TEST(ScrollRect, StretchesPastTheEndAndSpringsBack) {
    ListScene s;
    glm::vec2 start = ScreenCentre();
    s.Press(start);
    s.DragTo(start, start + glm::vec2(0, -200), 10);  // pull the top of the list down
    EXPECT_LT(s.Y(), -20.0f);
    // The finger moves 200 px or 400 units; even a list that followed it rigidly after the
    // threshold would reach this bound.
    EXPECT_GT(s.Y(), -400.0f + 2.0f * s.ui.dragThreshold()) << "the rubber band gives less than the finger";
    s.Release(start + glm::vec2(0, -200));
    s.Frames(90);
    EXPECT_NEAR(s.Y(), 0.0f, 0.5f);
}

TEST(ScrollRect, ClampedStopsAtTheEnds) {
    ListScene s;
    s.scroll->movementType = ScrollRect::MovementType::Clamped;
    glm::vec2 start = ScreenCentre();
    s.Press(start);
    s.DragTo(start, start + glm::vec2(0, -200), 10);
    // Checked while the finger is still down, so a stretch that springs back after release would
    // not pass.
    EXPECT_NEAR(s.Y(), 0.0f, 1e-3f);
    s.Release(start + glm::vec2(0, -200));
}

TEST(ScrollRect, RowsOutsideTheViewportTakeNoTouches) {
    ListScene s;
    // 730 - 5 * 110 - 50 puts the centre at y = 130.
    glm::vec2 hidden = s.RowCentre(5);  // below the viewport's bottom edge (230 px) but on screen
    ASSERT_LT(hidden.y, 230.0f);
    ASSERT_GT(hidden.y, 0.0f);
    s.Move(hidden);
    EXPECT_FALSE(Ui::IsPointerOverUi());
    s.Tap(hidden);
    EXPECT_EQ(s.clicks[5], 0);
    // Scrolled into view, it clicks.
    s.scroll->SetVerticalNormalizedPosition(0.0f);
    Ui::UpdateLayout();
    // Scrolling by 1180 units lifts the row 590 px, from 130 to 720, just under the viewport's top
    // edge at 730.
    glm::vec2 shown = s.RowCentre(5);
    ASSERT_GT(shown.y, 230.0f);
    s.Tap(shown);
    EXPECT_EQ(s.clicks[5], 1);
}

TEST(ScrollRect, NormalizedPositionRunsFromBottomToTop) {
    ListScene s;
    EXPECT_NEAR(s.scroll->verticalNormalizedPosition(), 1.0f, 1e-4f);
    std::vector<float> seen;
    auto sub = s.scroll->onValueChanged.Subscribe([&](glm::vec2 p) { seen.push_back(p.y); });
    s.scroll->SetVerticalNormalizedPosition(0.0f);
    EXPECT_NEAR(s.Y(), s.content->rect().height - 1000.0f, 1e-2f);
    s.scroll->SetVerticalNormalizedPosition(0.5f);
    EXPECT_NEAR(s.scroll->verticalNormalizedPosition(), 0.5f, 1e-4f);
    // No frame runs in between, so each setter call has to raise the event itself, and just once.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_NEAR(seen.back(), 0.5f, 1e-4f);
}

TEST(ScrollRect, HorizontalDragPicksTheHorizontalScrollView) {
    ListScene s;
    // A horizontal strip inside row 2.
    RectTransform& strip = CreateUiObject("strip", &s.rows[2]->transform());
    strip.StretchToParent();
    auto& h = strip.gameObject().AddComponent<ScrollRect>();
    h.horizontal = true;
    h.vertical = false;
    strip.gameObject().AddComponent<Image>();
    RectTransform& wide = CreateUiObject("wide", &strip.transform());
    wide.AnchorAt({0, 0.5f}, {2400, 200});
    h.content = &wide;
    Ui::UpdateLayout();
    glm::vec2 p = s.RowCentre(2);
    s.Press(p);
    s.DragTo(p, p + glm::vec2(-150, 0), 6);
    s.Release(p + glm::vec2(-150, 0));
    EXPECT_LT(wide.anchoredPosition.x, -100.0f);
    EXPECT_NEAR(s.Y(), 0.0f, 1e-3f) << "the vertical list stays put";
    EXPECT_EQ(s.clicks[2], 0);
}

}  // namespace
