// A returning player in the hub: the customer comes in, sits and asks; the screens around the
// hub leave her seated; the back key asks before leaving; a VIP guest can be skipped.
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/core/Core.h"
#include "game/flow/GameFlow.h"
#include "game/flow/HubState.h"
#include "game/uikit/PopupManager.h"
#include "game/hub/ConfirmationUi.h"
#include "game/progress/Progress.h"
#include "game/stage/Character.h"
#include "game/stage/CharacterHandler.h"
#include "game/stage/CustomerFigure.h"
#include "support/game/GameHarness.h"

namespace {
// Level 5 asks for a Stiletto nail.
constexpr const char* kReturningPlayer = R"({"currentLevel":5,"currency":120})";
constexpr const char* kVipPending = R"({"currentLevel":7,"currency":120,"isVipLevel":true,"currentVipLevel":1})";

CharacterHandler* Handler(GameHarness& game) { return game.FindComponent<CharacterHandler>(true); }

bool Visible(GameHarness& game, const char* name) {
    engine::GameObject* obj = game.Find(name);
    return obj && obj->activeInHierarchy();
}

std::string_view StateOf(Character* c) {
    auto* animator = c ? c->gameObject().GetComponent<engine::Animator>() : nullptr;
    return animator ? animator->CurrentStateName() : std::string_view{};
}

// Waits until the first customer has sat down; false on a timeout.
bool WaitSeated(GameHarness& game, double timeout = 10.0) {
    return game.WaitUntil([&] { return StateOf(Handler(game)->FirstCharacter()) == "Seated"; }, timeout);
}
}  // namespace

TEST(Hub, ACustomerComesInSitsAndOnlyThenAsks) {
    GameHarness game({.storedProgress = kReturningPlayer});
    game.Start();
    ASSERT_EQ(game.Flow()->CurrentStateId(), GameState::Hub);
    CharacterHandler* handler = Handler(game);
    ASSERT_NE(handler, nullptr);

    // Nobody yet: the first customer of the run comes 0.5 s after the hub was entered.
    const double entered = game.runtime().time();
    EXPECT_EQ(handler->CharacterCount(), 0);
    game.WaitUntil([&] { return handler->CharacterCount() > 0; }, 2.0);
    EXPECT_NEAR(game.runtime().time() - entered, 0.5, 0.05);
    ASSERT_EQ(handler->CharacterCount(), 1);

    // While she walks in there is no request and no play button.
    bool askedEarly = false;
    double askedAt = -1.0;
    game.WaitUntil(
        [&] {
            Character* c = handler->FirstCharacter();
            bool asking = Visible(game, "customerRequest");
            if (asking && askedAt < 0) askedAt = game.runtime().time();
            if (asking && StateOf(c) == "WalkIn") askedEarly = true;
            return StateOf(c) == "Seated";
        },
        10.0);
    EXPECT_FALSE(askedEarly);
    EXPECT_EQ(StateOf(handler->FirstCharacter()), "Seated");
    EXPECT_GE(askedAt - entered, 0.5 + CustomerFigure::kWalkInSeconds - 0.05);  // the walk-in is the figure's own length

    // Seated: the request of level 5 (a nail shape) with the play button, seen through the seated shot.
    EXPECT_TRUE(Visible(game, "customerRequest"));
    EXPECT_TRUE(Visible(game, "img_nail"));
    EXPECT_FALSE(Visible(game, "img_powder"));
    EXPECT_TRUE(Visible(game, "tapToStart"));
    EXPECT_TRUE(Visible(game, "btn_salon"));
    EXPECT_TRUE(Visible(game, "character_cam2"));
    EXPECT_FALSE(Visible(game, "character_cam1"));
}

TEST(Hub, ComingBackFromTheToolsScreenBringsNobodyNew) {
    GameHarness game({.storedProgress = kReturningPlayer});
    game.Start();
    ASSERT_TRUE(WaitSeated(game));
    Character* seated = Handler(game)->FirstCharacter();
    auto* hub = game.FindComponent<HubState>(true);
    int announcements = 0;
    auto sub = hub->OnHubEntered.Subscribe([&] { ++announcements; });

    ASSERT_TRUE(game.TapUi("btn_tools"));
    EXPECT_EQ(game.Flow()->CurrentStateId(), GameState::Tools);
    game.Wait(0.5);
    game.PressBack();
    EXPECT_EQ(game.Flow()->CurrentStateId(), GameState::Hub);
    game.Wait(3.0);

    EXPECT_EQ(announcements, 0);
    EXPECT_EQ(Handler(game)->CharacterCount(), 1);
    EXPECT_EQ(Handler(game)->FirstCharacter(), seated);
    EXPECT_EQ(StateOf(seated), "Seated");
    EXPECT_TRUE(Visible(game, "customerRequest"));
}

TEST(Hub, BackKeyAsksBeforeLeavingAndASecondPressCloses) {
    GameHarness game({.storedProgress = kReturningPlayer});
    game.Start();
    ASSERT_TRUE(WaitSeated(game));
    PopupManager* popups = PopupManager::Instance();
    ASSERT_NE(popups, nullptr);
    auto* confirmation = game.FindComponent<ConfirmationUi>(true);

    game.PressBack();
    EXPECT_EQ(popups->TopPopup(), confirmation);
    EXPECT_TRUE(Visible(game, "ConfirmationUi"));
    EXPECT_EQ(game.Flow()->CurrentStateId(), GameState::Hub);

    game.PressBack();
    EXPECT_EQ(popups->OpenCount(), 0u);
    EXPECT_FALSE(Visible(game, "mHolder"));
    EXPECT_FALSE(game.runtime().quitRequested());

    // Open again and answer "No" by tapping: closed, still playing.
    game.PressBack();
    ASSERT_TRUE(game.TapUi("btn_no"));
    EXPECT_EQ(popups->OpenCount(), 0u);
    EXPECT_FALSE(game.runtime().quitRequested());

    // "Yes" closes the popup and ends the game.
    game.PressBack();
    ASSERT_TRUE(game.TapUi("btn_yes"));
    EXPECT_EQ(popups->OpenCount(), 0u);
    EXPECT_TRUE(game.runtime().quitRequested());
}

TEST(Hub, AVipGuestOffersHerLevelAndSkippingBringsARegularCustomer) {
    GameHarness game({.storedProgress = kVipPending});
    game.Start();
    ASSERT_TRUE(WaitSeated(game));
    Character* vip = Handler(game)->FirstCharacter();
    EXPECT_EQ(vip->gameObject().name, "VipCustomer");
    EXPECT_TRUE(Progress::Instance().IS_VIP_SPAWNED());

    // The VIP offer instead of the request and the play button.
    EXPECT_TRUE(Visible(game, "btn_rvVIP"));
    EXPECT_TRUE(Visible(game, "btn_skipVIP"));
    EXPECT_TRUE(Visible(game, "vipHead"));
    EXPECT_FALSE(Visible(game, "tapToStart"));
    EXPECT_FALSE(Visible(game, "customerRequest"));

    ASSERT_TRUE(game.TapUi("btn_skipVIP"));
    EXPECT_FALSE(Progress::Instance().IS_VIP_LEVEL());
    EXPECT_FALSE(Visible(game, "btn_rvVIP"));
    EXPECT_EQ(StateOf(vip), "WalkOut");

    // A regular customer comes 1 s later, sits, and asks for level 7's nail.
    ASSERT_TRUE(game.WaitUntil(
        [&] {
            for (engine::Transform* t : Handler(game)->transform().children())
                if (t->gameObject().name == "Customer") return true;
            return false;
        },
        1.5));
    ASSERT_TRUE(game.WaitUntil(
        [&] {
            Character* c = Handler(game)->FirstCharacter();
            return c && c->gameObject().name == "Customer" && StateOf(c) == "Seated";
        },
        10.0));
    EXPECT_EQ(Handler(game)->CharacterCount(), 1);  // the VIP has walked out
    EXPECT_TRUE(Visible(game, "customerRequest"));
    EXPECT_TRUE(Visible(game, "tapToStart"));
    EXPECT_FALSE(Visible(game, "vipHead"));
    EXPECT_EQ(game.Flow()->CurrentStateId(), GameState::Hub);
}
