// Painting runs per pixel; keep it fast in debug builds too.
#define GLM_FORCE_INLINE
#pragma GCC optimize("O2")

#include "game/assets/ToolSprites.h"

#include <cmath>
#include <map>
#include <string>

#include "engine/core/Resources.h"
#include "engine/ui/Sprite.h"
#include "game/assets/SdfPainter.h"

namespace ToolSprites {

namespace {
using art::Canvas;
using art::Hex;
using art::Paint;
using glm::vec2;
using glm::vec4;
namespace sdf = art::sdf;

constexpr vec4 kWhite{1.0f};

template <class E>
std::shared_ptr<engine::Sprite> Memo(E value, const std::function<std::shared_ptr<engine::Sprite>()>& make) {
    static std::map<int, std::shared_ptr<engine::Sprite>> cache;
    const int key = static_cast<int>(value);
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    return cache[key] = make();
}

struct Scheme {
    const char* light;
    const char* dark;
    const char* accent;
};

// Colours of the eight files, the nine stickers and the seven machines, in value order.
constexpr Scheme kFiles[] = {{"#ffd1dc", "#ff8fb1", "#ffffff"}, {"#d8c8ff", "#9e84f0", "#fff3b0"},
                             {"#bff0dc", "#5cc9a0", "#ffffff"}, {"#ffe0b8", "#ffaa5c", "#ff6f91"},
                             {"#c9e8ff", "#62a8f0", "#ffffff"}, {"#fff2a8", "#f5c542", "#ff8fb1"},
                             {"#3d3450", "#241d33", "#f5c542"}, {"#ffc4e1", "#d65fa8", "#c9e8ff"}};
constexpr Scheme kStickers[] = {{"#ff9cc6", "#ff4f95", "#ffffff"}, {"#fff2a8", "#f5b630", "#ffffff"},
                                {"#ffd1dc", "#ff7aa8", "#ffe07a"}, {"#fff6d0", "#f5c542", "#ffffff"},
                                {"#ff8a8a", "#e0405a", "#5cc9a0"}, {"#c9e8ff", "#62a8f0", "#ffffff"},
                                {"#ffc4e1", "#e0609a", "#ffffff"}, {"#d8c8ff", "#9e84f0", "#ffd1dc"},
                                {"#ffe48f", "#e8961c", "#ff6f91"}};
constexpr Scheme kMachines[] = {{"#ffd1dc", "#ff7aa8", "#f5c542"}, {"#d8c8ff", "#8f74e8", "#ffffff"},
                                {"#bff0dc", "#4fb98f", "#ffffff"}, {"#c9e8ff", "#5398e0", "#f5c542"},
                                {"#ffe0b8", "#f08c3c", "#ffffff"}, {"#f2f2f6", "#a9a6b8", "#ff7aa8"},
                                {"#3d3450", "#1e182b", "#f5c542"}};

// A soft round plate behind every tool so the icons read on any slot.
void Plate(Canvas& c, const Scheme& s) {
    const vec2 m = c.centre();
    c.Fill(sdf::Circle(m, 70), Paint::Radial(art::WithAlpha(Hex(s.light), 0.55f), art::WithAlpha(Hex(s.light), 0.0f), m, 72));
}

std::shared_ptr<engine::Sprite> PaintFile(int index) {
    const Scheme& s = kFiles[index % 8];
    Canvas c(kSize, kSize);
    const vec2 m = c.centre();
    Plate(c, s);
    const float angle = 40.0f;
    auto board = sdf::Rotated(sdf::RoundBox(m, {18, 66}, 18), m, angle);
    c.Shadow(board, {0, 5}, 6, art::WithAlpha(Hex("#5b3a5e"), 0.3f));
    // Two grits: the light half and the dark half along the board.
    c.Fill(board, Paint::Linear(Hex(s.light), Hex(s.light), {0, 0}, {0, 1}));
    auto lower = sdf::Intersect(board, sdf::Rotated(sdf::RoundBox(m + vec2(0, 36), {30, 36}, 0), m, angle));
    c.Fill(lower, Paint::Solid(Hex(s.dark)));
    // A pattern per file.
    const vec4 accent = Hex(s.accent);
    for (int i = -2; i <= 2; ++i) {
        const vec2 at = m + glm::vec2(std::sin(glm::radians(angle)), -std::cos(glm::radians(angle))) * (14.0f * static_cast<float>(i) - 20.0f) * -1.0f;
        art::Sdf mark;
        switch (index % 4) {
            case 0: mark = sdf::Circle(at, 4); break;
            case 1: mark = sdf::Star(at, 5, 7, 3); break;
            case 2: mark = sdf::Heart(at, 5); break;
            default: mark = sdf::Rotated(sdf::RoundBox(at, {10, 2}, 2), at, angle); break;
        }
        c.FillClipped(mark, board, Paint::Solid(art::WithAlpha(accent, 0.85f)));
    }
    c.Stroke(board, 3, Paint::Solid(art::Darker(Hex(s.dark), 0.15f)));
    c.FillClipped(sdf::Rotated(sdf::Capsule(m + vec2(-9, -50), m + vec2(-9, 40), 3), m, angle), board,
                  Paint::Solid(art::WithAlpha(kWhite, 0.45f)), {}, 2);
    return c.ToSprite();
}

art::Sdf StickerShape(int index, vec2 m) {
    switch (index % 9) {
        case 0: return sdf::Heart(m + vec2(0, 4), 46);
        case 1: return sdf::SmoothUnion(sdf::Star(m + vec2(0, 4), 5, 56, 26), sdf::Circle(m + vec2(0, 4), 18), 4);
        case 2: {
            art::Sdf flower = sdf::Circle(m, 20);
            for (int i = 0; i < 6; ++i) {
                const float a = glm::radians(60.0f * static_cast<float>(i));
                flower = sdf::Union(flower, sdf::Circle(m + vec2(std::cos(a), std::sin(a)) * 30.0f, 20));
            }
            return flower;
        }
        case 3: return sdf::Subtract(sdf::Circle(m, 50), sdf::Circle(m + vec2(24, -14), 42));
        case 4:
            return sdf::Union(sdf::Circle(m + vec2(-22, 22), 24), sdf::Circle(m + vec2(22, 26), 24));
        case 5: return sdf::Polygon({m + vec2(0, -48), m + vec2(44, -14), m + vec2(0, 50), m + vec2(-44, -14)});
        case 6:
            return sdf::SmoothUnion(sdf::Union(sdf::Polygon({m + vec2(-4, 0), m + vec2(-52, -30), m + vec2(-52, 30)}),
                                               sdf::Polygon({m + vec2(4, 0), m + vec2(52, -30), m + vec2(52, 30)})),
                                    sdf::Circle(m, 14), 4);
        case 7:
            return sdf::SmoothUnion(sdf::Union(sdf::Ellipse(m + vec2(-26, -16), {26, 30}), sdf::Ellipse(m + vec2(26, -16), {26, 30})),
                                    sdf::Union(sdf::Ellipse(m + vec2(-20, 26), {18, 20}), sdf::Ellipse(m + vec2(20, 26), {18, 20})), 6);
        default:
            return sdf::Polygon({m + vec2(-50, 30), m + vec2(-50, -24), m + vec2(-24, 4), m + vec2(0, -36), m + vec2(24, 4),
                                 m + vec2(50, -24), m + vec2(50, 30)});
    }
}

std::shared_ptr<engine::Sprite> PaintSticker(int index) {
    const Scheme& s = kStickers[index % 9];
    Canvas c(kSize, kSize);
    const vec2 m = c.centre();
    Plate(c, s);
    art::Sdf shape = StickerShape(index, m);
    // A sticker: a white die-cut border around the glossy picture.
    c.Shadow(sdf::Grow(shape, 8), {0, 5}, 6, art::WithAlpha(Hex("#5b3a5e"), 0.28f));
    c.Fill(sdf::Grow(shape, 8), Paint::Solid(kWhite));
    c.Fill(shape, Paint::Linear(Hex(s.light), Hex(s.dark), m + vec2(0, -50), m + vec2(0, 50)));
    if (index % 9 == 4)  // the cherries' stalks and leaf
        c.Fill(sdf::Union(sdf::Capsule(m + vec2(-22, 0), m + vec2(6, -44), 3), sdf::Capsule(m + vec2(22, 4), m + vec2(6, -44), 3)),
               Paint::Solid(Hex(s.accent)));
    c.FillClipped(sdf::Ellipse(m + vec2(-16, -20), {16, 9}), shape, Paint::Solid(art::WithAlpha(kWhite, 0.55f)), {}, 3);
    c.Stroke(shape, 2, Paint::Solid(art::WithAlpha(art::Darker(Hex(s.dark), 0.2f), 0.6f)));
    return c.ToSprite();
}

std::shared_ptr<engine::Sprite> PaintMachine(int index) {
    const Scheme& s = kMachines[index % 7];
    Canvas c(kSize, kSize);
    const vec2 m = c.centre();
    Plate(c, s);
    const float angle = -35.0f;
    auto rot = [&](art::Sdf a) { return sdf::Rotated(std::move(a), m, angle); };
    auto handpiece = rot(sdf::SmoothUnion(sdf::RoundBox(m + vec2(0, 8), {17, 44}, 16),
                                          sdf::RoundBox(m + vec2(0, -42), {11, 12}, 6), 6));
    auto bit = rot(sdf::Union(sdf::Capsule(m + vec2(0, -54), m + vec2(0, -66), 3), sdf::Circle(m + vec2(0, -70), 6)));
    auto cord = rot(sdf::Capsule(m + vec2(0, 52), m + vec2(0, 70), 5));
    c.Shadow(handpiece, {0, 5}, 6, art::WithAlpha(Hex("#5b3a5e"), 0.3f));
    c.Fill(cord, Paint::Solid(Hex(s.dark)));
    c.Fill(bit, Paint::Linear(Hex("#ffffff"), Hex("#b9b4c8"), m + vec2(0, -80), m + vec2(0, -50)));
    c.Fill(handpiece, Paint::Linear(Hex(s.light), Hex(s.dark), m + vec2(-20, 0), m + vec2(20, 0)));
    auto band = sdf::Intersect(handpiece, rot(sdf::RoundBox(m + vec2(0, -12), {30, 5}, 0)));
    c.Fill(band, Paint::Solid(Hex(s.accent)));
    auto dial = rot(sdf::Circle(m + vec2(0, 18), 6));
    c.Fill(dial, Paint::Solid(Hex(s.accent)));
    c.FillClipped(rot(sdf::Capsule(m + vec2(-8, -30), m + vec2(-8, 40), 3)), handpiece, Paint::Solid(art::WithAlpha(kWhite, 0.5f)), {}, 2);
    c.Stroke(handpiece, 2.5f, Paint::Solid(art::Darker(Hex(s.dark), 0.2f)));
    return c.ToSprite();
}
}  // namespace

std::shared_ptr<engine::Sprite> FilerIcon(Filing filing) {
    return Memo(filing, [filing] { return PaintFile(static_cast<int>(filing)); });
}
std::shared_ptr<engine::Sprite> StickerIcon(Sticker sticker) {
    return Memo(sticker, [sticker] { return PaintSticker(static_cast<int>(sticker)); });
}
std::shared_ptr<engine::Sprite> MachineIcon(Machine machine) {
    return Memo(machine, [machine] { return PaintMachine(static_cast<int>(machine)); });
}

void RegisterAll() {
    auto& reg = engine::Resources::Registry();
    for (int i = 0; i < EnumCount<Filing>(); ++i) {
        const auto v = static_cast<Filing>(i);
        reg.RegisterFactory<engine::Sprite>("Prefab/Tools/FilerIcons/" + std::string(EnumName(v)), [v] { return FilerIcon(v); });
    }
    for (int i = 0; i < EnumCount<Sticker>(); ++i) {
        const auto v = static_cast<Sticker>(i);
        reg.RegisterFactory<engine::Sprite>("Prefab/Tools/StickerIcons/" + std::string(EnumName(v)), [v] { return StickerIcon(v); });
    }
    for (int i = 0; i < EnumCount<Machine>(); ++i) {
        const auto v = static_cast<Machine>(i);
        reg.RegisterFactory<engine::Sprite>("Prefab/Tools/MachineIcons/" + std::string(EnumName(v)), [v] { return MachineIcon(v); });
    }
}

}  // namespace ToolSprites
