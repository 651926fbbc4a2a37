/*
 * Builds the whole nail decorating step from code: the nail with its stencil brush, bottle,
 * stencil places and charms, the design panel over it, and the free-painting and marble designs.
 * BuildDecorationRoom creates the step object and its StencilStepHandler first, then the canvas
 * with its StencilUiHandler, and fills both with raw pointers to the objects it makes; the helper
 * functions each build one piece and hand it back or store it in one of these handlers.
 * BuildPainting and BuildMarble come last because they read the panel fields and cards already
 * stored there. After that the callbacks carry control: a card's button calls the panel handler or
 * raises its event, and the gesture hints and the painting and marble callbacks read the current
 * nail through the step handler. The step, the canvas and the tools start inactive, so the order
 * here is one of construction, not of what the player sees.
 */
#include "game/nailart/DecorationScene.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Core.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Particles.h"
#include "engine/render/ProceduralMesh.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/assets/GuideSprites.h"
#include "game/assets/NailArtAssets.h"
#include "game/assets/NailAssets.h"
#include "game/progress/Progress.h"
#include "game/assets/Palette.h"
#include "game/assets/SalonAssets.h"
#include "game/assets/SdfPainter.h"
#include "game/assets/UiSprites.h"
#include "game/uikit/Pulse.h"
#include "game/uikit/UiKit.h"
#include "game/nailart/Accessory.h"
#include "engine/paint/Paint.h"
#include "game/states/PlayPhasesConductor.h"
#include "game/nailart/MarblePaintingController.h"
#include "game/nailart/MarbleScene.h"
#include "game/nailart/PaintableBlur.h"
#include "game/stage/CameraManager.h"
#include "game/nailart/PolishingState.h"
#include "game/phases/GestureHint.h"
#include "game/phases/InputManager.h"
#include "game/phases/PaintableController.h"
#include "game/progress/Config.h"
#include "game/nailart/StencilBrushPainter.h"
#include "game/nailart/StencilPeelView.h"
#include "game/nailart/StencilStepHandler.h"
#include "game/nailart/StencilUiHandler.h"
#include "game/services/HapticsManager.h"
#include "game/services/SoundBank.h"
#include "game/stage/HideWhileActive.h"
#include "game/stage/StageKit.h"
#include "game/stage/StageLayout.h"

namespace {
using engine::GameObject;
using engine::RectTransform;
using engine::Transform;
using glm::vec2;
using glm::vec3;
using glm::vec4;
namespace PM = engine::ProceduralMesh;

// Metres of the play stage per nail unit (the hand is shown larger than life).
constexpr float kNailUnit = 0.025f;
// The brush's stroke space inside the nail space (a nail is 16 long there).
constexpr float kStrokeScale = 0.1875f;
// Divides a vertex's z to tell how far it lies along the nail in the peel. The outline itself runs
// from -0.05 to 3.25, slightly past this range at both ends.
constexpr float kNailLength = 3.2f;

GameObject& Go(RectTransform& rt) { return rt.gameObject(); }

// A swipe down the middle of the customer's nail, as the stencil brush, the peel and the blur
// brush are drawn (from above the nail's middle to below it).
std::vector<vec2> SwipeDownTheNail(const StencilStepHandler& handler) {
    // With no nail the box stays empty, and an empty box has width 0, so both cases leave through
    // the same test and give a path without points.
    const engine::UiRect box = handler.nailModel ? GestureHints::ScreenBox(*handler.nailModel) : engine::UiRect{};
    if (box.width <= 0.0f) return {};
    const float x = box.x + box.width * 0.5f;
    // The path starts high and ends low because y grows upwards here. A box from y = 0 to y = 100
    // gives a stroke from 90 to 10, keeping a tenth of the nail clear at each end.
    return {vec2(x, box.yMax() - box.height * 0.1f), vec2(x, box.y + box.height * 0.1f)};
}

// The outline of the stand-in nail, in nail units: cuticle curve at z = 0, rounded tip.
std::vector<vec2> NailOutline(float grow = 0.0f) {
    std::vector<vec2> pts{{-1.0f, 0.15f}, {-0.55f, 0.0f}, {0.0f, -0.05f}, {0.55f, 0.0f}, {1.0f, 0.15f},
                          {1.05f, 1.6f},  {0.9f, 2.7f},   {0.45f, 3.15f}, {0.0f, 3.25f}, {-0.45f, 3.15f},
                          {-0.9f, 2.7f},  {-1.05f, 1.6f}};
    std::vector<vec2> out = PM::SmoothClosedOutline(pts, 6);
    // Scales about the point (0, 1.6), near the middle of the nail, so the extra margin spreads to
    // both ends. With grow = 0.04 the tip control point at 3.25 goes to 3.316 and the cuticle one
    // at -0.05 to -0.116; scaling about 0 would have pushed nearly all of it past the tip.
    for (auto& p : out) p = vec2(p.x * (1.0f + grow), (p.y - 1.6f) * (1.0f + grow) + 1.6f);
    return out;
}

// A flat sheet of the outline, face up, with its texture's v running from the cuticle to the tip.
engine::Mesh Sheet(const std::vector<vec2>& outline, float depth, float bevel) {
    engine::Mesh m = PM::Extrude({.outline = outline, .depth = depth, .bevel = bevel, .bevelSegments = 2});
    // A quarter turn about x sends (x, y, z) to (x, -z, y): the outline's y becomes the length
    // along z, and the extrusion depth becomes the thickness along y. The deformations and blend
    // shapes that follow count on this, since they lift along y and measure length along z.
    PM::Transform(m, glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), vec3(1, 0, 0)));
    return m;
}

// The stand-in nail: a gently domed, glossy natural nail.
engine::Mesh StandInNail() {
    engine::Mesh m = Sheet(NailOutline(), 0.22f, 0.08f);
    // The dome depends on x alone: the middle line rises by 0.18, points at x = 1 or -1 stay where
    // they are, and the widest points at 1.05 sink by about 0.018. StencilSheetMesh repeats this
    // formula with slightly larger numbers, so a change to the curve here has to be made there
    // too.
    PM::Deform(m, [](vec3 p) { return vec3(p.x, p.y + 0.18f * (1.0f - p.x * p.x), p.z); });
    return m;
}

// The stencil sheet with its peel (blend shape 0): the tip end lifts and curls back.
std::shared_ptr<engine::Mesh> StencilSheetMesh() {
    return StageKit::Shared("NailArt/StencilSheet", [] {
        engine::Mesh m = Sheet(NailOutline(0.04f), 0.03f, 0.0f);
        // Follows the nail's dome with a little extra: at x = 0 the sheet rises by 0.225 where the
        // nail rises by 0.18. The added 0.035 is the same across the width and keeps the sheet
        // from lying in the nail's own surface.
        PM::Deform(m, [](vec3 p) { return vec3(p.x, p.y + 0.19f * (1.0f - p.x * p.x) + 0.035f, p.z); });
        std::vector<vec3> delta(m.vertices.size());
        for (size_t i = 0; i < m.vertices.size(); ++i) {
            // The clamp is needed because the grown sheet reaches past both ends of the range.
            // Without it, points behind the cuticle would get a small negative t and move during
            // the peel, and points past the tip would overshoot.
            const float t = std::clamp(m.vertices[i].z / kNailLength, 0.0f, 1.0f);
            // The lift grows with the square of t and the pull back towards the cuticle with its
            // cube, so the cuticle end stays put and the tip curls. At t = 0.5 a point moves by
            // (0, 0.55, -0.11), at t = 1 by (0, 2.2, -0.9).
            delta[i] = vec3(0.0f, 2.2f * t * t, -0.9f * t * t * t);
        }
        m.AddBlendShape("Peel", delta);
        return m;
    });
}

// The polish bottle: a rounded glass body and a tall cap.
GameObject& Bottle(Transform* parent, engine::MeshRenderer*& bodyOut) {
    auto& root = StageKit::Node("Bottle", parent, {-2.6f, 0.0f, 1.0f});
    auto body = StageKit::Shared("NailArt/BottleBody", [] {
        return PM::Lathe({.profile = PM::SmoothOpenCurve({{0.0f, 0.0f}, {0.55f, 0.02f}, {0.7f, 0.35f}, {0.62f, 0.95f},
                                                          {0.3f, 1.12f}, {0.22f, 1.2f}, {0.0f, 1.2f}}, 6),
                          .segments = 40});
    });
    auto cap = StageKit::Shared("NailArt/BottleCap", [] { return PM::Cylinder({.radiusTop = 0.22f, .radiusBottom = 0.26f, .height = 1.1f, .bevel = 0.06f}); });
    auto& bodyGo = StageKit::Part("Body", &root.transform(), body, SalonAssets::Lit(Palette::PinkLight, 0.9f));
    bodyOut = StageKit::RendererOf(bodyGo);
    StageKit::Part("Cap", &root.transform(), cap, SalonAssets::Lit(Palette::Plum, 0.8f, 0.1f), {0.0f, 1.7f, 0.0f});
    return root;
}

// What BuildBrush hands to the step handler. The pointers own nothing; the objects belong to the
// scene under group. Note that bottle is the renderer of the glass body, not the bottle's root
// object.
struct BrushParts {
    GameObject* group = nullptr;
    StencilBrushPainter* painter = nullptr;
    engine::MeshRenderer* stick = nullptr;
    engine::MeshRenderer* tip = nullptr;
    engine::MeshRenderer* bottle = nullptr;
};

// The nesting separates the concerns: the stroke space sets the unit, the brush object carries the
// position and the painter, and Look and Lean only change how it is drawn. Moving the brush object
// therefore never has to account for the drawn size or tilt.
BrushParts BuildBrush(Transform* nailSpace) {
    BrushParts out;
    auto& group = StageKit::Node("StencilBrushParent", nailSpace);
    out.group = &group;
    // The bottle hangs under the group and not under the stroke space, so it keeps nail units and
    // stays still while the brush moves.
    Bottle(&group.transform(), out.bottle);
    // The stroke space, where the brush's positions are given.
    auto& strokeSpace = StageKit::Node("StrokeSpace", &group.transform(), vec3(0.0f), vec3(0.0f), vec3(kStrokeScale));
    auto& brush = StageKit::Node("StencilBrush", &strokeSpace.transform());
    // The brush itself is drawn twice its stroke-space size, so its handle reads on screen.
    auto& look = StageKit::Node("Look", &brush.transform(), vec3(0.0f), vec3(0.0f), vec3(2.0f));
    // The brush leans back towards the player, bristles down.
    auto& lean = StageKit::Node("Lean", &look.transform(), vec3(0.0f), vec3(-28.0f, 0.0f, 0.0f));
    auto stickMesh = StageKit::Shared("NailArt/BrushStick", [] {
        engine::Mesh handle = PM::Cylinder({.radiusTop = 0.5f, .radiusBottom = 0.6f, .height = 11.0f, .bevel = 0.3f});
        engine::Mesh ferrule = PM::Cylinder({.radiusTop = 0.62f, .radiusBottom = 0.62f, .height = 1.4f});
        // The last number of each entry is the material slot: handle 0, ferrule 1. The two
        // materials set on the stick's renderer below follow the same order, so swapping one
        // without the other swaps the colours.
        return PM::Merge({{&handle, glm::translate(glm::mat4(1.0f), vec3(0.0f, 9.2f, 0.0f)), 0},
                          {&ferrule, glm::translate(glm::mat4(1.0f), vec3(0.0f, 3.2f, 0.0f)), 1}});
    });
    auto& stick = StageKit::Part("BrushStick", &lean.transform(), stickMesh, SalonAssets::Lit(Palette::Plum, 0.8f));
    out.stick = StageKit::RendererOf(stick);
    // Replaces the single material given to Part, because the merged mesh has two slots to fill.
    out.stick->materials = {SalonAssets::Lit(Palette::Plum, 0.8f), SalonAssets::Lit(Palette::Pink, 0.8f)};
    auto tipMesh = StageKit::Shared("NailArt/BrushTip", [] {
        engine::Mesh m = PM::Lathe({.profile = PM::SmoothOpenCurve({{0.0f, 0.0f}, {0.45f, 0.5f}, {0.6f, 1.6f}, {0.55f, 2.6f}}, 5),
                                    .segments = 20, .capTop = true});
        // Pressed: the bristles splay and bend along the stroke.
        std::vector<vec3> delta(m.vertices.size());
        for (size_t i = 0; i < m.vertices.size(); ++i) {
            // Measures closeness to the bristle point: 1 at y = 0, 0 at y = 2.6 where the bristles
            // meet the ferrule. The top ring therefore does not move when pressed and no gap opens
            // there.
            const float low = std::clamp(1.0f - m.vertices[i].y / 2.6f, 0.0f, 1.0f);
            // Halfway up, at y = 1.3, low is 0.5: the vertex spreads sideways by a quarter of its
            // x, rises by 0.275 and bends by 0.225 along z. The squared bend keeps the root stiff
            // and lets the point trail.
            delta[i] = vec3(m.vertices[i].x * 0.5f * low, 0.55f * low, 0.9f * low * low);
        }
        m.AddBlendShape("Pressed", delta);
        return m;
    });
    auto& tip = StageKit::Part("BrushTip", &lean.transform(), tipMesh, SalonAssets::Lit(Palette::Pink, 0.8f));
    out.tip = StageKit::RendererOf(tip);
    auto& painter = brush.AddComponent<StencilBrushPainter>();
    painter.brushTip = out.tip;
    painter.audioClip = SoundBank::Get(SoundBank::Scrape);
    out.painter = &painter;
    // After a stencil stroke the bottle and the brush go, out of the peel's way.
    GameObject* bottleRoot = out.bottle ? &out.bottle->gameObject().transform().parent()->gameObject() : nullptr;
    // Hides the Look node and not the brush object, because the painter component lives on the
    // brush object and would be switched off together with it. Both pointers are captured by
    // value, and what they point to lives under the same group as the painter.
    painter.hideBottle = [bottleRoot, lookObj = &look] {
        if (bottleRoot) bottleRoot->SetActive(false);
        lookObj->SetActive(false);
    };
    painter.showBottle = [bottleRoot, lookObj = &look] {
        if (bottleRoot) bottleRoot->SetActive(true);
        lookObj->SetActive(true);
    };
    // Starts hidden. The hint for the brush gesture tests whether this group is active in the
    // hierarchy, so its state also tells whether a stroke can be waited for.
    group.SetActive(false);
    return out;
}

// One accessory spot: a glowing ring marker (child 0) and a sparkle burst (child 1), with the
// trigger the accessory finds.
GameObject& Spot(const std::string& name, Transform* parent, vec3 at) {
    auto& spot = StageKit::Node(name, parent, at);
    auto ring = StageKit::Shared("NailArt/SpotRing", [] { return PM::Torus({.radius = 0.55f, .tubeRadius = 0.05f}); });
    StageKit::Part("Marker", &spot.transform(), ring, SalonAssets::Glow(art::Hex("#fff2a8")));
    auto& burst = StageKit::Node("Burst", &spot.transform());
    auto& ps = burst.AddComponent<engine::ParticleSystem>(engine::ParticlePreset::Sparkles);
    // No loop and an emission rate of zero leave the burst of 26 as the only source of particles,
    // so each play is one puff of sparkles and not a steady stream.
    ps.settings.loop = false;
    ps.settings.burstCount = 26;
    ps.settings.emissionRate = 0.0f;
    ps.settings.size = {0.02f, 0.05f};
    ps.settings.speed = {0.05f, 0.15f};
    ps.settings.emitterRadius = 0.02f;
    // Kept inactive so that the sparkles do not play when the spot itself is shown.
    burst.SetActive(false);
    auto& col = spot.AddComponent<engine::SphereCollider>();
    // A trigger reports overlap without pushing anything, so a charm can be dragged right into the
    // spot. The tag set below is what tells this collider from others.
    col.isTrigger = true;
    col.radius = 0.6f;
    spot.tag = "accessory_target";
    return spot;
}

// Builds the spots first and the charms second, because each charm receives the finished list of
// groups. The position in the handler's lists is the charm's number k, and the panel's icons are
// filled in the same order.
void BuildAccessories(Transform* nailSpace, StencilStepHandler& handler, HapticsManager* haptics) {
    // Seven spot groups, one per nail shape (the stand-in and every shape share one place).
    std::vector<GameObject*> groups;
    const vec3 spotAt{0.0f, 0.42f, 1.55f};
    // The count matches the seven stencil parents made in BuildDecorationRoom; both lists are
    // meant to be indexed by nail shape, so they have to grow together.
    for (int s = 0; s < 7; ++s) {
        auto& group = StageKit::Node("AccessoryTargets" + std::to_string(s), nailSpace);
        // Normal is child 0 and Vip child 1 of each group. The spots inside are numbered from 1,
        // the same way the charms' holders are named below, so spot and charm of one number share
        // the number in their names.
        auto& normal = StageKit::Node("Normal", &group.transform());
        auto& vip = StageKit::Node("Vip", &group.transform());
        for (int k = 0; k < NailArtAssets::kNormalAccessoryCount; ++k) Spot("Spot" + std::to_string(k + 1), &normal.transform(), spotAt);
        for (int k = 0; k < NailArtAssets::kVipAccessoryCount; ++k) Spot("Spot" + std::to_string(k + 1), &vip.transform(), spotAt);
        group.SetActive(false);
        groups.push_back(&group);
    }
    // The start lies about 2.29 units from the spot, while the two spheres touch only within 0.7 ×
    // 1.15 + 0.6 = 1.405 units. A charm at rest therefore does not already overlap its target.
    const vec3 start{-2.25f, 0.42f, 1.1f};  // beside the nail, the widest charm still in the picture
    // Captures by reference, which is fine because make is called only inside this function, after
    // groups has been filled. Calling it earlier would give the charm an empty target list.
    auto make = [&](bool vip, int k) {
        auto& holder = StageKit::Node(std::to_string(k + 1), nailSpace, {}, {}, vec3(1.15f));
        NailArtAssets::BuildAccessory(vip, k, &holder.transform());
        auto& col = holder.AddComponent<engine::SphereCollider>();
        col.radius = 0.7f;
        auto& body = holder.AddComponent<engine::Rigidbody>();
        // Kinematic and without gravity: the charm goes where code puts it and does not fall or
        // get knocked away, yet it still has a body for the trigger to meet.
        body.isKinematic = true;
        body.useGravity = false;
        // The holder is switched off before the Accessory is added, so the component is attached
        // and its fields are filled while the object is inactive.
        holder.SetActive(false);
        auto& a = holder.AddComponent<nailart::Accessory>();
        a.startPos = start;
        a.stencilStepHandler = &handler;
        a.nailAccessoryTarget = groups;
        a.vibration = haptics;
        a.audioClip = SoundBank::Get(SoundBank::Star);
        return &holder;
    };
    for (int k = 0; k < NailArtAssets::kNormalAccessoryCount; ++k) handler.accessories.push_back(make(false, k));
    for (int k = 0; k < NailArtAssets::kVipAccessoryCount; ++k) handler.accessories_vip.push_back(make(true, k));
}

// ---- The panel ------------------------------------------------------------------------------

UiKit::LabelStyle Title() { return {.size = 54, .color = Palette::Plum}; }

// An entry of a picker: a rounded button with a picture ("img") and its number ("id", hidden);
// `marker` adds a selection ring as child 0.
GameObject& Entry(const std::string& name, Transform* parent, bool marker) {
    // The entries are square here, but inside a Grid the layout's cell size decides their final
    // size.
    auto& rt = UiKit::Element(name, parent, {0.5f, 0.5f}, {160, 160});
    if (marker) {
        // The ring is made before the button's own parts so that it comes first among the
        // children. The negative insets let it stick out 10 units on each side, which is what
        // makes it visible behind the face.
        auto& ring = UiKit::Fill("Selected", &rt.transform(), {-10, -10, -10, -10});
        UiKit::Panel(ring, Palette::Pink, 40, false);
        Go(ring).SetActive(false);
    }
    UiKit::ButtonFace(rt, Palette::Cream, 34);
    auto& img = UiKit::Fill("img", &rt.transform(), {14, 14, 14, 14});
    auto& image = UiKit::Picture(img, nullptr);
    // The picture covers most of the button. With raycasts off, a press on it reaches the button
    // underneath.
    image.raycastTarget = false;
    auto& id = UiKit::Fill("id", &rt.transform());
    UiKit::Label(id, "0");
    // The number serves as data on the entry and is not meant to be seen, so only its object is
    // hidden and the label keeps its text.
    Go(id).SetActive(false);
    return Go(rt);
}

// Takes bottom before top, while the insets below want top before bottom. The default top inset of
// 140 leaves room for the title above the cells; callers raise bottom when a button sits below, as
// the pattern grid does with 160.
GameObject& Grid(const std::string& name, Transform* parent, vec2 cell, int columns, float bottom = 40, float top = 140) {
    auto& rt = UiKit::Fill(name, parent, {30, 30, top, bottom});
    auto& grid = Go(rt).AddComponent<engine::GridLayoutGroup>();
    grid.cellSize = cell;
    grid.spacing = {22, 22};
    // The column count is fixed, so cell size and columns have to fit the width by hand. In a
    // 1020-wide panel with 30 on each side there are 960 units: six cells of 124 with gaps of 22
    // take 854, a seventh would need 1000.
    grid.constraint = engine::GridLayoutGroup::Constraint::FixedColumnCount;
    grid.constraintCount = columns;
    grid.childAlignment = engine::TextAnchor::MiddleCenter;
    return Go(rt);
}

// A design card of the choice row: the button face, the design's picture on a cream disc and its
// name. Its price corner ("slot") is what the panel's slot looks address by child: 0 the price
// badge (a video or a ticket), 1 the video's ring, 2 the VIP crown, 3 the ticket's ring.
struct DesignCard {
    GameObject* card = nullptr;
    GameObject* slot = nullptr;
};

DesignCard Card(const std::string& name, Transform* row, std::shared_ptr<engine::Sprite> art, const std::string& caption,
                vec4 color) {
    // Four cards of 228 with three gaps of 16 take 960 units and so fit the 980-wide row. A fifth
    // card or a wider one would not.
    auto& rt = UiKit::Element(name, row, {0.5f, 0.5f}, {228, 318});
    UiKit::ButtonFace(rt, color, 44);
    auto& disc = UiKit::Element("disc", &rt.transform(), {0.5f, 0.6f}, {176, 176});
    // A corner radius of 88 on a square of 176 makes the panel a full circle.
    UiKit::Panel(disc, Palette::Cream, 88, false).raycastTarget = false;
    auto& artRt = UiKit::Fill("art", &disc.transform(), {14, 14, 14, 14});
    UiKit::Picture(artRt, std::move(art));
    auto& label = UiKit::Element("caption", &rt.transform(), {0.5f, 0.11f}, {208, 64});
    UiKit::Label(label, caption,
                 {.size = 40, .color = Palette::White, .outline = glm::vec4(glm::vec3(color) * 0.6f, 1.0f), .outlineWidth = 3})
        .wrap = false;

    auto& slot = UiKit::Element("slot", &rt.transform(), {1.0f, 1.0f}, {92, 92}, {-6, -6});
    // The pivot is moved to the middle so that the badge straddles the card's corner and the rings
    // pulse about their own centre.
    slot.pivot = {0.5f, 0.5f};
    auto& price = UiKit::Fill("icon", &slot.transform());
    UiKit::Picture(price, GuideSprites::VideoBadge());
    // A helper for the two pulsing rings. It is called once before and once after the crown is
    // made, and that split is what gives the children their numbers; grouping the two calls would
    // shift the crown from 2 to 1.
    auto ring = [&](const char* ringName, vec4 tint) {
        auto& r = UiKit::Fill(ringName, &slot.transform(), {-8, -8, -8, -8});
        UiKit::Picture(r, GuideSprites::TouchRing(), tint);
        r.gameObject().AddComponent<Pulse>().amount = 0.06f;
        Go(r).SetActive(false);
    };
    ring("video", Palette::Gold);
    auto& vip = UiKit::Fill("vip", &slot.transform());
    UiKit::Picture(vip, UiSprites::Get(UiSprites::Icon::Crown));
    Go(vip).SetActive(false);
    ring("ticket", Palette::Mint);
    return {&Go(rt), &Go(slot)};
}

// The free-painting colours: the bottles on their buttons and the bottle on the table.
std::shared_ptr<PaintableConfig> PaintingConfig() {
    auto config = std::make_shared<PaintableConfig>();
    for (StencilColor c : {StencilColor::Pink, StencilColor::Red, StencilColor::Orange, StencilColor::Purple,
                           StencilColor::SkyBlue, StencilColor::LightGreen, StencilColor::Yellow, StencilColor::White}) {
        auto colour = std::make_shared<PaintableColorConfig>();
        auto hex = ParseHtmlColor(Config::ReturnStencilHexColor(c).first);
        // A colour text that cannot be parsed becomes white, so the entry still exists and the
        // list keeps its length and order.
        colour->color = hex ? *hex : vec4(1.0f);
        // The enum's name is part of the resource path, so renaming a StencilColor value also
        // changes which picture is looked up.
        colour->sprite = engine::Resources::Load<engine::Sprite>("Prefab/Stencil/BottleImages/" + std::string(EnumName(c)));
        colour->bottleMaterial = SalonAssets::Lit(colour->color, 0.9f, 0.1f);
        config->availableColors.push_back(colour);
    }
    // A template as a function: each call builds one fresh button under the given row. The picture
    // stays empty here, and the view gets the image it has to fill.
    config->colorButtonTemplate = [](Transform* row) -> PaintableColorChangeButtonView& {
        auto& rt = UiKit::Element("ColorButton", row, {0.5f, 0.5f}, {110, 150});
        auto& button = UiKit::ButtonFace(rt, Palette::Cream, 30);
        auto& img = UiKit::Fill("bottle", &rt.transform(), {10, 10, 10, 10});
        auto& image = UiKit::Picture(img, nullptr);
        image.raycastTarget = false;
        auto& view = Go(rt).AddComponent<PaintableColorChangeButtonView>();
        view.bottleImage = &image;
        // The capture refers to the component itself and not to the local name, so it stays valid
        // after this function returns. View and button sit on the same object and go away
        // together.
        UiKit::OnClick(button, [&view] { view.OnPressed(); });
        return view;
    };
    // The radii above are in the painting's own units: 0.04 is 0.15 nail units (a nail is 2 wide).
    config->worldScale = 0.094f;
    return config;
}

// A panel that fades with its step: a canvas group starting closed.
engine::CanvasGroup& FadingGroup(GameObject& go) {
    auto& group = go.AddComponent<engine::CanvasGroup>();
    group.alpha = 0.0f;
    group.interactable = false;
    group.blocksRaycasts = false;
    return group;
}

// Free painting and its blur pass: the controller with the paint layer's hitters and decal, the
// colour panel, the fingertip brush, the bottle, the blur brush and their panels.
void BuildPainting(Transform* nailSpace, Transform* canvas, StencilStepHandler& handler, StencilUiHandler& ui,
                   const DecorationSetup& setup) {
    // The step's objects in nail space: the bottle on the table and the fingertip brush.
    auto& paintStep = StageKit::Node("PaintStep", nailSpace);
    engine::MeshRenderer* bottleBody = nullptr;
    Bottle(&paintStep.transform(), bottleBody);
    // The view goes on the bottle's root but recolours the body renderer. The lookup works because
    // Bottle gives its root this exact name.
    paintStep.transform().Find("Bottle")->gameObject().AddComponent<PaintableBottleView>()._renderer = bottleBody;
    // The rest node holds the place where the tool waits, and the tool sits at its local origin.
    // Returning the tool to rest therefore only needs a local position of zero.
    auto& toolRest = StageKit::Node("FingertipRest", &paintStep.transform(), {1.6f, 1.6f, -0.4f});
    auto& tool = StageKit::Node("FingertipBrush", &toolRest.transform(), {}, {-30.0f, 0.0f, 0.0f}, vec3(0.07f));
    // The same name as in BuildBrush fetches the bristle mesh made there, with its Pressed blend
    // shape; the function given here is only a filler. This relies on BuildBrush having run first,
    // otherwise the empty mesh would be registered under the name. The stick below works the same
    // way.
    auto tipMesh = StageKit::Shared("NailArt/BrushTip", [] { return engine::Mesh{}; });
    auto& tip = StageKit::Part("Tip", &tool.transform(), tipMesh, SalonAssets::Lit(Palette::Pink, 0.8f));
    auto stick = StageKit::Shared("NailArt/BrushStick", [] { return engine::Mesh{}; });
    auto& stickGo = StageKit::Part("Stick", &tool.transform(), stick, SalonAssets::Lit(Palette::Plum, 0.8f));
    // Two materials again, in the order of the merged stick mesh: handle, then ferrule.
    StageKit::RendererOf(stickGo)->materials = {SalonAssets::Lit(Palette::Plum, 0.8f), SalonAssets::Lit(Palette::Gold, 0.8f, 0.8f)};
    auto& toolView = tool.AddComponent<PaintableToolView>();
    toolView.tipRenderer = StageKit::RendererOf(tip);
    toolView.hoverScale = kNailUnit * 0.5f;
    // Hidden until the painting step begins. The controller that switches it on sits on a separate
    // object, since a component inside an inactive object could not be relied on to wake it.
    paintStep.SetActive(false);

    // The blur brush, in the stroke space (a nail is 16 long there).
    auto& blurSpace = StageKit::Node("BlurSpace", nailSpace, vec3(0.0f, 0.35f, 0.0f), vec3(0.0f), vec3(kStrokeScale));
    auto& blurStep = StageKit::Node("BlurStep", &blurSpace.transform());
    auto& blurBrush = StageKit::Node("BlurBrush", &blurStep.transform());
    // Tilt, lift and size are applied to the look only. The ray ends below hang on the brush
    // itself, so the ray stays straight up and down however the brush is drawn.
    auto& blurLook = StageKit::Node("Look", &blurBrush.transform(), vec3(0.0f, 1.0f, 0.0f), vec3(-20.0f, 0.0f, 0.0f), vec3(2.4f));
    auto& blurTip = StageKit::Part("Tip", &blurLook.transform(), tipMesh, SalonAssets::Lit(art::Hex("#fff4fa"), 0.5f));
    auto& blurStick = StageKit::Part("Stick", &blurLook.transform(), stick, SalonAssets::Lit(Palette::Lavender, 0.8f));
    StageKit::RendererOf(blurStick)->materials = {SalonAssets::Lit(Palette::Lavender, 0.8f), SalonAssets::Lit(Palette::Metal, 0.9f, 0.8f)};
    // The ray runs from 12 above to 12 below the brush in stroke units, that is 2.25 nail units
    // each way. It passes right through the nail wherever the brush is over it, whatever the
    // height of the dome at that point.
    auto& rayStart = StageKit::Node("RayStart", &blurBrush.transform(), vec3(0.0f, 12.0f, 0.0f));
    auto& rayEnd = StageKit::Node("RayEnd", &blurBrush.transform(), vec3(0.0f, -12.0f, 0.0f));
    auto& blurView = blurBrush.AddComponent<PaintableBlurToolView>();
    blurView.brushTip = StageKit::RendererOf(blurTip);
    blurView.blurRaycastStart = &rayStart.transform();
    blurView.blurRaycastEnd = &rayEnd.transform();
    // In stroke units as well: 4 to either side is 0.75 nail units, inside the nail's half width
    // of about 1, and 0 to 15 along the nail is 0 to 2.81 nail units.
    blurView._horizontalBounds = {-4.0f, 4.0f};
    blurView._verticalBounds = {0.0f, 15.0f};
    blurStep.SetActive(false);

    // The colour panel with its row of bottles and the finish button.
    auto& colours = UiKit::Element("PaintColors", canvas, {0.5f, 0.0f}, {1020, 430}, {0, 60});
    UiKit::Panel(colours, vec4(Palette::Cream.r, Palette::Cream.g, Palette::Cream.b, 0.94f), 56, true);
    auto& panelView = Go(colours).AddComponent<PaintablePanelView>();
    // The canvas group goes on the same object as the view, so the view fades the background, the
    // bottles and the finish button together.
    panelView._canvasGroup = &FadingGroup(Go(colours));
    auto& row = UiKit::Element("ColorRow", &colours.transform(), {0.5f, 1.0f}, {980, 170}, {0, -115});
    auto& rowLayout = Go(row).AddComponent<engine::HorizontalLayoutGroup>();
    rowLayout.spacing = 10;
    rowLayout.childAlignment = engine::TextAnchor::MiddleCenter;
    // The row starts without buttons; the config's colorButtonTemplate is what makes one.
    Go(row).AddComponent<PaintableColorChangeLayoutView>();
    auto& finish = UiKit::Element("btn_finish", &colours.transform(), {0.5f, 0.0f}, {420, 110}, {0, 25});
    auto& finishView = Go(finish).AddComponent<PaintableFinishButtonView>();
    UiKit::OnClick(UiKit::PillButton(finish, UiKit::Text("paint_done", "Done"), Palette::Mint, 54), [&finishView] { finishView.OnPressed(); });

    // The blur panel: its finish button and the hint.
    auto& blurPanel = UiKit::Element("BlurPanel", canvas, {0.5f, 0.0f}, {1020, 200}, {0, 60});
    // Shares its place with the colour panel above. Both start closed, and only one of them is
    // meant to be open at a time.
    auto& blurPanelView = Go(blurPanel).AddComponent<PaintableBlurPanelView>();
    blurPanelView._canvasGroup = &FadingGroup(Go(blurPanel));
    auto& blurFinish = UiKit::Element("btn_blurFinish", &blurPanel.transform(), {0.5f, 0.0f}, {420, 110}, {0, 25});
    auto& blurFinishView = Go(blurFinish).AddComponent<PaintableBlurFinishButton>();
    UiKit::OnClick(UiKit::PillButton(blurFinish, UiKit::Text("paint_done", "Done"), Palette::Lavender, 54),
                   [&blurFinishView] { blurFinishView.OnPressed(); });
    auto& blurHint = UiKit::Element("BlurHint", canvas, {0.5f, 0.0f}, {900, 130}, {0, 330});
    UiKit::Panel(blurHint, vec4(Palette::Plum.r, Palette::Plum.g, Palette::Plum.b, 0.75f), 65, false).raycastTarget = false;
    UiKit::Label(UiKit::Fill("text", &blurHint.transform(), {30, 30, 10, 10}), UiKit::Text("design_swipe_blur", "Swipe down to blend"),
                 {.size = 48, .color = Palette::White}).raycastTarget = false;
    // Unlike the two panels, the hint has no canvas group and is switched on and off as an object.
    Go(blurHint).SetActive(false);

    // The controller with the paint layer's pieces; hidden until painting starts.
    auto& controllerGo = engine::CreateGameObject("PaintableController");
    // Switched off before the components are added, so the controller gets its config, canvas and
    // tool while its object is inactive.
    controllerGo.SetActive(false);
    auto& hitScreen = controllerGo.AddComponent<engine::HitScreen>();
    (void)hitScreen;
    // Raycast mode makes it hit what lies on the line between two points, in contrast to the
    // screen hitter beside it. The two hitters and the decal share the controller's object.
    auto& hitBetween = controllerGo.AddComponent<engine::HitBetween>();
    hitBetween.mode = engine::HitBetween::Mode::Raycast;
    controllerGo.AddComponent<engine::PaintDecal>();
    auto& controller = controllerGo.AddComponent<PaintableController>();
    controller.config = PaintingConfig();
    controller.iscalulatingColorStep = true;
    controller.colorCanvas = &Go(colours);
    controller.freePaintingTool = &paintStep;
    controller.btn_finish = &Go(finish);
    // Hands the controller one more set of subscriptions to make along with its own, so that the
    // blur requests are listened to for as long as the list it passes in.
    controller.listenMore = [](PaintableController& c, engine::Subscriptions& into) { ListenToBlurRequests(c, into); };

    // Views that follow the controller's requests for the whole run.
    auto& views = engine::CreateGameObject("PaintingViews");
    auto& stepController = views.AddComponent<PaintableStepController>();
    stepController.paintStep = &paintStep;
    auto& nailView = views.AddComponent<PaintableNailView>();
    // Asks the handler at each call and does not store the pointer, so the view follows whatever
    // nail the handler currently holds.
    nailView.nail = [&handler] { return handler.nailModel; };
    auto& blurSteps = views.AddComponent<PaintableBlurStepController>();
    blurSteps.blurStep = &blurStep;
    blurSteps.handTutorial = &Go(blurHint);

    // When the player rests: a hand paints across the nail, then swipes the blend down it.
    auto& paintGesture = paintStep.AddComponent<GestureHint>();
    paintGesture.kind = GestureHint::Kind::Scrub;
    paintGesture.points = [&handler]() -> std::vector<vec2> {
        const engine::UiRect box = handler.nailModel ? GestureHints::ScreenBox(*handler.nailModel) : engine::UiRect{};
        if (box.width <= 0.0f) return {};
        const float y = box.y + box.height * 0.5f;
        // Runs level across the middle and stays a fifth of the width inside each edge: for a box
        // from x = 0 to x = 100 the hand moves between 20 and 80.
        return {vec2(box.x + box.width * 0.2f, y), vec2(box.xMax() - box.width * 0.2f, y)};
    };
    auto& blurGesture = blurStep.AddComponent<GestureHint>();
    blurGesture.kind = GestureHint::Kind::Drag;
    blurGesture.points = [&handler] { return SwipeDownTheNail(handler); };

    // The design panel's free-painting card starts it.
    auto& start = Go(UiKit::Element("PaintingStart", canvas, {0, 0}, {1, 1})).AddComponent<PaintableStartButtonView>();
    start._playPhasesControl = setup.playPhases;
    // The inactive controller object is passed as an object, because pressing the card is what
    // brings it to life.
    start.paintableController = &controllerGo;
    start.stencilPanel = ui.panel_choices;
    start._button = ui.btn_freePainting ? ui.btn_freePainting->GetComponent<engine::Button>() : nullptr;
    if (start._button) UiKit::OnClick(*start._button, [&start] { start.OnPressed(); });
    // Tells the panel that this design exists. The card itself was left hidden when it was built.
    ui.paintingDesignAvailable = true;
}

// The marble design: its dish room beside the hand, its start on the panel's marble card, its
// camera shot, and its baked pattern put on the customer's nail.
void BuildMarble(StencilStepHandler& handler, StencilUiHandler& ui, const DecorationSetup& setup) {
    PlayPhasesConductor* phases = setup.playPhases;
    // Holds the conductor by value and turns into a no-op when there is none, so the marble code
    // can send events without testing for it.
    auto send = [phases](const std::string& name, const std::string& tool) {
        if (phases) phases->SendAnalyticsEvent(name, tool);
    };
    MarbleScene marble = BuildMarbleScene({.parent = setup.playStage,
                                           .position = vec3(2.5f, 0.8f, 0.0f),  // above the backdrop, beside the hand
                                           .haptics = HapticsManager::Find(),
                                           .designPanel = ui.panel_choices,
                                           .sendAnalyticsEvent = send});
    if (!marble.controller) return;
    // The hand that dips is the customer's: her skin, and the nail she had filed, in its powder.
    if (marble.finger)
        marble.finger->customer = [&handler, skin = setup.handSkin] {
            MarbleCustomer c;
            if (skin) c.skin = skin->sharedMaterial();
            // Without a nail, or without a renderer on it, the mesh and material fields keep their
            // defaults and only the skin is filled in.
            if (auto* nail = handler.nailModel ? handler.nailModel->GetComponent<engine::MeshRenderer>() : nullptr) {
                c.nailMesh = nail->mesh;
                c.nailMaterial = nail->sharedMaterial();
            }
            return c;
        };
    engine::GameObject* choices = ui.panel_choices;
    // The subscription is kept in the handler's list so that it lives as long as the handler. If
    // the returned value were dropped, the card's event would lose its listener.
    handler.keepAlive.push_back(ui.MarbleRequested.Subscribe([choices, send] { MarblePaintingController::Begin(choices, send); }));
    ui.marbleDesignAvailable = true;

    if (CameraManager* cm = setup.cameraManager) {
        // Copies the shot's world position and rotation once, here. Moving the marble scene later
        // would not move this camera with it.
        if (cm->camMarblePainting && marble.shot) {
            cm->camMarblePainting->transform().SetPosition(marble.shot->transform().position());
            cm->camMarblePainting->transform().SetRotation(marble.shot->transform().rotation());
        }
        // Only two moments are passed on: the start of pouring and the end of dipping. The steps
        // in between cause no camera call from here. The subscriptions are stored in the camera
        // manager, the object they call.
        cm->listeners += MarblePaintingController::StepStarted.Subscribe([cm](MarblePaintingSubState s) {
            if (s == MarblePaintingSubState::Pouring) cm->OnMarbleStepStarted(CameraManager::kMarblePouring);
        });
        cm->listeners += MarblePaintingController::StepFinished.Subscribe([cm](MarblePaintingSubState s) {
            if (s == MarblePaintingSubState::Dipping) cm->OnMarbleStepFinished(CameraManager::kMarbleDipping);
        });
    }
    // The baked pattern goes on the customer's nail as its colour coat, so the five fingers show
    // it too (the next customer's nail starts with the coat hidden again).
    engine::Subscription apply = MarblePaintingController::RequestTextureApply.Subscribe(
        [&handler](std::shared_ptr<engine::Texture2D> pattern) {
            engine::MeshRenderer* layer = handler.NailLayer();
            // Without a colour layer or a pattern the nail keeps the coat it has.
            if (!layer || !pattern) return;
            // A new material for each baked pattern, so the material the layer used before is left
            // unchanged for anything else that shares it.
            auto coat = std::make_shared<engine::Material>("LitDissolve");
            coat->SetTexture("_MainTex", pattern);
            // Scale and offset come from the marble scene's nail view, so the customer's nail
            // shows the same part of the pattern as the nail that was dipped.
            coat->SetTextureScale("_MainTex", MarblePaintableNailView::kPatternScale);
            coat->SetTextureOffset("_MainTex", MarblePaintableNailView::kPatternOffset);
            // White leaves the pattern's own colours as they are.
            coat->SetColor("_Color", vec4(1.0f));
            coat->SetFloat("_Glossiness", 0.9f);
            coat->SetFloat("_Amount", 0.0f);
            layer->SetSharedMaterial(coat);
        });
    handler.keepAlive.push_back(std::move(apply));
}
}  // namespace

// The returned room holds plain pointers into the scene. The parts of setup tested here are
// optional: without a nail seat, natural nail, camera manager or polishing state the matching
// wiring is skipped or replaced, and the rest is still built.
DecorationRoom BuildDecorationRoom(const DecorationSetup& setup) {
    DecorationRoom out;
    HapticsManager* haptics = HapticsManager::Find();

    // ---- The stencil step, in nail units on the play stage.
    auto& step = setup.nailSeat ? StageKit::Node("StencilStep", setup.nailSeat)
                                : StageKit::Node("StencilStep", setup.playStage, StageLayout::kPlayNail, vec3(0.0f), vec3(kNailUnit));
    // The bare nail and the decorated one would lie in the same place, so the first is hidden for
    // as long as the step is active and needs no separate call.
    if (setup.naturalNail) step.AddComponent<HideWhileActive>().target = setup.naturalNail;
    out.stencilStep = &step;
    auto& handler = step.AddComponent<StencilStepHandler>();
    out.stencilStepHandler = &handler;
    handler.cameraManager = setup.cameraManager;
    handler.allFingers = setup.allFingers;
    auto& nailParent = StageKit::Node("NailParent", &step.transform());
    handler.nailParent = &nailParent.transform();
    auto nailMesh = StageKit::Shared("NailArt/StandInNail", StandInNail);
    auto& nail = StageKit::Part("Oval", &nailParent.transform(), nailMesh, SalonAssets::Lit(art::Hex("#f6d2c8"), 0.85f));
    handler.TakeNail(&nail);
    for (int s = 0; s < 7; ++s) handler._stencilParents.push_back(&StageKit::Node("StencilParent" + std::to_string(s), &step.transform()).transform());
    // Each sheet gets its own material, because a pattern or colour set on one sheet must not show
    // up on another. The mesh is shared, and the peel works through the renderer of the sheet just
    // made.
    handler.stencilTemplate = [](Transform* parent) -> GameObject& {
        auto sheetMaterial = std::make_shared<engine::Material>("LitTransparent");
        sheetMaterial->SetFloat("_Glossiness", 0.6f);
        auto& sheet = StageKit::Part("StencilSheet", parent, StencilSheetMesh(), sheetMaterial);
        auto& peel = sheet.AddComponent<StencilPeelView>();
        peel.skinnedRenderer = StageKit::RendererOf(sheet);
        return sheet;
    };
    BrushParts brush = BuildBrush(&step.transform());
    handler.stencilBrushParent = brush.group;
    handler.stencilBrush = brush.painter;
    handler.bottle = brush.bottle;
    handler.brushStick = brush.stick;
    handler.brushTip = brush.tip;
    brush.painter->stepHandler = &handler;
    // Remembered while the brush is still untouched at its starting place, so that later strokes
    // have a fixed point to return to.
    handler.stencilPainterStartPos = brush.painter->transform().localPosition();
    BuildAccessories(&step.transform(), handler, haptics);
    // Switched off only after the parts of the stencil step are in place. BuildPainting later adds
    // more objects under the same, by then inactive, step.
    step.SetActive(false);

    // ---- The design choice panel.
    auto& canvas = UiKit::MakeCanvas("DesignPanel", 30);
    Transform* root = &canvas.transform();
    out.panel = &canvas.gameObject();
    // The canvas is inactive before the handler is added, so the many fields set below are in
    // place before the panel is first shown.
    canvas.gameObject().SetActive(false);
    auto& ui = canvas.gameObject().AddComponent<StencilUiHandler>();
    out.panelHandler = &ui;
    ui.mPlayPhasesControl = setup.playPhases;
    ui.stencilStepHandler = &handler;
    ui.coins = setup.coins;

    // Choice row: the title, then four cards side by side below it, all inside the panel.
    auto& choices = UiKit::Element("panel_choices", root, {0.5f, 0.0f}, {1020, 500}, {0, 60});
    UiKit::Panel(choices, vec4(Palette::Cream.r, Palette::Cream.g, Palette::Cream.b, 0.94f), 60, true);
    auto& choiceTitle = UiKit::Element("title", &choices.transform(), {0.5f, 1.0f}, {900, 80}, {0, -30});
    UiKit::Label(choiceTitle, UiKit::Text("design_choose", "Choose a design"), Title()).wrap = false;
    auto& row = UiKit::Element("row", &choices.transform(), {0.5f, 0.0f}, {980, 330}, {0, 32});
    auto& rowLayout = Go(row).AddComponent<engine::HorizontalLayoutGroup>();
    rowLayout.spacing = 16;
    rowLayout.childAlignment = engine::TextAnchor::MiddleCenter;
    ui.panel_choices = &Go(choices);

    using GuideSprites::Design;
    DesignCard stencil = Card("btn_stencil", &row.transform(), GuideSprites::DesignArt(Design::Stencil),
                              UiKit::Text("design_stencil", "Stencil"), Palette::Pink);
    // The button component sits on the card object itself, put there by ButtonFace inside Card.
    // The other cards are wired by the same lookup.
    UiKit::OnClick(*stencil.card->GetComponent<engine::Button>(), [&ui] { ui.ShowStencilPanel(); });
    stencil.slot->SetActive(false);  // always free

    DesignCard charms = Card("accessories_panle", &row.transform(), GuideSprites::DesignArt(Design::Charms),
                             UiKit::Text("design_accessories", "Charms"), Palette::Lavender);
    UiKit::OnClick(*charms.card->GetComponent<engine::Button>(), [&ui] { ui.ShowAccessoryPanel(); });
    // The field receives the price slot and not the whole card; btn_accessories is the card. The
    // marble and painting fields below follow the same split.
    ui.accessories_panle = charms.slot;
    ui.btn_accessories = charms.card;
    // Child 0 is the price badge and child 2 the crown. These numbers rest on the order in which
    // Card builds the slot.
    ui.btn_vid_accessory = &charms.slot->transform().GetChild(0)->gameObject();
    ui.btn_text_accessory = &charms.slot->transform().GetChild(2)->gameObject();

    DesignCard marble = Card("marblePaintSlot", &row.transform(), GuideSprites::DesignArt(Design::Marble),
                             UiKit::Text("design_marble", "Marble"), Palette::Sky);
    ui.marblePaintSlot = marble.card;
    ui.marble_panle = marble.slot;
    ui.btn_marblePaint = marble.card;
    // The card only raises an event. What happens then is decided by BuildMarble, which subscribes
    // to it when the marble scene could be built.
    UiKit::OnClick(*marble.card->GetComponent<engine::Button>(), [&ui] { ui.MarbleRequested.Raise(); });
    // Marble and free paint start hidden, unlike the two cards before them; whether they exist at
    // all is known only after BuildPainting and BuildMarble have run.
    marble.card->SetActive(false);

    DesignCard paint = Card("freePaintingSlot", &row.transform(), GuideSprites::DesignArt(Design::Painting),
                            UiKit::Text("design_painting", "Free paint"), Palette::Mint);
    ui.freePaintingSlot = paint.card;
    ui.freepainting_panle = paint.slot;
    ui.btn_freePainting = paint.card;
    paint.card->SetActive(false);
    ui.video = GuideSprites::VideoBadge();
    ui.tickets = {GuideSprites::TicketBadge(), GuideSprites::TicketBadge(), GuideSprites::TicketBadge()};

    // Pickers.
    auto& pickers = UiKit::Element("panel_pickers", root, {0.5f, 0.0f}, {1020, 740}, {0, 60});
    UiKit::Panel(pickers, vec4(Palette::Cream.r, Palette::Cream.g, Palette::Cream.b, 0.95f), 60, true);
    ui.panel_pickers = &Go(pickers);
    auto& tab1 = UiKit::Element("tab1", &pickers.transform(), {0.5f, 1.0f}, {900, 90}, {0, -60});
    UiKit::Label(tab1, UiKit::Text("design_patterns", "Pick a pattern"), Title());
    ui.tab1 = &Go(tab1);
    // Lies exactly over tab1, so only one of the two titles can be readable at a time. The charm
    // pickers bring their own title and use neither.
    auto& tab2 = UiKit::Element("tab2", &pickers.transform(), {0.5f, 1.0f}, {900, 90}, {0, -60});
    UiKit::Label(tab2, UiKit::Text("design_colors", "Pick a colour"), Title());
    ui.tab2 = &Go(tab2);

    auto& patternPanel = UiKit::Fill("panel_pattern", &pickers.transform());
    ui.panel_pattern = &Go(patternPanel);
    GameObject& patternGrid = Grid("pattern_content", &patternPanel.transform(), {170, 170}, 4, 160);
    ui.pattern_content = &patternGrid;
    // The panel makes the pattern entries itself through this function, with a selection ring. The
    // colour and charm entries below are built right here, without a ring and in a fixed number.
    ui.pf_pattern = [](Transform* parent) -> GameObject& { return Entry("pf_pattern", parent, true); };
    for (int n = 0; n < NailArtAssets::kPatternCount; ++n) ui.pattern_sprites.push_back(NailArtAssets::PatternSprite(n));
    auto& next = UiKit::Element("btn_next", &patternPanel.transform(), {0.5f, 0.0f}, {420, 120}, {0, 20});
    UiKit::OnClick(UiKit::PillButton(next, UiKit::Text("next", "Next"), Palette::Pink, 56), [&ui] { ui.GoToPickColor(); });
    ui.btn_next = &Go(next);

    auto& colorPanel = UiKit::Fill("panel_color", &pickers.transform());
    ui.panel_color = &Go(colorPanel);
    GameObject& colorGrid = Grid("color_content", &colorPanel.transform(), {160, 190}, 5);
    // The handler's own constant sets the number of entries, so the grid and the code that fills
    // it cannot drift apart.
    for (int i = 0; i < StencilUiHandler::kColorEntries; ++i) Entry("color" + std::to_string(i), &colorGrid.transform(), false);
    ui.color_content = &colorGrid;

    auto& accessoryPanel = UiKit::Fill("panel_accessory", &pickers.transform());
    auto& accessoryTitle = UiKit::Element("title", &accessoryPanel.transform(), {0.5f, 1.0f}, {900, 90}, {0, -60});
    UiKit::Label(accessoryTitle, UiKit::Text("design_pick_charm", "Pick a charm"), Title());
    // Every charm at one glance: six to a row.
    GameObject& normalGrid = Grid("content_normalAccessories", &accessoryPanel.transform(), {124, 124}, 6, 20, 150);
    for (int k = 0; k < NailArtAssets::kNormalAccessoryCount; ++k) Entry("accessory" + std::to_string(k), &normalGrid.transform(), false);
    // Icon k, entry k and the handler's charm k mean the same charm; the three are filled from the
    // same count and in the same order. The VIP lists below keep the same rule.
    for (int k = 0; k < NailArtAssets::kNormalAccessoryCount; ++k) ui.normal_accessoriesIcon.push_back(NailArtAssets::AccessoryIcon(false, k));
    ui.panel_accessory = &Go(accessoryPanel);
    ui.content_normalAccessories = &normalGrid;

    auto& vipPanel = UiKit::Fill("panel_accessory_vip", &pickers.transform());
    auto& vipTitle = UiKit::Element("title", &vipPanel.transform(), {0.5f, 1.0f}, {900, 90}, {0, -60});
    UiKit::Label(vipTitle, UiKit::Text("design_pick_charm", "Pick a charm"), Title());
    GameObject& vipGrid = Grid("content_vipAccessories", &vipPanel.transform(), {124, 124}, 6, 20, 150);
    for (int k = 0; k < NailArtAssets::kVipAccessoryCount; ++k) Entry("accessory" + std::to_string(k), &vipGrid.transform(), false);
    for (int k = 0; k < NailArtAssets::kVipAccessoryCount; ++k) ui.vip_accessoriesIcon.push_back(NailArtAssets::AccessoryIcon(true, k));
    ui.panel_accessory_vip = &Go(vipPanel);
    ui.content_vipAccessories = &vipGrid;
    // Only the two charm pickers are switched off one by one. The pattern and colour panels stay
    // on inside the frame and are hidden with it.
    Go(accessoryPanel).SetActive(false);
    Go(vipPanel).SetActive(false);
    Go(pickers).SetActive(false);

    // The request badge (top right) and its accessory anchor.
    auto& badge = UiKit::Element("customerRequestPanel", root, {1.0f, 1.0f}, {250, 250}, {-40, -300});
    UiKit::Panel(badge, Palette::Cream, 60, true);
    auto& imgNail = UiKit::Fill("img_nail", &badge.transform(), {20, 20, 20, 20});
    UiKit::Picture(imgNail, UiSprites::Bubble()).raycastTarget = false;
    Go(imgNail).SetActive(false);
    auto& content = UiKit::Fill("customerRequestContent", &badge.transform(), {40, 60, 40, 70});
    auto& contentRow = Go(content).AddComponent<engine::HorizontalLayoutGroup>();
    contentRow.childAlignment = engine::TextAnchor::MiddleCenter;
    contentRow.spacing = 6;
    auto& imgAccessory = UiKit::Fill("img_accessory", &badge.transform(), {30, 30, 30, 30});
    UiKit::Picture(imgAccessory, nullptr).raycastTarget = false;
    Go(imgAccessory).SetActive(false);
    Go(badge).SetActive(false);
    ui.customerRequestPanel = &Go(badge);
    ui.customerRequestContent = &Go(content);
    // One entry of the request row, made per call: a pill split into two named halves, white until
    // someone colours them.
    ui.pf_customerRequest = [](Transform* parent) -> GameObject& {
        auto& rt = UiKit::Element("pf_customerRequest", parent, {0.5f, 0.5f}, {70, 110});
        auto& top = UiKit::Element("top", &rt.transform(), {0.5f, 1.0f}, {70, 62}, {0, -31});
        UiKit::Panel(top, Palette::White, 31, false);
        auto& bottom = UiKit::Element("bottom", &rt.transform(), {0.5f, 0.0f}, {70, 62}, {0, 31});
        UiKit::Panel(bottom, Palette::White, 31, false);
        return Go(rt);
    };
    // Uses the badge's corner and offset, so a charm placed here appears at the badge. It hangs on
    // the canvas root and not on the badge, so it can be used while the badge is hidden; moving
    // the badge means changing both offsets.
    auto& accessoryAnchor = UiKit::Element("accessoryPositionForCustomerRequest", root, {1.0f, 1.0f}, {10, 10}, {-40, -300});
    ui.accessoryPositionForCustomerRequest = &accessoryAnchor.transform();

    // Hints: drag the charm; swipe down to paint (and later to peel).
    auto& ftue = UiKit::Element("ftue_accessories", root, {0.5f, 0.0f}, {900, 130}, {0, 330});
    UiKit::Panel(ftue, vec4(Palette::Plum.r, Palette::Plum.g, Palette::Plum.b, 0.75f), 65, false).raycastTarget = false;
    UiKit::Label(UiKit::Fill("text", &ftue.transform(), {30, 30, 10, 10}), UiKit::Text("design_drag_charm", "Drag the charm onto the nail"),
                 {.size = 48, .color = Palette::White}).raycastTarget = false;
    Go(ftue).SetActive(false);
    ui.ftue_accessories = &Go(ftue);
    // Sits in the same place and has the same size as the charm hint and the blur hint, so only
    // one of them should be shown at once.
    auto& hint = UiKit::Element("tutorialHand", root, {0.5f, 0.0f}, {900, 130}, {0, 330});
    UiKit::Panel(hint, vec4(Palette::Plum.r, Palette::Plum.g, Palette::Plum.b, 0.75f), 65, false).raycastTarget = false;
    UiKit::Label(UiKit::Fill("text", &hint.transform(), {30, 30, 10, 10}), UiKit::Text("design_swipe", "Swipe down to paint"),
                 {.size = 48, .color = Palette::White}).raycastTarget = false;
    Go(hint).SetActive(false);
    handler.tutorialHand = &Go(hint);
    // One label serves both strokes: the handler gets the text object and the two phrases, and can
    // switch from painting to peeling without a second hint. The lookup depends on the child's
    // name "text".
    handler.hintText = Go(hint).transform().Find("text")->gameObject().GetComponent<engine::Text>();
    handler.paintHint = UiKit::Text("design_swipe", "Swipe down to paint");
    handler.peelHint = UiKit::Text("design_swipe_peel", "Swipe down to peel");

    // The stroke's progress bar.
    auto& bar = UiKit::Element("StrokeBar", root, {0.5f, 1.0f}, {620, 44}, {0, -290});
    UiKit::Panel(bar, vec4(1, 1, 1, 0.75f), 22, false).raycastTarget = false;
    auto& fill = UiKit::Fill("ProgressFiller", &bar.transform(), {6, 6, 6, 6});
    auto& fillImage = UiKit::Panel(fill, Palette::Pink, 16, false);
    fillImage.raycastTarget = false;
    // Filled type makes the image show only a share of its width, so progress is a number from 0
    // to 1 and the rounded shape is not squeezed. It starts at 0, an empty bar.
    fillImage.type = engine::Image::Type::Filled;
    fillImage.fillMethod = engine::Image::FillMethod::Horizontal;
    fillImage.fillAmount = 0.0f;
    Go(bar).AddComponent<StencilProgressBarView>().image = &fillImage;

    // When the player rests: a hand swipes the brush down the nail, then the peel; or drags the
    // charm onto its spot.
    auto& brushGesture = step.AddComponent<GestureHint>();
    brushGesture.kind = GestureHint::Kind::Drag;
    // The hand shows only while a stroke is really expected: the brush is in view, its stroke is
    // neither finished nor completing by itself, and input is open. Each pointer is tested before
    // use, because this is asked again and again while the step changes.
    brushGesture.waiting = [&handler] {
        const StencilBrushPainter* brush = handler.stencilBrush;
        return handler.stencilBrushParent && handler.stencilBrushParent->activeInHierarchy() && brush && !brush->done() &&
               !brush->autocompleting() && InputManager::inst && InputManager::inst->IS_READY_TO_MOVE;
    };
    brushGesture.points = [&handler] { return SwipeDownTheNail(handler); };
    auto& peelGesture = step.AddComponent<GestureHint>();
    peelGesture.kind = GestureHint::Kind::Drag;
    peelGesture.waiting = [&handler] {
        // The sheet is looked up each time, since a new one is made from the template for a chosen
        // stencil. Once the sheet is flying away the hint stops, as there is nothing left to
        // swipe.
        engine::GameObject* sheet = handler.newSelectedSTencil.Get();
        const StencilPeelView* peel = sheet && sheet->activeInHierarchy() ? sheet->GetComponent<StencilPeelView>() : nullptr;
        return peel && peel->peeling() && !peel->flyingAway();
    };
    peelGesture.points = [&handler] { return SwipeDownTheNail(handler); };
    // Finds the first charm that is out, has a target and has neither reached it nor been placed.
    // Only the list for the current level kind is searched. Copies of this lambda are kept by both
    // callbacks below, so they agree on which charm is meant.
    auto waitingCharm = [&handler]() -> nailart::Accessory* {
        if (!handler.isAccessories) return nullptr;
        for (engine::GameObject* a : Progress::Instance().IS_VIP_LEVEL() ? handler.accessories_vip : handler.accessories) {
            if (!a || !a->activeInHierarchy()) continue;
            auto* charm = a->GetComponent<nailart::Accessory>();
            if (charm && charm->targetPos && !charm->isTargetFound() && !charm->isPlaced()) return charm;
        }
        return nullptr;
    };
    auto& charmGesture = step.AddComponent<GestureHint>();
    charmGesture.kind = GestureHint::Kind::Drag;
    charmGesture.waiting = [waitingCharm] { return waitingCharm() != nullptr; };
    charmGesture.points = [waitingCharm]() -> std::vector<vec2> {
        nailart::Accessory* charm = waitingCharm();
        // The search is repeated here and can come back empty even after waiting said yes, because
        // the charm may have been placed between the two calls.
        if (!charm) return {};
        return {GestureHints::ScreenPoint(charm->transform().position()), GestureHints::ScreenPoint(charm->targetPos->position())};
    };

    // Needs the choice panel and the free-painting card to be stored in ui already, as well as the
    // brush meshes from BuildBrush, which is why it cannot move up.
    BuildPainting(&step.transform(), root, handler, ui, setup);
    BuildMarble(handler, ui, setup);

    if (setup.polishingState) {
        // The nail to decorate takes the shape the customer got and the powder it was made of.
        setup.polishingState->prepareNail = [&handler, material = setup.powderMaterial] {
            const NailShape shape = Progress::Instance().SelectedNailShape;
            // Both a missing function and one that returns nothing lead to the natural nail
            // material in the call below.
            std::shared_ptr<engine::Material> m = material ? material() : nullptr;
            handler.DressNail(NailAssets::FinishedNail(shape), m ? m : NailAssets::NaturalNailMaterial(),
                              NailAssets::FiveFingerName(shape));
        };
        setup.polishingState->stencilUiPanel = out.panel;
        setup.polishingState->stencilStep = out.stencilStep;
        setup.polishingState->stencilStepHandler = &handler;
        setup.polishingState->cameraManager = setup.cameraManager;
    }
    return out;
}
