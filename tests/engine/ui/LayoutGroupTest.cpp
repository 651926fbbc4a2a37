/*
 * Checks where layout groups put their children and how large they make them. Each test builds a
 * GroupScene, adds a group component and some children, runs Ui::UpdateLayout and then reads the
 * rects back through LocalIn or rect(). Nothing is placed until UpdateLayout runs, so it has to
 * come after the last change and before the first read. The groups are centred, so a group 1000
 * high spans -500 to 500 locally.
 */
#include <gtest/gtest.h>

#include "UiTestUtil.h"

using namespace engine;

namespace {

// Positions are checked in the group's local space (canvas units, origin at its pivot).
UiRect LocalIn(RectTransform& group, RectTransform& child) {
    // Corners 0 and 2 are taken as the lower-left and upper-right ones, so the result holds only
    // while group and child are not turned against each other.
    auto c = child.GetScreenCorners();
    glm::vec2 lo = group.ScreenToLocal(c[0]), hi = group.ScreenToLocal(c[2]);
    return UiRect::FromMinMax(lo, hi);
}

// A Run with one centred group in it. The kids vector keeps the children in creation order, so a
// test can find them by index; its pointers do not own the objects.
struct GroupScene : uitest::Run {
    RectTransform* group = nullptr;
    std::vector<RectTransform*> kids;
    explicit GroupScene(glm::vec2 size) {
        group = &CreateUiObject("group", &root->transform());
        group->CenterIn(size);
    }
    // A negative preferred or flexible value means "not set". The LayoutElement is added only when
    // at least one of the three is given, so a plain child has just its own size to offer.
    RectTransform& Kid(glm::vec2 size, float prefW = -1, float prefH = -1, float flexW = -1) {
        RectTransform& r = CreateUiObject("kid" + std::to_string(kids.size()), &group->transform());
        r.CenterIn(size);
        if (prefW >= 0 || prefH >= 0 || flexW >= 0) {
            auto& e = r.gameObject().AddComponent<LayoutElement>();
            e.preferredWidth = prefW;
            e.preferredHeight = prefH;
            e.flexibleWidth = flexW;
        }
        kids.push_back(&r);
        return r;
    }
};

TEST(LayoutGroup, VerticalStacksFromTheTopWithPaddingAndSpacing) {
    GroupScene s({600, 1000});
    auto& v = s.group->gameObject().AddComponent<VerticalLayoutGroup>();
    v.padding = {.left = 20, .right = 40, .top = 30, .bottom = 0};
    v.spacing = 10;
    v.childControlHeight = true;
    v.childControlWidth = true;
    v.childForceExpandWidth = true;
    s.Kid({50, 50}, -1, 100);
    s.Kid({50, 50}, -1, 200);
    s.Kid({50, 50}, -1, 300);
    Ui::UpdateLayout();
    // The top edge is at 500, so the first child starts at 470. The second lies 100 + 10 lower and
    // the third a further 200 + 10, which makes 320.
    float top = 500.0f - 30.0f;
    float expectTop[3] = {top, top - 110, top - 320};
    float expectH[3] = {100, 200, 300};
    for (int i = 0; i < 3; ++i) {
        UiRect r = LocalIn(*s.group, *s.kids[static_cast<size_t>(i)]);
        EXPECT_NEAR(r.yMax(), expectTop[i], 1e-3f) << i;
        EXPECT_NEAR(r.height, expectH[i], 1e-3f) << i;
        EXPECT_NEAR(r.xMin(), -300.0f + 20.0f, 1e-3f) << i;
        EXPECT_NEAR(r.width, 600.0f - 60.0f, 1e-3f) << i;
    }
}

TEST(LayoutGroup, HorizontalCentresUncontrolledChildrenAsABlock) {
    GroupScene s({1000, 400});
    auto& h = s.group->gameObject().AddComponent<HorizontalLayoutGroup>();
    h.spacing = 20;
    h.childAlignment = TextAnchor::MiddleCenter;
    s.Kid({100, 100});
    s.Kid({200, 50});
    Ui::UpdateLayout();
    // Block of 320 centred in 1000: starts at -160.
    UiRect a = LocalIn(*s.group, *s.kids[0]), b = LocalIn(*s.group, *s.kids[1]);
    // The group does not control widths, so the children keep theirs: 100 + 20 + 200 = 320, and
    // the second starts 120 after the first.
    EXPECT_NEAR(a.xMin(), -160.0f, 1e-3f);
    EXPECT_NEAR(a.width, 100.0f, 1e-3f);
    EXPECT_NEAR(b.xMin(), -160.0f + 120.0f, 1e-3f);
    EXPECT_NEAR(b.width, 200.0f, 1e-3f);
    EXPECT_NEAR(a.center().y, 0.0f, 1e-3f);
    EXPECT_NEAR(b.center().y, 0.0f, 1e-3f);
}

TEST(LayoutGroup, FlexibleChildrenShareTheSpareRoom) {
    GroupScene s({1000, 200});
    auto& h = s.group->gameObject().AddComponent<HorizontalLayoutGroup>();
    h.childControlWidth = true;
    h.childControlHeight = true;
    h.childForceExpandHeight = true;
    s.Kid({0, 0}, 100, -1, 1);  // preferred 100 + a share
    s.Kid({0, 0}, 300, -1, 3);  // preferred 300 + three shares
    s.Kid({0, 0}, 200);         // fixed
    Ui::UpdateLayout();
    // 400 spare units in four shares of 100.
    EXPECT_NEAR(LocalIn(*s.group, *s.kids[0]).width, 200.0f, 1e-3f);
    EXPECT_NEAR(LocalIn(*s.group, *s.kids[1]).width, 600.0f, 1e-3f);
    EXPECT_NEAR(LocalIn(*s.group, *s.kids[2]).width, 200.0f, 1e-3f);
    // 200 + 600 + 200 fills the 1000 exactly, so the last child ends at the right edge.
    EXPECT_NEAR(LocalIn(*s.group, *s.kids[2]).xMax(), 500.0f, 1e-3f);
    EXPECT_NEAR(LocalIn(*s.group, *s.kids[0]).height, 200.0f, 1e-3f);
}

TEST(LayoutGroup, ShortOfRoomChildrenShrinkTowardsTheirMinimum) {
    GroupScene s({300, 100});
    auto& h = s.group->gameObject().AddComponent<HorizontalLayoutGroup>();
    h.childControlWidth = true;
    RectTransform& a = s.Kid({0, 0}, 200);
    RectTransform& b = s.Kid({0, 0}, 200);
    a.gameObject().GetComponent<LayoutElement>()->minWidth = 100;
    b.gameObject().GetComponent<LayoutElement>()->minWidth = 100;
    Ui::UpdateLayout();
    // Preferred widths add up to 400 and minimums to 200. The 300 available is halfway between, so
    // each child lands halfway from 100 to 200.
    EXPECT_NEAR(LocalIn(*s.group, a).width, 150.0f, 1e-3f);
    EXPECT_NEAR(LocalIn(*s.group, b).width, 150.0f, 1e-3f);
}

TEST(LayoutGroup, InactiveAndIgnoredChildrenTakeNoPlace) {
    GroupScene s({600, 1000});
    auto& v = s.group->gameObject().AddComponent<VerticalLayoutGroup>();
    RectTransform& a = s.Kid({100, 100});
    RectTransform& hidden = s.Kid({100, 100});
    RectTransform& ignored = s.Kid({100, 100});
    RectTransform& b = s.Kid({100, 100});
    hidden.gameObject().SetActive(false);
    ignored.gameObject().AddComponent<LayoutElement>().ignoreLayout = true;
    (void)v;
    Ui::UpdateLayout();
    EXPECT_NEAR(LocalIn(*s.group, a).yMax(), 500.0f, 1e-3f);
    // b follows a directly; had the two between them counted, its top would be at 500 - 300 = 200.
    EXPECT_NEAR(LocalIn(*s.group, b).yMax(), 400.0f, 1e-3f);
    EXPECT_NEAR(LocalIn(*s.group, ignored).center().y, 0.0f, 1e-3f) << "an ignored child keeps its own place";
}

TEST(LayoutGroup, GridFillsRowsOfCells) {
    GroupScene s({1000, 1000});
    auto& g = s.group->gameObject().AddComponent<GridLayoutGroup>();
    g.cellSize = {200, 150};
    g.spacing = {10, 20};
    g.padding = {.left = 5, .top = 15};
    g.constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    g.constraintCount = 3;
    for (int i = 0; i < 7; ++i) s.Kid({10, 10});
    Ui::UpdateLayout();
    // Child 4 is in column 1 of row 1; child 6 starts row 2.
    UiRect c4 = LocalIn(*s.group, *s.kids[4]), c6 = LocalIn(*s.group, *s.kids[6]);
    // A column step is 200 + 10 = 210 and a row step 150 + 20 = 170, so two rows down makes 340.
    EXPECT_NEAR(c4.xMin(), -500.0f + 5.0f + 210.0f, 1e-3f);
    EXPECT_NEAR(c4.yMax(), 500.0f - 15.0f - 170.0f, 1e-3f);
    EXPECT_NEAR(c4.width, 200.0f, 1e-3f);
    EXPECT_NEAR(c4.height, 150.0f, 1e-3f);
    EXPECT_NEAR(c6.xMin(), -500.0f + 5.0f, 1e-3f);
    EXPECT_NEAR(c6.yMax(), 500.0f - 15.0f - 340.0f, 1e-3f);
    // Flexible: as many columns as fit the width.
    g.constraint = GridLayoutGroup::Constraint::Flexible;
    // Four columns need 4 * 200 + 3 * 10 = 830 units, five would need 1040. Seven children in four
    // columns then take two rows.
    EXPECT_EQ(g.GridSize(7, {1000, 1000}), glm::ivec2(4, 2));
}

TEST(LayoutGroup, ContentSizeFitterGrowsWithChildren) {
    GroupScene s({600, 100});
    s.group->StretchHorizontally(1.0f, 0.0f);
    auto& v = s.group->gameObject().AddComponent<VerticalLayoutGroup>();
    v.padding = {.top = 10, .bottom = 30};
    v.spacing = 5;
    s.group->gameObject().AddComponent<ContentSizeFitter>();
    for (int i = 0; i < 4; ++i) s.Kid({100, 100});
    Ui::UpdateLayout();
    EXPECT_NEAR(s.group->rect().height, 10 + 4 * 100 + 3 * 5 + 30, 1e-3f);
    // Hiding a child takes away one gap as well as its height: the total falls from 455 to 350.
    s.kids[3]->gameObject().SetActive(false);
    Ui::UpdateLayout();
    EXPECT_NEAR(s.group->rect().height, 10 + 3 * 100 + 2 * 5 + 30, 1e-3f);
}

TEST(LayoutGroup, WrappedTextRowsGrowToTheirText) {
    if (!Fonts::Available()) GTEST_SKIP() << "no fonts installed";
    GroupScene s({600, 100});
    auto& v = s.group->gameObject().AddComponent<VerticalLayoutGroup>();
    v.childControlWidth = true;
    v.childControlHeight = true;
    v.childForceExpandWidth = true;
    s.group->gameObject().AddComponent<ContentSizeFitter>();
    RectTransform& shortRow = s.Kid({0, 0});
    shortRow.gameObject().AddComponent<Text>().text = "Short";
    RectTransform& longRow = s.Kid({0, 0});
    longRow.gameObject().AddComponent<Text>().text =
        "A much longer line of text that cannot fit in six hundred units and wraps onto more lines";
    Ui::UpdateLayout();
    float hShort = shortRow.rect().height, hLong = longRow.rect().height;
    EXPECT_GT(hShort, 40.0f);
    EXPECT_GT(hLong, 2.5f * hShort);
    // A wrapped row's height depends on the width it is given, so this sum holds only if widths
    // are settled before heights are measured.
    EXPECT_NEAR(s.group->rect().height, hShort + hLong, 1e-2f);
    EXPECT_NEAR(longRow.rect().width, 600.0f, 1e-3f);
}

}  // namespace
