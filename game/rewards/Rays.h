// The two ray images behind a reward's prize, turning in opposite directions: +1° and −1° about
// their z axes per frame (or per fixed step, as the tip jar turns them).
#pragma once

#include "engine/core/Component.h"

namespace engine {
class Transform;
}

class Rays : public engine::Component {
public:
    engine::Transform* raysBlue = nullptr;
    engine::Transform* raysPurple = nullptr;
    bool perFixedStep = false;

    void Update() override;
    void FixedUpdate() override;

private:
    void Turn();
};
