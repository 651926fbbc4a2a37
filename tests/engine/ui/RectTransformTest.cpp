/*
 * Checks how the anchors, pivot, offset and size of a RectTransform become a rectangle on screen,
 * and how nesting, rotation, scale and the canvas settings act on it. Tests build a uitest::Run
 * and place rects under its root, directly or through a parent. Inputs are canvas units with y
 * pointing up; at 540 x 960 a unit is half a pixel, so expected pixel values are half the canvas
 * values. The canvas test changes the screen size and must put it back.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "UiTestUtil.h"

using namespace engine;

namespace {

struct AnchorCase {
    const char* name;
    // sizeDelta is added to the distance between the anchors: it is the size itself where the
    // anchors coincide, and a negative value shrinks a stretched rect.
    glm::vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    UiRect expected;  // game-view pixels (the 540 x 960 view shows the 1080 x 1920 canvas at half size)
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of AnchorCase.
void PrintTo(const AnchorCase& c, std::ostream* os) { *os << c.name; }


class AnchorTable : public ::testing::TestWithParam<AnchorCase> {};

TEST_P(AnchorTable, PlacesRectOnScreen) {
    uitest::Run run;
    const AnchorCase& c = GetParam();
    RectTransform& r = CreateUiObject("r", &run.root->transform());
    r.anchorMin = c.anchorMin;
    r.anchorMax = c.anchorMax;
    r.pivot = c.pivot;
    r.anchoredPosition = c.anchoredPosition;
    r.sizeDelta = c.sizeDelta;
    UiRect s = r.screenRect();
    EXPECT_NEAR(s.x, c.expected.x, 1e-3f) << c.name;
    EXPECT_NEAR(s.y, c.expected.y, 1e-3f) << c.name;
    EXPECT_NEAR(s.width, c.expected.width, 1e-3f) << c.name;
    EXPECT_NEAR(s.height, c.expected.height, 1e-3f) << c.name;
}

// For "stretch with insets" the size is 1080 - 100 = 980 by 1920 - 120 = 1800. The pivot sits at
// (540 - 10, 960 - 40) = (530, 920), so the lower-left corner is (530 - 490, 920 - 900) = (40,
// 20), which is pixel (20, 10).
INSTANTIATE_TEST_SUITE_P(
    Cases, AnchorTable,
    ::testing::Values(
        AnchorCase{"centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {220, 455, 100, 50}},
        AnchorCase{"centre offset", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, -200}, {200, 100}, {270, 355, 100, 50}},
        AnchorCase{"pivot lower left", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {100, 100}, {270, 480, 50, 50}},
        AnchorCase{"stretch", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0, 540, 960}},
        AnchorCase{"stretch with insets", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-10, -40}, {-100, -120}, {20, 10, 490, 900}},
        AnchorCase{"top left", {0, 1}, {0, 1}, {0, 1}, {10, -20}, {100, 50}, {5, 925, 50, 25}},
        AnchorCase{"bottom right", {1, 0}, {1, 0}, {1, 0}, {-10, 10}, {200, 100}, {435, 5, 100, 50}},
        AnchorCase{"top strip", {0, 1}, {1, 1}, {0.5f, 1}, {0, -50}, {-100, 200}, {25, 835, 490, 100}},
        AnchorCase{"middle quarter", {0.25f, 0.25f}, {0.75f, 0.75f}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {135, 240, 270, 480}},
        AnchorCase{"pivot top right off centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {1, 1}, {0, 0}, {100, 100},
                   {220, 430, 50, 50}}),
    [](const ::testing::TestParamInfo<AnchorCase>& i) {
        // Test names may hold only letters, digits and underscores, so "centre offset" becomes
        // "centre_offset". Two case names must not become equal this way.
        std::string n = i.param.name;
        for (char& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST(RectTransform, NestedRectsFollowTheirParent) {
    uitest::Run run;
    RectTransform& panel = CreateUiObject("panel", &run.root->transform());
    panel.CenterIn({400, 400});
    RectTransform& corner = CreateUiObject("corner", &panel.transform());
    // The anchor is the parent's upper-right corner, and the checks below expect the child's own
    // upper-right corner to lie exactly on it.
    corner.AnchorAt({1, 1}, {100, 100});
    UiRect p = panel.screenRect(), c = corner.screenRect();
    EXPECT_FLOAT_EQ(p.x, 170.0f);
    EXPECT_FLOAT_EQ(p.y, 380.0f);
    EXPECT_FLOAT_EQ(c.xMax(), p.xMax());
    EXPECT_FLOAT_EQ(c.yMax(), p.yMax());
    EXPECT_FLOAT_EQ(c.width, 50.0f);

    // Moving and scaling the parent carries the child along.
    panel.anchoredPosition = {200, 0};
    panel.transform().SetLocalScale({2, 2, 1});
    c = corner.screenRect();
    EXPECT_FLOAT_EQ(c.width, 100.0f);
    // The panel's centre moves from 270 by 200 units, or 100 px, and its half width grows from 100
    // to 200 px; the child still ends at that right edge.
    EXPECT_FLOAT_EQ(c.xMax(), 270.0f + 100.0f + 200.0f);
}

TEST(RectTransform, HelpersSetUpAnchorsAsNamed) {
    uitest::Run run;
    RectTransform& r = CreateUiObject("r", &run.root->transform());
    r.StretchToParent({.left = 40, .right = 60, .top = 100, .bottom = 20});
    UiRect s = r.screenRect();
    EXPECT_FLOAT_EQ(s.x, 20.0f);
    EXPECT_FLOAT_EQ(s.xMax(), 540.0f - 30.0f);
    EXPECT_FLOAT_EQ(s.y, 10.0f);
    EXPECT_FLOAT_EQ(s.yMax(), 960.0f - 50.0f);

    // The top edge lies 30 units under the canvas top, and the sides are inset by 20 and 40 units:
    // (1080 - 40) / 2 = 520.
    r.StretchHorizontally(1.0f, 200.0f, -30.0f, 20.0f, 40.0f);
    s = r.screenRect();
    EXPECT_FLOAT_EQ(s.x, 10.0f);
    EXPECT_FLOAT_EQ(s.xMax(), 520.0f);
    EXPECT_FLOAT_EQ(s.yMax(), 960.0f - 15.0f);
    EXPECT_FLOAT_EQ(s.height, 100.0f);

    r.SetSizeWithCurrentAnchors(0, 500.0f);
    // rect() is in canvas units, unlike screenRect(), so 500 is not halved.
    EXPECT_FLOAT_EQ(r.rect().width, 500.0f);
}

TEST(RectTransform, ContainsFollowsRotationAndScale) {
    uitest::Run run;
    RectTransform& r = CreateUiObject("diamond", &run.root->transform());
    r.CenterIn({200, 200});  // 100 x 100 px at the centre
    glm::vec2 c = uitest::ScreenCentre();
    EXPECT_TRUE(r.Contains(c + glm::vec2(45, 45)));
    r.transform().SetLocalEulerAngles({0, 0, 45});
    // The corner of the unrotated square is now outside; a point along the axis past 50 px is inside.
    EXPECT_FALSE(r.Contains(c + glm::vec2(45, 45)));
    // Turned by 45 degrees, the square reaches 50 * 1.414 = 70.7 px along the axes, so 65 is
    // inside and 75 outside. At half scale the reach is 35.4 px, between 30 and 40.
    EXPECT_TRUE(r.Contains(c + glm::vec2(0, 65)));
    EXPECT_FALSE(r.Contains(c + glm::vec2(0, 75)));
    r.transform().SetLocalScale({0.5f, 0.5f, 1.0f});
    EXPECT_FALSE(r.Contains(c + glm::vec2(0, 40)));
    EXPECT_TRUE(r.Contains(c + glm::vec2(0, 30)));
}

TEST(RectTransform, CanvasScalesToTheGameView) {
    uitest::Run run;
    EXPECT_FLOAT_EQ(run.canvas->scaleFactor(), 0.5f);
    Screen::SetSize(1080, 1920);
    EXPECT_FLOAT_EQ(run.canvas->scaleFactor(), 1.0f);
    // A tall phone (9:19.5): the layout keeps its width and reaches the real height.
    Screen::SetSize(1170, 2532);
    EXPECT_FLOAT_EQ(run.canvas->rootRect().width, 1080.0f);
    // The smaller of the two ratios sets the scale: 1170 / 1080 = 1.083 against 2532 / 1920 =
    // 1.319.
    EXPECT_NEAR(run.canvas->rootRect().height, 2532.0f * 1080.0f / 1170.0f, 0.01f);
    // Wider than 9:16: the layout keeps its height and gets room at the sides.
    Screen::SetSize(1080, 1200);
    EXPECT_FLOAT_EQ(run.canvas->rootRect().height, 1920.0f);
    // Here the height ratio is the smaller, 1200 / 1920 = 0.625, and 1080 / 0.625 = 1728.
    EXPECT_FLOAT_EQ(run.canvas->rootRect().width, 1728.0f);
    run.canvas->expand = false;  // matching width alone keeps the layout's width
    run.canvas->matchWidthOrHeight = 0.0f;
    EXPECT_FLOAT_EQ(run.canvas->rootRect().width, 1080.0f);
    run.canvas->matchWidthOrHeight = 1.0f;
    EXPECT_FLOAT_EQ(run.canvas->rootRect().height, 1920.0f);
    // The pixel numbers in the other tests count on this size.
    Screen::SetSize(540, 960);
}

TEST(RectTransform, TransformPositionIsThePivotInGameViewPixels) {
    uitest::Run run;
    RectTransform& r = CreateUiObject("r", &run.root->transform());
    r.AnchorAt({0, 0}, {100, 100}, {200, 300});
    Ui::UpdateLayout();
    glm::vec3 world = r.transform().position();
    EXPECT_NEAR(world.x, 100.0f, 1e-3f);
    EXPECT_NEAR(world.y, 150.0f, 1e-3f);

    // Code that moves the Transform (a world-space tween, a follow-the-customer bubble) moves the rect.
    r.transform().SetPosition({300.0f, 400.0f, 0.0f});
    // The layout pass works in both directions: it takes a moved Transform back into
    // anchoredPosition, here 300 / 0.5 = 600, and further down carries a changed anchoredPosition
    // to the Transform.
    Ui::UpdateLayout();
    EXPECT_NEAR(r.anchoredPosition.x, 600.0f, 1e-2f);
    EXPECT_NEAR(r.anchoredPosition.y, 800.0f, 1e-2f);
    EXPECT_NEAR(r.screenRect().x, 300.0f, 1e-2f);  // the pivot is the lower-left corner
    // And a rect moved through anchoredPosition shows up in the Transform.
    r.anchoredPosition = {0, 0};
    Ui::UpdateLayout();
    EXPECT_NEAR(r.transform().position().x, 0.0f, 1e-3f);
}

}  // namespace
