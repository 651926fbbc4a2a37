// The nails made in code: the blob's key shapes and the filing nail share one topology, filing
// every position a shape has ends exactly on the finished nail, and the worn covers are made of
// pieces a tool can knock off.
#include <gtest/gtest.h>

#include <algorithm>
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
        EXPECT_GT(thickness(*keys[0]), 2.5f * thickness(*keys[2]));
        EXPECT_LT(keys[0]->bounds.size().z, keys[2]->bounds.size().z);
        auto finished = NailAssets::FinishedNail(shape);
        EXPECT_EQ(finished->vertexCount(), NailAssets::kShapedVertexCount);
        EXPECT_EQ(finished->GetTriangles(0), keys[2]->GetTriangles(0));
        EXPECT_NEAR(finished->bounds.max().z, NailAssets::Length(shape), 0.05f);
    }
}

// The nail on the file is the nail the brush left: the blob's last key shape vertex for vertex,
// standing out past the finished outline by a little powder that follows the outline smoothly
// (no teeth) and that the file takes away.
TEST(NailAssetsTest, TheFilingNailIsTheShapedBlobWithASmoothEdgeOfPowderToFile) {
    constexpr int kRim = 1 + (NailAssets::kRings - 1) * NailAssets::kAround;  // the top ring at the footprint
    for (NailShape shape : AllShapes()) {
        SCOPED_TRACE(EnumName(shape));
        const auto shaped = NailAssets::BlobKeyShapes(shape)[2];
        const auto filing = NailAssets::FilingNail(shape);
        const auto finished = NailAssets::FinishedNail(shape);
        std::vector<glm::vec3> v, n;
        filing->ApplyBlendShapes({0, 0, 0}, v, n);
        float apart = 0.0f;
        for (size_t i = 0; i < v.size(); ++i) apart = std::max(apart, glm::length(v[i] - shaped->vertices[i]));
        EXPECT_LT(apart, 1e-5f) << "the filing nail is not the nail just shaped";

        // How far the unfiled edge stands out past the finished one, point by point round the outline.
        const auto& outline = NailAssets::Outline(shape);
        const float length = NailAssets::Length(shape);
        std::vector<float> out(outline.size());
        for (size_t j = 0; j < outline.size(); ++j) {
            const glm::vec3 a = finished->vertices[kRim + j], b = v[kRim + j];
            const glm::vec2 t = outline[(j + 1) % outline.size()] - outline[(j + outline.size() - 1) % outline.size()];
            const glm::vec2 normal = glm::normalize(glm::vec2(t.y, -t.x));
            out[j] = glm::dot(glm::vec2(b.x - a.x, b.z - a.z), normal);
        }
        float most = 0.0f, step = 0.0f;
        for (size_t j = 0; j < out.size(); ++j) {
            EXPECT_GT(out[j], -1e-4f) << "point " << j << " lies inside the finished outline";
            EXPECT_LT(out[j], 0.25f) << "point " << j << " stands far out of the shape";
            if (outline[j].y < 0.05f * length) {
                EXPECT_NEAR(out[j], 0.0f, 1e-3f) << "the cuticle end is not filed";
            }
            most = std::max(most, out[j]);
            step = std::max(step, std::abs(out[(j + 1) % out.size()] - out[j]));
        }
        EXPECT_GT(most, 0.08f) << "nothing to file";
        EXPECT_LT(step, 0.035f) << "the edge is toothed";
    }
}

TEST(NailAssetsTest, FilingEveryPositionOfAShapeEndsOnTheFinishedNail) {
    for (NailShape shape : AllShapes()) {
        SCOPED_TRACE(EnumName(shape));
        auto filing = NailAssets::FilingNail(shape);
        auto finished = NailAssets::FinishedNail(shape);
        const int positions = NailAssets::FilingPositions(shape);
        ASSERT_GE(positions, 1);
        ASSERT_LE(positions, 3);
        EXPECT_EQ(filing->GetBlendShapeIndex("right"), 0);
        EXPECT_EQ(filing->GetBlendShapeIndex("left"), 1);
        EXPECT_EQ(filing->GetBlendShapeIndex("tip"), 2);
        std::vector<float> weights(3, 0.0f);
        std::vector<glm::vec3> v, n;
        // What is left to file (summed over the vertices) shrinks with every position, to nothing.
        float lastLeft = 1e9f, lastError = 0.0f;
        for (int p = 0; p < positions; ++p) {
            weights[static_cast<size_t>(p)] = 100.0f;
            filing->ApplyBlendShapes(weights, v, n);
            float left = 0.0f, error = 0.0f;
            for (size_t i = 0; i < v.size(); ++i) {
                left += glm::length(v[i] - finished->vertices[i]);
                error = std::max(error, glm::length(v[i] - finished->vertices[i]));
            }
            EXPECT_LT(left, lastLeft * 0.9f) << "position " << p << " files something away";
            lastLeft = left;
            lastError = error;
        }
        EXPECT_LT(lastError, 1e-4f);
        // Unfiled, the edge stands out past the finished outline.
        filing->ApplyBlendShapes({0, 0, 0}, v, n);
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
