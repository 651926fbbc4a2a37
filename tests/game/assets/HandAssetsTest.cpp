// The hand made in code: six skin colours, and every nail seat lying on its finger's skin with
// the nail growing towards the fingertip, in both poses.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/render/Mesh.h"
#include "game/assets/HandAssets.h"

namespace {
using HandAssets::Finger;
using HandAssets::HandPose;

TEST(HandAssetsTest, SixSkinColoursFromFairToDeep) {
    const auto& c = HandAssets::SkinColors();
    ASSERT_EQ(c.size(), 6u);
    auto luma = [](glm::vec4 v) { return 0.3f * v.r + 0.59f * v.g + 0.11f * v.b; };
    for (size_t i = 1; i < c.size(); ++i) EXPECT_LT(luma(c[i]), luma(c[i - 1]));
}

TEST(HandAssetsTest, NailSeatsLieOnTheSkinAndPointToTheFingertip) {
    for (HandPose pose : {HandPose::Relaxed, HandPose::Spread}) {
        for (int f = 0; f < HandAssets::kFingerCount; ++f) {
            SCOPED_TRACE(testing::Message() << "pose " << static_cast<int>(pose) << " finger " << f);
            const auto seat = HandAssets::NailSeatOf(pose, static_cast<Finger>(f));
            EXPECT_NEAR(glm::dot(seat.forward, seat.up), 0.0f, 1e-4f);
            // The nail bed, a unit and a half long, runs on the skin.
            for (float z = 0.0f; z <= 1.2f; z += 0.3f)
                EXPECT_NEAR(HandAssets::SkinDistance(pose, seat.position + seat.forward * (z * seat.halfWidth)), 0.0f, 0.06f);
            // Beyond the fingertip there is no finger.
            EXPECT_GT(HandAssets::SkinDistance(pose, seat.position + seat.forward * (4.0f * seat.halfWidth)), 0.4f);
            // Inside the finger, below the nail, there is skin all round.
            EXPECT_LT(HandAssets::SkinDistance(pose, seat.position - seat.up * 0.5f), -0.2f);
        }
    }
}

TEST(HandAssetsTest, TheHandMeshIsSmoothAndSharedPerPose) {
    auto a = HandAssets::HandMesh(HandPose::Relaxed);
    EXPECT_EQ(a, HandAssets::HandMesh(HandPose::Relaxed));
    EXPECT_NE(a, HandAssets::HandMesh(HandPose::Spread));
    ASSERT_GT(a->vertexCount(), 5000);
    ASSERT_EQ(a->normals.size(), a->vertices.size());
    // Vertices sit on the skin and the normals point out of it.
    for (int i = 0; i < a->vertexCount(); i += 97) {
        const glm::vec3 p = a->vertices[static_cast<size_t>(i)];
        if (p.y < -0.3f || p.z < -21.0f) continue;  // the resting underside and the cut forearm
        EXPECT_NEAR(HandAssets::SkinDistance(HandPose::Relaxed, p), 0.0f, 0.03f);
        const float e = 0.02f;
        const glm::vec3 g(HandAssets::SkinDistance(HandPose::Relaxed, p + glm::vec3(e, 0, 0)) -
                              HandAssets::SkinDistance(HandPose::Relaxed, p - glm::vec3(e, 0, 0)),
                          HandAssets::SkinDistance(HandPose::Relaxed, p + glm::vec3(0, e, 0)) -
                              HandAssets::SkinDistance(HandPose::Relaxed, p - glm::vec3(0, e, 0)),
                          HandAssets::SkinDistance(HandPose::Relaxed, p + glm::vec3(0, 0, e)) -
                              HandAssets::SkinDistance(HandPose::Relaxed, p - glm::vec3(0, 0, e)));
        EXPECT_GT(glm::dot(glm::normalize(g), a->normals[static_cast<size_t>(i)]), 0.95f);
    }
}

TEST(HandAssetsTest, NoShadingSeamWhereTheFingersMeetThePalm) {
    // Where two pieces of the hand are cut against each other instead of blended, the shading
    // jumps across a crease: the normals of neighbouring vertices there turn by more than a
    // right angle. Over the back of the hand, from the palm to the middle of the fingers.
    for (HandPose pose : {HandPose::Relaxed, HandPose::Spread}) {
        SCOPED_TRACE(testing::Message() << "pose " << static_cast<int>(pose));
        const auto mesh = HandAssets::HandMesh(pose);
        const auto& tris = mesh->GetTriangles(0);
        float worst = 0.0f;
        for (size_t i = 0; i + 2 < tris.size(); i += 3)
            for (int e = 0; e < 3; ++e) {
                const uint32_t a = tris[i + static_cast<size_t>(e)], b = tris[i + static_cast<size_t>((e + 1) % 3)];
                const glm::vec3 p = mesh->vertices[a];
                if (p.y < 0.3f || p.z < -3.0f || p.z > 3.0f) continue;
                const float c = std::clamp(glm::dot(mesh->normals[a], mesh->normals[b]), -1.0f, 1.0f);
                worst = std::max(worst, glm::degrees(std::acos(c)));
            }
        EXPECT_LT(worst, 90.0f);
    }
}

TEST(HandAssetsTest, EveryFingerOfTheMeshReachesItsFingertip) {
    for (HandPose pose : {HandPose::Relaxed, HandPose::Spread}) {
        const auto mesh = HandAssets::HandMesh(pose);
        for (int f = 0; f < HandAssets::kFingerCount; ++f) {
            SCOPED_TRACE(testing::Message() << "pose " << static_cast<int>(pose) << " finger " << f);
            // The nail's free edge lies over the fingertip: the skin must go on under it.
            const auto seat = HandAssets::NailSeatOf(pose, static_cast<Finger>(f));
            const glm::vec3 tip = seat.position + seat.forward * (1.6f * seat.halfWidth);
            float nearest = 1e9f;
            for (const glm::vec3& v : mesh->vertices) nearest = std::min(nearest, glm::length(v - tip));
            EXPECT_LT(nearest, 0.45f) << "the finger's mesh stops short of its tip";
        }
    }
}

}  // namespace
