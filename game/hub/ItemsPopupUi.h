// The items popup ("Coming soon"): on which day each nail shape and powder the player does not
// have yet becomes available, one line per such entry of the unlock table, rebuilt each time
// the popup is shown.
#pragma once

#include <string>

#include "game/uikit/PopupManager.h"

namespace engine {
class Text;
}

class ItemsPopupUi : public Popup {
public:
    engine::Text* mText = nullptr;

    // The lines "{name} on Day {day}\n" of the unlock table's items still locked for the player, in
    // table order; a line saying everything is unlocked when none is left.
    static std::string BuildText();

    void OnEnable() override;
};
