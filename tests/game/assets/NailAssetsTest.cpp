// The nails made in code: the blob's key shapes and the filing nail share one topology, filing
// every position a shape has ends exactly on the finished nail, and the worn covers are made of
// pieces a tool can knock off.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Core.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Mesh.h"
#include "game/assets/NailAssets.h"
#include "support/CoreTestRuntime.h"

namespace {

// Casts each index from 0 to EnumCount - 1 to a NailShape, so the enumerators have to be numbered
// from 0 without gaps; the tests below take their shapes from here.
std::vector<NailShape> AllShapes() {
    std::vector<NailShape> out;
    for (int i = 0; i < EnumCount<NailShape>(); ++i) out.push_back(static_cast<NailShape>(i));
    return out;
}

// All four meshes are held against keys[2], the finished plate. Equal counts and triangle lists
// mean that a vertex index names the same corner in each mesh, which the vertex-by-vertex
// comparison in the filing test depends on.
TEST(NailAssetsTest, KeyShapesAndTheFilingNailShareVerticesAndTriangles) {
    for (NailShape shape : AllShapes()) {
        SCOPED_TRACE(EnumName(shape));
        auto keys = NailAssets::BlobKeyShapes(shape);
        auto filing = NailAssets::FilingNail(shape);
        for (const auto& m : {keys[0], keys[1], keys[2], filing}) {
            EXPECT_EQ(m->vertexCount(), NailAssets::kShapedVertexCount);
            EXPECT_EQ(m->GetTriangles(0), keys[2]->GetTriangles(0));
        }
        // The blob is thicker than the finished plate (top centre over bottom centre) and starts smaller.
        auto thickness = [](const engine::Mesh& m) { return m.vertices.front().y - m.vertices.back().y; };
        // The thickness is read from the first and last vertex alone, so it holds only while the
        // top centre comes first and the bottom centre last in the vertex order.
        EXPECT_GT(thickness(*keys[0]), 2.5f * thickness(*keys[2]));
        EXPECT_LT(keys[0]->bounds.size().z, keys[2]->bounds.size().z);
        EXPECT_NEAR(keys[2]->bounds.max().z, NailAssets::Length(shape), 0.05f);
    }
}

TEST(NailAssetsTest, FilingEveryPositionOfAShapeEndsOnTheFinishedNail) {
    for (NailShape shape : AllShapes()) {
        SCOPED_TRACE(EnumName(shape));
        auto filing = NailAssets::FilingNail(shape);
        auto finished = NailAssets::FinishedNail(shape);
        const int positions = NailAssets::FilingPositions(shape);
        // These bounds are ASSERTs because the position indexes the three weights below; a fourth
        // position would write past the end of the vector.
        ASSERT_GE(positions, 1);
        ASSERT_LE(positions, 3);
        // Position p drives blend shape p, so these indices fix the filing order as right, left,
        // tip.
        EXPECT_EQ(filing->GetBlendShapeIndex("right"), 0);
        EXPECT_EQ(filing->GetBlendShapeIndex("left"), 1);
        EXPECT_EQ(filing->GetBlendShapeIndex("tip"), 2);
        std::vector<float> weights(3, 0.0f);
        std::vector<glm::vec3> v, n;
        float lastError = 1e9f;
        for (int p = 0; p < positions; ++p) {
            // Earlier weights stay at 100, so filing adds up: with three positions the weights go
            // 100,0,0 then 100,100,0 then 100,100,100.
            weights[static_cast<size_t>(p)] = 100.0f;
            filing->ApplyBlendShapes(weights, v, n);
            float error = 0.0f;
            // The error is the largest distance of a single vertex, so one misplaced vertex is
            // enough to fail the test. It has to shrink with each position and end near zero after
            // the last.
            for (size_t i = 0; i < v.size(); ++i) error = std::max(error, glm::length(v[i] - finished->vertices[i]));
            EXPECT_LT(error, lastError) << "position " << p << " files something away";
            lastError = error;
        }
        EXPECT_LT(lastError, 1e-4f);
        // Unfiled, the edge stands out past the finished outline.
        filing->ApplyBlendShapes({0, 0, 0}, v, n);
        // With all weights at zero the same measure must exceed 0.1 somewhere, which shows that
        // there is material left to file.
        float grown = 0.0f;
        for (size_t i = 0; i < v.size(); ++i) grown = std::max(grown, glm::length(v[i] - finished->vertices[i]));
        EXPECT_GT(grown, 0.1f);
    }
}

TEST(NailAssetsTest, OutlinesRunCounterClockwiseFromTheCuticleAndAreEvenlySpaced) {
    for (NailShape shape : AllShapes()) {
        SCOPED_TRACE(EnumName(shape));
        const auto& o = NailAssets::Outline(shape);
        ASSERT_EQ(static_cast<int>(o.size()), NailAssets::kAround);
        EXPECT_NEAR(o.front().x, 0.0f, 0.05f);
        EXPECT_NEAR(o.front().y, 0.0f, 0.05f);
        float area = 0.0f, minStep = 1e9f, maxStep = 0.0f;
        for (size_t i = 0; i < o.size(); ++i) {
            // The modulo joins the last point back to the first, so the closing step counts for
            // both area and spacing.
            const glm::vec2 a = o[i], b = o[(i + 1) % o.size()];
            // This sums twice the signed area, which is positive for a counter-clockwise outline.
            // The unit square (0,0), (1,0), (1,1), (0,1) gives 0 + 1 + 1 + 0 = 2.
            area += a.x * b.y - b.x * a.y;
            minStep = std::min(minStep, glm::length(b - a));
            maxStep = std::max(maxStep, glm::length(b - a));
        }
        EXPECT_GT(area, 0.0f);
        // A shortest step of 0.1 allows a longest one of 0.18; the constant keeps very short steps
        // from making the limit too tight.
        EXPECT_LT(maxStep, minStep * 1.6f + 0.02f);
    }
}

TEST(NailAssetsTest, WornCoversAreLoosePiecesTaggedForTheTool) {
    auto rt = coretest::MakeRuntime();
    std::set<int> counts;
    for (int variant = 0; variant < NailAssets::kWornCoverCount; ++variant) {
        engine::GameObject& cover = NailAssets::BuildWornCover(nullptr, variant);
        ASSERT_EQ(cover.transform().childCount(), NailAssets::WornCoverPieceCount(variant));
        EXPECT_GE(cover.transform().childCount(), 12);
        counts.insert(cover.transform().childCount());
        for (engine::Transform* piece : cover.transform().children()) {
            EXPECT_EQ(piece->gameObject().tag, NailAssets::kDirtTag);
            auto* body = piece->gameObject().GetComponent<engine::Rigidbody>();
            ASSERT_NE(body, nullptr);
            EXPECT_TRUE(body->isKinematic);
            auto* box = piece->gameObject().GetComponent<engine::BoxCollider>();
            ASSERT_NE(box, nullptr);
            EXPECT_TRUE(box->isTrigger);
        }
    }
    // Equal piece counts collapse into one set entry, so the sizes match only when no two covers
    // have the same number of pieces.
    EXPECT_EQ(counts.size(), static_cast<size_t>(NailAssets::kWornCoverCount));  // the covers differ
}

TEST(NailAssetsTest, FiveFingerNamesDropTheUnderscores) {
    EXPECT_EQ(NailAssets::FiveFingerName(NailShape::Mountain_Peak), "MountainPeak");
    EXPECT_EQ(NailAssets::FiveFingerName(NailShape::Stiletto_Square), "StilettoSquare");
    EXPECT_EQ(NailAssets::FiveFingerName(NailShape::Oval), "Oval");
}

}  // namespace
