/*
 * Keeps a list of enabled canvases and turns the screen size into a scale from canvas units to
 * pixels. rootRect and rootMatrix both build on scaleFactor, so layout and drawing agree for one
 * screen size. ActiveRoots filters that list into a sorted copy on each call.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"

namespace engine {

namespace {
// Enabled canvases, in the order they were enabled; they leave when disabled or destroyed.
std::vector<Canvas*>& Enabled() {
    static std::vector<Canvas*> list;
    return list;
}
uint64_t gNextSequence = 1;
}  // namespace

void Canvas::OnEnable() {
    auto& list = Enabled();
    if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
    // Given once and kept through disabling, so a canvas switched off and on keeps its place among
    // equal sortOrders.
    if (mSequence == 0) mSequence = gNextSequence++;
}

void Canvas::OnDisable() {
    auto& list = Enabled();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

float Canvas::scaleFactor() const {
    // At least 1, because a zero size would give a zero scale, and rootRect divides by it.
    float w = static_cast<float>(std::max(1, Screen::Width()));
    float h = static_cast<float>(std::max(1, Screen::Height()));
    float rw = std::max(1.0f, referenceResolution.x), rh = std::max(1.0f, referenceResolution.y);
    if (expand) return std::min(w / rw, h / rh);
    float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    float logW = std::log2(w / rw), logH = std::log2(h / rh);
    // Mixing logarithms lets opposite ratios cancel: with w/rw = 2, h/rh = 0.5 and m = 0.5, the
    // logs 1 and -1 average to 0 and the scale is 1, where a plain average gives 1.25.
    return std::exp2(logW + (logH - logW) * m);
}

UiRect Canvas::rootRect() const {
    float s = scaleFactor();
    float w = static_cast<float>(Screen::Width()) / s, h = static_cast<float>(Screen::Height()) / s;
    return UiRect{-w * 0.5f, -h * 0.5f, w, h};
}

glm::mat3 Canvas::rootMatrix() const {
    float s = scaleFactor();
    glm::mat3 m(1.0f);
    m[0][0] = s;
    m[1][1] = s;
    m[2] = glm::vec3(static_cast<float>(Screen::Width()) * 0.5f, static_cast<float>(Screen::Height()) * 0.5f, 1.0f);
    return m;
}

bool Canvas::isNested() const {
    for (const Transform* t = transform().parent(); t; t = t->parent())
        if (auto* c = t->gameObject().GetComponent<Canvas>(); c && c->enabled()) return true;
    return false;
}

std::vector<Canvas*> Canvas::ActiveRoots() {
    std::vector<Canvas*> out;
    for (Canvas* c : Enabled())
        if (c->isActiveAndEnabled() && !c->gameObject().destroyRequested() && !c->isNested()) out.push_back(c);
    std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) {
        if (a->sortOrder != b->sortOrder) return a->sortOrder < b->sortOrder;
        return a->mSequence < b->mSequence;
    });
    return out;
}

}  // namespace engine
