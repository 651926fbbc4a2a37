/*
 * Keeps one shared list of the enabled cameras and turns a camera's transform and lens settings
 * into matrices, screen points and rays. The list holds raw pointers, so OnDisable and the
 * destructor both take the camera out. Projecting and unprojecting read the same drawn lens size
 * and aspect(), which keeps a point sent to the screen and back where it began. No matrix is
 * stored: each call works from the current transform and target size.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {
std::vector<Camera*>& CameraRegistry() {
    static std::vector<Camera*> cams;
    return cams;
}
void Unregister(Camera* c) {
    auto& r = CameraRegistry();
    // Does nothing when the camera is absent, so being disabled and then destroyed is fine.
    r.erase(std::remove(r.begin(), r.end(), c), r.end());
}
}  // namespace

Camera::Camera() = default;
Camera::~Camera() { Unregister(this); }

void Camera::OnEnable() {
    auto& r = CameraRegistry();
    // Enabling twice must not list a camera twice; the order here decides the fallback in main().
    if (std::find(r.begin(), r.end(), this) == r.end()) r.push_back(this);
}

void Camera::OnDisable() { Unregister(this); }

Camera* Camera::main() {
    auto& r = CameraRegistry();
    for (Camera* c : r)
        if (c->gameObject().tag == "MainCamera") return c;
    return r.empty() ? nullptr : r.front();
}

const std::vector<Camera*>& Camera::allCameras() { return CameraRegistry(); }

glm::vec2 Camera::pixelSize() const {
    if (targetTexture) return {static_cast<float>(targetTexture->width()), static_cast<float>(targetTexture->height())};
    // At least one pixel each way, so a minimised window does not cause a division by zero.
    return {static_cast<float>(std::max(Screen::Width(), 1)), static_cast<float>(std::max(Screen::Height(), 1))};
}

float Camera::aspect() const {
    glm::vec2 s = pixelSize();
    return s.y > 0.0f ? s.x / s.y : 1.0f;
}

namespace {
// How much taller than framed the view is: 1 when it is at least as wide as framedAspect.
float Opening(const Camera& c) {
    if (c.targetTexture || c.framedAspect <= 0.0f) return 1.0f;
    const float a = c.aspect();
    // With framedAspect 0.5 and a 400x1000 view, a is 0.4 and the opening is 0.5 / 0.4 = 1.25.
    return a > 0.0f && a < c.framedAspect ? c.framedAspect / a : 1.0f;
}
}  // namespace

float Camera::drawnFieldOfView() const {
    const float fov = std::clamp(fieldOfView, 0.01f, 179.0f);
    const float opening = Opening(*this);
    if (opening == 1.0f) return fov;
    // View height grows with the tangent of the half angle, not the angle itself: 60 degrees
    // opened by 1.25 gives about 71.6, not 75.
    const float half = std::atan(std::tan(glm::radians(fov) * 0.5f) * opening);
    return std::clamp(glm::degrees(half * 2.0f), 0.01f, 179.0f);
}

float Camera::drawnOrthographicSize() const { return orthographicSize * Opening(*this); }

glm::mat4 Camera::ViewMatrix() const {
    const Transform& t = transform();
    // Scale is left out, so a scaled transform does not stretch the view.
    glm::mat4 camToWorld = glm::translate(glm::mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
    // The world is left-handed (+z forward); GL's eye space looks down -z, so flip z.
    return glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(camToWorld);
}

glm::mat4 Camera::ProjectionMatrix() const {
    float n = std::max(nearClipPlane, 1e-4f);
    // Keeps far beyond near when the settings are equal or swapped: near 0.1 and far 0.05 give far
    // 0.101.
    float f = std::max(farClipPlane, n + 1e-3f);
    if (orthographic) {
        float h = drawnOrthographicSize(), w = h * aspect();
        return glm::ortho(-w, w, -h, h, n, f);
    }
    return glm::perspective(glm::radians(drawnFieldOfView()), aspect(), n, f);
}

glm::vec3 Camera::WorldToViewportPoint(glm::vec3 world) const {
    glm::vec4 eye = ViewMatrix() * glm::vec4(world, 1.0f);
    glm::vec4 clip = ProjectionMatrix() * eye;
    // In perspective a point behind the camera has a negative w, so its x and y come out mirrored;
    // callers must check that the returned z is positive.
    float w = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, -eye.z};
}

glm::vec3 Camera::WorldToScreenPoint(glm::vec3 world) const {
    glm::vec3 v = WorldToViewportPoint(world);
    glm::vec2 s = pixelSize();
    return {v.x * s.x, v.y * s.y, v.z};
}

glm::vec3 Camera::ScreenToWorldPoint(glm::vec3 screen) const {
    glm::vec2 s = pixelSize();
    float nx = screen.x / s.x * 2.0f - 1.0f;
    float ny = screen.y / s.y * 2.0f - 1.0f;
    glm::vec3 local;
    if (orthographic) {
        const float h = drawnOrthographicSize();
        local = {nx * h * aspect(), ny * h, screen.z};
    } else {
        float tanHalf = std::tan(glm::radians(drawnFieldOfView()) * 0.5f);
        // Half the view height at distance z is tanHalf * z, so z = 0 gives the camera's own
        // position whatever the pixel.
        local = {nx * tanHalf * aspect() * screen.z, ny * tanHalf * screen.z, screen.z};
    }
    const Transform& t = transform();
    // Local space here already has +z forward, so the flip in ViewMatrix() is not needed.
    return t.position() + t.rotation() * local;
}

Ray Camera::ScreenPointToRay(glm::vec2 screen) const {
    float n = std::max(nearClipPlane, 1e-4f);
    glm::vec3 a = ScreenToWorldPoint({screen.x, screen.y, n});
    // Two depths on the same pixel give the direction for both lenses: spreading from the eye in
    // perspective, parallel in orthographic.
    glm::vec3 b = ScreenToWorldPoint({screen.x, screen.y, n + 1.0f});
    glm::vec3 d = b - a;
    float l = glm::length(d);
    return {a, l > 1e-12f ? d / l : transform().forward()};
}

}  // namespace engine
