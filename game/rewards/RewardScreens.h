// Builds the reward screens: the celebration, scoring, item-unlock, tool-unlock, tip-jar,
// spin-wheel, mini-shop and store-popup screens under one reward canvas, plus the snapshot taker.
// Every screen starts hidden; the reward phases show them. Call once from the main scene builder.
#pragma once

namespace engine {
class GameObject;
}

class CelebrationUi;
class HapticsManager;
class ImagePreview;
class ItemUnlockUi;
class MiniShopUi;
class ScoringUi;
class SpinWheelUi;
class StorePopupUi;
class TipJarUi;
class ToolUnlockUi;

struct RewardScreens {
    engine::GameObject* rewardUi = nullptr;     // root of the reward screens
    engine::GameObject* cameraFlash = nullptr;  // the white flash over the scoring screen
    CelebrationUi* celebrationUi = nullptr;
    ScoringUi* scoringUi = nullptr;
    ItemUnlockUi* itemUnlockUi = nullptr;
    ToolUnlockUi* toolUnlockUi = nullptr;
    StorePopupUi* storePopupUi = nullptr;
    TipJarUi* tipJarUi = nullptr;
    SpinWheelUi* spinWheelUi = nullptr;
    MiniShopUi* miniShopUi = nullptr;
    ImagePreview* imagePreview = nullptr;
};

struct RewardScreensSetup {
    engine::GameObject* coinsObj = nullptr;  // the coin counter (the scoring screen shows it)
    HapticsManager* vibration = nullptr;
};

// Makes every reward screen in the running scene.
RewardScreens BuildRewardScreens(const RewardScreensSetup& setup);
