// Ray casts, sphere casts and overlaps against every collider kind, with layer masks.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/Geometry.h"
#include "engine/physics/Physics.h"

using namespace engine;

namespace {
// Builds small scenes of colliders and compares what the static Physics queries report with
// answers worked out by hand. A test places objects with At, attaches colliders, then casts or
// overlaps through Physics, which takes no scene argument and finds the colliders by itself.
// Objects are therefore set far apart when a ray should meet just one, and lined up when order or
// filtering is the point. Tables of CastCase go through CheckCases, while the two deformation and
// sweep tests compute their reference answers in code. Query settings such as back faces and
// triggers are changed through static calls, so they act on the queries that follow.
class QueryTest : public ::testing::Test {
protected:
    // GoogleTest constructs a new fixture for each test, so objects made in one test do not stay
    // in the scene of the next.
    Scene scene;

    // Positions the object before any collider is attached and returns a reference, so callers can
    // chain AddComponent onto it.
    GameObject& At(const char* name, glm::vec3 pos) {
        GameObject& g = scene.CreateObject(name);
        g.transform().SetPosition(pos);
        return g;
    }
    // A unit quad in the object's xy plane, facing -z (its front is seen from the origin side),
    // with texture coordinates 0..1 across it.
    MeshCollider& Quad(GameObject& g) {
        auto& m = g.AddComponent<MeshCollider>();
        // The corners run from -1 to 1, so the quad is two units wide and u = (x + 1) / 2: local x
        // = 0.5 gives u = 0.75. The winding 0, 1, 2 gives a normal along -z; reversing it would
        // turn the front away from rays that travel along +z.
        m.SetTriangles({{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}}, {0, 1, 2, 0, 2, 3},
                       {{0, 0}, {0, 1}, {1, 1}, {1, 0}});
        return m;
    }
    // Compares each component on its own, so the tolerance bounds a box around the wanted vector
    // rather than a distance.
    static void ExpectVec(const glm::vec3& got, const glm::vec3& want, float tol = 1e-4f) {
        EXPECT_NEAR(got.x, want.x, tol);
        EXPECT_NEAR(got.y, want.y, tol);
        EXPECT_NEAR(got.z, want.z, tol);
    }
};

// One row of a cast table. When hits is false the distance, point and normal are not read, so rows
// for misses leave them empty.
struct CastCase {
    const char* what;
    glm::vec3 origin, direction;
    bool hits;
    // For a sphere cast this is how far the centre travels, not the distance to the contact: a
    // radius of 0.5 against a face at z = 9 gives 8.5, while point still lies at z = 9.
    float distance;
    glm::vec3 point, normal;
};

// Runs each row as a sphere cast when radius is positive and as an unlimited ray cast on the
// default layers otherwise. The hit is declared inside the loop, so nothing from an earlier row
// can satisfy a later one.
void CheckCases(const CastCase* cases, size_t n, float radius) {
    for (size_t i = 0; i < n; ++i) {
        const CastCase& c = cases[i];
        SCOPED_TRACE(c.what);
        RaycastHit hit;
        bool got = radius > 0.0f ? Physics::SphereCast(Ray{c.origin, c.direction}, radius, hit)
                                 : Physics::Raycast(Ray{c.origin, c.direction}, Physics::Infinity,
                                                    Physics::DefaultRaycastLayers, hit);
        // A fatal assertion leaves this function, so the first row with the wrong hit or miss ends
        // the table. Past this point got equals c.hits, which is why a miss can simply be skipped.
        ASSERT_EQ(got, c.hits);
        if (!got) continue;
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        EXPECT_NEAR(hit.point.x, c.point.x, 1e-3f);
        EXPECT_NEAR(hit.point.y, c.point.y, 1e-3f);
        EXPECT_NEAR(hit.point.z, c.point.z, 1e-3f);
        EXPECT_NEAR(hit.normal.x, c.normal.x, 1e-3f);
        EXPECT_NEAR(hit.normal.y, c.normal.y, 1e-3f);
        EXPECT_NEAR(hit.normal.z, c.normal.z, 1e-3f);
        ASSERT_NE(hit.collider, nullptr);
        EXPECT_EQ(hit.transform, &hit.collider->transform());
    }
}
}  // namespace

// The three objects stand 20 units apart along x, so each ray can meet one of them at most. A ray
// that starts inside the sphere is expected to report nothing.
TEST_F(QueryTest, RaycastAgainstSpheresAndBoxes) {
    GameObject& s = At("sphere", {0, 0, 10});
    s.transform().SetLocalScale(glm::vec3(2.0f));
    s.AddComponent<SphereCollider>().radius = 1.0f;  // world radius 2
    GameObject& b = At("box", {20, 0, 10});
    // At 45 degrees the half diagonal, 1.41421, points at the caster, so the nearest edge is at z
    // = 8.58579. The ray 0.2 to its side meets the sloping face 0.2 further on, at 8.78579.
    b.transform().SetRotation(glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 1, 0)));
    b.AddComponent<BoxCollider>().size = glm::vec3(2.0f);
    GameObject& wide = At("wide", {-20, 0, 10});
    wide.transform().SetLocalScale({4, 1, 1});
    // The x scale of 4 stretches the unit box to x from -22 to -18. That is why the ray at -18.5
    // hits, the one at -17.9 passes beside it, and the one from x = -30 travels 8.
    auto& wb = wide.AddComponent<BoxCollider>();
    wb.size = glm::vec3(1.0f);
    wb.center = {0, 0, -1};  // scaled with the object: the box's near face is at z = 8.5
    const float r2 = 0.70710678f;
    const CastCase cases[] = {
        {"sphere head on", {0, 0, 0}, {0, 0, 1}, true, 8.0f, {0, 0, 8}, {0, 0, -1}},
        {"sphere from below", {0, -5, 10}, {0, 1, 0}, true, 3.0f, {0, -2, 10}, {0, -1, 0}},
        {"sphere missed", {0, 2.1f, 0}, {0, 0, 1}, false, 0, {}, {}},
        {"sphere from inside", {0, 0, 10}, {0, 0, 1}, false, 0, {}, {}},
        {"turned box face", {20.2f, 0, 0}, {0, 0, 1}, true, 10.0f - 1.41421f + 0.2f, {20.2f, 0, 8.78579f}, {r2, 0, -r2}},
        {"scaled box face", {-18.5f, 0, 0}, {0, 0, 1}, true, 8.5f, {-18.5f, 0, 8.5f}, {0, 0, -1}},
        {"scaled box beside", {-17.9f, 0, 0}, {0, 0, 1}, false, 0, {}, {}},
        {"scaled box from the side", {-30, 0, 9}, {1, 0, 0}, true, 8.0f, {-22, 0, 9}, {-1, 0, 0}},
    };
    CheckCases(cases, std::size(cases), 0.0f);
}

// Height counts the rounded ends: 4 with radius 0.5 puts the end centres 1.5 from the middle and
// the tips at 2. At y = 1.9 the ray is 0.4 above an end centre, so it touches sqrt(0.25 - 0.16) =
// 0.3 before the axis, at z = 9.7, with normal (0, 0.8, -0.6).
TEST_F(QueryTest, RaycastAgainstCapsulesAlongEachAxis) {
    GameObject& y = At("y", {0, 0, 10});
    auto& cy = y.AddComponent<CapsuleCollider>();
    cy.height = 4.0f;
    cy.radius = 0.5f;
    GameObject& x = At("x", {10, 0, 10});
    auto& cx = x.AddComponent<CapsuleCollider>();
    // Direction 0 lays the capsule along x and 2 along z; the first capsule keeps the default,
    // which the cases expect to be y. The "x end" ray starts inside that first capsule, so its
    // answer of 8.5 also relies on a collider being ignored from within.
    cx.direction = 0;
    cx.height = 3.0f;
    cx.radius = 0.5f;
    GameObject& z = At("z", {-10, 0, 10});
    auto& cz = z.AddComponent<CapsuleCollider>();
    cz.direction = 2;
    cz.height = 6.0f;
    cz.radius = 1.0f;
    const CastCase cases[] = {
        {"y body", {0, 1, 0}, {0, 0, 1}, true, 9.5f, {0, 1, 9.5f}, {0, 0, -1}},
        {"y rounded end", {0, 1.9f, 0}, {0, 0, 1}, true, 9.7f, {0, 1.9f, 9.7f}, {0, 0.8f, -0.6f}},
        {"y above", {0, 2.1f, 0}, {0, 0, 1}, false, 0, {}, {}},
        {"y end from above", {0, 5, 10}, {0, -1, 0}, true, 3.0f, {0, 2, 10}, {0, 1, 0}},
        {"x body", {11.0f, 0, 0}, {0, 0, 1}, true, 9.5f, {11.0f, 0, 9.5f}, {0, 0, -1}},
        {"x end", {0, 0, 10}, {1, 0, 0}, true, 8.5f, {8.5f, 0, 10}, {-1, 0, 0}},
        {"z end", {-10, 0, 0}, {0, 0, 1}, true, 7.0f, {-10, 0, 7}, {0, 0, -1}},
    };
    CheckCases(cases, std::size(cases), 0.0f);
}

// Texture coordinates must come from the place hit on the triangle, unaffected by the object's
// scale, and the barycentric weights must add up to one.
TEST_F(QueryTest, RaycastOnAMeshGivesTextureCoordinates) {
    GameObject& g = At("quad", {0, 0, 10});
    Quad(g);
    GameObject& big = At("big", {10, 0, 10});
    big.transform().SetLocalScale(glm::vec3(2.0f));
    Quad(big);
    struct UvCase {
        glm::vec3 origin;
        glm::vec2 uv;
        float distance;
    };
    const UvCase cases[] = {
        {{0.5f, -0.5f, 0}, {0.75f, 0.25f}, 10.0f},
        {{-0.9f, 0.8f, 0}, {0.05f, 0.9f}, 10.0f},
        {{0, 0, 0}, {0.5f, 0.5f}, 10.0f},
        {{11.0f, -1.0f, 0}, {0.75f, 0.25f}, 10.0f},  // scaled: world (1, -1) is local (0.5, -0.5)
    };
    for (const auto& c : cases) {
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(Ray{c.origin, {0, 0, 1}}, hit));
        EXPECT_NEAR(hit.textureCoord.x, c.uv.x, 1e-4f);
        EXPECT_NEAR(hit.textureCoord.y, c.uv.y, 1e-4f);
        EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
        ExpectVec(hit.normal, {0, 0, -1});
        glm::vec3 w = hit.barycentricCoordinate;
        EXPECT_NEAR(w.x + w.y + w.z, 1.0f, 1e-5f);
        // Only a valid index is asked for, because the ray through the quad's middle meets the
        // diagonal shared by both triangles and either may answer.
        EXPECT_GE(hit.triangleIndex, 0);
    }
    // Back faces are not hit unless asked for.
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast(Ray{{0.5f, -0.5f, 20}, {0, 0, -1}}, hit));
    // The same ray now hits from behind. The reported normal is turned towards the caster, +z
    // instead of -z, while the texture coordinate still belongs to the same surface point.
    Physics::SetQueriesHitBackfaces(true);
    ASSERT_TRUE(Physics::Raycast(Ray{{0.5f, -0.5f, 20}, {0, 0, -1}}, hit));
    ExpectVec(hit.normal, {0, 0, 1});
    EXPECT_NEAR(hit.textureCoord.x, 0.75f, 1e-4f);
}

TEST_F(QueryTest, MeshColliderFollowsItsMesh) {
    // The test keeps its own pointer to the mesh it hands to the collider, so it can edit the
    // vertices in place afterwards.
    auto mesh = std::make_shared<Mesh>();
    mesh->vertices = {{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}};
    mesh->uv = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    mesh->SetTriangles({0, 1, 2, 0, 2, 3});
    GameObject& g = At("blob", {0, 0, 10});
    auto& mc = g.AddComponent<MeshCollider>();
    mc.SetMesh(mesh);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray{{0, 0, 0}, {0, 0, 1}}, hit));
    EXPECT_NEAR(hit.distance, 10.0f, 1e-4f);
    for (auto& v : mesh->vertices) v.z = -2.0f;  // the surface moves towards the caster
    // The vertices were written directly through a public member, so this call is what announces
    // the change. The next cast must then find the surface at z = 10 - 2 = 8, without SetMesh
    // being called again.
    mesh->MarkDirty();
    ASSERT_TRUE(Physics::Raycast(Ray{{0, 0, 0}, {0, 0, 1}}, hit));
    EXPECT_NEAR(hit.distance, 8.0f, 1e-4f);
    EXPECT_EQ(mc.triangleCount(), 2);
}

// Where a ray meets several triangles at once (here, at the corners they share on a flat grid),
// the one the collider reports must not depend on the shapes its mesh had before: a collider
// rebuilt through other poses answers as one made in the final pose.
TEST_F(QueryTest, TiesOnAMeshAreSettledTheSameAfterItWasDeformed) {
    const int n = 8;
    std::vector<uint32_t> idx;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            // Vertices are numbered row by row, n + 1 to a row. For i = 1, j = 0 this gives a = 1,
            // b = 2, c = 10, d = 11, and the two triangles (a, c, b) and (b, c, d) both face up.
            uint32_t a = j * (n + 1) + i, b = a + 1, c = a + n + 1, d = c + 1;
            idx.insert(idx.end(), {a, c, b, b, c, d});
        }
    auto grid = [&](auto&& height) {
        std::vector<glm::vec3> v;
        for (int j = 0; j <= n; ++j)
            for (int i = 0; i <= n; ++i) v.push_back({0.25f * i, height(i, j), 0.25f * j});
        return v;
    };
    const auto flat = grid([](int, int) { return 0.0f; });
    auto mirrored = flat;  // the sheet turned over end to end
    // Reversing x and z together is a half turn about the vertical, so the triangles still face
    // up, but each one now lies at the opposite corner of the sheet: vertex 0 moves from (0, 0) to
    // (2, 2).
    for (glm::vec3& p : mirrored) p = {2.0f - p.x, 0.5f, 2.0f - p.z};
    GameObject& g = At("sheet", {0, 0, 0});
    auto& mc = g.AddComponent<MeshCollider>();
    struct Answer {
        int triangle;
        float distance;
    };
    // Fires one ray straight down at each of the 81 grid corners. An inner corner is shared by six
    // triangles at the same distance, so the reported index shows how the tie was settled.
    auto answers = [&] {
        std::vector<Answer> out;
        for (int j = 0; j <= n; ++j)
            for (int i = 0; i <= n; ++i) {
                RaycastHit hit;
                // A non-fatal check is needed here, since the fatal ones return without a value
                // and this lambda returns a vector.
                EXPECT_TRUE(Physics::Raycast(Ray{{0.25f * i, 1.0f, 0.25f * j}, {0, -1, 0}}, hit));
                out.push_back({hit.triangleIndex, hit.distance});
            }
        return out;
    };
    mc.SetTriangles(flat, idx);
    const std::vector<Answer> fresh = answers();
    // The first sheet occupies the same place as the second, so it has to be out of the queries
    // before the second is asked.
    g.SetActive(false);
    auto& moved = At("moved sheet", {0, 0, 0}).AddComponent<MeshCollider>();
    // Another collider through other poses (turned over, a tilt, a fold the other way, a bump),
    // then flat.
    const std::vector<std::vector<glm::vec3>> poses = {
        mirrored,
        grid([](int i, int j) { return 0.3f * i - 0.2f * j; }),
        grid([](int i, int j) { return 2.0f - 0.4f * i + 0.5f * j; }),
        grid([](int i, int j) { return 1.0f / (1.0f + (i - 3) * (i - 3) + (j - 5) * (j - 5)); }),
        flat,
    };
    for (const auto& pose : poses) {
        // The triangle list stays the same through the poses, so indices remain comparable with
        // those of the fresh collider. A cast follows each change so that the collider has
        // answered a query in every shape; its result is not needed.
        moved.SetTriangles(pose, idx);
        RaycastHit hit;
        Physics::Raycast(Ray{{0.5f, 5.0f, 0.5f}, {0, -1, 0}}, hit);
    }
    const std::vector<Answer> after = answers();
    ASSERT_EQ(after.size(), fresh.size());
    for (size_t k = 0; k < fresh.size(); ++k) {
        SCOPED_TRACE("ray " + std::to_string(k));
        EXPECT_EQ(after[k].triangle, fresh[k].triangle);
        // Exact equality is intended: both colliders end with identical vertices, so a tolerance
        // would hide a dependence on the earlier poses.
        EXPECT_EQ(after[k].distance, fresh[k].distance);
    }
}

TEST_F(QueryTest, LayerMasksAndTriggers) {
    ASSERT_TRUE(LayerMask::SetLayerName(8, "Nail"));
    EXPECT_EQ(LayerMask::NameToLayer("Nail"), 8);
    // Each layer is one bit, so layer 8 and Default, layer 0, combine to 256 + 1 = 257.
    EXPECT_EQ(LayerMask::GetMask({"Nail", "Default"}), (1 << 8) | 1);
    EXPECT_EQ(LayerMask::LayerToName(2), "Ignore Raycast");
    GameObject& nail = At("nail", {0, 0, 5});
    nail.layer = 8;
    nail.AddComponent<SphereCollider>();
    GameObject& front = At("front", {0, 0, 3});
    front.AddComponent<SphereCollider>();
    GameObject& ignored = At("ignored", {0, 0, 1});
    ignored.layer = 2;
    ignored.AddComponent<SphereCollider>();
    GameObject& trigger = At("trigger", {0, 0, 2});
    trigger.AddComponent<SphereCollider>().isTrigger = true;
    trigger.GetComponent<SphereCollider>()->radius = 0.2f;

    // Along this ray the surfaces come in the order ignored, trigger, front, nail. Each filter
    // below removes the nearest remaining ones, so the name that answers shows exactly what was
    // skipped.
    Ray ray{{0, 0, 0}, {0, 0, 1}};
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(ray, Physics::Infinity, LayerMask::GetMask({"Nail"}), hit));
    EXPECT_EQ(hit.collider->gameObject().name, "nail");
    ASSERT_TRUE(Physics::Raycast(ray, hit));  // default layers skip "Ignore Raycast"; triggers are hit
    EXPECT_EQ(hit.collider->gameObject().name, "trigger");
    ASSERT_TRUE(Physics::Raycast(ray, Physics::Infinity, Physics::DefaultRaycastLayers, hit,
                                 QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider->gameObject().name, "front");
    Physics::SetQueriesHitTriggers(false);
    ASSERT_TRUE(Physics::Raycast(ray, hit));
    EXPECT_EQ(hit.collider->gameObject().name, "front");
    // AllLayers includes layer 2, which the default mask leaves out, so the nearest sphere answers
    // at last.
    ASSERT_TRUE(Physics::Raycast(ray, Physics::Infinity, Physics::AllLayers, hit));
    EXPECT_EQ(hit.collider->gameObject().name, "ignored");
    // With the trigger and layer 2 filtered out, the first surface left is the front sphere's at z
    // = 2.5, beyond the limit of 2.
    EXPECT_FALSE(Physics::Raycast(ray, 2.0f, Physics::DefaultRaycastLayers, hit));  // too short
    // Disabled colliders and inactive objects are not seen.
    front.GetComponent<SphereCollider>()->SetEnabled(false);
    ASSERT_TRUE(Physics::Raycast(ray, hit));
    EXPECT_EQ(hit.collider->gameObject().name, "nail");
    nail.SetActive(false);
    EXPECT_FALSE(Physics::Raycast(ray, hit));

    // Capture has to begin before the lookup, as the unknown name is reported through the log
    // while the mask merely comes back as 0.
    Log::StartCapture();
    EXPECT_EQ(LayerMask::GetMask({"Nope"}), 0);
    EXPECT_TRUE(Log::CapturedContains("no layer named \"Nope\""));
    // Masks have 32 bits, so the highest layer is 31.
    EXPECT_FALSE(LayerMask::SetLayerName(32, "TooFar"));
}

TEST_F(QueryTest, RaycastAllListsEveryColliderNearestFirst) {
    // Created farthest first, so that creation order cannot pass for sorting by distance.
    At("c", {0, 0, 9}).AddComponent<SphereCollider>();
    At("a", {0, 0, 3}).AddComponent<BoxCollider>();
    Quad(At("b", {0, 0, 6}));
    auto hits = Physics::RaycastAll(Ray{{0, 0, 0}, {0, 0, 1}});
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].collider->gameObject().name, "a");
    EXPECT_EQ(hits[1].collider->gameObject().name, "b");
    EXPECT_EQ(hits[2].collider->gameObject().name, "c");
    EXPECT_NEAR(hits[0].distance, 2.5f, 1e-4f);
    EXPECT_NEAR(hits[2].distance, 8.5f, 1e-4f);
    // The limit of 5 keeps the box face at 2.5 and drops the quad at 6 and the sphere at 8.5.
    EXPECT_EQ(Physics::RaycastAll(Ray{{0, 0, 0}, {0, 0, 1}}, 5.0f).size(), 1u);
}

TEST_F(QueryTest, SphereCastAgainstEachColliderKind) {
    At("sphere", {0, 0, 10}).AddComponent<SphereCollider>().radius = 1.0f;
    At("box", {20, 0, 10}).AddComponent<BoxCollider>().size = glm::vec3(2.0f);
    auto& cap = At("capsule", {-20, 0, 10}).AddComponent<CapsuleCollider>();
    cap.height = 4.0f;
    cap.radius = 0.5f;
    Quad(At("quad", {40, 0, 10}));
    // Rounded contacts follow from right triangles. Grazing the sphere 1.2 off its axis with radii
    // adding to 1.5 stops the centre sqrt(2.25 - 1.44) = 0.9 short, at 9.1. Passing 0.3 outside
    // the box edge stops it sqrt(0.25 - 0.09) = 0.4 short of z = 9, at 8.6. The corner case is off
    // by 0.3 on two axes, hence 0.25 - 0.18.
    const CastCase cases[] = {
        {"sphere head on", {0, 0, 0}, {0, 0, 1}, true, 8.5f, {0, 0, 9}, {0, 0, -1}},
        // A ray from here would miss; the sphere's width reaches.
        {"sphere grazed", {1.2f, 0, 0}, {0, 0, 1}, true, 9.1f, {0.8f, 0, 9.4f}, {0.8f, 0, -0.6f}},
        {"sphere missed", {1.6f, 0, 0}, {0, 0, 1}, false, 0, {}, {}},
        {"box face", {20, 0, 0}, {0, 0, 1}, true, 8.5f, {20, 0, 9}, {0, 0, -1}},
        {"box edge", {21.3f, 0, 0}, {0, 0, 1}, true, 8.6f, {21, 0, 9}, {0.6f, 0, -0.8f}},
        {"box corner", {21.3f, 1.3f, 0}, {0, 0, 1}, true, 9.0f - std::sqrt(0.25f - 0.18f), {21, 1, 9},
         glm::vec3(0.3f, 0.3f, -std::sqrt(0.25f - 0.18f)) / 0.5f},
        {"capsule body", {-20, 0, 0}, {0, 0, 1}, true, 9.0f, {-20, 0, 9.5f}, {0, 0, -1}},
        {"capsule end from above", {-20, 10, 10}, {0, -1, 0}, true, 7.5f, {-20, 2, 10}, {0, 1, 0}},
        {"quad face", {40.5f, -0.5f, 0}, {0, 0, 1}, true, 9.5f, {40.5f, -0.5f, 10}, {0, 0, -1}},
        {"quad edge", {41.3f, 0, 0}, {0, 0, 1}, true, 9.6f, {41, 0, 10}, {0.6f, 0, -0.8f}},
    };
    CheckCases(cases, std::size(cases), 0.5f);

    RaycastHit hit;
    ASSERT_TRUE(Physics::SphereCast({40.5f, -0.5f, 0}, 0.5f, {0, 0, 1}, hit));
    // The coordinate belongs to the contact point, which is local (0.5, -0.5) on the quad.
    EXPECT_NEAR(hit.textureCoord.x, 0.75f, 1e-3f);
    EXPECT_NEAR(hit.textureCoord.y, 0.25f, 1e-3f);
    // A sphere that already overlaps a collider does not report it.
    EXPECT_FALSE(Physics::SphereCast({0, 0, 9.2f}, 0.5f, {0, 0, 1}, hit, 5.0f));
    // With a zero radius a sphere cast is a ray cast.
    ASSERT_TRUE(Physics::SphereCast({0, 0, 0}, 0.0f, {0, 0, 1}, hit));
    // The full 9 to the sphere's surface, against 8.5 for the radius of 0.5 used above.
    EXPECT_NEAR(hit.distance, 9.0f, 1e-4f);
}

// A ball as wide as the mesh it is cast at, from just above it (as the blob's brush is): the
// mesh collider's answer must be the nearest of every triangle's own sweep, to the bit, however
// many triangles it leaves out on the way.
TEST_F(QueryTest, SphereCastOnAMeshIsTheNearestOfEveryTrianglesSweep) {
    // A bumpy dome of 24 x 24 quads, shrunk and turned as a scene object places it.
    std::vector<glm::vec3> verts;
    std::vector<uint32_t> idx;
    const int n = 24;
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
            float x = -1.0f + 2.0f * i / n, z = -1.0f + 2.0f * j / n;
            // The dome is about 0.6 high in the middle and falls to about 0 at the corners. The
            // small ripple varies the slopes, so that the nearest triangle is not simply the one
            // under the ball.
            float y = 0.6f * (1.0f - 0.5f * (x * x + z * z)) + 0.03f * std::sin(7.0f * x) * std::cos(5.0f * z);
            verts.push_back({x, y, z});
        }
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            uint32_t a = j * (n + 1) + i, b = a + 1, c = a + n + 1, d = c + 1;
            idx.insert(idx.end(), {a, c, b, b, c, d});  // facing up
        }
    GameObject& g = At("dome", {0.3f, -0.2f, 40.0f});
    g.transform().SetLocalScale(glm::vec3(0.03f));
    g.transform().SetRotation(glm::angleAxis(glm::radians(20.0f), glm::normalize(glm::vec3(1, 0, 0.3f))));
    auto& mesh = g.AddComponent<MeshCollider>();
    mesh.SetTriangles(verts, idx);
    // The reference sweep uses world-space corners taken through the object's own matrix, because
    // the sphere's radius is given in world units.
    const glm::mat4 m = g.transform().localToWorldMatrix();

    int hits = 0;
    for (int k = 0; k < 60; ++k) {
        const float r = 0.004f + 0.0006f * k;  // up to most of the dome's width
        // The remainders scatter the starting points in a repeatable way, up to 0.018 to either
        // side in x and 0.015 in z, so a failing cast number can be run again unchanged.
        const glm::vec3 o(0.3f + 0.0009f * ((k * 7) % 41 - 20), -0.14f + 0.002f * (k % 5),
                          40.007f + 0.001f * ((k * 3) % 31 - 15));
        const glm::vec3 dir = glm::normalize(glm::vec3(0.01f * (k % 3 - 1), -1.0f, -0.2f));
        SCOPED_TRACE("cast " + std::to_string(k));
        // Every front-facing triangle swept on its own, nearest first time kept.
        bool want = false;
        float wantT = 0.0f;
        for (size_t t = 0; t < idx.size(); t += 3) {
            glm::vec3 A = glm::vec3(m * glm::vec4(verts[idx[t]], 1.0f));
            glm::vec3 B = glm::vec3(m * glm::vec4(verts[idx[t + 1]], 1.0f));
            glm::vec3 C = glm::vec3(m * glm::vec4(verts[idx[t + 2]], 1.0f));
            // Triangles facing away from the cast or lying edge-on to it are left out, matching a
            // collider that reports front faces only.
            if (glm::dot(glm::cross(B - A, C - A), dir) >= 0.0f) continue;
            geom::Hit h;
            // Infinity is passed for every triangle rather than the best time so far, so no sweep
            // is cut short by an earlier one. This keeps the reference independent of triangle
            // order.
            if (geom::SweepSphereTriangle(o, dir, r, A, B, C, Physics::Infinity, h) && (!want || h.t < wantT)) {
                want = true;
                wantT = h.t;
            }
        }
        RaycastHit hit;
        const bool got = Physics::SphereCast(o, r, dir, hit);
        ASSERT_EQ(got, want);
        if (!got) continue;
        ++hits;
        EXPECT_EQ(hit.distance, wantT);
        // At the moment of touch the contact lies one radius from the sphere's centre, so no
        // component may differ by more than r; the extra hundredth absorbs rounding.
        ExpectVec(hit.point, o + dir * wantT, r * 1.01f);
    }
    // Agreement on misses alone would prove little, so at least 51 of the 60 casts must really
    // hit.
    EXPECT_GT(hits, 50);
}

TEST_F(QueryTest, OverlapSphereFindsTouchingColliders) {
    At("sphere", {0, 0, 0}).AddComponent<SphereCollider>().radius = 1.0f;
    At("box", {3, 0, 0}).AddComponent<BoxCollider>().size = glm::vec3(2.0f);
    auto& cap = At("capsule", {0, 5, 0}).AddComponent<CapsuleCollider>();
    // Lying along x with height 6, the capsule reaches x = 3 and so passes above the probe at x =
    // 2.5. Left upright, it would be out of that probe's reach.
    cap.direction = 0;
    cap.height = 6.0f;
    GameObject& q = At("quad", {0, 0, 10});
    Quad(q);
    auto names = [](const std::vector<Collider*>& cs) {
        std::vector<std::string> out;
        for (auto* c : cs) out.push_back(c->gameObject().name);
        // Sorting by name keeps the comparison independent of the order in which the colliders are
        // returned.
        std::sort(out.begin(), out.end());
        return out;
    };
    // The point at x = 1.5 is 0.5 from both the sphere and the box, so a radius of 0.6 finds the
    // two and 0.4 finds neither.
    EXPECT_EQ(names(Physics::OverlapSphere({1.5f, 0, 0}, 0.6f)), (std::vector<std::string>{"box", "sphere"}));
    EXPECT_EQ(names(Physics::OverlapSphere({1.5f, 0, 0}, 0.4f)), (std::vector<std::string>{}));
    EXPECT_EQ(names(Physics::OverlapSphere({2.5f, 4.0f, 0}, 0.6f)), (std::vector<std::string>{"capsule"}));
    EXPECT_EQ(names(Physics::OverlapSphere({0.9f, 0.9f, 10.4f}, 0.5f)), (std::vector<std::string>{"quad"}));
    // The quad's corner is sqrt(0.04 + 0.04) = 0.28 away, outside the radius of 0.2, although each
    // axis taken alone is only 0.2 off.
    EXPECT_EQ(names(Physics::OverlapSphere({1.2f, 1.2f, 10.0f}, 0.2f)), (std::vector<std::string>{}));
    // A probe wholly inside a collider counts as touching it, unlike a ray that starts inside.
    EXPECT_TRUE(Physics::CheckSphere({0, 0, 0}, 0.1f));
}
