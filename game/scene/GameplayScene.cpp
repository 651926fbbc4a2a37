#include "game/scene/GameplayScene.h"

#include "engine/core/Core.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ProceduralMesh.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "game/assets/HandAssets.h"
#include "game/assets/Palette.h"
#include "game/assets/UiSprites.h"
#include "game/flow/PlayPhasesControl.h"
#include "game/flow/RewardPhasesControl.h"
#include "game/uikit/UiKit.h"
#include "game/nailart/DecorationScene.h"
#include "game/nailart/PolishingState.h"
#include "game/nailart/StencilBrushPainter.h"
#include "game/phases/CelebrityBursh.h"
#include "game/nailart/StencilUiHandler.h"
#include "game/phases/DippingStep.h"
#include "game/phases/FilingScene.h"
#include "game/phases/FilingSystem.h"
#include "game/phases/FillingState.h"
#include "game/phases/InputManager.h"
#include "game/phases/ColorMixingController.h"
#include "game/phases/GestureHint.h"
#include "game/phases/PaintableController.h"
#include "game/phases/RequestCard.h"
#include "game/phases/PowderingScene.h"
#include "game/phases/PowderingStepLink.h"
#include "game/stage/CameraManager.h"
#include "game/stage/HideWhileActive.h"
#include "game/phases/PowderingState.h"
#include "game/phases/PowderingUiHandler.h"
#include "game/phases/SandingFinger.h"
#include "game/phases/SandingScene.h"
#include "game/phases/SandingState.h"
#include "game/stage/CameraManager.h"
#include "game/stage/HideWhileActive.h"
#include "game/stage/StageKit.h"
#include "game/stage/StageLayout.h"

namespace {
using Palette::Rgb;

// How far the celebration's hand may be slid from its place (metres on the play stage).
constexpr float kHandSlideReach = 0.12f;

// Well inside the far plane of the main camera (120 m), well outside everything on the stage.
constexpr float kBackdropRadius = 30.0f;

// Soft backdrops of ordinary levels in turn; the last, a deep rose with gold, is the VIP one.
const std::vector<glm::vec4> kBackgroundColors{Rgb(255, 214, 229), Rgb(214, 236, 255), Rgb(226, 214, 255),
                                               Rgb(214, 246, 232), Rgb(255, 236, 204), Rgb(120, 52, 110)};

// One step dot: a soft ring, with a bright current-step ring (child 0) and a tick (child 1).
engine::GameObject& StepDot(engine::Transform* row) {
    // The Panel number is half the side at each level, so every panel comes out round: 70 wide
    // with 35, then 70 - 2*10 = 50 with 25, and 70 - 2*4 = 62 with 31.
    auto& rt = UiKit::Element("pf_stepDot", row, {0.5f, 0.5f}, {70, 70});
    UiKit::Panel(rt, Palette::Cream, 35, true);
    // Has to be made before Done: the two marks are told apart by child index, so swapping them
    // would light the wrong one.
    auto& current = UiKit::Fill("Current", &rt.transform(), {10, 10, 10, 10});
    UiKit::Panel(current, Palette::Pink, 25, false);
    current.gameObject().SetActive(false);
    auto& done = UiKit::Fill("Done", &rt.transform(), {4, 4, 4, 4});
    UiKit::Panel(done, Palette::Mint, 31, false);
    auto& tick = UiKit::Fill("Tick", &done.transform(), {12, 12, 12, 12});
    UiKit::Picture(tick, UiSprites::Get(UiSprites::Icon::Check));
    // The tick hangs below Done and hides with it, so a fresh dot shows the soft ring alone.
    done.gameObject().SetActive(false);
    return rt.gameObject();
}

// The row is found again later by the path StepBar/content_stepDot. Renaming either element here
// without changing that path leaves the phase control without a row, and no error is raised.
engine::GameObject* BuildGameplayUi() {
    auto& canvas = UiKit::MakeCanvas("GameplayUi", 20);
    engine::Transform* root = &canvas.transform();
    auto& bar = UiKit::Element("StepBar", root, {0.5f, 1.0f}, {520, 110}, {0, -150});
    UiKit::Panel(bar, glm::vec4(Palette::Cream.r, Palette::Cream.g, Palette::Cream.b, 0.85f), 55, true);
    // The margins leave 460 by 70 of the 520 by 110 bar, exactly one dot high. With the spacing of
    // 40, four dots need 4*70 + 3*40 = 400 and fit; a fifth would need 510.
    auto& row = UiKit::Fill("content_stepDot", &bar.transform(), {30, 20, 30, 20});
    auto& layout = row.gameObject().AddComponent<engine::HorizontalLayoutGroup>();
    layout.spacing = 40;
    layout.childAlignment = engine::TextAnchor::MiddleCenter;
    // The layout only positions the dots; each keeps the 70 by 70 size it got in StepDot.
    layout.childControlWidth = false;
    layout.childControlHeight = false;
    return &canvas.gameObject();
}
}  // namespace

GameplayScene BuildGameplayScene(const GameplaySceneSetup& setup) {
    GameplayScene out;
    // The customer's hand wears the skin colour her figure wore in the salon.
    out.skinColors = HandAssets::SkinColors();
    out.backgroundColors = kBackgroundColors;

    auto& root = StageKit::Node("GamePlayScene", nullptr, StageLayout::kPlayStage);
    root.SetActive(false);
    out.gamePlayScene = &root;
    auto backdrop = std::make_shared<engine::Material>("Unlit");
    backdrop->SetColor("_Color", kBackgroundColors.front());
    // The backdrop surrounds the play stage on every side, so that no shot (the celebration's
    // looks almost level) sees past it to the camera's clear colour.
    auto dome = StageKit::Shared("GameplayBackdrop", [] {
        engine::Mesh m = engine::ProceduralMesh::Sphere({.radius = kBackdropRadius, .segments = 48, .rings = 24});
        engine::ProceduralMesh::FlipFaces(m);
        return m;
    });
    auto& bg = StageKit::Part("Background", &root.transform(), dome, backdrop, {0.0f, 0.9f, 0.2f});
    if (auto* r = StageKit::RendererOf(bg)) r->castShadows = false;
    out.background = StageKit::RendererOf(bg);
    out.hand = BuildHandRoom(root.transform(), {.powderingShot = setup.cameraManager ? setup.cameraManager->cam1 : nullptr});
    // The powdering shot also leans with the stencil brush's progress.
    if (out.hand.powderingCamera) out.hand.powderingCamera->FollowStencil(StencilBrushPainter::ProgressChanged());
    out.mainHand = out.hand.handModel1;
    out.handModel1 = out.hand.handModel1;
    out.handModel2 = out.hand.handModel2;
    out.handModelAllFingers = out.hand.handModelAllFingers;
    // Glowing nails glow at night: the finished hand and the backdrop carry the day/night light.
    out.glowLights = BuildGlowLights({.fiveFingers = out.hand.allFingers, .handSkin = out.hand.allFingersHandRenderer,
                                      .backdrop = out.background});
    // The finished five-finger hand is shown alone: the working hand steps out meanwhile.
    if (out.handModelAllFingers && out.handModel1)
        out.handModelAllFingers->AddComponent<HideWhileActive>().target = out.handModel1;
    // ... and so does the cushion it rests on (the raised hand stands in front of it).
    if (out.handModelAllFingers && out.hand.cushion)
        out.handModelAllFingers->AddComponent<HideWhileActive>().target = out.hand.cushion;

    out.gameplayUi = BuildGameplayUi();

    engine::CreateGameObject("InputManager").AddComponent<InputManager>();
    // The celebration's finished hand can be slid about with the finger to frame the snapshot,
    // within a little of where it stands.
    if (out.handModelAllFingers) {
        auto& slide = out.handModelAllFingers->AddComponent<CelebrityBursh>();
        slide._sensitivity = 1.0f;
        slide.reach = kHandSlideReach;
    }

    // Until the shared hand is in the play scene, the steps work on a small stand-in hand.
    if (!out.mainHand) {
        SandingFinger::StandInHand hand = SandingFinger::BuildStandInHand(&root.transform(), StageLayout::kPlayNail, HandAssets::SkinColors().front());
        out.mainHand = out.handModel1 = hand.root;
    }
    SandingRoom sanding = BuildSandingRoom({.parent = &root.transform(), .gameplayUi = &out.gameplayUi->transform(),
                                            .nailPosition = StageLayout::kPlayNail, .nailParent = out.hand.nailParent,
                                            .normalNail = out.hand.normalNail, .haptics = setup.haptics});
    PowderStepHandler* powder = out.hand.powderStepHandler;
    FilingRoom filing = BuildFilingRoom({.parent = &root.transform(), .gameplayUi = &out.gameplayUi->transform(),
                                         .nailPosition = StageLayout::kPlayNail, .nailHolder = out.hand.nailHolder,
                                         .powderNailMaterial = [powder]() -> std::shared_ptr<engine::Material> {
                                             return powder ? powder->nailMaterial : nullptr;
                                         },
                                         .cameraManager = setup.cameraManager, .haptics = setup.haptics});

    auto& phases = engine::CreateGameObject("PlayPhases");
    phases.SetActive(false);
    auto& sandingState = phases.AddComponent<SandingState>();
    sandingState.sandingStep = sanding.sandingStep;
    sandingState.sandingUiPanel = sanding.sandingUiPanel;
    sandingState.sandingHandler = sanding.sandingHandler;
    phases.AddComponent<PowderingState>();
    auto& filingState = phases.AddComponent<FillingState>();
    filingState.filingStep = filing.filingStep;
    filingState.filingSystem = filing.filingSystem;
    filingState.filingUiPanel = filing.filingUiPanel;
    filingState.mainCamera = setup.cameraManager ? setup.cameraManager->mainCamera : nullptr;
    auto& polishing = phases.AddComponent<PolishingState>();
    auto& control = phases.AddComponent<PlayPhasesControl>();
    control.mGameplayUi = out.gameplayUi;
    if (engine::Transform* row = out.gameplayUi->transform().Find("StepBar/content_stepDot"))
        control.content_stepDot = &row->gameObject();
    control.pf_stepDot = [](engine::Transform* parent) -> engine::GameObject& { return StepDot(parent); };
    control.cameraManager = setup.cameraManager;
    control.mainHand = out.mainHand;
    out.playPhases = &control;

    DecorationRoom decoration = BuildDecorationRoom({.playStage = &root.transform(),
                         .nailSeat = out.hand.nailHolder,
                         .naturalNail = out.hand.normalNail,
                         .allFingers = out.handModelAllFingers,
                         .handSkin = out.hand.handRenderer,
                         .coins = setup.coins,
                         .cameraManager = setup.cameraManager,
                         .playPhases = &control,
                         .polishingState = &polishing,
                         .powderMaterial = [handler = out.hand.powderStepHandler]() -> std::shared_ptr<engine::Material> {
                             return handler ? handler->nailMaterial : nullptr;
                         }});

    // The camera follows the decoration steps.
    if (CameraManager* cm = setup.cameraManager) {
        cm->listeners += PaintableController::RequestPaintingStart().Subscribe([cm] { cm->OnPaintingStartRequested(); });
        cm->listeners += PaintableController::RequestBluringStart().Subscribe([cm] { cm->OnBluringStartRequested(); });
    }

    auto& rewards = engine::CreateGameObject("RewardPhases");
    auto& rewardControl = rewards.AddComponent<RewardPhasesControl>();
    rewardControl.mPlayPhasesControl = &control;
    out.rewardPhases = &rewardControl;

    // The powdering phase drives the dipping step on the hand through its link.
    PowderingStepLink* powderLink = nullptr;
    if (out.hand.powderStepHandler) powderLink = &out.hand.powderingStep->AddComponent<PowderingStepLink>();
    PowderingRoom powdering = BuildPowderingRoom({.playPhases = &control, .playStage = &root.transform(), .step = powderLink});
    if (powderLink) powderLink->Connect(*out.hand.powderStepHandler, *powdering.ui, *powdering.mixing);

    // Whom the player serves and what she asked for: over the hand as each level starts, then
    // in the top right corner, out of the way while a step shows the request its own way.
    RequestCard& request = BuildRequestCard();
    out.gameplayUi->AddComponent<ShowWhileActive>().target = &request.gameObject();
    request.skinColors = HandAssets::SkinColors();
    if (decoration.panelHandler) request.stepBadges.push_back(decoration.panelHandler->customerRequestPanel);
    if (powdering.ui) request.stepBadges.push_back(powdering.ui->customerRequestPanel);
    request.mixingGoal = []() -> std::optional<glm::vec4> {
        ColorMixingController* mixing = ColorMixingController::Instance();
        if (!mixing) return std::nullopt;
        return mixing->GetCurrentColorGoal();
    };
    out.requestCard = &request;

    // The hand that shows a resting player the gesture her step waits for; it waits while the
    // request card has the stage.
    HintHandView& hints = BuildHintHand();
    hints.quiet = [&request] {
        return request.gameObject().activeInHierarchy() &&
               (request.stage() == RequestCard::Stage::Shown || request.stage() == RequestCard::Stage::Flying);
    };
    out.hintHand = &hints;

    phases.SetActive(true);
    return out;
}
