// the tools screen: the files, stickers and machines to claim and equip. This version is the screen's frame only: a titled panel with its back button,
// which raises OnBackClicked (the ToolsState returns to the hub). The screen's content is not built yet.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"

class ToolsUi : public engine::Component {
public:
    // The screen's back button was pressed.
    engine::Event<> OnBackClicked;

    // Bound to the back button.
    void _OnBackClicked() { OnBackClicked.Raise(); }
};
