// The marble room: procedural dish, needle, bottle and finger, the surface shaders (rings while
// pouring, the water-surface texture from stirring on), the sub-step windows and the wiring.
#include "game/nailart/MarbleScene.h"

#include <cmath>
#include <memory>
#include <string>
#include <utility>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Core.h"
#include "engine/render/Render.h"
#include "engine/ui/Ui.h"
#include "game/assets/HandAssets.h"
#include "game/assets/NailAssets.h"
#include "game/uikit/UiKit.h"
#include "game/phases/GestureHint.h"
#include "game/nailart/DippingController.h"
#include "game/nailart/FluidSimulation.h"
#include "game/nailart/MarblePaintingController.h"
#include "game/nailart/PouringController.h"
#include "game/nailart/StirringController.h"
#include "game/stage/StageKit.h"

namespace {

// Half the side of the water plane, so the shaders' round cut-out touches the middle of each edge.
// The plane is drawn a little larger in the dish, through the scale of the DishSpace node.
constexpr float kWaterRadius = 0.5f;  // the water plane is 1 x 1 in the dish's space

const char* kSurfaceVertex = R"(
in vec3 aPosition;
in vec3 aNormal;
in vec2 aUV;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMatrix;
out vec2 vUV;
out vec3 vNormal;
out vec3 vWorld;
void main() {
    vec4 w = uModel * vec4(aPosition, 1.0);
    vWorld = w.xyz;
    vNormal = normalize(uNormalMatrix * aNormal);
    vUV = aUV;
    gl_Position = uViewProj * w;
}
)";

// Shared by both surface shaders: polish over the dish's pale bottom, a soft sheen of water,
// a round edge. PolishAt(uv) is defined by each shader.
const char* kSurfaceCommon = R"(
precision highp float;
in vec2 vUV;
in vec3 vNormal;
in vec3 vWorld;
out vec4 fragColor;
uniform vec3 uCameraPos;
uniform vec3 uLightDir;
uniform vec4 _BaseColor;
vec4 PolishAt(vec2 uv);
void main() {
    vec2 c = vUV * 2.0 - 1.0;
    float r = length(c);
    if (r > 1.0) discard;
    vec4 p = PolishAt(vUV);
    vec3 col = mix(_BaseColor.rgb, p.rgb, clamp(p.a, 0.0, 1.0));
    vec3 n = normalize(vNormal);
    vec3 v = normalize(uCameraPos - vWorld);
    vec3 h = normalize(normalize(uLightDir) + v);
    float spec = pow(max(dot(n, h), 0.0), 90.0) * 0.45;
    float rim = smoothstep(0.82, 1.0, r) * 0.12;
    fragColor = vec4(col * (1.0 - rim) + vec3(spec), 1.0);
}
)";

// Colours lie in row 0 of _ColorsTex, indexed by squared radius, so each texel stands for a ring
// of equal area rather than equal width. Halfway out, r = 0.5 gives s = 0.25 * 256 = 64, which
// reads texel 64. texelFetch does no filtering, hence the hand-made mix of two neighbours. Capping
// k at 254 keeps k + 1 at 255, so the texture must be at least 256 texels wide.
const char* kRingsFragment = R"(
uniform sampler2D _ColorsTex;
vec4 PolishAt(vec2 uv) {
    vec2 q = uv * 2.0 - 1.0;
    float s = min(dot(q, q), 1.0) * 256.0;
    int k = min(int(floor(s)), 254);
    vec4 a = texelFetch(_ColorsTex, ivec2(k, 0), 0);
    vec4 b = texelFetch(_ColorsTex, ivec2(k + 1, 0), 0);
    return mix(a, b, clamp(fract(s), 0.0, 1.0));
}
)";

// The plane's UVs are used directly, so the texture maps square onto the water and its corners
// fall outside the disc that the common part keeps. Where its alpha is below 1, _BaseColor shows
// through.
const char* kStableFragment = R"(
uniform sampler2D _MainTex;
vec4 PolishAt(vec2 uv) { return texture(_MainTex, uv); }
)";

// Each fragment shader is the common part followed by its own PolishAt. The common part must come
// first: it holds the precision statement and the prototype that lets main() call PolishAt before
// its body appears.
void RegisterShaders() {
    using engine::ShaderProperty;
    // Both shaders declare the same property and default, so the bottom of the dish keeps its
    // colour when the surface changes from one material to the other.
    std::vector<ShaderProperty> props = {{ShaderProperty::Kind::Color, "_BaseColor", {0.97f, 0.97f, 0.98f, 1.0f}}};
    // The names are global to the engine, so building a second room finds them registered and
    // leaves them as they are.
    if (!engine::Shaders::Has("Marble/Rings"))
        engine::Shaders::Register("Marble/Rings", {.vertex = kSurfaceVertex,
                                                   .fragment = std::string(kSurfaceCommon) + kRingsFragment,
                                                   .properties = props});
    if (!engine::Shaders::Has("Marble/Surface"))
        engine::Shaders::Register("Marble/Surface", {.vertex = kSurfaceVertex,
                                                     .fragment = std::string(kSurfaceCommon) + kStableFragment,
                                                     .properties = props});
}

// Makes a new material on each call. The bottle's liquid and its drop start with the same pink but
// can be recoloured separately.
std::shared_ptr<engine::Material> Lit(glm::vec4 color, float gloss = 0.6f, float metallic = 0.0f) {
    auto m = std::make_shared<engine::Material>("Lit");
    m->SetColor("_Color", color);
    m->SetFloat("_Glossiness", gloss);
    m->SetFloat("_Metallic", metallic);
    return m;
}

// The water: a 1 x 1 grid in the dish's space with a dent (blend shape 0) where the finger dips.
engine::Mesh WaterMesh() {
    // 48 steps across a side of 1 put grid lines about 0.021 apart, fine enough to bend smoothly
    // round a dent that is roughly 0.11 in radius.
    engine::Mesh m = engine::ProceduralMesh::Plane({.size = {1.0f, 1.0f}, .subdivisions = {48, 48}});
    std::vector<glm::vec3> dent(m.vertices.size());
    for (size_t i = 0; i < m.vertices.size(); ++i) {
        glm::vec2 p(m.vertices[i].x, m.vertices[i].z - 0.08f);
        // A Gaussian pit, stored as an offset from the flat vertex. It is 0.035 deep at z = 0.08,
        // about 0.013 at a distance of 0.11 and close to nothing at 0.2. The DishSpace scale moves
        // its middle to z = 0.083, which is where kDipSpot puts the fingertip, so change the two
        // together.
        dent[i] = {0.0f, -0.035f * std::exp(-glm::dot(p, p) / 0.012f), 0.0f};
    }
    m.AddBlendShape("Dent", dent);
    return m;
}

void BuildDish(engine::Transform* dish) {
    auto bowl = StageKit::Shared("Marble/Bowl", [] {
        // The profile starts at the centre of the underside, climbs the outer wall to the lip at
        // 0.66 and returns along the inside to the inner floor at height 0.05.
        return engine::ProceduralMesh::Lathe({.profile = {{0.0f, 0.0f}, {0.52f, 0.0f}, {0.6f, 0.02f}, {0.64f, 0.08f}, {0.66f, 0.13f},
                                          {0.62f, 0.14f}, {0.56f, 0.05f}, {0.0f, 0.05f}},
                              .segments = 64});
    });
    // Lowering the bowl by 0.06 puts its inner floor at -0.01, just under the water plane at 0.
    // Raising it by more than 0.01 would bring the floor up through the water.
    StageKit::Part("Bowl", dish, bowl, Lit({0.99f, 0.97f, 0.98f, 1.0f}, 0.85f), {0.0f, -0.06f, 0.0f});
    auto rim = StageKit::Shared("Marble/Rim", [] {
        return engine::ProceduralMesh::Torus({.radius = 0.645f, .tubeRadius = 0.018f, .segments = 64, .sides = 12});
    });
    // The lowered lip lies between heights 0.07 and 0.08 and radii 0.62 and 0.66, so a ring of
    // radius 0.645 at 0.075 covers its edge.
    StageKit::Part("Rim", dish, rim, Lit({0.98f, 0.78f, 0.84f, 1.0f}, 0.9f), {0.0f, 0.075f, 0.0f});
}

// Three nested nodes split the work: the outer one carries the position, the tilt node the lean,
// and the stand a fixed turn that lays the modelled Y axis along the tilt node's Z. The parts hang
// under the stand, so moving or leaning the needle needs no change to them. The tool is also
// handed to the stirring controller here.
engine::GameObject& BuildNeedle(engine::Transform* space, StiringController& stiring, StiringConfig* cfg) {
    auto& tool = StageKit::Node("Needle", space);
    auto& view = tool.AddComponent<StiringToolView>();
    auto& tilt = StageKit::Node("NeedleTilt", &tool.transform());
    view.config = cfg;
    view.needle = &tilt.transform();
    auto shaft = StageKit::Shared("Marble/NeedleShaft", [] {
        return engine::ProceduralMesh::Cylinder({.radiusTop = 0.006f, .radiusBottom = 0.002f, .height = 0.42f, .segments = 12});
    });
    auto head = StageKit::Shared("Marble/NeedleHead", [] { return engine::ProceduralMesh::Sphere({.radius = 0.028f, .segments = 20}); });
    // The needle stands on its tip; the turn of the tilt node leans it like a held tool.
    auto& stand = StageKit::Node("NeedleStand", &tilt.transform(), {0.0f, 0.0f, 0.0f}, {90.0f, 0.0f, 0.0f});
    // Half of the 0.42 height, which brings the thin end of the shaft to the stand's origin. That
    // makes the tool's own position the point that touches the water. The pearl at 0.43 caps the
    // other end.
    StageKit::Part("Shaft", &stand.transform(), shaft, Lit({0.86f, 0.86f, 0.9f, 1.0f}, 0.95f, 0.8f), {0.0f, 0.21f, 0.0f});
    StageKit::Part("Pearl", &stand.transform(), head, Lit({0.98f, 0.62f, 0.74f, 1.0f}, 0.9f), {0.0f, 0.43f, 0.0f});
    stiring.tool = &tool;
    return tool;
}

// The 150 degree roll turns the bottle nearly upside down. Its mouth, 0.17 up the bottle's own
// axis, ends at about x = 0.195, y = 0.40, so it points down and inwards over the dish.
engine::GameObject& BuildBottle(engine::Transform* parent, PouringToolView*& viewOut) {
    auto& bottle = StageKit::Node("PolishBottle", parent, {0.28f, 0.55f, 0.1f}, {0.0f, 0.0f, 150.0f});
    auto glass = StageKit::Shared("Marble/BottleGlass", [] {
        return engine::ProceduralMesh::Lathe({.profile = {{0.0f, 0.0f}, {0.07f, 0.0f}, {0.085f, 0.02f}, {0.085f, 0.11f}, {0.06f, 0.14f},
                                          {0.03f, 0.15f}, {0.03f, 0.17f}, {0.0f, 0.17f}},
                              .segments = 32});
    });
    auto cap = StageKit::Shared("Marble/BottleCap", [] {
        return engine::ProceduralMesh::Cylinder({.radiusTop = 0.028f, .radiusBottom = 0.035f, .height = 0.14f, .bevel = 0.01f});
    });
    auto liquid = StageKit::Shared("Marble/BottleLiquid", [] {
        return engine::ProceduralMesh::Lathe({.profile = {{0.0f, 0.01f}, {0.075f, 0.01f}, {0.078f, 0.1f}, {0.0f, 0.1f}}, .segments = 32});
    });
    // The liquid's wall reaches 0.078 against 0.085 for the glass, so the opaque liquid stays
    // inside the transparent shell and the two surfaces do not fight for depth.
    auto& liquidPart = StageKit::Part("Liquid", &bottle.transform(), liquid, Lit({0.96f, 0.47f, 0.66f, 1.0f}, 0.9f));
    auto glassMat = std::make_shared<engine::Material>("LitTransparent");
    glassMat->SetColor("_Color", {0.95f, 0.97f, 1.0f, 0.35f});
    glassMat->SetFloat("_Glossiness", 0.95f);
    StageKit::Part("Glass", &bottle.transform(), glass, glassMat);
    StageKit::Part("Cap", &bottle.transform(), cap, Lit({0.98f, 0.82f, 0.88f, 1.0f}, 0.8f), {0.0f, 0.23f, 0.0f});
    auto drop = StageKit::Shared("Marble/Drop", [] { return engine::ProceduralMesh::Sphere({.radius = 0.018f, .segments = 12}); });
    auto& dropPart = StageKit::Part("Drop", &bottle.transform(), drop, Lit({0.96f, 0.47f, 0.66f, 1.0f}, 0.9f));
    // The drop hangs under the bottle and starts hidden; the tool view receives a pointer to it
    // below.
    dropPart.SetActive(false);
    auto& view = bottle.AddComponent<PouringToolView>();
    view.liquidRenderer = StageKit::RendererOf(liquidPart);
    view.drop = &dropPart;
    viewOut = &view;
    return bottle;
}

// Returns the panel object itself, switched off, so whoever receives it shows or hides background
// and text together with one SetActive. The corner radius of 55 is half the height of 110, which
// gives fully round ends.
engine::GameObject& Hint(engine::Transform* parent, const std::string& name, const std::string& text, glm::vec2 anchor,
                         glm::vec2 pos) {
    auto& rt = UiKit::Element(name, parent, anchor, {760, 110}, pos);
    UiKit::Panel(rt, {1.0f, 1.0f, 1.0f, 0.92f}, 55.0f);
    auto& label = UiKit::Fill("Text", &rt.transform(), {20, 10, 20, 10});
    UiKit::Label(label, text, {.size = 46.0f});
    rt.gameObject().SetActive(false);
    return rt.gameObject();
}

engine::CanvasGroup& Window(engine::Transform* canvas, const std::string& name, MarblePaintingSubState step) {
    auto& rt = UiKit::Fill(name, canvas);
    auto& group = rt.gameObject().AddComponent<engine::CanvasGroup>();
    auto& window = rt.gameObject().AddComponent<MarblePaintingWindow>();
    window.assosiatedStep = step;
    window.canvasGroup = &group;
    window.Close();
    // Closing leaves the visible fade to the window's update, which at 5 per second needs 0.2 s to
    // go from full to nothing. Setting alpha here makes the window start out invisible instead of
    // fading away when the room appears.
    group.alpha = 0.0f;
    return group;
}

}  // namespace

glm::vec2 MarbleTargets::DishPoint(glm::vec2 offset) const {
    engine::Camera* cam = engine::Camera::main();
    if (!cam || !dishCentre) return glm::vec2(0.0f);
    glm::vec3 local(offset.x * 0.5f, 0.0f, offset.y * 0.5f);
    glm::vec3 world = dishCentre->TransformPoint(local);
    glm::vec3 s = cam->WorldToScreenPoint(world);
    return {s.x, s.y};
}

// Measured sideways from the centre to the edge. The view is tilted and in perspective, so the
// dish's extent up and down the screen differs from this. Without a camera both points are zero,
// and so is the radius.
float MarbleTargets::DishScreenRadius() const { return glm::length(DishPoint({1.0f, 0.0f}) - DishPoint()); }

// On false, `out` keeps its old value, so the result must be checked before the point is used.
bool MarbleTargets::ButtonPoint(const engine::Button* button, glm::vec2& out) {
    if (!button || !button->gameObject().activeInHierarchy()) return false;
    auto* rt = button->gameObject().GetComponent<engine::RectTransform>();
    if (!rt) return false;
    // Brings the layout up to date first, so the rectangle is right even for a button shown or
    // moved since the last layout pass.
    engine::Ui::UpdateLayout();
    out = rt->screenRect().center();
    return true;
}

namespace {
// The finger that dips, in the marble room's units: the customer's middle finger (as her hand
// has it), lying nearly flat with its tip a little down, coming in from the near side of the dish
// and running on past the bottom of the view, its tip over the dent of the water.
struct DippingHand {
    engine::GameObject* root = nullptr;
    engine::MeshRenderer* skin = nullptr;
    engine::MeshRenderer* nail = nullptr;
    glm::vec3 dipPosition{0.0f};  // the root's local position with the fingertip in the water
};

constexpr float kHandUnit = 0.09f;     // marble-room units per centimetre of the finger
constexpr float kHandPitch = 14.0f;    // degrees the finger points down into the water
// Given in the room's units. The z is the dent's 0.08 times the 1.04 scale of DishSpace, and the y
// of -0.012 lies within the dent's depth.
constexpr glm::vec3 kDipSpot{0.0f, -0.012f, 0.083f};  // where the fingertip goes: the dent's middle
// Negative z is the near side, where the shot stands, so the waiting finger is both higher and
// drawn back from the dish.
constexpr glm::vec3 kAwaitLift{0.0f, 0.55f, -0.22f};  // from dipped to waiting above the dish

// Finds the lowest skin point of the fingertip under the chosen pitch, then works backwards to the
// root position that puts this point on kDipSpot. A changed hand mesh or pitch therefore still
// touches the water at the same place.
DippingHand BuildDippingHand(engine::Transform* room) {
    using HandAssets::Finger;
    using HandAssets::HandPose;
    DippingHand out;
    const glm::quat pitch = glm::angleAxis(glm::radians(kHandPitch), glm::vec3(1, 0, 0));
    // The lowest point of the fingertip, in the finger's space (the hand's).
    const HandAssets::NailSeat seat = HandAssets::NailSeatOf(HandPose::Relaxed, Finger::Middle);
    // Fallback: if no sample below falls within the skin, the nail's seat itself is used as the
    // contact point.
    glm::vec3 tip = seat.position;
    float lowest = 1e9f;
    // Samples a slice through the fingertip, from 0.5 to 2.5 half nail widths ahead of the seat
    // and from 1.6 below it up to its level, in steps of 0.05.
    for (float f = 0.5f; f <= 2.5f; f += 0.05f)
        for (float d = -1.6f; d <= 0.0f; d += 0.05f) {
            const glm::vec3 p = seat.position + seat.forward * (f * seat.halfWidth) + seat.up * d;
            // A positive distance is outside the skin. Such points must be skipped, or the lowest
            // corner of the sampled slice would always win.
            if (HandAssets::SkinDistance(HandPose::Relaxed, p) > 0.0f) continue;
            // Heights are compared after the pitch, because the tilt decides which point is
            // lowest: at 14 degrees, one unit along +Z drops by about 0.24.
            const float y = (pitch * p).y;
            if (y < lowest) lowest = y, tip = p;
        }
    // The root places a point at root + pitch * (point * kHandUnit). Setting that equal to
    // kDipSpot for the tip and solving for the root gives this line, so it must use the same
    // rotation and scale as the node below.
    const glm::vec3 dipped = kDipSpot - pitch * (tip * kHandUnit);
    // The root is created in the waiting pose; BuildMarbleScene later reads this position back as
    // the animation's awaitPosition.
    auto& root = StageKit::Node("MarbleFinger", room, dipped + kAwaitLift);
    root.transform().SetLocalRotation(pitch);
    root.transform().SetLocalScale(glm::vec3(kHandUnit));
    out.root = &root;
    out.dipPosition = dipped;

    auto& skin = StageKit::Part("Finger", &root.transform(), HandAssets::LoneFingerMesh(Finger::Middle),
                                HandAssets::SkinMaterial(HandAssets::SkinColors()[1]));
    out.skin = StageKit::RendererOf(skin);
    const HandAssets::SeatPose pose = HandAssets::PoseOf(seat);
    // The nail is a child of the root, so its seat pose stays in the hand's own units and takes
    // the finger's pitch and scale along with the skin.
    auto& nail = StageKit::Part("Nail", &root.transform(), NailAssets::FinishedNail(NailShape::Oval),
                                Lit({0.98f, 0.9f, 0.92f, 1.0f}, 0.9f), pose.position);
    nail.transform().SetLocalRotation(pose.rotation);
    nail.transform().SetLocalScale(glm::vec3(pose.scale));
    out.nail = StageKit::RendererOf(nail);
    root.SetActive(false);
    return out;
}
}  // namespace

void MarbleFingerView::Awake() {
    mStepStarted = MarblePaintingController::StepStarted.Subscribe([this](MarblePaintingSubState step) {
        // Pouring is the first step, so the finger takes the customer's current look at the start
        // of each marble design, well before it is seen dipping.
        if (step == MarblePaintingSubState::Pouring) Dress();
    });
}

// The handler captures this object, and StepStarted is static and outlives it, so the subscription
// has to end here.
void MarbleFingerView::OnDestroy() { mStepStarted.Reset(); }

// Each part of the look is optional: a null skin, mesh or material leaves what the finger already
// wears, at first the look given by BuildDippingHand.
void MarbleFingerView::Dress() {
    if (!customer) return;
    const MarbleCustomer c = customer();
    if (skin && c.skin) skin->SetSharedMaterial(c.skin);
    if (nail && c.nailMesh) nail->mesh = c.nailMesh;
    // The nail gets its own copy because the pattern is meant for this renderer; changes to the
    // copy do not reach the customer's material. The skin is shared as it is.
    if (nail && c.nailMaterial) nail->SetSharedMaterial(c.nailMaterial->Clone());
}

// Builds from the inside out: configs, dish, controllers, tools, finger, camera, windows, gesture
// hints. The controllers' node stays inactive throughout and is switched on at the very end, when
// the pointers they need have been filled in.
MarbleScene BuildMarbleScene(const MarbleSceneOptions& o) {
    RegisterShaders();
    MarbleScene s;
    auto& root = StageKit::Node("MarblePainting", o.parent, o.position);
    s.root = &root;
    // The configs live in this component and the controllers keep raw pointers into it, so it sits
    // on the room's root and must last as long as they do.
    s.assets = &root.AddComponent<MarbleAssets>();
    MarbleAssets& a = *s.assets;
    a.pouring.colors = DefaultMarbleColors();
    // Has to be settled before the next two lines, since both textures are sized from it and the
    // simulation reads the same config.
    a.marble.resolution = FluidSimulation::ResolutionFromOptions(a.marble.resolution);
    a.marble.waterSurfaceTexture = std::make_shared<engine::FluidSurface>(a.marble.resolution);
    a.marble.nailTexture = std::make_shared<engine::Texture2D>(a.marble.resolution, a.marble.resolution);
    a.marble.circleFluidsMaterial = std::make_shared<engine::Material>("Marble/Rings");
    a.marble.stableFluidsMaterial = std::make_shared<engine::Material>("Marble/Surface");
    a.marble.stableFluidsMaterial->SetMainTexture(a.marble.waterSurfaceTexture);

    // The dish and its water; "DishSpace" is the space of the needle and of the fluid (+-0.5).
    auto& dish = StageKit::Node("Dish", &root.transform());
    BuildDish(&dish.transform());
    auto& liquid = StageKit::Node("Liquid", &dish.transform());
    auto& space = StageKit::Node("DishSpace", &liquid.transform(), {0.0f, 0.0f, 0.0f}, {0, 0, 0},
                                 glm::vec3(2.0f * kWaterRadius * 1.04f));
    auto water = std::make_shared<engine::Mesh>(WaterMesh());
    auto& surfaceObj = engine::CreateGameObject("WaterSurface", &space.transform());
    // The surface starts with a copy of the rings material, the look of the pouring step, so the
    // one in the config stays unchanged as a template.
    auto& surface = surfaceObj.AddComponent<engine::MeshRenderer>(water, a.marble.circleFluidsMaterial->Clone());
    surface.castShadows = false;
    s.surface = &surface;
    surfaceObj.AddComponent<DippingFluidView>().surface = &surface;
    liquid.AddComponent<PouringSurfaceWaveView>();
    // Hides everything below it, including DishSpace with the water and the needle, until pouring
    // starts.
    liquid.SetActive(false);

    // Controllers.
    auto& logic = StageKit::Node("MarbleLogic", &root.transform());
    // Off before the first controller is added, so none of them comes to life with its config or
    // tool still null.
    logic.SetActive(false);
    s.controller = &logic.AddComponent<MarblePaintingController>();
    s.controller->config = &a.marble;
    s.controller->liquid = &liquid;
    s.controller->surfaceRenderer = &surface;
    s.pouring = &logic.AddComponent<PouringController>();
    s.pouring->config = &a.pouring;
    s.pouring->haptics = o.haptics;
    auto& rings = logic.AddComponent<CircleFluidsController>();
    rings.marbleConfig = &a.marble;
    rings.config = &a.pouring;
    rings.surfaceRenderer = &surface;
    s.stiring = &logic.AddComponent<StiringController>();
    s.stiring->config = &a.stiring;
    s.stiring->haptics = o.haptics;
    s.dipping = &logic.AddComponent<DippingController>();
    s.dipping->config = &a.dipping;
    s.fluid = &logic.AddComponent<FluidSimulation>();
    s.fluid->config = &a.marble;

    // Tools: the needle in the dish's space, the bottle above the dish.
    BuildNeedle(&space.transform(), *s.stiring, &a.stiring);
    PouringToolView* bottleView = nullptr;
    s.pouring->tool = &BuildBottle(&root.transform(), bottleView);

    // The customer's hand, palm down and sloping into the dish from the near side, its middle
    // fingertip over the dent of the water; the middle nail takes the pattern.
    DippingHand hand = BuildDippingHand(&root.transform());
    s.nail = hand.nail;
    s.fingerSkin = hand.skin;
    hand.nail->gameObject().AddComponent<MarblePaintableNailView>().nailRenderer = s.nail;
    // On the room (always awake), not on the hand, which stays hidden until the dip.
    s.finger = &root.AddComponent<MarbleFingerView>();
    s.finger->skin = hand.skin;
    s.finger->nail = hand.nail;
    auto& anim = logic.AddComponent<MarblePaintingAnimationController>();
    anim.haptics = o.haptics;
    anim.finger = &hand.root->transform();
    // Read while the root still stands where BuildDippingHand left it, lifted by kAwaitLift.
    // Moving the finger before this line would change the waiting pose.
    anim.awaitPosition = hand.root->transform().localPosition();
    anim.dipPosition = hand.dipPosition;

    // The shot: high above the dish, looking down with the far side at the top of the screen.
    auto& shot = StageKit::Node("MarbleShot", &root.transform(), {0.0f, 2.1f, -0.75f});
    // From 2.1 up and 0.7 back the view falls at about 72 degrees. It is not quite vertical, so
    // the Y axis still works as the up vector and the far side comes out at the top.
    shot.transform().LookAt(root.transform().position() + glm::vec3(0.0f, 0.0f, -0.05f), {0.0f, 1.0f, 0.0f});
    s.shot = &shot;
    // With ownCamera the room can run by itself. Otherwise the caller has to bring its own camera
    // to s.shot, and DishPoint works with whichever camera is the main one.
    if (o.ownCamera) {
        auto& cam = shot.AddComponent<engine::Camera>();
        shot.tag = "MainCamera";
        cam.fieldOfView = 42.0f;
        cam.backgroundColor = {0.99f, 0.90f, 0.92f, 1.0f};
        auto& sun = StageKit::Node("MarbleLight", &root.transform(), {0.0f, 3.0f, 0.0f}, {55.0f, -30.0f, 0.0f});
        sun.AddComponent<engine::Light>();
    }

    // The windows.
    auto& canvas = UiKit::MakeCanvas("MarbleCanvas", 40);
    s.canvas = &canvas.gameObject();
    engine::Transform* ct = &canvas.transform();
    s.targets = &root.AddComponent<MarbleTargets>();
    s.targets->dishCentre = &space.transform();
    s.targets->dishRadius = kWaterRadius;

    auto& pourWin = Window(ct, "PouringWindow", MarblePaintingSubState::Pouring);
    auto& bar = UiKit::Element("ColorBar", &pourWin.transform(), {0.5f, 0.0f}, {1000, 300}, {0, 230});
    UiKit::Panel(bar, {1.0f, 1.0f, 1.0f, 0.9f}, 80.0f);
    for (size_t i = 0; i < a.pouring.colors.size(); ++i) {
        const PouringColorConfig& c = a.pouring.colors[i];
        // Centres the row whatever the number of colours. Five would stand at -360, -180, 0, 180
        // and 360, their outer edges at 430 within the bar's half width of 500.
        float x = (static_cast<float>(i) - (a.pouring.colors.size() - 1) * 0.5f) * 180.0f;
        auto& brt = UiKit::Element("btn_color_" + c.name, &bar.transform(), {0.5f, 0.5f}, {140, 140}, {x, 10});
        engine::Button& b = UiKit::ButtonFace(brt, c.paintColor, 70.0f);
        auto& view = brt.gameObject().AddComponent<ChangeColorButtonView>();
        view.button = &b;
        view.colorImage = brt.gameObject().GetComponent<engine::Image>();
        view.Initialize(c);
        // Order matters: the pouring gesture points at the first button in this list.
        s.targets->colorButtons.push_back(&b);
    }
    auto& done = UiKit::Element("btn_pouring_done", &pourWin.transform(), {0.5f, 0.0f}, {420, 130}, {0, 470});
    engine::Button& doneBtn = UiKit::PillButton(done, UiKit::Text("marble_next", "Swirl!"), {0.62f, 0.48f, 0.9f, 1.0f}, 54.0f);
    auto& doneFade = done.gameObject().AddComponent<PouringFinishedDelayedButton>();
    doneFade.button = &doneBtn;
    doneFade.image = done.gameObject().GetComponent<engine::Image>();
    // The same button carries two behaviours, the delayed appearance above and the step request
    // here. stencilPanel stays null, as the design panel belongs to the first step's button.
    auto& doneStep = done.gameObject().AddComponent<StartMarblePaintingStepButtonView>();
    doneStep.stepToStart = MarblePaintingSubState::Stiring;
    doneStep.button = &doneBtn;
    s.targets->pouringDoneButton = &doneBtn;
    s.pouring->tutorialHand1 = &Hint(&pourWin.transform(), "hint_colors", UiKit::Text("marble_pick", "Pick a polish colour"),
                                     {0.5f, 0.0f}, {0, 620});
    // The two pouring hints take turns in the same place, above the finish button; the top of
    // the screen belongs to the step dots and the progress card.
    s.pouring->tutorialHand2 = &Hint(&pourWin.transform(), "hint_pour", UiKit::Text("marble_pour", "Tap the water to pour"),
                                     {0.5f, 0.0f}, {0, 620});

    auto& stirWin = Window(ct, "StiringWindow", MarblePaintingSubState::Stiring);
    auto& next = UiKit::Element("btn_stiring_done", &stirWin.transform(), {0.5f, 0.0f}, {420, 130}, {0, 230});
    engine::Button& nextBtn = UiKit::PillButton(next, UiKit::Text("marble_dip", "Dip!"), {0.96f, 0.47f, 0.66f, 1.0f}, 54.0f);
    auto& nextStep = next.gameObject().AddComponent<StartMarblePaintingStepButtonView>();
    // The chain runs from Pouring to Stiring to Dipping, and each window's finish button asks for
    // the step after its own.
    nextStep.stepToStart = MarblePaintingSubState::Dipping;
    nextStep.button = &nextBtn;
    s.targets->stiringDoneButton = &nextBtn;
    s.stiring->tutorialHand3 = &Hint(&stirWin.transform(), "hint_stir", UiKit::Text("marble_stir", "Hold and drag to swirl"),
                                     {0.5f, 0.0f}, {0, 400});
    (void)o.designPanel;

    // When the player rests: a hand taps a colour, then the water (or, with enough polish in,
    // the finish button); in the stirring step it swirls through the water.
    MarbleTargets* targets = s.targets;
    PouringController* pouring = s.pouring;
    // Shared by two callbacks that outlive this function. It starts as 0 of 1, so the finish
    // button is not suggested before the first droplet event arrives.
    auto dropped = std::make_shared<std::pair<int, int>>(0, 1);
    auto& pourGesture = root.AddComponent<GestureHint>();
    pourGesture.kind = GestureHint::Kind::Tap;
    // The hint component holds the subscription, so it lasts as long as the hint does.
    pourGesture.keepAlive += CircleFluidsController::DropletsDroppedAmountChanged.Subscribe(
        [dropped](int n, int needed) { *dropped = {n, needed}; });
    pourGesture.waiting = [pouring] { return pouring && pouring->allowed(); };
    // Checked in order: while the colour hint is showing, the first colour; once enough drops are
    // in and the finish button can be pressed, that button; otherwise the middle of the water.
    // With 3 needed, a count of 2 still points at the water.
    pourGesture.points = [targets, pouring, dropped]() -> std::vector<glm::vec2> {
        if (pouring->tutorialHand1 && pouring->tutorialHand1->activeInHierarchy() && !targets->colorButtons.empty())
            return {GestureHints::ScreenPoint(targets->colorButtons.front()->gameObject())};
        const engine::Button* done = targets->pouringDoneButton;
        if (dropped->first >= dropped->second && done && done->gameObject().activeInHierarchy() && done->IsInteractable())
            return {GestureHints::ScreenPoint(done->gameObject())};
        return {targets->DishPoint({0.0f, 0.0f})};
    };
    StiringController* stiring = s.stiring;
    auto& stirGesture = root.AddComponent<GestureHint>();
    stirGesture.kind = GestureHint::Kind::Swirl;
    stirGesture.waiting = [stiring] { return stiring && stiring->allowed(); };
    // Two points set the swirl: the middle of the dish and a spot half a radius to the side.
    stirGesture.points = [targets]() -> std::vector<glm::vec2> { return {targets->DishPoint(), targets->DishPoint({0.5f, 0.0f})}; };

    // Must stay last: it wakes the controllers, which by now have their configs, tools, hints and
    // finger.
    logic.SetActive(true);
    return s;
}
