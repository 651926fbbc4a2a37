// Small value types of the interface toolkit: rectangles, paddings, alignment anchors and colour
// helpers. Plain data only; nothing here touches the scene or the GPU.
#pragma once

#include <glm/glm.hpp>
#include <cstdint>
#include <string_view>

namespace engine {

// An axis-aligned rectangle: position of its lower-left corner and its size (y up).
struct UiRect {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;

    float xMin() const { return x; }
    float yMin() const { return y; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    glm::vec2 min() const { return {x, y}; }
    glm::vec2 max() const { return {x + width, y + height}; }
    glm::vec2 size() const { return {width, height}; }
    glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // True when the point lies inside (edges included).
    bool Contains(glm::vec2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
    // The common part of two rectangles (zero size when they do not meet).
    UiRect Intersect(const UiRect& o) const {
        float x0 = glm::max(x, o.x), y0 = glm::max(y, o.y);
        float x1 = glm::min(xMax(), o.xMax()), y1 = glm::min(yMax(), o.yMax());
        return {x0, y0, glm::max(0.0f, x1 - x0), glm::max(0.0f, y1 - y0)};
    }
    static UiRect FromMinMax(glm::vec2 lo, glm::vec2 hi) { return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y}; }
};

// Inner margins of a layout group or insets of a stretched rectangle, in canvas units.
struct RectOffset {
    float left = 0.0f, right = 0.0f, top = 0.0f, bottom = 0.0f;
    float horizontal() const { return left + right; }
    float vertical() const { return top + bottom; }
};

// Where something sits inside a box: text alignment and the child alignment of layout groups.
enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

// 0 (left), 0.5 (centre) or 1 (right) for an anchor.
inline float AnchorX(TextAnchor a) { return static_cast<float>(static_cast<int>(a) % 3) * 0.5f; }
// 0 (top), 0.5 (middle) or 1 (bottom) for an anchor, measured downwards from the top.
inline float AnchorYFromTop(TextAnchor a) { return static_cast<float>(static_cast<int>(a) / 3) * 0.5f; }

// A colour from 0-255 channels (straight alpha).
constexpr glm::vec4 Rgba(int r, int g, int b, int a = 255) {
    return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f,
            static_cast<float>(a) / 255.0f};
}
// A colour from "#RRGGBB" or "#RRGGBBAA" (the '#' is optional); opaque magenta when malformed.
glm::vec4 HexColor(std::string_view hex);

}  // namespace engine
