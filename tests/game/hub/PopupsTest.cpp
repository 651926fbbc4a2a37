// The yes/no confirmation and the items list.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Core.h"
#include "game/hub/ConfirmationUi.h"
#include "game/hub/ItemsPopupUi.h"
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

TEST(ItemsPopupUi, ListsEveryUnlockWithItsDayInTableOrder) {
    const std::string text = ItemsPopupUi::BuildText();
    // A search with rfind from position 0 can only match at the start, so this tests the prefix.
    EXPECT_EQ(text.rfind("Oval on Day 1\nPeach on Day 1\nPink on Day 1\nStiletto on Day 1\nLavender on Day 2\n", 0), 0u);
    EXPECT_NE(text.find("Mountain Peak on Day 6\n"), std::string::npos);  // level 23
    EXPECT_NE(text.find("Beach Vibe on Day 20\n"), std::string::npos);    // level 91
    // Each entry ends with a newline, so 20 newlines are 20 unlocks.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 20);
}
