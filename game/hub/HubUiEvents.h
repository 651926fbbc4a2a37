// The hub's button relay: each public operation is bound to one hub control and raises the
// event of the same name with an "On" prefix. HubState listens to the six navigation events;
// nothing here changes state by itself.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"

class HubUiEvents : public engine::Component {
public:
    engine::Event<> OnPlayClicked;        // the start control was pressed
    engine::Event<> OnNailShapesClicked;  // the items button was pressed
    engine::Event<> OnToolsClicked;       // the tools button was pressed
    engine::Event<> OnSalonClicked;       // the salon button was pressed
    engine::Event<> OnSettingsClicked;    // the settings button was pressed
    engine::Event<> OnCollectionClicked;  // the collection button was pressed
    engine::Event<> OnVipSkipped;         // the VIP offer was skipped

    // Bound to the start control (tapToStart).
    void PlayClicked();
    // Bound to the items button.
    void NailShapesClicked();
    // Bound to the tools button.
    void ToolsClicked();
    // Bound to the salon button.
    void SalonClicked();
    // Bound to the settings button.
    void SettingsClicked();
    // Bound to the collection button.
    void CollectionClicked();
    // Bound to a VIP skip control.
    void VipSkipped();
};
