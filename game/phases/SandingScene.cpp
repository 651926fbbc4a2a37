#include "game/phases/SandingScene.h"

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Core.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Particles.h"
#include "engine/render/ProceduralMesh.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/assets/NailAssets.h"
#include "game/assets/Palette.h"
#include "game/assets/SalonAssets.h"
#include "game/assets/UiSprites.h"
#include "game/uikit/UiKit.h"
#include "game/phases/Brush.h"
#include "game/phases/DirtParticles.h"
#include "game/phases/Particles.h"
#include "game/phases/SandingFinger.h"
#include "game/phases/GestureHint.h"
#include "game/phases/InputManager.h"
#include "game/phases/SandingHandler.h"
#include "game/phases/SandingUiHandler.h"
#include "game/phases/StepPanel.h"
#include "game/progress/Enums.h"
#include "game/services/AudioController.h"
#include "game/services/SoundBank.h"
#include "game/stage/StageKit.h"

namespace {
namespace PM = engine::ProceduralMesh;
using Palette::Rgb;
using glm::vec2;
using glm::vec3;
using glm::vec4;

// The room is in centimetres.
constexpr float kUnit = 0.01f;

// Machine looks, MachineA to MachineG: soft glossy shells, the last two pearly.
struct MachineLook {
    vec4 color;
    float gloss;
    float metal;
};
const std::array<MachineLook, 7> kMachineLooks{{
    {Rgb(255, 158, 196), 0.82f, 0.05f},  // MachineA: bubblegum pink
    {Rgb(184, 162, 250), 0.82f, 0.05f},  // MachineB: lavender
    {Rgb(124, 218, 196), 0.8f, 0.05f},   // MachineC: mint
    {Rgb(142, 200, 255), 0.8f, 0.05f},   // MachineD: sky
    {Rgb(255, 196, 150), 0.8f, 0.05f},   // MachineE: peach
    {Rgb(250, 232, 236), 0.9f, 0.35f},   // MachineF: pearl
    {Rgb(240, 190, 170), 0.9f, 0.7f},    // MachineG: rose gold
}};

// Where the machine rests, beside the nail (room units from the nail's centre).
constexpr vec3 kMachineRest{6.2f, 0.95f, -2.4f};
// The pen's axis from its head, in the machine's own space (which is turned half round, so its
// -x points out of the picture to the right): up and towards the viewer.
const vec3 kPenAxis = glm::normalize(vec3(-0.75f, 0.6f, 0.9f));

glm::quat FromTo(vec3 a, vec3 b) {
    a = glm::normalize(a);
    b = glm::normalize(b);
    const float d = glm::dot(a, b);
    if (d > 0.9999f) return glm::quat(1, 0, 0, 0);
    if (d < -0.9999f) return glm::angleAxis(glm::pi<float>(), vec3(1, 0, 0));
    return glm::normalize(glm::quat(1.0f + d, glm::cross(a, b)));
}

// A revolved part of the pen along +y from `y0`, profile as (radius, height).
engine::Mesh Revolved(const std::vector<vec2>& profile, int segments = 40) {
    return PM::Lathe({.profile = profile, .segments = segments, .creaseAngle = 50.0f});
}

std::shared_ptr<engine::Mesh> PenBody() {
    return StageKit::Shared("sanding_machine_body", [] {
        // The grip: a slim barrel that swells under the fingers and narrows to the cord.
        return Revolved(PM::SmoothOpenCurve({{0.0f, 3.9f}, {0.92f, 3.95f}, {1.02f, 5.0f}, {1.12f, 7.5f}, {1.05f, 10.5f},
                                             {0.98f, 12.6f}, {0.0f, 12.7f}},
                                            6));
    });
}

std::shared_ptr<engine::Mesh> PenAccents() {
    return StageKit::Shared("sanding_machine_accents", [] {
        engine::Mesh ring = PM::Torus({.radius = 0.98f, .tubeRadius = 0.2f, .segments = 40, .sides = 12});
        engine::Mesh cap = Revolved(PM::SmoothOpenCurve({{0.0f, 12.5f}, {1.0f, 12.55f}, {0.95f, 13.3f}, {0.55f, 13.9f}, {0.0f, 14.0f}}, 5));
        engine::Mesh button = PM::RoundedBox({.size = {0.5f, 0.3f, 1.2f}, .radius = 0.14f});
        return PM::Merge({{&ring, glm::translate(glm::mat4(1.0f), vec3(0, 3.95f, 0))},
                          {&ring, glm::translate(glm::mat4(1.0f), vec3(0, 6.4f, 0)) * glm::scale(glm::mat4(1.0f), vec3(1.12f, 0.7f, 1.12f))},
                          {&cap, glm::mat4(1.0f)},
                          {&button, glm::translate(glm::mat4(1.0f), vec3(0.0f, 8.6f, -1.08f))}});
    });
}

std::shared_ptr<engine::Mesh> PenNose() {
    return StageKit::Shared("sanding_machine_nose", [] {
        // The collet: a polished cone from the barrel down to the bit's shaft.
        engine::Mesh cone = Revolved(PM::SmoothOpenCurve({{0.0f, 1.4f}, {0.3f, 1.42f}, {0.42f, 1.9f}, {0.78f, 3.2f}, {0.9f, 3.9f}, {0.0f, 3.95f}}, 5));
        engine::Mesh shaft = PM::Cylinder({.radiusTop = 0.13f, .radiusBottom = 0.13f, .height = 1.2f, .segments = 16});
        return PM::Merge({{&cone, glm::mat4(1.0f)}, {&shaft, glm::translate(glm::mat4(1.0f), vec3(0, 1.05f, 0))}});
    });
}

std::shared_ptr<engine::Mesh> PenBit() {
    return StageKit::Shared("sanding_machine_bit", [] {
        // A sanding band on its drum: soft rounded rims, slightly barrel shaped.
        return PM::Cylinder({.radiusTop = 0.5f, .radiusBottom = 0.5f, .height = 1.15f, .segments = 28, .bevel = 0.12f});
    });
}

std::shared_ptr<engine::Mesh> Cord() {
    return StageKit::Shared("sanding_machine_cord", [] {
        std::vector<vec3> path;
        for (int i = 0; i <= 24; ++i) {
            const float t = static_cast<float>(i) / 24.0f;
            path.push_back(vec3(std::sin(t * 2.2f) * 1.6f, 13.8f + t * 16.0f, -t * t * 6.0f));
        }
        return PM::Tube({.path = path, .radius = 0.32f, .sides = 14});
    });
}

// One chip of old polish.
std::shared_ptr<engine::Mesh> Chip() {
    return StageKit::Shared("sanding_dirt_chip", [] { engine::Mesh flake = PM::Cylinder({.radiusTop = 0.56f, .radiusBottom = 0.62f, .height = 0.22f, .segments = 7, .bevel = 0.06f, .bevelSegments = 2});
        return flake; });
}

// Worn covers: the colour the customer wore last time, faded and chipped.
struct CoverLook {
    vec4 color;
    float spacing;  // room units between chips
};
const std::array<CoverLook, 3> kCoverLooks{{
    {Rgb(226, 104, 118), 1.0f},   // faded coral red
    {Rgb(170, 110, 168), 1.08f},  // dusty plum
    {Rgb(96, 172, 176), 1.16f},   // old teal
}};

engine::GameObject& BuildCover(engine::Transform* parent, int variant) {
    const CoverLook& look = kCoverLooks[static_cast<size_t>(variant) % kCoverLooks.size()];
    auto& cover = StageKit::Node("WornCover" + std::to_string(variant), parent);
    std::array<std::shared_ptr<engine::Material>, 3> shades;
    for (int i = 0; i < 3; ++i) {
        const float k = 0.86f + 0.1f * static_cast<float>(i);
        shades[static_cast<size_t>(i)] = SalonAssets::Lit(vec4(vec3(look.color) * k, 1.0f), 0.42f);
    }
    int index = 0;
    for (float z = -SandingFinger::kNailBack + 0.45f; z < SandingFinger::kNailFront - 0.3f; z += look.spacing) {
        for (float x = -SandingFinger::kNailHalfWidth; x <= SandingFinger::kNailHalfWidth; x += look.spacing) {
            const float jx = std::sin(static_cast<float>(index) * 12.9898f) * 0.16f;
            const float jz = std::cos(static_cast<float>(index) * 78.233f) * 0.16f;
            const vec2 at(x + jx, z + jz);
            if (!SandingFinger::InsideNail(at, 0.35f)) continue;
            auto& piece = StageKit::Part("dirt" + std::to_string(index), &cover.transform(), Chip(),
                                         shades[static_cast<size_t>(index) % shades.size()],
                                         vec3(at.x, SandingFinger::NailSurface(at.x, at.y) + 0.1f, at.y),
                                         vec3(0.0f, static_cast<float>((index * 37) % 90),
                                              -glm::degrees(SandingFinger::NailSlope(at.x))));
            piece.tag = DirtParticles::kTag;
            auto& body = piece.AddComponent<engine::Rigidbody>();
            body.isKinematic = true;
            auto& box = piece.AddComponent<engine::BoxCollider>();
            box.size = vec3(1.0f, 1.2f, 1.0f);
            box.isTrigger = true;
            if (auto* r = StageKit::RendererOf(piece)) r->castShadows = false;
            ++index;
        }
    }
    return cover;
}

engine::ParticleSystem& Effect(engine::GameObject& go, engine::ParticlePreset preset) {
    auto& ps = go.AddComponent<engine::ParticleSystem>(preset);
    return ps;
}

// The machine: head (with the bit) at its origin, the pen rising from it.
engine::GameObject& BuildMachine(engine::Transform* room, SandingHandler& handler) {
    auto& machine = StageKit::Node("SandingMachine", room, kMachineRest, vec3(0.0f, 180.0f, 0.0f));
    auto& pen = StageKit::Node("Pen", &machine.transform());
    pen.transform().SetLocalRotation(FromTo(vec3(0, 1, 0), kPenAxis));
    const auto material = MachineMaterial(0);
    auto& body = StageKit::Part("Body", &pen.transform(), PenBody(), material);
    auto& accents = StageKit::Part("Accents", &pen.transform(), PenAccents(), material);
    StageKit::Part("Nose", &pen.transform(), PenNose(), SalonAssets::Lit(Rgb(238, 236, 246), 0.92f, 0.85f));
    StageKit::Part("Bit", &pen.transform(), PenBit(), SalonAssets::Lit(Rgb(255, 236, 214), 0.18f), vec3(0.0f, 0.45f, 0.0f));
    StageKit::Part("Cord", &pen.transform(), Cord(), SalonAssets::Lit(Rgb(255, 250, 252), 0.55f));
    handler.machinePart1 = StageKit::RendererOf(body);
    handler.machinePart2 = StageKit::RendererOf(accents);

    // It follows the finger; its own small volume lights sparkles over the clean nail.
    auto& rb = machine.AddComponent<engine::Rigidbody>();
    rb.isKinematic = true;
    auto& own = machine.AddComponent<engine::SphereCollider>();
    own.radius = 0.5f;
    own.isTrigger = true;
    auto& sparkle = StageKit::Node("Sparkle", &machine.transform(), vec3(0.0f, 0.4f, 0.0f));
    auto& sparkles = Effect(sparkle, engine::ParticlePreset::Sparkles);
    sparkles.settings.playOnAwake = false;
    sparkles.settings.size = {0.004f, 0.009f};
    sparkles.settings.speed = {0.01f, 0.03f};
    sparkles.settings.emitterRadius = 0.006f;
    sparkles.settings.emissionRate = 14.0f;
    sparkles.settings.startColor = Rgb(255, 255, 255);
    sparkles.settings.startColorB = Rgb(255, 214, 236);
    auto& brush = machine.AddComponent<Brush>();
    brush._sensitivity = 1.0f;
    // The machine stays within reach of the nail, wherever the finger flicks it.
    brush.reach = 0.35f;
    brush.particles = &sparkles;
    brush.onSandingMachineTouched = [&handler] { handler.FadeoutTutorialLoop(); };

    // The head: knocks the pieces off and raises the dust.
    auto& head = StageKit::Node("Head", &machine.transform());
    // A tall volume under the bit: the machine keeps its height while the nail curves and the
    // finger slopes, so the head reaches down over the whole nail.
    auto& headVolume = head.AddComponent<engine::CapsuleCollider>();
    headVolume.radius = 1.5f;
    headVolume.height = 7.0f;
    headVolume.direction = 1;
    headVolume.center = vec3(0.0f, -2.4f, 0.0f);
    headVolume.isTrigger = true;
    auto& dustObj = StageKit::Node("Dust", &head.transform(), vec3(0.0f, 0.3f, 0.0f));
    auto& dust = Effect(dustObj, engine::ParticlePreset::Dust);
    dust.settings.playOnAwake = false;
    dust.settings.emissionRate = 60.0f;
    dust.settings.size = {0.004f, 0.011f};
    dust.settings.speed = {0.02f, 0.06f};
    dust.settings.lifetime = {0.4f, 0.8f};
    dust.settings.emitterRadius = 0.008f;
    dust.settings.gravity = 0.05f;
    dust.settings.palette = {Rgb(255, 240, 244), Rgb(255, 220, 232), Rgb(250, 236, 222)};
    auto& head_ = head.AddComponent<Particles>();
    head_.particleObj = &dustObj;
    head_.sandingHandler = &handler;
    auto scrape = SoundBank::Get(SoundBank::Scrape);
    head_.audioClips = {nullptr, scrape, scrape, scrape, scrape};
    handler.particles = &head_;
    return machine;
}

// The hint's words fade out at the first touch.
std::shared_ptr<engine::AnimatorController> HintController() {
    static std::shared_ptr<engine::AnimatorController> controller = [] {
        auto loop = std::make_shared<engine::AnimationClip>("Show", true);
        loop->SetLength(1.0f);
        auto fade = std::make_shared<engine::AnimationClip>("FadeOut");
        fade->Sampler("", [](engine::GameObject& go, float t) {
            if (auto* group = go.GetComponent<engine::CanvasGroup>()) group->alpha = glm::clamp(1.0f - t / 0.3f, 0.0f, 1.0f);
        });
        fade->Active("", {{0.0f, true}, {0.31f, false}});
        fade->SetLength(0.31f);
        auto c = std::make_shared<engine::AnimatorController>();
        c->AddBool("fadeOut");
        c->AddState("Loop", loop);
        c->AddState("FadeOut", fade);
        c->AddTransition("Loop", "FadeOut").When("fadeOut", true);
        return c;
    }();
    return controller;
}

// A short pop in of an end message.
std::shared_ptr<engine::AnimatorController> PopController() {
    static std::shared_ptr<engine::AnimatorController> controller = [] {
        auto pop = std::make_shared<engine::AnimationClip>("Pop");
        pop->LocalScale("", {{0.0f, vec3(0.3f), engine::Ease::OutBack}, {0.3f, vec3(1.0f)}});
        auto c = std::make_shared<engine::AnimatorController>();
        c->AddState("Pop", pop);
        return c;
    }();
    return controller;
}

struct Panel {
    engine::GameObject* root = nullptr;
    engine::Image* bar = nullptr;
    engine::Transform* endMessages = nullptr;
    engine::GameObject* hint = nullptr;
};

Panel BuildPanel(engine::Transform* ui) {
    Panel out;
    auto& root = UiKit::Fill("SandingPanel", ui);
    auto& group = root.gameObject().AddComponent<engine::CanvasGroup>();
    group.blocksRaycasts = false;
    out.root = &root.gameObject();

    // The bar under the step dots: a machine badge and a soft track that fills pink.
    out.bar = &StepPanel::ProgressCard(&root.transform(), {.border = Palette::PinkLight,
                                                           .badge = Palette::Pink,
                                                           .badgeBorder = Rgb(255, 190, 216),
                                                           .track = Palette::PinkLight,
                                                           .fill = Palette::Pink});

    // The end messages, one shown when the nail is clean.
    auto& messages = UiKit::Element("EndMessages", &root.transform(), {0.5f, 0.5f}, {900, 200}, {0, 430});
    out.endMessages = &messages.transform();
    const std::array<std::pair<const char*, const char*>, 4> texts{{{"sanding_done_1", "Squeaky clean!"},
                                                                   {"sanding_done_2", "Perfect!"},
                                                                   {"sanding_done_3", "So smooth!"},
                                                                   {"sanding_done_4", "Great job!"}}};
    for (const auto& [key, fallback] : texts) {
        auto& msg = UiKit::Fill(std::string("EndMessage_") + key, &messages.transform());
        UiKit::Label(msg, UiKit::Text(key, fallback),
                     UiKit::LabelStyle{.size = 118, .color = Palette::White, .outline = Palette::PinkDark,
                                       .outlineWidth = 7, .shadow = true});
        msg.gameObject().AddComponent<engine::Animator>(PopController());
        msg.gameObject().SetActive(false);
    }

    // The hint, near the bottom: a line that says what to do (the hand shows how, on the nail).
    auto& hint = StepPanel::Hint(&root.transform(), "tutorialLoop", "sanding_hint", "Drag to sand off the old polish", {});
    hint.gameObject().AddComponent<engine::CanvasGroup>();
    hint.gameObject().AddComponent<engine::Animator>(HintController());
    out.hint = &hint.gameObject();

    root.gameObject().AddComponent<SandingUiHandler>().endMessagesParent = out.endMessages;
    root.gameObject().SetActive(false);
    return out;
}
}  // namespace

std::shared_ptr<engine::Material> MachineMaterial(int machineIndex) {
    static std::array<std::shared_ptr<engine::Material>, 7> made;
    const size_t i = static_cast<size_t>(glm::clamp(machineIndex, 0, 6));
    if (!made[i]) {
        const MachineLook& look = kMachineLooks[i];
        made[i] = SalonAssets::Lit(look.color, look.gloss, look.metal);
        made[i]->name = std::string(EnumName(static_cast<Machine>(i)));
    }
    return made[i];
}

void RegisterMachineMaterials() {
    for (int i = 0; i < 7; ++i)
        engine::Resources::Registry().Register<engine::Material>(
            std::string(SandingHandler::kMachineMaterialPath) + std::string(EnumName(static_cast<Machine>(i))), MachineMaterial(i));
}

SandingRoom BuildSandingRoom(const SandingRoomSetup& setup) {
    RegisterMachineMaterials();
    SandingRoom out;
    auto& step = StageKit::Node("SandingStep", setup.parent, setup.nailPosition, vec3(0.0f), vec3(kUnit));
    step.SetActive(false);
    auto& handler = step.AddComponent<SandingHandler>();
    out.sandingStep = &step;
    out.sandingHandler = &handler;

    if (setup.nailParent) {
        // On the shared hand: the room's origin at the nail's middle, turned with it, a room
        // unit a third of the nail's half width (the machine and its rest were made for a nail
        // three units wide each side).
        engine::Transform& seat = *setup.nailParent;
        const float nailUnit = seat.lossyScale().x;
        const float middle = NailAssets::NaturalNail()->bounds.center.z;
        step.transform().SetPosition(seat.TransformPoint(vec3(0.0f, 0.0f, middle)));
        step.transform().SetRotation(seat.rotation());
        step.transform().SetLocalScale(vec3(nailUnit / 3.0f));
        handler.nailParent = &seat;
        handler.pieceUnitScale = nailUnit / 3.0f;
        for (int v = 0; v < NailAssets::kWornCoverCount; ++v)
            handler.sandNails.push_back([v](engine::Transform* parent) -> engine::GameObject& { return NailAssets::BuildWornCover(parent, v); });
        handler.normalNail = setup.normalNail;
        // The machine's own volume lights sparkles over the clean nail.
        if (engine::GameObject* nail = setup.normalNail) {
            nail->tag = SandingFinger::kNormalNailTag;
            if (!nail->GetComponent<engine::Collider>()) {
                const engine::Bounds b = NailAssets::NaturalNail()->bounds;
                auto& box = nail->AddComponent<engine::BoxCollider>();
                box.center = b.center;
                box.size = glm::max(b.size(), vec3(0.3f));
            }
        }
    } else {
        auto& seat = StageKit::Node("nailParent", &step.transform());
        handler.nailParent = &seat.transform();
        handler.pieceUnitScale = kUnit;
        for (int v = 0; v < static_cast<int>(kCoverLooks.size()); ++v)
            handler.sandNails.push_back([v](engine::Transform* parent) -> engine::GameObject& { return BuildCover(parent, v); });
    }

    auto& machine = BuildMachine(&step.transform(), handler);
    handler.tool = &machine.transform();
    out.machine = &machine;

    // A shine over the clean nail while the machine leaves.
    auto& shine = StageKit::Node("CleanShine", &step.transform(), vec3(0.0f, 1.2f, 0.0f));
    auto& shineFx = Effect(shine, engine::ParticlePreset::Sparkles);
    shineFx.settings.emitterRadius = 0.03f;
    shineFx.settings.size = {0.008f, 0.016f};
    shineFx.settings.speed = {0.01f, 0.04f};
    shineFx.settings.burstCount = 14;
    shineFx.settings.emissionRate = 10.0f;
    shineFx.settings.startColor = Rgb(255, 255, 255);
    shineFx.settings.startColorB = Rgb(255, 226, 240);
    shine.SetActive(false);
    handler.particleEffect = &shine;

    handler.audio_sandMachine = std::make_unique<engine::AudioSource>(AudioController::kFirstFreeChannel + 1);
    handler.audio_sandMachine->clip = SoundBank::Get(SoundBank::MachineBuzz);
    handler.audio_sandMachine->loop = true;

    if (setup.haptics) handler.particles->vibration = setup.haptics;

    if (setup.gameplayUi) {
        Panel panel = BuildPanel(setup.gameplayUi);
        out.sandingUiPanel = panel.root;
        handler.progressBar = panel.bar;
        handler.tutorialLoop = panel.hint;
    }

    // When the player rests, a hand scrubs over the old polish.
    auto& gesture = step.AddComponent<GestureHint>();
    gesture.kind = GestureHint::Kind::Scrub;
    gesture.waiting = [&handler] {
        return !handler.SANDING_DONE && !handler.moveMachineOut && InputManager::inst && InputManager::inst->IS_READY_TO_MOVE;
    };
    gesture.points = [&handler]() -> std::vector<vec2> {
        engine::GameObject* cover = handler.sandNail.Get();
        if (!cover) cover = handler.normalNail;
        const engine::UiRect box = cover ? GestureHints::ScreenBox(*cover) : engine::UiRect{};
        if (box.width <= 0.0f) return {};
        const float y = box.y + box.height * 0.45f;
        return {vec2(box.x + box.width * 0.15f, y), vec2(box.xMax() - box.width * 0.15f, y)};
    };
    return out;
}
