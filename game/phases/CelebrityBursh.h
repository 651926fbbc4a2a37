// The celebrity brush: a small drag tool that moves its object with the finger on the ground
// (the motion of Brush, without its contact reactions and end of drag): seen from above, the
// object stays under the finger; seen along the ground, the drag at the object's depth is laid on
// the ground, (dx, 0, -dy) for a camera looking along -z. Switching it on opens the readiness gate, so the finger moves it at once. The game puts
// it on the finished hand of the celebration, so that the customer's new nails can be slid into
// the picture before the snapshot; hidden, the hand goes back where the scene placed it.
// Listens to the input manager from its creation (the input manager must exist by then, or the
// listeners are added when it is first switched on); moves only while switched on.
#pragma once

#include <optional>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

class SandingHandler;

class CelebrityBursh : public engine::Component {
public:
    SandingHandler* sandingHandler = nullptr;  // faded hint when the object is the sanding machine
    float _sensitivity = 1.0f;
    // How far (world units, on the ground) the finger may take the object from where it was
    // placed; 0: anywhere. A hand slid out of the picture could not be brought back.
    float reach = 0.0f;

    void StartMove(glm::vec2 startPos);
    void Move(glm::vec2 currentScreenPos);

    // Where it was placed for this showing, and what a drag did last (for tests and tools).
    glm::vec3 home() const { return mHome; }
    glm::vec3 lastDelta() const { return delta; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Listen();
    glm::vec3 ScreenToWorld(glm::vec2 screen) const;
    // The point on the object's ground plane under a screen point, when the camera looks down on it.
    std::optional<glm::vec3> OnGround(glm::vec2 screen) const;

    float _camDist = 0.0f;
    glm::vec3 _lastPos{0.0f};
    glm::vec3 currentPos{0.0f};
    glm::vec3 delta{0.0f};
    glm::vec3 mHome{0.0f};
    float mGroundHeight = 0.0f;
    bool mOnGround = false;  // this drag follows the ground point under the finger
    bool mPlaced = false;
    engine::Subscriptions mSubscriptions;
};
