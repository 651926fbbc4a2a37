// The salon screen: for the interior, the wall and the floor its level, the name of its current
// look, the price of the next upgrade and a buy button; a back button and, at the start of a
// new day, a start-new-day button instead. It only raises events; SalonState performs the
// upgrade. This version offers coin purchases only (rewarded-video upgrades are not offered).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

class SalonUi : public engine::Component {
public:
    // Rewarded-video locations of the three parts.
    static constexpr const char* InteriorUpgradeLocation = "interiorUpgrade";
    static constexpr const char* WallUpgradeLocation = "wallUpgrade";
    static constexpr const char* FloorUpgradeLocation = "floorUpgrade";
    // The buttons of a part are off when its level is above this.
    static constexpr int kInteriorButtonsUpTo = 5;
    static constexpr int kWallButtonsUpTo = 4;
    static constexpr int kFloorButtonsUpTo = 4;

    engine::GameObject* btn_startNewDay = nullptr;  // child "Day" holds a text
    engine::GameObject* btn_back = nullptr;

    // One upgradable part on the screen.
    struct PartView {
        engine::Button* buyButton = nullptr;  // its child "btn" holds the price text
        engine::Text* levelText = nullptr;
        engine::Text* nameText = nullptr;
        engine::GameObject* bouncingArrow = nullptr;
    };
    PartView interiorView, wallView, floorView;

    engine::Event<> OnInteriorUpgradeClicked;
    engine::Event<> OnWallUpgradeClicked;
    engine::Event<> OnFloorUpgradeClicked;
    engine::Event<> OnBackClicked;
    engine::Event<bool, int> OnInteriorUpgradeRewarded;
    engine::Event<bool, int> OnWallUpgradeRewarded;
    engine::Event<bool, int> OnFloorUpgradeRewarded;

    // Buy buttons (coins) and the back and start-new-day buttons.
    void _OnInteriorClicked();
    void _OnWallClicked();
    void _OnFloorClicked();
    void _OnBackClicked();

    // Writes level, name, price and the buy buttons' state of the three parts.
    void RefreshView();

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    engine::Subscriptions mSubscriptions;
};
