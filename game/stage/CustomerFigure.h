// The customer figures: the regular and the VIP template (registered as prefabs under the paths
// below), their body, garments, hair and eyes made from the mesh toolkit, their colour lists, and
// the animation controller that walks a customer in, sits her down, keeps her lively while she
// waits, and walks her out (normally with a happy hop, or after a skipped offer with a shrug).
// The clips raise "CharacterMovedIn", "CharacterSitting", "HappyConfetti" and "CharacterMovedOut".
#pragma once

#include <cstdint>
#include <memory>

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {
class AnimatorController;
class Transform;
}  // namespace engine

namespace CustomerFigure {

inline constexpr const char* kCustomerPrefab = "Prefab/Characters/Customer";
inline constexpr const char* kVipCustomerPrefab = "Prefab/Characters/VipCustomer";

// Clip lengths in seconds (the walk-in ends at the chair; the sit-down ends seated).
inline constexpr float kWalkInSeconds = 3.6f;
inline constexpr float kSitDownSeconds = 1.0f;
inline constexpr float kWalkOutSeconds = 4.6f;
inline constexpr float kSkipWalkOutSeconds = 4.4f;

// Registers both templates in this run's resources.
void RegisterPrefabs();
// The controller every customer plays (made once per process).
std::shared_ptr<const engine::AnimatorController> Controller();

}  // namespace CustomerFigure

// The figure's joints and the one place its pose is written from animation values.
class CustomerRig : public engine::Component {
public:
    // One pose: where the figure stands (in its spawner's space) and how its limbs bend.
    struct Pose {
        glm::vec3 position{0.0f};
        float yaw = 0.0f;          // degrees about y; 0 faces +z
        float walkPhase = 0.0f;    // radians of the walk cycle
        float walk = 0.0f;         // 0 standing, 1 full stride
        float sit = 0.0f;          // 0 standing, 1 seated
        float hop = 0.0f;          // metres the body is lifted
        float armsUp = 0.0f;       // 0 at the sides, 1 raised in joy
        float armsForward = 0.0f;  // 0 at the sides, 1 resting on the table
        float headYaw = 0.0f;      // degrees
        float headTilt = 0.0f;     // degrees
        float breath = 0.0f;       // -1..1
        float blink = 0.0f;        // 0 open, 1 closed
    };

    engine::Transform* hips = nullptr;
    engine::Transform* spine = nullptr;
    engine::Transform* head = nullptr;
    engine::Transform* eyes = nullptr;
    engine::Transform* shoulder[2] = {nullptr, nullptr};
    engine::Transform* elbow[2] = {nullptr, nullptr};
    engine::Transform* hip[2] = {nullptr, nullptr};
    engine::Transform* knee[2] = {nullptr, nullptr};
    float hipsHeight = 0.70f;

    // Writes the pose into the joints and the figure's own transform. The head follows the pose
    // at most kHeadTurnRate fast, so that a change of clip (the seated idle to standing up) turns
    // it rather than snapping it round.
    void Apply(const Pose& pose);

    static constexpr float kHeadTurnRate = 150.0f;  // degrees per second

private:
    bool mHeadKnown = false;
    uint64_t mHeadFrame = 0;
    glm::vec2 mHeadAtFrameStart{0.0f};  // yaw, tilt as shown at the start of this frame
    glm::vec2 mHead{0.0f};              // yaw, tilt as shown now
};
