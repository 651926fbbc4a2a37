// Painting runs per pixel; keep it fast in debug builds too.
#define GLM_FORCE_INLINE
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC optimize("O2")
#endif

#include "game/assets/UiSprites.h"

#include <cmath>
#include <map>
#include <string>

#include "engine/ui/SpriteBytes.h"
#include "engine/ui/Sprite.h"
#include "game/assets/SdfPainter.h"

namespace UiSprites {

namespace {
using art::Box;
using art::Canvas;
using art::Hex;
using art::Paint;
using glm::vec2;
using glm::vec4;
namespace sdf = art::sdf;

// Draws the interface's icons, speech bubble, day marks, paint-mixing pictures, colour slices and
// a portrait from distance-field shapes. Each public function hands Memo a key and a painting
// lambda, and the lambda is needed only when the key has not been asked for in this process. A
// painter makes a canvas, lays shapes on it from back to front and turns it into a sprite.
// Whatever changes the picture has to be part of the key, or two pictures would share one entry.
constexpr vec4 kWhite{1.0f};

// The first caller of a key decides its picture; on later calls `make` is ignored. The map holds a
// reference to each sprite until the process ends, so repeated calls return the same object.
std::shared_ptr<engine::Sprite> Memo(const std::string& key, const std::function<std::shared_ptr<engine::Sprite>()>& make) {
    static std::map<std::string, std::shared_ptr<engine::Sprite>> cache;
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    auto s = engine::CachedSprite("ui-" + key, make);  // drawn from code: kept between runs
    cache[key] = s;
    return s;
}

// Shapes are placed relative to the centre `m` (64, 64), but the linear gradients take absolute
// canvas positions, so moving a shape means moving its gradient too. An enum value without a case
// here yields a sprite of the unpainted canvas.
std::shared_ptr<engine::Sprite> PaintIcon(Icon icon) {
    const int n = 128;
    Canvas c(n, n);
    const vec2 m = c.centre();
    switch (icon) {
        case Icon::Coin: {
            auto outer = sdf::Circle(m, 56);
            c.Shadow(outer, {0, 4}, 4, art::WithAlpha(Hex("#b06a10"), 0.35f));
            // The gradient runs over the disc's exact height, 64 - 56 = 8 to 64 + 56 = 120. The
            // inner disc's gradient goes the other way, from deep to light, which makes the face
            // look sunken.
            c.Fill(outer, Paint::Linear(Hex("#ffe07a"), Hex("#f5a623"), {0, 8}, {0, 120}));
            c.Fill(sdf::Circle(m, 44), Paint::Linear(Hex("#ffc94a"), Hex("#ffe48f"), {0, 20}, {0, 108}));
            c.Stroke(sdf::Circle(m, 44), 3, Paint::Solid(Hex("#e8961c")));
            auto star = sdf::SmoothUnion(sdf::Star(m + vec2(0, 2), 5, 30, 13), sdf::Circle(m + vec2(0, 2), 10), 3);
            c.Fill(star, Paint::Solid(Hex("#fff6d0")));
            c.Stroke(outer, 3, Paint::Solid(Hex("#d98612")));
            c.FillClipped(sdf::Circle(m + vec2(-24, -26), 12), outer, Paint::Solid(art::WithAlpha(kWhite, 0.55f)), {}, 3);
            break;
        }
        case Icon::Salon: {  // paint roller
            auto roller = sdf::RoundBox(m + vec2(-2, -26), {42, 20}, 14);
            // A chain of capsules, each starting where the last one ended, so the round ends form
            // the bends. It begins at the roller's right edge (-2 + 42 = 40) and ends in a thicker
            // grip of radius 9.
            auto handle = sdf::Union(sdf::Capsule(m + vec2(40, -26), m + vec2(50, -26), 6),
                                     sdf::Union(sdf::Capsule(m + vec2(50, -26), m + vec2(50, 6), 6),
                                                sdf::Union(sdf::Capsule(m + vec2(50, 6), m + vec2(6, 14), 6),
                                                           sdf::Capsule(m + vec2(6, 14), m + vec2(6, 54), 9))));
            c.Fill(sdf::Union(roller, handle), Paint::Solid(kWhite));
            break;
        }
        case Icon::Tools: {  // a nail file on the diagonal, with grit marks, and a star sticker beside it
            const vec2 c0 = m + vec2(8, 8);
            art::Sdf file = sdf::Rotated(sdf::RoundBox(c0, {14, 54}, 14), c0, 45);
            // Cuts three see-through grooves at -23, -8 and 7 px along the file. They need the
            // file's own pivot and angle to stay square to it.
            for (int i = -1; i <= 1; ++i)
                file = sdf::Subtract(file, sdf::Rotated(sdf::RoundBox(c0 + vec2(0, static_cast<float>(i) * 15 - 8), {8, 2.5f}, 2.5f), c0, 45));
            c.Fill(file, Paint::Solid(kWhite));
            c.Fill(sdf::SmoothUnion(sdf::Star(m + vec2(-32, -32), 5, 24, 11), sdf::Circle(m + vec2(-32, -32), 8), 2),
                   Paint::Solid(kWhite));
            break;
        }
        case Icon::Collection: {  // a photo card with a heart
            auto card = sdf::Rotated(sdf::RoundBox(m, {42, 50}, 10), m, -8);
            // The window sits 8 px above the card's centre, leaving a 10 px frame at the top and
            // sides and 26 px at the bottom, like an instant photo. Card, window and heart turn
            // about the same pivot and so stay aligned.
            auto inner = sdf::Rotated(sdf::RoundBox(m + vec2(0, -8), {32, 32}, 6), m, -8);
            c.Fill(sdf::Subtract(card, inner), Paint::Solid(kWhite));
            c.Fill(sdf::Rotated(sdf::Heart(m + vec2(0, -6), 26), m, -8), Paint::Solid(kWhite));
            break;
        }
        case Icon::Settings: {  // gear
            art::Sdf gear = sdf::Circle(m, 40);
            for (int i = 0; i < 8; ++i) {
                float a = static_cast<float>(i) * 45.0f;
                // Eight teeth 45 degrees apart fill the circle. A tooth spans 32 to 56 px from the
                // centre, so it is rooted 8 px deep in the disc of radius 40.
                gear = sdf::Union(gear, sdf::Rotated(sdf::RoundBox(m + vec2(0, -44), {11, 12}, 4), m, a));
            }
            c.Fill(sdf::Subtract(gear, sdf::Circle(m, 17)), Paint::Solid(kWhite));
            break;
        }
        case Icon::Play: {
            // Growing the triangle by 8 px rounds its corners as well as enlarging it.
            auto tri = sdf::Grow(sdf::Polygon({m + vec2(-26, -40), m + vec2(40, 0), m + vec2(-26, 40)}), 8);
            c.Fill(tri, Paint::Solid(kWhite));
            break;
        }
        case Icon::Video: {
            auto body = sdf::RoundBox(m + vec2(-10, 6), {40, 32}, 12);
            // The lens comes to a point on the body's right edge (-10 + 40 = 30); growing it by 4
            // px makes the two overlap instead of merely touching.
            auto lens = sdf::Grow(sdf::Polygon({m + vec2(30, 6), m + vec2(56, -14), m + vec2(56, 26)}), 4);
            c.Fill(sdf::Union(body, lens), Paint::Solid(kWhite));
            c.Fill(sdf::Grow(sdf::Polygon({m + vec2(-20, -8), m + vec2(4, 6), m + vec2(-20, 20)}), 2), Paint::Solid(Hex("#ff8a3d")));
            break;
        }
        case Icon::Crown: {
            auto crown = sdf::Grow(sdf::Polygon({m + vec2(-48, 34), m + vec2(-52, -26), m + vec2(-24, 2), m + vec2(0, -40),
                                                 m + vec2(24, 2), m + vec2(52, -26), m + vec2(48, 34)}),
                                   5);
            c.Shadow(crown, {0, 4}, 4, art::WithAlpha(Hex("#a05a00"), 0.35f));
            c.Fill(crown, Paint::Linear(Hex("#ffe98c"), Hex("#f7a61e"), {0, 20}, {0, 100}));
            c.Stroke(crown, 3, Paint::Solid(Hex("#d48310")));
            // The gems come after the stroke so that they cover the outline at the crown's tips.
            // Shifting the gradient's centre up and left by 3 px puts the bright spot off centre.
            for (vec2 g : {m + vec2(-52, -28), m + vec2(0, -42), m + vec2(52, -28)})
                c.Fill(sdf::Circle(g, 9), Paint::Radial(Hex("#ffc2dc"), Hex("#ff4f95"), g + vec2(-3, -3), 11));
            c.Fill(sdf::RoundBox(m + vec2(0, 22), {42, 6}, 4), Paint::Solid(art::WithAlpha(kWhite, 0.5f)));
            break;
        }
        case Icon::Polish: {
            // Bottle, neck and cap overlap by 4 px each: the bottle starts at y -10 and the neck
            // ends at -6, the neck starts at -22 and the cap ends at -18. Painting them in this
            // order hides the joints.
            auto bottle = sdf::RoundBox(m + vec2(0, 22), {34, 32}, 14);
            auto neck = sdf::RoundBox(m + vec2(0, -14), {14, 8}, 4);
            auto cap = sdf::RoundBox(m + vec2(0, -38), {12, 20}, 6);
            c.Fill(bottle, Paint::Linear(Hex("#ff8fbf"), Hex("#ff4f95"), {0, 50}, {0, 110}));
            c.Fill(neck, Paint::Solid(Hex("#ffd1e3")));
            c.Fill(cap, Paint::Linear(Hex("#8c6c9a"), Hex("#5c3a60"), {0, 18}, {0, 58}));
            c.FillClipped(sdf::RoundBox(m + vec2(-16, 18), {6, 20}, 6), bottle, Paint::Solid(art::WithAlpha(kWhite, 0.5f)));
            break;
        }
        case Icon::Check: {
            auto tick = sdf::Union(sdf::Capsule(m + vec2(-34, 2), m + vec2(-10, 28), 11),
                                   sdf::Capsule(m + vec2(-10, 28), m + vec2(36, -26), 11));
            c.Fill(tick, Paint::Solid(kWhite));
            break;
        }
        case Icon::Close: {
            auto x = sdf::Union(sdf::Capsule(m + vec2(-30, -30), m + vec2(30, 30), 11),
                                sdf::Capsule(m + vec2(30, -30), m + vec2(-30, 30), 11));
            c.Fill(x, Paint::Solid(kWhite));
            break;
        }
        case Icon::Heart: {
            auto h = sdf::Heart(m + vec2(0, 4), 52);
            c.Fill(h, Paint::Linear(Hex("#ff9cc6"), Hex("#ff4f95"), {0, 20}, {0, 110}));
            c.FillClipped(sdf::Circle(m + vec2(-22, -16), 9), h, Paint::Solid(art::WithAlpha(kWhite, 0.6f)), {}, 2);
            break;
        }
        case Icon::Sparkle: {
            c.Fill(sdf::Star(m, 4, 58, 14, -90), Paint::Radial(kWhite, Hex("#fff2b0"), m, 58));
            break;
        }
        case Icon::Lock: {
            auto body = sdf::RoundBox(m + vec2(0, 16), {38, 32}, 10);
            // With 0 pointing up and angles running clockwise, -90 is the left side, so a sweep of
            // 180 passes over the top to the right. The subtracted box trims the arc's round ends
            // below y -10.
            auto shackle = sdf::Subtract(sdf::Arc(m + vec2(0, -14), 24, 10, -90, 180), sdf::RoundBox(m + vec2(0, 20), {40, 30}, 2));
            auto keyhole = sdf::Union(sdf::Circle(m + vec2(0, 10), 8), sdf::Capsule(m + vec2(0, 12), m + vec2(0, 28), 4));
            // The keyhole is subtracted after the union, since a part joined later could fill it
            // again.
            c.Fill(sdf::Subtract(sdf::Union(body, sdf::Union(shackle, sdf::Capsule(m + vec2(-24, -14), m + vec2(-24, -4), 5))), keyhole),
                   Paint::Solid(kWhite));
            c.Fill(sdf::Capsule(m + vec2(24, -14), m + vec2(24, -4), 5), Paint::Solid(kWhite));
            break;
        }
        case Icon::Music: {
            auto notes = sdf::Union(sdf::Ellipse(m + vec2(-26, 30), {16, 12}), sdf::Ellipse(m + vec2(26, 20), {16, 12}));
            // Each stem stands at the right end of its note head: the left head ends at -26 + 16 =
            // -10, and its stem covers -17 to -7.
            auto stems = sdf::Union(sdf::Capsule(m + vec2(-12, 30), m + vec2(-12, -30), 5), sdf::Capsule(m + vec2(40, 20), m + vec2(40, -40), 5));
            auto beam = sdf::Polygon({m + vec2(-16, -36), m + vec2(44, -48), m + vec2(44, -30), m + vec2(-16, -18)});
            c.Fill(sdf::Union(notes, sdf::Union(stems, beam)), Paint::Solid(kWhite));
            break;
        }
        case Icon::Speaker: {
            auto box = sdf::RoundBox(m + vec2(-34, 0), {12, 16}, 4);
            auto cone = sdf::Polygon({m + vec2(-30, -16), m + vec2(-4, -38), m + vec2(-4, 38), m + vec2(-30, 16)});
            c.Fill(sdf::SmoothUnion(box, cone, 4), Paint::Solid(kWhite));
            // From 45 degrees, a sweep of 90 is centred on 90, which points right, away from the
            // cone. Both waves share one centre so they stay parallel.
            c.Fill(sdf::Arc(m + vec2(-2, 0), 22, 8, 45, 90), Paint::Solid(kWhite));
            c.Fill(sdf::Arc(m + vec2(-2, 0), 40, 8, 45, 90), Paint::Solid(kWhite));
            break;
        }
        case Icon::Vibrate: {
            // The screen hole is shifted up 4 px, which leaves 10 px of frame above it and 18 px
            // below.
            auto phone = sdf::Subtract(sdf::RoundBox(m, {24, 44}, 10), sdf::RoundBox(m + vec2(0, -4), {15, 30}, 3));
            c.Fill(phone, Paint::Solid(kWhite));
            for (float s : {-1.0f, 1.0f}) {
                c.Fill(sdf::Capsule(m + vec2(s * 38, -20), m + vec2(s * 38, 20), 5), Paint::Solid(kWhite));
                c.Fill(sdf::Capsule(m + vec2(s * 52, -10), m + vec2(s * 52, 10), 5), Paint::Solid(kWhite));
            }
            break;
        }
        case Icon::Save: {
            auto arrow = sdf::Union(sdf::Capsule(m + vec2(0, -44), m + vec2(0, 10), 9),
                                    sdf::Polygon({m + vec2(-26, -2), m + vec2(26, -2), m + vec2(0, 26)}));
            // The tray's floor starts at y 42 - 8 = 34 while the arrow's tip ends at 26, so 8 px
            // of clear space keeps them apart.
            auto tray = sdf::Union(sdf::Capsule(m + vec2(-40, 20), m + vec2(-40, 42), 8),
                                   sdf::Union(sdf::Capsule(m + vec2(-40, 42), m + vec2(40, 42), 8), sdf::Capsule(m + vec2(40, 42), m + vec2(40, 20), 8)));
            c.Fill(sdf::Union(arrow, tray), Paint::Solid(kWhite));
            break;
        }
        case Icon::Shield: {
            auto shield = sdf::SmoothUnion(sdf::RoundBox(m + vec2(0, -14), {40, 30}, 8),
                                           sdf::Polygon({m + vec2(-40, -4), m + vec2(40, -4), m + vec2(0, 52)}), 6);
            auto tick = sdf::Union(sdf::Capsule(m + vec2(-18, 0), m + vec2(-4, 14), 7), sdf::Capsule(m + vec2(-4, 14), m + vec2(20, -14), 7));
            c.Fill(sdf::Subtract(shield, tick), Paint::Solid(kWhite));
            break;
        }
        case Icon::Page: {
            auto page = sdf::RoundBox(m, {36, 48}, 8);
            art::Sdf lines = sdf::Capsule(m + vec2(-20, -24), m + vec2(20, -24), 4);
            // Lines are 16 px apart; only the one at y 24 passes the test and stops at x 4, like
            // the short last line of a paragraph.
            for (float y : {-8.0f, 8.0f, 24.0f}) lines = sdf::Union(lines, sdf::Capsule(m + vec2(-20, y), m + vec2(y > 20 ? 4.0f : 20.0f, y), 4));
            c.Fill(sdf::Subtract(page, lines), Paint::Solid(kWhite));
            break;
        }
    }
    return c.ToSprite();
}
}  // namespace

std::shared_ptr<engine::Sprite> Get(Icon icon) {
    // The key is the enumerator's number, so inserting an icon in the middle of the enum moves the
    // later ones to other keys, while sprites are kept between runs under the old ones.
    return Memo("icon_" + std::to_string(static_cast<int>(icon)), [icon] { return PaintIcon(icon); });
}

std::shared_ptr<engine::Sprite> Bubble() {
    return Memo("bubble", [] {
        Canvas c(360, 320);
        auto body = sdf::RoundBox({186, 144}, {164, 132}, 70);
        // The tail's first two points lie inside the body, so it grows out without a gap, and the
        // smooth union rounds the join. Its tip at y 312 ends near 316.5 after the 2 px growth and
        // half of the 5 px stroke, just inside the 320 px canvas.
        auto tail = sdf::Polygon({{48, 236}, {112, 250}, {14, 312}});
        auto shape = sdf::SmoothUnion(body, sdf::Grow(tail, 2), 14);
        c.Shadow(shape, {0, 8}, 10, art::WithAlpha(Hex("#a0506e"), 0.28f));
        c.Fill(shape, Paint::Linear(kWhite, Hex("#fff4f8"), {0, 10}, {0, 300}));
        c.Stroke(shape, 5, Paint::Solid(Hex("#ffc2d8")));
        return c.ToSprite();
    });
}

std::shared_ptr<engine::Sprite> DayMark() {
    return Memo("day_mark", [] {
        Canvas c(64, 64);
        auto ring = sdf::Circle({32, 32}, 24);
        c.Fill(ring, Paint::Solid(art::WithAlpha(kWhite, 0.95f)));
        c.Stroke(ring, 4, Paint::Solid(Hex("#ffc2d8")));
        return c.ToSprite();
    });
}

std::shared_ptr<engine::Sprite> DayMarkDone() {
    return Memo("day_mark_done", [] {
        Canvas c(64, 64);
        // Slightly larger than DayMark's ring: 26 + 1.5 = 27.5 px to the outer edge of the stroke,
        // against 24 + 2 = 26.
        auto dot = sdf::Circle({32, 32}, 26);
        c.Fill(dot, Paint::Linear(Hex("#ff9cc6"), Hex("#ff4f95"), {0, 6}, {0, 58}));
        c.Stroke(dot, 3, Paint::Solid(Hex("#e83e86")));
        c.Fill(sdf::Heart({32, 33}, 15), Paint::Solid(kWhite));
        return c.ToSprite();
    });
}

std::shared_ptr<engine::Sprite> MixingBlob() {
    return Memo("mixing_blob", [] {
        Canvas c(256, 256);
        vec2 m = c.centre();
        art::Sdf blob = sdf::Circle(m + vec2(0, 6), 80);
        const vec2 drops[] = {{-86, 40}, {84, 48}, {-62, -70}, {70, -66}, {4, 96}};
        // Each drop must overlap the main circle to melt into it. The farthest, at (70, -66), is
        // about 100.4 px from that circle's centre, just under 80 + 22 = 102.
        for (vec2 d : drops) blob = sdf::SmoothUnion(blob, sdf::Circle(m + d, 22), 22);
        c.Shadow(blob, {0, 6}, 7, art::WithAlpha(Hex("#404040"), 0.25f));
        c.Fill(blob, Paint::Solid(Hex("#e9e9e9")));
        // The darker patch is offset and reaches past the main circle, so it is clipped to the
        // blob; its 30 px feather turns it into gradual shading rather than a visible disc.
        c.FillClipped(sdf::Circle(m + vec2(10, 22), 70), blob, Paint::Solid(Hex("#dcdcdc")), {}, 30);
        return c.ToSprite();
    });
}

std::shared_ptr<engine::Sprite> MixingGloss() {
    return Memo("mixing_gloss", [] {
        Canvas c(256, 256);
        vec2 m = c.centre();
        // Placed from the same centre on the same canvas size as MixingBlob, so the highlights
        // line up with the blob when both sprites are drawn at one position and scale. Changing
        // one canvas means changing the other.
        c.Fill(sdf::Ellipse(m + vec2(-30, -36), {26, 16}), Paint::Solid(art::WithAlpha(kWhite, 0.7f)), {}, 6);
        c.Fill(sdf::Circle(m + vec2(-58, -8), 7), Paint::Solid(art::WithAlpha(kWhite, 0.6f)), {}, 3);
        return c.ToSprite();
    });
}

std::shared_ptr<engine::Sprite> ColorSlice(int count, int index) {
    // Clamped before the key is built, so a count of 9 shares the entry of 4, and 0 or less
    // becomes 1, which also keeps the division below from failing. `index` is not clamped and is
    // expected to be 0 to count - 1.
    count = std::max(1, std::min(4, count));
    return Memo("slice_" + std::to_string(count) + "_" + std::to_string(index), [count, index] {
        Canvas c(128, 128);
        vec2 m = c.centre();
        float sweep = 360.0f / static_cast<float>(count);
        // Each slice gives up 1.5 degrees at both ends, leaving 3 degrees between neighbours: for
        // count 3, index 1 runs from 121.5 to 238.5. A single colour gets a full circle, because a
        // slice would show that gap as a notch.
        art::Sdf slice = count == 1 ? sdf::Circle(m, 56) : sdf::Grow(sdf::PieSlice(m, 53, sweep * static_cast<float>(index) + 1.5f, sweep - 3.0f), 0.0f);
        c.Fill(slice, Paint::Solid(kWhite));
        return c.ToSprite();
    });
}

std::shared_ptr<engine::Sprite> VipHead() {
    return Memo("vip_head", [] {
        Canvas c(256, 256);
        // The head is set 14 px below the canvas centre to make room for the crown, whose tip is
        // 122 px above `m`, or 126 after growing.
        vec2 m = c.centre() + vec2(0, 14);
        auto hair = sdf::Circle(m + vec2(0, -6), 92);
        c.Shadow(hair, {0, 6}, 8, art::WithAlpha(Hex("#6a3060"), 0.3f));
        c.Fill(hair, Paint::Linear(Hex("#8a5a4a"), Hex("#5a3a2e"), {0, 30}, {0, 220}));
        auto face = sdf::Ellipse(m + vec2(0, 12), {70, 74});
        c.Fill(face, Paint::Linear(Hex("#fde0cf"), Hex("#f6c7ab"), {0, 60}, {0, 200}));
        // The fringe has to follow the face, whose forehead it covers, and precede the crown,
        // which rests on it.
        c.Fill(sdf::Ellipse(m + vec2(0, -52), {78, 30}), Paint::Solid(Hex("#7a4c3c")));
        for (float s : {-1.0f, 1.0f}) {
            // Heart sunglasses and blush.
            c.Fill(sdf::Heart(m + vec2(s * 32, 6), 24), Paint::Linear(Hex("#ff8ac0"), Hex("#e83e86"), {0, -20}, {0, 30}));
            c.Fill(sdf::Ellipse(m + vec2(s * 46, 40), {13, 8}), Paint::Solid(art::WithAlpha(Hex("#ff8fa8"), 0.6f)));
        }
        c.Fill(sdf::Capsule(m + vec2(-10, 2), m + vec2(10, 2), 3), Paint::Solid(Hex("#d4861a")));
        // The sweep from 100 to 260 degrees is centred on 180, straight down, which makes the arc
        // a smile.
        c.Fill(sdf::Arc(m + vec2(0, 42), 16, 6, 100, 160), Paint::Solid(Hex("#c8506e")));
        auto crown = sdf::Grow(sdf::Polygon({m + vec2(-40, -70), m + vec2(-44, -110), m + vec2(-20, -90), m + vec2(0, -122),
                                             m + vec2(20, -90), m + vec2(44, -110), m + vec2(40, -70)}),
                               4);
        c.Fill(crown, Paint::Linear(Hex("#ffe98c"), Hex("#f7a61e"), {0, m.y - 122}, {0, m.y - 66}));
        c.Stroke(crown, 3, Paint::Solid(Hex("#d48310")));
        return c.ToSprite();
    });
}

}  // namespace UiSprites
