#include "game/hub/ItemsPopupUi.h"

#include "engine/ui/Text.h"
#include "game/uikit/UiKit.h"
#include "game/progress/Config.h"
#include "game/progress/ProgressUtils.h"
#include "game/base/LocalizationLookup.h"

std::string ItemsPopupUi::BuildText() {
    const std::string line = UiKit::Text("item_unlock_line", "{0} on Day {1}");
    std::string text;
    for (const auto& [item, level] : Config::ITEM_UNLOCK_LEVELS) {
        // The shape or powder name as players read it, in their language ("Mountain Peak", "マウンテンピーク").
        std::string name = item.IsNailShape() ? item.NailName() : item.IsPowder() ? item.PowderName() : "?";
        if (item.IsValid()) {
            const std::string_view key = ProgressUtils::GetLocalisationKey(item.Name());
            if (!key.empty()) name = LocalizationLookup::GetOr(std::string(key), name);
        }
        text += UiKit::Format(line, {name, std::to_string(ProgressUtils::GetMilestoneFromLevel(level))}) + "\n";
    }
    return text;
}

void ItemsPopupUi::OnEnable() {
    if (mText) mText->SetText(BuildText());
}
