#include "game/phases/CelebrityBursh.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Ray.h"
#include "game/phases/Brush.h"
#include "game/phases/InputManager.h"
#include "game/phases/SandingHandler.h"

namespace {
float DistanceFromCamera(const engine::Transform& t) {
    engine::Camera* cam = engine::Camera::main();
    return cam ? glm::distance(cam->transform().position(), t.position()) : 0.0f;
}
}  // namespace

void CelebrityBursh::Awake() {
    _camDist = DistanceFromCamera(transform());
    Listen();
}

void CelebrityBursh::Listen() {
    InputManager* input = InputManager::inst;
    if (!input || mSubscriptions.Size() > 0) return;
    mSubscriptions += input->OnClickCallback.Subscribe([this](glm::vec2 p) { StartMove(p); });
    mSubscriptions += input->OnDragCallback.Subscribe([this](glm::vec2 p) { Move(p); });
}

void CelebrityBursh::OnEnable() {
    Listen();
    mHome = transform().position();  // where the scene put it for this showing
    mPlaced = true;
    if (InputManager* input = InputManager::inst) input->IS_READY_TO_MOVE = true;
}

void CelebrityBursh::OnDisable() {
    // Back where it was placed, so the next showing does not start where a finger left it.
    if (mPlaced) transform().SetPosition(mHome);
}

void CelebrityBursh::OnDestroy() { mSubscriptions.Clear(); }

glm::vec3 CelebrityBursh::ScreenToWorld(glm::vec2 screen) const {
    engine::Camera* cam = engine::Camera::main();
    return cam ? cam->ScreenToWorldPoint(glm::vec3(screen, _camDist)) : glm::vec3(screen, 0.0f);
}

std::optional<glm::vec3> CelebrityBursh::OnGround(glm::vec2 screen) const {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return std::nullopt;
    const engine::Ray ray = cam->ScreenPointToRay(screen);
    // A camera looking along the ground sees no ground point under the finger.
    if (std::abs(ray.direction.y) < 0.2f) return std::nullopt;
    const float along = (mGroundHeight - ray.origin.y) / ray.direction.y;
    if (along <= 0.0f) return std::nullopt;
    return ray.GetPoint(along);
}

void CelebrityBursh::StartMove(glm::vec2 startPos) {
    if (!isActiveAndEnabled()) return;  // a hidden object is not under the finger
    if (gameObject().name == "SandingMachine" && sandingHandler) sandingHandler->FadeoutTutorialLoop();
    // The camera may have moved to another shot since the tool was made: measure again.
    _camDist = DistanceFromCamera(transform());
    mGroundHeight = transform().position().y;
    mOnGround = OnGround(startPos).has_value();
    _lastPos = mOnGround ? *OnGround(startPos) : ScreenToWorld(startPos);
}

void CelebrityBursh::Move(glm::vec2 currentScreenPos) {
    if (!isActiveAndEnabled()) return;
    // Seen from above, the point of the ground under the finger leads the object, so it stays
    // under the finger; seen along the ground, the drag at the object's depth laid on the ground
    // (the motion of Brush).
    const std::optional<glm::vec3> ground = mOnGround ? OnGround(currentScreenPos) : std::nullopt;
    if (ground) {
        currentPos = *ground;
        delta = currentPos - _lastPos;
    } else {
        currentPos = ScreenToWorld(currentScreenPos);
        delta = GroundMotion(currentPos - _lastPos);
    }
    _lastPos = currentPos;
    const glm::vec3 next = transform().position() + delta * _sensitivity;
    transform().SetPosition(WithinReach(next, mHome, reach));
}
