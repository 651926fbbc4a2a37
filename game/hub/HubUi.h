// The hub screen: day and level with its marks, the progress towards the next nail shape or
// powder, the request bubble of the customer who has just come in, the VIP offer and the
// navigation buttons. After every level change it hides the request and the buttons and shows
// them again when the customer spawner reports the new customer has entered. The scene builds
// it (HubScreen.h) and sets every reference before the object wakes.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Resources.h"

namespace engine {
class GameObject;
class Image;
class Sprite;
class Text;
}  // namespace engine

class CharacterHandler;

// A colour the customer wants mixed: the colour as shown and the colours of its powders.
struct RequestColorGoal {
    glm::vec4 shownColor{1.0f};
    std::vector<glm::vec4> componentColors;
};

class HubUi : public engine::Component {
public:
    // Colour of the unlock item's name over light walls and over dark ones.
    static constexpr glm::vec4 kNameOnDarkWall{0.92941177f, 0.92941177f, 0.92941177f, 1.0f};
    static constexpr glm::vec4 kNameOnLightWall{0.20392157f, 0.31764707f, 0.33333334f, 1.0f};

    // Day and level.
    engine::Text* mDayText = nullptr;
    engine::Text* mCurrentLevelText = nullptr;
    engine::GameObject* contentDayProgress = nullptr;        // holds one mark per level of the day
    engine::ResourceRegistry::PrefabBuilder pf_dayHand;      // one level mark; its child 0 marks a finished level

    // Unlock progress.
    engine::GameObject* progress = nullptr;
    engine::Image* img_nextNailToUnlock = nullptr;
    engine::Image* img_nextTinToUnlock = nullptr;
    engine::Text* mUnlockItemName = nullptr;
    engine::Text* mUnlockProgressPercentage = nullptr;
    engine::Image* mUnlockProgress_filler = nullptr;

    // Request bubble: its child "backgrnd" holds "img_nail", "img_powder", "img_accessory", "img_mixing".
    engine::GameObject* customerRequest = nullptr;
    engine::GameObject* colorRequestParent = nullptr;  // the colour dots of a mixing request
    std::vector<std::shared_ptr<engine::Sprite>> ColorNum_1, ColorNum_2, ColorNum_3, ColorNum_4;
    engine::GameObject* tapToStart = nullptr;

    // VIP offer.
    engine::GameObject* btn_rvVIP = nullptr;  // its child 2 is the label
    engine::GameObject* btn_skipVIP = nullptr;
    engine::GameObject* vipHead = nullptr;
    engine::GameObject* vipMessage = nullptr;

    // Navigation.
    engine::GameObject* btn_salon = nullptr;
    engine::GameObject* btn_tools = nullptr;
    engine::GameObject* btn_collection = nullptr;
    engine::GameObject* btn_settings = nullptr;
    engine::GameObject* btn_dailyReward = nullptr;  // always hidden

    CharacterHandler* characterHandler = nullptr;

    // Makes a new colour goal for a mixing request (set by the scene to the colour-mixing
    // controller); without it a mixing request shows the bubble's mixing picture untinted.
    std::function<std::optional<RequestColorGoal>()> createColorGoal;

    // Raised when the VIP video was watched (the VIP level starts) or the offer was skipped.
    engine::Event<> OnVipStarted;
    engine::Event<> OnVipSkipped;

    // The VIP video button.
    void OnVipClicked();
    // The VIP skip button.
    void OnVipSkipClicked();

    // Hides the request and the buttons, then refreshes day, unlock progress and level.
    void ResetLevel();
    // Shows the request (or the VIP offer) of the customer who has entered.
    void UpdateRequest();
    // The localised "day", a blank and the day of the overall level.
    void UpdateDayText();

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    void UpdateUnlockProgress();
    void UpdateLevelText();
    void DisableColorDots();
    void LayOutColorDots(const RequestColorGoal& goal);
    void HideVipOffer();
    void SendVipEvent(const char* eventName);

    engine::Subscriptions mSubscriptions;
    bool mHasUnlockItem = false;
};
