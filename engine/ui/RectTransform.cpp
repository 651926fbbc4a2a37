/*
 * Turns anchors, pivot, anchored position and size delta into actual rectangles and matrices.
 * Resolve does the arithmetic for one level, while rect() and localToScreenMatrix() climb the
 * parents recursively until they meet a canvas that isn't nested, which supplies its own rectangle
 * and matrix. The screen queries, corner functions and hit test build on those two. Results aren't
 * cached, so a changed field shows up in the next query, at the price of another climb.
 */
#include "engine/ui/RectTransform.h"

#include <cctype>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiBehaviour.h"

namespace engine {

glm::vec4 HexColor(std::string_view hex) {
    if (!hex.empty() && hex.front() == '#') hex.remove_prefix(1);
    // Wrong lengths and non-hex digits both give opaque magenta instead of failing. Six digits
    // leave alpha at its preset 255, so "#FF8000" becomes 255, 128, 0, 255.
    if (hex.size() != 6 && hex.size() != 8) return {1.0f, 0.0f, 1.0f, 1.0f};
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    int v[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < hex.size() / 2; ++i) {
        int hi = nibble(hex[2 * i]), lo = nibble(hex[2 * i + 1]);
        if (hi < 0 || lo < 0) return {1.0f, 0.0f, 1.0f, 1.0f};
        v[i] = hi * 16 + lo;
    }
    return Rgba(v[0], v[1], v[2], v[3]);
}

RectTransform& UiBehaviour::rectTransform() const { return RectTransform::Of(gameObject()); }

RectTransform& RectTransform::Of(GameObject& obj) {
    if (auto* rt = obj.GetComponent<RectTransform>()) return *rt;
    return obj.AddComponent<RectTransform>();
}

RectTransform& CreateUiObject(std::string name, Transform* parent) {
    GameObject& go = CreateGameObject(std::move(name), parent);
    return go.AddComponent<RectTransform>();
}

void RectTransform::StretchToParent(RectOffset insets) {
    anchorMin = {0.0f, 0.0f};
    anchorMax = {1.0f, 1.0f};
    SetOffsetMin({insets.left, insets.bottom});
    SetOffsetMax({-insets.right, -insets.top});
}

void RectTransform::CenterIn(glm::vec2 size, glm::vec2 position) { AnchorAt({0.5f, 0.5f}, size, position); }

void RectTransform::AnchorAt(glm::vec2 anchorAndPivot, glm::vec2 size, glm::vec2 position) {
    anchorMin = anchorMax = pivot = anchorAndPivot;
    sizeDelta = size;
    anchoredPosition = position;
}

void RectTransform::StretchHorizontally(float anchorY, float height, float y, float insetLeft, float insetRight) {
    anchorMin = {0.0f, anchorY};
    anchorMax = {1.0f, anchorY};
    pivot = {0.5f, anchorY};
    // With insets of 10 left and 30 right, sizeDelta.x is -40 and the centre shifts by -10, so the
    // edges land 10 inside the left anchor and 30 inside the right one.
    sizeDelta = {-(insetLeft + insetRight), height};
    anchoredPosition = {(insetLeft - insetRight) * 0.5f, y};
}

void RectTransform::StretchVertically(float anchorX, float width, float x, float insetBottom, float insetTop) {
    anchorMin = {anchorX, 0.0f};
    anchorMax = {anchorX, 1.0f};
    pivot = {anchorX, 0.5f};
    sizeDelta = {width, -(insetBottom + insetTop)};
    anchoredPosition = {x, (insetBottom - insetTop) * 0.5f};
}

// Moves the lower-left corner alone. The size shrinks by the offset and the pivot takes the share
// (1 - pivot) of it, which leaves offsetMax() unchanged; SetOffsetMax mirrors this with the share
// pivot.
void RectTransform::SetOffsetMin(glm::vec2 v) {
    glm::vec2 offset = v - offsetMin();
    sizeDelta -= offset;
    anchoredPosition += offset * (glm::vec2(1.0f) - pivot);
}

void RectTransform::SetOffsetMax(glm::vec2 v) {
    glm::vec2 offset = v - offsetMax();
    sizeDelta += offset;
    anchoredPosition += offset * pivot;
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    float parentSize = 0.0f;
    if (Transform* p = transform().parent()) {
        if (auto* prt = p->gameObject().GetComponent<RectTransform>()) parentSize = prt->rect().size()[axis];
    }
    // The anchors already contribute their span of the parent, so only the remainder is stored: a
    // size of 300 under a 400 wide parent with anchors 0 and 1 gives -100. Without a parent
    // rectangle the span counts as 0.
    sizeDelta[axis] = size - parentSize * (anchorMax[axis] - anchorMin[axis]);
}

// Along one axis, a parent from -100 to 100 with anchors 0.25 and 0.75 puts the anchor points at
// -50 and 50. A sizeDelta of 10 makes the size 110, and with pivot 0.5 and no offset the pivot
// sits at 0 and outRect runs from -55 to 55.
void RectTransform::Resolve(const UiRect& parentRect, UiRect& outRect, glm::vec2& outPivotPos) const {
    glm::vec2 pmin = parentRect.min(), psize = parentRect.size();
    glm::vec2 aMin = pmin + anchorMin * psize;
    glm::vec2 aMax = pmin + anchorMax * psize;
    glm::vec2 size = (aMax - aMin) + sizeDelta;
    outPivotPos = aMin + (aMax - aMin) * pivot + anchoredPosition;
    outRect = UiRect{-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

glm::mat3 RectTransform::LocalMatrix(glm::vec2 pivotPos) const {
    const Transform& t = transform();
    glm::mat3 r = glm::mat3_cast(t.localRotation());
    glm::vec2 s = glm::vec2(t.localScale()) * visualScale;
    glm::mat3 m(1.0f);
    // Only the x and y parts of the rotated axes are kept, so the 3D rotation is flattened onto
    // the canvas plane. The third column holds the translation, which is why points are multiplied
    // with a third component of 1.
    m[0] = glm::vec3(r[0][0] * s.x, r[0][1] * s.x, 0.0f);
    m[1] = glm::vec3(r[1][0] * s.y, r[1][1] * s.y, 0.0f);
    m[2] = glm::vec3(pivotPos, 1.0f);
    return m;
}

namespace {
RectTransform* ParentRect(const RectTransform& rt) {
    Transform* p = rt.transform().parent();
    return p ? p->gameObject().GetComponent<RectTransform>() : nullptr;
}
Canvas* RootCanvasOn(const RectTransform& rt) {
    auto* c = rt.gameObject().GetComponent<Canvas>();
    // A nested canvas is laid out like an ordinary rectangle, so the climb continues past it.
    if (c && !c->isNested()) return c;
    return nullptr;
}
}  // namespace

UiRect RectTransform::rect() const {
    if (Canvas* c = RootCanvasOn(*this)) return c->rootRect();
    RectTransform* parent = ParentRect(*this);
    UiRect parentRect = parent ? parent->rect() : UiRect{};
    UiRect r;
    glm::vec2 p;
    Resolve(parentRect, r, p);
    return r;
}

glm::mat3 RectTransform::localToScreenMatrix() const {
    if (Canvas* c = RootCanvasOn(*this)) return c->rootMatrix();
    RectTransform* parent = ParentRect(*this);
    if (!parent) {
        UiRect r;
        glm::vec2 p;
        Resolve(UiRect{}, r, p);
        return LocalMatrix(p);
    }
    UiRect r;
    glm::vec2 p;
    Resolve(parent->rect(), r, p);
    // The local matrix applies first and carries a point into the parent's pivot-relative space,
    // which the parent's matrix then takes to the screen.
    return parent->localToScreenMatrix() * LocalMatrix(p);
}

glm::vec2 RectTransform::LocalToScreen(glm::vec2 local) const {
    return glm::vec2(localToScreenMatrix() * glm::vec3(local, 1.0f));
}

glm::vec2 RectTransform::ScreenToLocal(glm::vec2 screen) const {
    glm::mat3 m = localToScreenMatrix();
    // A scale of zero collapses the matrix and leaves no inverse, so the pivot point is returned.
    if (std::abs(glm::determinant(m)) < 1e-12f) return glm::vec2(0.0f);
    return glm::vec2(glm::inverse(m) * glm::vec3(screen, 1.0f));
}

std::array<glm::vec2, 4> RectTransform::GetScreenCorners() const {
    glm::mat3 m = localToScreenMatrix();
    UiRect r = rect();
    auto tr = [&](float x, float y) { return glm::vec2(m * glm::vec3(x, y, 1.0f)); };
    return {tr(r.xMin(), r.yMin()), tr(r.xMin(), r.yMax()), tr(r.xMax(), r.yMax()), tr(r.xMax(), r.yMin())};
}

UiRect RectTransform::screenRect() const {
    auto c = GetScreenCorners();
    // Rotation or negative scale can make any corner the lowest or leftmost, so all four are
    // compared.
    glm::vec2 lo = c[0], hi = c[0];
    for (auto& p : c) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return UiRect::FromMinMax(lo, hi);
}

bool RectTransform::Contains(glm::vec2 screenPoint) const {
    glm::mat3 m = localToScreenMatrix();
    // Checked here rather than through ScreenToLocal, whose fallback of (0, 0) is the pivot and
    // would usually count as inside.
    if (std::abs(glm::determinant(m)) < 1e-12f) return false;
    glm::vec2 local = glm::vec2(glm::inverse(m) * glm::vec3(screenPoint, 1.0f));
    return rect().Contains(local);
}

Canvas* RectTransform::canvas() const {
    Canvas* found = nullptr;
    // The walk goes on to the top of the hierarchy and keeps the last canvas found, so the
    // outermost one wins over nested ones.
    for (const Transform* t = &transform(); t; t = t->parent())
        if (auto* c = t->gameObject().GetComponent<Canvas>()) found = c;
    return found;
}

}  // namespace engine
