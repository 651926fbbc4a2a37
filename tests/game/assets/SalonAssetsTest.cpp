// The salon's looks: every wall and floor look the salon loads is registered, and the walls the
// hub treats as dark (its texts turn light over them) really are darker than the others.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Core.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "game/assets/SalonAssets.h"
#include "support/CoreTestRuntime.h"

namespace {
float Luminance(const engine::Material& m) {
    auto tex = std::dynamic_pointer_cast<engine::Texture2D>(m.GetTexture("_MainTex"));
    glm::vec4 tint = m.GetColor("_Color", glm::vec4(1.0f));
    double sum = 0;
    const auto& px = tex->GetPixels();
    for (size_t i = 0; i < px.size(); i += 4)
        sum += 0.299 * px[i] * tint.r + 0.587 * px[i + 1] * tint.g + 0.114 * px[i + 2] * tint.b;
    return static_cast<float>(sum / (px.size() / 4) / 255.0);
}
}  // namespace

TEST(SalonAssets, EveryWallAndFloorLookIsRegisteredUnderItsName) {
    auto rt = coretest::MakeRuntime();
    SalonAssets::RegisterAll();
    for (int i = 0; i < EnumCount<Wall>(); ++i) {
        const std::string name(EnumName(static_cast<Wall>(i)));
        auto m = engine::Resources::Load<engine::Material>("Prefab/SalonUpgrade/WallUpgrades/" + name);
        ASSERT_NE(m, nullptr) << name;
        EXPECT_EQ(m->name, name);
        EXPECT_NE(m->GetTexture("_MainTex"), nullptr) << name;
    }
    for (int i = 0; i < EnumCount<Floor>(); ++i) {
        const std::string name(EnumName(static_cast<Floor>(i)));
        auto m = engine::Resources::Load<engine::Material>("Prefab/SalonUpgrade/FloorUpgrades/" + name);
        ASSERT_NE(m, nullptr) << name;
        EXPECT_EQ(m->name, name);
    }
}

TEST(SalonAssets, TheWallsOfLevelsTwoFourAndFiveAreDark) {
    // Wall level L shows the look numbered L: C at 2, D at 3, E at 4, F at 5.
    const float own = Luminance(*SalonAssets::BaseWall());
    for (Wall dark : {Wall::WallC, Wall::WallE, Wall::WallF}) EXPECT_LT(Luminance(*SalonAssets::WallLook(dark)), 0.5f) << EnumName(dark);
    for (Wall light : {Wall::WallA, Wall::WallB, Wall::WallD}) EXPECT_GT(Luminance(*SalonAssets::WallLook(light)), 0.75f) << EnumName(light);
    EXPECT_GT(own, 0.75f);
}
