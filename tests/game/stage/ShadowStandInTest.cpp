// The salon's shadow stand-ins: every part that casts its shadow from a coarser mesh (the
// polish bottles, knobs, leaves, a customer's small rounded pieces) casts the same shape, so the
// shadow it throws is the one its own mesh would, from far fewer triangles.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "game/progress/Progress.h"
#include "game/stage/Character.h"
#include "game/stage/CharacterHandler.h"
#include "game/stage/CustomerFigure.h"
#include "game/stage/SalonStage.h"
#include "support/CoreTestRuntime.h"

namespace {
// The box around a mesh's vertices (not its stored bounds, which a builder may leave stale).
engine::Bounds VertexBox(const engine::Mesh& m) {
    glm::vec3 lo(1e30f), hi(-1e30f);
    for (const glm::vec3& v : m.vertices) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    return engine::Bounds::FromMinMax(lo, hi);
}
}  // namespace

TEST(ShadowStandIns, EachCastsItsPartsShapeFromFewerTriangles) {
    auto rt = coretest::MakeRuntime();
    engine::PlayerPrefs::SetString("progress", R"({"currentLevel":5})");
    CustomerFigure::RegisterPrefabs();
    SalonStage stage = BuildSalonStage();
    ASSERT_NE(stage.characterHandler, nullptr);
    stage.characterHandler->pf_character = CustomerFigure::kCustomerPrefab;
    stage.characterHandler->SpawnCharacter();
    Character* customer = stage.characterHandler->FirstCharacter();
    ASSERT_NE(customer, nullptr);
    ASSERT_NE(stage.mainHubScene, nullptr);

    std::vector<engine::MeshRenderer*> parts = stage.mainHubScene->GetComponentsInChildren<engine::MeshRenderer>(true);
    for (engine::MeshRenderer* r : customer->gameObject().GetComponentsInChildren<engine::MeshRenderer>(true)) parts.push_back(r);
    std::set<std::string> withStandIn;
    for (engine::MeshRenderer* r : parts) {
        if (!r->shadowMesh || !r->mesh) continue;
        const std::string& name = r->gameObject().name;
        SCOPED_TRACE(name);
        withStandIn.insert(name);
        const engine::Mesh& mesh = *r->mesh;
        const engine::Mesh& standIn = *r->shadowMesh;
        EXPECT_EQ(mesh.blendShapeCount(), 0) << "a stand-in cannot follow blend shapes";
        EXPECT_EQ(standIn.subMeshCount(), mesh.subMeshCount());
        EXPECT_LE(standIn.triangleCount() * 2, mesh.triangleCount());
        // The same place and size along every axis, within a few percent of the part's size
        // (a dozen sides inscribed in a circle reach 97 % of its radius between corners).
        const engine::Bounds a = VertexBox(mesh), b = VertexBox(standIn);
        const float size = glm::length(a.size());
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(b.center[k], a.center[k], 0.02f * size) << "axis " << k;
            EXPECT_NEAR(b.extents[k], a.extents[k], 0.04f * size) << "axis " << k;
        }
    }
    // The heaviest casters of the hub's picture are among them.
    for (const char* part : {"glass", "cap", "knob", "leaf", "hand", "eyeballs"}) EXPECT_TRUE(withStandIn.count(part)) << part;
}
