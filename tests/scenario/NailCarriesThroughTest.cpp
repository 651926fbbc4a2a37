// What the player made carries through the level: the nail on the file is, point for point and
// where it sits on the finger, the nail the brush just shaped; and the nail she decorates is the
// nail she filed. Autoplay plays the steps through the real touch input.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "game/flow/PlayPhasesControl.h"
#include "game/nailart/StencilStepHandler.h"
#include "game/phases/BlobShaping.h"
#include "game/phases/DippingStep.h"
#include "game/phases/FilingSystem.h"
#include "game/phases/PowderingState.h"
#include "game/progress/Progress.h"
#include "support/game/GameHarness.h"

namespace {

// Where the vertices of a mesh lie in the world, drawn as `r` draws them (its blend shapes applied).
std::vector<glm::vec3> WorldVertices(const engine::MeshRenderer& r, const engine::Mesh& mesh) {
    std::vector<glm::vec3> v, n;
    if (mesh.blendShapeCount() > 0) {
        std::vector<float> weights;
        for (int i = 0; i < mesh.blendShapeCount(); ++i) weights.push_back(r.GetBlendShapeWeight(i));
        mesh.ApplyBlendShapes(weights, v, n);
    } else {
        v = mesh.vertices;
    }
    const glm::mat4& m = r.transform().localToWorldMatrix();
    for (glm::vec3& p : v) p = glm::vec3(m * glm::vec4(p, 1.0f));
    return v;
}

// The largest distance between matching vertices, relative to the nail's size (its extent).
float Apart(const std::vector<glm::vec3>& a, const std::vector<glm::vec3>& b) {
    if (a.size() != b.size() || a.empty()) return 1e9f;
    glm::vec3 lo(1e9f), hi(-1e9f);
    float worst = 0.0f;
    for (size_t i = 0; i < a.size(); ++i) {
        lo = glm::min(lo, a[i]);
        hi = glm::max(hi, a[i]);
        worst = std::max(worst, glm::length(a[i] - b[i]));
    }
    return worst / std::max(glm::length(hi - lo), 1e-6f);
}

bool InPhase(GameHarness& g, PlayPhase phase) {
    auto* control = g.FindComponent<PlayPhasesControl>(true);
    return control && control->CurrentPhase() == phase;
}
}  // namespace

TEST(NailCarriesThrough, TheFiledNailIsTheShapedOneAndTheDecoratedNailTheFiledOne) {
    // A new player's first level: the requested shape is dipped at once, then shaped and filed.
    GameHarness game({.gameArgs = {"autoplay", "autoplay-design=stencil"}});
    game.Start();

    // The blob as the brush leaves it, finished off by the step.
    ASSERT_TRUE(game.WaitUntil(
        [&] {
            auto* s = game.FindComponent<PowderingState>(true);
            return s && s->donePowdering;
        },
        120.0));
    game.Step();
    auto* blob = game.FindComponent<ManipulateNailBlob>();
    ASSERT_NE(blob, nullptr);
    auto* blobRenderer = blob->gameObject().GetComponent<engine::MeshRenderer>();
    ASSERT_NE(blobRenderer, nullptr);
    const std::vector<glm::vec3> shaped = WorldVertices(*blobRenderer, *blob->mesh());
    const NailShape shape = Progress::Instance().SelectedNailShape;

    // The same nail, in the same place, as the filing step shows it before any filing.
    ASSERT_TRUE(game.WaitUntil([&] { return InPhase(game, PlayPhase::Filling); }, 30.0));
    game.Step();
    auto* filing = game.FindComponent<FilingSystem>();
    ASSERT_NE(filing, nullptr);
    ASSERT_NE(filing->skinnedMeshRenderer, nullptr);
    engine::MeshRenderer& filingNail = *filing->skinnedMeshRenderer;
    EXPECT_LT(Apart(shaped, WorldVertices(filingNail, *filingNail.mesh)), 1e-3f) << "the filing step shows another nail";

    // Filed, then decorated: the decorated nail is the filed one.
    // The file goes when every position is filed.
    ASSERT_TRUE(game.WaitUntil([&] { return filing->filingTool && !filing->filingTool->activeSelf(); }, 60.0));
    const std::vector<glm::vec3> filed = WorldVertices(filingNail, *filingNail.mesh);
    EXPECT_GT(Apart(shaped, filed), 0.01f) << "filing took nothing away";
    ASSERT_TRUE(game.WaitUntil([&] { return InPhase(game, PlayPhase::Polishing); }, 30.0));
    game.Step();
    auto* design = game.FindComponent<StencilStepHandler>(true);
    ASSERT_NE(design, nullptr);
    ASSERT_NE(design->nailModel, nullptr);
    auto* decorated = design->nailModel->GetComponent<engine::MeshRenderer>();
    ASSERT_NE(decorated, nullptr);
    EXPECT_EQ(Progress::Instance().SelectedNailShape, shape);
    EXPECT_LT(Apart(filed, WorldVertices(*decorated, *decorated->mesh)), 1e-3f) << "the decorated nail is not the filed one";
}
