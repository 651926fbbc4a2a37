// The hand room as the level's scene builds it: the models and names the flow looks for, the
// working nail's seat in nail units, the five-finger view with one nail set per shape, and the
// small views of the powdering step (outline pulse, shot tilt, day and night).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "engine/anim/Animator.h"
#include "engine/core/Core.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/assets/NailAssets.h"
#include "game/assets/PowderAssets.h"
#include "game/flow/PlayPhasesControl.h"
#include "game/nailart/StencilBrushPainter.h"
#include "game/phases/BlobPrefabs.h"
#include "game/phases/DippingStep.h"
#include "game/phases/MoveTool.h"
#include "game/phases/PowderingState.h"
#include "game/scene/GameplayScene.h"
#include "game/stage/StageLayout.h"
#include "support/CoreTestRuntime.h"
#include "support/game/GameHarness.h"
#include "support/ShotsDir.h"

namespace {

// Most tests here build just what they need, either the hand room or a single component in a bare
// runtime, then step frames or raise an event and compare poses, colours and active flags with
// worked numbers. Two start the whole game through the harness instead, because they depend on how
// the level wires its cameras and phases. The brush position and stencil progress arrive through
// static events that the tests raise themselves, so no brush has to move. Angles and colours that
// ease over time are read only after enough simulated seconds for them to settle. The picture test
// runs only on request.
TEST(HandSceneTest, TheRoomHasTheModelsAndSeatsTheFlowUses) {
    auto rt = coretest::MakeRuntime();
    engine::GameObject& stage = engine::CreateGameObject("GamePlayScene");
    HandRoom room = BuildHandRoom(stage.transform());
    ASSERT_NE(room.handModel1, nullptr);
    engine::Transform* hand = room.handModel1->transform().Find("Hand");
    ASSERT_NE(hand, nullptr);
    // Pointer identity matters here: the room's shortcut and the lookup by child name must lead to
    // the same renderer, or a material set through one would not show on the other.
    EXPECT_EQ(hand->gameObject().GetComponent<engine::MeshRenderer>(), room.handRenderer);
    EXPECT_FALSE(room.handModel2->activeSelf());
    EXPECT_FALSE(room.handModelAllFingers->activeSelf());
    EXPECT_NE(room.handModelAllFingers->transform().Find("Hand"), nullptr);
    EXPECT_FALSE(room.powderingStep->activeSelf());
    EXPECT_EQ(room.powderStepHandler->nailParent, room.nailParent);
    for (auto* nail : room.fingerNails) EXPECT_NE(nail, nullptr);
    EXPECT_EQ(room.normalNail, room.fingerNails[2]);
    // One nail unit is half the working nail's width, in metres of the stage.
    const float unit = room.nailParent->lossyScale().x;
    // The seat's world scale is the unit, so it has to follow the hand: a handScale of 1 gives
    // 0.66 and a handScale of 2 would give 1.32.
    EXPECT_NEAR(unit, 0.66f * room.handScale, 1e-4f);
    // The step and the seat share one scale and nearly one position, so a mesh sized in nail units
    // comes out equally large under either parent.
    EXPECT_NEAR(room.powderingStep->transform().lossyScale().x, unit, 1e-5f);
    EXPECT_LT(glm::length(room.powderingStep->transform().position() - room.nailParent->position()), 0.02f);

    // The five-finger view: one object per shape, named as the design steps look them up.
    for (int s = 0; s < EnumCount<NailShape>(); ++s) {
        // The cast walks the enum by number, which relies on the shapes being numbered from zero
        // without gaps.
        const auto shape = static_cast<NailShape>(s);
        engine::GameObject* set = room.allFingers->ShapeObject(shape);
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(set->name, NailAssets::FiveFingerName(shape));
        EXPECT_EQ(set->transform().childCount(), 5);
    }
    // Showing one shape must also hide the others; Oval stands in for the rest.
    room.allFingers->ShowShape(NailShape::Coffin);
    EXPECT_TRUE(room.allFingers->ShapeObject(NailShape::Coffin)->activeSelf());
    EXPECT_FALSE(room.allFingers->ShapeObject(NailShape::Oval)->activeSelf());
    for (auto* a : room.allFingers->accessory) {
        ASSERT_NE(a, nullptr);
        EXPECT_NE(a->Find("Normal"), nullptr);
        EXPECT_NE(a->Find("Vip"), nullptr);
    }
    for (auto* g : room.allFingers->glitter) EXPECT_EQ(g->childCount(), 6);

    // Resources the steps load by path.
    EXPECT_NE(engine::Resources::Load<engine::Material>("Prefab/PowderColor/Beach_Vibe"), nullptr);
    EXPECT_NE(engine::Resources::Load<engine::Material>("Prefab/PowderColor/GlowNail/Peach"), nullptr);
    EXPECT_NE(engine::Resources::Load<engine::Material>("Prefab/Tools/StickerMats/StickerI"), nullptr);
    // Prefabs are only looked up in the registry, not instantiated. The test makes no registration
    // call of its own, so they must be known by the time the room has been built.
    EXPECT_TRUE(engine::Resources::Registry().HasPrefab("Prefab/PowderTins/Pink_Ombre"));
    EXPECT_TRUE(engine::Resources::Registry().HasPrefab("Prefab/NailShapesPrefabs/Powder/Stiletto_Square"));
    EXPECT_TRUE(engine::Resources::Registry().HasPrefab("Prefab/NailShapesPrefabs/Outline/Mountain_Peak"));
}

// The tin tips to the finger for the dip: the main play shot sees into it at a slant, with its
// rim and wall and the heap of powder, never its opening face-on like a flat disc, and never
// its bottom.
TEST(HandSceneTest, TheTippedTinIsSeenAtASlantAndNeverFromBelow) {
    auto rt = coretest::MakeRuntime();
    engine::GameObject& stage = engine::CreateGameObject("GamePlayScene");
    HandRoom room = BuildHandRoom(stage.transform());
    room.powderingStep->SetActive(true);
    coretest::StepSeconds(*rt, 1.5);  // the intro
    room.powderingAnimator->SetBool("powderIn", true);
    const glm::vec3 camera = StageLayout::kCam1.position;
    // Both start at the extreme their min or max can only move away from: 180 degrees is the
    // widest angle, and -1 is the lowest dot product of two unit vectors.
    float slant = 180.0f, fromBelow = -1.0f;
    int tipped = 0;
    for (int frame = 0; frame < 60 * 3; ++frame) {
        rt->Step();
        engine::Transform& tin = room.tin->transform();
        const glm::vec3 up = tin.rotation() * glm::vec3(0, 1, 0);
        const glm::vec3 opening = tin.TransformPoint(glm::vec3(0.0f, 0.6f, 0.0f));
        const glm::vec3 toCamera = glm::normalize(camera - opening);
        // Minus up points out of the tin's bottom, so a negative dot product puts the camera on
        // the opening's side. This is measured before the skip below, so the upright frames count
        // as well.
        fromBelow = std::max(fromBelow, glm::dot(-up, glm::normalize(camera - tin.position())));
        // The y part of up is the cosine of the tilt, so 0.5 is 60 degrees: a tin tilted by 45
        // degrees (0.71) is skipped, one tilted by 70 (0.34) is measured.
        if (up.y > 0.5f) continue;  // not tipped far yet
        ++tipped;
        // This is the angle between the tin's axis and the line to the camera, where 0 would be
        // looking straight into it. The clamp keeps a rounded dot product such as 1.0000001 from
        // turning acos into NaN.
        slant = std::min(slant, glm::degrees(std::acos(std::clamp(glm::dot(up, toCamera), -1.0f, 1.0f))));
    }
    // Without this the slant check could pass on nothing: if the tin never tipped, slant would
    // still be 180. Thirty frames are half a second.
    ASSERT_GT(tipped, 30) << "the tin should tip for the dip";
    EXPECT_GT(slant, 25.0f) << "the shot sees the tin's opening face-on";
    EXPECT_LT(fromBelow, 0.0f) << "the shot sees the tin's bottom";
}

TEST(HandSceneTest, TheOutlinePulsesWithTheSineOfTwiceTheTime) {
    auto rt = coretest::MakeRuntime();
    // Registration has to come before Instantiate, which finds the outline by its path.
    BlobPrefabs::RegisterAll();
    engine::GameObject* outline = engine::Instantiate("Prefab/NailShapesPrefabs/Outline/Oval");
    ASSERT_NE(outline, nullptr);
    auto* renderer = outline->GetComponent<engine::MeshRenderer>();
    rt->Step();  // the first update
    for (int frame = 2; frame <= 90; ++frame) {
        rt->Step();
        // The first step counts as time zero, hence frame - 1. At frame 15, t is 14/60 = 0.233 and
        // the expected alpha is sin(0.467) = 0.45.
        const float t = static_cast<float>(frame - 1) / 60.0f;
        if (frame % 15 == 0) {
            // The sine of 2t changes by at most 2/60 = 0.033 per frame, so the tolerance of 0.04
            // forgives a shift of one frame but not of two on the steep part of the wave.
            EXPECT_NEAR(renderer->material()->GetFloat("_Alpha"), std::abs(std::sin(2.0f * t)), 0.04f);
        }
    }
}

TEST(HandSceneTest, TheShotLeansWithTheBrushWithinHalfADegreeAndOneDegree) {
    auto rt = coretest::MakeRuntime();
    engine::GameObject& shot = engine::CreateGameObject("cam1");
    shot.transform().SetLocalEulerAngles({30.0f, 10.0f, 0.0f});
    shot.AddComponent<PowderingCamera>().FollowStencil(StencilBrushPainter::ProgressChanged());
    struct Case {
        glm::vec2 uv;
        glm::vec3 euler;
    };
    // As uv goes from 0 to 1 the pitch goes from 29.5 to 30.5 and the yaw from 11 down to 9, with
    // the starting angles at the centre. The centre case is last so that the stencil check below
    // begins from 30 and 10.
    for (Case c : {Case{{1.0f, 1.0f}, {30.5f, 9.0f, 0.0f}}, Case{{0.0f, 0.0f}, {29.5f, 11.0f, 0.0f}},
                   Case{{0.5f, 0.5f}, {30.0f, 10.0f, 0.0f}}}) {
        MoveTool::NormalizedPositionChanged().Raise(c.uv);
        // The shot eases towards its target, so four seconds pass before the angles are compared
        // to within 0.02.
        coretest::StepSeconds(*rt, 4.0);
        const glm::vec3 e = shot.transform().localEulerAngles();
        EXPECT_NEAR(e.x, c.euler.x, 0.02f);
        EXPECT_NEAR(e.y, c.euler.y, 0.02f);
    }
    // The stencil brush's progress tips the shot by up to one and a half degrees.
    StencilBrushPainter::ProgressChanged().Raise(1.0f);
    coretest::StepSeconds(*rt, 4.0);
    // Full progress adds its whole 1.5 degrees to the starting pitch, 30 + 1.5 = 31.5, while the
    // yaw stays at 10.
    EXPECT_NEAR(shot.transform().localEulerAngles().x, 31.5f, 0.02f);
    EXPECT_NEAR(shot.transform().localEulerAngles().y, 10.0f, 0.02f);
}

// The level's scene hands the powdering shot the stencil brush's progress: at full progress the
// shot aims one and a half degrees further down.
TEST(HandSceneTest, TheLevelsPowderingShotLeansWithTheStencilBrush) {
    GameHarness game;
    game.Start();
    auto* camera = game.FindComponent<PowderingCamera>(true);
    ASSERT_NE(camera, nullptr);
    StencilBrushPainter::ProgressChanged().Raise(1.0f);
    // The target is compared without stepping the game after the event, so it must be updated as
    // the event is raised, not at the next frame.
    const glm::vec3 start = camera->startingRotation();
    engine::GameObject& probe = engine::CreateGameObject("probe");
    // The probe turns the expected angles into a quaternion with the engine's own conversion, so
    // both sides use the same rotation order.
    probe.transform().SetLocalEulerAngles({start.x + 1.5f, start.y, start.z});
    // A quaternion and its negative are the same rotation, so the absolute dot product is 1 when
    // the two agree.
    EXPECT_NEAR(std::abs(glm::dot(camera->targetRotation(), probe.transform().localRotation())), 1.0f, 1e-5f);
}

TEST(HandSceneTest, NightTakesTheSameHueAtValueOneTenthAndShowsTheGlow) {
    auto rt = coretest::MakeRuntime();
    engine::GameObject& nail = engine::CreateGameObject("nail");
    auto mat = std::make_shared<engine::Material>("Lit");
    mat->SetColor("_Color", glm::vec4(1.0f, 0.5f, 0.25f, 1.0f));
    auto& r = nail.AddComponent<engine::MeshRenderer>(NailAssets::NaturalNail(), mat);
    engine::GameObject& glow = engine::CreateGameObject("glow");
    auto& light = nail.AddComponent<GlowNailLight>();
    light.meshRenderer = &r;
    light.glowNail = {&glow};
    rt->Step();
    EXPECT_FALSE(glow.activeSelf());
    // The glow must switch at once, with no step in between, whereas the colour is given two
    // seconds to fade.
    light.OnLightOff();
    EXPECT_TRUE(glow.activeSelf());
    coretest::StepSeconds(*rt, 2.0);
    // The day colour's largest channel is 1, so its value is 1. Bringing that to 0.1 with hue and
    // saturation kept scales every channel by a tenth: 1, 0.5, 0.25 become 0.1, 0.05, 0.025.
    const glm::vec4 night = r.material()->GetColor("_Color");
    EXPECT_NEAR(night.r, 0.1f, 1e-3f);
    EXPECT_NEAR(night.g, 0.05f, 1e-3f);
    EXPECT_NEAR(night.b, 0.025f, 1e-3f);
    light.OnLightOn();
    coretest::StepSeconds(*rt, 2.0);
    EXPECT_NEAR(r.material()->GetColor("_Color").r, 1.0f, 1e-3f);
    EXPECT_FALSE(glow.activeSelf());
}

// Pictures of the hand room for looking at (only when NAILSALON_SHOTS_DIR names a folder).
TEST(HandScenePictures, FiveFingersWornCoverAndFilingNail) {
    const auto shots = testsupport::ShotsDir("hand");
    if (!shots) GTEST_SKIP() << "set " << testsupport::kShotsDirVariable << " to write the pictures";
    const std::filesystem::path dir = *shots;
    GameHarness game({.render = true});
    game.Start();
    auto* control = game.FindComponent<PlayPhasesControl>(true);
    ASSERT_TRUE(game.WaitUntil([&] { return control->CurrentPhase() == PlayPhase::Powdering; }, 5.0));
    // Cancelling the phase's scheduled calls keeps it from polling and moving on while the
    // pictures are taken.
    if (auto* state = game.FindComponent<PowderingState>(true)) state->CancelInvoke();
    engine::Scene& scene = game.scene();
    engine::GameObject* hand1 = scene.FindIncludingInactive("handModel1");
    engine::GameObject* all = scene.FindIncludingInactive("handModelAllFingers");
    engine::Transform* nailParent = hand1->transform().Find("NailParent");

    engine::GameObject& cover = NailAssets::BuildWornCover(nailParent, 0);
    game.Step(2);
    EXPECT_TRUE(game.Screenshot(std::filesystem::path(dir) / "worn_cover.png"));
    // The seat is shared by the pictures, so each model is destroyed before the next is put there.
    engine::Destroy(&cover);

    engine::GameObject& filing = engine::CreateGameObject("filing", nailParent);
    filing.AddComponent<engine::MeshRenderer>(NailAssets::FilingNail(NailShape::Stiletto),
                                              PowderAssets::PowderMaterial(Powder::Pastel_Blue));
    game.Step(2);
    EXPECT_TRUE(game.Screenshot(std::filesystem::path(dir) / "filing_nail.png"));
    engine::Destroy(&filing);

    engine::GameObject* step = scene.FindIncludingInactive("PowderingStep");
    step->SetActive(true);
    // The waits add up from the moment the step is shown: the first picture is at 1.35 s, the
    // second at 1.95 s, and the step is hidden at about 3.95 s.
    game.Wait(1.35);
    EXPECT_TRUE(game.Screenshot(std::filesystem::path(dir) / "dip_turning.png"));
    game.Wait(0.6);
    EXPECT_TRUE(game.Screenshot(std::filesystem::path(dir) / "dip_over.png"));
    game.Wait(2.0);
    step->SetActive(false);

    // The single-nail hand goes off first, so the two hands are not drawn together.
    hand1->SetActive(false);
    all->SetActive(true);
    all->GetComponent<AllFingersPosHandler>()->ShowShape(NailShape::Stiletto);
    game.Wait(2.0);
    EXPECT_TRUE(game.Screenshot(std::filesystem::path(dir) / "five_fingers.png"));
    // The celebration's wider shot of the same hand.
    if (engine::GameObject* wide = scene.FindIncludingInactive("cam5_1")) {
        // The wide picture is taken only if the scene has this camera object, and the five-finger
        // hand set up above stays in view for it.
        wide->SetActive(true);
        game.Wait(1.5);
        EXPECT_TRUE(game.Screenshot(std::filesystem::path(dir) / "five_fingers_wide.png"));
    }
}

}  // namespace
