// One-purpose views used across the scenes: hiding an object at the end of its animation, a
// steadily turning object, a quad sized to its sprite, a polish drop caught
// by the brush tip, and an object that follows the painter's hit point.
#pragma once

#include <glm/glm.hpp>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
class Sprite;
}  // namespace engine

// Hides its own object; an animation calls Deactivate at its end.
class AnimationDeativator : public engine::Component {
public:
    void Deactivate();
};

// Turns its object about its local z axis, rotSpeed turns per minute (rotSpeed × 6 degrees a second).
class Rotter : public engine::Component {
public:
    float rotSpeed = 1.0f;
    void Update() override;
};

// On its first frame sizes the quad of its MeshRenderer to the aspect of `spriteToUse`.
class ResizeQuadToSprite : public engine::Component {
public:
    std::shared_ptr<engine::Sprite> spriteToUse;
    void Start() override;
};

// What a brush tip's collision painter offers to DisintegrateDrop: its drop counter. The
// painter derives from this (besides engine::Component), so the drop finds it on the tip.
class DropCounter {
public:
    virtual ~DropCounter() = default;
    // One more drop was caught by the tip.
    virtual void AddDrop() = 0;
};

// A polish drop: when a trigger tagged "brushTip" touches it (and it is not the object named
// "droplet"), it becomes a child of the tip, once, and adds one to the tip's drop counter.
class DisintegrateDrop : public engine::Component {
public:
    static constexpr const char* kBrushTipTag = "brushTip";
    bool startDisintegrating = false;
    void OnTriggerEnter(engine::Collider& other) override;
};

// Moves `tool` to every hit point of a painter's class-wide hit event (world positions).
class HitPointFollower : public engine::Component {
public:
    engine::Handle<engine::GameObject> tool;
    // Follows `hits` from now on (the painter's event); the subscription ends with this component.
    void Follow(engine::Event<glm::vec3>& hits);

private:
    engine::Subscription mHits;
};
