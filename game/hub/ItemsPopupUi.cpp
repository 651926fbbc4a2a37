#include "game/hub/ItemsPopupUi.h"

#include "engine/ui/Text.h"
#include "game/uikit/UiKit.h"
#include "game/progress/Config.h"
#include "game/progress/Progress.h"
#include "game/progress/ProgressUtils.h"
#include "game/base/LocalizationLookup.h"

namespace {
// True while the player cannot pick the item yet.
bool StillToCome(const Item& item) {
    const Progress& p = Progress::Instance();
    if (item.IsNailShape()) return p.GetNailShapeStatus(item.NailShape()) == ItemStatus::Locked;
    if (item.IsPowder()) return p.GetPowderStatus(item.Powder()) == ItemStatus::Locked;
    return false;
}
}  // namespace

std::string ItemsPopupUi::BuildText() {
    const std::string line = UiKit::Text("item_unlock_line", "{0} on Day {1}");
    std::string text;
    for (const auto& [item, level] : Config::ITEM_UNLOCK_LEVELS) {
        // What the player already has is no news: only what is still to come is listed.
        if (!StillToCome(item)) continue;
        // The shape or powder name as players read it, in their language ("Mountain Peak", "マウンテンピーク").
        std::string name = item.IsNailShape() ? item.NailName() : item.PowderName();
        const std::string_view key = ProgressUtils::GetLocalisationKey(item.Name());
        if (!key.empty()) name = LocalizationLookup::GetOr(std::string(key), name);
        text += UiKit::Format(line, {name, std::to_string(ProgressUtils::GetMilestoneFromLevel(level))}) + "\n";
    }
    if (text.empty()) text = UiKit::Text("items_all_unlocked", "Every nail shape and powder is yours!");
    return text;
}

void ItemsPopupUi::OnEnable() {
    if (mText) mText->SetText(BuildText());
}
