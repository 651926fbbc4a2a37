// The yes/no confirmation and the items list.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Core.h"
#include "game/hub/ConfirmationUi.h"
#include "game/hub/ItemsPopupUi.h"
#include "game/progress/Config.h"
#include "game/progress/Progress.h"
#include "game/progress/ProgressUtils.h"
#include "support/CoreTestRuntime.h"

// One answer uses up the whole question: after "Yes" neither a second "Yes" nor a late "No" may
// call anything.
TEST(ConfirmationUi, EachAnswerCallsItsCallbackOnceAndForgetsBoth) {
    auto rt = coretest::MakeRuntime();
    auto& ui = engine::CreateGameObject("ConfirmationUi").AddComponent<ConfirmationUi>();
    int yes = 0, no = 0;
    ui.ShowConfirmation([&] { ++yes; }, [&] { ++no; });
    ui._YesClicked();
    ui._YesClicked();  // the callbacks are gone after the first answer
    ui._NoClicked();
    EXPECT_EQ(yes, 1);
    EXPECT_EQ(no, 0);

    ui.ShowConfirmation([&] { ++yes; }, [&] { ++no; });
    // True means the key was handled; it also uses up the question, so the "Yes" after it does
    // nothing.
    EXPECT_TRUE(ui.OnBackButtonPressed());  // the back key is "No"
    ui._YesClicked();
    EXPECT_EQ(yes, 1);
    EXPECT_EQ(no, 1);
}

// The stored callbacks must be let go before the answer is called. If they were cleared
// afterwards, the question asked from inside would be wiped out and the second "Yes" would find
// nothing.
TEST(ConfirmationUi, ACallbackMayAskAgainFromInsideItsAnswer) {
    auto rt = coretest::MakeRuntime();
    auto& ui = engine::CreateGameObject("ConfirmationUi").AddComponent<ConfirmationUi>();
    int second = 0;
    ui.ShowConfirmation([&] { ui.ShowConfirmation([&] { ++second; }, nullptr); }, nullptr);
    ui._YesClicked();
    ui._YesClicked();
    EXPECT_EQ(second, 1);
}

// "Coming soon" lists what the player does not have yet, and nothing she has: for every level of
// the first cycle, exactly the rows of the unlock table that are still ahead, in table order,
// each with its day; in later cycles, where everything is open, a line saying so.
TEST(ItemsPopupUi, ListsOnlyWhatIsStillToComeWithItsDay) {
    auto rt = coretest::MakeRuntime();
    Progress& p = Progress::Instance();
    for (int level = 1; level <= 105; ++level) {
        p.SetLevelMultiplier(0);
        p.SetCurrentLevel(level);
        std::string expected;
        for (const auto& [item, from] : Config::ITEM_UNLOCK_LEVELS) {
            if (from <= level) continue;  // the player has it from that level on
            const std::string name = item.IsNailShape() ? item.NailName() : item.PowderName();
            expected += name + " on Day " + std::to_string(ProgressUtils::GetMilestoneFromLevel(from)) + "\n";
        }
        if (expected.empty()) expected = "Every nail shape and powder is yours!";
        EXPECT_EQ(ItemsPopupUi::BuildText(), expected) << "level " << level;
    }
    // Day 2's first level: day 1's four items are gone from the list, Lavender (level 5) is next.
    p.SetCurrentLevel(4);
    EXPECT_EQ(ItemsPopupUi::BuildText().rfind("Lavender on Day 2\nCoffin on Day 3\n", 0), 0u);
    p.SetLevelMultiplier(1);
    p.SetCurrentLevel(1);
    EXPECT_EQ(ItemsPopupUi::BuildText(), "Every nail shape and powder is yours!");
}
