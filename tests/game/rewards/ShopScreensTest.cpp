// The mini shop and the store popup, which the reward flow never shows: their whole behaviour when
// their screen is opened, touched as a player would.
#include <gtest/gtest.h>

#include "engine/core/Core.h"
#include "engine/ui/Button.h"
#include "game/progress/Progress.h"
#include "game/rewards/MiniShopUi.h"
#include "game/rewards/StorePopupUi.h"
#include "scenario/RewardTestKit.h"

namespace {
using rewardtest::At;

// Opens a shop screen the way a flow that showed it would.
template <class T>
T* Open(GameHarness& game, const char* screen) {
    // The search has to include inactive objects because the reward root may still be hidden. The
    // root is activated before the screen, since a child cannot become active in the scene while
    // its parent is inactive.
    engine::GameObject* root = game.scene().FindIncludingInactive("RewardUi");
    EXPECT_NE(root, nullptr);
    root->SetActive(true);
    T* ui = game.FindComponent<T>(true);
    EXPECT_NE(ui, nullptr);
    ui->gameObject().SetActive(true);
    game.Step();
    EXPECT_NE(game.Find(At(screen)), nullptr);
    return ui;
}

// A hidden element and a path that does not exist both give null here, so when you add an
// EXPECT_FALSE, check its path for typing errors.
bool Visible(GameHarness& game, const std::string& path) { return game.Find(path) != nullptr; }
// Builds the path below the screen's own name, which At puts in front: Slot(0, "rv_button") gives
// "card/items/slot0/rv_button".
std::string Slot(int i, const char* element) { return "card/items/slot" + std::to_string(i) + "/" + element; }

// Each comparison adds 0 or 1, so an event that was never logged gives 0 and a repeated one is
// counted every time.
int Count(GameHarness& game, const std::string& event) {
    int n = 0;
    for (const auto& e : rewardtest::Events(game)) n += e["event"] == event;
    return n;
}
}  // namespace

TEST(MiniShop, WithExactly200CoinsTheOffersAreForAVideo) {
    // The balance equals the price of one item, which the next test shows to be 200 (450 falls to
    // 250). Having just the price is still treated as too little, so the coin offer needs more
    // than 200.
    GameHarness game({.storedProgress = R"({"currentLevel":20,"currency":200})"});
    game.Start();
    Open<MiniShopUi>(game, "MiniShopUi");
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(Visible(game, At("MiniShopUi", Slot(i, "rv_button"))));
        EXPECT_FALSE(Visible(game, At("MiniShopUi", Slot(i, "coins_button"))));
    }
    // 500 or fewer: the reshuffle is for a video too.
    EXPECT_TRUE(Visible(game, At("MiniShopUi", "card/reshuffleButtonRV")));
    EXPECT_FALSE(Visible(game, At("MiniShopUi", "card/reshuffleButton")));
}

TEST(MiniShop, BuyingClaimsAndEquipsTheToolAndTooFewCoinsLeftLockTheCoinButtons) {
    GameHarness game({.storedProgress = R"({"currentLevel":20,"currency":450,"filerLevel":1,"machineLevel":1})"});
    game.Start();
    MiniShopUi* shop = Open<MiniShopUi>(game, "MiniShopUi");
    const int32_t filerRow = shop->indexOfNextFilerToUnlock;
    ASSERT_NE(filerRow, -1);
    const int filerId = Config::TOOL_UNLOCK_LEVELS[static_cast<size_t>(filerRow)].first.Id();
    // The shop's pick is drawn among the files still locked at level 20: E to H, ids 5 to 8.
    EXPECT_GE(filerId, 5);
    EXPECT_LE(filerId, 8);
    ASSERT_TRUE(game.TapUi(At("MiniShopUi", Slot(0, "coins_button"))));
    game.Step();
    Progress& p = Progress::Instance();
    EXPECT_EQ(p.Currency(), 250);
    EXPECT_EQ(p.FilerLevel(), 2);
    EXPECT_TRUE(p.IsToolClaimed(ToolFamily::Filer, filerId));
    EXPECT_EQ(p.SelectedFiler(), filerId);
    EXPECT_TRUE(Visible(game, At("MiniShopUi", Slot(0, "claimed_button"))));
    EXPECT_EQ(Count(game, "skinOfferPurchased"), 1);

    ASSERT_TRUE(game.TapUi(At("MiniShopUi", Slot(2, "coins_button"))));
    game.Step();
    EXPECT_EQ(p.Currency(), 50);
    EXPECT_EQ(p.MachineLevel(), 2);
    // Under 200 coins: no coin button can be pressed, and the open slot turns to a video offer.
    for (const UnlockableItem& item : shop->items) EXPECT_FALSE(item.coins_button->interactable);
    EXPECT_TRUE(Visible(game, At("MiniShopUi", Slot(1, "rv_button"))));
    EXPECT_FALSE(Visible(game, At("MiniShopUi", Slot(1, "coins_button"))));
}

TEST(MiniShop, ALockedOutFamilyShowsADisabledClaimedSlotAndAReshuffleKeepsClaimedSlots) {
    // Every sticker already claimed.
    std::map<std::string, int> flags;
    // The claims are stored in two forms, one integer per sticker (unlocked_stickers1 to
    // unlocked_stickers9) and the list in the progress JSON, and the setup keeps both in
    // agreement.
    for (int id = 1; id <= 9; ++id) flags["unlocked_stickers" + std::to_string(id)] = 1;
    GameHarness game({.storedProgress = R"({"currentLevel":20,"currency":1500,"unlocked_stickers":[1,2,3,4,5,6,7,8,9]})",
                      .storedInts = flags});
    game.Start();
    MiniShopUi* shop = Open<MiniShopUi>(game, "MiniShopUi");
    EXPECT_TRUE(Visible(game, At("MiniShopUi", Slot(1, "claimed_button"))));
    EXPECT_FALSE(game.Find(At("MiniShopUi", Slot(1, "claimed_button")))->GetComponent<engine::Button>()->interactable);
    EXPECT_FALSE(Visible(game, At("MiniShopUi", Slot(1, "itemObject"))));

    // Buying slot 0 first gives the reshuffle a claimed slot to preserve. It leaves 1300 coins,
    // more than 500, so the coin version of the reshuffle button is the one on show.
    ASSERT_TRUE(game.TapUi(At("MiniShopUi", Slot(0, "coins_button"))));
    game.Step();
    ASSERT_TRUE(Visible(game, At("MiniShopUi", "card/reshuffleButton")));
    ASSERT_TRUE(game.TapUi(At("MiniShopUi", "card/reshuffleButton")));
    game.Step();
    EXPECT_EQ(Progress::Instance().Currency(), 1500 - 200 - 500);
    EXPECT_EQ(Count(game, "reshufflePurchased"), 1);
    EXPECT_TRUE(Visible(game, At("MiniShopUi", Slot(0, "claimed_button"))));
    // The machine was not bought, so after the reshuffle there must still be one to offer.
    EXPECT_NE(shop->indexOfNextMachineToUnlock, -1);
}

TEST(StorePopup, AVideoClaimsTheStickerAloneAndAFamilyWithNothingLeftIsDisabled) {
    // From level 50 every machine is unlocked; stickers are not.
    GameHarness game({.storedProgress = R"({"currentLevel":50,"currency":80,"stickerLevel":1})"});
    game.Start();
    Open<StorePopupUi>(game, "StorePopupUi");
    EXPECT_TRUE(Visible(game, At("StorePopupUi", Slot(2, "claimed_button"))));
    EXPECT_FALSE(game.Find(At("StorePopupUi", Slot(2, "claimed_button")))->GetComponent<engine::Button>()->interactable);
    const int stickerId = 8;  // the first sticker still locked in table order: H, unlocked at level 54
    EXPECT_TRUE(Visible(game, At("StorePopupUi", Slot(1, "rv_button"))));

    ASSERT_TRUE(game.TapUi(At("StorePopupUi", Slot(1, "rv_button"))));
    game.Step();
    Progress& p = Progress::Instance();
    EXPECT_EQ(p.StickerLevel(), 2);
    EXPECT_EQ(p.SelectedSticker(), stickerId);
    EXPECT_TRUE(Visible(game, At("StorePopupUi", Slot(1, "claimed_button"))));
    EXPECT_FALSE(Visible(game, At("StorePopupUi", Slot(0, "claimed_button"))));
    EXPECT_EQ(Count(game, "storePopUpItemPurchased"), 1);
}
