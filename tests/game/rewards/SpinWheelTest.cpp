// The spin wheel's tool segments over one opening and the next: a landing on the machine or the
// sticker segment claims the highest locked tool of its family, once an opening; a second landing
// in the same opening, or one with no tool of the family left, pays 500 coins. The wheel is opened
// as its reward phase opens it, and each spin's draw is steered by seeding the random source.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Core.h"
#include "engine/core/Random.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/progress/Progress.h"
#include "game/rewards/RewardRules.h"
#include "game/rewards/SpinWheelUi.h"
#include "scenario/RewardTestKit.h"

namespace {
using rewardtest::At;

// Seeds the random source so that the wheel's next draw lands on `segment` after two turns.
bool SteerNextSpinTo(int segment) {
    for (uint64_t seed = 1; seed < 100000; ++seed) {
        engine::Random::Seed(seed);
        const RewardRules::SpinDraw draw = RewardRules::DrawSpin();
        if (draw.itemNumber == segment && draw.randomTime == 2) {
            engine::Random::Seed(seed);
            return true;
        }
    }
    return false;
}

class SpinWheel : public ::testing::Test {
protected:
    void Open(const std::string& record) {
        game = std::make_unique<GameHarness>(HarnessOptions{.storedProgress = record, .storedInts = {{"FIRSTSPIN", 1}}});
        game->Start();
        game->scene().FindIncludingInactive("RewardUi")->SetActive(true);
        wheel = game->FindComponent<SpinWheelUi>(true);
        ASSERT_NE(wheel, nullptr);
        wheel->gameObject().SetActive(true);
        game->Step();
    }
    // Closes the wheel and opens it again, as the next wheel phase does.
    void Reopen() {
        wheel->gameObject().SetActive(false);
        game->Step();
        wheel->gameObject().SetActive(true);
        game->Step();
    }
    // Presses the first spin (or, after a result, the spin-again video, which is watched at once)
    // with the draw steered to `segment`, and waits for the result.
    void SpinOnto(int segment) {
        engine::Button* button = game->Find(At("SpinWheelUi", "spinWheel_panle/firstSpin_btn")) ? wheel->firstSpin_btn
                                                                                               : wheel->spinAgain_btn;
        ASSERT_TRUE(button->gameObject().activeInHierarchy() && button->interactable);
        ASSERT_TRUE(SteerNextSpinTo(segment));
        button->onClick.Invoke();  // as the tap on it does
        ASSERT_TRUE(wheel->spinning());
        ASSERT_TRUE(game->WaitUntil([&] { return !wheel->spinning(); }, 10.0));
        ASSERT_EQ(wheel->itemNumber, segment);
    }
    bool CoinsShown() const { return game->Find(At("SpinWheelUi", "rewardPopUp_panle/card/rewardCoinPopUp_panle")) != nullptr; }
    bool ToolShown() const { return game->Find(At("SpinWheelUi", "rewardPopUp_panle/card/rewardTicketPopup_panle")) != nullptr; }
    std::string CoinText() const { return wheel->txt_coins->text; }
    // Whether a tool segment shows coins (its amount label) rather than a tool.
    bool SegmentShowsCoins(int segment) const {
        return wheel->prize[static_cast<size_t>(segment)]->transform().GetChild(1)->gameObject().activeSelf();
    }

    std::unique_ptr<GameHarness> game;
    SpinWheelUi* wheel = nullptr;
};
}  // namespace

TEST_F(SpinWheel, OneMachineAndOneStickerAnOpeningThenFiveHundredCoins) {
    // At level 20 machines E, F, G (ids 5 to 7) and stickers F to I (ids 6 to 9) are still locked.
    Open(R"({"currentLevel":20,"currency":0,"machineLevel":2,"stickerLevel":2})");
    Progress& p = Progress::Instance();
    EXPECT_FALSE(SegmentShowsCoins(3));
    EXPECT_FALSE(SegmentShowsCoins(5));

    // The machine segment: the locked machine of the highest unlock level, claimed and equipped.
    SpinOnto(3);
    EXPECT_TRUE(ToolShown());
    EXPECT_FALSE(CoinsShown());
    EXPECT_TRUE(p.IsToolClaimed(ToolFamily::Machine, 7));
    EXPECT_EQ(engine::PlayerPrefs::GetInt("unlocked_machines7"), 1);
    EXPECT_EQ(p.SelectedMachine(), 7);
    EXPECT_EQ(p.MachineLevel(), 2);
    EXPECT_EQ(p.Currency(), 0);

    // Again in the same opening: the segment shows coins now and pays 500.
    SpinOnto(3);
    EXPECT_TRUE(SegmentShowsCoins(3));
    EXPECT_TRUE(CoinsShown());
    EXPECT_FALSE(ToolShown());
    EXPECT_EQ(CoinText(), "+500");
    EXPECT_EQ(p.Currency(), 500);
    EXPECT_FALSE(p.IsToolClaimed(ToolFamily::Machine, 6));
    EXPECT_EQ(p.SelectedMachine(), 7);

    // The sticker segment likewise, once.
    SpinOnto(5);
    EXPECT_TRUE(ToolShown());
    EXPECT_TRUE(p.IsToolClaimed(ToolFamily::Sticker, 9));
    EXPECT_EQ(engine::PlayerPrefs::GetInt("unlocked_stickers9"), 1);
    EXPECT_EQ(p.SelectedSticker(), 9);
    EXPECT_EQ(p.StickerLevel(), 2);
    EXPECT_EQ(p.Currency(), 500);
    SpinOnto(5);
    EXPECT_EQ(CoinText(), "+500");
    EXPECT_EQ(p.Currency(), 1000);
    EXPECT_FALSE(p.IsToolClaimed(ToolFamily::Sticker, 8));

    // A coin segment in between changes nothing of that.
    SpinOnto(1);
    EXPECT_EQ(CoinText(), "+150");
    EXPECT_EQ(p.Currency(), 1150);

    // The next opening offers the next machine and sticker down the table.
    Reopen();
    EXPECT_FALSE(SegmentShowsCoins(3));
    EXPECT_FALSE(SegmentShowsCoins(5));
    SpinOnto(3);
    EXPECT_TRUE(ToolShown());
    EXPECT_TRUE(p.IsToolClaimed(ToolFamily::Machine, 6));
    EXPECT_EQ(p.SelectedMachine(), 6);
    SpinOnto(5);
    EXPECT_TRUE(p.IsToolClaimed(ToolFamily::Sticker, 8));
    EXPECT_EQ(p.Currency(), 1150);
}

TEST_F(SpinWheel, WithEveryMachineUnlockedTheMachineSegmentPaysFiveHundredCoins) {
    // From level 50 on every machine is available; stickers H and I (54, 62) are still locked.
    Open(R"({"currentLevel":52,"currency":0})");
    Progress& p = Progress::Instance();
    EXPECT_TRUE(SegmentShowsCoins(3));
    EXPECT_FALSE(SegmentShowsCoins(5));
    SpinOnto(3);
    EXPECT_TRUE(CoinsShown());
    EXPECT_EQ(CoinText(), "+500");
    EXPECT_EQ(p.Currency(), 500);
}
