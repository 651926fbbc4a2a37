// The items popup: on which day each nail shape and powder becomes available, one line per
// entry of the unlock table, rebuilt each time the popup is shown.
#pragma once

#include <string>

#include "game/uikit/PopupManager.h"

namespace engine {
class Text;
}

class ItemsPopupUi : public Popup {
public:
    engine::Text* mText = nullptr;

    // The lines "{name} on Day {day}\n" of the whole unlock table.
    static std::string BuildText();

    void OnEnable() override;
};
