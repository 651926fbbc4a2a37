// The powder blob's numeric rules: per-vertex strength factors, the per-axis progress triples
// and how they blend the key shapes, the opening delay, flow-back after fast strokes, and the
// self-finishing from 90 %.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Core.h"
#include "engine/physics/Physics.h"
#include "engine/render/Mesh.h"
#include "game/assets/NailAssets.h"
#include "game/phases/BlobPrefabs.h"
#include "game/phases/BlobShaping.h"
#include "game/phases/InputManager.h"
#include "support/CoreTestRuntime.h"

namespace {

class BlobShapingTest : public ::testing::Test {
protected:
    void SetUp() override {
        rt = coretest::MakeRuntime();
        engine::PhysicsSystem::Install(*rt);
        input = &engine::CreateGameObject("InputManager").AddComponent<InputManager>();
        // Nail units one to one with the world, so that distances read in nail units.
        nailParent = &engine::CreateGameObject("NailParent").transform();
        blob = BlobPrefabs::BuildBlob(NailShape::Coffin, nailParent).GetComponent<ManipulateNailBlob>();
        castPoint = &engine::CreateGameObject("CastPoint").transform();
        castPoint->SetLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0)));  // forward = down
        blob->_toolRaycastPoint = castPoint;
        blob->_strength = 100.0f;  // the rules below, whatever the shipped tuning
        subs += ManipulateNailBlob::Finished().Subscribe([this](ManipulateNailBlob*) { ++finishedCount; });
        subs += ManipulateNailBlob::Spawned().Subscribe([this](ManipulateNailBlob*) { ++spawnedCount; });
        blob->Prepare();
        // No noise and no wave, so that positions follow the key shapes exactly.
        blob->_perlinPowerPerDistance = BlobCurve::Constant(0.0f);
        blob->_progressWaveCurve = BlobCurve::Constant(0.0f);
    }

    // Puts the cast point above a spot of the nail (nail units).
    void BrushAt(glm::vec2 xz) { castPoint->SetPosition(glm::vec3(xz.x, 2.0f, xz.y)); }
    // One held frame: the blob's own frame work, then the gated push (as the input manager would).
    void HeldFrame(float dt = 1.0f / 60.0f) {
        blob->Step(dt);
        if (input->IS_READY_TO_MOVE) blob->Manipulate(glm::vec2(0.0f));
    }

    std::unique_ptr<engine::Runtime> rt;
    InputManager* input = nullptr;
    engine::Transform* nailParent = nullptr;
    engine::Transform* castPoint = nullptr;
    ManipulateNailBlob* blob = nullptr;
    engine::Subscriptions subs;
    int finishedCount = 0, spawnedCount = 0;
};

TEST_F(BlobShapingTest, StrengthFactorRunsFromOneForTheLongestTravelToFiveForTheShortest) {
    const auto keys = NailAssets::BlobKeyShapes(NailShape::Coffin);
    const auto& first = keys[0]->vertices;
    const auto& last = keys[2]->vertices;
    size_t far = 0, near = 0;
    for (size_t i = 0; i < first.size(); ++i) {
        if (glm::length(last[i] - first[i]) > glm::length(last[far] - first[far])) far = i;
        if (glm::length(last[i] - first[i]) < glm::length(last[near] - first[near])) near = i;
        EXPECT_GE(blob->distanceToStrength(static_cast<int>(i)), 1.0f);
        EXPECT_LE(blob->distanceToStrength(static_cast<int>(i)), 5.0f);
    }
    EXPECT_FLOAT_EQ(blob->distanceToStrength(static_cast<int>(far)), 1.0f);
    EXPECT_FLOAT_EQ(blob->distanceToStrength(static_cast<int>(near)), 5.0f);
    // Halfway in travel is halfway in factor.
    const float lo = glm::length(last[near] - first[near]), hi = glm::length(last[far] - first[far]);
    for (size_t i = 0; i < first.size(); ++i) {
        const float h = (glm::length(last[i] - first[i]) - lo) / (hi - lo);
        EXPECT_NEAR(blob->distanceToStrength(static_cast<int>(i)), 5.0f - 4.0f * h, 1e-4f);
    }
    EXPECT_EQ(spawnedCount, 1);
}

TEST_F(BlobShapingTest, EachAxisBlendsTheKeyShapesByItsOwnProgress) {
    const auto keys = NailAssets::BlobKeyShapes(NailShape::Coffin);
    // A self-finishing push moves every vertex by strength x weight x factor x 0.001 on each axis.
    struct Case {
        float horizontal, vertical;
    };
    for (Case c : {Case{100.0f, 0.0f}, Case{0.0f, 100.0f}, Case{40.0f, 70.0f}}) {
        SCOPED_TRACE(testing::Message() << c.horizontal << " / " << c.vertical);
        auto before = blob->pointsNormalizedPos();
        blob->MovePoints(glm::vec3(0.0f), blob->_falloffCurve, 1.0f, c.vertical, c.horizontal, false, true);
        for (size_t i = 0; i < before.size(); i += 37) {
            const float k = blob->distanceToStrength(static_cast<int>(i)) * 0.001f;
            const glm::vec3 n = blob->pointsNormalizedPos()[i];
            EXPECT_NEAR(n.x, std::min(1.0f, before[i].x + c.horizontal * k), 1e-5f);
            EXPECT_NEAR(n.z, std::min(1.0f, before[i].z + c.horizontal * k), 1e-5f);
            EXPECT_NEAR(n.y, std::min(1.0f, before[i].y + c.vertical * k), 1e-5f);
            // Three key shapes: below one half the blob and the spread blob, above it the spread
            // blob and the finished nail, per axis.
            const glm::vec3 v = blob->mesh()->vertices[i];
            for (int axis = 0; axis < 3; ++axis) {
                const float t = n[axis];
                const float a = keys[0]->vertices[i][axis], m = keys[1]->vertices[i][axis], b = keys[2]->vertices[i][axis];
                const float expect = t < 0.5f ? a + (m - a) * 2.0f * t : m + (b - m) * (2.0f * t - 1.0f);
                EXPECT_NEAR(v[axis], expect, 1e-4f);
            }
        }
    }
}

TEST_F(BlobShapingTest, HalfwayOnEveryAxisIsTheSpreadBlobAndTriplesNeverLeaveTheUnitRange) {
    const auto keys = NailAssets::BlobKeyShapes(NailShape::Coffin);
    // Push each vertex to exactly one half: strength so that factor x strength x 0.001 = 0.5.
    for (size_t i = 0; i < keys[0]->vertices.size(); ++i) {
        const float k = blob->distanceToStrength(static_cast<int>(i));
        ASSERT_GT(k, 0.0f);
    }
    blob->MovePoints(glm::vec3(0.0f), blob->_falloffCurve, 1000.0f, 1.0f, 1.0f, false, true);
    blob->MovePoints(glm::vec3(0.0f), blob->_falloffCurve, -100000.0f, 1.0f, 1.0f, false, true);
    for (const glm::vec3& n : blob->pointsNormalizedPos()) EXPECT_EQ(n, glm::vec3(0.0f));
    EXPECT_FLOAT_EQ(blob->CalculatePercantage(), 0.0f);
    // Vertices whose factor is 1 reach one half with 500; the others overshoot and clamp at 1.
    blob->MovePoints(glm::vec3(0.0f), blob->_falloffCurve, 500.0f, 1.0f, 1.0f, false, true);
    for (size_t i = 0; i < keys[0]->vertices.size(); ++i) {
        const glm::vec3 n = blob->pointsNormalizedPos()[i];
        EXPECT_LE(std::max(n.x, std::max(n.y, n.z)), 1.0f);
        if (std::abs(blob->distanceToStrength(static_cast<int>(i)) - 1.0f) < 1e-6f) {
            EXPECT_FLOAT_EQ(n.x, 0.5f);
            EXPECT_NEAR(glm::length(blob->mesh()->vertices[i] - keys[1]->vertices[i]), 0.0f, 1e-5f);
        }
    }
    blob->MovePoints(glm::vec3(0.0f), blob->_falloffCurve, 100000.0f, 1.0f, 1.0f, false, true);
    EXPECT_FLOAT_EQ(blob->CalculatePercantage(), 1.0f);
    for (size_t i = 0; i < keys[2]->vertices.size(); ++i)
        EXPECT_NEAR(glm::length(blob->mesh()->vertices[i] - keys[2]->vertices[i]), 0.0f, 1e-5f);
}

TEST_F(BlobShapingTest, OnlyDragTimeOpensTheGateAfterOneSecond) {
    input->IS_READY_TO_MOVE = false;
    for (int i = 0; i < 120; ++i) blob->Step(1.0f / 60.0f);  // finger up: nothing counts
    EXPECT_FALSE(input->IS_READY_TO_MOVE);
    blob->OnDragStarted();
    for (int i = 0; i < 50; ++i) blob->Step(1.0f / 60.0f);
    EXPECT_FALSE(input->IS_READY_TO_MOVE);
    blob->OnDragEnded();
    for (int i = 0; i < 60; ++i) blob->Step(1.0f / 60.0f);
    blob->OnDragStarted();
    for (int i = 0; i < 11; ++i) blob->Step(1.0f / 60.0f);
    EXPECT_TRUE(input->IS_READY_TO_MOVE);
    EXPECT_FLOAT_EQ(blob->CalculatePercantage(), 0.0f);
}

TEST_F(BlobShapingTest, AFirstContactDoesNotPushAndAMissResetsTheForce) {
    // A small probe, so that the contact point follows the brush over the blob's top.
    blob->_radius = 0.04f;
    input->IS_READY_TO_MOVE = true;
    blob->OnDragStarted();
    BrushAt({0.0f, 1.0f});
    blob->Manipulate({});
    EXPECT_TRUE(blob->manipulating());
    EXPECT_FLOAT_EQ(blob->CalculatePercantage(), 0.0f);
    BrushAt({0.05f, 1.0f});
    blob->Manipulate({});
    EXPECT_GT(blob->CalculatePercantage(), 0.0f);
    EXPECT_NEAR(blob->currentManipulateForce(), 0.05f * 3.0f, 0.03f);
    BrushAt({8.0f, 1.0f});  // off the nail
    blob->Manipulate({});
    EXPECT_FALSE(blob->manipulating());
    EXPECT_FLOAT_EQ(blob->currentManipulateForce(), 0.0f);
    const float before = blob->CalculatePercantage();
    BrushAt({0.3f, 1.0f});
    blob->Manipulate({});  // a first contact again
    EXPECT_FLOAT_EQ(blob->CalculatePercantage(), before);
}

TEST_F(BlobShapingTest, SlowStrokesNeverFlowBackAndAFastOneLosesProgressForTwoSeconds) {
    blob->_radius = 0.04f;
    input->IS_READY_TO_MOVE = true;
    blob->OnDragStarted();
    // Slow: the brush moves 0.03 nail units a frame over the blob's top (force about 0.1).
    for (int i = 0; i <= 20; ++i) {
        BrushAt({-0.3f + 0.03f * static_cast<float>(i), 0.95f});
        blob->Manipulate({});
        EXPECT_LT(blob->currentManipulateForce(), 0.3f);
        EXPECT_FLOAT_EQ(blob->retractionTimer(), 0.0f);
    }
    // Fast: 0.2 units in a frame.
    BrushAt({0.1f, 1.15f});
    blob->Manipulate({});
    EXPECT_FLOAT_EQ(blob->retractionTimer(), 2.0f);
    float last = blob->CalculatePercantage();
    ASSERT_GT(last, 0.0f);
    std::vector<float> losses;
    for (int i = 0; i < 130; ++i) {
        blob->Step(1.0f / 60.0f);
        const float now = blob->CalculatePercantage();
        if (i < 118) {
            EXPECT_LT(now, last);
            losses.push_back(last - now);
        }
        last = now;
    }
    EXPECT_LE(blob->retractionTimer(), 0.0f);
    // Weaker and weaker as the timer runs out.
    EXPECT_GT(losses.front(), losses[losses.size() / 2]);
    EXPECT_GT(losses[losses.size() / 2], losses.back());
    for (const glm::vec3& n : blob->pointsNormalizedPos()) EXPECT_GE(std::min(n.x, std::min(n.y, n.z)), 0.0f);
}

TEST_F(BlobShapingTest, FromNinetyPercentTheBlobFinishesItselfWhileTheFingerIsDown) {
    input->IS_READY_TO_MOVE = true;
    // Bring every vertex to at least 0.9 with a self-finishing push.
    for (int i = 0; i < 200 && blob->CalculatePercantage() < 0.9f; ++i)
        blob->MovePoints(glm::vec3(0.0f), blob->_falloffCurve, 2.0f, 1.0f, 1.0f, false, true);
    ASSERT_GE(blob->CalculatePercantage(), 0.9f);
    ASSERT_LT(blob->CalculatePercantage(), 1.0f);
    // Finger up: nothing happens.
    for (int i = 0; i < 30; ++i) blob->Step(1.0f / 60.0f);
    EXPECT_FALSE(blob->isAutocompleting());
    blob->OnDragStarted();
    blob->Step(1.0f / 60.0f);
    EXPECT_TRUE(blob->isAutocompleting());
    // Pushes are ignored while it finishes itself.
    const float before = blob->CalculatePercantage();
    BrushAt({0.0f, 1.0f});
    blob->Manipulate({});
    EXPECT_FALSE(blob->manipulating());
    EXPECT_FLOAT_EQ(blob->CalculatePercantage(), before);
    for (int i = 0; i < 120 && !blob->finished(); ++i) blob->Step(1.0f / 60.0f);
    EXPECT_TRUE(blob->finished());
    EXPECT_FLOAT_EQ(blob->CalculatePercantage(), 1.0f);
    for (int i = 0; i < 30; ++i) blob->Step(1.0f / 60.0f);
    EXPECT_EQ(finishedCount, 1);
}

TEST_F(BlobShapingTest, LiftingTheFingerStopsProgressReportsAndFlowBack) {
    int reports = 0;
    auto sub = ManipulateNailBlob::ProgressChanged().Subscribe([&](float) { ++reports; });
    blob->OnDragStarted();
    for (int i = 0; i < 10; ++i) blob->Step(1.0f / 60.0f);
    EXPECT_EQ(reports, 10);
    // A flow-back is pending when the finger lifts: nothing moves until the next drag.
    blob->MovePoints(glm::vec3(0.0f), blob->_falloffCurve, 80.0f, 1.0f, 1.0f, false, true);
    ASSERT_LT(blob->CalculatePercantage(), 0.6f);
    input->IS_READY_TO_MOVE = true;
    blob->_radius = 0.04f;
    BrushAt({-0.1f, 0.95f});
    blob->Manipulate({});
    BrushAt({0.15f, 0.95f});
    blob->Manipulate({});
    ASSERT_GT(blob->retractionTimer(), 0.0f);
    blob->OnDragEnded();
    const float progress = blob->CalculatePercantage();
    const float timer = blob->retractionTimer();
    for (int i = 0; i < 60; ++i) blob->Step(1.0f / 60.0f);
    EXPECT_EQ(reports, 10);
    EXPECT_FLOAT_EQ(blob->CalculatePercantage(), progress);
    EXPECT_FLOAT_EQ(blob->retractionTimer(), timer);
    blob->OnDragStarted();
    blob->Step(1.0f / 60.0f);
    EXPECT_EQ(reports, 11);
    EXPECT_LT(blob->CalculatePercantage(), progress);
}

TEST_F(BlobShapingTest, CompleteNailTakesTheExactTargetShape) {
    blob->_perlinPowerPerDistance = BlobCurve::Constant(1.0f);
    blob->_progressWaveCurve = BlobCurve::Constant(1.0f);
    blob->MovePoints(glm::vec3(0.0f), blob->_falloffCurve, 300.0f, 1.0f, 1.0f, false, true);
    blob->CompleteNail();
    const auto keys = NailAssets::BlobKeyShapes(NailShape::Coffin);
    EXPECT_EQ(blob->mesh()->vertices, keys[2]->vertices);
    EXPECT_TRUE(blob->isComplete());
}

TEST_F(BlobShapingTest, ACompletedNailKeepsItsShapeUnderAFingerStillDown) {
    // The step completes the nail at its completion amount, short of a full blob progress,
    // while the player may still hold the brush down; the nail must not flow back from the shape.
    input->IS_READY_TO_MOVE = true;
    blob->_perlinPowerPerDistance = BlobCurve::Constant(1.0f);
    blob->_progressWaveCurve = BlobCurve::Constant(1.0f);
    for (int i = 0; i < 200 && blob->CalculatePercantage() < 0.92f; ++i)
        blob->MovePoints(glm::vec3(0.0f), blob->_falloffCurve, 2.0f, 1.0f, 1.0f, false, true);
    ASSERT_LT(blob->CalculatePercantage(), 1.0f);
    blob->OnDragStarted();
    blob->CompleteNail();
    const auto keys = NailAssets::BlobKeyShapes(NailShape::Coffin);
    BrushAt({0.0f, 1.0f});
    for (int i = 0; i < 60; ++i) HeldFrame();
    EXPECT_EQ(blob->mesh()->vertices, keys[2]->vertices);
}

// The wave and the noise follow each vertex's progress before a push: a vertex that stops moving
// takes its place from its final progress at the next pass and then stays exactly there, while
// a vertex that never moved keeps its place throughout.
TEST_F(BlobShapingTest, AVertexThatStopsMovingSettlesOnItsFinalProgress) {
    blob->_perlinPowerPerDistance = BlobCurve::Line(1.0f, 0.0f);
    blob->_progressWaveCurve = BlobCurve::Line(0.0f, 1.0f);
    const glm::vec3 spot(0.0f, 0.5f, 1.0f);
    blob->MovePoints(spot, blob->_falloffCurve, 300.0f, 1.0f, 1.0f, false, false);
    const auto pushed = blob->mesh()->vertices;
    const auto progress = blob->pointsNormalizedPos();
    size_t moved = 0, still = 0;
    for (size_t i = 0; i < progress.size(); ++i) (progress[i] != glm::vec3(0.0f) ? moved : still)++;
    ASSERT_GT(moved, 0u);
    ASSERT_GT(still, 0u);
    // Pushes without strength leave every progress triple as it is.
    blob->MovePoints(spot, blob->_falloffCurve, 0.0f, 1.0f, 1.0f, false, false);
    const auto settled = blob->mesh()->vertices;
    blob->MovePoints(spot, blob->_falloffCurve, 0.0f, 1.0f, 1.0f, false, false);
    blob->MovePoints(glm::vec3(5.0f), blob->_falloffCurve, 0.0f, 1.0f, 1.0f, false, false);
    EXPECT_EQ(blob->pointsNormalizedPos(), progress);
    size_t shifted = 0;
    for (size_t i = 0; i < progress.size(); ++i) {
        if (progress[i] != glm::vec3(0.0f)) shifted += settled[i] != pushed[i];
        else EXPECT_EQ(settled[i], pushed[i]) << "vertex " << i << " never moved";
    }
    // (A vertex pushed by a hair may keep its place to the last bit.)
    EXPECT_GT(shifted, moved * 9 / 10) << "the pushed vertices take the wave of their new progress";
    EXPECT_EQ(blob->mesh()->vertices, settled) << "and stays there";
}

// A vertex's place follows from where its progress has got to, not from the way there: pushes
// across and then along leave the same blob as pushes along and then across (the self-finishing
// push moves each axis by its own amount, whatever the vertex's place).
TEST_F(BlobShapingTest, APlaceDependsOnTheProgressNotOnTheOrderOfThePushes) {
    ManipulateNailBlob* other = BlobPrefabs::BuildBlob(NailShape::Coffin, nailParent).GetComponent<ManipulateNailBlob>();
    other->Prepare();
    for (ManipulateNailBlob* b : {blob, other}) {
        b->_perlinPowerPerDistance = BlobCurve::Constant(1.0f);
        b->_progressWaveCurve = BlobCurve::Line(0.0f, 1.0f);
        ASSERT_GT(b->_perlinMagnitude, 0.0f);
    }
    const glm::vec3 none(0.0f);
    blob->MovePoints(none, blob->_falloffCurve, 80.0f, 0.0f, 1.0f, false, true);   // across
    blob->MovePoints(none, blob->_falloffCurve, 80.0f, 1.0f, 0.0f, false, true);   // along
    other->MovePoints(none, other->_falloffCurve, 80.0f, 1.0f, 0.0f, false, true);  // along
    other->MovePoints(none, other->_falloffCurve, 80.0f, 0.0f, 1.0f, false, true);  // across
    ASSERT_EQ(blob->pointsNormalizedPos(), other->pointsNormalizedPos());
    // A push without strength places both from the same progress and the same mean.
    blob->MovePoints(none, blob->_falloffCurve, 0.0f, 1.0f, 1.0f, false, true);
    other->MovePoints(none, other->_falloffCurve, 0.0f, 1.0f, 1.0f, false, true);
    EXPECT_NE(blob->mesh()->vertices, blob->_interpolatedMeshes.front()->vertices);
    EXPECT_EQ(blob->mesh()->vertices, other->mesh()->vertices);
}

TEST(BlobCurveTest, PassesThroughItsKeysAndHoldsOutside) {
    BlobCurve c{{{0.0f, 0.0f}, {0.5f, 0.8f}, {1.0f, 1.0f}}};
    EXPECT_FLOAT_EQ(c.Evaluate(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(c.Evaluate(0.5f), 0.8f);
    EXPECT_FLOAT_EQ(c.Evaluate(1.0f), 1.0f);
    EXPECT_FLOAT_EQ(c.Evaluate(-3.0f), 0.0f);
    EXPECT_FLOAT_EQ(c.Evaluate(4.0f), 1.0f);
    EXPECT_GT(c.Evaluate(0.25f), 0.0f);
    EXPECT_LT(c.Evaluate(0.25f), 0.8f);
    EXPECT_FLOAT_EQ(BlobCurve::Constant(1.0f).Evaluate(0.37f), 1.0f);
    EXPECT_FLOAT_EQ(BlobCurve{}.Evaluate(0.5f), 0.0f);
}

// The vertex pass samples its curves through a Sampler: it must give Evaluate's numbers to the
// bit, for curves with flat ends, uneven keys, keys on one place and a single key.
TEST(BlobCurveTest, ASamplerGivesEvaluatesNumbersExactly) {
    const BlobCurve curves[] = {
        {{{0.0f, 0.0f}, {0.45f, 0.62f}, {1.0f, 1.0f}}},
        {{{0.0f, 0.12f}, {0.7f, 0.08f}, {1.0f, 0.02f}}},
        {{{-0.5f, 2.0f}, {0.1f, -1.0f}, {0.13f, 0.4f}, {0.6f, 0.6f}, {0.6f, 3.0f}, {1.5f, -2.0f}}},
        {{{0.3f, 0.7f}}},
        BlobCurve{},
    };
    for (size_t k = 0; k < std::size(curves); ++k) {
        SCOPED_TRACE("curve " + std::to_string(k));
        const BlobCurve::Sampler sample(curves[k]);
        for (int i = -20; i <= 220; ++i) {
            const float t = i / 200.0f + 0.0013f * (i % 7);
            const float want = curves[k].Evaluate(t), got = sample(t);
            EXPECT_EQ(std::memcmp(&want, &got, sizeof want), 0) << "t = " << t << ": " << want << " and " << got;
        }
    }
}

}  // namespace
