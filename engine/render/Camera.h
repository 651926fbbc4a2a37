// A camera component: where the scene is seen from, with a perspective (or orthographic) lens.
// The renderer draws every enabled camera in `depth` order, into the game view or its target
// texture. The camera looks along its transform's +z (left-handed world); ViewMatrix() flips z
// for GL. Screen coordinates are game-view pixels from the bottom left.
#pragma once

#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Platform.h"
#include "engine/render/Ray.h"

namespace engine {

class RenderTexture;

enum class CameraClear { SolidColor, DepthOnly, Nothing };

class Camera : public Component {
public:
    Camera();
    ~Camera() override;

    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.1f;
    float farClipPlane = 200.0f;
    glm::vec4 backgroundColor{0.98f, 0.86f, 0.88f, 1.0f};
    int cullingMask = -1;  // bit per layer: objects whose (1 << layer) is in the mask are drawn
    int depth = 0;         // lower depth draws first
    CameraClear clearFlags = CameraClear::SolidColor;
    bool orthographic = false;
    float orthographicSize = 5.0f;  // half the view height in world units
    // Draw into this texture instead of the game view (its aspect ratio is used).
    std::shared_ptr<RenderTexture> targetTexture;
    // The narrowest shape (width / height) the shots are framed for. On a game view narrower
    // than this (a tall phone) the camera keeps the framing's sides and shows more above and
    // below: the vertical field of view (or orthographic size) opens up. 0 turns this off;
    // a camera drawing into a texture never does it.
    float framedAspect = kPortraitAspect;

    // The enabled camera tagged "MainCamera", else the first enabled one, else nullptr.
    static Camera* main();
    // Every enabled camera, in the order they were enabled.
    static const std::vector<Camera*>& allCameras();

    // Width / height of what this camera draws into (the game view, or targetTexture when set).
    float aspect() const;
    // The vertical field of view drawn (degrees): fieldOfView, opened up on a view narrower than
    // framedAspect. The orthographic half height drawn, the same way.
    float drawnFieldOfView() const;
    float drawnOrthographicSize() const;
    // Size in pixels of what this camera draws into.
    glm::vec2 pixelSize() const;
    // World to camera space in GL's convention (looking down -z).
    glm::mat4 ViewMatrix() const;
    // Camera space to clip space.
    glm::mat4 ProjectionMatrix() const;
    glm::mat4 ViewProjectionMatrix() const { return ProjectionMatrix() * ViewMatrix(); }

    // World point to screen: x, y in pixels from the bottom left, z the distance in front of the camera.
    glm::vec3 WorldToScreenPoint(glm::vec3 world) const;
    // Screen point (x, y pixels from the bottom left; z distance in front of the camera) to world.
    glm::vec3 ScreenToWorldPoint(glm::vec3 screen) const;
    // World point to viewport coordinates (0..1 from the bottom left; z distance).
    glm::vec3 WorldToViewportPoint(glm::vec3 world) const;
    // The ray from the camera through a screen point (starts on the near plane, unit direction).
    Ray ScreenPointToRay(glm::vec2 screen) const;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
