// Hitters: where the pointer or a pair of points meets a paintable mesh, what gets painted, and
// the world points their hit notifications carry. Run on both backends; the last cases run
// without GL on purpose.
#include <glm/gtc/quaternion.hpp>

#include "PaintFixture.h"
#include "engine/ui/Ui.h"

using namespace engine;
using Hitters = painttest::Painting;
using painttest::Texel;

namespace {

// Collects the hits a static notification raises while it lives.
struct HitLog {
    std::vector<PaintHit> hits;
    // Declared after hits, so it is destroyed first and the vector is still there for as long as
    // the subscription is.
    Subscription sub;
    // The handler keeps this log's own address, so a log must stay where it was built for as long
    // as it listens.
    explicit HitLog(Event<const PaintHit&>& e) : sub(e.Subscribe([this](const PaintHit& h) { hits.push_back(h); })) {}
};

// Compares axis by axis, so tol is the half-width of a box and not a distance. The checks are
// non-fatal: a test goes on after a miss, and what tells which point was wrong.
void ExpectNear(glm::vec3 a, glm::vec3 b, float tol, const char* what) {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

}  // namespace

// The suite name given here must be the one the TEST_P cases use. It is an alias of the shared
// fixture, so the cases are listed as Hitters and get the fixture's set-up for each backend.
PAINT_ON_BOTH_BACKENDS(Hitters);

// Works backwards from a texture coordinate: the coordinate gives a world point, the world point a
// screen pixel, and a touch at that pixel must lead back to the same point, coordinate and texel
// however the quad is placed.
TEST_P(Hitters, AScreenHitPaintsTheTexelUnderThePointerAndReportsItsWorldPoint) {
    struct Case {
        const char* name;
        glm::vec3 position, euler, scale;
        glm::vec2 uv;  // where to touch, in the quad's texture coordinates
    };
    const Case cases[] = {
        {"facing the camera", {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {0.7f, 0.4f}},
        {"turned and moved", {0.1f, -0.2f, 0.5f}, {0, 35, 0}, {1, 1, 1}, {0.3f, 0.65f}},
        {"tilted and stretched", {0, 0.1f, 0}, {-25, 0, 10}, {1.5f, 0.8f, 1}, {0.55f, 0.2f}},
        {"mirrored", {0, 0, 0}, {0, 0, 0}, {-1, 1, 1}, {0.8f, 0.3f}},
    };
    PaintableTexture& tex = MakeQuad(64);
    Transform& quad = tex.transform();
    auto [hitter, brush] = MakeTool(glm::vec4(1, 0, 0, 1), 0.03f);
    hitter->SetEnabled(false);  // painted by hand here, not from the pointer
    for (const Case& c : cases) {
        quad.SetPosition(c.position);
        quad.SetEulerAngles(c.euler);
        quad.SetLocalScale(c.scale);
        tex.Clear();
        // The quad spans -0.5 to 0.5 in its own space, so a texture coordinate less 0.5 is a local
        // position: (0.7, 0.4) becomes (0.2, -0.1, 0). The matrix then applies the scale, turn and
        // move of the case.
        glm::vec3 world = glm::vec3(quad.localToWorldMatrix() * glm::vec4(c.uv.x - 0.5f, c.uv.y - 0.5f, 0, 1));
        // A new log for each case, so the count of exactly one below is not mixed with hits of
        // earlier cases.
        HitLog log(HitScreen::HitPainted);
        ASSERT_TRUE(hitter->PaintAtScreen(ScreenOf(world))) << c.name;
        ASSERT_EQ(log.hits.size(), 1u) << c.name;
        const PaintHit& h = log.hits[0];
        ExpectNear(h.point, world, 0.01f, c.name);
        EXPECT_NEAR(h.uv.x, c.uv.x, 0.01f) << c.name;
        EXPECT_NEAR(h.uv.y, c.uv.y, 0.01f) << c.name;
        EXPECT_EQ(h.paintable, tex.paintable()) << c.name;
        // A normal that faces the camera points against its view direction, which makes the dot
        // product negative. The mirrored case is the hard one: a scale of -1 in x reverses the
        // winding of the triangles, and with it a normal taken from their edges.
        EXPECT_LT(glm::dot(h.normal, camera->transform().forward()), 0.0f) << c.name << ": the normal faces the camera";
        Bitmap img = tex.ReadPixels();
        // Exact equality works because 0 and 1 survive 8-bit storage unchanged, and the 0.03
        // radius is about two texels of 64, so the texel under the touch lies well inside the dab.
        EXPECT_EQ(Texel(img, c.uv), glm::vec4(1, 0, 0, 1)) << c.name;
        // Steps 0.3 towards the side with more room, so the sample stays on the quad: u 0.3 is
        // checked at 0.6, and u 0.8 at 0.5. That is far outside the brush in each of the cases.
        glm::vec2 away = c.uv + glm::vec2(c.uv.x < 0.5f ? 0.3f : -0.3f, 0.0f);
        EXPECT_EQ(Texel(img, away), glm::vec4(1)) << c.name;
    }
    // Beside the quad there is nothing to hit: no paint, no notification.
    HitLog log(HitScreen::HitPainted);
    EXPECT_FALSE(hitter->PaintAtScreen(ScreenOf({3, 3, 0})));
    EXPECT_TRUE(log.hits.empty());
}

TEST_P(Hitters, AFastPointerStrokeIsPaintedWithoutGaps) {
    PaintableTexture& tex = MakeQuad(64);
    auto [hitter, brush] = MakeTool(glm::vec4(0, 0, 1, 1), 0.03f);
    HitLog log(HitScreen::HitPainted);
    // On the unmoved quad these points are u 0.15 and u 0.85 at v 0.6, which is where the texel
    // checks below get their numbers.
    glm::vec2 a = ScreenOf({-0.35f, 0.1f, 0}), b = ScreenOf({0.35f, 0.1f, 0});
    Press(a);
    rt->Step();
    Move(b);  // the whole quad's width in one frame
    rt->Step();
    Release(b);
    rt->Step();
    rt->Step();  // released: nothing more is painted
    Bitmap img = tex.ReadPixels();
    // Moves on by one texel of the 64 at a time, so a gap of a single texel in the stroke would be
    // seen.
    for (float u = 0.15f; u <= 0.85f; u += 1.0f / 64.0f)
        EXPECT_EQ(Texel(img, {u, 0.6f}), glm::vec4(0, 0, 1, 1)) << "u " << u;
    // This texel is 0.15 above the stroke and the next one 0.1 before its start, both beyond the
    // 0.03 radius.
    EXPECT_EQ(Texel(img, {0.5f, 0.75f}), glm::vec4(1));
    EXPECT_EQ(Texel(img, {0.05f, 0.6f}), glm::vec4(1));
    ASSERT_GE(log.hits.size(), 3u) << "the stroke is sampled between the two frames";
    ExpectNear(log.hits.front().point, {-0.35f, 0.1f, 0}, 0.01f, "first hit");
    ExpectNear(log.hits.back().point, {0.35f, 0.1f, 0}, 0.01f, "last hit");
    // Neighbouring hits may be at most half a radius apart, 0.015, plus a little for rounding.
    // Over the 0.7 length of the stroke that takes at least 44 steps.
    for (size_t i = 1; i < log.hits.size(); ++i)
        EXPECT_LE(glm::distance(log.hits[i].point, log.hits[i - 1].point), 0.03f * 0.5f + 1e-3f);
    const size_t painted = log.hits.size();
    // The press is queued while the hitter is still enabled and handled by the Step after it is
    // switched off, so it is the state during the frame that counts.
    Press(a);
    hitter->SetEnabled(false);
    rt->Step();
    EXPECT_EQ(log.hits.size(), painted) << "a disabled hitter does not paint";
}

TEST_P(Hitters, HitBetweenPaintsWhereTheSegmentCrossesTheSurface) {
    PaintableTexture& tex = MakeQuad(64);
    auto [hitter, brush] = MakeTool<HitBetween>(glm::vec4(0, 1, 0, 1), 0.04f);
    auto& top = CreateGameObject("Start");
    auto& bottom = CreateGameObject("End");
    // A brush in front of the quad: the segment runs through it along +z.
    auto place = [&](glm::vec2 xy) {
        top.transform().SetPosition({xy.x, xy.y, -0.2f});
        bottom.transform().SetPosition({xy.x, xy.y, 0.2f});
    };
    place({-0.3f, -0.2f});
    // The points are given as transforms, and the hitter follows them: the second call of place
    // moves the objects without another SetPoints, and the next hit is found at the new position.
    hitter->SetPoints(&top.transform(), &bottom.transform());
    HitLog log(HitBetween::HitPainted);
    rt->Step();
    ASSERT_EQ(log.hits.size(), 1u);
    ExpectNear(log.hits[0].point, {-0.3f, -0.2f, 0}, 1e-3f, "hit under the brush");
    place({0.3f, -0.2f});
    rt->Step();
    Bitmap img = tex.ReadPixels();
    // The two hits are 0.6 apart and the radius is 0.04, so separate dabs would leave most of this
    // row white. World y -0.2 is v 0.3.
    for (float u = 0.2f; u <= 0.8f; u += 1.0f / 64.0f)
        EXPECT_EQ(Texel(img, {u, 0.3f}), glm::vec4(0, 1, 0, 1)) << "joined to the last frame at u " << u;
    EXPECT_EQ(Texel(img, {0.5f, 0.5f}), glm::vec4(1));
    ExpectNear(log.hits.back().point, {0.3f, -0.2f, 0}, 1e-3f, "last hit");

    // A segment that stops short of the surface paints nothing.
    tex.Clear();
    // Ends 0.1 in front of the quad at z 0. The gap is wider than the 0.04 radius, so the brush
    // would not reach the surface even if it were set down at the segment's end.
    hitter->SetPoints(glm::vec3(0, 0, -0.3f), glm::vec3(0, 0, -0.1f));
    rt->Step();
    EXPECT_EQ(Texel(tex.ReadPixels(), {0.5f, 0.5f}), glm::vec4(1));

    // Line mode paints along the whole segment, here lying on the surface.
    hitter->mode = HitBetween::Mode::Line;
    // Lies in the plane of the quad from u 0.25 to u 0.75 at v 0.75, so there is no single
    // crossing point to paint at.
    hitter->SetPoints(glm::vec3(-0.25f, 0.25f, 0), glm::vec3(0.25f, 0.25f, 0));
    rt->Step();
    img = tex.ReadPixels();
    for (float u = 0.25f; u <= 0.75f; u += 1.0f / 64.0f) EXPECT_EQ(Texel(img, {u, 0.75f}), glm::vec4(0, 1, 0, 1));
    EXPECT_EQ(Texel(img, {0.5f, 0.5f}), glm::vec4(1));
}

TEST_P(Hitters, HitPositionPaintsWhereItsObjectGoes) {
    PaintableTexture& tex = MakeQuad(64);
    auto [hitter, brush] = MakeTool<HitPosition>(glm::vec4(1, 0, 1, 1), 0.05f);
    hitter->transform().SetPosition({-0.2f, 0, 0});
    rt->Step();
    hitter->transform().SetPosition({0.2f, 0, 0});
    rt->Step();
    Bitmap img = tex.ReadPixels();
    // The object stood at u 0.3 in one frame and at u 0.7 in the next; the texels between them are
    // covered because the two positions are joined.
    for (float u = 0.3f; u <= 0.7f; u += 1.0f / 64.0f) EXPECT_EQ(Texel(img, {u, 0.5f}), glm::vec4(1, 0, 1, 1));
    hitter->transform().SetPosition({5, 5, 5});  // far from any paintable
    // Without this the jump to the far position could be joined to the last one, as the two steps
    // above were, and paint a line that starts on the quad.
    hitter->EndStroke();
    uint64_t before = tex.paintCount();
    rt->Step();
    EXPECT_EQ(tex.paintCount(), before);
}

TEST_P(Hitters, ActivationPaintsACopyOfTheMaterialAndClearGoesBack) {
    auto shared = std::make_shared<Material>("Unlit");
    uint8_t green[4] = {0, 255, 0, 255};
    auto start = Texture2D::FromPixels(1, 1, green);
    shared->SetMainTexture(start);
    shared->SetTextureScale("_MainTex", {2, 2});
    PaintableTexture& tex = MakeQuad(16);
    auto& renderer = *tex.gameObject().GetComponent<MeshRenderer>();
    renderer.SetSharedMaterial(shared);
    auto& otherGo = CreateGameObject("Other");
    otherGo.transform().SetPosition({0.6f, 0, 0});
    // Shares the very same material object, to show that painting the first quad leaves other
    // users of the material alone.
    auto& other = otherGo.AddComponent<MeshRenderer>(std::make_shared<Mesh>(ProceduralMesh::Quad()), shared);

    EXPECT_EQ(tex.texture(), nullptr);
    // The size is set before activation, which is when the texture is made; it replaces the 16
    // given to MakeQuad.
    tex.SetSize(32, 32);
    tex.paintable()->Activate();
    ASSERT_NE(tex.texture(), nullptr);
    EXPECT_EQ(tex.texture()->width(), 32);
    EXPECT_EQ(renderer.sharedMaterial()->mainTexture(), tex.texture());
    // The original material repeats its texture twice, but the painted one must lie on the mesh
    // once, or a dab would show up away from where the brush touched.
    EXPECT_EQ(renderer.sharedMaterial()->GetTextureScale("_MainTex"), glm::vec2(1.0f));
    EXPECT_EQ(shared->mainTexture(), start) << "the shared material is not changed";
    EXPECT_EQ(other.sharedMaterial()->mainTexture(), start);
    EXPECT_EQ(Texel(tex.ReadPixels(), {0.5f, 0.5f}), glm::vec4(0, 1, 0, 1)) << "starts from the material's texture";

    auto [hitter, brush] = MakeTool(glm::vec4(1, 0, 0, 1), 1.0f);
    // Drives the painter directly, with no hitter or frame involved. The radius of 1 covers the
    // whole quad, whose corners are about 0.71 from its centre.
    brush->PaintAt({0, 0, 0}, {0, 0, -1});
    EXPECT_EQ(Texel(tex.ReadPixels(), {0.5f, 0.5f}), glm::vec4(1, 0, 0, 1));
    tex.Clear();
    EXPECT_EQ(Texel(tex.ReadPixels(), {0.5f, 0.5f}), glm::vec4(0, 1, 0, 1));
    tex.Clear({0, 0, 1, 0.5f});
    // Blue 1 times alpha 0.5 is 0.5, and 0.5 of 255 rounds to 128, so blue and alpha are stored as
    // the same byte.
    EXPECT_EQ(tex.ReadPixels().Pixel(3, 3), glm::u8vec4(0, 0, 128, 128)) << "stored premultiplied";

    // The painted texture is what the camera sees on the quad.
    tex.Clear({1, 0, 0, 1});
    rt->Step();
    // A run that draws nothing ends here, so the Deactivate checks at the end of this test are
    // also skipped in that case.
    if (!drawing()) return;
    Bitmap frame = Renderer::Current()->gameView().ReadPixels();
    glm::vec2 centre = ScreenOf({0, 0, 0});
    glm::u8vec4 seen = frame.Pixel(static_cast<int>(centre.x), static_cast<int>(centre.y));
    EXPECT_GT(seen.r, 200);
    EXPECT_LT(seen.g, 40);
    // The other quad reaches from x 0.1 to 1.1 and overlaps the painted one up to 0.5. At x 0.9 it
    // is alone, just as the painted quad is alone at the centre.
    glm::vec2 beside = ScreenOf({0.9f, 0, 0});
    EXPECT_GT(frame.Pixel(static_cast<int>(beside.x), static_cast<int>(beside.y)).g, 200) << "the other keeps its green";

    tex.paintable()->Deactivate();
    EXPECT_EQ(renderer.sharedMaterial()->mainTexture(), start);
    EXPECT_EQ(tex.activeBackend(), PaintBackend::Auto);
    EXPECT_EQ(renderer.sharedMaterial()->GetTextureScale("_MainTex"), glm::vec2(2.0f));
    EXPECT_EQ(tex.texture(), nullptr);
}

TEST_P(Hitters, BlendShapesMoveWhereTheMeshIsHit) {
    Mesh m = ProceduralMesh::Quad();
    // The key shape pushes the quad 1 unit away from the camera.
    m.AddBlendShape("Push", std::vector<glm::vec3>(m.vertices.size(), glm::vec3(0, 0, 1)));
    PaintableTexture& tex = MakePaintable(std::move(m), 32);
    auto& renderer = *tex.gameObject().GetComponent<MeshRenderer>();
    auto [hitter, brush] = MakeTool(glm::vec4(1, 0, 0, 1), 0.05f);
    HitLog log(HitScreen::HitPainted);
    // The point is on the camera's axis, so pushing the quad along z keeps the same spot of the
    // mesh under this pixel, and one screen position serves both touches.
    glm::vec2 screen = ScreenOf({0, 0, 0});
    ASSERT_TRUE(hitter->PaintAtScreen(screen));
    EXPECT_NEAR(log.hits.back().point.z, 0.0f, 1e-3f);
    renderer.SetBlendShapeWeight(0, 100.0f);
    // Wipes the first dab, so the red texel checked at the end can come from the second touch
    // alone.
    tex.Clear();
    ASSERT_TRUE(hitter->PaintAtScreen(screen));
    EXPECT_NEAR(log.hits.back().point.z, 1.0f, 1e-3f);
    // The surface is now a whole unit from where it was and the brush radius is 0.05, so the
    // painter has to use the moved vertices as well, not just the hit search.
    EXPECT_EQ(Texel(tex.ReadPixels(), {0.5f, 0.5f}), glm::vec4(1, 0, 0, 1)) << "the moved surface is painted";
}

// Without a GL context textures are painted on the CPU, and hits are found and reported as ever.
TEST(PaintWithoutGl, TexturesArePaintedOnTheCpu) {
    RunConfig cfg{.headless = true, .width = 180, .height = 320, .render = false};
    Runtime rt(cfg, CreatePlatform(cfg));
    auto& camGo = CreateGameObject("Main Camera");
    camGo.tag = "MainCamera";
    camGo.transform().SetPosition({0, 0, -3});
    Camera& cam = camGo.AddComponent<Camera>();
    auto& go = CreateGameObject("Nail");
    go.AddComponent<MeshRenderer>(std::make_shared<Mesh>(ProceduralMesh::Quad()), std::make_shared<Material>("Unlit"));
    go.AddComponent<Paintable>();
    auto& tex = go.AddComponent<PaintableTexture>();
    auto& tool = CreateGameObject("Tool");
    tool.AddComponent<HitScreen>();
    auto& decal = tool.AddComponent<PaintDecal>();
    decal.radius = 0.05f;
    decal.color = {0, 0, 1, 1};
    tex.color = {1, 1, 1, 1};
    HitLog log(HitScreen::HitPainted);
    rt.QueuePointer({PointerEvent::Kind::Press, glm::vec2(cam.WorldToScreenPoint({0.2f, 0.1f, 0}))});
    rt.Step();
    ASSERT_EQ(log.hits.size(), 1u);
    ExpectNear(log.hits[0].point, {0.2f, 0.1f, 0}, 0.01f, "hit");
    EXPECT_TRUE(tex.activated()) << "the first paint activates the texture";
    EXPECT_EQ(tex.activeBackend(), PaintBackend::Cpu);
    // One press handled in one Step makes one dab, even though the texture is also activated in
    // that frame.
    EXPECT_EQ(tex.paintCount(), 1u);
    Bitmap img = tex.ReadPixels();
    // No size was set on this texture, so this is the component's default.
    ASSERT_EQ(img.width, 512);
    // The hit at (0.2, 0.1) is (0.7, 0.6) in texture coordinates; the white texel checked next is
    // 0.4 away, against a radius of 0.05.
    EXPECT_EQ(painttest::Texel(img, {0.7f, 0.6f}), glm::vec4(0, 0, 1, 1)) << "painted under the hit";
    EXPECT_EQ(painttest::Texel(img, {0.3f, 0.6f}), glm::vec4(1)) << "and not elsewhere";
    EXPECT_EQ(go.GetComponent<MeshRenderer>()->sharedMaterial()->mainTexture(), tex.texture());
}

// A press on the 2D interface is the interface's: the screen hitter ignores it, even after the
// finger slides off the interface, until the next press.
TEST(PaintWithoutGl, PressesThatBeginOverTheInterfaceDoNotPaint) {
    RunConfig cfg{.headless = true, .width = 180, .height = 320, .render = false};
    Runtime rt(cfg, CreatePlatform(cfg));
    UiSystem::Install(rt);
    auto& canvasGo = CreateGameObject("Canvas");
    canvasGo.AddComponent<Canvas>();
    RectTransform& panel = CreateUiObject("Panel", &canvasGo.transform());
    // Far larger than the 180 x 320 view, so the press lands on the panel wherever it is made.
    panel.CenterIn({4000, 4000}, {0, 0});
    panel.gameObject().AddComponent<Image>();

    auto& camGo = CreateGameObject("Main Camera");
    camGo.tag = "MainCamera";
    camGo.transform().SetPosition({0, 0, -3});
    Camera& cam = camGo.AddComponent<Camera>();
    auto& go = CreateGameObject("Nail");
    go.AddComponent<MeshRenderer>(std::make_shared<Mesh>(ProceduralMesh::Quad()), std::make_shared<Material>("Unlit"));
    go.AddComponent<Paintable>();
    go.AddComponent<PaintableTexture>();
    auto& tool = CreateGameObject("Tool");
    tool.AddComponent<HitScreen>();
    tool.AddComponent<PaintSphere>().radius = 0.05f;
    HitLog log(HitScreen::HitPainted);
    glm::vec2 p(cam.WorldToScreenPoint({0, 0, 0}));

    rt.QueuePointer({PointerEvent::Kind::Press, p});
    rt.Step();
    EXPECT_TRUE(log.hits.empty()) << "over the panel";
    // With the panel gone nothing covers the nail any more, so the following move can be ignored
    // for one reason only: where its press began.
    panel.gameObject().SetActive(false);
    rt.QueuePointer({PointerEvent::Kind::Move, p + glm::vec2(2, 0)});
    rt.Step();
    EXPECT_TRUE(log.hits.empty()) << "the press began over the panel";
    // The release gets a Step of its own, so the old press is over before the new one is queued.
    rt.QueuePointer({PointerEvent::Kind::Release, p});
    rt.Step();
    rt.QueuePointer({PointerEvent::Kind::Press, p});
    rt.Step();
    // Exactly one hit also shows that the release itself painted nothing.
    EXPECT_EQ(log.hits.size(), 1u) << "a new press on the nail paints";
}

// Only what the camera draws can be touched: a hidden mesh in front, or one on a layer the
// camera does not draw, lets the hit through to the paintable behind.
TEST_P(Hitters, HiddenMeshesAndLayersTheCameraSkipsAreNotHit) {
    PaintableTexture& back = MakeQuad(32);
    // Half a unit nearer to the camera than the other quad and in line with it, so it takes the
    // hit unless something rules it out.
    PaintableTexture& front = MakePaintable(ProceduralMesh::Quad(), 32, glm::vec4(1), {0, 0, -0.5f});
    auto [hitter, brush] = MakeTool(glm::vec4(1, 0, 0, 1), 0.05f);
    hitter->SetEnabled(false);
    HitLog log(HitScreen::HitPainted);
    glm::vec2 screen = ScreenOf({0, 0, 0});
    // Clears the log first, so the entry it reads belongs to this touch. A miss, or a touch that
    // raised no notification, gives null.
    auto firstHit = [&]() -> Paintable* {
        log.hits.clear();
        return hitter->PaintAtScreen(screen) && !log.hits.empty() ? log.hits[0].paintable : nullptr;
    };
    EXPECT_EQ(firstHit(), front.paintable()) << "the nearer quad";
    front.gameObject().GetComponent<MeshRenderer>()->visible = false;
    EXPECT_EQ(firstHit(), back.paintable()) << "an invisible quad is not hit";
    // Each condition is undone before the next is tried, so that only one of them can explain why
    // the front quad is passed over.
    front.gameObject().GetComponent<MeshRenderer>()->visible = true;
    front.gameObject().layer = 5;
    camera->cullingMask = ~(1 << 5);
    EXPECT_EQ(firstHit(), back.paintable()) << "a layer the camera does not draw";
    // The camera draws layer 5 again, which leaves the hitter's own mask as the only thing that
    // excludes the front quad.
    camera->cullingMask = ~0;
    hitter->layerMask = ~(1 << 5);
    EXPECT_EQ(firstHit(), back.paintable()) << "a layer the hitter leaves out";
}
