// the collection screen: the unlocked items and the saved snapshots. This version is the screen's frame only: a titled panel with its back button,
// which raises OnBackClicked (the CollectionState returns to the hub). The screen's content is not built yet.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"

class CollectionUi : public engine::Component {
public:
    // The screen's back button was pressed.
    engine::Event<> OnBackClicked;

    // Bound to the back button.
    void _OnBackClicked() { OnBackClicked.Raise(); }
};
