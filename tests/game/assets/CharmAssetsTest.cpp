// The nail charms: every number of the list has a model, regular and VIP, that fits on a nail;
// the pictures are drawn from those models (a charm's picture changes when its model does, and
// the VIP edition looks different from the regular charm); no two charms look alike; and every
// request picture is the picture of the charm its key names. With NAILSALON_SHOTS_DIR set, a
// contact sheet of every charm is written for looking at.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "engine/core/Core.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Sprite.h"
#include "game/assets/CharmAssets.h"
#include "game/assets/ItemSprites.h"
#include "game/assets/ModelPortrait.h"
#include "game/progress/ProgressUtils.h"
#include "support/CoreTestRuntime.h"

namespace {
// Share of pixels whose colour clearly differs between two pictures of one size.
float Difference(const engine::Bitmap& a, const engine::Bitmap& b) {
    size_t differing = 0;
    for (size_t i = 0; i < a.rgba.size(); i += 4) {
        int d = 0;
        for (int k = 0; k < 4; ++k) d += std::abs(static_cast<int>(a.rgba[i + k]) - static_cast<int>(b.rgba[i + k]));
        if (d > 60) ++differing;
    }
    return static_cast<float>(differing) / static_cast<float>(a.rgba.size() / 4);
}

engine::Bitmap BitmapOf(const engine::Sprite& s) {
    engine::Bitmap b;
    b.width = s.texture->width();
    b.height = s.texture->height();
    b.rgba = s.texture->pixels();  // premultiplied; compared only with pictures made the same way
    return b;
}

// The world box of a charm built in the scene.
engine::Bounds BoundsOf(engine::GameObject& charm) {
    engine::Bounds box = engine::Bounds::FromMinMax(glm::vec3(1e9f), glm::vec3(-1e9f));
    bool any = false;
    for (engine::MeshRenderer* r : charm.GetComponentsInChildren<engine::MeshRenderer>()) {
        const glm::mat4& m = r->transform().localToWorldMatrix();
        for (const glm::vec3& v : r->mesh->vertices) {
            const glm::vec3 p(m * glm::vec4(v, 1.0f));
            if (!any) box = engine::Bounds::FromMinMax(p, p);
            box.Encapsulate(p);
            any = true;
        }
    }
    return box;
}
}  // namespace

TEST(CharmAssets, EveryNumberHasAModelThatLiesFlatOnANail) {
    auto rt = coretest::MakeRuntime();
    std::set<std::string_view> names;
    for (bool vip : {false, true})
        for (int n = 0; n < CharmAssets::kCharmCount; ++n) {
            SCOPED_TRACE(std::string(vip ? "VIP " : "") + std::string(CharmAssets::Name(n)));
            names.insert(CharmAssets::Name(n));
            ASSERT_FALSE(CharmAssets::Parts(vip, n).empty());
            engine::GameObject& charm = CharmAssets::Build(vip, n, nullptr);
            EXPECT_EQ(charm.name, std::to_string(n + 1));
            const engine::Bounds box = BoundsOf(charm);
            // About one unit across, flat, and centred where the spot holds it.
            EXPECT_GT(std::max(box.size().x, box.size().z), 0.7f);
            EXPECT_LT(std::max(box.size().x, box.size().z), 1.25f);
            EXPECT_LT(box.size().y, 0.55f);
            EXPECT_LT(glm::length(glm::vec2(box.center.x, box.center.z)), 0.2f);
        }
    EXPECT_EQ(names.size(), static_cast<size_t>(CharmAssets::kCharmCount));
    EXPECT_TRUE(CharmAssets::Parts(false, CharmAssets::kCharmCount).empty());
    EXPECT_TRUE(CharmAssets::Parts(true, -1).empty());
}

TEST(CharmAssets, PicturesAreDrawnFromTheModels) {
    auto rt = coretest::MakeRuntime();
    for (bool vip : {false, true})
        for (int n = 0; n < CharmAssets::kCharmCount; ++n) {
            SCOPED_TRACE(std::string(vip ? "VIP " : "") + std::string(CharmAssets::Name(n)));
            engine::GameObject& charm = CharmAssets::Build(vip, n, nullptr);
            const engine::Bitmap icon = BitmapOf(*CharmAssets::Icon(vip, n));
            ASSERT_EQ(icon.width, CharmAssets::kIconSize);
            // The icon is the charm as built: the same picture from the built object...
            engine::Sprite fromScene = *engine::Sprite::FromBitmap(CharmAssets::Portrait(charm, CharmAssets::kIconSize));
            EXPECT_LT(Difference(icon, BitmapOf(fromScene)), 0.002f);
            // ... and not when the model differs: its biggest piece in another colour changes the picture.
            ASSERT_GT(charm.transform().childCount(), 0);
            engine::Transform* biggest = nullptr;
            float size = 0.0f;
            for (int i = 0; i < charm.transform().childCount(); ++i) {
                engine::Transform* piece = charm.transform().GetChild(i);
                const glm::vec3 extent = piece->gameObject().GetComponent<engine::MeshRenderer>()->mesh->bounds.size() * piece->localScale();
                if (extent.x * extent.z > size) size = extent.x * extent.z, biggest = piece;
            }
            auto* renderer = biggest->gameObject().GetComponent<engine::MeshRenderer>();
            auto recoloured = renderer->sharedMaterial()->Clone();
            recoloured->SetColor("_Color", glm::vec4(0.1f, 0.2f, 0.9f, 1.0f));
            renderer->SetSharedMaterial(recoloured);
            engine::Sprite without = *engine::Sprite::FromBitmap(CharmAssets::Portrait(charm, CharmAssets::kIconSize));
            EXPECT_GT(Difference(icon, BitmapOf(without)), 0.01f);
        }
}

TEST(CharmAssets, NoTwoCharmsLookAlikeAndEachVipEditionIsItsOwn) {
    auto rt = coretest::MakeRuntime();
    for (bool vip : {false, true})
        for (int a = 0; a < CharmAssets::kCharmCount; ++a) {
            const engine::Bitmap pa = BitmapOf(*CharmAssets::Icon(vip, a));
            for (int b = a + 1; b < CharmAssets::kCharmCount; ++b)
                EXPECT_GT(Difference(pa, BitmapOf(*CharmAssets::Icon(vip, b))), 0.12f)
                    << (vip ? "VIP " : "") << CharmAssets::Name(a) << " vs " << CharmAssets::Name(b);
        }
    for (int n = 0; n < CharmAssets::kCharmCount; ++n)
        EXPECT_GT(Difference(BitmapOf(*CharmAssets::Icon(false, n)), BitmapOf(*CharmAssets::Icon(true, n))), 0.05f)
            << "VIP " << CharmAssets::Name(n);
}

TEST(CharmAssets, EachRequestShowsTheCharmItsKeyNames) {
    auto rt = coretest::MakeRuntime();
    ItemSprites::RegisterAll();
    for (int i = 0; i < EnumCount<Accessory>(); ++i) {
        const auto accessory = static_cast<Accessory>(i);
        SCOPED_TRACE(std::string(EnumName(accessory)));
        const int key = ProgressUtils::GetAccessoryKey(accessory);
        for (bool vip : {false, true}) {
            auto request = engine::Resources::Load<engine::Sprite>(std::string(vip ? "Prefab/CustomerRequestAccessory/Vip/"
                                                                                   : "Prefab/CustomerRequestAccessory/") +
                                                                   std::string(EnumName(accessory)));
            if (accessory == Accessory::None) {
                EXPECT_EQ(request, nullptr);
                continue;
            }
            ASSERT_NE(request, nullptr);
            engine::GameObject& charm = CharmAssets::Build(vip, key, nullptr);
            engine::Sprite drawn = *engine::Sprite::FromBitmap(CharmAssets::Portrait(charm, CharmAssets::kRequestSize));
            EXPECT_LT(Difference(BitmapOf(*request), BitmapOf(drawn)), 0.002f);
        }
    }
}

// A contact sheet of every charm, regular above VIP, for looking at.
TEST(CharmAssets, ContactSheet) {
    const char* dir = std::getenv("NAILSALON_SHOTS_DIR");
    if (!dir) GTEST_SKIP() << "set NAILSALON_SHOTS_DIR to draw the contact sheet";
    auto rt = coretest::MakeRuntime();
    const int cell = CharmAssets::kIconSize, columns = 11;
    engine::Bitmap sheet;
    sheet.width = cell * columns;
    sheet.height = cell * 4;
    sheet.rgba.assign(static_cast<size_t>(sheet.width * sheet.height * 4), 0);
    for (int y = 0; y < sheet.height; ++y)
        for (int x = 0; x < sheet.width; ++x) sheet.SetPixel(x, y, {255, 246, 240, 255});
    for (bool vip : {false, true})
        for (int n = 0; n < CharmAssets::kCharmCount; ++n) {
            engine::GameObject& charm = CharmAssets::Build(vip, n, nullptr);
            const engine::Bitmap icon = CharmAssets::Portrait(charm, cell);
            const int row = (vip ? 2 : 0) + n / columns, col = n % columns;
            for (int y = 0; y < cell; ++y)
                for (int x = 0; x < cell; ++x) {
                    const glm::u8vec4 p = icon.Pixel(x, y);
                    const int sx = col * cell + x, sy = (3 - row) * cell + y;
                    const glm::u8vec4 bg = sheet.Pixel(sx, sy);
                    const float a = p.a / 255.0f;
                    sheet.SetPixel(sx, sy, glm::u8vec4(glm::vec4(p) * a + glm::vec4(bg) * (1.0f - a)));
                }
        }
    const std::filesystem::path out = std::filesystem::path(dir) / "charms" / "contact_sheet.png";
    EXPECT_TRUE(engine::SavePng(sheet, out));
}
