// The charms as the decoration step draws them (GL, the play stage's light: the warm key light
// and the soft plum ambient): the gold charms read as warm yellow gold, in the light and in
// shade, never as brown. Writes the picture when NAILSALON_SHOTS_DIR names a folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "engine/core/Core.h"
#include "engine/platform/Platform.h"
#include "engine/render/Render.h"
#include "game/assets/CharmAssets.h"
#include "game/flow/GameplayState.h"

namespace {
struct Hsv {
    float h, s, v;
};
Hsv ToHsv(glm::u8vec4 p) {
    const glm::vec3 c = glm::vec3(p) / 255.0f;
    const float mx = std::max({c.r, c.g, c.b}), mn = std::min({c.r, c.g, c.b}), d = mx - mn;
    float h = 0.0f;
    if (d > 1e-5f) {
        if (mx == c.r) h = 60.0f * std::fmod((c.g - c.b) / d + 6.0f, 6.0f);
        else if (mx == c.g) h = 60.0f * ((c.b - c.r) / d + 2.0f);
        else h = 60.0f * ((c.r - c.g) / d + 4.0f);
    }
    return {h, mx > 0.0f ? d / mx : 0.0f, mx};
}

float Percentile(std::vector<float> v, float share) {
    std::sort(v.begin(), v.end());
    return v[static_cast<size_t>(share * static_cast<float>(v.size() - 1))];
}

class CharmLook : public ::testing::Test {
protected:
    void SetUp() override {
        cfg = engine::RunConfig{.headless = true, .width = 360, .height = 360, .render = true};
        rt = std::make_unique<engine::Runtime>(cfg, engine::CreatePlatform(cfg));
        if (!rt->platform().HasGraphics()) GTEST_SKIP() << "no GL on this machine";
        renderer = engine::Renderer::Install(*rt);
        // The play stage's light, as a level sets it.
        engine::RenderSettings& rs = engine::RenderSettings::Get();
        rs.ambientMode = engine::AmbientMode::Flat;
        rs.ambientLight = GameplayState::kAmbientLight;
        auto& sun = engine::CreateGameObject("KeyLight");
        sun.transform().SetEulerAngles({48.0f, 28.0f, 0.0f});
        auto& light = sun.AddComponent<engine::Light>();
        light.color = {1.0f, 244.0f / 255.0f, 226.0f / 255.0f, 1.0f};
        // Looking down on the charm from in front, as the decoration shot does.
        auto& cam = engine::CreateGameObject("Main Camera");
        cam.tag = "MainCamera";
        cam.transform().SetPosition({0.0f, 2.4f, -1.6f});
        cam.transform().LookAt({0.0f, 0.0f, 0.0f});
        camera = &cam.AddComponent<engine::Camera>();
        camera->backgroundColor = kBackground;
        camera->fieldOfView = 40.0f;
    }
    void TearDown() override { rt.reset(); }

    static constexpr glm::vec4 kBackground{1.0f, 0.84f, 0.9f, 1.0f};
    engine::RunConfig cfg;
    std::unique_ptr<engine::Runtime> rt;
    engine::Renderer* renderer = nullptr;
    engine::Camera* camera = nullptr;
};
}  // namespace

TEST_F(CharmLook, GoldReadsAsGoldInLightAndShade) {
    // The gold charms: the crescent moon, the star and the crown.
    for (int number : {1, 5, 10}) {
        SCOPED_TRACE(std::string(CharmAssets::Name(number)));
        engine::GameObject& charm = CharmAssets::Build(false, number, nullptr);
        for (int i = 0; i < 3; ++i) rt->Step();
        const engine::Bitmap img = renderer->gameView().ReadPixels();
        if (const char* dir = std::getenv("NAILSALON_SHOTS_DIR"))
            engine::SavePng(img, std::filesystem::path(dir) / "charms" / ("gold_" + std::string(CharmAssets::Name(number)) + ".png"));
        engine::Destroy(&charm);
        rt->Step();

        // The gold pixels: those of the charm's hue family (the moon's star and the crown's gems left out).
        std::vector<float> hues, saturations, values;
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) {
                const glm::u8vec4 p = img.Pixel(x, y);
                const glm::vec3 bg = glm::vec3(kBackground) * 255.0f;
                if (glm::length(glm::vec3(p) - bg) < 40.0f) continue;
                const Hsv c = ToHsv(p);
                if (c.h < 10.0f || c.h > 70.0f || c.s < 0.2f) continue;
                hues.push_back(c.h);
                saturations.push_back(c.s);
                values.push_back(c.v);
            }
        ASSERT_GT(hues.size(), 2000u);
        const float hue = Percentile(hues, 0.5f);
        EXPECT_GT(hue, 36.0f);  // yellow gold; brown and copper sit below 35
        EXPECT_LT(hue, 56.0f);
        EXPECT_GT(Percentile(saturations, 0.5f), 0.5f);
        EXPECT_GT(Percentile(values, 0.5f), 0.8f);
        EXPECT_GT(Percentile(values, 0.1f), 0.55f);  // the shaded sides too
        EXPECT_GT(Percentile(values, 0.98f), 0.95f);  // with bright glints
    }
}
