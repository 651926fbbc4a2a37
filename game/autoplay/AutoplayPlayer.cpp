/*
 * Builds the gestures that players return and answers their questions about chance and screen
 * positions. Gestures are plain lists of steps that the driver plays later, so nothing here
 * touches the input queue. The lookups return nothing when a target cannot be touched, which lets
 * a player simply pass for that frame.
 */
#include "game/autoplay/AutoplayPlayer.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/flow/GameFlow.h"

// Takes four frames to play: the press, two of waiting and the release.
Gesture Gesture::Tap(glm::vec2 at) {
    return Gesture{{{GestureStep::Kind::Press, at, 1}, {GestureStep::Kind::Wait, at, 2}, {GestureStep::Kind::Release, at, 1}}};
}

// Each stretch between neighbouring points gets the same share of the frames, whatever its length.
// Three points over 4 frames give t = 0.5, 1, 1.5 and 2: halfway, second point, halfway, last
// point. With fewer frames than stretches, some corners are skipped. Without the release the
// finger stays down for whatever follows.
Gesture Gesture::Drag(const std::vector<glm::vec2>& path, int frames, bool release) {
    Gesture g;
    // The driver passes over a gesture without steps.
    if (path.empty()) return g;
    g.steps.push_back({GestureStep::Kind::Press, path.front(), 1});
    const int moves = std::max(1, frames);
    // The path is walked at an even pace over the frames, point to point.
    for (int i = 1; i <= moves; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(moves) * static_cast<float>(path.size() - 1);
        // At the last move t equals the last index; the limits keep both a and b inside the path
        // there, and for a path of one point.
        const size_t a = std::min(static_cast<size_t>(t), path.size() - 1);
        const size_t b = std::min(a + 1, path.size() - 1);
        const float f = t - static_cast<float>(a);
        g.steps.push_back({GestureStep::Kind::Move, path[a] + (path[b] - path[a]) * f, 1});
    }
    if (release) g.steps.push_back({GestureStep::Kind::Release, path.back(), 1});
    return g;
}

Gesture Gesture::Back() { return Gesture{{{GestureStep::Kind::Back, {}, 1}}}; }

// At least one frame, because the driver counts down to exactly 0 and a wait of 0 would step past
// it.
Gesture Gesture::Wait(int frames) { return Gesture{{{GestureStep::Kind::Wait, {}, std::max(1, frames)}}}; }

Gesture& Gesture::Then(const Gesture& next) {
    steps.insert(steps.end(), next.steps.begin(), next.steps.end());
    return *this;
}

// The draw lies in [0, 1), so a chance of 0 never succeeds and 1 always does. Draws share the
// driver's generator, so an extra one shifts the later choices of the same seed.
bool AutoplayContext::Chance(double p) { return std::uniform_real_distribution<double>(0.0, 1.0)(random) < p; }

// Requires lo <= hi.
int AutoplayContext::Range(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); }

namespace AutoplayView {
GameFlow* Flow(engine::Scene& scene) {
    static engine::Handle<engine::GameObject> remembered;
    engine::GameObject* obj = remembered.Get();
    // The remembered object is dropped when it is gone, belongs to another scene, is about to be
    // destroyed or was renamed.
    if (!obj || &obj->scene() != &scene || obj->destroyRequested() || obj->name != "GameFlow") {
        obj = scene.FindIncludingInactive("GameFlow");
        remembered = obj;
    }
    return obj ? obj->GetComponent<GameFlow>() : nullptr;
}

engine::GameObject* Visible(engine::Scene& scene, std::string_view nameOrPath) {
    engine::GameObject* obj = scene.Find(nameOrPath);
    return obj && obj->activeInHierarchy() ? obj : nullptr;
}

std::optional<glm::vec2> UiPoint(engine::Scene& scene, std::string_view nameOrPath) {
    engine::GameObject* obj = Visible(scene, nameOrPath);
    if (!obj) return std::nullopt;
    auto* rt = obj->GetComponent<engine::RectTransform>();
    if (!rt) return std::nullopt;
    // Brings the layout up to date first, so the centre is not read from an outdated rectangle.
    engine::Ui::UpdateLayout();
    return rt->screenRect().center();
}

std::optional<glm::vec2> WorldPoint(glm::vec3 world) {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return std::nullopt;
    const glm::vec3 p = cam->WorldToScreenPoint(world);
    // A point behind the camera can still project to coordinates inside the view, so its depth is
    // checked too.
    if (p.z <= 0.0f || p.x < 0.0f || p.y < 0.0f || p.x > static_cast<float>(engine::Screen::Width()) ||
        p.y > static_cast<float>(engine::Screen::Height()))
        return std::nullopt;
    return glm::vec2(p.x, p.y);
}
}  // namespace AutoplayView
