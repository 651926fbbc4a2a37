// The salon top-level state: the salon decoration screen over the salon seen through its own
// camera. It restores the interior, wall and floor looks from the progress record when it is
// created, performs upgrades (coins or a rewarded video), and returns to the hub on the back key
// or the screen's back button. Lives on the GameFlow object; the scene sets its references.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Event.h"
#include "game/states/State.h"

namespace engine {
class GameObject;
class MeshRenderer;
struct AudioClip;
}  // namespace engine

class GameFlowConductor;
class HapticsManager;
class SalonUi;

class SalonState : public State {
public:
    // Resource folders of the wall and floor looks (a Wall / Floor member name is added).
    static constexpr const char* kWallMaterials = "Prefab/SalonUpgrade/WallUpgrades/";
    static constexpr const char* kFloorMaterials = "Prefab/SalonUpgrade/FloorUpgrades/";
    // Default blend times into and out of the salon.
    static constexpr float kBlendIn = 1.2f;
    static constexpr float kBlendOut = 0.1f;

    SalonUi* mSalonUi = nullptr;
    engine::GameObject* coinsObj = nullptr;
    engine::GameObject* mainHubScene = nullptr;
    engine::GameObject* salonCamera = nullptr;
    engine::GameObject* hubCamera = nullptr;
    engine::GameObject* mainCamera = nullptr;
    std::vector<engine::MeshRenderer*> walls;  // renderers that take the wall material
    engine::GameObject* floor1 = nullptr;      // the floor as built
    engine::GameObject* floor2 = nullptr;      // the upgradable floor
    std::vector<engine::GameObject*> interior;  // decoration objects, shown one per level
    std::shared_ptr<engine::AudioClip> audioClip;  // the upgrade sound
    engine::GameObject* fadeIn = nullptr;
    HapticsManager* vibration = nullptr;
    int32_t lastMilestone = 0;

    // Times this state was entered in this run (for tests and tools).
    int enterCount = 0;

    void Awake() override;
    void OnDestroy() override;
    void OnEnter() override;
    void OnExit() override;
    bool OnBackButtonPressed() override;

    // Coin purchases (nothing happens when the coins are not enough).
    void OnInteriorUpgradeClicked();
    void OnWallUpgradeClicked();
    void OnFloorUpgradeClicked();
    // Upgrades paid by a rewarded video (upgradeWithRV true, price 0) or otherwise.
    void OnInteriorUpgradeRewarded(bool upgradeWithRV, int price);
    void OnWallUpgradeRewarded(bool upgradeWithRV, int price);
    void OnFloorUpgradeRewarded(bool upgradeWithRV, int price);
    void OnBackClicked();

    // One upgrade each: sound, medium haptic, level + 1, the new look, "storeDecoration".
    void UpdateInterior(bool upgradeWithRV, int price);
    void UpdateWall(bool upgradeWithRV, int price);
    void UpdateFloor(bool upgradeWithRV, int price);

private:
    void ApplyWall(int32_t level);
    void ApplyFloor(int32_t level);
    void UpgradeFeedback();
    static void SendDecorationEvent(const char* type, bool upgradeWithRV, int32_t level, int price);

    GameFlowConductor* mGameFlow = nullptr;
    engine::Subscriptions mSubscriptions;
};
