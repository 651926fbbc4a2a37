// The painted item pictures: every path the screens load exists, each picture is a clear shape
// on a transparent ground, and pictures of different items really differ.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/ui/Sprite.h"
#include "game/assets/ItemSprites.h"
#include "support/CoreTestRuntime.h"

namespace {
// Alpha (0..1) of a sprite's pixel, rows from the top.
float AlphaAt(const engine::Sprite& s, int x, int y) {
    const auto& px = s.texture->pixels();
    return static_cast<float>(px[(static_cast<size_t>(y) * static_cast<size_t>(s.texture->width()) + static_cast<size_t>(x)) * 4 + 3]) /
           255.0f;
}
float Coverage(const engine::Sprite& s) {
    double sum = 0;
    for (int y = 0; y < s.texture->height(); ++y)
        for (int x = 0; x < s.texture->width(); ++x) sum += AlphaAt(s, x, y);
    return static_cast<float>(sum / (s.texture->width() * s.texture->height()));
}
// Share of pixels whose colour differs clearly between two pictures of the same size.
float Difference(const engine::Sprite& a, const engine::Sprite& b) {
    const auto& pa = a.texture->pixels();
    const auto& pb = b.texture->pixels();
    size_t differing = 0;
    for (size_t i = 0; i < pa.size(); i += 4) {
        int d = 0;
        for (int k = 0; k < 4; ++k) d += std::abs(static_cast<int>(pa[i + k]) - static_cast<int>(pb[i + k]));
        if (d > 60) ++differing;
    }
    return static_cast<float>(differing) / static_cast<float>(pa.size() / 4);
}
}  // namespace

TEST(ItemSprites, EveryPathTheScreensLoadIsRegistered) {
    auto rt = coretest::MakeRuntime();
    ItemSprites::RegisterAll();
    std::vector<std::string> paths;
    for (int i = 0; i < EnumCount<NailShape>(); ++i) {
        const std::string name(EnumName(static_cast<NailShape>(i)));
        paths.push_back("Prefab/NailShapeImages/" + name);
        paths.push_back("Prefab/CustomerRequestNails/" + name);
    }
    for (int i = 0; i < EnumCount<Powder>(); ++i) paths.push_back("Prefab/PowderTins/" + std::string(EnumName(static_cast<Powder>(i))));
    for (int i = 0; i < EnumCount<Accessory>() - 1; ++i)
        paths.push_back("Prefab/CustomerRequestAccessory/" + std::string(EnumName(static_cast<Accessory>(i))));
    for (const std::string& path : paths) {
        auto sprite = engine::Resources::Load<engine::Sprite>(path);
        ASSERT_NE(sprite, nullptr) << path;
        EXPECT_EQ(sprite->texture->width(), ItemSprites::kSize) << path;
        // A shape in the middle on a transparent ground.
        EXPECT_EQ(AlphaAt(*sprite, 0, 0), 0.0f) << path;
        EXPECT_EQ(AlphaAt(*sprite, ItemSprites::kSize - 1, 0), 0.0f) << path;
        const float cover = Coverage(*sprite);
        EXPECT_GT(cover, 0.12f) << path;
        EXPECT_LT(cover, 0.85f) << path;
    }
    EXPECT_EQ(engine::Resources::Load<engine::Sprite>("Prefab/CustomerRequestAccessory/None"), nullptr);
}

TEST(ItemSprites, DifferentItemsLookDifferent) {
    // Every pair of nail shapes, powders and accessories differs in a clear share of the picture.
    auto pairs = [](int count, auto make, float atLeast, const char* what) {
        for (int a = 0; a < count; ++a)
            for (int b = a + 1; b < count; ++b)
                EXPECT_GT(Difference(*make(a), *make(b)), atLeast) << what << " " << a << " vs " << b;
    };
    pairs(EnumCount<NailShape>(), [](int i) { return ItemSprites::NailShapeImage(static_cast<NailShape>(i)); }, 0.01f, "shape");
    pairs(EnumCount<NailShape>(), [](int i) { return ItemSprites::RequestNail(static_cast<NailShape>(i)); }, 0.01f, "request");
    pairs(EnumCount<Powder>(), [](int i) { return ItemSprites::PowderTin(static_cast<Powder>(i)); }, 0.05f, "powder");
    pairs(10, [](int i) { return ItemSprites::RequestAccessory(static_cast<Accessory>(i)); }, 0.1f, "accessory");
}

TEST(ItemSprites, NailOutlinesStartAtTheCuticleAndPointUp) {
    for (int i = 0; i < EnumCount<NailShape>(); ++i) {
        auto shape = static_cast<NailShape>(i);
        auto outline = ItemSprites::NailOutline(shape, {100, 200}, 20);
        ASSERT_GT(outline.size(), 8u);
        float top = 1e9f, bottom = -1e9f, left = 1e9f, right = -1e9f;
        for (auto p : outline) {
            top = std::min(top, p.y);
            bottom = std::max(bottom, p.y);
            left = std::min(left, p.x);
            right = std::max(right, p.x);
        }
        EXPECT_NEAR(bottom, 206.0f, 0.5f) << EnumName(shape);  // the cuticle curve dips 0.3 widths below the base
        EXPECT_LT(top, 200.0f - 30.0f) << EnumName(shape);     // longer than it is wide
        EXPECT_NEAR(left, 80.0f, 0.5f) << EnumName(shape);
        EXPECT_NEAR(right, 120.0f, 0.5f) << EnumName(shape);
    }
    // The stiletto is the longest shape, the oval among the shortest.
    auto length = [](NailShape s) {
        float top = 1e9f;
        for (auto p : ItemSprites::NailOutline(s, {0, 0}, 10)) top = std::min(top, p.y);
        return -top;
    };
    EXPECT_GT(length(NailShape::Stiletto), length(NailShape::Coffin));
    EXPECT_GT(length(NailShape::Coffin), length(NailShape::Oval));
}
