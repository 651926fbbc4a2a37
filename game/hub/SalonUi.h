// The salon screen: for the interior, the wall and the floor its level, the name of its current
// look, the price of the next upgrade and either the buy button (enough coins) or the video
// button (too few coins; one rewarded upgrade per part and level). A back button and, at the
// start of a new day, a start-new-day button instead (SalonState picks which). It only raises
// events; SalonState performs the upgrade, charges the coins and sends "storeDecoration".
#pragma once

#include <string>

#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "game/services/RewardedVideoOffers.h"

namespace engine {
class Button;
class GameObject;
class Image;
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
    // The grey of a part at its cap or of a spent video button.
    static constexpr float kGreyShade = 0.5f;

    engine::GameObject* btn_startNewDay = nullptr;  // child "Day" holds a text
    engine::GameObject* btn_back = nullptr;

    // One upgradable part on the screen.
    struct PartView {
        engine::Button* buyButton = nullptr;      // its child "face/btn" holds the price text
        engine::Button* watchAdButton = nullptr;
        engine::GameObject* buyIcon = nullptr;      // the coin on the buy button
        engine::GameObject* watchAdIcon = nullptr;  // the video mark on the video button
        engine::Image* buyTint = nullptr;         // the tinted face of the buy button
        engine::Image* watchAdTint = nullptr;     // the tinted face of the video button
        glm::vec4 buyColor{1.0f};                 // their colours when not greyed
        glm::vec4 watchAdColor{1.0f};
        engine::Text* levelText = nullptr;
        engine::Text* nameText = nullptr;
        engine::GameObject* bouncingArrow = nullptr;
    };
    PartView interiorView, wallView, floorView;

    // True once a part was upgraded with a video in the current level (cleared by a new level or day).
    bool isInteriorRewardSeen = false;
    bool isWallRewardSeen = false;
    bool isFloorRewardSeen = false;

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
    // Video buttons: an upgrade paid by a rewarded video.
    void WatchAdForInterior();
    void WatchAdForWall();
    void WatchAdForFloor();

    // Writes level, name, price and the buttons' state of the three parts.
    void RefreshView();
    // The start-new-day button's text: the localised day of the overall level.
    static std::string DayLabel();
    // The name players read for a look ("WallC"): its localised text.
    static std::string LookName(std::string_view member);
    // The video buttons whose clickability follows the SDK's readiness while the screen is shown.
    const RewardedVideoOffers& offers() const { return mOffers; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    enum class Part { Interior, Wall, Floor };
    template <class E>
    void RefreshPart(Part part, PartView& view, int32_t level, int upTo, int price);
    void WatchAd(Part part);
    RvPlacement Placement(Part part) const;
    PartView& View(Part part);
    bool& RewardSeen(Part part);

    RewardedVideoOffers mOffers;
    engine::Subscription mReadySub;
    engine::Subscriptions mSubscriptions;
};
