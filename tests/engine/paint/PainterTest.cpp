// Brushes on a paintable quad, checked texel by texel after a read-back: where a stroke paints,
// how hardness shapes its edge, the blend modes, masks, decals against thin objects, and a
// brush across a texture seam. Run on both backends.
#include <algorithm>
#include <cmath>
#include <vector>

#include "PaintFixture.h"

using namespace engine;
using Painters = painttest::Painting;
using painttest::Texel;

namespace {

// World point on the 1 x 1 quad at the origin for a texture coordinate.
glm::vec3 OnQuad(glm::vec2 uv) { return {uv.x - 0.5f, uv.y - 0.5f, 0.0f}; }

// Number of texels of a row whose red lies strictly between the two levels.
int CountBetween(const Bitmap& img, int row, float lo, float hi) {
    int n = 0;
    for (int x = 0; x < img.width; ++x) {
        float r = img.Pixel(x, row).r / 255.0f;
        if (r > lo && r < hi) ++n;
    }
    return n;
}

}  // namespace

PAINT_ON_BOTH_BACKENDS(Painters);

TEST_P(Painters, ALineChangesTheTexelsAlongItOnly) {
    PaintableTexture& tex = MakeQuad(64);
    auto [hit, brush] = MakeTool(glm::vec4(1, 0, 0, 1), 0.05f);
    brush->PaintLine(OnQuad({0.2f, 0.5f}), OnQuad({0.8f, 0.5f}), {0, 0, -1});
    Bitmap img = tex.ReadPixels();
    ASSERT_EQ(img.width, 64);
    for (float u = 0.2f; u <= 0.8f; u += 1.0f / 64.0f) {
        glm::vec4 c = Texel(img, {u, 0.5f});
        EXPECT_GT(c.r, 0.95f) << "u " << u;
        EXPECT_LT(c.g, 0.05f) << "u " << u;
    }
    // Beyond the radius (0.05 of the quad) the texels keep their white.
    for (glm::vec2 uv : {glm::vec2(0.5f, 0.6f), glm::vec2(0.5f, 0.4f), glm::vec2(0.1f, 0.5f), glm::vec2(0.9f, 0.5f),
                         glm::vec2(0.05f, 0.05f), glm::vec2(0.95f, 0.95f)}) {
        EXPECT_EQ(Texel(img, uv), glm::vec4(1.0f)) << uv.x << "," << uv.y;
    }
    EXPECT_TRUE(Graphics::CheckErrors("paint test"));
}

TEST_P(Painters, HardnessSoftensTheEdge) {
    PaintableTexture& tex = MakeQuad(128, {0, 0, 0, 1});
    auto [hit, brush] = MakeTool(glm::vec4(1, 0, 0, 1), 0.25f);
    const int row = 64;  // through the stamp's centre
    struct Case {
        float hardness;
        int minSoft, maxSoft;  // texels of the row with red between 5% and 95%
    };
    // Radius 0.25 of the quad is 32 texels. Hardness 1 fades over the whole radius (the 5..95%
    // band is about 23 texels a side); 4 over its outer quarter (about 6 a side); a huge hardness
    // leaves a hard disc.
    for (Case c : {Case{1.0f, 40, 54}, Case{4.0f, 8, 16}, Case{1e6f, 0, 2}}) {
        tex.Clear();
        brush->hardness = c.hardness;
        brush->PaintAt(OnQuad({0.5f, 0.5f}), {0, 0, -1});
        Bitmap img = tex.ReadPixels();
        int soft = CountBetween(img, row, 0.05f, 0.95f);
        EXPECT_GE(soft, c.minSoft) << "hardness " << c.hardness;
        EXPECT_LE(soft, c.maxSoft) << "hardness " << c.hardness;
        EXPECT_GT(Texel(img, {0.5f, 0.5f}).r, 0.97f) << "the centre is fully painted";
        EXPECT_EQ(Texel(img, {0.5f + 0.27f, 0.5f}).r, 0.0f) << "nothing beyond the radius";
    }
}

TEST_P(Painters, PremultipliedPaintBlendsOverWhatIsThere) {
    PaintableTexture& tex = MakeQuad(32);
    auto [hit, brush] = MakeTool(glm::vec4(1, 0, 0, 1), 2.0f);  // covers the whole quad at full weight
    struct Case {
        const char* name;
        glm::vec4 under, paint;
        float opacity;
        glm::vec4 weights;
        glm::vec4 expected;  // stored, premultiplied
    };
    const Case cases[] = {
        {"half red over blue", {0, 0, 1, 1}, {1, 0, 0, 0.5f}, 1.0f, glm::vec4(1), {0.5f, 0, 0.5f, 1}},
        {"opacity acts as alpha", {0, 0, 1, 1}, {1, 0, 0, 1}, 0.5f, glm::vec4(1), {0.5f, 0, 0.5f, 1}},
        {"half red over nothing", {0, 0, 0, 0}, {1, 0, 0, 0.5f}, 1.0f, glm::vec4(1), {0.5f, 0, 0, 0.5f}},
        {"opaque replaces", {0.2f, 0.8f, 0.4f, 1}, {0, 1, 1, 1}, 1.0f, glm::vec4(1), {0, 1, 1, 1}},
        {"weights keep the blue", {0, 0, 1, 1}, {1, 0, 0, 1}, 1.0f, {1, 1, 0, 1}, {1, 0, 1, 1}},
        {"a quarter over a half-transparent white", {1, 1, 1, 0.5f}, {0, 0, 0, 0.25f}, 1.0f, glm::vec4(1),
         {0.375f, 0.375f, 0.375f, 0.625f}},
    };
    for (const Case& c : cases) {
        tex.Clear(c.under);
        brush->color = c.paint;
        brush->opacity = c.opacity;
        brush->SetPremultiplied(c.weights);
        brush->PaintAt(OnQuad({0.5f, 0.5f}), {0, 0, -1});
        glm::vec4 got = Texel(tex.ReadPixels(), {0.5f, 0.5f});
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], c.expected[i], 1.5f / 255.0f) << c.name << " channel " << i;
    }
}

TEST_P(Painters, BlurSoftensAnEdgeWithinTheBrushOnly) {
    // Start from a texture whose left half is black and right half white.
    Bitmap halves{64, 64, std::vector<uint8_t>(64 * 64 * 4, 255)};
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 32; ++x) halves.SetPixel(x, y, {0, 0, 0, 255});
    PaintableTexture& tex = MakeQuad(64);
    auto* r = tex.gameObject().GetComponent<MeshRenderer>();
    r->material()->SetMainTexture(Texture2D::FromBitmap(halves, {.filter = FilterMode::Point}));
    tex.paintable()->Activate();
    Bitmap before = tex.ReadPixels();
    EXPECT_EQ(CountBetween(before, 32, 0.05f, 0.95f), 0) << "starts from the material's texture, edge sharp";
    EXPECT_EQ(CountBetween(before, 4, 0.05f, 0.95f), 0);

    auto [hit, brush] = MakeTool(glm::vec4(1), 0.2f);
    brush->SetBlur(1.0f);
    brush->blurTexels = 2.0f;
    for (int i = 0; i < 6; ++i) brush->PaintAt(OnQuad({0.5f, 0.5f}), {0, 0, -1});
    Bitmap after = tex.ReadPixels();
    int softened = CountBetween(after, 32, 0.05f, 0.95f);
    EXPECT_GE(softened, 6) << "the edge through the brush is spread over several texels";
    EXPECT_EQ(CountBetween(after, 4, 0.05f, 0.95f), 0) << "a row outside the brush keeps its sharp edge";
    // Blur moves colour, it does not add any: the row's total stays about the same.
    float sumBefore = 0, sumAfter = 0;
    for (int x = 0; x < 64; ++x) {
        sumBefore += before.Pixel(x, 32).r;
        sumAfter += after.Pixel(x, 32).r;
    }
    EXPECT_NEAR(sumAfter, sumBefore, 0.03f * sumBefore);
}

TEST_P(Painters, AMaskLimitsPaintAndEraseDissolvesThroughIt) {
    PaintableTexture& tex = MakeQuad(32);
    // Mask: left half opaque, right half empty.
    uint8_t px[8] = {0, 0, 0, 255, 0, 0, 0, 0};
    auto maskTex = Texture2D::FromPixels(2, 1, px, {.filter = FilterMode::Point});
    auto [hit, brush] = MakeTool(glm::vec4(1, 0, 0, 1), 2.0f);
    brush->mask.texture = maskTex;

    brush->PaintAt(OnQuad({0.5f, 0.5f}), {0, 0, -1});
    Bitmap img = tex.ReadPixels();
    EXPECT_EQ(Texel(img, {0.25f, 0.5f}), glm::vec4(1, 0, 0, 1)) << "painted where the mask allows";
    EXPECT_EQ(Texel(img, {0.75f, 0.5f}), glm::vec4(1)) << "untouched where it does not";

    tex.Clear();
    brush->mask.invert = true;
    brush->PaintAt(OnQuad({0.5f, 0.5f}), {0, 0, -1});
    img = tex.ReadPixels();
    EXPECT_EQ(Texel(img, {0.25f, 0.5f}), glm::vec4(1));
    EXPECT_EQ(Texel(img, {0.75f, 0.5f}), glm::vec4(1, 0, 0, 1));

    // Erasing everywhere through the mask at half opacity: the left half fades to half, the right stays.
    tex.Clear(glm::vec4(1, 0, 0, 1));
    brush->mask.invert = false;
    brush->blend = PaintBlend::Erase;
    brush->opacity = 0.5f;
    EXPECT_EQ(brush->PaintEverywhere(*tex.paintable()), 1);
    img = tex.ReadPixels();
    glm::vec4 left = Texel(img, {0.25f, 0.5f});
    EXPECT_NEAR(left.r, 0.5f, 0.01f);
    EXPECT_NEAR(left.a, 0.5f, 0.01f);
    EXPECT_EQ(Texel(img, {0.75f, 0.5f}), glm::vec4(1, 0, 0, 1));

    // Restore brings back the surface as it was at activation.
    brush->blend = PaintBlend::Restore;
    brush->opacity = 1.0f;
    brush->mask.texture = nullptr;
    brush->PaintEverywhere(*tex.paintable());
    EXPECT_EQ(Texel(tex.ReadPixels(), {0.75f, 0.5f}), glm::vec4(1));
}

TEST_P(Painters, ADecalPaintsTheFacingSideOfAThinObjectASphereBoth) {
    // Two quads 0.02 apart: the front faces the camera with texture u in 0..0.5, the back faces
    // away with u in 0.5..1.
    Mesh m;
    m.vertices = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0},
                  {-0.5f, -0.5f, 0.02f}, {0.5f, -0.5f, 0.02f}, {0.5f, 0.5f, 0.02f}, {-0.5f, 0.5f, 0.02f}};
    m.uv = {{0, 0}, {0.5f, 0}, {0.5f, 1}, {0, 1}, {0.5f, 0}, {1, 0}, {1, 1}, {0.5f, 1}};
    m.normals = {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    m.SetTriangles({0, 3, 2, 0, 2, 1, 4, 5, 6, 4, 6, 7});
    m.RecalculateBounds();
    PaintableTexture& tex = MakePaintable(std::move(m), 64);

    auto [h1, decal] = MakeTool<HitScreen, PaintDecal>(glm::vec4(1, 0, 0, 1), 0.1f);
    decal->PaintAt({0, 0, 0}, {0, 0, -1});
    Bitmap img = tex.ReadPixels();
    EXPECT_EQ(Texel(img, {0.25f, 0.5f}), glm::vec4(1, 0, 0, 1)) << "front painted";
    EXPECT_EQ(Texel(img, {0.75f, 0.5f}), glm::vec4(1)) << "back untouched";

    tex.Clear();
    auto [h2, sphere] = MakeTool(glm::vec4(1, 0, 0, 1), 0.1f);
    sphere->PaintAt({0, 0, 0}, {0, 0, -1});
    img = tex.ReadPixels();
    EXPECT_EQ(Texel(img, {0.25f, 0.5f}), glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(Texel(img, {0.75f, 0.5f}), glm::vec4(1, 0, 0, 1)) << "a sphere reaches through";
}

TEST_P(Painters, ABrushOnASeamPaintsBothIslandsAndTheirBorders) {
    // Two quads side by side in the world, meeting at x = 0, whose texture islands lie apart:
    // the left quad in u 0.1..0.4, the right one in u 0.6..0.9.
    Mesh m;
    m.vertices = {{-0.5f, -0.5f, 0}, {0, -0.5f, 0}, {0, 0.5f, 0}, {-0.5f, 0.5f, 0},
                  {0, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {0, 0.5f, 0}};
    m.uv = {{0.1f, 0}, {0.4f, 0}, {0.4f, 1}, {0.1f, 1}, {0.6f, 0}, {0.9f, 0}, {0.9f, 1}, {0.6f, 1}};
    m.normals.assign(8, {0, 0, -1});
    m.SetTriangles({0, 3, 2, 0, 2, 1, 4, 7, 6, 4, 6, 5});
    m.RecalculateBounds();
    PaintableTexture& tex = MakePaintable(std::move(m), 100);
    auto [hit, brush] = MakeTool(glm::vec4(0, 0, 1, 1), 0.05f);
    brush->PaintAt({0, 0, 0}, {0, 0, -1});
    Bitmap img = tex.ReadPixels();
    // Just inside each island at the shared edge, and one texel outside it (the padding).
    EXPECT_EQ(img.Pixel(39, 50), glm::u8vec4(0, 0, 255, 255));
    EXPECT_EQ(img.Pixel(60, 50), glm::u8vec4(0, 0, 255, 255));
    EXPECT_EQ(img.Pixel(40, 50), glm::u8vec4(0, 0, 255, 255)) << "padding beyond the left island";
    EXPECT_EQ(img.Pixel(59, 50), glm::u8vec4(0, 0, 255, 255)) << "padding before the right island";
    // The far edges of the islands are 0.5 world units away: untouched.
    EXPECT_EQ(img.Pixel(11, 50), glm::u8vec4(255));
    EXPECT_EQ(img.Pixel(88, 50), glm::u8vec4(255));
    // Between the islands, beyond the padding, nothing is painted.
    EXPECT_EQ(img.Pixel(50, 50), glm::u8vec4(255));
}

// Distance from a point to a polyline.
float DistanceToPolyline(glm::vec3 p, const std::vector<glm::vec3>& line) {
    float best = 1e30f;
    for (size_t i = 0; i + 1 < line.size(); ++i) {
        glm::vec3 ab = line[i + 1] - line[i];
        float t = glm::clamp(glm::dot(p - line[i], ab) / glm::dot(ab, ab), 0.0f, 1.0f);
        best = std::min(best, glm::length(p - (line[i] + ab * t)));
    }
    return best;
}

// A long zigzag stroke over a finely divided plane that is turned and stretched unevenly: every
// texel whose surface point lies within the radius of the stroke is painted, every other texel
// is not, however the painter narrows down the triangles, texels and segments it looks at.
TEST_P(Painters, AZigzagStrokePaintsExactlyTheTexelsWithinItsRadius) {
    const int size = 96;
    const float radius = 0.06f;
    PaintableTexture& tex = MakePaintable(ProceduralMesh::Plane({.size = {1, 1}, .subdivisions = {16, 16}}), size);
    Transform& tr = tex.transform();
    tr.SetEulerAngles({-70, 20, 10});
    tr.SetLocalScale({1.6f, 1.0f, 0.7f});
    const glm::mat4 model = tr.localToWorldMatrix();
    auto onPlane = [&](glm::vec2 uv) { return glm::vec3(model * glm::vec4(uv.x - 0.5f, 0, uv.y - 0.5f, 1)); };
    const glm::vec3 up = glm::normalize(glm::transpose(glm::inverse(glm::mat3(model))) * glm::vec3(0, 1, 0));
    std::vector<glm::vec3> line;
    for (glm::vec2 uv : {glm::vec2(0.1f, 0.15f), glm::vec2(0.3f, 0.8f), glm::vec2(0.45f, 0.2f), glm::vec2(0.6f, 0.85f),
                         glm::vec2(0.7f, 0.3f), glm::vec2(0.9f, 0.9f), glm::vec2(0.85f, 0.1f)})
        line.push_back(onPlane(uv));
    struct Case {
        const char* name;
        bool decal;
    };
    for (Case c : {Case{"sphere", false}, Case{"decal along the plane's normal", true}}) {
        tex.Clear();
        Painter* brush = c.decal ? static_cast<Painter*>(MakeTool<HitScreen, PaintDecal>(glm::vec4(1, 0, 0, 1), radius, 1e6f).second)
                                 : static_cast<Painter*>(MakeTool(glm::vec4(1, 0, 0, 1), radius, 1e6f).second);
        brush->Paint(PaintStroke{.points = line, .normal = up});
        Bitmap img = tex.ReadPixels();
        ASSERT_EQ(img.width, size);
        int inside = 0, wrongInside = 0, wrongOutside = 0;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                float d = DistanceToPolyline(onPlane({(x + 0.5f) / size, (y + 0.5f) / size}), line);
                glm::u8vec4 px = img.Pixel(x, y);
                if (d < radius - 1e-3f) {
                    ++inside;
                    wrongInside += px != glm::u8vec4(255, 0, 0, 255);
                } else if (d > radius + 1e-3f) {
                    wrongOutside += px != glm::u8vec4(255);
                }
            }
        }
        EXPECT_GT(inside, 1500) << c.name << ": the stroke covers a good part of the plane";
        EXPECT_EQ(wrongInside, 0) << c.name << ": texels within the radius left unpainted";
        EXPECT_EQ(wrongOutside, 0) << c.name << ": texels beyond the radius painted";
    }
}

// A mesh whose texture layout changes after painting is painted in its new layout.
TEST_P(Painters, AMeshWithNewTextureCoordinatesIsPaintedInItsNewLayout) {
    PaintableTexture& tex = MakeQuad(64);
    auto [hit, brush] = MakeTool(glm::vec4(1, 0, 0, 1), 0.05f);
    brush->PaintAt({0, 0, 0}, {0, 0, -1});
    EXPECT_EQ(Texel(tex.ReadPixels(), {0.5f, 0.5f}), glm::vec4(1, 0, 0, 1));

    // The quad now takes only the left half of the texture: its centre shows u = 0.25.
    auto& mesh = *tex.gameObject().GetComponent<MeshRenderer>()->mesh;
    for (glm::vec2& uv : mesh.uv) uv.x *= 0.5f;
    mesh.MarkDirty();
    tex.Clear();
    brush->PaintAt({0, 0, 0}, {0, 0, -1});
    Bitmap img = tex.ReadPixels();
    EXPECT_EQ(Texel(img, {0.25f, 0.5f}), glm::vec4(1, 0, 0, 1)) << "painted where the new layout puts the centre";
    EXPECT_EQ(Texel(img, {0.5f, 0.5f}), glm::vec4(1)) << "not where the old one did";
    EXPECT_EQ(Texel(img, {0.75f, 0.5f}), glm::vec4(1)) << "the right half is no longer the quad's";
}

// A brush held in one place keeps adding its paint frame after frame: the same stamp again gives
// the picture a stamp elsewhere in between would have left, and once the object (or its mesh)
// has moved the stamp lands where the surface now is.
TEST_P(Painters, AHeldStampKeepsPaintingAndFollowsTheSurface) {
    const glm::vec4 paint(0.9f, 0.2f, 0.1f, 0.35f);
    PaintableTexture& held = MakeQuad(64, {0, 0, 1, 1});
    auto [hit, brush] = MakeTool(paint, 0.2f, 1.5f);
    Bitmap after[4];
    for (int i = 0; i < 4; ++i) {
        brush->PaintAt(OnQuad({0.4f, 0.5f}), {0, 0, -1});
        after[i] = held.ReadPixels();
    }
    EXPECT_NE(after[0].rgba, after[1].rgba) << "a second stamp adds paint";
    EXPECT_NE(after[2].rgba, after[3].rgba) << "so does a fourth";
    EXPECT_GT(Texel(after[3], {0.4f, 0.5f}).r, Texel(after[0], {0.4f, 0.5f}).r);

    // The same four stamps, each after one that reaches no texel of this quad.
    held.gameObject().SetActive(false);
    PaintableTexture& fresh = MakeQuad(64, {0, 0, 1, 1});
    for (int i = 0; i < 4; ++i) {
        brush->PaintAt(OnQuad({0.4f, 0.5f}) + glm::vec3(0, 0, 5), {0, 0, -1});
        brush->PaintAt(OnQuad({0.4f, 0.5f}), {0, 0, -1});
        EXPECT_EQ(fresh.ReadPixels().rgba, after[i].rgba) << "stamp " << i;
    }

    // The quad moves a fifth of its width to the right: the same world point is now u = 0.2.
    fresh.Clear();
    brush->PaintAt(OnQuad({0.4f, 0.5f}), {0, 0, -1});
    fresh.transform().SetPosition({0.2f, 0, 0});
    fresh.Clear();
    brush->PaintAt(OnQuad({0.4f, 0.5f}), {0, 0, -1});
    Bitmap moved = fresh.ReadPixels();
    EXPECT_GT(Texel(moved, {0.2f, 0.5f}).r, 0.2f) << "painted where the surface now is";
    EXPECT_EQ(Texel(moved, {0.55f, 0.5f}), glm::vec4(0, 0, 1, 1)) << "not where it was";

    // Back in place, its mesh's vertices now move it the same fifth.
    fresh.transform().SetPosition({0, 0, 0});
    fresh.Clear();
    brush->PaintAt(OnQuad({0.4f, 0.5f}), {0, 0, -1});
    auto& mesh = *fresh.gameObject().GetComponent<MeshRenderer>()->mesh;
    for (glm::vec3& v : mesh.vertices) v.x += 0.2f;
    mesh.MarkDirty();
    fresh.Clear();
    brush->PaintAt(OnQuad({0.4f, 0.5f}), {0, 0, -1});
    Bitmap shifted = fresh.ReadPixels();
    EXPECT_GT(Texel(shifted, {0.2f, 0.5f}).r, 0.2f) << "painted where the mesh now is";
    EXPECT_EQ(Texel(shifted, {0.55f, 0.5f}), glm::vec4(0, 0, 1, 1)) << "not where it was";
}

// The CPU twin paints what the GPU paints: the same strokes, blur and masked fill on a sphere
// (curved, with a texture seam and poles) give the same texels on both, within rounding.
TEST(PaintBackends, TheCpuAndTheGpuPaintTheSamePicture) {
    RunConfig cfg{.headless = true, .width = 90, .height = 160, .render = true};
    Runtime rt(cfg, CreatePlatform(cfg));
    if (!rt.platform().HasGraphics()) GTEST_SKIP() << "no GL on this machine";
    auto mesh = std::make_shared<Mesh>(ProceduralMesh::Sphere({.radius = 0.5f, .segments = 24, .rings = 12}));
    PaintableTexture* textures[2];
    const PaintBackend backends[2] = {PaintBackend::Gpu, PaintBackend::Cpu};
    for (int i = 0; i < 2; ++i) {
        auto& go = CreateGameObject("Ball");
        go.transform().SetEulerAngles({10, 30, 0});
        go.AddComponent<MeshRenderer>(mesh, std::make_shared<Material>("Unlit"));
        go.AddComponent<Paintable>();
        textures[i] = &go.AddComponent<PaintableTexture>();
        textures[i]->backend = backends[i];
        textures[i]->SetSize(96, 96);
        textures[i]->color = {1, 0.9f, 0.9f, 1};
        textures[i]->paintable()->Activate();
    }
    auto& tool = CreateGameObject("Tool");
    auto& decal = tool.AddComponent<PaintDecal>();
    decal.radius = 0.12f;
    decal.hardness = 3.0f;
    decal.color = {0.2f, 0.4f, 0.9f, 0.8f};
    auto& sphere = tool.AddComponent<PaintSphere>();
    sphere.radius = 0.15f;
    sphere.hardness = 1.5f;
    sphere.color = {0.9f, 0.2f, 0.3f, 1};
    decal.Paint(PaintStroke{.points = {{-0.3f, 0.2f, -0.4f}, {0.0f, 0.3f, -0.4f}, {0.3f, 0.1f, -0.4f}},
                            .normal = {0, 0, -1}});
    sphere.PaintLine({0.5f, -0.3f, 0.0f}, {0.0f, -0.2f, 0.5f});  // across the back and the seam
    decal.SetBlur(1.0f);
    decal.radius = 0.25f;
    decal.hardness = 1e6f;
    decal.PaintAt({0, 0.2f, -0.45f}, {0, 0, -1});
    uint8_t px[16] = {0, 0, 0, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255};
    sphere.mask.texture = Texture2D::FromPixels(2, 2, px, {.filter = FilterMode::Point});
    sphere.blend = PaintBlend::Erase;
    sphere.opacity = 0.5f;
    sphere.PaintEverywhere(*textures[0]->paintable());
    sphere.PaintEverywhere(*textures[1]->paintable());

    Bitmap gpu = textures[0]->ReadPixels(), cpu = textures[1]->ReadPixels();
    ASSERT_EQ(gpu.rgba.size(), cpu.rgba.size());
    int worst = 0, off = 0, changed = 0;
    for (size_t i = 0; i < gpu.rgba.size(); ++i) {
        int d = std::abs(int(gpu.rgba[i]) - int(cpu.rgba[i]));
        worst = std::max(worst, d);
        if (d > 2) ++off;
    }
    Bitmap start = textures[0]->ReadPixels();
    textures[0]->Clear();
    Bitmap clean = textures[0]->ReadPixels();
    for (size_t i = 0; i < start.rgba.size(); ++i) changed += start.rgba[i] != clean.rgba[i];
    EXPECT_GT(changed, 2000) << "the strokes changed a good part of the texture";
    // Texels whose centre lies exactly on a triangle edge may fall to either side; allow a few.
    EXPECT_LT(off, static_cast<int>(gpu.rgba.size() / 500)) << "worst difference " << worst;
}
