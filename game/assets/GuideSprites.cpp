// Painting runs per pixel; keep it fast in debug builds too.
#define GLM_FORCE_INLINE
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC optimize("O2")
#endif

#include "game/assets/GuideSprites.h"

#include <cmath>
#include <functional>
#include <map>
#include <string>

#include "engine/ui/Sprite.h"
#include "engine/ui/SpriteBytes.h"
#include "game/assets/SdfPainter.h"

namespace GuideSprites {

namespace {
using art::Canvas;
using art::Hex;
using art::Paint;
using glm::vec2;
using glm::vec4;
namespace sdf = art::sdf;

const vec4 kInk = Hex("#5c3a60");  // the soft plum outline of the game's drawings
constexpr vec4 kWhite{1.0f};

// Looks in the process-wide map first and calls make only when neither the map nor
// engine::CachedSprite supplies the picture. A hit never looks at make, so key must tell apart
// everything that changes the painting. The map keeps a reference to each sprite until the process
// ends.
std::shared_ptr<engine::Sprite> Memo(const std::string& key, const std::function<std::shared_ptr<engine::Sprite>()>& make) {
    static std::map<std::string, std::shared_ptr<engine::Sprite>> cache;
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    return cache[key] = engine::CachedSprite("guide-" + key, make);  // drawn from code: kept between runs
}

// The nail every card picture is painted on: a rounded almond-ish nail standing up, cuticle down.
art::Sdf CardNail(vec2 centre, vec2 half) { return sdf::RoundBox4(centre, half, {half.x * 0.95f, half.x * 0.95f, 16, 16}); }

// Lays the shadow and then the body, so it must come before any pattern on the nail. The gradient
// points are canvas pixels: the cards pass rows 26 and 182, which are the nail's centre row 104
// minus and plus its half height 78.
void NailBase(Canvas& c, const art::Sdf& nail, vec4 top, vec4 bottom, vec2 from, vec2 to) {
    c.Shadow(nail, {0, 6}, 8, art::WithAlpha(Hex("#b45a8a"), 0.3f));
    c.Fill(nail, Paint::Linear(top, bottom, from, to));
}

// Adds the shine and then the outline, so its place in the order matters: after patterns that
// belong to the nail's surface, which it should cover, but before a charm that stands on top of
// it.
void NailGloss(Canvas& c, const art::Sdf& nail, vec2 at, vec2 radii) {
    c.FillClipped(sdf::Ellipse(at, radii), nail, Paint::Solid(art::WithAlpha(kWhite, 0.5f)), {}, 2);
    c.Stroke(nail, 4, Paint::Solid(art::WithAlpha(kInk, 0.35f)));
}

// Paints back to front: shadow, ink silhouette, cuff, skin, finger creases, thumb, nail. Each fill
// hides what lies beneath it, so moving a step changes which lines stay visible.
std::shared_ptr<engine::Sprite> PaintHand() {
    Canvas c(256, 256);
    // The fist (palm and three curled fingers), the raised index finger and the thumb over it.
    const art::Sdf palm = sdf::RoundBox({150, 184}, {54, 48}, 36);
    // The three curled fingers lie about 32 pixels apart with radii of 17 and 18, so neighbours
    // overlap slightly and the fist has no gaps.
    const art::Sdf k1 = sdf::Capsule({138, 146}, {192, 150}, 18);
    const art::Sdf k2 = sdf::Capsule({140, 178}, {198, 182}, 18);
    const art::Sdf k3 = sdf::Capsule({142, 210}, {190, 212}, 17);
    // This capsule fixes kHandTip in the header: its top is at row 36 - 23 = 13 of 256, about 0.95
    // of the height from below, and column 105 is about 0.41 of the width. Move the finger and
    // that pivot must move too.
    const art::Sdf index = sdf::Capsule({105, 36}, {110, 168}, 23);
    const art::Sdf thumb = sdf::Capsule({104, 206}, {140, 172}, 18);
    const art::Sdf fist = sdf::SmoothUnion(palm, sdf::Union(k1, sdf::Union(k2, k3)), 5);
    // The index finger melts into the fist, while the thumb joins by a plain union because it gets
    // its own edge further down.
    const art::Sdf hand = sdf::Union(sdf::SmoothUnion(fist, index, 10), thumb);
    const art::Sdf cuff = sdf::RoundBox({160, 238}, {50, 16}, 12);
    const art::Sdf whole = sdf::Union(hand, cuff);

    c.Shadow(whole, {4, 8}, 10, art::WithAlpha(Hex("#4a2040"), 0.35f));
    // The silhouette grown by 6 pixels is filled with ink and then mostly covered by the cuff and
    // the hand, which leaves a 6 pixel outline round both and no ink line between them.
    c.Fill(sdf::Grow(whole, 6), Paint::Solid(kInk));
    c.Fill(cuff, Paint::Linear(Hex("#c9b6ff"), Hex("#9c82e8"), {0, 220}, {0, 254}));
    // The gradient is fixed to the canvas and not to a shape, so the thumb, filled later with the
    // same paint, matches the skin around it.
    const Paint skin = Paint::Linear(Hex("#fff0e6"), Hex("#ffd2bc"), {80, 20}, {200, 230});
    c.Fill(hand, skin);
    // The curled fingers' edges and the thumb drawn over the palm.
    c.FillClipped(sdf::Subtract(sdf::Grow(k2, 2.5f), k2), sdf::Grow(k1, 1.0f), Paint::Solid(art::WithAlpha(kInk, 0.55f)));
    // The grown finger minus itself is a rim 2.5 pixels wide. Clipping it to the neighbouring
    // finger keeps just the crease between the two and not a full ring.
    c.FillClipped(sdf::Subtract(sdf::Grow(k3, 2.5f), k3), sdf::Grow(k2, 1.0f), Paint::Solid(art::WithAlpha(kInk, 0.55f)));
    // The same trick as the silhouette: ink grown by 3.5 pixels, then skin on top, which makes the
    // thumb stand out from the palm.
    c.Fill(sdf::Grow(thumb, 3.5f), Paint::Solid(art::WithAlpha(kInk, 0.8f)));
    c.Fill(thumb, skin);
    // A shine along the finger and a pink nail at its tip.
    c.FillClipped(sdf::Ellipse({97, 92}, {6, 34}), index, Paint::Solid(art::WithAlpha(kWhite, 0.6f)), {}, 3);
    const art::Sdf nail = sdf::RoundBox({106, 34}, {12, 15}, 11);
    c.Fill(nail, Paint::Linear(Hex("#ffb3d1"), Hex("#ff7fb0"), {0, 20}, {0, 50}));
    c.Stroke(nail, 2.5f, Paint::Solid(art::WithAlpha(kInk, 0.5f)));
    c.Fill(sdf::Ellipse({160, 198}, {18, 9}), Paint::Solid(art::WithAlpha(Hex("#ff9fb0"), 0.35f)), {}, 4);
    return c.ToSprite();
}

// Painted in white alone, so that a tint gives the mark its colour.
std::shared_ptr<engine::Sprite> PaintRing() {
    Canvas c(128, 128);
    c.Fill(sdf::Ring(c.centre(), 52, 9), Paint::Solid(kWhite), {}, 2);
    // The glow fades to white with zero alpha exactly at the disc's radius of 40, so it shows no
    // edge inside the ring and does not turn grey on the way.
    c.Fill(sdf::Circle(c.centre(), 40), Paint::Radial(art::WithAlpha(kWhite, 0.45f), art::WithAlpha(kWhite, 0.0f), c.centre(), 40), {}, 2);
    return c.ToSprite();
}

// Each case follows the same path: NailBase, the pattern clipped to the nail, NailGloss, and then
// whatever lies on or beyond the nail, unclipped. There is no default, so a new Design needs its
// own case or its card gets no painting.
std::shared_ptr<engine::Sprite> PaintDesign(Design design) {
    Canvas c(200, 200);
    const vec2 m{100, 104};
    const art::Sdf nail = CardNail(m, {52, 78});
    switch (design) {
        case Design::Stencil: {
            // A pink nail with white stars, and the stencil sheet lifting off its tip.
            NailBase(c, nail, Hex("#ff9cc4"), Hex("#ff5f9e"), {0, 26}, {0, 182});
            const vec2 stars[] = {{78, 66}, {122, 92}, {84, 128}, {124, 150}};
            for (vec2 s : stars) c.FillClipped(sdf::Star(s, 5, 17, 7.5f), nail, Paint::Solid(Hex("#fffafc")));
            NailGloss(c, nail, {76, 84}, {8, 30});
            // The sheet is not clipped, since it reaches to column 186 while the nail ends at 100
            // + 52 = 152.
            const art::Sdf sheet = sdf::Polygon({{150, 40}, {186, 30}, {176, 84}});
            c.Shadow(sheet, {-3, 5}, 5, art::WithAlpha(Hex("#6a3060"), 0.3f));
            c.Fill(sheet, Paint::Linear(Hex("#e8f6ff"), Hex("#b9dcf5"), {150, 40}, {186, 84}));
            c.Stroke(sheet, 3, Paint::Solid(Hex("#7fb2d8")));
            // The star sits near the middle of the triangle, whose corners average to about (171,
            // 51).
            c.Fill(sdf::Star({170, 52}, 5, 9, 4), Paint::Solid(art::WithAlpha(Hex("#7fb2d8"), 0.7f)));
            break;
        }
        case Design::Charms: {
            // A lilac nail with a heart gem and two pearls.
            NailBase(c, nail, Hex("#e3d4ff"), Hex("#b79cf2"), {0, 26}, {0, 182});
            // Here the gloss comes before the heart and the pearls, so that they cover both the
            // shine and the outline.
            NailGloss(c, nail, {76, 84}, {8, 30});
            const art::Sdf heart = sdf::Heart({100, 96}, 38);
            c.Shadow(heart, {0, 5}, 5, art::WithAlpha(Hex("#7a2050"), 0.4f));
            c.Fill(heart, Paint::Linear(Hex("#ff8fbf"), Hex("#e0306f"), {0, 66}, {0, 130}));
            c.Stroke(heart, 3, Paint::Solid(Hex("#b8245a")));
            c.Fill(sdf::Ellipse({84, 82}, {10, 6}), Paint::Solid(art::WithAlpha(kWhite, 0.75f)), {}, 2);
            for (vec2 p : {vec2(80, 152), vec2(120, 152)}) {
                c.Shadow(sdf::Circle(p, 11), {0, 3}, 3, art::WithAlpha(Hex("#6a3060"), 0.3f));
                // The gradient's centre is shifted up and to the left, which puts the highlight
                // off centre and makes the disc look round.
                c.Fill(sdf::Circle(p, 11), Paint::Radial(kWhite, Hex("#eadcf0"), p + vec2(-3, -3), 12));
            }
            break;
        }
        case Design::Marble: {
            // A sky-blue nail with pink and white marble veins swirling across it.
            NailBase(c, nail, Hex("#bfe3ff"), Hex("#7fbef5"), {0, 26}, {0, 182});
            // Returns a band that is negative inside, like the other shapes. The captures are
            // copies because the returned function outlives this call. The value is measured
            // sideways from the curve: for phase 0 at the nail's centre it is -width, and 20
            // pixels to the right with width 13 it is 7, which is outside. The band has no ends,
            // so it must be clipped to the nail.
            auto vein = [m](float phase, float width) -> art::Sdf {
                return [m, phase, width](vec2 p) {
                    const vec2 q = p - m;
                    // The large wave repeats about every 140 pixels and the small one about every
                    // 57, so a nail 156 pixels tall shows roughly one broad swing with ripples on
                    // it.
                    const float wave = 22.0f * std::sin(q.y * 0.045f + phase) + 10.0f * std::sin(q.y * 0.11f + phase * 2.0f);
                    return std::abs(q.x - wave + 0.35f * q.y) - width;
                };
            };
            c.FillClipped(vein(0.0f, 13.0f), nail, Paint::Solid(Hex("#ff8fc0")));
            // The same phase as the vein before but narrower, so it becomes a pale core along the
            // middle of it.
            c.FillClipped(vein(0.0f, 5.0f), nail, Paint::Solid(Hex("#ffd6ea")));
            c.FillClipped(vein(2.6f, 7.0f), nail, Paint::Solid(Hex("#fffafc")));
            c.FillClipped(vein(4.4f, 4.0f), nail, Paint::Solid(Hex("#c6a8ff")));
            NailGloss(c, nail, {76, 84}, {8, 30});
            break;
        }
        case Design::Painting: {
            // A cream nail with a wavy mint stroke and the brush that laid it.
            NailBase(c, nail, Hex("#fff6ee"), Hex("#ffd9c9"), {0, 26}, {0, 182});
            const art::Sdf stroke = [](vec2 p) {
                // The middle line swings 16 pixels about row 118 and the band reaches 13 to either
                // side, so the paint stays between rows 89 and 147. It has no left or right end
                // and relies on the clip.
                const float y = 118.0f + 16.0f * std::sin((p.x - 40.0f) * 0.07f);
                return std::abs(p.y - y) - 13.0f;
            };
            c.FillClipped(stroke, nail, Paint::Linear(Hex("#7fe3c8"), Hex("#3fbf9f"), {40, 0}, {160, 0}));
            c.FillClipped(sdf::Circle({84, 72}, 10), nail, Paint::Solid(Hex("#ff8fc0")));
            c.FillClipped(sdf::Circle({118, 64}, 7), nail, Paint::Solid(Hex("#ffd36a")));
            NailGloss(c, nail, {76, 84}, {8, 30});
            const art::Sdf handle = sdf::Capsule({150, 28}, {188, 6}, 9);
            // Handle, ferrule and tip share their end points, (150, 28) and (134, 40), so the
            // brush has no gaps.
            const art::Sdf ferrule = sdf::Capsule({134, 40}, {150, 28}, 10);
            const art::Sdf tip = sdf::Capsule({118, 56}, {134, 40}, 9);
            // One shadow for the union keeps the parts from casting shadows on each other.
            c.Shadow(sdf::Union(handle, sdf::Union(ferrule, tip)), {-3, 6}, 6, art::WithAlpha(Hex("#6a3060"), 0.35f));
            c.Fill(handle, Paint::Linear(Hex("#b79cf2"), Hex("#8c6bdc"), {150, 10}, {190, 30}));
            c.Fill(ferrule, Paint::Solid(Hex("#e8e2ee")));
            c.Fill(tip, Paint::Linear(Hex("#7fe3c8"), Hex("#2fae8c"), {134, 40}, {118, 58}));
            break;
        }
    }
    return c.ToSprite();
}

// A round badge: a coloured disc with a white rim and a soft shadow, and a picture drawn by `art`.
std::shared_ptr<engine::Sprite> Badge(vec4 top, vec4 bottom, const std::function<void(Canvas&, vec2)>& art) {
    Canvas c(128, 128);
    // The disc sits 2 pixels high, which leaves room below for the shadow.
    const vec2 m = c.centre() + vec2(0, -2);
    c.Shadow(sdf::Circle(m, 52), {0, 5}, 6, art::WithAlpha(Hex("#6a3060"), 0.35f));
    c.Fill(sdf::Circle(m, 54), Paint::Solid(kWhite));
    c.Fill(sdf::Circle(m, 46), Paint::Linear(top, bottom, {0, 16}, {0, 112}));
    // The picture comes last and is not clipped, so it must be placed relative to the given centre
    // and stay within the coloured disc's radius of 46.
    art(c, m);
    return c.ToSprite();
}
}  // namespace

std::shared_ptr<engine::Sprite> PointingHand() { return Memo("hand", PaintHand); }

std::shared_ptr<engine::Sprite> TouchRing() { return Memo("ring", PaintRing); }

std::shared_ptr<engine::Sprite> DesignArt(Design design) {
    // The enum's number is part of the key, so Marble is kept as design2.
    return Memo("design" + std::to_string(static_cast<int>(design)), [design] { return PaintDesign(design); });
}

std::shared_ptr<engine::Sprite> VideoBadge() {
    return Memo("video_badge", [] {
        return Badge(Hex("#ffd45e"), Hex("#f5a21e"), [](Canvas& c, vec2 m) {
            // A film camera: the body and the lens cone, a play mark on the body.
            c.Fill(sdf::RoundBox(m + vec2(-8, 0), {24, 18}, 7), Paint::Solid(kWhite));
            // The cone starts 14 pixels right of the centre, inside the body's edge at -8 + 24 =
            // 16, so the two white shapes join without a seam.
            c.Fill(sdf::Polygon({m + vec2(14, -4), m + vec2(32, -15), m + vec2(32, 15), m + vec2(14, 4)}), Paint::Solid(kWhite));
            // The mark has the colour of the disc's lower end, so it looks like a hole cut through
            // the camera.
            c.Fill(sdf::Polygon({m + vec2(-14, -9), m + vec2(-14, 9), m + vec2(1, 0)}), Paint::Solid(Hex("#f5a21e")));
        });
    });
}

std::shared_ptr<engine::Sprite> TicketBadge() {
    return Memo("ticket_badge", [] {
        return Badge(Hex("#8ff0d6"), Hex("#3fbf9f"), [](Canvas& c, vec2 m) {
            // A ticket with notched ends and a star.
            art::Sdf ticket = sdf::RoundBox(m, {30, 20}, 6);
            // The circles are centred on the ticket's ends, so half of each bites in, 7 pixels
            // deep.
            ticket = sdf::Subtract(ticket, sdf::Circle(m + vec2(-30, 0), 7));
            ticket = sdf::Subtract(ticket, sdf::Circle(m + vec2(30, 0), 7));
            c.Fill(ticket, Paint::Solid(kWhite));
            c.Fill(sdf::Star(m, 5, 12, 5.5f), Paint::Solid(Hex("#3fbf9f")));
        });
    });
}

std::shared_ptr<engine::Sprite> CustomerPortrait(vec4 skin, vec4 hair, vec4 top) {
    // Turns red, green and blue into whole numbers from 0 to 255, cutting off fractions (0.5 gives
    // 127), so colours that round down to the same numbers share one portrait. Alpha is not part
    // of the key.
    auto key = [](vec4 v) {
        return std::to_string(static_cast<int>(v.r * 255)) + "," + std::to_string(static_cast<int>(v.g * 255)) + "," +
               std::to_string(static_cast<int>(v.b * 255));
    };
    return Memo("portrait" + key(skin) + "/" + key(hair) + "/" + key(top), [skin, hair, top] {
        Canvas c(256, 256);
        const vec2 m = c.centre();
        const art::Sdf disc = sdf::Circle(m, 124);
        c.Fill(disc, Paint::Linear(Hex("#fff3f8"), Hex("#ffd3e6"), {0, 0}, {0, 256}));
        // Everything else stays inside the round backdrop.
        auto in = [&](const art::Sdf& s, const Paint& p) { c.FillClipped(s, disc, p); };
        const vec4 hairDark = art::Darker(hair, 0.25f);
        // The hair behind the head goes first, so that the shoulders, neck and face cover it.
        in(sdf::Circle(m + vec2(0, -8), 92), Paint::Linear(hair, hairDark, {0, 30}, {0, 220}));
        in(sdf::RoundBox(m + vec2(0, 58), {92, 60}, 30), Paint::Linear(hair, hairDark, {0, 110}, {0, 230}));
        // Shoulders in her top, the neck, the face.
        in(sdf::RoundBox(m + vec2(0, 124), {96, 44}, 40), Paint::Linear(art::Lighter(top, 0.15f), top, {0, 200}, {0, 256}));
        // The neck reaches 70 + 26 = 96 below the centre and the chin 8 + 72 = 80, so a strip of
        // 16 pixels stays visible once the face is painted. Its darker tone sets it off from the
        // chin.
        in(sdf::RoundBox(m + vec2(0, 70), {20, 26}, 10), Paint::Solid(art::Darker(skin, 0.1f)));
        const art::Sdf face = sdf::Ellipse(m + vec2(0, 8), {66, 72});
        c.FillClipped(face, disc, Paint::Linear(art::Lighter(skin, 0.08f), art::Darker(skin, 0.06f), {0, 40}, {0, 200}));
        // The fringe over the forehead.
        in(sdf::Intersect(sdf::Ellipse(m + vec2(0, -48), {80, 36}), sdf::Circle(m + vec2(0, -8), 92)),
           Paint::Linear(hair, hairDark, {0, 10}, {0, 110}));
        const vec4 eye = Hex("#3a2438");
        // The sign mirrors the eye and the cheek about the middle of the face.
        for (float s : {-1.0f, 1.0f}) {
            in(sdf::Ellipse(m + vec2(s * 26, 12), {9, 12}), Paint::Solid(eye));
            // The shift of -3 is not mirrored, so both eyes catch the light on the same side.
            in(sdf::Circle(m + vec2(s * 26 - 3, 7), 3.5f), Paint::Solid(kWhite));
            in(sdf::Ellipse(m + vec2(s * 42, 38), {13, 8}), Paint::Solid(art::WithAlpha(Hex("#ff8fa8"), 0.55f)));
        }
        in(sdf::Arc(m + vec2(0, 34), 16, 6, 100, 160), Paint::Solid(Hex("#c8506e")));
        // Stroked last, so the white rim covers the edge where hair and shoulders were cut off by
        // the disc.
        c.Stroke(disc, 6, Paint::Solid(kWhite));
        return c.ToSprite();
    });
}

}  // namespace GuideSprites
