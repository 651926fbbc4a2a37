// Colour mixing in the powdering phase: the mixing tab behind its video, the palette's wells and
// brush, at most four powders, the apply button after the first, and the exact-match rule that
// earns the mixing star (the goal's powders once each, in any order).
#include <gtest/gtest.h>

#include "PowderingTestKit.h"

namespace {
using powdertest::Room;

TEST(ColorMixing, TheExactMatchRuleComparesAllFourChannelsWithinAHundredThousandth) {
    const glm::vec4 goal = ColorMixingController::MixColors(
        {ColorMixingController::GetColor(Powder::Peach), ColorMixingController::GetColor(Powder::Pink),
         ColorMixingController::GetColor(Powder::Lavender)});
    struct Case {
        glm::vec4 mix;
        bool match;
    };
    const Case cases[] = {
        {goal, true},
        {goal + glm::vec4(4e-6f, 0, 0, 0), true},
        {goal + glm::vec4(0, 0, 2e-5f, 0), false},
        {goal + glm::vec4(0, 0, 0, -2e-5f), false},
        {goal + glm::vec4(6e-6f, 6e-6f, 6e-6f, 6e-6f), false},  // 1.44e-10 in all
    };
    for (const Case& c : cases) EXPECT_EQ(ColorMixingController::IsSameColor(c.mix, goal), c.match) << c.mix.b;
}

TEST(ColorMixing, TheRequestShowsOneChipPerGoalPowderInItsSliceAndColour) {
    // Mixing requests at levels with two, three and four unlocked powders.
    for (auto [progress, n] : {std::pair{R"({"currentLevel":2})", 2}, {R"({"currentLevel":6})", 3}, {R"({"currentLevel":12})", 4}}) {
        SCOPED_TRACE(progress);
        Room room(progress);
        const std::vector<glm::vec4>& goal = ColorMixingController::Instance()->GetCurrentColorsGoal();
        ASSERT_EQ(goal.size(), static_cast<size_t>(n));
        const auto& sprites = n == 2 ? room.ui().ColorNum_2 : n == 3 ? room.ui().ColorNum_3 : room.ui().ColorNum_4;
        engine::GameObject* holder = room.ui().colorRequestParent;
        for (int i = 0; i < holder->transform().childCount(); ++i) {
            auto* chip = holder->transform().GetChild(i)->gameObject().GetComponent<engine::Image>();
            EXPECT_EQ(chip->enabled(), i < n) << i;
            if (i >= n) continue;
            EXPECT_EQ(chip->color, goal[static_cast<size_t>(i)]) << i;
            EXPECT_EQ(chip->sprite, sprites[static_cast<size_t>(i)]) << i;
        }
        // The request picture is the goal a touch less saturated than the colour compared.
        auto* picture = room.ui().customerRequestPanel->transform().Find("img_mixing")->gameObject().GetComponent<engine::Image>();
        EXPECT_EQ(picture->color, ColorMixingController::Instance()->GetCurrentColorGoal());
    }
}

// Level 6 asks for a mix; Peach, Pink and Lavender are unlocked, so the goal mixes all three.
class MixingTab : public ::testing::Test {
protected:
    void SetUp() override {
        room = std::make_unique<Room>(R"({"currentLevel":6})");  // the panel draws the goal it shows
        room->ui().OpenNailPanel();
        room->ui().SelectNail("Oval");
    }
    void Open() {
        room->ui().mixingTabBadge->onClick.Invoke();
        servicestest::StepSeconds(*room->rt, 1.2);  // the palette slides in
    }
    void Add(const char* powder) {
        Room::Press(room->PowderCard(powder));
        servicestest::StepSeconds(*room->rt, 2.6);  // the brush carries it over and back
    }
    int Stars() const { return room->control->starRatingCounter; }
    std::unique_ptr<Room> room;
};

TEST_F(MixingTab, OpensOnlyAfterItsVideoAndShowsTheGoalChipsInTheRequest) {
    room->ui().ChangePowderTab(2);
    EXPECT_FALSE(room->ui().mixingTabActive);
    EXPECT_FALSE(room->room.mixing->IsShown());
    const glm::vec2 bubbleAt = room->ui().customerRequestPanel->GetComponent<engine::RectTransform>()->anchoredPosition;

    Open();
    EXPECT_TRUE(room->ui().mixingTabActive);
    EXPECT_TRUE(room->room.mixing->IsShown());
    EXPECT_EQ(room->ui().containerHeadTxt->text, "CREATE THE POWDER COLOR");
    EXPECT_NE(room->ui().customerRequestPanel->GetComponent<engine::RectTransform>()->anchoredPosition, bubbleAt);
    // Three chips in the goal's colours, the rest off.
    std::vector<glm::vec4> chips;
    engine::GameObject* holder = room->ui().colorRequestParent;
    for (int i = 0; i < holder->transform().childCount(); ++i)
        if (auto* img = holder->transform().GetChild(i)->gameObject().GetComponent<engine::Image>(); img->enabled())
            chips.push_back(img->color);
    EXPECT_EQ(chips, ColorMixingController::Instance()->GetCurrentColorsGoal());
    EXPECT_EQ(chips.size(), 3u);

    // Back to the classic tab: the palette goes and the bubble returns.
    room->ui().ChangePowderTab(0);
    servicestest::StepSeconds(*room->rt, 0.3);
    EXPECT_FALSE(room->room.mixing->IsShown());
    EXPECT_EQ(room->ui().customerRequestPanel->GetComponent<engine::RectTransform>()->anchoredPosition, bubbleAt);
}

TEST_F(MixingTab, TheGoalsPowdersInAnyOrderEarnTheStar) {
    Open();
    EXPECT_FALSE(room->ui().applyMixColorBtn->activeSelf());
    Add("Lavender");
    EXPECT_TRUE(room->ui().applyMixColorBtn->activeSelf());  // slides in after the first colour
    EXPECT_TRUE(room->step->spawns.empty());                  // the sheet stays open while mixing
    Add("Peach");
    Add("Pink");
    room->ui().ApplyColorMixHandler();
    EXPECT_EQ(Stars(), 1);
    ASSERT_EQ(room->step->spawns.size(), 1u);
    EXPECT_TRUE(room->step->spawns[0].mixed);
    EXPECT_TRUE(ColorMixingController::IsSameColor(room->step->spawns[0].mixColor, ColorMixingController::Instance()->MixColorGoal));
    EXPECT_FALSE(room->ui().powderSelectionPanel->activeSelf());
    EXPECT_FALSE(room->ui().mixingTabActive);
}

TEST_F(MixingTab, OnePowderTwiceInPlaceOfAnotherDoesNotMatch) {
    Open();
    Add("Peach");
    Add("Pink");
    Add("Pink");
    room->ui().ApplyColorMixHandler();
    EXPECT_EQ(Stars(), 0);
    ASSERT_EQ(room->step->spawns.size(), 1u);
    EXPECT_TRUE(room->step->spawns[0].mixed);
}

TEST_F(MixingTab, ThePaletteTakesFourPowdersAtMostAndEmptiesWhenPutAway) {
    Open();
    PowderMixingHandler& palette = *room->room.mixing;
    for (const char* p : {"Peach", "Pink", "Peach", "Lavender"}) Add(p);
    const glm::vec4 four = ColorMixingController::Instance()->ActiveMixColor;
    Add("Pink");
    EXPECT_EQ(palette.currentColorIndex, 4);
    EXPECT_EQ(ColorMixingController::Instance()->ActiveMixColor, four);
    for (engine::MeshRenderer* well : palette.selectedColors) EXPECT_EQ(well->material()->GetColor("_Color").a, 1.0f);
    EXPECT_EQ(palette.selectedColors[1]->material()->GetColor("_Color"), ColorMixingController::GetColor(Powder::Pink));

    room->ui().ChangePowderTab(0);
    servicestest::StepSeconds(*room->rt, 0.3);
    EXPECT_EQ(palette.currentColorIndex, 0);
    EXPECT_TRUE(palette.selectedColorsForMixing.empty());
    for (engine::MeshRenderer* well : palette.selectedColors) EXPECT_EQ(well->material()->GetColor("_Color").a, 0.0f);
    EXPECT_EQ(palette.resultColor->material()->GetColor("_Color"), glm::vec4(1.0f));
}

}  // namespace
