// The mesh toolkit's shapes are closed, wound outwards, with smooth normals and UVs in range;
// the editing helpers keep that true.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <glm/gtc/matrix_transform.hpp>

#include "MeshCheck.h"
#include "engine/render/ProceduralMesh.h"

using namespace engine;
namespace PM = engine::ProceduralMesh;
using rendertest::Inspect;

namespace {

constexpr double kPi = 3.14159265358979;

// One shape with what is expected of it. The mesh comes from a function, so it is built inside the
// running test and not while the table is being set up.
struct ClosedCase {
    const char* name;
    std::function<Mesh()> make;
    // With -1 the comparison with a known volume is skipped and tolerance goes unused; the
    // measured volume must still be positive.
    double volume;     // expected enclosed volume
    double tolerance;  // relative
    bool starShaped;   // every face looks away from the origin
};

// A cylinder of radius r and height h whose two rims are rounded with radius b (Pappus: each rim
// loses the corner square minus the quarter disc, swept round the axis).
double BevelledCylinderVolume(double r, double h, double b) {
    // The moment is the area cut from one rim's cross-section times its distance from the axis.
    // The corner square is centred at r - b/2; the quarter disc sits about r - b, and b³/3 is its
    // own moment beyond that line. For r = 0.5 and b = 0.1: 0.0045 - 0.00314 - 0.00033 = 0.00103.
    double moment = b * b * (r - b / 2) - (kPi * b * b / 4) * (r - b) - b * b * b / 3;
    // Sweeping multiplies the moment by 2π, and there are two rims. For r = 0.5, h = 1, b = 0.1
    // this takes 0.0129 from 0.7854 and leaves 0.7725. The cut is about 1.6%, so a 1% tolerance
    // still tells a bevelled cylinder from a sharp one.
    return kPi * r * r * h - 2 * 2 * kPi * moment;
}

// Here h is half the side: Square(0.5f) is 1 x 1, so extruding it by 0.2 encloses 0.2. The corners
// run anticlockwise.
std::vector<glm::vec2> Square(float h) { return {{-h, -h}, {h, -h}, {h, h}, {-h, h}}; }

// The volumes are those of the ideal shapes, while the meshes have flat faces, so curved shapes
// get a tolerance of 1 or 2% and flat ones 1e-4. A capsule's height includes its caps: 1.5 less
// two radii of 0.25 leaves a cylinder 1.0 long. The lathe cases include a profile that runs
// downwards and one that does not reach the axis, so its ends must be capped.
const ClosedCase kClosed[] = {
    {"Sphere", [] { return PM::Sphere({.radius = 0.5f, .segments = 48, .rings = 24}); }, 4.0 / 3.0 * kPi * 0.125, 0.01, true},
    {"SharpBox", [] { return PM::RoundedBox({.size = {1, 2, 3}, .radius = 0.0f}); }, 6.0, 1e-4, true},
    // A box of 1 x 1 x 1 rounded by 0.2: the inner box, six slabs, twelve quarter cylinders, eight eighth spheres.
    {"RoundedBox", [] { return PM::RoundedBox({.size = {1, 1, 1}, .radius = 0.2f, .segments = 12}); },
     0.216 + 6 * 0.36 * 0.2 + 3 * kPi * 0.04 * 0.6 + 4.0 / 3.0 * kPi * 0.008, 0.01, true},
    {"RoundedBoxFullyRound", [] { return PM::RoundedBox({.size = {1, 1, 1}, .radius = 0.5f, .segments = 16}); },
     4.0 / 3.0 * kPi * 0.125, 0.02, true},
    {"Cylinder", [] { return PM::Cylinder({.radiusTop = 0.5f, .radiusBottom = 0.5f, .height = 2.0f, .segments = 64}); },
     kPi * 0.25 * 2.0, 0.01, true},
    {"Cone", [] { return PM::Cylinder({.radiusTop = 0.0f, .radiusBottom = 0.5f, .height = 1.0f, .segments = 64}); },
     kPi * 0.25 / 3.0, 0.01, true},
    {"BevelledCylinder",
     [] { return PM::Cylinder({.radiusTop = 0.5f, .radiusBottom = 0.5f, .height = 1.0f, .segments = 64, .bevel = 0.1f}); },
     BevelledCylinderVolume(0.5, 1.0, 0.1), 0.01, true},
    {"Capsule", [] { return PM::Capsule({.radius = 0.25f, .height = 1.5f, .segments = 48, .rings = 12}); },
     kPi * 0.0625 * 1.0 + 4.0 / 3.0 * kPi * 0.015625, 0.01, true},
    {"Torus", [] { return PM::Torus({.radius = 0.5f, .tubeRadius = 0.1f, .segments = 96, .sides = 32}); },
     2 * kPi * kPi * 0.5 * 0.01, 0.01, false},
    {"LatheVase",
     [] {
         // A profile point is the distance from the axis, then the height. The first and last
         // points lie on the axis, which closes the vase at both ends.
         return PM::Lathe({.profile = {{0, 0}, {0.3f, 0}, {0.4f, 0.3f}, {0.2f, 0.8f}, {0.25f, 1.0f}, {0, 1.0f}}, .segments = 64});
     },
     -1, 0, false},
    {"LatheTopToBottom", [] { return PM::Lathe({.profile = {{0, 1}, {0.5f, 1}, {0.5f, 0}, {0, 0}}, .segments = 64}); },
     kPi * 0.25, 0.01, true},
    {"LatheOpenEndsCapped", [] { return PM::Lathe({.profile = {{0.5f, 0}, {0.5f, 1}}, .segments = 64}); }, kPi * 0.25, 0.01,
     true},
    {"ExtrudeSharp", [] { return PM::Extrude({.outline = Square(0.5f), .depth = 0.2f, .bevel = 0.0f}); }, 0.2, 1e-4, true},
    {"ExtrudeBevelled", [] { return PM::Extrude({.outline = Square(0.5f), .depth = 0.2f, .bevel = 0.05f, .bevelSegments = 4}); },
     -1, 0, true},
    {"ExtrudeClockwiseEllipse",
     [] {
         auto e = PM::EllipseOutline({0.4f, 0.25f}, 64);
         // Reversing the outline checks that the order of its points does not decide which way the
         // faces look.
         std::reverse(e.begin(), e.end());
         return PM::Extrude({.outline = e, .depth = 0.1f, .bevel = 0.02f});
     },
     -1, 0, true},
    {"ExtrudeConcaveStar",
     [] {
         std::vector<glm::vec2> star;
         for (int i = 0; i < 10; ++i) {
             // The step is a tenth of a full turn (36°), and the radius alternates: a tip at 0.5
             // for even i, a notch at 0.2 for odd i. That gives a five-pointed star with concave
             // corners.
             float a = static_cast<float>(i) * 0.6283185f, r = i % 2 ? 0.2f : 0.5f;
             star.push_back({r * std::cos(a), r * std::sin(a)});
         }
         return PM::Extrude({.outline = star, .depth = 0.1f, .bevel = 0.0f});
     },
     -1, 0, false},
    {"TubeCapped", [] { return PM::Tube({.path = {{0, 0, 0}, {0, 1, 0}, {0.5f, 1.5f, 0}}, .radius = 0.1f, .sides = 24}); }, -1,
     0, false},
};

class ClosedShapes : public ::testing::TestWithParam<ClosedCase> {};

}  // namespace

// The size checks are assertions because the later steps need a normal and a UV for each vertex.
// They stop the test before Inspect sees a mesh with missing attributes.
TEST_P(ClosedShapes, AreClosedWoundOutwardsWithMatchingNormals) {
    const ClosedCase& c = GetParam();
    Mesh m = c.make();
    ASSERT_GT(m.triangleCount(), 0);
    ASSERT_EQ(m.normals.size(), m.vertices.size());
    ASSERT_EQ(m.uv.size(), m.vertices.size());
    auto r = Inspect(m);
    EXPECT_EQ(r.boundaryEdges, 0) << "holes in " << c.name;
    EXPECT_EQ(r.inconsistentEdges, 0) << "flipped faces in " << c.name;
    EXPECT_EQ(r.normalsAgainstFaces, 0) << c.name;
    // Neighbouring faces also agree with each other when the whole mesh is inside out, so the edge
    // checks cannot notice that. The sign of the volume does.
    EXPECT_GT(r.signedVolume, 0.0) << c.name;
    if (c.volume > 0) {
        // The tolerance is a share of the volume: for the sphere, 1% of 0.5236 allows an error of
        // about 0.005.
        EXPECT_NEAR(r.signedVolume, c.volume, c.volume * c.tolerance) << c.name;
    }
    // Shapes such as the torus rightly have faces that look towards the origin, round the hole for
    // instance, so they are left out of this check.
    if (c.starShaped) {
        EXPECT_EQ(r.trianglesFacingInwards, 0) << c.name;
    }
    EXPECT_TRUE(r.uvInRange) << c.name;
    // An assertion stops at the first bad normal, so a broken shape does not report a failure for
    // each of its vertices.
    for (auto& n : m.normals) ASSERT_NEAR(glm::length(n), 1.0f, 1e-3f) << c.name;
}

// The case name becomes part of the test name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Toolkit, ClosedShapes, ::testing::ValuesIn(kClosed),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ProceduralMesh, SphereNormalsAreSmoothRadii) {
    Mesh m = PM::Sphere({.radius = 2.0f, .segments = 16, .rings = 8});
    for (size_t i = 0; i < m.vertices.size(); ++i) {
        EXPECT_NEAR(glm::length(m.vertices[i]), 2.0f, 1e-4f);
        // On a sphere round the origin the normal is the direction of the position itself. A dot
        // product above 0.9999 allows less than 1° between them.
        EXPECT_GT(glm::dot(m.normals[i], glm::normalize(m.vertices[i])), 0.9999f);
    }
    // Extents are half sizes, so a sphere of radius 2 has 2 here and not 4.
    EXPECT_NEAR(m.bounds.extents.x, 2.0f, 1e-3f);
}

TEST(ProceduralMesh, RoundedBoxNormalsAreContinuousAcrossFaces) {
    // Vertices at the same place (face borders) carry the same normal: no visible seams.
    Mesh m = PM::RoundedBox({.size = {1, 0.6f, 0.8f}, .radius = 0.15f, .segments = 6});
    // The first normal found at each place; later vertices at that place are compared with it.
    std::map<std::tuple<long, long, long>, glm::vec3> seen;
    int shared = 0;
    for (size_t i = 0; i < m.vertices.size(); ++i) {
        // Positions are rounded to 1e-4, so 0.5 becomes 5000. Border vertices worked out
        // separately for two faces may differ in their last bits and must still get the same key.
        auto key = std::make_tuple(std::lround(m.vertices[i].x * 1e4), std::lround(m.vertices[i].y * 1e4),
                                   std::lround(m.vertices[i].z * 1e4));
        auto [it, fresh] = seen.emplace(key, m.normals[i]);
        if (!fresh) {
            ++shared;
            EXPECT_GT(glm::dot(it->second, m.normals[i]), 0.999f);
        }
    }
    // Without this the test would pass on a mesh where no two vertices meet and nothing was
    // compared.
    EXPECT_GT(shared, 0);
}

TEST(ProceduralMesh, SharpCornersGetSplitNormalsSmoothCurvesDoNot) {
    Mesh cyl = PM::Cylinder({.segments = 16});
    // The rim vertices of a sharp cylinder come in pairs: one looking sideways, one up or down.
    int up = 0, side = 0;
    // Picks the vertices of the top rim: height 0.5 and 0.5 away from the y axis. This relies on
    // the default radius and height; if those changed, both counts would stay 0 and the test would
    // fail.
    for (size_t i = 0; i < cyl.vertices.size(); ++i)
        if (std::abs(cyl.vertices[i].y - 0.5f) < 1e-5f && std::abs(glm::length(glm::vec2(cyl.vertices[i].x, cyl.vertices[i].z)) - 0.5f) < 1e-5f) {
            if (cyl.normals[i].y > 0.99f) ++up;
            if (std::abs(cyl.normals[i].y) < 1e-3f) ++side;
        }
    EXPECT_GT(up, 0);
    EXPECT_GT(side, 0);
}

TEST(ProceduralMesh, QuadAndPlaneFaceTheirDocumentedWay) {
    Mesh q = PM::Quad({.size = {2, 1}});
    ASSERT_EQ(q.triangleCount(), 2);
    auto& t = q.submeshes[0];
    for (size_t i = 0; i < t.size(); i += 3) {
        // The cross product of two edges from the same corner points to the side the winding makes
        // the front, whatever the stored normals say.
        glm::vec3 f = glm::cross(q.vertices[t[i + 1]] - q.vertices[t[i]], q.vertices[t[i + 2]] - q.vertices[t[i]]);
        EXPECT_LT(f.z, 0.0f);  // towards a camera looking along +z
    }
    Mesh p = PM::Plane({.size = {2, 2}, .subdivisions = {3, 2}});
    // Three by two cells need 4 x 3 grid points, and two triangles per cell make 3 x 2 x 2 = 12.
    EXPECT_EQ(p.vertexCount(), 4 * 3);
    EXPECT_EQ(p.triangleCount(), 12);
    auto& pt = p.submeshes[0];
    for (size_t i = 0; i < pt.size(); i += 3) {
        glm::vec3 f = glm::cross(p.vertices[pt[i + 1]] - p.vertices[pt[i]], p.vertices[pt[i + 2]] - p.vertices[pt[i]]);
        EXPECT_GT(f.y, 0.0f);
    }
}

TEST(ProceduralMesh, ExtrudeFrontFaceLooksAlongMinusZAndUsesItsSlots) {
    Mesh m = PM::Extrude({.outline = PM::RoundedRectOutline({1, 1}, 0.2f), .depth = 0.2f, .bevel = 0.05f, .capSubmesh = 1,
                          .sideSubmesh = 0});
    // The slot count is asserted first because the lines below index submeshes[1].
    ASSERT_EQ(m.subMeshCount(), 2);
    ASSERT_FALSE(m.submeshes[1].empty());
    int front = 0, back = 0;
    for (uint32_t i : m.submeshes[1]) {
        // With a depth of 0.2 the caps lie at z = -0.1 and 0.1; the limit of 0.099 leaves room for
        // rounding. The loop runs over indices, so a vertex used by several triangles is counted
        // several times, equally on both caps.
        if (m.vertices[i].z < -0.099f) {
            ++front;
            EXPECT_LT(m.normals[i].z, -0.999f);
        } else if (m.vertices[i].z > 0.099f) {
            ++back;
        }
    }
    EXPECT_GT(front, 0);
    EXPECT_EQ(front, back);
    // The faces stop where the bevel starts.
    for (uint32_t i : m.submeshes[1]) EXPECT_LE(std::abs(m.vertices[i].x), 0.45f + 1e-4f);
}

TEST(ProceduralMesh, MirroringTransformKeepsFacesOutwards) {
    Mesh m = PM::RoundedBox({.size = {1, 1, 1}, .radius = 0.2f});
    // A negative scale on one axis mirrors the mesh and reverses the winding of its triangles.
    // Transform has to turn them back, or the volume would come out negative. Doubling y takes the
    // half height from 0.5 to 1.
    PM::Transform(m, glm::scale(glm::mat4(1.0f), glm::vec3(-1.0f, 2.0f, 1.0f)));
    auto r = Inspect(m);
    EXPECT_GT(r.signedVolume, 0.0);
    EXPECT_EQ(r.normalsAgainstFaces, 0);
    EXPECT_EQ(r.boundaryEdges, 0);
    EXPECT_NEAR(m.bounds.extents.y, 1.0f, 1e-4f);
}

TEST(ProceduralMesh, MergeKeepsSlotsAttributesAndClosedness) {
    Mesh a = PM::Sphere({.radius = 0.5f});
    PM::SetColor(a, {1, 0, 0, 1});
    Mesh b = PM::RoundedBox({.size = {1, 1, 1}});
    // The last value of each part is its target slot. Using 0 and 2 leaves slot 1 as an empty gap,
    // which must still exist so that slot numbers keep their meaning.
    Mesh merged = PM::Merge({{&a, glm::mat4(1.0f), 0},
                             {&b, glm::translate(glm::mat4(1.0f), glm::vec3(3, 0, 0)), 2}});
    EXPECT_EQ(merged.vertexCount(), a.vertexCount() + b.vertexCount());
    ASSERT_EQ(merged.subMeshCount(), 3);
    EXPECT_EQ(merged.submeshes[0].size(), a.submeshes[0].size());
    EXPECT_TRUE(merged.submeshes[1].empty());
    EXPECT_EQ(merged.submeshes[2].size(), b.submeshes[0].size());
    ASSERT_EQ(merged.colors.size(), merged.vertices.size());
    // The parts are appended in order, so the first colour belongs to the red sphere and the last
    // to the box.
    EXPECT_EQ(merged.colors.front(), glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(merged.colors.back(), glm::vec4(1));  // the box had none: white
    // The box reaches 0.5 from its centre, which was moved to x = 3.
    EXPECT_NEAR(merged.bounds.max().x, 3.5f, 1e-4f);
    auto r = Inspect(merged);
    EXPECT_EQ(r.boundaryEdges, 0);
    EXPECT_GT(r.signedVolume, 0.0);
}

TEST(ProceduralMesh, DeformCarriesNormalsThroughTheDeformation) {
    // Squashing a sphere into an ellipsoid: normals must follow the ellipsoid, not the sphere.
    Mesh m = PM::Sphere({.radius = 1.0f, .segments = 24, .rings = 12});
    // Stretching only x separates right normals from merely kept ones. A sphere point at 45° moves
    // to (1.41, 0.71), where the normal is (0.45, 0.89); the old normal (0.71, 0.71) gives a dot
    // product of 0.95 and fails the limit of 0.999.
    PM::Deform(m, [](glm::vec3 p) { return glm::vec3(p.x * 2.0f, p.y, p.z); });
    for (size_t i = 0; i < m.vertices.size(); ++i) {
        glm::vec3 p = m.vertices[i];
        glm::vec3 expected = glm::normalize(glm::vec3(p.x / 4.0f, p.y, p.z));  // gradient of x²/4 + y² + z²
        EXPECT_GT(glm::dot(m.normals[i], expected), 0.999f);
    }
    EXPECT_NEAR(m.bounds.extents.x, 2.0f, 1e-3f);
}

// Each input is just too small to make a shape: a profile of one point, an outline of two, three
// points on one line, and a path of one point.
TEST(ProceduralMesh, BadInputGivesEmptyMeshNotACrash) {
    EXPECT_EQ(PM::Lathe({.profile = {{0, 0}}}).triangleCount(), 0);
    EXPECT_EQ(PM::Extrude({.outline = {{0, 0}, {1, 0}}}).triangleCount(), 0);
    EXPECT_EQ(PM::Extrude({.outline = {{0, 0}, {1, 0}, {2, 0}}}).triangleCount(), 0);  // no area
    EXPECT_EQ(PM::Tube({.path = {{0, 0, 0}}}).triangleCount(), 0);
}

TEST(ProceduralMesh, SmoothOutlinesPassThroughTheirPoints) {
    std::vector<glm::vec2> pts = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    auto closed = PM::SmoothClosedOutline(pts, 5);
    // Four points with 5 steps each give 20, the last span leading back to the start, so input
    // point i is found at i * 5.
    ASSERT_EQ(closed.size(), 20u);
    for (size_t i = 0; i < pts.size(); ++i) EXPECT_NEAR(glm::length(closed[i * 5] - pts[i]), 0.0f, 1e-5f);
    auto open = PM::SmoothOpenCurve({{0, 0}, {1, 1}, {2, 0}}, 4);
    EXPECT_EQ(open.front(), glm::vec2(0, 0));
    EXPECT_EQ(open.back(), glm::vec2(2, 0));
    // The first span takes 4 steps, so the middle point (1, 1) lands at index 4.
    EXPECT_NEAR(open[4].y, 1.0f, 1e-5f);
}
