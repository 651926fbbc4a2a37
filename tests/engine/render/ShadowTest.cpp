// The key light's soft shadows: cast by opaque casters (also from outside the view; from their
// stand-in when they have one; with the faces the view draws), received by lit surfaces,
// switchable per renderer and per light.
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

// A renderer's shadow stand-in is what reaches the shadow map (the view still draws its mesh),
// except while blend shapes bend the mesh, which the stand-in cannot follow.
TEST_F(Shadows, StandInCastsTheShadowWhileTheViewDrawsTheMesh) {
    ShadowScene s = Build();
    s.light->transform().SetEulerAngles({70, 0, 0});
    auto* camera = FindObject("Main Camera")->GetComponent<Camera>();
    glm::vec3 home = camera->WorldToScreenPoint({0, 0, 0.9f});     // where the box's own shadow falls
    glm::vec3 moved = camera->WorldToScreenPoint({2, 0, 0.9f});    // where the stand-in's falls
    glm::vec3 boxTop = camera->WorldToScreenPoint({0, 2, 0});
    auto luma = [](const Bitmap& img, glm::vec3 p) { return Luma(img.Pixel(int(p.x), int(p.y))); };
    Bitmap plain = Frame();
    const float litFloor = luma(plain, moved);

    auto standIn = std::make_shared<Mesh>(PM::RoundedBox({.size = {1, 1, 1}, .radius = 0.1f}));
    PM::Transform(*standIn, glm::translate(glm::mat4(1.0f), glm::vec3(2, 0, 0)));
    s.blocker->shadowMesh = standIn;
    Bitmap img = Frame();
    EXPECT_LT(luma(img, moved), litFloor * 0.5f) << "the stand-in casts";
    EXPECT_NEAR(luma(img, home), litFloor, 4.0f) << "the mesh itself no longer casts";
    EXPECT_NEAR(luma(img, boxTop), luma(plain, boxTop), 2.0f) << "the view still draws the mesh";
    EXPECT_GT(renderer->stats().shadowTriangles, 0);

    // Bent by a blend shape, the mesh casts again.
    s.blocker->mesh->AddBlendShape("lean", std::vector<glm::vec3>(s.blocker->mesh->vertices.size(), glm::vec3(0.0f)));
    s.blocker->SetBlendShapeWeight(0, 50.0f);
    Bitmap bent = Frame();
    EXPECT_LT(luma(bent, home), litFloor * 0.5f);
    EXPECT_NEAR(luma(bent, moved), litFloor, 4.0f);
    EXPECT_FALSE(Log::CapturedContains("GL: error"));
}

// The shadow map holds the faces the view draws: a one-sided sheet casts with its front to the
// light (mirrored or not), not with its back, and a two-sided one casts either way.
TEST_F(Shadows, ShadowMapDrawsTheFacesTheViewDraws) {
    ShadowScene s = Build();
    s.light->transform().SetEulerAngles({70, 0, 0});
    s.blocker->gameObject().SetActive(false);
    auto* camera = FindObject("Main Camera")->GetComponent<Camera>();
    glm::vec3 beside = camera->WorldToScreenPoint({0, 0, 0.9f});
    auto sheetMat = std::make_shared<Material>("Lit");
    auto& sheet = MakeObject("Sheet", PM::Plane({.size = {1, 1}}), sheetMat, {0, 1.5f, 0});
    const float litFloor = [&] {
        sheet.castShadows = false;
        float l = Luma(Frame().Pixel(int(beside.x), int(beside.y)));
        sheet.castShadows = true;
        return l;
    }();
    const struct {
        const char* what;
        glm::vec3 euler, scale;
        const char* shader;
        bool casts;
    } cases[] = {
        {"front to the light", {0, 0, 0}, {1, 1, 1}, "Lit", true},
        {"mirrored, front to the light", {0, 0, 0}, {-1, 1, 1}, "Lit", true},
        {"back to the light", {180, 0, 0}, {1, 1, 1}, "Lit", false},
        {"mirrored, back to the light", {180, 0, 0}, {-1, 1, 1}, "Lit", false},
        {"two-sided, back to the light", {180, 0, 0}, {1, 1, 1}, "LitDoubleSided", true},
    };
    for (auto& c : cases) {
        sheet.transform().SetEulerAngles(c.euler);
        sheet.transform().SetLocalScale(c.scale);
        sheet.SetSharedMaterial(std::make_shared<Material>(c.shader));
        float l = Luma(Frame().Pixel(int(beside.x), int(beside.y)));
        if (c.casts) {
            EXPECT_LT(l, litFloor * 0.5f) << c.what;
        } else {
            EXPECT_NEAR(l, litFloor, 4.0f) << c.what;
        }
    }
    EXPECT_FALSE(Log::CapturedContains("GL: error"));
}
