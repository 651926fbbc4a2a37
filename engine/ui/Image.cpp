/*
 * Turns an image's fields into textured or plain triangles for one frame, and answers touch and
 * size questions about the same shape. Populate first narrows the rectangle with DrawRect, adds
 * the shadow, then takes one of three routes: nine cells, a cut or radial fill, or a single quad.
 * Each route fills a Piece and ends in EmitPolygon, which copies the piece's constants into every
 * vertex so the shader can work out corners, borders and wedges per pixel. HitTest goes through
 * DrawRect too, so touches follow the picture and not the whole rectangle.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

// Constant shape data of one emitted piece.
struct Piece {
    glm::vec2 center{0.0f};
    glm::vec2 half{0.0f};
    float radius = 0.0f;
    float softness = 0.0f;
    float borderWidth = 0.0f;
    uint32_t borderColor = 0;
    uint32_t color = 0;
    int shade = kShadeSolid;
    glm::vec2 fillArc{0.0f};  // radial fill: start angle and signed sweep (0: none)
};

// Adds a convex (or centre-star-shaped) polygon in local space. Texture coordinates are
// interpolated across `uvRect` (a local rectangle) from uvLL to uvUR.
void EmitPolygon(UiMesh& mesh, const UiDrawContext& ctx, const glm::vec2* pts, int n, const UiRect& uvRect,
                 glm::vec2 uvLL, glm::vec2 uvUR, const Piece& piece) {
    // Read before any vertex is added: the fan needs the index of this polygon's first vertex, and
    // its points must follow on without a gap.
    uint32_t first = static_cast<uint32_t>(mesh.vertices().size());
    for (int i = 0; i < n; ++i) {
        glm::vec2 p = pts[i];
        // Points outside uvRect run past 0..1 on purpose: with uvRect 100 wide from 0, a point at
        // x = -1 gets -0.01, so a widened quad keeps the picture at its true scale. A rectangle
        // without width or height gets 0 instead of a division by zero.
        glm::vec2 t{uvRect.width != 0.0f ? (p.x - uvRect.x) / uvRect.width : 0.0f,
                    uvRect.height != 0.0f ? (p.y - uvRect.y) / uvRect.height : 0.0f};
        UiVertex v;
        v.position = glm::vec2(ctx.toScreen * glm::vec3(p, 1.0f));
        v.uv = uvLL + (uvUR - uvLL) * t;
        v.color = piece.color;
        v.local = p - piece.center;
        v.shape = glm::vec4(piece.half, piece.radius, piece.softness);
        v.border = piece.borderColor;
        v.params = glm::vec2(piece.borderWidth, static_cast<float>(piece.shade));
        v.clip = ctx.clip;
        // Measured from the middle of uvRect in fractions of its size, so -0.5..0.5 spans it
        // whatever its proportions.
        v.fillPos = t - glm::vec2(0.5f);
        v.fillArc = piece.fillArc;
        mesh.AddVertex(v);
    }
    mesh.AddFan(first, static_cast<uint32_t>(n));
}

void EmitRect(UiMesh& mesh, const UiDrawContext& ctx, const UiRect& r, const UiRect& uvRect, glm::vec2 uvLL,
              glm::vec2 uvUR, const Piece& piece) {
    glm::vec2 pts[4] = {{r.xMin(), r.yMin()}, {r.xMax(), r.yMin()}, {r.xMax(), r.yMax()}, {r.xMin(), r.yMax()}};
    EmitPolygon(mesh, ctx, pts, 4, uvRect, uvLL, uvUR, piece);
}

UiRect Expand(const UiRect& r, float by) { return {r.x - by, r.y - by, r.width + 2 * by, r.height + 2 * by}; }

// Signed distance from a point to a rounded box centred on the origin.
float RoundBoxDistance(glm::vec2 p, glm::vec2 half, float radius) {
    // q is the offset from the centre of the nearest corner arc. With half (50, 20) and radius 10,
    // the box corner (50, 20) gives q = (10, 10) and a distance of 14.14 - 10 = 4.14, which is
    // outside; negative results are inside.
    glm::vec2 q = glm::abs(p) - half + glm::vec2(radius);
    return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

// Start angle and signed sweep of a radial fill (the shader cuts the wedge, with smooth edges).
glm::vec2 RadialArc(float amount, int origin, bool clockwise) {
    constexpr float kPi = 3.14159265358979f;
    static const float kStart[4] = {-0.5f * kPi, 0.0f, 0.5f * kPi, kPi};  // bottom, right, top, left
    // Angles grow anticlockwise, so a clockwise fill has a negative sweep. A quarter clockwise
    // from the top starts at pi/2 and sweeps -pi/2, ending at the right.
    return {kStart[std::clamp(origin, 0, 3)], (clockwise ? -1.0f : 1.0f) * amount * 2.0f * kPi};
}

}  // namespace

UiRect Image::DrawRect(const UiRect& rect) const {
    if (!sprite || !preserveAspect || type == Type::Sliced) return rect;
    glm::vec2 ns = sprite->nativeSize();
    if (ns.x <= 0.0f || ns.y <= 0.0f || rect.width <= 0.0f || rect.height <= 0.0f) return rect;
    float aspect = ns.x / ns.y;
    UiRect r = rect;
    // The side with room to spare shrinks and the result is centred: a square sprite in 200 x 100
    // becomes 100 x 100, moved 50 to the right.
    if (rect.width / rect.height > aspect) {
        r.width = rect.height * aspect;
        r.x += (rect.width - r.width) * 0.5f;
    } else {
        r.height = rect.width / aspect;
        r.y += (rect.height - r.height) * 0.5f;
    }
    return r;
}

void Image::Populate(UiMesh& mesh, const UiDrawContext& ctx) {
    const UiRect dr = DrawRect(ctx.rect);
    if (dr.width <= 0.0f || dr.height <= 0.0f) return;
    const float px = ctx.pixelsPerUnit > 0.0f ? 1.0f / ctx.pixelsPerUnit : 1.0f;  // one pixel in local units
    const float radius = std::clamp(cornerRadius, 0.0f, std::min(dr.width, dr.height) * 0.5f);

    // Shadow: the same rounded shape, offset and blurred; only the opacity of the tint applies.
    if (shadow.color.a > 0.0f && ctx.tint.a > 0.0f) {
        UiRect sr = Expand(dr, shadow.spread);
        sr.x += shadow.offset.x;
        sr.y += shadow.offset.y;
        if (sr.width > 0.0f && sr.height > 0.0f) {
            // At least one pixel of softness, so a shadow with blur 0 still has an antialiased
            // edge.
            float blur = std::max(shadow.blur, px);
            Piece p;
            p.center = sr.center();
            p.half = sr.size() * 0.5f;
            // The radius grows with the spread to keep the outline parallel: radius 10 with spread
            // 4 gives 14. A negative spread can bring it down to 0 but not below.
            p.radius = std::clamp(radius + shadow.spread, 0.0f, std::min(sr.width, sr.height) * 0.5f);
            p.softness = blur;
            p.color = PackColor({shadow.color.r, shadow.color.g, shadow.color.b, shadow.color.a * ctx.tint.a});
            p.shade = kShadeSolid | kShadeRounded;
            // The quad is larger than the shape in p by the blur and a pixel, leaving room for the
            // falloff outside the outline.
            UiRect g = Expand(sr, blur + px);
            EmitRect(mesh, ctx, g, g, {0, 0}, {0, 0}, p);
        }
    }

    glm::vec4 tint = color * ctx.tint;
    // A transparent fill still goes on when there is a border to draw. The shadow is already in
    // the mesh by now, so it doesn't depend on the image's own colour.
    if (tint.a <= 0.0f && (borderWidth <= 0.0f || borderColor.a <= 0.0f)) return;

    Piece p;
    p.color = PackColor(tint);
    p.center = dr.center();
    p.half = dr.size() * 0.5f;
    p.radius = radius;
    p.borderWidth = borderWidth;
    // The border takes the inherited tint but not the image's color.
    p.borderColor = PackColor(borderColor * ctx.tint);
    glm::vec2 uvLL{0.0f, 0.0f}, uvUR{1.0f, 1.0f};
    if (sprite && sprite->texture) {
        mesh.UseTexture(sprite->texture.get());
        p.shade = sprite->texture->premultiplied() ? kShadeTexture : kShadeTextureStraight;
        uvLL = sprite->uvLowerLeft();
        uvUR = sprite->uvUpperRight();
    } else {
        p.shade = kShadeSolid;
    }
    const bool round = rounded();
    if (round) p.shade |= kShadeRounded;
    // Rounded shapes are widened by a pixel so the field's antialiasing is not cut by the edge.
    const float margin = round ? px : 0.0f;

    if (type == Type::Sliced && sprite && sprite->hasBorder()) {
        glm::vec2 ps = sprite->pixelSize();
        // Border pixels become canvas units here: 20 pixels at 2 pixels per unit make 10 units, or
        // 5 with a multiplier of 2.
        float unit = sprite->pixelsPerUnit * std::max(1e-4f, pixelsPerUnitMultiplier);
        glm::vec4 b = sprite->border / unit;  // left, bottom, right, top in local units
        // Opposite borders too wide for the rectangle shrink in proportion, so the cuts never
        // cross: 30 and 10 in a width of 20 become 15 and 5. The middle column then has no width
        // and is skipped below.
        if (b.x + b.z > dr.width) {
            float s = dr.width / (b.x + b.z);
            b.x *= s;
            b.z *= s;
        }
        if (b.y + b.w > dr.height) {
            float s = dr.height / (b.y + b.w);
            b.y *= s;
            b.w *= s;
        }
        float xs[4] = {dr.xMin(), dr.xMin() + b.x, dr.xMax() - b.z, dr.xMax()};
        float ys[4] = {dr.yMin(), dr.yMin() + b.y, dr.yMax() - b.w, dr.yMax()};
        // Texture cuts stay at the sprite's own border, 20 of 100 pixels being 0.2, even when the
        // borders on screen were scaled.
        float fu[4] = {0.0f, sprite->border.x / ps.x, 1.0f - sprite->border.z / ps.x, 1.0f};
        float fv[4] = {0.0f, sprite->border.y / ps.y, 1.0f - sprite->border.w / ps.y, 1.0f};
        for (int j = 0; j < 3; ++j) {
            for (int i = 0; i < 3; ++i) {
                if (i == 1 && j == 1 && !fillCenter) continue;
                UiRect cell = UiRect::FromMinMax({xs[i], ys[j]}, {xs[i + 1], ys[j + 1]});
                if (cell.width <= 0.0f || cell.height <= 0.0f) continue;
                glm::vec2 a = uvLL + (uvUR - uvLL) * glm::vec2(fu[i], fv[j]);
                glm::vec2 c = uvLL + (uvUR - uvLL) * glm::vec2(fu[i + 1], fv[j + 1]);
                // All cells share one p, whose centre and half size are the whole image's, so
                // rounding and border follow the outer shape and not each cell.
                EmitRect(mesh, ctx, cell, cell, a, c, p);
            }
        }
        return;
    }

    if (type == Type::Filled) {
        float f = std::clamp(fillAmount, 0.0f, 1.0f);
        if (f <= 0.0f) return;
        if (f < 1.0f) {
            // Bars: the widened rectangle cut at the fill's end (rounded ends stay smooth).
            UiRect r = Expand(dr, margin);
            if (fillMethod == FillMethod::Horizontal) {
                float cut = dr.width * f;
                if (fillOrigin == 1) {
                    // The width is worked out while r still has its old right edge; moving r.x
                    // first would change xMax(). For 0..100 with margin 1 and a fill of 0.25, r
                    // becomes 75..101.
                    r.width = r.xMax() - (dr.xMax() - cut);
                    r.x = dr.xMax() - cut;
                } else {
                    r.width = dr.xMin() + cut - r.x;
                }
                // Texture coordinates still refer to the full dr, so the fill uncovers the picture
                // instead of squeezing it.
                EmitRect(mesh, ctx, r, dr, uvLL, uvUR, p);
            } else if (fillMethod == FillMethod::Vertical) {
                float cut = dr.height * f;
                if (fillOrigin == 1) {
                    r.height = r.yMax() - (dr.yMax() - cut);
                    r.y = dr.yMax() - cut;
                } else {
                    r.height = dr.yMin() + cut - r.y;
                }
                EmitRect(mesh, ctx, r, dr, uvLL, uvUR, p);
            } else {
                // The full quad is sent, and only the arc in the vertices limits what shows.
                p.fillArc = RadialArc(f, fillOrigin, fillClockwise);
                EmitRect(mesh, ctx, r, dr, uvLL, uvUR, p);
            }
            return;
        }
    }

    UiRect g = Expand(dr, margin);
    EmitRect(mesh, ctx, g, dr, uvLL, uvUR, p);
}

bool Image::HitTest(glm::vec2 local, const UiRect& rect) const {
    UiRect dr = DrawRect(rect);
    // A border alone sets rounded() but leaves square corners, so the plain rectangle test is
    // enough.
    if (!rounded() || cornerRadius <= 0.0f) return dr.Contains(local);
    float radius = std::clamp(cornerRadius, 0.0f, std::min(dr.width, dr.height) * 0.5f);
    return RoundBoxDistance(local - dr.center(), dr.size() * 0.5f, radius) <= 0.0f;
}

float Image::PreferredWidth() { return sprite ? sprite->nativeSize().x : 0.0f; }
float Image::PreferredHeight(float) { return sprite ? sprite->nativeSize().y : 0.0f; }

void Image::SetNativeSize() {
    if (!sprite) return;
    RectTransform& rt = rectTransform();
    // With both anchors at one point the parent's size no longer adds to the rectangle, so
    // sizeDelta is the whole size.
    rt.anchorMax = rt.anchorMin;
    rt.sizeDelta = sprite->nativeSize();
}

}  // namespace engine
