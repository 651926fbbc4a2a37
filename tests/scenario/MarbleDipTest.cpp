// The marble design dips the customer's own finger: her skin colour (a deep one here, which
// the old stand-in finger never had), the nail she shaped and filed in its shape and the
// powder it was made of; and after the dip that nail shows the pattern over plain grey.
#include <gtest/gtest.h>

#include "engine/core/Core.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "game/assets/HandAssets.h"
#include "game/assets/NailAssets.h"
#include "game/flow/GameplayState.h"
#include "game/flow/PlayPhasesControl.h"
#include "game/nailart/DippingController.h"
#include "game/nailart/MarblePaintingController.h"
#include "game/nailart/MarbleScene.h"
#include "game/nailart/StencilStepHandler.h"
#include "game/progress/Progress.h"
#include "support/game/GameHarness.h"

namespace {
glm::vec4 ColourOf(const engine::MeshRenderer* r) {
    auto m = r ? r->sharedMaterial() : nullptr;
    return m ? m->GetColor("_Color", glm::vec4(-1.0f)) : glm::vec4(-1.0f);
}
}  // namespace

TEST(MarbleDip, TheCustomersOwnFingerDipsWithHerSkinHerNailAndHerPowder) {
    GameHarness game({.storedProgress = R"({"currentLevel":5})",
                      .storedInts = {{"openMarble", 1}},
                      .gameArgs = {"autoplay", "autoplay-vip=0", "autoplay-design=marble", "autoplay-request=1", "fluid=cpu"}});
    game.Start();
    constexpr int kDeep = 5;
    Progress::Instance().skinColorForNextCharacter = kDeep;

    // Pouring and stirring are played elsewhere: here the dip follows the start of the design.
    bool dipping = false;
    engine::Subscriptions subs;
    subs += MarblePaintingController::StepStarted.Subscribe([&](MarblePaintingSubState s) {
        if (s == MarblePaintingSubState::Dipping) dipping = true;
    });
    bool poured = false;
    subs += MarblePaintingController::StepStarted.Subscribe([&](MarblePaintingSubState s) { poured |= s == MarblePaintingSubState::Pouring; });
    ASSERT_TRUE(game.WaitUntil([&] { return poured; }, 300.0));
    game.Step();
    StartMarblePaintingStepButtonView::RequestMarblePaintingStep.Raise(MarblePaintingSubState::Stiring);
    StartMarblePaintingStepButtonView::RequestMarblePaintingStep.Raise(MarblePaintingSubState::Dipping);
    ASSERT_TRUE(dipping);
    game.Step();

    auto* finger = game.FindComponent<MarbleFingerView>(true);
    ASSERT_NE(finger, nullptr);
    ASSERT_NE(finger->skin, nullptr);
    ASSERT_NE(finger->nail, nullptr);
    EXPECT_TRUE(finger->skin->gameObject().activeInHierarchy());

    // Her skin: the colour her hand and her figure wear.
    auto* gameplay = game.FindComponent<GameplayState>(true);
    ASSERT_NE(gameplay, nullptr);
    const glm::vec4 skin = HandAssets::SkinColors()[kDeep];
    EXPECT_EQ(gameplay->skinColor[kDeep], skin);
    EXPECT_EQ(ColourOf(finger->skin), skin);
    // A finger of her hand, not a stand-in shape.
    EXPECT_EQ(finger->skin->mesh, HandAssets::LoneFingerMesh(HandAssets::Finger::Middle));

    // Her nail: the one she filed and is decorating, in its shape and its powder.
    auto* design = game.FindComponent<StencilStepHandler>(true);
    ASSERT_NE(design, nullptr);
    ASSERT_NE(design->nailModel, nullptr);
    auto* decorated = design->nailModel->GetComponent<engine::MeshRenderer>();
    ASSERT_NE(decorated, nullptr);
    EXPECT_EQ(Progress::Instance().SelectedNailShape, NailShape::Stiletto);  // what level 5 asks for
    EXPECT_EQ(finger->nail->mesh, NailAssets::FinishedNail(Progress::Instance().SelectedNailShape));
    EXPECT_EQ(finger->nail->mesh, decorated->mesh);
    auto dippedNail = finger->nail->sharedMaterial();
    ASSERT_NE(dippedNail, nullptr);
    ASSERT_NE(decorated->sharedMaterial()->GetTexture("_MainTex"), nullptr);
    EXPECT_EQ(dippedNail->GetTexture("_MainTex"), decorated->sharedMaterial()->GetTexture("_MainTex"));
    EXPECT_EQ(dippedNail->GetColor("_Color"), decorated->sharedMaterial()->GetColor("_Color"));

    // After the dip the pattern lies on the nail over plain grey, not over the powder's colours.
    bool applied = false;
    subs += MarblePaintingController::RequestTextureApply.Subscribe([&](std::shared_ptr<engine::Texture2D>) { applied = true; });
    ASSERT_TRUE(game.WaitUntil([&] { return applied; }, 10.0));
    game.Step();
    auto patterned = finger->nail->sharedMaterial();
    EXPECT_NE(patterned->GetTexture("_DetailAlbedoMap"), nullptr);
    EXPECT_EQ(patterned->GetTexture("_MainTex"), nullptr);
}
