#include "game/hub/ItemsPopupUi.h"

#include "engine/ui/Text.h"
#include "game/hub/UiKit.h"
#include "game/progress/Config.h"
#include "game/progress/ProgressUtils.h"
#include "game/services/LocalizationLookup.h"

std::string ItemsPopupUi::BuildText() {
    const std::string line = UiKit::Text("item_unlock_line", "{0} on Day {1}");
    std::string text;
    for (const auto& [item, level] : Config::ITEM_UNLOCK_LEVELS) {
        // The shape or powder name as players read it, in their language ("Mountain Peak", "マウンテンピーク").
        std::string name = item.IsNailShape() ? item.NailName() : item.IsPowder() ? item.PowderName() : "?";
        const std::string localised = item.IsValid() ? ProgressUtils::GetLocalisedName(item) : std::string();
        if (!localised.empty() && localised != LocalizationLookup::kMissingText && localised != std::string(item.Name()))
            name = localised;
        text += UiKit::Format(line, {name, std::to_string(ProgressUtils::GetMilestoneFromLevel(level))}) + "\n";
    }
    return text;
}

void ItemsPopupUi::OnEnable() {
    if (mText) mText->SetText(BuildText());
}
