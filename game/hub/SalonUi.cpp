#include "game/hub/SalonUi.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/progress/Progress.h"
#include "game/progress/ProgressUtils.h"
#include "game/services/DebugLogger.h"
#include "game/hub/UiKit.h"
#include "game/services/LocalizationLookup.h"

namespace {
// The display name of a look ("WallC"): its localised text, else "Style C".
std::string LookName(std::string_view member) {
    const std::string key(member);
    const std::string fallback = "Style " + std::string(1, member.empty() ? 'A' : member.back());
    std::string text = LocalizationLookup::Get(key);
    return (text.empty() || text == key || text == LocalizationLookup::kMissingText) ? fallback : text;
}

template <class E>
void RefreshPart(SalonUi::PartView& view, int32_t level, int upTo, int price) {
    if (view.levelText) view.levelText->SetText(UiKit::Text("level", "Level ") + std::to_string(level));
    const bool atCap = level > upTo;
    engine::GameObject* priceObj = nullptr;
    if (view.buyButton)
        if (engine::Transform* t = view.buyButton->gameObject().transform().Find("face/btn")) priceObj = &t->gameObject();
    if (atCap) {
        if (view.buyButton) view.buyButton->interactable = false;
        if (view.bouncingArrow) view.bouncingArrow->SetActive(false);
        if (priceObj)
            if (auto* text = priceObj->GetComponentInChildren<engine::Text>(true)) text->SetText("MAX");
        return;
    }
    const E value = static_cast<E>(level - 1);
    if (view.nameText && IsDefined(value)) view.nameText->SetText(LookName(EnumName(value)));
    if (priceObj)
        if (auto* text = priceObj->GetComponentInChildren<engine::Text>(true)) text->SetText(std::to_string(price));
    const bool affordable = Progress::Instance().CanAfford(price);
    if (view.buyButton) view.buyButton->interactable = affordable;
    if (view.bouncingArrow) view.bouncingArrow->SetActive(affordable);
}
}  // namespace

void SalonUi::Awake() {
    Progress& p = Progress::Instance();
    mSubscriptions += p.OnSalonUpgraded.Subscribe([this] { RefreshView(); });
    mSubscriptions += p.OnCurrencyChanged.Subscribe([this] { RefreshView(); });
}

void SalonUi::OnDestroy() { mSubscriptions.Clear(); }

void SalonUi::OnEnable() {
    RefreshView();
    if (btn_startNewDay)
        if (engine::Transform* day = btn_startNewDay->transform().Find("Day"))
            if (auto* text = day->gameObject().GetComponentInChildren<engine::Text>(true))
                text->SetText(UiKit::Text("day", "Day ") +
                              std::to_string(ProgressUtils::GetMilestoneFromLevel(Progress::Instance().OverallLevel())));
}

void SalonUi::RefreshView() {
    Progress& p = Progress::Instance();
    RefreshPart<Interior>(interiorView, p.InteriorLevel(), kInteriorButtonsUpTo, p.GetInteriorPrice());
    RefreshPart<Wall>(wallView, p.WallLevel(), kWallButtonsUpTo, p.GetWallPrice());
    RefreshPart<Floor>(floorView, p.FloorLevel(), kFloorButtonsUpTo, p.GetFloorPrice());
}

void SalonUi::_OnInteriorClicked() {
    DebugLogger::Log("SalonUi", "_OnInteriorClicked");
    OnInteriorUpgradeClicked.Raise();
}

void SalonUi::_OnWallClicked() {
    DebugLogger::Log("SalonUi", "_OnWallClicked");
    OnWallUpgradeClicked.Raise();
}

void SalonUi::_OnFloorClicked() {
    DebugLogger::Log("SalonUi", "_OnFloorClicked");
    OnFloorUpgradeClicked.Raise();
}

void SalonUi::_OnBackClicked() {
    DebugLogger::Log("SalonUi", "_OnBackClicked");
    OnBackClicked.Raise();
}
