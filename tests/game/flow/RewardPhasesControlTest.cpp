// The reward phases of the game as built, entered from a record at the level just finished and
// passed phase by phase as the player's continue taps pass them: which unlock screen follows the
// scoring screen, for every row of the item and tool unlock tables, after an ordinary level and
// after a VIP level.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "game/flow/GameFlow.h"
#include "game/flow/RewardPhasesControl.h"
#include "game/progress/Progress.h"
#include "game/rewards/ItemUnlockUi.h"
#include "game/rewards/ToolUnlockUi.h"
#include "scenario/RewardTestKit.h"
#include "support/game/GameHarness.h"

namespace {
using rewardtest::Shown;

// The level at which each item becomes available, and its picture on the unlock screen.
struct UnlockRow {
    int level;
    const char* picture;
};
const UnlockRow kItems[] = {
    {3, "Prefab/NailShapeImages/Stiletto"},       {5, "Prefab/PowderTins/Lavender"},
    {7, "Prefab/NailShapeImages/Coffin"},         {11, "Prefab/PowderTins/Pastel_Blue"},
    {15, "Prefab/NailShapeImages/Lipstick"},      {19, "Prefab/PowderTins/Copper_Glitter"},
    {23, "Prefab/NailShapeImages/Mountain_Peak"}, {27, "Prefab/PowderTins/Neon_Yellow"},
    {31, "Prefab/NailShapeImages/Edge"},          {35, "Prefab/PowderTins/Pink_Ombre"},
    {43, "Prefab/PowderTins/Diamond_Black"},      {51, "Prefab/NailShapeImages/Stiletto_Square"},
    {59, "Prefab/PowderTins/Classic_White"},      {67, "Prefab/PowderTins/Midnight_Blue"},
    {75, "Prefab/PowderTins/Astral_Pink"},        {83, "Prefab/PowderTins/Green_Escape"},
    {91, "Prefab/PowderTins/Beach_Vibe"},
};
// The same for the tools after the first three of each family.
const UnlockRow kTools[] = {
    {6, "Prefab/Tools/StickerIcons/StickerD"},   {10, "Prefab/Tools/FilerIcons/FilingD"},
    {14, "Prefab/Tools/MachineIcons/MachineD"},  {18, "Prefab/Tools/StickerIcons/StickerE"},
    {22, "Prefab/Tools/FilerIcons/FilingE"},     {26, "Prefab/Tools/MachineIcons/MachineE"},
    {30, "Prefab/Tools/StickerIcons/StickerF"},  {34, "Prefab/Tools/FilerIcons/FilingF"},
    {38, "Prefab/Tools/MachineIcons/MachineF"},  {42, "Prefab/Tools/StickerIcons/StickerG"},
    {46, "Prefab/Tools/FilerIcons/FilingG"},     {50, "Prefab/Tools/MachineIcons/MachineG"},
    {54, "Prefab/Tools/StickerIcons/StickerH"},  {58, "Prefab/Tools/FilerIcons/FilingH"},
    {62, "Prefab/Tools/StickerIcons/StickerI"},
};

bool ShowsPicture(engine::Image* image, const char* path) {
    return image && image->gameObject().activeInHierarchy() && image->sprite &&
           image->sprite == engine::Resources::Load<engine::Sprite>(path);
}
engine::Image* ChildImage(engine::GameObject* group) {
    engine::Transform* img = group ? group->transform().Find("img") : nullptr;
    return img ? img->gameObject().GetComponent<engine::Image>() : nullptr;
}

class RewardUnlocks : public ::testing::Test {
protected:
    void SetUp() override {
        game = std::make_unique<GameHarness>(HarnessOptions{.storedProgress = R"({"currentLevel":2})"});
        game->Start();
        rewards = rewardtest::Rewards(*game);
        ASSERT_NE(rewards, nullptr);
    }
    void TearDown() override {
        if (rewards) rewards->OnExit();
    }

    // The record as the reward phases find it after the level before `currentLevel` (after a VIP
    // level the level number stays and the VIP flag of the rewards is set), then the celebration
    // and the scoring screen passed: the screen that comes next ("" when the rewards ended).
    std::string AfterScoring(int currentLevel, bool afterVip) {
        Progress& p = Progress::Instance();
        p.SetCurrentLevel(currentLevel);
        p.SetLevelMultiplier(0);
        p.SetIS_VIP_LEVEL(false);
        p.SetIS_VIP_PROGRESS(afterVip);
        rewards->OnEnter();
        game->Step();
        EXPECT_EQ(Shown(*game), "CelebrationUi");
        rewards->_OnPhaseComplete();
        game->Step();
        EXPECT_EQ(Shown(*game), "ScoringUi");
        rewards->_OnPhaseComplete();
        game->Step();
        const std::string shown = rewards->running() ? Shown(*game) : "";
        return shown;
    }
    void Leave() {
        rewards->OnExit();
        game->Step();
    }

    std::unique_ptr<GameHarness> game;
    RewardPhasesControl* rewards = nullptr;
};
}  // namespace

TEST_F(RewardUnlocks, EveryItemIsShownAfterTheLevelBeforeItsOwnButNeverAfterAVipLevel) {
    auto* screen = game->FindComponent<ItemUnlockUi>(true);
    ASSERT_NE(screen, nullptr);
    for (const UnlockRow& row : kItems) {
        SCOPED_TRACE(row.picture);
        EXPECT_EQ(AfterScoring(row.level, false), "ItemUnlockUi");
        EXPECT_TRUE(ShowsPicture(ChildImage(screen->img_nail), row.picture) || ShowsPicture(screen->img_powder, row.picture));
        Leave();
        // A VIP level played at that level number unlocks nothing.
        const std::string afterVip = AfterScoring(row.level, true);
        EXPECT_NE(afterVip, "ItemUnlockUi");
        EXPECT_NE(afterVip, "ToolUnlockUi");
        Leave();
    }
}

TEST_F(RewardUnlocks, EveryToolIsOfferedAfterTheLevelBeforeItsOwnButNeverAfterAVipLevel) {
    auto* screen = game->FindComponent<ToolUnlockUi>(true);
    ASSERT_NE(screen, nullptr);
    for (const UnlockRow& row : kTools) {
        SCOPED_TRACE(row.picture);
        EXPECT_EQ(AfterScoring(row.level, false), "ToolUnlockUi");
        EXPECT_TRUE(ShowsPicture(ChildImage(screen->img_filer), row.picture) || ShowsPicture(screen->img_sticker, row.picture));
        Leave();
        const std::string afterVip = AfterScoring(row.level, true);
        EXPECT_NE(afterVip, "ItemUnlockUi");
        EXPECT_NE(afterVip, "ToolUnlockUi");
        Leave();
    }
}
