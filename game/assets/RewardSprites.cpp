// Painting runs per pixel; keep it fast in debug builds too.
#define GLM_FORCE_INLINE
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC optimize("O2")
#endif

#include "game/assets/RewardSprites.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <string>

#include "engine/ui/SpriteBytes.h"
#include "engine/ui/Sprite.h"
#include "game/assets/SdfPainter.h"

namespace RewardSprites {

namespace {
using art::Canvas;
using art::Hex;
using art::Paint;
using glm::vec2;
using glm::vec4;
namespace sdf = art::sdf;

constexpr vec4 kWhite{1.0f};

// A hit in the static map returns the stored sprite at once. A miss goes to engine::CachedSprite
// with the key and the painter, and the result is stored for later calls. The key alone identifies
// a picture, so two painters under one key would both give whichever was asked for first.
std::shared_ptr<engine::Sprite> Memo(const std::string& key, const std::function<std::shared_ptr<engine::Sprite>()>& make) {
    static std::map<std::string, std::shared_ptr<engine::Sprite>> cache;
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    auto s = engine::CachedSprite("reward-" + key, make);  // drawn from code: kept between runs
    cache[key] = s;
    return s;
}

// `r` reaches the points and the notches sit at 0.48 of it, so a radius of 112 puts the notches
// about 54 pixels from `m`.
art::Sdf StarShape(vec2 m, float r) { return sdf::SmoothUnion(sdf::Star(m, 5, r, r * 0.48f), sdf::Circle(m, r * 0.36f), r * 0.08f); }
}  // namespace

std::shared_ptr<engine::Sprite> Star() {
    return Memo("star", [] {
        Canvas c(256, 256);
        // y runs down the canvas, so the +8 lowers the star.
        const vec2 m = c.centre() + vec2(0, 8);
        // The outline is pulled in by 4 because the 6 wide stroke straddles it and adds 3 pixels
        // outside, which keeps the border within the 112 radius.
        auto s = sdf::Grow(StarShape(m, 112), -4);
        c.Shadow(s, {0, 8}, 8, art::WithAlpha(Hex("#b06a10"), 0.35f));
        c.Fill(s, Paint::Linear(Hex("#fff09a"), Hex("#ffae2a"), {0, 20}, {0, 240}));
        c.Stroke(s, 6, Paint::Solid(Hex("#f0961c")));
        // The highlight is clipped to the star so it can't spill past the edge. Its feather of 4
        // blurs only the ellipse, not the clip edge.
        c.FillClipped(sdf::Ellipse(m + vec2(-26, -38), {30, 16}), s, Paint::Solid(art::WithAlpha(kWhite, 0.6f)), {}, 4);
        return c.ToSprite();
    });
}

// Shape, offset, inset and stroke width repeat those of Star(), so a star laid over its slot
// covers it exactly. Change them in both places.
std::shared_ptr<engine::Sprite> StarSlot() {
    return Memo("starSlot", [] {
        Canvas c(256, 256);
        const vec2 m = c.centre() + vec2(0, 8);
        auto s = sdf::Grow(StarShape(m, 112), -4);
        c.Fill(s, Paint::Solid(art::WithAlpha(Hex("#e9d6ef"), 1.0f)));
        c.Stroke(s, 6, Paint::Solid(Hex("#d5bfe0")));
        return c.ToSprite();
    });
}

std::shared_ptr<engine::Sprite> Rays() {
    return Memo("rays", [] {
        Canvas c(512, 512);
        const vec2 m = c.centre();
        for (int i = 0; i < 12; ++i) {
            // Rays are 30 degrees apart and 12 wide. The -6 centres ray 0 on straight up: it spans
            // -6 to 6, ray 1 spans 24 to 36, and 18 degrees stay clear between them.
            art::Sdf ray = sdf::PieSlice(m, 250, static_cast<float>(i) * 30.0f - 6.0f, 12.0f);
            // The fade reaches zero at 250, the slice's own radius, so the rays have no visible
            // outer edge.
            c.Fill(ray, Paint::Radial(art::WithAlpha(kWhite, 0.85f), art::WithAlpha(kWhite, 0.0f), m, 250), {}, 2);
        }
        c.Fill(sdf::Circle(m, 120), Paint::Radial(art::WithAlpha(kWhite, 0.7f), art::WithAlpha(kWhite, 0.0f), m, 120), {}, 2);
        return c.ToSprite();
    });
}

std::shared_ptr<engine::Sprite> WheelFace() {
    return Memo("wheel", [] {
        Canvas c(640, 640);
        const vec2 m = c.centre();
        const float r = 300;
        // Listed in segment order: entry i colours segment i.
        static const char* kSegments[6] = {"#ffc2dc", "#d8c8ff", "#bff0e2", "#ffe1b8", "#c6e6ff", "#fff0a8"};
        c.Shadow(sdf::Circle(m, r + 14), {0, 10}, 14, art::WithAlpha(Hex("#8a3a6a"), 0.3f));
        // This disc becomes the rim: the segments cover it up to r, leaving a 16 pixel band. Its
        // radius of 316 just fits the canvas, whose half size is 320.
        c.Fill(sdf::Circle(m, r + 16), Paint::Linear(Hex("#ff8fbf"), Hex("#e2508a"), {0, 0}, {0, 640}));
        // Segment i is centred at 60 × i degrees anticlockwise from the top (the painter's angles
        // run clockwise, hence the minus).
        for (int i = 0; i < 6; ++i) {
            const float centre = -60.0f * static_cast<float>(i);
            // Segment 1 has its centre at -60 and so spans -90 to -30. The gradient runs on to 1.3
            // r, so at the wheel's edge it has only come about 77% of the way from white to the
            // segment's colour.
            c.Fill(sdf::PieSlice(m, r, centre - 30.0f, 60.0f), Paint::Radial(Hex("#ffffff"), Hex(kSegments[i]), m, r * 1.3f), {}, 1.5f);
        }
        for (int i = 0; i < 6; ++i) {
            // Half a segment back from the centre gives the border between two segments: -30
            // degrees for i = 0, -90 for i = 1.
            const float a = glm::radians(-60.0f * static_cast<float>(i) - 30.0f);
            const vec2 dir{std::sin(a), -std::cos(a)};
            // The spokes start 40 from the centre, inside the hub's radius of 52, so the hub has
            // to be painted after them to hide their inner ends.
            c.Fill(sdf::Capsule(m + dir * 40.0f, m + dir * (r - 2), 3.5f), Paint::Solid(kWhite));
            c.Fill(sdf::Circle(m + dir * (r + 2), 9), Paint::Radial(Hex("#fffbe0"), Hex("#ffc94a"), m + dir * (r + 2), 10));
        }
        c.Fill(sdf::Circle(m, 52), Paint::Linear(Hex("#ffffff"), Hex("#ffd6e6"), m + vec2(0, -52), m + vec2(0, 52)));
        c.Stroke(sdf::Circle(m, 52), 8, Paint::Solid(Hex("#ff74a8")));
        return c.ToSprite();
    });
}

std::shared_ptr<engine::Sprite> WheelPointer() {
    return Memo("pointer", [] {
        Canvas c(160, 200);
        const vec2 m = c.centre();
        // Growing the triangle by 4 rounds its corners and moves the tip to y = 184 on the 200
        // high canvas. The blend of 14 turns the joins with the round head into curves.
        auto pin = sdf::SmoothUnion(sdf::Circle(m + vec2(0, -30), 46), sdf::Grow(sdf::Polygon({m + vec2(-34, -10), m + vec2(34, -10), m + vec2(0, 80)}), 4), 14);
        c.Shadow(pin, {0, 6}, 8, art::WithAlpha(Hex("#8a3a6a"), 0.35f));
        c.Fill(pin, Paint::Linear(Hex("#ff9cc6"), Hex("#e2508a"), {0, 20}, {0, 180}));
        c.Stroke(pin, 6, Paint::Solid(kWhite));
        c.Fill(sdf::Circle(m + vec2(0, -30), 16), Paint::Solid(kWhite));
        return c.ToSprite();
    });
}

std::shared_ptr<engine::Sprite> Camera() {
    return Memo("camera", [] {
        Canvas c(128, 128);
        const vec2 m = c.centre();
        auto body = sdf::Union(sdf::RoundBox(m + vec2(0, 8), {50, 34}, 12), sdf::RoundBox(m + vec2(-6, -28), {20, 10}, 5));
        // The hole of radius 22 is cut from the body before the lens of radius 13 is painted,
        // which leaves a transparent ring 9 pixels wide.
        c.Fill(sdf::Subtract(body, sdf::Circle(m + vec2(0, 10), 22)), Paint::Solid(kWhite));
        c.Fill(sdf::Circle(m + vec2(0, 10), 13), Paint::Solid(kWhite));
        return c.ToSprite();
    });
}

std::shared_ptr<engine::Sprite> Sun() {
    return Memo("sun", [] {
        Canvas c(128, 128);
        const vec2 m = c.centre();
        art::Sdf sun = sdf::Circle(m, 26);
        // One upright capsule is turned about the centre in steps of 45 degrees. It starts 32
        // pixels out, so a 6 pixel gap separates it from the disc of radius 26.
        for (int i = 0; i < 8; ++i) sun = sdf::Union(sun, sdf::Rotated(sdf::Capsule(m + vec2(0, -38), m + vec2(0, -50), 6), m, 45.0f * i));
        c.Fill(sun, Paint::Solid(kWhite));
        return c.ToSprite();
    });
}

std::shared_ptr<engine::Sprite> Moon() {
    return Memo("moon", [] {
        Canvas c(128, 128);
        const vec2 m = c.centre();
        // The second disc is moved right and up, so what remains is a crescent open to the upper
        // right.
        c.Fill(sdf::Subtract(sdf::Circle(m, 44), sdf::Circle(m + vec2(22, -16), 36)), Paint::Solid(kWhite));
        c.Fill(sdf::Star(m + vec2(26, 18), 4, 12, 4, 0), Paint::Solid(kWhite));
        return c.ToSprite();
    });
}

std::shared_ptr<engine::Sprite> TipJar() {
    return Memo("tipjar", [] {
        Canvas c(320, 360);
        const vec2 m = c.centre();
        auto jar = sdf::RoundBox(m + vec2(0, 30), {120, 130}, 60);
        auto neck = sdf::RoundBox(m + vec2(0, -112), {92, 22}, 14);
        c.Shadow(jar, {0, 10}, 14, art::WithAlpha(Hex("#6a4a8a"), 0.3f));
        // Coins inside, then the glass over them.
        for (int i = 0; i < 9; ++i) {
            // Four coins to a row, each row 34 higher and every second row moved 22 right. Coin 5
            // is column 1 of row 1: x = -70 + 46 + 22 = -2, y = 120 - 34 = 86.
            const vec2 p = m + vec2(-70.0f + static_cast<float>(i % 4) * 46.0f + (i / 4 % 2) * 22.0f, 120.0f - static_cast<float>(i / 4) * 34.0f);
            c.Fill(sdf::Ellipse(p, {30, 16}), Paint::Linear(Hex("#ffe07a"), Hex("#f5a623"), p + vec2(0, -16), p + vec2(0, 16)));
            c.Stroke(sdf::Ellipse(p, {30, 16}), 3, Paint::Solid(Hex("#d98612")));
        }
        c.Fill(jar, Paint::Linear(art::WithAlpha(Hex("#dff4ff"), 0.55f), art::WithAlpha(Hex("#b8e0ff"), 0.45f), {0, 40}, {0, 340}));
        c.Stroke(jar, 6, Paint::Solid(art::WithAlpha(kWhite, 0.95f)));
        c.FillClipped(sdf::RoundBox(m + vec2(-76, 10), {12, 80}, 12), jar, Paint::Solid(art::WithAlpha(kWhite, 0.6f)), {}, 3);
        // The neck is painted after the jar because it overlaps the jar's top edge by 10 pixels
        // and has to hide the outline there.
        c.Fill(neck, Paint::Linear(Hex("#ffc2dc"), Hex("#ff74a8"), m + vec2(0, -134), m + vec2(0, -90)));
        c.Fill(sdf::Heart(m + vec2(0, 30), 34), Paint::Solid(art::WithAlpha(Hex("#ff74a8"), 0.85f)));
        return c.ToSprite();
    });
}

std::shared_ptr<engine::Sprite> Backdrop(glm::vec4 top, glm::vec4 bottom) {
    char key[96];
    // The colours are part of the key, so each pair gets its own picture. Pairs that agree to
    // three decimals share one.
    std::snprintf(key, sizeof key, "backdrop%.3f%.3f%.3f%.3f%.3f%.3f", top.r, top.g, top.b, bottom.r, bottom.g, bottom.b);
    return Memo(key, [top, bottom] {
        Canvas c(8, 256);
        // RoundBox takes half sizes, so passing the full size makes a box twice as large as the
        // canvas. Its soft edge falls outside and the gradient stays solid up to the border.
        c.Fill(sdf::RoundBox(c.centre(), c.size(), 0), Paint::Linear(top, bottom, {0, 0}, {0, 256}), {}, 0.5f);
        return c.ToSprite();
    });
}

}  // namespace RewardSprites
