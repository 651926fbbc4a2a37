#include "game/phases/HandScene.h"

#include <string>

#include <glm/gtc/quaternion.hpp>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Particles.h"
#include "engine/render/ProceduralMesh.h"
#include "game/assets/BrushAssets.h"
#include "game/assets/HandAssets.h"
#include "game/assets/NailAssets.h"
#include "game/assets/Palette.h"
#include "game/assets/ParticleAssets.h"
#include "game/assets/PowderAssets.h"
#include "game/phases/BlobPrefabs.h"
#include "game/phases/BlobShaping.h"
#include "game/phases/BrushTipView.h"
#include "game/phases/DippingStep.h"
#include "game/phases/GestureHint.h"
#include "game/phases/MoveTool.h"
#include "game/stage/StageKit.h"
#include "game/stage/StageLayout.h"

namespace {
using engine::GameObject;
using engine::Transform;
using glm::vec3;
using glm::vec4;
using HandAssets::Finger;
using HandAssets::HandPose;
using Palette::Rgb;
namespace PM = engine::ProceduralMesh;

// Centimetres of the hand to metres of the play stage: a hand about five times life size, so that the
// nail being worked on fills about a quarter of the view's width.
constexpr float kHandScale = 0.048f;
// The five-finger hand of the finished design, seen whole: its size, the point of the hand (cm)
// that the celebration shot looks at, and how far it is turned on its forearm (degrees).
constexpr float kFiveFingerScale = 0.02f;
constexpr vec3 kFiveFingerCentre{-2.1f, 1.2f, -1.35f};
constexpr float kFiveFingerRoll = -16.0f;

// The powdering tool's plane: one unit of the brush rig in nail units, the rig's height below the
// nail, and the brush's bounds in rig units (across the nail, then from the tip end to the cuticle).
constexpr float kRigUnit = 0.33f;
constexpr float kRigDrop = -5.25f;
constexpr glm::vec2 kBrushHorizontal{-3.9f, 3.9f};
constexpr glm::vec2 kBrushVertical{-9.8f, 1.6f};
// The tin at rest, in front of the fingertip (nail units).
constexpr vec3 kTinRest{0.0f, -2.9f, 13.5f};
constexpr float kTinScale = 4.2f;
// How far the tin tips towards the finger for the dip, and how far it turns aside (degrees).
constexpr float kTinTip = 90.0f;
constexpr float kTinTurn = 30.0f;

GameObject& Node(const std::string& name, Transform* parent, vec3 pos = vec3(0.0f)) {
    GameObject& go = engine::CreateGameObject(name, parent);
    go.transform().SetLocalPosition(pos);
    return go;
}

GameObject& Part(const std::string& name, Transform* parent, std::shared_ptr<engine::Mesh> mesh,
                 std::shared_ptr<engine::Material> mat, vec3 pos = vec3(0.0f)) {
    GameObject& go = Node(name, parent, pos);
    go.AddComponent<engine::MeshRenderer>(std::move(mesh), std::move(mat));
    return go;
}

std::shared_ptr<engine::Material> Lit(vec4 c, float gloss) {
    auto m = std::make_shared<engine::Material>("Lit");
    m->SetColor("_Color", c);
    m->SetFloat("_Glossiness", gloss);
    return m;
}

// A transform on a finger's nail seat, in nail units.
GameObject& Seat(const std::string& name, Transform* hand, HandPose pose, Finger finger, float lift = 0.04f) {
    const auto p = HandAssets::PoseOf(HandAssets::NailSeatOf(pose, finger), lift);
    GameObject& go = Node(name, hand, p.position);
    go.transform().SetLocalRotation(p.rotation);
    go.transform().SetLocalScale(vec3(p.scale));
    return go;
}

// The hand model: a root in metres with the "Hand" child carrying the mesh, and bare nails.
struct HandModel {
    GameObject* root = nullptr;
    engine::MeshRenderer* renderer = nullptr;
    std::array<GameObject*, 5> nails{};
};
HandModel BuildHand(const std::string& name, Transform* parent, HandPose pose, vec3 position, bool bareNails,
                    float scale = kHandScale) {
    HandModel h;
    GameObject& root = Node(name, parent, position);
    root.transform().SetLocalScale(vec3(scale));
    h.root = &root;
    GameObject& hand = Part("Hand", &root.transform(), HandAssets::HandMesh(pose),
                            HandAssets::SkinMaterial(HandAssets::SkinColors()[1]));
    h.renderer = hand.GetComponent<engine::MeshRenderer>();
    if (bareNails) {
        auto nailMat = NailAssets::NaturalNailMaterial();
        for (int f = 0; f < HandAssets::kFingerCount; ++f) {
            GameObject& seat = Seat("BareNail" + std::to_string(f), &root.transform(), pose, static_cast<Finger>(f), 0.03f);
            seat.AddComponent<engine::MeshRenderer>(NailAssets::NaturalNail(), nailMat);
            h.nails[static_cast<size_t>(f)] = &seat;
        }
    }
    return h;
}

// The five-finger view: one child per nail shape with five finished nails, accessory anchors and
// four rows of sparkles.
void BuildFiveFingers(HandRoom& room, HandModel& hand) {
    auto& handler = hand.root->AddComponent<AllFingersPosHandler>();
    room.allFingers = &handler;
    auto nailMat = PowderAssets::PowderMaterial(Powder::Pink);
    for (int s = 0; s < EnumCount<NailShape>(); ++s) {
        const auto shape = static_cast<NailShape>(s);
        GameObject& set = Node(NailAssets::FiveFingerName(shape), &hand.root->transform());
        for (int f = 0; f < HandAssets::kFingerCount; ++f) {
            GameObject& seat = Seat("Nail" + std::to_string(f + 1), &set.transform(), HandPose::Spread, static_cast<Finger>(f));
            seat.AddComponent<engine::MeshRenderer>(NailAssets::FinishedNail(shape), nailMat);
        }
        set.SetActive(shape == NailShape::Oval);
        GameObject** slot = nullptr;
        switch (shape) {
            case NailShape::Oval: slot = &handler.Oval; break;
            case NailShape::Stiletto: slot = &handler.Stiletto; break;
            case NailShape::Coffin: slot = &handler.Coffin; break;
            case NailShape::Edge: slot = &handler.Edge; break;
            case NailShape::Lipstick: slot = &handler.Lipstick; break;
            case NailShape::Mountain_Peak: slot = &handler.MountainPeak; break;
            case NailShape::Stiletto_Square: slot = &handler.StilettoSquare; break;
        }
        if (slot) *slot = &set;
    }
    for (int f = 0; f < HandAssets::kFingerCount; ++f) {
        GameObject& seat = Seat("accessory" + std::to_string(f + 1), &hand.root->transform(), HandPose::Spread,
                                static_cast<Finger>(f), 0.2f);
        // The anchor sits on the nail's middle; its two folders hold the normal and VIP charms.
        GameObject& anchor = Node("anchor", &seat.transform(), vec3(0.0f, 0.1f, 1.0f));
        Node("Normal", &anchor.transform());
        Node("Vip", &anchor.transform());
        handler.accessory[static_cast<size_t>(f)] = &anchor.transform();
    }
    // Sparkle rows on the four fingers (index to pinky), six along each nail.
    for (int f = 1; f < HandAssets::kFingerCount; ++f) {
        GameObject& row = Seat("glitter" + std::to_string(f), &hand.root->transform(), HandPose::Spread, static_cast<Finger>(f), 0.3f);
        for (int k = 0; k < 6; ++k) {
            GameObject& g = Node("sparkle" + std::to_string(k), &row.transform(),
                                 vec3(k % 2 ? 0.35f : -0.35f, 0.25f, 0.25f + 0.46f * static_cast<float>(k)));
            ParticleAssets::AddSparkles(g);
            g.SetActive(false);
        }
        handler.glitter[static_cast<size_t>(f - 1)] = &row.transform();
    }
}

// ---- The powdering step ------------------------------------------------------------------------

std::shared_ptr<const engine::AnimatorController> PowderingController() {
    using engine::Ease;
    using engine::Keyframe;
    auto intro = std::make_shared<engine::AnimationClip>("Intro");
    intro->LocalPosition("PowderTin", {Keyframe<vec3>{0.0f, kTinRest + vec3(0, 0, 8.0f), Ease::OutBack},
                                       Keyframe<vec3>{0.8f, kTinRest}});
    intro->LocalEulerAngles("PowderTin", {Keyframe<vec3>{0.0f, vec3(0.0f)}});
    intro->Active("TempPowderHolder", {Keyframe<bool>{0.0f, false}});
    intro->AddEvent(1.0f, "ActivatePowderUi");
    intro->SetLength(1.0f);

    auto idle = std::make_shared<engine::AnimationClip>("Idle", true);
    idle->LocalPosition("PowderTin", {Keyframe<vec3>{0.0f, kTinRest}});
    idle->SetLength(1.0f);

    // The tin tips its opening to the finger, slides over the fingertip, and comes back; tipping,
    // it turns a little aside, so that the camera sees into it at a slant (the rim, the wall
    // inside and the heap of powder) rather than its opening face-on, a flat disc.
    const vec3 near = kTinRest + vec3(0.0f, 1.2f, -1.8f), over(0.0f, -0.75f, 2.7f);
    const vec3 tipped(-kTinTip, kTinTurn, 0.0f);
    auto dip = std::make_shared<engine::AnimationClip>("Dip");
    dip->LocalPosition("PowderTin", {Keyframe<vec3>{0.0f, kTinRest, Ease::InOutSine}, Keyframe<vec3>{0.5f, near, Ease::OutCubic},
                                     Keyframe<vec3>{0.95f, over}, Keyframe<vec3>{1.45f, over, Ease::InOutSine},
                                     Keyframe<vec3>{1.95f, near, Ease::InOutSine}, Keyframe<vec3>{2.4f, kTinRest}});
    dip->LocalEulerAngles("PowderTin", {Keyframe<vec3>{0.0f, vec3(0.0f), Ease::InOutSine}, Keyframe<vec3>{0.5f, tipped},
                                        Keyframe<vec3>{1.95f, tipped, Ease::InOutSine}, Keyframe<vec3>{2.4f, vec3(0.0f)}});
    dip->Float("PowderTin/tinPowder", "dip", {Keyframe<float>{0.0f, 0.0f}, Keyframe<float>{1.0f, 0.0f}, Keyframe<float>{1.45f, 100.0f}},
               [](GameObject& go, float v) {
                   if (auto* r = go.GetComponent<engine::MeshRenderer>()) r->SetBlendShapeWeight(0, v);
               });
    dip->Active("TempPowderHolder", {Keyframe<bool>{0.0f, false}, Keyframe<bool>{1.45f, true}, Keyframe<bool>{1.95f, false}});
    dip->AddEvent(1.0f, "PowderDipped");
    dip->AddEvent(1.95f, "ActivateMainPowder");
    dip->SetLength(2.4f);

    auto dipped = std::make_shared<engine::AnimationClip>("Dipped", true);
    dipped->LocalPosition("PowderTin", {Keyframe<vec3>{0.0f, kTinRest}});
    dipped->SetLength(1.0f);

    auto out = std::make_shared<engine::AnimationClip>("Out");
    out->LocalPosition("PowderTin", {Keyframe<vec3>{0.0f, kTinRest, Ease::InBack}, Keyframe<vec3>{0.8f, kTinRest + vec3(0, 0, 10.0f)}});
    out->SetLength(0.8f);

    auto c = std::make_shared<engine::AnimatorController>();
    c->AddBool("powderIn").AddBool("sticketOut");
    c->AddState("Intro", intro);
    c->AddState("Idle", idle);
    c->AddState("Dip", dip);
    c->AddState("Dipped", dipped);
    c->AddState("Out", out);
    c->AddState("Gone", out);
    c->AddTransition("Intro", "Idle").ExitTime(1.0f);
    c->AddTransition("Idle", "Dip").When("powderIn");
    c->AddTransition("Dip", "Dipped").ExitTime(1.0f);
    c->AddTransition("Dipped", "Out").When("sticketOut");
    c->AddTransition("Idle", "Out").When("sticketOut");
    c->AddTransition("Out", "Gone").ExitTime(1.0f).Offset(1.0f);
    return c;
}

// The hint object: a bubble gliding to and fro over the nail until the first drag fades it (not
// drawn: the gesture hint's hand shows the drag instead).
GameObject& BuildHint(Transform* parent) {
    GameObject& hint = Node("tutorialLoop", parent);
    auto mat = std::make_shared<engine::Material>("UnlitTransparent");
    mat->SetColor("_Color", vec4(1.0f, 1.0f, 1.0f, 1.0f));
    mat->SetFloat("_Alpha", 0.55f);
    auto ball = StageKit::Shared("hint_ball", [] { return PM::Sphere({.radius = 0.5f, .segments = 24, .rings = 12}); });
    GameObject& dot = Part("dot", &hint.transform(), ball, mat);
    dot.GetComponent<engine::MeshRenderer>()->castShadows = false;
    dot.GetComponent<engine::MeshRenderer>()->sortingOrder = 6;
    // The gesture hint's hand shows the drag; the bubble stays as the hint's moving part for the
    // step's animation, not drawn.
    dot.GetComponent<engine::MeshRenderer>()->SetEnabled(false);
    using engine::Ease;
    using engine::Keyframe;
    auto loop = std::make_shared<engine::AnimationClip>("Loop", true);
    loop->LocalPosition("dot", {Keyframe<vec3>{0.0f, vec3(-0.5f, 1.1f, 0.5f), Ease::InOutSine},
                                Keyframe<vec3>{0.8f, vec3(0.5f, 1.1f, 2.0f), Ease::InOutSine},
                                Keyframe<vec3>{1.6f, vec3(-0.5f, 1.1f, 0.5f)}});
    loop->LocalScale("dot", {Keyframe<vec3>{0.0f, vec3(0.55f)}});
    loop->SetLength(1.6f);
    auto fade = std::make_shared<engine::AnimationClip>("Fade");
    fade->LocalScale("dot", {Keyframe<vec3>{0.0f, vec3(0.55f), Ease::InBack}, Keyframe<vec3>{0.3f, vec3(0.0f)}});
    fade->SetLength(0.3f);
    auto c = std::make_shared<engine::AnimatorController>();
    c->AddBool("fadeOut");
    c->AddState("Loop", loop);
    c->AddState("Fade", fade);
    c->AddTransition("Loop", "Fade").When("fadeOut");
    hint.AddComponent<engine::Animator>(c);
    return hint;
}

void BuildPowderingStep(HandRoom& room, const HandAssets::SeatPose& seatWorld) {
    GameObject& step = Node("PowderingStep", &room.root->transform(), seatWorld.position);
    step.SetActive(false);
    step.transform().SetLocalRotation(seatWorld.rotation);
    step.transform().SetLocalScale(vec3(seatWorld.scale));
    room.powderingStep = &step;
    Transform* s = &step.transform();

    PowderAssets::Tin tin = PowderAssets::BuildTin(s);
    tin.root->transform().SetLocalPosition(kTinRest);
    tin.root->transform().SetLocalScale(vec3(kTinScale));
    ParticleAssets::AddPowderPuff(Node("puff", &tin.root->transform(), vec3(0, 0.5f, 0)), Palette::Cream);
    room.tin = tin.root;
    room.tinPowder = tin.powder;
    room.tinSides = tin.sides;

    GameObject& holder = Node("TempPowderHolder", s);
    holder.SetActive(false);

    // The tool: a rig in the nail's plane (turned round so that finger and brush move alike on
    // screen), the brush moving in it.
    GameObject& tool = Node("Tool", s);
    room.tool = &tool.transform();
    GameObject& rig = Node("BrushRig", &tool.transform(), vec3(0.0f, kRigDrop, 0.0f));
    rig.transform().SetLocalRotation(glm::angleAxis(glm::radians(180.0f), vec3(0, 1, 0)));
    rig.transform().SetLocalScale(vec3(kRigUnit));
    GameObject& brushNode = Node("Brush", &rig.transform(), vec3(1.2f, MoveTool::_baseHeight, -1.5f));
    BrushAssets::ShapingBrush model = BrushAssets::BuildShapingBrush(&brushNode.transform());
    // The brush leans to the right of the view, so that its handle keeps clear of the nail; it
    // still casts straight down from just above its tip.
    model.root->transform().SetLocalScale(vec3(8.0f));
    model.root->transform().SetLocalRotation(glm::angleAxis(glm::radians(32.0f), vec3(0, 0, 1)));
    model.rayPoint->SetParent(&brushNode.transform(), false);
    model.rayPoint->SetLocalPosition(vec3(0.0f, 2.0f, 0.0f));
    model.rayPoint->SetLocalRotation(glm::angleAxis(glm::radians(90.0f), vec3(1, 0, 0)));
    model.rayPoint->SetLocalScale(vec3(1.0f));
    room.brush = &brushNode;
    room.toolRayCast = model.rayPoint;

    GameObject& markerGo = Node("Marker", &room.root->transform(), seatWorld.position);
    auto markerMat = std::make_shared<engine::Material>("UnlitTransparent");
    markerMat->SetColor("_Color", Rgb(255, 255, 255));
    markerMat->SetFloat("_Alpha", 0.16f);
    auto disc = StageKit::Shared("marker_disc", [] { return PM::Sphere({.radius = 1.0f, .segments = 24, .rings = 10}); });
    GameObject& discGo = Part("disc", &markerGo.transform(), disc, markerMat);
    discGo.transform().SetLocalScale(vec3(1.0f, 0.18f, 1.0f));
    discGo.GetComponent<engine::MeshRenderer>()->castShadows = false;
    markerGo.SetActive(false);
    room.marker = &markerGo.transform();

    room.tutorialLoop = &BuildHint(s);

    for (int k = 0; k < 6; ++k) {
        GameObject& g = Node("glitter" + std::to_string(k + 1), s,
                             vec3(k % 2 ? 0.42f : -0.42f, 0.4f, 0.2f + 0.46f * static_cast<float>(k)));
        ParticleAssets::AddSparkles(g);
        room.glitters[static_cast<size_t>(k)] = &g;
    }

    // Behaviours: the brush first (so the handler finds its start pose), then the handler.
    auto& move = brushNode.AddComponent<MoveTool>();
    move._horizontalBounds = kBrushHorizontal;
    move._verticalBounds = kBrushVertical;
    move.tutorialLoop = room.tutorialLoop;
    room.moveTool = &move;
    auto& tip = brushNode.AddComponent<BrushTipView>();
    tip.tipTransforms = model.tipTransforms;
    room.brushTip = &tip;
    step.AddComponent<BlobToolLink>().moveTool = &move;

    room.powderingAnimator = &step.AddComponent<engine::Animator>(PowderingController());
    auto& handler = step.AddComponent<PowderStepHandler>();
    handler.nailParent = room.nailParent;
    handler.tempPowderHolder = &holder.transform();
    handler.marker = room.marker;
    handler.brush = &brushNode.transform();
    handler.toolRayCast = model.rayPoint;
    handler.tool = &tool.transform();
    handler.tinPowder = &tin.powder->transform();
    handler.tinSides = &tin.sides->transform();
    handler.tutorialLoop = room.tutorialLoop;
    handler.sticker = model.sticker;
    handler.skinnedMeshRenderer = model.bristles;
    for (int k = 0; k < 6; ++k) handler.glitter[static_cast<size_t>(k)] = room.glitters[static_cast<size_t>(k)];
    // The handler takes its start positions when it wakes; the step is inactive until shown, so
    // wake it now (it stays hidden: the step object is inactive).
    handler.tool_startPos = tool.transform().localPosition();
    handler.brush_startPos = brushNode.transform().localPosition();
    handler.marker_startPos = markerGo.transform().localPosition();
    room.powderStepHandler = &handler;

    // When the player rests while the powder waits to be shaped, a hand drags to and fro over it.
    auto& gesture = step.AddComponent<GestureHint>();
    gesture.kind = GestureHint::Kind::Scrub;
    gesture.waiting = [&handler] {
        const ManipulateNailBlob* b = handler.blob();
        return b && b->IS_READY_FOR_POWDER && !b->finished() && !b->isAutocompleting() && !b->isComplete();
    };
    gesture.points = [&handler]() -> std::vector<glm::vec2> {
        const ManipulateNailBlob* b = handler.blob();
        const engine::UiRect box = b ? GestureHints::ScreenBox(b->gameObject()) : engine::UiRect{};
        if (box.width <= 0.0f) return {};
        // From the powder's near side out towards its tip and sides, as the brush spreads it.
        return {glm::vec2(box.x + box.width * 0.2f, box.y + box.height * 0.35f), glm::vec2(box.xMax() - box.width * 0.2f, box.y + box.height * 0.65f)};
    };
}
}  // namespace

HandRoom BuildHandRoom(engine::Transform& parent, const HandRoomSetup& setup) {
    PowderAssets::RegisterAll();
    BrushAssets::RegisterAll();
    BlobPrefabs::RegisterAll();

    HandRoom room;
    room.handScale = kHandScale;
    GameObject& root = Node("HandRoom", &parent);
    room.root = &root;

    // Place the working hand so that its middle nail lies where the play shots look.
    const HandAssets::NailSeat seat = HandAssets::NailSeatOf(HandPose::Relaxed, Finger::Middle);
    const vec3 nailAt = StageLayout::kPlayNail + vec3(0.0f, 0.0f, 0.005f);
    const vec3 handAt = nailAt - seat.position * kHandScale;

    // The cushion the hand rests on.
    auto cushionMesh = StageKit::Shared("hand_cushion", [] {
        return PM::RoundedBox({.size = {0.62f, 0.1f, 0.5f}, .radius = 0.045f, .segments = 6});
    });
    GameObject& cushion = Part("Cushion", &root.transform(), cushionMesh, Lit(Rgb(255, 246, 240), 0.25f),
                               vec3(handAt.x + 0.03f, handAt.y - 0.35f * kHandScale - 0.05f, handAt.z - 0.16f));
    room.cushion = &cushion;

    HandModel h1 = BuildHand("handModel1", &root.transform(), HandPose::Relaxed, handAt, true);
    room.handModel1 = h1.root;
    room.handRenderer = h1.renderer;
    room.fingerNails = h1.nails;
    room.normalNail = h1.nails[static_cast<size_t>(Finger::Middle)];
    room.normalNail->name = "NormalNail";
    room.nailParent = &Seat("NailParent", &h1.root->transform(), HandPose::Relaxed, Finger::Middle).transform();
    room.nailHolder = &Seat("NailHolder", &h1.root->transform(), HandPose::Relaxed, Finger::Middle).transform();

    HandModel h2 = BuildHand("handModel2", &root.transform(), HandPose::Spread, handAt, true);
    h2.root->SetActive(false);
    room.handModel2 = h2.root;

    // The five-finger view is seen whole by the wider shots (the celebration's): smaller than the
    // working hand and raised, fingers up and the back of the hand (the nails) to the camera,
    // turned a little on its forearm so that the thumb shows its nail too.
    const glm::quat raised = glm::angleAxis(glm::radians(-72.0f), vec3(1, 0, 0)) *
                             glm::angleAxis(glm::radians(kFiveFingerRoll), vec3(0, 0, 1));
    const vec3 allAt = StageLayout::kCam5_1.target - raised * (kFiveFingerCentre * kFiveFingerScale);
    HandModel all = BuildHand("handModelAllFingers", &root.transform(), HandPose::Spread, allAt, false, kFiveFingerScale);
    all.root->transform().SetLocalRotation(raised);
    BuildFiveFingers(room, all);
    all.root->SetActive(false);
    room.handModelAllFingers = all.root;
    room.allFingersHandRenderer = all.renderer;

    HandAssets::SeatPose world = HandAssets::PoseOf(seat);
    world.position = handAt + world.position * kHandScale;
    world.scale *= kHandScale;
    BuildPowderingStep(room, world);

    if (setup.powderingShot) room.powderingCamera = &setup.powderingShot->AddComponent<PowderingCamera>();
    return room;
}
