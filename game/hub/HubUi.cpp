/*
 * Fills the hub screen from the player's progress and reacts to changes. Two moments drive it: a
 * level change runs ResetLevel, which hides the controls and writes the level's texts, and the
 * player's entry runs UpdateRequest, which brings controls back with either the customer's request
 * or the VIP offer. The IS_VIP_LEVEL flag in Progress picks between the two, and mHasUnlockItem
 * carries a result from the first moment to the second. The VIP handlers raise events and leave
 * the next step to the subscribers.
 */
#include "game/hub/HubUi.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/uikit/UiKit.h"
#include "game/progress/Progress.h"
#include "game/progress/ProgressUtils.h"
#include "game/base/DebugLogger.h"
#include "game/base/LocalizationLookup.h"
#include "game/services/VeskAnalyticsManager.h"
#include "game/services/VeskManager.h"
#include "game/stage/CharacterHandler.h"
#include "game/base/Switches.h"

namespace {


std::shared_ptr<engine::Sprite> LoadSprite(const std::string& path) {
    return engine::Resources::Load<engine::Sprite>(path);
}

}  // namespace

// The subscriptions capture this, which is why OnDestroy clears them. Without a characterHandler
// nothing here calls UpdateRequest, and the controls hidden by the closing ResetLevel stay hidden.
void HubUi::Awake() {
    UpdateDayText();
    Progress& progress = Progress::Instance();
    mSubscriptions += progress.OnCurrentLevelChanged.Subscribe([this] { ResetLevel(); });
    mSubscriptions += progress.OnCurrentMilestoneChanged.Subscribe([this] { UpdateDayText(); });
    if (characterHandler) mSubscriptions += characterHandler->SubscribeOnPlayerEntered([this] { UpdateRequest(); });
    ResetLevel();
}

void HubUi::OnDestroy() { mSubscriptions.Clear(); }

void HubUi::OnEnable() {
    Progress& progress = Progress::Instance();
    // The search passes true to include inactive objects, because the offer's button is normally
    // still hidden when the screen is enabled.
    if (engine::GameObject* label = ChildAt(btn_rvVIP, 2))
        if (auto* text = label->GetComponentInChildren<engine::Text>(true))
            text->SetText("+" + UiKit::Text("bonus", "Bonus ") + "$" +
                          std::to_string(ProgressUtils::GetVipLevelReward()));
    if (mUnlockItemName) {
        const int wall = progress.WallLevel();
        // Wall levels 2, 4 and 5 get the colour for dark walls. The level is read here alone, so a
        // new wall affects the name when the screen is next enabled.
        mUnlockItemName->color = (wall == 2 || wall == 4 || wall == 5) ? kNameOnDarkWall : kNameOnLightWall;
    }
    UpdateDayText();
}

void HubUi::UpdateDayText() {
    if (!mDayText) return;
    const int32_t day = ProgressUtils::GetMilestoneFromLevel(Progress::Instance().OverallLevel());
    mDayText->SetText(UiKit::DayText(day));
}

// Puts the screen into its waiting state until UpdateRequest runs. The unlock group is missing
// from the list because UpdateUnlockProgress hides it itself.
void HubUi::ResetLevel() {
    DebugLogger::Log("HubUi", "ResetLevel");
    for (engine::GameObject* obj : {customerRequest, tapToStart, contentDayProgress, btn_rvVIP, btn_skipVIP, btn_salon,
                                    btn_tools, btn_dailyReward, btn_collection, btn_settings})
        SetActive(obj, false);
    UpdateDayText();
    UpdateUnlockProgress();
    UpdateLevelText();
}

// Turns the level into a place within its day. If the day starts at level 5 and the next at 9,
// level 6 gives count 2 and total 4, so the text is "Level 2 of 4". Four marks are made, and just
// the first is done, as 1 < 2; the current level's mark stays open.
void HubUi::UpdateLevelText() {
    const int32_t level = Progress::Instance().CurrentLevel();
    const int32_t milestone = ProgressUtils::GetMilestoneFromLevel(level);
    const int32_t first = ProgressUtils::GetFirstLevelOfMilestone(milestone);
    const int32_t next = ProgressUtils::GetFirstLevelOfMilestone(milestone + 1);
    const int32_t count = level - first + 1;
    const int32_t total = next - first;
    if (mCurrentLevelText)
        mCurrentLevelText->SetText(UiKit::Format(UiKit::Text("level_progress", "Level {0} of {1}"),
                                                 {std::to_string(count), std::to_string(total)}));

    if (!contentDayProgress) return;
    for (engine::Transform* child : contentDayProgress->transform().children()) engine::Destroy(&child->gameObject());
    if (!pf_dayHand) return;
    for (int i = 1; i <= total; ++i) {
        engine::GameObject& mark = pf_dayHand(&contentDayProgress->transform());
        if (engine::GameObject* done = ChildAt(&mark, 0)) done->SetActive(i < count);
    }
}

// Prepares the group but leaves it hidden; mHasUnlockItem tells UpdateRequest whether to show it.
// If the next item is neither nail shape nor powder it stops early, and the old name and bar
// remain in the hidden group.
void HubUi::UpdateUnlockProgress() {
    SetActive(progress, false);
    mHasUnlockItem = false;
    const UnlockInfo info = Progress::Instance().GetNextUnlockInfo(Progress::Instance().CurrentLevel());
    const Item& item = info.nextItem;
    if (!item.IsNailShape() && !item.IsPowder()) return;
    mHasUnlockItem = true;
    const std::string name(item.Name());
    if (item.IsNailShape()) {
        SetActive(img_nextNailToUnlock, true);
        SetActive(img_nextTinToUnlock, false);
        if (img_nextNailToUnlock) img_nextNailToUnlock->sprite = LoadSprite("Prefab/NailShapeImages/" + name);
    } else {
        SetActive(img_nextNailToUnlock, false);
        SetActive(img_nextTinToUnlock, true);
        if (img_nextTinToUnlock) img_nextTinToUnlock->sprite = LoadSprite("Prefab/PowderTins/" + name);
    }
    if (mUnlockItemName) mUnlockItemName->SetText(ProgressUtils::GetLocalisedName(name));
    // Clamped first, so bar and text stay within 0 and 100 percent. The cast cuts the fraction:
    // 0.756 shows as 75%.
    const float ratio = std::clamp(info.unlockProgressRatio, 0.0f, 1.0f);
    if (mUnlockProgressPercentage)
        mUnlockProgressPercentage->SetText(std::to_string(static_cast<int>(ratio * 100.0f)) + "%");
    if (mUnlockProgress_filler) mUnlockProgress_filler->fillAmount = ratio;
}

// A VIP level shows the offer and returns early, leaving the request and the play button as they
// were. Otherwise the first matching kind wins, in the order nail, powder, accessory, mixing.
void HubUi::UpdateRequest() {
    Progress& p = Progress::Instance();
    DebugLogger::Log("HubUi", "UpdateRequest", "IS_VIP_LEVEL", p.IS_VIP_LEVEL());
    for (engine::GameObject* nav : {btn_settings, btn_salon, btn_tools, btn_collection}) SetActive(nav, true);

    if (p.IS_VIP_LEVEL()) {
        SendVipEvent("rvImpression");
        for (engine::GameObject* obj : {btn_rvVIP, btn_skipVIP, vipHead, vipMessage}) SetActive(obj, true);
        SetActive(progress, false);
        SetActive(contentDayProgress, false);
        return;
    }

    for (engine::GameObject* obj : {vipHead, vipMessage, btn_skipVIP}) SetActive(obj, false);
    // With no item left to unlock the bar stays hidden rather than showing stale values.
    SetActive(progress, mHasUnlockItem);
    SetActive(contentDayProgress, true);
    SetActive(tapToStart, true);

    const CustomerRequestColorMixTest request = p.GetNextCustomerRequestColorMixTest();
    SetActive(customerRequest, true);
    engine::GameObject* nail = Child(customerRequest, "backgrnd/img_nail");
    engine::GameObject* powder = Child(customerRequest, "backgrnd/img_powder");
    engine::GameObject* accessory = Child(customerRequest, "backgrnd/img_accessory");
    engine::GameObject* mixing = Child(customerRequest, "backgrnd/img_mixing");
    for (engine::GameObject* img : {nail, powder, accessory, mixing}) SetActive(img, false);

    auto show = [](engine::GameObject* obj, const std::string& spritePath) {
        if (!obj) return;
        if (auto* image = obj->GetComponent<engine::Image>()) image->sprite = LoadSprite(spritePath);
        obj->SetActive(true);
    };
    if (request.isNailInRequest) {
        show(nail, "Prefab/CustomerRequestNails/" + std::string(ToString(request.nailShape)));
        DisableColorDots();
    } else if (request.isPowderInRequest) {
        show(powder, "Prefab/PowderTins/" + std::string(ToString(request.powder)));
        DisableColorDots();
    } else if (request.isAccessoryInRequest) {
        show(accessory, "Prefab/CustomerRequestAccessory/" + std::string(ToString(request.accessory)));
        DisableColorDots();
    } else if (request.isMixingColorRequest) {
        std::optional<RequestColorGoal> goal = createColorGoal ? createColorGoal() : std::nullopt;
        // Clears the slices of an earlier goal, which may have had more colours. Without a goal
        // the blob is still shown, in the colour it had before.
        DisableColorDots();
        if (goal) {
            if (mixing)
                if (auto* image = mixing->GetComponent<engine::Image>()) image->color = goal->shownColor;
            LayOutColorDots(*goal);
        } else {
            DebugLogger::Log("HubUi", "UpdateRequest -> no colour goal for the mixing request");
        }
        SetActive(mixing, true);
    }
}

void HubUi::DisableColorDots() {
    if (!colorRequestParent) return;
    auto images = colorRequestParent->GetComponentsInChildren<engine::Image>(true);
    // Starts at 1 because image 0 is the chip's own ring, which has to stay visible.
    for (size_t i = 1; i < images.size(); ++i) images[i]->SetEnabled(false);
}

// Needs DisableColorDots to run first, as it only switches slices on. Three colours use ColorNum_3
// on dots 0 to 2, and dot 3 stays off. A count outside 1 to 4 is logged and changes nothing.
void HubUi::LayOutColorDots(const RequestColorGoal& goal) {
    if (!colorRequestParent) return;
    const size_t n = goal.componentColors.size();
    const std::vector<std::shared_ptr<engine::Sprite>>* sprites = nullptr;
    switch (n) {
        case 1: sprites = &ColorNum_1; break;
        case 2: sprites = &ColorNum_2; break;
        case 3: sprites = &ColorNum_3; break;
        case 4: sprites = &ColorNum_4; break;
        default:
            DebugLogger::Log("HubUi", "LayOutColorDots -> a goal needs 1 to 4 colours, not " + std::to_string(n));
            return;
    }
    for (size_t i = 0; i < n; ++i) {
        engine::GameObject* dot = ChildAt(colorRequestParent, static_cast<int>(i));
        if (!dot) break;
        auto* image = dot->GetComponent<engine::Image>();
        if (!image) continue;
        if (i < sprites->size()) image->sprite = (*sprites)[i];
        image->color = goal.componentColors[i];
        image->SetEnabled(true);
    }
}

void HubUi::HideVipOffer() {
    for (engine::GameObject* obj : {btn_rvVIP, btn_skipVIP, vipHead, vipMessage}) SetActive(obj, false);
}

// lastMissionID is the overall level minus one, so level 12 sends 11. A watched video carries an
// amount; the other events say whether an ad was ready.
void HubUi::SendVipEvent(const char* eventName) {
    const std::string name = eventName;
    AnalyticsParams params{{"lastMissionID", static_cast<int64_t>(Progress::Instance().OverallLevel()) - 1},
                           {"awardType", "vipLevel"},
                           {"awardName", "startVip"},
                           {"location", "vipLevel"}};
    if (name == "rvWatched")
        params.Add("amount", int64_t{1});
    else
        params.Add("adReady", int64_t{VeskManager::Instance().IsRewardAdReady() ? 1 : 0});
    VeskAnalyticsManager::LogCustomEvent(name, params);
}

void HubUi::OnVipClicked() {
    DebugLogger::Log("HubUi", "OnVipClicked");
    SendVipEvent("rvClicked");
    // The result arrives through the callback, and false leaves the offer up for another try. On a
    // reward the flag is set before OnVipStarted, so subscribers read the new value.
    VeskManager::Instance().ShowRewardingAd("vipLevel", [this](bool shouldReward) {
        if (!shouldReward) {
            DebugLogger::Log("HubUi", "OnVipClicked -> no reward; the offer stays");
            return;
        }
        SendVipEvent("rvWatched");
        Progress::Instance().SetIS_VIP_LEVEL(true);
        OnVipStarted.Raise();
        HideVipOffer();
    });
}

void HubUi::OnVipSkipClicked() {
    DebugLogger::Log("HubUi", "OnVipSkipClicked");
    // Cleared before the event, so subscribers already see an ordinary level.
    Progress::Instance().SetIS_VIP_LEVEL(false);
    OnVipSkipped.Raise();
    HideVipOffer();
}
