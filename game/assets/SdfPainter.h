// A small painter for the game's procedural pictures (item icons, buttons' icons, badges):
// shapes are signed distance functions in pixel space (origin top left, y down, negative
// inside), filled with solid colours or gradients, with soft anti-aliased edges, soft shadows
// and strokes, composited "over" into an RGBA canvas that becomes a UI sprite. CPU only; each
// layer is evaluated only inside the bounding box it is given. Not for run-time drawing.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

namespace engine {
class Sprite;
}

namespace art {

// A signed distance in pixels: negative inside the shape.
using Sdf = std::function<float(glm::vec2)>;

// How a shape is coloured.
struct Paint {
    enum class Kind { Solid, Linear, Radial };
    Kind kind = Kind::Solid;
    glm::vec4 color{1.0f};         // solid colour, or the gradient's start
    glm::vec4 color2{1.0f};        // the gradient's end
    glm::vec2 from{0.0f}, to{0.0f};  // linear: start and end points; radial: centre and a point on the rim
    float opacity = 1.0f;

    static Paint Solid(glm::vec4 c) { return {.kind = Kind::Solid, .color = c}; }
    static Paint Linear(glm::vec4 a, glm::vec4 b, glm::vec2 from, glm::vec2 to) {
        return {.kind = Kind::Linear, .color = a, .color2 = b, .from = from, .to = to};
    }
    static Paint Radial(glm::vec4 inner, glm::vec4 outer, glm::vec2 centre, float radius) {
        return {.kind = Kind::Radial, .color = inner, .color2 = outer, .from = centre, .to = centre + glm::vec2(radius, 0)};
    }
    // The colour at a point (straight alpha).
    glm::vec4 At(glm::vec2 p) const;
};

// A bounding box in pixels (min inclusive, max exclusive); an empty box means the whole canvas.
struct Box {
    glm::vec2 min{0.0f}, max{0.0f};
    bool empty() const { return max.x <= min.x || max.y <= min.y; }
    static Box Around(glm::vec2 centre, glm::vec2 halfSize) { return {centre - halfSize, centre + halfSize}; }
    Box Grown(float by) const { return {min - glm::vec2(by), max + glm::vec2(by)}; }
};

class Canvas {
public:
    Canvas(int width, int height);

    int width() const { return mWidth; }
    int height() const { return mHeight; }
    glm::vec2 size() const { return {static_cast<float>(mWidth), static_cast<float>(mHeight)}; }
    glm::vec2 centre() const { return size() * 0.5f; }

    // Fills the shape; `feather` is the width of the soft edge in pixels.
    void Fill(const Sdf& shape, const Paint& paint, Box box = {}, float feather = 1.0f);
    // A soft shadow of the shape moved by `offset`, blurred over `blur` pixels.
    void Shadow(const Sdf& shape, glm::vec2 offset, float blur, glm::vec4 color, Box box = {});
    // An outline of the shape, `width` pixels wide, centred on its edge.
    void Stroke(const Sdf& shape, float width, const Paint& paint, Box box = {}, float feather = 1.0f);
    // Paints `paint` only where the shape `clip` is (e.g. a highlight inside a body).
    void FillClipped(const Sdf& shape, const Sdf& clip, const Paint& paint, Box box = {}, float feather = 1.0f);

    // The pixel (straight alpha), row 0 at the top.
    glm::vec4 Pixel(int x, int y) const;
    // RGBA8 pixels, rows top to bottom, straight alpha.
    std::vector<uint8_t> ToRgba8() const;
    // A UI sprite of the canvas (bilinear, mipmapped for pictures drawn smaller).
    std::shared_ptr<engine::Sprite> ToSprite(float pixelsPerUnit = 1.0f) const;

private:
    void Blend(int x, int y, glm::vec4 straight, float coverage);
    template <class F>
    void ForEach(Box box, F&& fn);

    int mWidth, mHeight;
    std::vector<glm::vec4> mPixels;  // premultiplied
};

// Shapes. Angles in degrees; points in pixels.
namespace sdf {
Sdf Circle(glm::vec2 centre, float radius);
Sdf Ellipse(glm::vec2 centre, glm::vec2 radii);
// A box with rounded corners (halfSize includes the rounding).
Sdf RoundBox(glm::vec2 centre, glm::vec2 halfSize, float radius);
// A box with a different radius per corner: top-left, top-right, bottom-right, bottom-left.
Sdf RoundBox4(glm::vec2 centre, glm::vec2 halfSize, glm::vec4 radii);
// A thick line with round ends.
Sdf Capsule(glm::vec2 a, glm::vec2 b, float radius);
// A closed polygon (either winding).
Sdf Polygon(std::vector<glm::vec2> points);
// A star with `points` tips between the inner and outer radius.
Sdf Star(glm::vec2 centre, int points, float outer, float inner, float rotationDeg = -90.0f);
// A heart whose widest span is about 2 × size, centred on `centre`.
Sdf Heart(glm::vec2 centre, float size);
// A ring (annulus) between two radii.
Sdf Ring(glm::vec2 centre, float radius, float thickness);
// An arc of a ring from `startDeg` sweeping `sweepDeg` (clockwise on screen, 0 = up), with round ends.
Sdf Arc(glm::vec2 centre, float radius, float thickness, float startDeg, float sweepDeg);
// A pie slice of a circle from `startDeg` sweeping `sweepDeg` (clockwise on screen, 0 = up).
Sdf PieSlice(glm::vec2 centre, float radius, float startDeg, float sweepDeg);

Sdf Union(Sdf a, Sdf b);
Sdf SmoothUnion(Sdf a, Sdf b, float k);
Sdf Subtract(Sdf a, Sdf b);  // a without b
Sdf Intersect(Sdf a, Sdf b);
Sdf Grow(Sdf a, float by);   // positive grows, negative shrinks
Sdf Rotated(Sdf a, glm::vec2 pivot, float degrees);
Sdf Scaled(Sdf a, glm::vec2 pivot, float factor);
Sdf Translated(Sdf a, glm::vec2 by);
}  // namespace sdf

// Colour helpers.
glm::vec4 Hex(const char* hex);
glm::vec4 Mix(glm::vec4 a, glm::vec4 b, float t);
glm::vec4 Lighter(glm::vec4 c, float amount);  // towards white
glm::vec4 Darker(glm::vec4 c, float amount);   // towards black
glm::vec4 WithAlpha(glm::vec4 c, float a);

}  // namespace art
