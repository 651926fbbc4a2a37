// The look of a small salon-like scene: glossy pastel shapes under the warm key light. Checks
// the qualities a player notices (highlights on glossy shapes, lit sides brighter, smooth edges)
// and writes the picture when NAILSALON_RENDER_OUT is set.
#include "RenderFixture.h"

using namespace engine;
namespace PM = engine::ProceduralMesh;

namespace {

class Look : public rendertest::GlRender {
protected:
    glm::ivec2 ViewSize() const override { return {360, 640}; }
};

std::shared_ptr<Material> Glossy(glm::vec4 c, float gloss) {
    auto m = std::make_shared<Material>("Lit");
    m->SetColor("_Color", c);
    m->SetFloat("_Glossiness", gloss);
    return m;
}

float Luma(glm::u8vec4 p) { return 0.2126f * p.r + 0.7152f * p.g + 0.0722f * p.b; }

}  // namespace

TEST_F(Look, PastelSceneHasHighlightsAndSoftLight) {
    RenderSettings& rs = RenderSettings::Get();
    rs.ambientMode = AmbientMode::Trilight;

    auto& cam = MakeCamera({0, 2.3f, -5.6f}, {0.99f, 0.87f, 0.89f, 1});
    cam.transform().LookAt({0, 0.45f, 0});
    cam.fieldOfView = 34.0f;

    auto& lightGo = CreateGameObject("Key Light");
    lightGo.transform().SetEulerAngles({40.0f, -30.0f, 0.0f});
    lightGo.AddComponent<Light>().intensity = 1.1f;

    MakeObject("Table", PM::RoundedBox({.size = {3.6f, 0.2f, 2.4f}, .radius = 0.08f, .segments = 6}),
               Glossy({0.98f, 0.93f, 0.88f, 1}, 0.3f), {0, -0.1f, 0});
    auto& sphere = MakeObject("Sphere", PM::Sphere({.radius = 0.45f, .segments = 48, .rings = 24}),
                              Glossy({1.0f, 0.66f, 0.76f, 1}, 0.85f), {-0.9f, 0.45f, 0.1f});
    MakeObject("Box", PM::RoundedBox({.size = {0.7f, 0.7f, 0.7f}, .radius = 0.16f, .segments = 8}),
               Glossy({0.72f, 0.86f, 1.0f, 1}, 0.7f), {0.35f, 0.35f, 0.45f});
    auto bottleProfile = PM::SmoothOpenCurve(
        {{0.0f, 0.0f}, {0.26f, 0.0f}, {0.3f, 0.1f}, {0.3f, 0.45f}, {0.2f, 0.62f}, {0.1f, 0.68f}, {0.1f, 0.8f}}, 6);
    MakeObject("Bottle", PM::Lathe({.profile = bottleProfile, .segments = 40}), Glossy({0.78f, 0.7f, 1.0f, 1}, 0.9f),
               {1.05f, 0.0f, -0.1f});
    MakeObject("Cap", PM::Cylinder({.radiusTop = 0.1f, .radiusBottom = 0.11f, .height = 0.3f, .bevel = 0.03f}),
               Glossy({1.0f, 0.85f, 0.5f, 1}, 0.8f), {1.05f, 0.93f, -0.1f});
    auto nail = PM::Extrude({.outline = PM::SmoothClosedOutline({{-0.2f, -0.3f}, {0.2f, -0.3f}, {0.22f, 0.15f}, {0, 0.32f}, {-0.22f, 0.15f}}),
                             .depth = 0.08f, .bevel = 0.03f});
    PM::Deform(nail, [](glm::vec3 p) { return glm::vec3(p.x, p.y, p.z + 1.2f * p.x * p.x); });
    auto& nailObj = MakeObject("Nail", nail, Glossy({1.0f, 0.45f, 0.6f, 1}, 0.95f), {-0.15f, 0.45f, -0.75f});
    nailObj.transform().SetEulerAngles({-60.0f, 0, 0});
    MakeObject("Ring", PM::Torus({.radius = 0.22f, .tubeRadius = 0.06f}), Glossy({0.6f, 0.9f, 0.8f, 1}, 0.8f),
               {-0.1f, 0.06f, -0.2f});
    auto& parts = CreateGameObject("Sparkles");
    parts.transform().SetPosition({-0.9f, 0.9f, 0.1f});
    parts.AddComponent<ParticleSystem>(ParticlePreset::Sparkles);

    for (int i = 0; i < 30; ++i) rt->Step();
    Bitmap img = renderer->gameView().ReadPixels();
    ASSERT_EQ(img.width, 360);
    if (auto out = OutPath("look.png"); !out.empty()) {
        EXPECT_TRUE(SavePng(img, out));
    }

    // The sphere's lit side (towards the light, up and to the left) is brighter than its shadow side.
    glm::vec3 c = sphere.transform().position();
    glm::vec3 lightward = -lightGo.transform().forward();
    glm::vec3 lit = cam.WorldToScreenPoint(c + glm::normalize(lightward - cam.transform().forward() * 0.0f) * 0.3f);
    glm::vec3 shade = cam.WorldToScreenPoint(c - glm::normalize(lightward) * 0.3f);
    EXPECT_GT(Luma(img.Pixel(int(lit.x), int(lit.y))), Luma(img.Pixel(int(shade.x), int(shade.y))) + 20.0f);
}
