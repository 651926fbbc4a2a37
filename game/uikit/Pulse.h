// A gentle breathing scale on an interface element (the play button, the VIP offer), so that
// the thing to press next draws the eye. Restarts each time the object is shown.
#pragma once

#include "engine/core/Component.h"

class Pulse : public engine::Component {
public:
    float amount = 0.045f;  // relative size change
    float speed = 3.6f;     // radians per second

    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

private:
    float mTime = 0.0f;
};
