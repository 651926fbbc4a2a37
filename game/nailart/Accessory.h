// A draggable accessory of the accessories design: shown beside the nail, dragged in the
// horizontal plane; once it touches its spot (a trigger tagged "accessory_target") it slides
// into place, sparkles, buzzes and plays its sound, and 2 s later reports itself placed. The
// object is named with its number n (from 1), which picks its spot in each target group.
#pragma once

#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"

namespace engine {
struct AudioClip;
class GameObject;
class Transform;
}
class HapticsManager;
class StencilStepHandler;

namespace nailart {

// (In its own namespace: the content tables already name the accessory kinds `Accessory`.)
class Accessory : public engine::Component {
public:
    static constexpr float kSnapSpeed = 10.0f;
    static constexpr float kPlacedDistance = 0.01f;  // in the accessory's own local units
    static constexpr float kReportDelay = 2.0f;

    glm::vec3 startPos{0.0f};  // where it is shown first, beside the nail (local)
    StencilStepHandler* stencilStepHandler = nullptr;
    // Seven target groups (nail-shape order), each with folders "Normal" and "Vip" whose child
    // n - 1 is this accessory's spot.
    std::vector<engine::GameObject*> nailAccessoryTarget;
    engine::Transform* targetPos = nullptr;
    engine::GameObject* particleEffect1 = nullptr;  // the spot's marker while waiting
    engine::GameObject* particleEffect2 = nullptr;  // the burst on placement
    HapticsManager* vibration = nullptr;
    std::shared_ptr<engine::AudioClip> audioClip;

    bool isTargetFound() const { return mIsTargetFound; }
    bool isPlaced() const { return mIsPlaced; }

    void OnEnable() override;
    void OnPointerDown() override;
    void OnPointerDrag() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void LateUpdate() override;

private:
    int Number() const;

    bool mIsTargetFound = false;
    bool mIsPlaced = false;
    glm::vec3 screenPoint{0.0f};
    glm::vec3 offset{0.0f};
};

}  // namespace nailart
