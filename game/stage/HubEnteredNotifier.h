// The hub's "a customer is about to be scheduled" moment, as the stage hears it: the hub state
// derives from this and raises OnHubEntered; each customer figure finds it in the scene and
// leaves to make room. The stage holds only this, so it never includes the hub state.
#pragma once

#include "engine/core/Event.h"

class HubEnteredNotifier {
public:
    virtual ~HubEnteredNotifier() = default;

    // Raised right before a customer spawn is scheduled (the seated customer then leaves).
    engine::Event<> OnHubEntered;
};
