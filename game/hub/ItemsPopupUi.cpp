#include "game/hub/ItemsPopupUi.h"

#include "engine/ui/Text.h"
#include "game/progress/Config.h"
#include "game/progress/ProgressUtils.h"

std::string ItemsPopupUi::BuildText() {
    std::string text;
    for (const auto& [item, level] : Config::ITEM_UNLOCK_LEVELS) {
        std::string name = item.IsValid() ? std::string(item.Name()) : "?";
        text += name + " on Day " + std::to_string(ProgressUtils::GetMilestoneFromLevel(level)) + "\n";
    }
    return text;
}

void ItemsPopupUi::OnEnable() {
    if (mText) mText->SetText(BuildText());
}
