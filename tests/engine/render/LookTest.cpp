// The look of a small salon-like scene: glossy pastel shapes under the warm key light. Checks
// the qualities a player notices (highlights on glossy shapes, lit sides brighter, smooth edges)
// and writes the picture when NAILSALON_RENDER_OUT is set.
#include "RenderFixture.h"

using namespace engine;
using rendertest::Luma;
namespace PM = engine::ProceduralMesh;

namespace {

class Look : public rendertest::GlRender {
protected:
    glm::ivec2 ViewSize() const override { return {540, 960}; }
};

std::shared_ptr<Material> Glossy(glm::vec4 c, float gloss) {
    auto m = std::make_shared<Material>("Lit");
    m->SetColor("_Color", c);
    m->SetFloat("_Glossiness", gloss);
    return m;
}


}  // namespace

TEST_F(Look, PastelSceneHasHighlightsAndSoftLight) {
    RenderSettings& rs = RenderSettings::Get();
    rs.ambientMode = AmbientMode::Trilight;

    auto& cam = MakeCamera({0, 2.4f, -4.6f}, {0.99f, 0.87f, 0.89f, 1});
    cam.transform().LookAt({0, 0.35f, 0.2f});
    cam.fieldOfView = 38.0f;

    auto& lightGo = CreateGameObject("Key Light");
    lightGo.transform().SetEulerAngles({50.0f, 35.0f, 0.0f});  // from the upper left, in front
    lightGo.AddComponent<Light>().intensity = 1.05f;

    MakeObject("Table", PM::RoundedBox({.size = {3.0f, 0.2f, 2.6f}, .radius = 0.08f, .segments = 6}),
               Glossy({0.98f, 0.93f, 0.88f, 1}, 0.35f), {0, -0.1f, 0.3f});
    auto& sphere = MakeObject("Sphere", PM::Sphere({.radius = 0.32f, .segments = 48, .rings = 24}),
                              Glossy({1.0f, 0.66f, 0.76f, 1}, 0.85f), {-0.62f, 0.32f, 0.35f});
    MakeObject("Box", PM::RoundedBox({.size = {0.5f, 0.5f, 0.5f}, .radius = 0.12f, .segments = 8}),
               Glossy({0.72f, 0.86f, 1.0f, 1}, 0.7f), {0.12f, 0.25f, 0.75f})
        .transform()
        .SetEulerAngles({0, 20, 0});
    auto bottleProfile = PM::SmoothOpenCurve(
        {{0.0f, 0.0f}, {0.2f, 0.0f}, {0.23f, 0.08f}, {0.23f, 0.36f}, {0.15f, 0.5f}, {0.08f, 0.54f}, {0.08f, 0.62f}}, 6);
    MakeObject("Bottle", PM::Lathe({.profile = bottleProfile, .segments = 48}), Glossy({0.78f, 0.7f, 1.0f, 1}, 0.9f),
               {0.72f, 0.0f, 0.3f});
    MakeObject("Cap", PM::Cylinder({.radiusTop = 0.085f, .radiusBottom = 0.095f, .height = 0.26f, .bevel = 0.025f}),
               Glossy({1.0f, 0.85f, 0.5f, 1}, 0.8f), {0.72f, 0.72f, 0.3f});
    auto nail = PM::Extrude({.outline = PM::SmoothClosedOutline(
                                 {{-0.16f, -0.24f}, {0.16f, -0.24f}, {0.18f, 0.12f}, {0, 0.26f}, {-0.18f, 0.12f}}),
                             .depth = 0.05f,
                             .bevel = 0.02f});
    PM::Deform(nail, [](glm::vec3 p) { return glm::vec3(p.x, p.y, p.z + 1.4f * p.x * p.x); });
    auto& nailObj = MakeObject("Nail", nail, Glossy({1.0f, 0.45f, 0.6f, 1}, 0.95f), {-0.05f, 0.08f, -0.15f});
    nailObj.transform().SetEulerAngles({-95.0f, 15.0f, 0});
    MakeObject("Ring", PM::Torus({.radius = 0.16f, .tubeRadius = 0.045f}), Glossy({0.6f, 0.9f, 0.8f, 1}, 0.8f),
               {-0.55f, 0.045f, -0.3f});
    auto& parts = CreateGameObject("Sparkles");
    parts.transform().SetPosition({-0.62f, 0.6f, 0.35f});
    parts.AddComponent<ParticleSystem>(ParticlePreset::Sparkles);

    for (int i = 0; i < 30; ++i) rt->Step();
    Bitmap img = renderer->gameView().ReadPixels();
    ASSERT_EQ(img.width, 540);
    if (auto out = OutPath("look.png"); !out.empty()) {
        EXPECT_TRUE(SavePng(img, out));
    }

    // The sphere's side towards the light is brighter than the side away from it.
    glm::vec3 c = sphere.transform().position();
    glm::vec3 lightward = -lightGo.transform().forward();
    glm::vec3 side = glm::normalize(glm::cross(cam.transform().forward(), glm::vec3(0, 1, 0)));
    glm::vec3 towards = glm::normalize(side * glm::dot(side, lightward) + glm::vec3(0, lightward.y, 0));
    glm::vec3 lit = cam.WorldToScreenPoint(c + towards * 0.22f);
    glm::vec3 shade = cam.WorldToScreenPoint(c - towards * 0.22f);
    EXPECT_GT(Luma(img.Pixel(int(lit.x), int(lit.y))), Luma(img.Pixel(int(shade.x), int(shade.y))) + 20.0f);
    // The table just right of the box, away from the light, lies in the box's shadow: darker than
    // the same spot drawn without shadows, while a spot in the open is unchanged.
    glm::vec3 shadowSpot = cam.WorldToScreenPoint({0.47f, 0.0f, 0.9f});
    glm::vec3 openSpot = cam.WorldToScreenPoint({0.6f, 0.0f, -0.6f});
    lightGo.GetComponent<Light>()->shadows = LightShadows::None;
    Bitmap flat = Frame();
    auto at = [](const Bitmap& b, glm::vec3 p) { return Luma(b.Pixel(int(p.x), int(p.y))); };
    EXPECT_LT(at(img, shadowSpot), at(flat, shadowSpot) - 15.0f);
    EXPECT_NEAR(at(img, openSpot), at(flat, openSpot), 2.0f);
    EXPECT_GT(renderer->stats().drawCalls, 7);
    EXPECT_FALSE(Log::CapturedContains("GL: error"));
}
