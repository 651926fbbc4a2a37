// Painting runs per pixel; keep it fast in debug builds too (glm inlined, this file optimised).
#define GLM_FORCE_INLINE
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC optimize("O2")
#endif

#include "game/assets/SdfPainter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/ui/Sprite.h"

// Small helpers forced inline: debug builds do not inline anything else.
#define ART_INLINE inline __attribute__((always_inline))

namespace art {

namespace {
constexpr float kPi = 3.14159265358979f;

ART_INLINE float Min(float a, float b) { return a < b ? a : b; }
ART_INLINE float Max(float a, float b) { return a > b ? a : b; }
ART_INLINE float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
ART_INLINE float Abs(float v) { return v < 0.0f ? -v : v; }
ART_INLINE float Sqrt(float v) { return __builtin_sqrtf(v); }

// Turns a signed distance (negative inside) into coverage, with a soft band `feather` wide centred
// on the edge. With feather 1, d = 0 gives 0.5 and d = -0.25 gives about 0.84. The lower limit on
// `f` avoids dividing by zero for a hard edge.
ART_INLINE float SmoothCoverage(float d, float feather) {
    const float f = Max(feather, 1e-3f);
    float t = Clamp(0.5f - d / f, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

ART_INLINE float Dot2(glm::vec2 v) { return glm::dot(v, v); }

// Clockwise angle from "up" on screen (y down), 0..360.
float AngleFromUp(glm::vec2 d) {
    // Swapping the arguments and negating y puts zero at the top and makes angles grow clockwise:
    // a point to the right gives 90.
    float a = std::atan2(d.x, -d.y) * 180.0f / kPi;
    return a < 0.0f ? a + 360.0f : a;
}

// The inverse of AngleFromUp, as a unit vector: 90 gives (1, 0).
glm::vec2 DirFromUp(float deg) {
    const float r = deg * kPi / 180.0f;
    return {std::sin(r), -std::cos(r)};
}

bool InSweep(float angle, float start, float sweep) {
    // Adding 720 keeps fmod's input positive for negative starts, so sweeps may cross the top.
    // With start -6 and sweep 12, angle 357 gives 3 and is inside, while angle 10 gives 16 and is
    // outside.
    float rel = std::fmod(angle - start + 720.0f, 360.0f);
    return rel <= sweep;
}

// `u` has to be a unit vector, since the dot product is used directly as a length along it. The
// ray ends at `len`, and beyond either end the distance is to the end point.
float DistToRay(glm::vec2 p, glm::vec2 c, glm::vec2 u, float len) {
    float t = Clamp(glm::dot(p - c, u), 0.0f, len);
    return glm::length(p - c - u * t);
}
}  // namespace

glm::vec4 Paint::At(glm::vec2 p) const {
    glm::vec4 c = color;
    if (kind == Kind::Linear) {
        glm::vec2 d = to - from;
        // The minimum covers a gradient whose two points coincide: it then gives `color`
        // everywhere instead of dividing by zero.
        float len2 = Max(Dot2(d), 1e-6f);
        float t = Clamp(glm::dot(p - from, d) / len2, 0.0f, 1.0f);
        c = glm::mix(color, color2, t);
    } else if (kind == Kind::Radial) {
        // For a radial paint only the distance from `from` to `to` counts, as the radius. Beyond
        // it the colour stays `color2`.
        float r = Max(glm::length(to - from), 1e-3f);
        float t = Clamp(glm::length(p - from) / r, 0.0f, 1.0f);
        c = glm::mix(color, color2, t);
    }
    c.a *= opacity;
    return c;
}

// Sizes below 1 are raised to 1, so there is at least one pixel. mPixels is sized from mWidth and
// mHeight, so the class has to declare those two first. Pixels start fully transparent.
Canvas::Canvas(int width, int height)
    : mWidth(std::max(1, width)), mHeight(std::max(1, height)),
      mPixels(static_cast<size_t>(mWidth) * static_cast<size_t>(mHeight), glm::vec4(0.0f)) {}

template <class F>
void Canvas::ForEach(Box box, F&& fn) {
    int x0 = 0, y0 = 0, x1 = mWidth, y1 = mHeight;
    // An empty box means the whole canvas. Any other box limits the work, and whatever part of a
    // shape lies outside it isn't painted, so it should include the soft edge.
    if (!box.empty()) {
        // Bounds are rounded outwards and cut to the canvas, so Blend() can index without checks.
        // A box wholly outside gives an empty loop.
        x0 = std::max(0, static_cast<int>(std::floor(box.min.x)));
        y0 = std::max(0, static_cast<int>(std::floor(box.min.y)));
        x1 = std::min(mWidth, static_cast<int>(std::ceil(box.max.x)) + 1);
        y1 = std::min(mHeight, static_cast<int>(std::ceil(box.max.y)) + 1);
    }
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) fn(x, y, glm::vec2(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f));
}

void Canvas::Blend(int x, int y, glm::vec4 s, float coverage) {
    const float a = Clamp(s.a * coverage, 0.0f, 1.0f);
    if (a <= 0.0f) return;
    glm::vec4& d = mPixels[static_cast<size_t>(y) * static_cast<size_t>(mWidth) + static_cast<size_t>(x)];
    // The canvas stores colours already multiplied by alpha, which makes painting over a plain
    // add. White at half alpha over opaque black gives 0.5 + 0 for the colour and 0.5 + 0.5 = 1
    // for alpha.
    glm::vec4 src(glm::vec3(s) * a, a);
    d = src + d * (1.0f - a);
}

void Canvas::Fill(const Sdf& shape, const Paint& paint, Box box, float feather) {
    ForEach(box, [&](int x, int y, glm::vec2 p) {
        float c = SmoothCoverage(shape(p), feather);
        if (c > 0.0f) Blend(x, y, paint.At(p), c);
    });
}

void Canvas::FillClipped(const Sdf& shape, const Sdf& clip, const Paint& paint, Box box, float feather) {
    ForEach(box, [&](int x, int y, glm::vec2 p) {
        float c = SmoothCoverage(shape(p), feather);
        if (c <= 0.0f) return;
        // The clip edge is always one pixel soft, whatever `feather` says, so a blurred highlight
        // still ends sharply at the shape it lies on.
        c *= SmoothCoverage(clip(p), 1.0f);
        if (c > 0.0f) Blend(x, y, paint.At(p), c);
    });
}

void Canvas::Shadow(const Sdf& shape, glm::vec2 offset, float blur, glm::vec4 color, Box box) {
    // The caller's box fits the shape itself, so it is moved with the shadow and widened by the
    // blur. An empty one is left alone, as growing it would turn "everything" into a small area.
    if (!box.empty()) box = Box{box.min + offset, box.max + offset}.Grown(blur);
    ForEach(box, [&](int x, int y, glm::vec2 p) {
        // Sampling at p - offset moves the shape by +offset. The doubled feather fades over `blur`
        // pixels on both sides of the edge: a blur of 8 runs from 8 inside to 8 outside.
        float c = SmoothCoverage(shape(p - offset), Max(blur, 1.0f) * 2.0f);
        if (c > 0.0f) Blend(x, y, color, c);
    });
}

void Canvas::Stroke(const Sdf& shape, float width, const Paint& paint, Box box, float feather) {
    ForEach(box, [&](int x, int y, glm::vec2 p) {
        // The absolute value makes the outline itself the centre of the line, so half the width
        // lies inside the shape and half outside.
        float c = SmoothCoverage(Abs(shape(p)) - width * 0.5f, feather);
        if (c > 0.0f) Blend(x, y, paint.At(p), c);
    });
}

glm::vec4 Canvas::Pixel(int x, int y) const {
    x = Clamp(x, 0, mWidth - 1);
    y = Clamp(y, 0, mHeight - 1);
    glm::vec4 p = mPixels[static_cast<size_t>(y) * static_cast<size_t>(mWidth) + static_cast<size_t>(x)];
    // Dividing by alpha undoes the multiplication made in Blend(). Nearly clear pixels are
    // returned as plain zero, because the division would blow up rounding noise.
    if (p.a <= 1e-6f) return glm::vec4(0.0f);
    return {glm::vec3(p) / p.a, p.a};
}

std::vector<uint8_t> Canvas::ToRgba8() const {
    std::vector<uint8_t> out(mPixels.size() * 4);
    for (int y = 0; y < mHeight; ++y)
        for (int x = 0; x < mWidth; ++x) {
            glm::vec4 c = glm::clamp(Pixel(x, y), 0.0f, 1.0f);
            size_t i = (static_cast<size_t>(y) * static_cast<size_t>(mWidth) + static_cast<size_t>(x)) * 4;
            for (int k = 0; k < 4; ++k) out[i + static_cast<size_t>(k)] = static_cast<uint8_t>(std::lround(c[k] * 255.0f));
        }
    return out;
}

std::shared_ptr<engine::Sprite> Canvas::ToSprite(float pixelsPerUnit) const {
    // The canvas paints top row first; sprites take their pixels bottom row first.
    auto top = ToRgba8();
    // Row y goes to row height - 1 - y, so the canvas's top row ends up last.
    std::vector<uint8_t> rgba(top.size());
    const size_t row = static_cast<size_t>(mWidth) * 4;
    for (int y = 0; y < mHeight; ++y)
        std::copy_n(top.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(y) * row), row,
                    rgba.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(mHeight - 1 - y) * row));
    return engine::Sprite::FromPixels(mWidth, mHeight, rgba.data(),
                                      engine::SpriteOptions{.pixelsPerUnit = pixelsPerUnit, .smooth = true, .mipmaps = true});
}

namespace sdf {

// Like the other shapes here, this returns a function giving a distance in pixels: negative
// inside, zero on the edge, positive outside. Fill, Stroke and the combining functions below rely
// on that sign.
Sdf Circle(glm::vec2 c, float r) {
    return [c, r](glm::vec2 p) { return glm::length(p - c) - r; };
}

Sdf Ellipse(glm::vec2 c, glm::vec2 r) {
    // A close approximation that stays a proper distance near the edge.
    return [c, r](glm::vec2 p) {
        glm::vec2 q = (p - c) / r;
        float k0 = glm::length(q);
        float k1 = glm::length((p - c) / (r * r));
        // At the very centre both lengths are zero, so the shorter radius is returned as the depth
        // instead of dividing.
        return k1 > 1e-6f ? k0 * (k0 - 1.0f) / k1 : -Min(r.x, r.y);
    };
}

Sdf RoundBox(glm::vec2 c, glm::vec2 h, float r) {
    // `h` is half the size. The radius can't exceed the shorter half, so half sizes of 12 and 80
    // with radius 12 give a box with fully round ends.
    r = Min(r, Min(h.x, h.y));
    return [c, h, r](glm::vec2 p) {
        glm::vec2 q = glm::abs(p - c) - h + glm::vec2(r);
        return glm::length(glm::max(q, glm::vec2(0.0f))) + Min(Max(q.x, q.y), 0.0f) - r;
    };
}

Sdf RoundBox4(glm::vec2 c, glm::vec2 h, glm::vec4 radii) {
    return [c, h, radii](glm::vec2 p) {
        glm::vec2 d = p - c;
        // radii: top-left, top-right, bottom-right, bottom-left (y down: top is d.y < 0).
        float r = d.x < 0.0f ? (d.y < 0.0f ? radii.x : radii.w) : (d.y < 0.0f ? radii.y : radii.z);
        r = Min(r, Min(h.x, h.y));
        glm::vec2 q = glm::abs(d) - h + glm::vec2(r);
        return glm::length(glm::max(q, glm::vec2(0.0f))) + Min(Max(q.x, q.y), 0.0f) - r;
    };
}

Sdf Capsule(glm::vec2 a, glm::vec2 b, float r) {
    return [a, b, r](glm::vec2 p) {
        glm::vec2 pa = p - a, ba = b - a;
        // The nearest point on the segment, held between its ends, which gives the round caps. If
        // `a` and `b` coincide the minimum divisor leaves h at 0 and the shape is a circle.
        float h = Clamp(glm::dot(pa, ba) / Max(glm::dot(ba, ba), 1e-6f), 0.0f, 1.0f);
        return glm::length(pa - ba * h) - r;
    };
}

Sdf Polygon(std::vector<glm::vec2> v) {
    glm::vec2 lo(1e9f), hi(-1e9f);
    for (glm::vec2 q : v) {
        lo = glm::min(lo, q);
        hi = glm::max(hi, q);
    }
    return [v = std::move(v), lo, hi](glm::vec2 p) {
        const size_t n = v.size();
        // Fewer than three points enclose nothing, so each pixel counts as far outside and nothing
        // is painted.
        if (n < 3) return 1e6f;
        // Far outside the bounds the distance to the bounds is a close enough lower bound.
        glm::vec2 out = glm::max(glm::max(lo - p, p - hi), glm::vec2(0.0f));
        float far = glm::length(out);
        // This skips the edge loop for distant pixels. The value is smaller than the true
        // distance, so only soft edges or growth beyond 40 pixels would notice it.
        if (far > 40.0f) return far;
        float d = Dot2(p - v[0]);
        float s = 1.0f;
        for (size_t i = 0, j = n - 1; i < n; j = i, ++i) {
            glm::vec2 e = v[j] - v[i];
            glm::vec2 w = p - v[i];
            glm::vec2 b = w - e * Clamp(glm::dot(w, e) / Max(glm::dot(e, e), 1e-9f), 0.0f, 1.0f);
            d = Min(d, Dot2(b));
            bool c0 = p.y >= v[i].y, c1 = p.y < v[j].y, c2 = e.x * w.y > e.y * w.x;
            // The sign flips for each edge crossed by a horizontal line from the point, so an odd
            // number means inside. The points may therefore be listed in either direction.
            if ((c0 && c1 && c2) || (!c0 && !c1 && !c2)) s = -s;
        }
        return s * Sqrt(d);
    };
}

Sdf Star(glm::vec2 c, int points, float outer, float inner, float rotationDeg) {
    std::vector<glm::vec2> pts;
    const int n = Max(2, points);
    for (int i = 0; i < n * 2; ++i) {
        // Outer and inner points alternate at steps of 180 / n degrees, 36 for a five-pointed
        // star. Angle 0 points right and, with y down, grows clockwise.
        float a = (rotationDeg + 180.0f * static_cast<float>(i) / static_cast<float>(n)) * kPi / 180.0f;
        float r = (i % 2 == 0) ? outer : inner;
        pts.push_back(c + glm::vec2(std::cos(a), std::sin(a)) * r);
    }
    return Polygon(std::move(pts));
}

Sdf Heart(glm::vec2 c, float size) {
    return [c, size](glm::vec2 p) {
        // The classic heart distance in a unit space with y up, from y = 0 (tip) to about 1.1.
        glm::vec2 q = (p - c) / size;
        // Flips y and places `c` halfway up the unit heart, so the tip is half a size below it: 17
        // pixels for size 34. Only the right half is computed, as x is mirrored next.
        q.y = -q.y + 0.5f;
        q.x = Abs(q.x);
        float d;
        if (q.y + q.x > 1.0f)
            d = Sqrt(Dot2(q - glm::vec2(0.25f, 0.75f))) - Sqrt(2.0f) / 4.0f;
        else
            d = Sqrt(Min(Dot2(q - glm::vec2(0.0f, 1.0f)), Dot2(q - 0.5f * Max(q.x + q.y, 0.0f) * glm::vec2(1.0f)))) *
                (q.x - q.y > 0.0f ? 1.0f : -1.0f);
        // Scales the unit distance back to pixels, without which feather and stroke widths would
        // be wrong.
        return d * size;
    };
}

Sdf Ring(glm::vec2 c, float radius, float thickness) {
    return [c, radius, thickness](glm::vec2 p) { return Abs(glm::length(p - c) - radius) - thickness * 0.5f; };
}

Sdf Arc(glm::vec2 c, float radius, float thickness, float startDeg, float sweepDeg) {
    glm::vec2 a = c + DirFromUp(startDeg) * radius;
    glm::vec2 b = c + DirFromUp(startDeg + sweepDeg) * radius;
    return [=](glm::vec2 p) {
        if (InSweep(AngleFromUp(p - c), startDeg, sweepDeg))
            return Abs(glm::length(p - c) - radius) - thickness * 0.5f;
        // Outside the sweep the distance is to the nearer end point, which gives the arc round
        // ends.
        return Min(glm::length(p - a), glm::length(p - b)) - thickness * 0.5f;
    };
}

Sdf PieSlice(glm::vec2 c, float radius, float startDeg, float sweepDeg) {
    glm::vec2 u0 = DirFromUp(startDeg), u1 = DirFromUp(startDeg + sweepDeg);
    return [=](glm::vec2 p) {
        float dc = glm::length(p - c) - radius;
        // In a full circle the two straight edges coincide and would leave a thin line through the
        // disc, so they are skipped.
        if (sweepDeg >= 359.9f) return dc;
        float d0 = DistToRay(p, c, u0, radius), d1 = DistToRay(p, c, u1, radius);
        // Distance to the nearer straight edge, negative within the sweep. Taking the larger of
        // this and the disc's distance keeps only what is inside both.
        float dw = InSweep(AngleFromUp(p - c), startDeg, sweepDeg) ? -Min(d0, d1) : Min(d0, d1);
        return Max(dc, dw);
    };
}

Sdf Union(Sdf a, Sdf b) {
    return [a = std::move(a), b = std::move(b)](glm::vec2 p) { return Min(a(p), b(p)); };
}

Sdf SmoothUnion(Sdf a, Sdf b, float k) {
    return [a = std::move(a), b = std::move(b), k](glm::vec2 p) {
        float da = a(p), db = b(p);
        // `h` goes from 0 to 1 only where the two distances differ by less than `k`; elsewhere the
        // result is the plain minimum. Where they are equal it drops by a further k / 4, 3.5
        // pixels for k = 14, which fills the join. `k` must not be zero.
        float h = Clamp(0.5f + 0.5f * (db - da) / k, 0.0f, 1.0f);
        return glm::mix(db, da, h) - k * h * (1.0f - h);
    };
}

Sdf Subtract(Sdf a, Sdf b) {
    // Negating `b` turns it inside out, so this is the overlap of `a` with everything outside `b`.
    return [a = std::move(a), b = std::move(b)](glm::vec2 p) { return Max(a(p), -b(p)); };
}

Sdf Intersect(Sdf a, Sdf b) {
    return [a = std::move(a), b = std::move(b)](glm::vec2 p) { return Max(a(p), b(p)); };
}

// A positive `by` moves the edge outwards and a negative one inwards.
Sdf Grow(Sdf a, float by) {
    return [a = std::move(a), by](glm::vec2 p) { return a(p) - by; };
}

Sdf Rotated(Sdf a, glm::vec2 pivot, float degrees) {
    // The point is turned backwards so that the shape appears turned forwards, clockwise on screen
    // for positive degrees.
    const float r = -degrees * kPi / 180.0f;
    const float cs = std::cos(r), sn = std::sin(r);
    return [a = std::move(a), pivot, cs, sn](glm::vec2 p) {
        glm::vec2 d = p - pivot;
        return a(pivot + glm::vec2(d.x * cs - d.y * sn, d.x * sn + d.y * cs));
    };
}

Sdf Scaled(Sdf a, glm::vec2 pivot, float f) {
    // Points are shrunk towards the pivot to enlarge the shape, and the result is multiplied back
    // so it stays in pixels. `f` must not be zero.
    return [a = std::move(a), pivot, f](glm::vec2 p) { return a(pivot + (p - pivot) / f) * f; };
}

Sdf Translated(Sdf a, glm::vec2 by) {
    return [a = std::move(a), by](glm::vec2 p) { return a(p - by); };
}

}  // namespace sdf

glm::vec4 Hex(const char* hex) {
    if (*hex == '#') ++hex;
    unsigned long v = std::strtoul(hex, nullptr, 16);
    size_t len = 0;
    while (hex[len]) ++len;
    // Six digits carry no alpha, so an opaque one is appended: ff8000 becomes ff8000ff. Eight
    // digits are read as red, green, blue, alpha.
    if (len == 6) v = (v << 8) | 0xffu;
    return {static_cast<float>((v >> 24) & 0xff) / 255.0f, static_cast<float>((v >> 16) & 0xff) / 255.0f,
            static_cast<float>((v >> 8) & 0xff) / 255.0f, static_cast<float>(v & 0xff) / 255.0f};
}

glm::vec4 Mix(glm::vec4 a, glm::vec4 b, float t) { return glm::mix(a, b, t); }
// Only the colour moves towards white, by the fraction `t`; alpha is kept. Darker() does the same
// towards black.
glm::vec4 Lighter(glm::vec4 c, float t) { return {glm::mix(glm::vec3(c), glm::vec3(1.0f), t), c.a}; }
glm::vec4 Darker(glm::vec4 c, float t) { return {glm::mix(glm::vec3(c), glm::vec3(0.0f), t), c.a}; }
// Replaces the alpha instead of multiplying it, so whatever `c` had before is lost.
glm::vec4 WithAlpha(glm::vec4 c, float a) { return {glm::vec3(c), a}; }

}  // namespace art
