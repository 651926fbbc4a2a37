// The key light's soft shadows: cast by opaque casters (also from outside the view), received by
// lit surfaces, switchable per renderer and per light.
#include "RenderFixture.h"

using namespace engine;
using rendertest::Luma;
namespace PM = engine::ProceduralMesh;
using rendertest::GlRender;

namespace {


struct ShadowScene {
    Light* light = nullptr;
    MeshRenderer* floor = nullptr;
    MeshRenderer* blocker = nullptr;
};

}  // namespace

class Shadows : public GlRender {
protected:
    // A lit floor seen from above, a box floating over its centre and a light straight down.
    ShadowScene Build() {
        ShadowScene s;
        auto& cam = MakeCamera({0, 6, 0}, {0, 0, 0, 1});
        cam.transform().SetEulerAngles({90, 0, 0});  // looking down
        auto& l = CreateGameObject("Light");
        l.transform().SetEulerAngles({90, 0, 0});
        s.light = &l.AddComponent<Light>();
        s.light->shadowStrength = 1.0f;
        RenderSettings::Get().ambientMode = AmbientMode::Flat;
        RenderSettings::Get().ambientLight = {0.1f, 0.1f, 0.1f, 1};
        auto floorMat = std::make_shared<Material>("Lit");
        floorMat->SetFloat("_Glossiness", 0.0f);
        s.floor = &MakeObject("Floor", PM::Plane({.size = {8, 8}}), floorMat);
        s.blocker = &MakeObject("Blocker", PM::RoundedBox({.size = {1, 1, 1}, .radius = 0.1f}), floorMat, {0, 1.5f, 0});
        return s;
    }
};

TEST_F(Shadows, BoxShadowsTheFloorUnderIt) {
    ShadowScene s = Build();
    // Tilt the light a little so the shadow peeks out beside the box as the camera sees it.
    s.light->transform().SetEulerAngles({70, 0, 0});
    auto* camera = FindObject("Main Camera")->GetComponent<Camera>();
    Bitmap img = Frame();
    glm::vec3 beside = camera->WorldToScreenPoint({0, 0, 0.9f});
    glm::vec3 open = camera->WorldToScreenPoint({0, 0, -1.5f});
    float inShadow = Luma(img.Pixel(int(beside.x), int(beside.y)));
    float inLight = Luma(img.Pixel(int(open.x), int(open.y)));
    EXPECT_LT(inShadow, inLight * 0.5f);

    const struct {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"floor does not receive", [&] { s.floor->receiveShadows = false; }},
        {"box does not cast", [&] { s.blocker->castShadows = false; }},
        {"light has no shadows", [&] { s.light->shadows = LightShadows::None; }},
        {"box is transparent", [&] { s.blocker->SetSharedMaterial(std::make_shared<Material>("LitTransparent")); }},
    };
    for (auto& c : cases) {
        auto keepMat = s.blocker->sharedMaterial();
        c.change();
        Bitmap other = Frame();
        EXPECT_NEAR(Luma(other.Pixel(int(beside.x), int(beside.y))), inLight, 4.0f) << c.what;
        s.floor->receiveShadows = true;
        s.blocker->castShadows = true;
        s.light->shadows = LightShadows::Soft;
        s.blocker->SetSharedMaterial(keepMat);
    }
    EXPECT_FALSE(Log::CapturedContains("GL: error"));
}

TEST_F(Shadows, CasterOutsideTheViewStillCasts) {
    ShadowScene s = Build();
    // The camera looks at the floor's corner only; the box hangs above a spot off the picture,
    // with the light slanting so its shadow falls into view.
    auto* camera = FindObject("Main Camera")->GetComponent<Camera>();
    camera->transform().SetPosition({0, 2, 0});
    s.blocker->transform().SetPosition({0, 3, -2.5f});
    s.light->transform().SetEulerAngles({50, 0, 0});  // travels down and along +z
    Bitmap img = Frame();
    glm::vec3 where = camera->WorldToScreenPoint({0, 3, -2.5f});
    EXPECT_TRUE(where.y < 0 || where.y > 160 || where.x < 0 || where.x > 90) << "the box must be out of view";
    // Its shadow lands about 3 / tan(50°) = 2.5 ahead of it, at the floor's centre in view.
    float centre = Luma(img.Pixel(45, 80));
    s.blocker->castShadows = false;
    float without = Luma(Frame().Pixel(45, 80));
    EXPECT_LT(centre, without * 0.6f);
}
