// Blend shapes: weights move vertices towards key shapes on the CPU, on the renderer that owns
// the weights, and only when asked.
#include <gtest/gtest.h>

#include "RenderFixture.h"

using namespace engine;

namespace {

// A flat strip of four vertices with one key shape that lifts it by one unit and one that moves it right.
std::shared_ptr<Mesh> Strip() {
    auto m = std::make_shared<Mesh>();
    m->vertices = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}};
    m->normals.assign(4, {0, 1, 0});
    m->submeshes = {{0, 2, 1, 0, 3, 2}};
    m->RecalculateBounds();
    EXPECT_EQ(m->AddBlendShape("Lift", std::vector<glm::vec3>(4, {0, 1, 0})), 0);
    EXPECT_EQ(m->AddBlendShape("Slide", std::vector<glm::vec3>(4, {2, 0, 0}), std::vector<glm::vec3>(4, {1, -1, 0})), 1);
    return m;
}

}  // namespace

TEST(BlendShape, FullWeightReachesTheKeyShapeAndHalfGoesHalfway) {
    auto mesh = Strip();
    std::vector<glm::vec3> v, n;
    mesh->ApplyBlendShapes({100.0f}, v, n);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(v[i], mesh->vertices[i] + glm::vec3(0, 1, 0));
    mesh->ApplyBlendShapes({50.0f, 100.0f}, v, n);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(v[i], mesh->vertices[i] + glm::vec3(2, 0.5f, 0));
    // Normals follow the shape with normal offsets and stay unit length.
    EXPECT_NEAR(glm::length(n[0]), 1.0f, 1e-5f);
    EXPECT_GT(n[0].x, 0.5f);
    // Nothing moves at zero.
    mesh->ApplyBlendShapes({0.0f, 0.0f}, v, n);
    EXPECT_EQ(v, mesh->vertices);
}

TEST(BlendShape, NamesIndicesAndMismatchedShapesAreRejected) {
    auto mesh = Strip();
    EXPECT_EQ(mesh->blendShapeCount(), 2);
    EXPECT_EQ(mesh->GetBlendShapeIndex("Slide"), 1);
    EXPECT_EQ(mesh->GetBlendShapeIndex("Missing"), -1);
    EXPECT_EQ(mesh->GetBlendShapeName(0), "Lift");
    EXPECT_EQ(mesh->AddBlendShape("Short", std::vector<glm::vec3>(3)), -1);
    EXPECT_EQ(mesh->AddBlendShape("BadNormals", std::vector<glm::vec3>(4), std::vector<glm::vec3>(2)), -1);
    EXPECT_EQ(mesh->blendShapeCount(), 2);
}

TEST(BlendShape, RendererWeightsAreClampedAndBlendedOnlyWhenChanged) {
    rendertest::CpuRun run;
    auto mesh = Strip();
    auto& go = CreateGameObject("Strip");
    auto& r = go.AddComponent<MeshRenderer>(mesh, std::make_shared<Material>("Lit"));
    EXPECT_FALSE(r.hasBlendedShape());
    EXPECT_EQ(&r.blendedVertices(), &mesh->vertices);  // no copy while nothing is blended

    r.SetBlendShapeWeight(0, 250.0f);
    EXPECT_EQ(r.GetBlendShapeWeight(0), 100.0f);
    r.SetBlendShapeWeight(1, -3.0f);
    EXPECT_EQ(r.GetBlendShapeWeight(1), 0.0f);
    r.SetBlendShapeWeight(7, 50.0f);  // out of range: ignored
    EXPECT_EQ(r.GetBlendShapeWeight(7), 0.0f);
    EXPECT_TRUE(r.hasBlendedShape());
    EXPECT_EQ(r.blendedVertices()[2], glm::vec3(1, 1, 1));
    // The shared mesh itself is untouched, so other renderers of it are not affected.
    EXPECT_EQ(mesh->vertices[2], glm::vec3(1, 0, 1));

    // Changing the mesh's data is picked up too.
    mesh->vertices[2] = {5, 0, 5};
    mesh->MarkDirty();
    EXPECT_EQ(r.blendedVertices()[2], glm::vec3(5, 1, 5));
}
