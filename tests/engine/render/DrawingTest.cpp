// Off-screen drawing checked pixel by pixel: lighting, clear colours, depth and blending order,
// render textures as targets and as material textures, texture transforms, keywords, blend
// shapes on the GPU, particles and anti-aliasing. Skipped on machines without GL.
#include <stb_image.h>

#include <filesystem>

#include "RenderFixture.h"

using namespace engine;
using rendertest::Luma;
namespace PM = engine::ProceduralMesh;
using rendertest::GlRender;

namespace {


void ExpectPixel(const Bitmap& img, int x, int y, glm::ivec3 rgb, int tol = 2) {
    glm::u8vec4 p = img.Pixel(x, y);
    EXPECT_NEAR(p.r, rgb.r, tol) << "at " << x << "," << y;
    EXPECT_NEAR(p.g, rgb.g, tol) << "at " << x << "," << y;
    EXPECT_NEAR(p.b, rgb.b, tol) << "at " << x << "," << y;
}

struct LightCase {
    const char* name;
    glm::vec3 euler;      // light rotation
    glm::ivec2 brightOffset;  // pixel offset from the sphere centre expected brighter...
};

}  // namespace

TEST_F(GlRender, LitSphereIsBrighterOnTheLightsSide) {
    MakeCamera({0, 0, -4});
    auto& light = CreateGameObject("Light");
    light.AddComponent<Light>();
    RenderSettings::Get().ambientMode = AmbientMode::Flat;
    RenderSettings::Get().ambientLight = {0.2f, 0.2f, 0.2f, 1};
    auto mat = std::make_shared<Material>("Lit");
    mat->SetColor("_Color", {0.8f, 0.8f, 0.8f, 1});
    MakeObject("Sphere", PM::Sphere({.radius = 1.0f, .segments = 48, .rings = 24}), mat);

    // (light rotation, screen direction towards the light)
    const std::pair<glm::vec3, glm::ivec2> cases[] = {
        {{0, -90, 0}, {1, 0}},   // travelling along -x: lit from the right
        {{0, 90, 0}, {-1, 0}},   // lit from the left
        {{90, 0, 0}, {0, 1}},    // travelling down: lit from above
        {{-90, 0, 0}, {0, -1}},  // lit from below
    };
    for (auto& [euler, towards] : cases) {
        light.transform().SetEulerAngles(euler);
        Bitmap img = Frame();
        glm::ivec2 c(45, 80);
        const int d = 16;  // well inside the sphere's silhouette
        float lit = Luma(img.Pixel(c.x + towards.x * d, c.y + towards.y * d));
        float dark = Luma(img.Pixel(c.x - towards.x * d, c.y - towards.y * d));
        EXPECT_GT(lit, dark + 40.0f) << "light " << euler.x << "," << euler.y;
    }
    // No light at all: the sphere shows only the flat ambient, the same on both sides.
    light.SetActive(false);
    Bitmap img = Frame();
    EXPECT_NEAR(Luma(img.Pixel(45 + 16, 80)), Luma(img.Pixel(45 - 16, 80)), 3.0f);
    EXPECT_FALSE(Log::CapturedContains("GL: error"));
}

TEST_F(GlRender, GlossyMaterialsShowAHighlightMatteOnesDoNot) {
    MakeCamera({0, 0, -4});
    auto& light = CreateGameObject("Light");
    light.transform().SetEulerAngles({0, 0, 0});  // travelling along +z, from behind the camera
    light.AddComponent<Light>();
    auto matte = std::make_shared<Material>("Lit");
    matte->SetColor("_Color", {0.6f, 0.3f, 0.4f, 1});
    matte->SetFloat("_Glossiness", 0.0f);
    auto& r = MakeObject("Sphere", PM::Sphere({.radius = 1.0f, .segments = 64, .rings = 32}), matte);
    Bitmap a = Frame();
    auto glossy = matte->Clone();
    glossy->SetFloat("_Glossiness", 0.95f);
    r.SetSharedMaterial(glossy);
    Bitmap b = Frame();
    // Facing the light, the glossy sphere's centre is near white; the matte one keeps its colour.
    glm::u8vec4 g = b.Pixel(45, 80), m = a.Pixel(45, 80);
    EXPECT_GT(Luma(g), Luma(m) + 40.0f);
    EXPECT_GT(g.g, 200);
    // Away from the highlight the two look alike.
    EXPECT_NEAR(Luma(b.Pixel(45 + 20, 80)), Luma(a.Pixel(45 + 20, 80)), 25.0f);
}

TEST_F(GlRender, ClearColourUnlitColourAndDepthOrder) {
    MakeCamera({0, 0, -5}, {0.2f, 0.4f, 0.6f, 1});
    Bitmap bg = Frame();
    EXPECT_EQ(bg.width, 90);
    EXPECT_EQ(bg.height, 160);
    ExpectPixel(bg, 10, 10, {51, 102, 153});
    // The far quad is made first and the near one second, then the other way round: the near one wins both times.
    for (bool nearFirst : {false, true}) {
        auto& a = MakeObject(nearFirst ? "Near" : "Far", PM::Quad({.size = {1, 1}}), Unlit(nearFirst ? glm::vec4(1, 0, 0, 1) : glm::vec4(0, 1, 0, 1)),
                             {0, 0, nearFirst ? 0.0f : 1.0f});
        auto& b = MakeObject(nearFirst ? "Far" : "Near", PM::Quad({.size = {1, 1}}), Unlit(nearFirst ? glm::vec4(0, 1, 0, 1) : glm::vec4(1, 0, 0, 1)),
                             {0, 0, nearFirst ? 1.0f : 0.0f});
        Bitmap img = Frame();
        ExpectPixel(img, 45, 80, {255, 0, 0});
        Destroy(&a.gameObject());
        Destroy(&b.gameObject());
        rt->Step();
    }
    // A quad seen from behind is culled.
    auto& back = MakeObject("Back", PM::Quad({.size = {1, 1}}), Unlit({1, 1, 1, 1}));
    back.transform().SetEulerAngles({0, 180, 0});
    ExpectPixel(Frame(), 45, 80, {51, 102, 153});
}

TEST_F(GlRender, TransparentObjectsBlendBackToFront) {
    MakeCamera({0, 0, -5}, {0, 0, 0, 1});
    // Made near first so creation order would give the wrong answer.
    MakeObject("NearRed", PM::Quad({.size = {2, 2}}), Unlit({1, 0, 0, 0.5f}, "UnlitTransparent"), {0, 0, 0});
    MakeObject("FarBlue", PM::Quad({.size = {2, 2}}), Unlit({0, 0, 1, 0.5f}, "UnlitTransparent"), {0, 0, 1});
    Bitmap img = Frame();
    // Blue over black, then red over that: (0.5, 0, 0.25). The wrong order would give (0.25, 0, 0.5).
    ExpectPixel(img, 45, 80, {128, 0, 64}, 3);
    // _Alpha scales the material's own alpha.
    auto* red = FindObject("NearRed")->GetComponent<MeshRenderer>();
    red->material()->SetFloat("_Alpha", 0.0f);
    ExpectPixel(Frame(), 45, 80, {0, 0, 128}, 3);
}

TEST_F(GlRender, RenderTextureTargetReadsBackItsClearColourAndFeedsAMaterial) {
    auto target = RenderTexture::Create({.width = 32, .height = 16, .depth = true});
    auto& offCam = MakeCamera({0, 0, -5}, {0.25f, 0.5f, 0.75f, 1});
    offCam.gameObject().tag = "Untagged";
    offCam.targetTexture = target;
    offCam.depth = -1;
    offCam.cullingMask = 1 << 3;
    auto& mainCam = MakeCamera({0, 0, -5}, {0, 0, 0, 1});
    mainCam.cullingMask = 1 << 0;
    auto screen = Unlit({1, 1, 1, 1});
    screen->SetTexture("_MainTex", target);
    MakeObject("Screen", PM::Quad({.size = {3, 3}}), screen);
    Bitmap img = Frame();

    Bitmap back = target->ReadPixels();
    ASSERT_EQ(back.width, 32);
    ASSERT_EQ(back.height, 16);
    ExpectPixel(back, 3, 3, {64, 128, 191}, 1);
    ExpectPixel(back, 31, 15, {64, 128, 191}, 1);
    // The main camera shows the texture on its quad (drawn after the texture's camera).
    ExpectPixel(img, 45, 80, {64, 128, 191}, 2);

    // An object on the texture camera's layer shows in the texture only.
    auto& cube = MakeObject("OnlyInTexture", PM::Quad({.size = {20, 20}}), Unlit({1, 0, 0, 1}), {0, 0, 1});
    cube.gameObject().layer = 3;
    img = Frame();
    ExpectPixel(target->ReadPixels(), 16, 8, {255, 0, 0});
    ExpectPixel(img, 45, 80, {255, 0, 0});
    ExpectPixel(img, 2, 2, {0, 0, 0});  // outside the quad the main camera's black
}

TEST_F(GlRender, FloatRenderTexturesKeepValuesOutsideZeroToOne) {
    auto rtex = RenderTexture::Create({.width = 4, .height = 4, .format = RenderTextureFormat::RGBA32F});
    rtex->Clear({2.5f, -1.0f, 0.125f, 1.0f});
    auto f = rtex->ReadPixelsFloat();
    ASSERT_EQ(f.size(), 64u);
    EXPECT_FLOAT_EQ(f[0], 2.5f);
    EXPECT_FLOAT_EQ(f[1], -1.0f);
    EXPECT_FLOAT_EQ(f[2], 0.125f);
    Bitmap clamped = rtex->ReadPixels();
    ExpectPixel(clamped, 1, 1, {255, 0, 32}, 1);
}

TEST_F(GlRender, TextureScaleOffsetAndDetailKeyword) {
    MakeCamera({0, 0, -5}, {0, 0, 0, 1});
    // 2 x 1 texture: left red, right green.
    const uint8_t px[] = {255, 0, 0, 255, 0, 255, 0, 255};
    auto tex = Texture2D::FromPixels(2, 1, px, {.filter = FilterMode::Point, .wrap = WrapMode::Repeat});
    auto mat = Unlit({1, 1, 1, 1});
    mat->SetTexture("_MainTex", tex);
    auto& quad = MakeObject("Quad", PM::Quad({.size = {2, 2}}), mat);
    Bitmap img = Frame();
    glm::vec3 left = FindObject("Main Camera")->GetComponent<Camera>()->WorldToScreenPoint({-0.5f, 0, 0});
    glm::vec3 right = FindObject("Main Camera")->GetComponent<Camera>()->WorldToScreenPoint({0.5f, 0, 0});
    ExpectPixel(img, int(left.x), int(left.y), {255, 0, 0});
    ExpectPixel(img, int(right.x), int(right.y), {0, 255, 0});
    // Shifting by half a texture swaps the two halves.
    quad.material()->SetTextureOffset("_MainTex", {0.5f, 0});
    img = Frame();
    ExpectPixel(img, int(left.x), int(left.y), {0, 255, 0});
    ExpectPixel(img, int(right.x), int(right.y), {255, 0, 0});

    // The detail map multiplies by twice its value only while the keyword is on.
    quad.material()->SetTextureOffset("_MainTex", {0, 0});
    quad.material()->SetTexture("_DetailAlbedoMap", Texture2D::Solid({0.25f, 0.25f, 0.25f, 1}));
    ExpectPixel(Frame(), int(left.x), int(left.y), {255, 0, 0});
    quad.material()->EnableKeyword("_DETAIL_MULX2");
    ExpectPixel(Frame(), int(left.x), int(left.y), {128, 0, 0}, 3);
    EXPECT_FALSE(Log::CapturedContains("GL: error"));
}

TEST_F(GlRender, BlendShapesMoveWhatIsDrawn) {
    MakeCamera({0, 0, -5}, {0, 0, 0, 1});
    auto mesh = std::make_shared<Mesh>(PM::Quad({.size = {1, 1}}));
    mesh->AddBlendShape("Away", std::vector<glm::vec3>(mesh->vertexCount(), {2.0f, 0, 0}));
    auto& go = CreateGameObject("Quad");
    auto& r = go.AddComponent<MeshRenderer>(mesh, Unlit({1, 1, 1, 1}));
    ExpectPixel(Frame(), 45, 80, {255, 255, 255});
    r.SetBlendShapeWeight(0, 100);
    ExpectPixel(Frame(), 45, 80, {0, 0, 0});
    r.SetBlendShapeWeight(0, 20);  // moved 0.4 to the right: still over the centre
    ExpectPixel(Frame(), 45, 80, {255, 255, 255});
    r.SetBlendShapeWeight(0, 100);
    ExpectPixel(Frame(), 45, 80, {0, 0, 0});
    r.SetBlendShapeWeight(0, 0);
    ExpectPixel(Frame(), 45, 80, {255, 255, 255});
}

TEST_F(GlRender, ParticlesGlowOverTheBackground) {
    MakeCamera({0, 0, -3}, {0, 0, 0, 1});
    auto& go = CreateGameObject("Sparkle");
    auto& ps = go.AddComponent<ParticleSystem>(ParticlePreset::Burst);
    ps.settings.speed = {0, 0};
    ps.settings.size = {1.0f, 1.0f};
    ps.settings.palette.clear();
    ps.settings.lifetime = {5, 5};
    ps.settings.emitterRadius = 0.0f;
    ps.Stop(true);
    ps.Play();
    Bitmap img = Frame();
    EXPECT_GT(Luma(img.Pixel(45, 80)), 100.0f);
    EXPECT_LT(Luma(img.Pixel(3, 3)), 1.0f);
    ps.Stop(true);
    EXPECT_LT(Luma(Frame().Pixel(45, 80)), 1.0f);
    EXPECT_FALSE(Log::CapturedContains("GL: error"));
}

TEST_F(GlRender, EdgesAreAntiAliased) {
    if (renderer->gameView().samples() < 2) {
        rt->Step();
        if (renderer->gameView().samples() < 2) GTEST_SKIP() << "no multisampling here";
    }
    MakeCamera({0, 0, -5}, {0, 0, 0, 1});
    auto& q = MakeObject("Tilted", PM::Quad({.size = {1.5f, 1.5f}}), Unlit({1, 1, 1, 1}));
    q.transform().SetEulerAngles({0, 0, 17});
    Bitmap img = Frame();
    int partial = 0;
    for (size_t i = 0; i < img.rgba.size(); i += 4)
        if (img.rgba[i] > 20 && img.rgba[i] < 235) ++partial;
    EXPECT_GT(partial, 20);
}

TEST_F(GlRender, ScreenshotIsAPngOfTheGameViewTopRowFirst) {
    MakeCamera({0, 0, -5}, {0, 0, 1, 1});
    // Red over the top half of the view only.
    MakeObject("Top", PM::Quad({.size = {10, 5}}), Unlit({1, 0, 0, 1}), {0, 2.5f, 0});
    rt->Step();
    auto dir = std::filesystem::temp_directory_path() / ("ns-render-" + std::to_string(::getpid()));
    auto file = dir / "shots" / "view.png";
    ASSERT_TRUE(rt->Capture(file));
    int w = 0, h = 0, n = 0;
    unsigned char* data = stbi_load(file.string().c_str(), &w, &h, &n, 4);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(w, 90);
    EXPECT_EQ(h, 160);
    auto at = [&](int x, int y) { return glm::ivec4(data[(y * w + x) * 4], data[(y * w + x) * 4 + 1], data[(y * w + x) * 4 + 2], data[(y * w + x) * 4 + 3]); };
    EXPECT_EQ(at(45, 5), glm::ivec4(255, 0, 0, 255));   // first rows: the top of the view
    EXPECT_EQ(at(45, 154), glm::ivec4(0, 0, 255, 255));  // last rows: the bottom
    stbi_image_free(data);
    std::filesystem::remove_all(dir);
}

TEST_F(GlRender, BrokenShaderIsLoggedAndSkippedNotFatal) {
    Shaders::Register("Test/Broken", {.vertex = "void main() { gl_Position = vec4(0.0); }", .fragment = "this is not glsl"});
    MakeCamera({0, 0, -5}, {0, 0, 0, 1});
    MakeObject("Broken", PM::Quad({.size = {2, 2}}), std::make_shared<Material>("Test/Broken"));
    MakeObject("Fine", PM::Quad({.size = {1, 1}}), Unlit({0, 1, 0, 1}), {0, 0, -0.5f});
    Bitmap img = Frame();
    rt->Step();
    EXPECT_TRUE(Log::CapturedContains("Test/Broken"));
    ExpectPixel(img, 45, 80, {0, 255, 0});
    EXPECT_FALSE(Log::CapturedContains("GL: error"));
}

TEST_F(GlRender, ResourcesMayOutliveTheRun) {
    // A mesh and a texture used in this run, then kept past it (as a cache would), are safe to
    // drop later and usable again in a new run.
    auto mesh = std::make_shared<Mesh>(PM::Quad({}));
    auto tex = Texture2D::Solid({1, 1, 0, 1});
    MakeCamera({0, 0, -5});
    auto mat = Unlit({1, 1, 1, 1});
    mat->SetTexture("_MainTex", tex);
    CreateGameObject("Q").AddComponent<MeshRenderer>(mesh, mat);
    ExpectPixel(Frame(), 45, 80, {255, 255, 0});
    rt.reset();
    rt = std::make_unique<Runtime>(cfg, CreatePlatform(cfg));
    ASSERT_TRUE(rt->platform().HasGraphics());
    renderer = Renderer::Install(*rt);
    MakeCamera({0, 0, -5});
    CreateGameObject("Q").AddComponent<MeshRenderer>(mesh, mat);
    ExpectPixel(Frame(), 45, 80, {255, 255, 0});
}
