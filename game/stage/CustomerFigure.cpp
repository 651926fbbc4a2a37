/*
 * Builds the customer figure out of primitive meshes and drives her from the door to the chair and
 * out again. BuildFigure assembles a tree of joints, hangs switched-off garments and hair on it,
 * and hands these with the colour lists to Character. Movement is procedural: a clip works out a
 * Pose from its clip time, partly through Walk, and Sample passes it to CustomerRig::Apply, which
 * turns it into joint transforms. Consecutive clips have to agree on the pose where they meet, so
 * they share SeatedPose, StandUp and the points around the chair. The figures share one
 * controller, made on first use.
 */
#include "game/stage/CustomerFigure.h"

#include <cmath>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ProceduralMesh.h"
#include "game/assets/Palette.h"
#include "game/assets/SalonAssets.h"
#include "game/stage/Character.h"
#include "game/stage/StageKit.h"
#include "game/stage/StageLayout.h"

namespace {
using engine::GameObject;
using engine::Transform;
using glm::vec2;
using glm::vec3;
using glm::vec4;
namespace PM = engine::ProceduralMesh;
using Palette::Rgb;
using StageKit::Node;
using StageKit::Part;
using StageKit::ShadowFrom;
using StageKit::Shared;
using StageKit::SphereShadow;

constexpr float kPi = 3.14159265f;

// ---- Meshes -------------------------------------------------------------------------------------

std::shared_ptr<engine::Mesh> Ball(const char* key, float r) {
    // The radius is not part of the key, so one key must stay with one radius, as it does for the
    // callers here; a new size needs a new key. The same goes for the dimensions in Limb,
    // LatheMesh and RoundBox.
    return Shared(std::string("fig_ball_") + key, [r] { return PM::Sphere({.radius = r, .segments = 28, .rings = 16}); });
}

std::shared_ptr<engine::Mesh> Limb(const char* key, float r, float length) {
    // A capsule hanging down from its joint: the top sphere centre sits on the joint.
    return Shared(std::string("fig_limb_") + key, [r, length] {
        engine::Mesh m = PM::Capsule({.radius = r, .height = length, .segments = 20, .rings = 6});
        // `height` includes both round ends, so the top sphere's centre starts at length / 2 - r
        // above the middle and this shift brings it to y = 0. For the upper arm (r 0.042, length
        // 0.29) that is 0.103 down, which puts the lower tip at -0.248, right at the elbow joint.
        PM::Transform(m, glm::translate(glm::mat4(1.0f), vec3(0, -(length * 0.5f - r), 0)));
        return m;
    });
}

std::shared_ptr<engine::Mesh> LatheMesh(const char* key, std::vector<vec2> profile, float depthScale) {
    return Shared(std::string("fig_lathe_") + key, [profile, depthScale] {
        engine::Mesh m = PM::Lathe({.profile = PM::SmoothOpenCurve(profile, 4), .segments = 32});
        // A lathe gives a round cross-section; squeezing z makes the body wider than it is deep.
        // The torso's widest radius of 0.142 becomes about 0.105 front to back at a scale of 0.74.
        PM::Transform(m, glm::scale(glm::mat4(1.0f), vec3(1.0f, 1.0f, depthScale)));
        return m;
    });
}

std::shared_ptr<engine::Mesh> RoundBox(const char* key, vec3 size, float radius) {
    return Shared(std::string("fig_box_") + key, [size, radius] { return PM::RoundedBox({.size = size, .radius = radius}); });
}

std::vector<vec2> TorsoProfile(float grow) {
    std::vector<vec2> p{{0.0f, -0.03f}, {0.125f, -0.03f}, {0.118f, 0.1f}, {0.132f, 0.24f},
                        {0.142f, 0.33f}, {0.128f, 0.41f}, {0.07f, 0.455f}, {0.0f, 0.465f}};
    // Only the radius grows, never the height, so a garment made from this profile keeps its chest
    // and neck level with the body beneath.
    for (auto& q : p) q = vec2(q.x * grow, q.y);
    return p;
}

// ---- Materials ----------------------------------------------------------------------------------

const std::vector<vec4>& SkinColors() {
    static const std::vector<vec4> c{Rgb(253, 226, 210), Rgb(247, 204, 178), Rgb(234, 176, 140),
                                     Rgb(204, 142, 100), Rgb(160, 104, 70),  Rgb(112, 72, 50)};
    return c;
}
const std::vector<vec4>& HairColors() {
    static const std::vector<vec4> c{Rgb(52, 38, 44),    Rgb(96, 62, 48),   Rgb(146, 92, 60), Rgb(240, 196, 116),
                                     Rgb(255, 150, 196), Rgb(182, 160, 240), Rgb(184, 84, 60)};
    return c;
}
const std::vector<vec4>& TopColors() {
    static const std::vector<vec4> c{Rgb(255, 158, 194), Rgb(150, 214, 244), Rgb(186, 168, 246), Rgb(150, 226, 198),
                                     Rgb(255, 212, 128), Rgb(255, 252, 248), Rgb(255, 176, 154)};
    return c;
}
const std::vector<vec4>& BottomColors() {
    static const std::vector<vec4> c{Rgb(96, 114, 172), Rgb(66, 60, 90),   Rgb(246, 240, 244),
                                     Rgb(255, 140, 180), Rgb(168, 138, 226), Rgb(100, 182, 168)};
    return c;
}
// Makes a new list on each call. BuildBody takes entry 0 for the starting eyes and BuildFigure
// calls again for Character's choices, so the first choice has the same colour as the eyes she is
// built with.
std::vector<std::shared_ptr<engine::Material>> EyeMaterials() {
    std::vector<std::shared_ptr<engine::Material>> out;
    for (vec4 c : {Rgb(70, 44, 40), Rgb(60, 104, 176), Rgb(56, 132, 92), Rgb(118, 78, 172), Rgb(40, 36, 48)})
        out.push_back(SalonAssets::Lit(c, 0.95f));
    return out;
}

// ---- Building ------------------------------------------------------------------------------------

struct Body {
    GameObject* root;
    Transform *hips, *spine, *head, *eyes;
    // In these pairs index 0 is the side at negative x and index 1 the side at positive x.
    // CustomerRig::Apply relies on the same order for its `side` sign.
    Transform *shoulder[2], *elbow[2], *hip[2], *knee[2];
    engine::MeshRenderer* torso;
    // Renderers that take the skin colour along with the torso. The torso itself is left out
    // because BuildFigure hands it to Character in a field of its own.
    std::vector<engine::MeshRenderer*> skinParts;
    engine::MeshRenderer* eyeRenderer;
};

// Joints are empty nodes and the visible parts hang beneath them, so turning a joint carries
// everything further down the limb. Spine and legs hang from the hips; head and arms hang from the
// spine. The returned pointers are plain references into this tree and own nothing.
Body BuildBody(GameObject& root) {
    Body b{};
    b.root = &root;
    auto skin = SalonAssets::Lit(SkinColors()[1], 0.3f);
    Transform* r = &root.transform();
    // This height only holds until the first CustomerRig::Apply, which sets the hips from the
    // rig's `hipsHeight`. The leg lengths below are measured against 0.70.
    auto& hips = Node("Hips", r, {0, 0.70f, 0});
    b.hips = &hips.transform();
    auto& pelvis = Part("pelvis", b.hips,
                        LatheMesh("pelvis", {{0.0f, -0.12f}, {0.1f, -0.12f}, {0.138f, -0.05f}, {0.13f, 0.05f}, {0.0f, 0.05f}}, 0.78f),
                        skin);
    b.skinParts.push_back(StageKit::RendererOf(pelvis));
    auto& spine = Node("Spine", b.hips, {0, 0.04f, 0});
    b.spine = &spine.transform();
    auto& torso = Part("torso", b.spine, LatheMesh("torso", TorsoProfile(1.0f), 0.74f), skin);
    b.torso = StageKit::RendererOf(torso);
    auto& neck = Part("neck", b.spine, Shared("fig_neck", [] { return PM::Cylinder({.radiusTop = 0.045f, .radiusBottom = 0.05f, .height = 0.1f}); }),
                      skin, {0, 0.48f, 0});
    b.skinParts.push_back(StageKit::RendererOf(neck));

    // Head with a soft face: eyes with glints, blush, a small smile, ears and a button nose.
    auto& head = Node("Head", b.spine, {0, 0.5f, 0});
    b.head = &head.transform();
    auto& skull = Part("skull", b.head, Ball("head", 0.175f), skin, {0, 0.16f, 0});
    b.skinParts.push_back(StageKit::RendererOf(skull));
    for (float s : {-1.0f, 1.0f}) {
        auto& ear = ShadowFrom(Part("ear", b.head, Ball("ear", 0.04f), skin, {s * 0.168f, 0.15f, 0.0f}, {}, {0.6f, 1.0f, 0.8f}),
                               SphereShadow(0.04f));
        b.skinParts.push_back(StageKit::RendererOf(ear));
    }
    auto& nose = ShadowFrom(Part("nose", b.head, Ball("nose", 0.018f), skin, {0, 0.12f, 0.172f}), SphereShadow(0.018f));
    b.skinParts.push_back(StageKit::RendererOf(nose));
    auto& eyes = Node("Eyes", b.head, {0, 0.155f, 0});
    b.eyes = &eyes.transform();
    // Both eyes are baked into one mesh, so a single renderer carries the eye colour. They sit at
    // y = 0 of the Eyes node, so when Apply scales that node in y for a blink they close around
    // their own middle. The shadow variant has the same placement with 8 rings instead of 12.
    auto eyeMesh = [](bool shadow) {
        return Shared(shadow ? "fig_eyes_shadow" : "fig_eyes", [shadow] {
            engine::Mesh m;
            engine::Mesh ball = shadow ? PM::Sphere({.radius = 1.0f, .segments = StageKit::kShadowSegments, .rings = 8})
                                       : PM::Sphere({.radius = 1.0f, .segments = 20, .rings = 12});
            for (float s : {-1.0f, 1.0f})
                PM::Append(m, ball,
                           glm::translate(glm::mat4(1.0f), vec3(s * 0.064f, 0.0f, 0.158f)) *
                               glm::scale(glm::mat4(1.0f), vec3(0.026f, 0.036f, 0.014f)));
            return m;
        });
    };
    auto& eyePart = ShadowFrom(Part("eyeballs", b.eyes, eyeMesh(false), EyeMaterials()[0]), eyeMesh(true));
    b.eyeRenderer = StageKit::RendererOf(eyePart);
    auto glint = SalonAssets::Glow(Palette::White);
    // The 0.008 offset has the same sign for both eyes, so the glints look like reflections of one
    // light rather than mirroring each other. They hang under Eyes and are squeezed with the
    // eyeballs in a blink.
    for (float s : {-1.0f, 1.0f})
        ShadowFrom(Part("glint", b.eyes, Ball("glint", 0.009f), glint, {s * 0.064f - 0.008f, 0.013f, 0.172f}),
                   SphereShadow(0.009f));
    auto blush = SalonAssets::Lit(Rgb(255, 150, 170), 0.1f);
    // A unit ball sized by the part's scale, so the three scale values are the half-widths of the
    // blush. The shadow sphere therefore has a radius of 1 too.
    for (float s : {-1.0f, 1.0f})
        ShadowFrom(Part("blush", b.head, Ball("blush", 1.0f), blush, {s * 0.1f, 0.1f, 0.148f}, {0, s * 30.0f, 0},
                        {0.034f, 0.018f, 0.01f}),
                   SphereShadow(1.0f));
    auto smile = Shared("fig_smile", [] {
        std::vector<vec3> path;
        for (int i = 0; i <= 10; ++i) {
            // Runs from 27 to 153 degrees along the lower half of an ellipse. The ends lie about
            // 0.008 below the origin and the middle 0.018, so the corners of the mouth turn up.
            float a = kPi * (0.15f + 0.7f * static_cast<float>(i) / 10.0f);
            path.push_back({std::cos(a) * 0.032f, -std::sin(a) * 0.018f, 0.0f});
        }
        return PM::Tube({.path = path, .radius = 0.0055f, .sides = 8});
    });
    Part("smile", b.head, smile, SalonAssets::Lit(Rgb(200, 80, 110), 0.4f), {0, 0.085f, 0.168f}, {-12, 0, 0});

    // Arms.
    for (int i = 0; i < 2; ++i) {
        float s = i == 0 ? -1.0f : 1.0f;
        // The 6 degree outward lean matches the resting value Apply writes for the shoulders; the
        // two have to change together.
        auto& shoulder = Node(i == 0 ? "ShoulderL" : "ShoulderR", b.spine, {s * 0.165f, 0.385f, 0}, {0, 0, s * 6.0f});
        b.shoulder[i] = &shoulder.transform();
        auto& upper = Part("upper_arm", b.shoulder[i], Limb("upper_arm", 0.042f, 0.29f), skin);
        b.skinParts.push_back(StageKit::RendererOf(upper));
        auto& elbow = Node(i == 0 ? "ElbowL" : "ElbowR", b.shoulder[i], {0, -0.25f, 0});
        b.elbow[i] = &elbow.transform();
        auto& fore = Part("forearm", b.elbow[i], Limb("forearm", 0.037f, 0.26f), skin);
        b.skinParts.push_back(StageKit::RendererOf(fore));
        auto& hand = ShadowFrom(Part("hand", b.elbow[i], Ball("hand", 0.05f), skin, {0, -0.255f, 0.005f}, {}, {0.8f, 1.0f, 0.62f}),
                                SphereShadow(0.05f));
        b.skinParts.push_back(StageKit::RendererOf(hand));
    }
    // Legs with little shoes.
    auto shoe = SalonAssets::Lit(Rgb(255, 255, 255), 0.5f);
    for (int i = 0; i < 2; ++i) {
        float s = i == 0 ? -1.0f : 1.0f;
        auto& hip = Node(i == 0 ? "HipL" : "HipR", b.hips, {s * 0.072f, -0.05f, 0});
        b.hip[i] = &hip.transform();
        auto& thigh = Part("thigh", b.hip[i], Limb("thigh", 0.062f, 0.36f), skin);
        b.skinParts.push_back(StageKit::RendererOf(thigh));
        auto& knee = Node(i == 0 ? "KneeL" : "KneeR", b.hip[i], {0, -0.3f, 0});
        b.knee[i] = &knee.transform();
        auto& shin = Part("shin", b.knee[i], Limb("shin", 0.05f, 0.34f), skin);
        b.skinParts.push_back(StageKit::RendererOf(shin));
        // Standing, the knee is at 0.70 - 0.05 - 0.30 = 0.35, so the shoe's centre is at 0.035 and
        // its sole, half of 0.075 lower, meets the floor to within 3 mm. A change to any leg
        // length has to be made up here.
        Part("shoe", b.knee[i], RoundBox("shoe", {0.1f, 0.075f, 0.19f}, 0.035f), shoe, {0, -0.315f, 0.035f});
    }
    StageKit::ContactShadow(r, {0, 0, 0}, {0.55f, 0.45f});
    return b;
}

// A garment: its object under `home` (inactive), with pieces there and optionally under limbs.
struct GarmentBuilder {
    GameObject* object;
    Garment* garment;
    // One material object is shared by all the pieces this builder adds, so a garment starts out
    // in one colour.
    std::shared_ptr<engine::Material> material;

    GarmentBuilder(const std::string& name, Transform* home, vec4 color, float gloss = 0.3f, float metallic = 0.0f) {
        object = &Node(name, home);
        garment = &object->AddComponent<Garment>();
        material = SalonAssets::Lit(color, gloss, metallic);
    }
    GarmentBuilder& Piece(const std::string& name, Transform* parent, std::shared_ptr<engine::Mesh> mesh, vec3 pos = {},
                          vec3 euler = {}, vec3 scale = vec3(1.0f)) {
        auto& part = Part(name, parent ? parent : &object->transform(), std::move(mesh), material, pos, euler, scale);
        garment->pieces.push_back(StageKit::RendererOf(part));
        // The garment object's active state does not reach a piece hung under a limb, so such a
        // piece has to be switched off by itself. It stays findable through `pieces`, which is how
        // it can be switched on along with the garment.
        if (parent && parent != &object->transform()) part.SetActive(false);
        return *this;
    }
    // Call this last. The returned pointer belongs to the garment's object and lives as long as
    // that does, not as long as the builder.
    Garment* Done() {
        object->SetActive(false);
        return garment;
    }
};

std::vector<Garment*> Tops(const Body& b, bool vip) {
    std::vector<Garment*> out;
    // The body's profile made 9 % wider, with its two lowest points replaced: the hem drops from
    // -0.03 to -0.07 and widens to 0.14, so the top overlaps the waist of whatever is worn below.
    auto torso = LatheMesh("top_torso", [] {
        auto p = TorsoProfile(1.09f);
        p.front() = {0.0f, -0.07f};
        p[1] = {0.14f, -0.07f};
        return p;
    }(), 0.76f);
    auto sleeve = Limb("sleeve", 0.053f, 0.13f);
    auto longSleeve = Limb("long_sleeve", 0.049f, 0.29f);
    auto cuff = Limb("cuff", 0.045f, 0.25f);
    // Ordinary tops start plain white, ready for a colour from a palette, while the VIP ones are
    // built in their own colours. The order of the list is the order Character receives.
    if (!vip) {
        GarmentBuilder tee("Top_Tee", b.spine, vec4(1));
        tee.Piece("body", nullptr, torso).Piece("sleeve", b.shoulder[0], sleeve).Piece("sleeve", b.shoulder[1], sleeve);
        out.push_back(tee.Done());

        GarmentBuilder sweater("Top_Sweater", b.spine, vec4(1), 0.15f);
        sweater.Piece("body", nullptr, torso)
            .Piece("collar", nullptr, Shared("fig_collar", [] { return PM::Torus({.radius = 0.07f, .tubeRadius = 0.025f}); }),
                   {0, 0.44f, 0})
            .Piece("sleeve", b.shoulder[0], longSleeve)
            .Piece("sleeve", b.shoulder[1], longSleeve)
            .Piece("cuff", b.elbow[0], cuff)
            .Piece("cuff", b.elbow[1], cuff);
        out.push_back(sweater.Done());

        GarmentBuilder blouse("Top_Blouse", b.spine, vec4(1), 0.35f);
        blouse.Piece("body", nullptr, torso)
            .Piece("ruffle", nullptr, Shared("fig_ruffle", [] { return PM::Torus({.radius = 0.11f, .tubeRadius = 0.03f}); }),
                   {0, 0.385f, 0}, {0, 0, 0}, {1.0f, 0.55f, 0.8f})
            .Piece("bow", nullptr, Ball("bow", 0.03f), {0, 0.33f, 0.115f}, {}, {1.6f, 0.9f, 0.6f});
        out.push_back(blouse.Done());
    } else {
        GarmentBuilder gold("Top_VipGold", b.spine, Rgb(255, 206, 96), 0.85f, 0.75f);
        gold.Piece("body", nullptr, torso)
            .Piece("boa", nullptr, Shared("fig_boa", [] { return PM::Torus({.radius = 0.13f, .tubeRadius = 0.05f}); }),
                   {0, 0.4f, 0.0f}, {8, 0, 0}, {1.0f, 1.0f, 0.85f})
            .Piece("sleeve", b.shoulder[0], sleeve)
            .Piece("sleeve", b.shoulder[1], sleeve);
        // The boa is pink fluff, not gold: give it its own material once the garment is made.
        auto* boa = gold.garment->pieces[1].Get();
        boa->SetSharedMaterial(SalonAssets::Lit(Rgb(255, 150, 200), 0.1f));
        // Taking the boa out of the list keeps it apart from anything done to the garment through
        // `pieces`, such as a change of material. It is still shown and hidden with the garment,
        // since it hangs directly under the garment's object.
        gold.garment->pieces.erase(gold.garment->pieces.begin() + 1);
        out.push_back(gold.Done());

        GarmentBuilder velvet("Top_VipVelvet", b.spine, Rgb(150, 96, 214), 0.55f);
        velvet.Piece("body", nullptr, torso)
            .Piece("collar", nullptr, Shared("fig_vip_collar", [] { return PM::Torus({.radius = 0.09f, .tubeRadius = 0.03f}); }),
                   {0, 0.42f, 0})
            .Piece("sleeve", b.shoulder[0], longSleeve)
            .Piece("sleeve", b.shoulder[1], longSleeve);
        out.push_back(velvet.Done());
    }
    return out;
}

std::vector<Garment*> Bottoms(const Body& b, bool vip) {
    std::vector<Garment*> out;
    auto skirt = LatheMesh("skirt", {{0.0f, 0.07f}, {0.138f, 0.07f}, {0.15f, 0.0f}, {0.205f, -0.16f}, {0.25f, -0.3f},
                                     {0.24f, -0.33f}, {0.0f, -0.33f}},
                           0.82f);
    auto pelvisCover = LatheMesh("pelvis_cover", {{0.0f, -0.14f}, {0.108f, -0.14f}, {0.148f, -0.05f}, {0.142f, 0.07f},
                                                  {0.0f, 0.07f}},
                                 0.8f);
    if (!vip) {
        GarmentBuilder s("Bottom_Skirt", b.hips, vec4(1), 0.3f);
        // One rigid piece under the hips: it follows their movement but does not bend with the
        // legs.
        s.Piece("skirt", nullptr, skirt);
        out.push_back(s.Done());

        GarmentBuilder t("Bottom_Trousers", b.hips, vec4(1), 0.25f);
        t.Piece("seat", nullptr, pelvisCover);
        // Each leg is split at the knee, with the halves under the hip and knee joints, so the
        // cloth bends where the leg does. The radii are 6 to 8 mm larger than those of the thigh
        // and shin to keep the skin from showing through.
        for (int i = 0; i < 2; ++i)
            t.Piece("leg", b.hip[i], Limb("trouser_thigh", 0.068f, 0.36f)).Piece("leg", b.knee[i], Limb("trouser_shin", 0.058f, 0.29f));
        out.push_back(t.Done());

        GarmentBuilder sh("Bottom_Shorts", b.hips, vec4(1), 0.25f);
        sh.Piece("seat", nullptr, pelvisCover);
        // With a length of 0.18 and a radius of 0.072 the leg ends 0.108 below the hip joint,
        // about a third of the way to the knee. One piece per leg is enough because it never
        // reaches that joint.
        for (int i = 0; i < 2; ++i) sh.Piece("leg", b.hip[i], Limb("shorts_leg", 0.072f, 0.18f));
        out.push_back(sh.Done());
    } else {
        // The hem is 0.65 below the hips, which leaves 5 cm above the floor when she stands with
        // her hips at 0.70.
        auto gown = LatheMesh("vip_gown", {{0.0f, 0.07f}, {0.138f, 0.07f}, {0.15f, 0.0f}, {0.2f, -0.2f}, {0.26f, -0.5f},
                                           {0.3f, -0.62f}, {0.29f, -0.65f}, {0.0f, -0.65f}},
                              0.85f);
        GarmentBuilder g("Bottom_VipGown", b.hips, Rgb(255, 120, 176), 0.6f);
        g.Piece("gown", nullptr, gown);
        out.push_back(g.Done());
        GarmentBuilder s("Bottom_VipSkirt", b.hips, Rgb(255, 206, 96), 0.85f, 0.7f);
        s.Piece("skirt", nullptr, skirt);
        out.push_back(s.Done());
    }
    return out;
}

std::vector<Garment*> Hair(const Body& b) {
    std::vector<Garment*> out;
    auto cap = Ball("hair_cap", 0.19f);
    auto fringe = Ball("hair_fringe", 1.0f);
    // The part common to all the hair styles; each style calls this first and then adds its own
    // pieces. Everything hangs under the head, so the hair follows its turns without a joint of
    // its own.
    auto addCap = [&](GarmentBuilder& g) {
        // A full crown of hair over the top and back of the head, a fuller back, and a side-swept fringe.
        g.Piece("cap", nullptr, cap, {0, 0.19f, -0.03f}, {}, {1.07f, 1.02f, 1.05f})
            .Piece("back", nullptr, Ball("hair_back_volume", 0.17f), {0, 0.1f, -0.085f}, {}, {1.08f, 1.0f, 1.0f})
            .Piece("fringe", nullptr, fringe, {-0.045f, 0.275f, 0.105f}, {-30, 0, 14}, {0.15f, 0.075f, 0.09f})
            .Piece("fringe", nullptr, fringe, {0.065f, 0.285f, 0.1f}, {-30, 0, -22}, {0.11f, 0.065f, 0.085f});
    };
    {
        GarmentBuilder g("Hair_Bob", b.head, vec4(1), 0.45f);
        addCap(g);
        for (float s : {-1.0f, 1.0f})
            g.Piece("side", nullptr, fringe, {s * 0.16f, 0.07f, -0.005f}, {0, 0, s * -10.0f}, {0.07f, 0.16f, 0.14f});
        out.push_back(g.Done());
    }
    {
        GarmentBuilder g("Hair_Ponytail", b.head, vec4(1), 0.45f);
        addCap(g);
        g.Piece("tail", nullptr, Limb("ponytail", 0.07f, 0.34f), {0, 0.27f, -0.19f}, {-30, 0, 0})
            .Piece("band", nullptr, Shared("fig_band", [] { return PM::Torus({.radius = 0.045f, .tubeRadius = 0.016f}); }),
                   {0, 0.26f, -0.19f}, {60, 0, 0});
        out.push_back(g.Done());
    }
    {
        GarmentBuilder g("Hair_Bun", b.head, vec4(1), 0.45f);
        addCap(g);
        g.Piece("bun", nullptr, Ball("bun", 0.095f), {0, 0.37f, -0.08f});
        out.push_back(g.Done());
    }
    {
        GarmentBuilder g("Hair_Long", b.head, vec4(1), 0.45f);
        addCap(g);
        g.Piece("back", nullptr, RoundBox("hair_back", {0.36f, 0.46f, 0.1f}, 0.05f), {0, -0.05f, -0.14f});
        for (float s : {-1.0f, 1.0f}) g.Piece("lock", nullptr, Limb("hair_lock", 0.045f, 0.3f), {s * 0.155f, 0.15f, 0.03f});
        out.push_back(g.Done());
    }
    {
        GarmentBuilder g("Hair_Pigtails", b.head, vec4(1), 0.45f);
        addCap(g);
        for (float s : {-1.0f, 1.0f}) g.Piece("tail", nullptr, Ball("pigtail", 0.085f), {s * 0.2f, 0.2f, -0.07f});
        out.push_back(g.Done());
    }
    return out;
}

void VipExtras(const Body& b) {
    // A little gold tiara with pink gems and heart-shaped sunglasses.
    auto gold = SalonAssets::Lit(Palette::Gold, 0.9f, 0.85f);
    auto& tiara = Node("tiara", b.head, {0, 0.36f, 0.02f}, {-12, 0, 0});
    Part("band", &tiara.transform(), Shared("fig_tiara", [] { return PM::Torus({.radius = 0.1f, .tubeRadius = 0.012f}); }), gold);
    auto gem = SalonAssets::Lit(Rgb(255, 90, 160), 0.95f);
    for (int i = -2; i <= 2; ++i) {
        // The points are 0.35 rad apart, from -0.7 to 0.7, so they span about 40 degrees to either
        // side of the front. They lie on the band's own radius of 0.1; the middle one is the gem
        // and sits 0.02 higher.
        float a = static_cast<float>(i) * 0.35f;
        Part("point", &tiara.transform(), Ball("tiara_point", 0.022f), i == 0 ? gem : gold,
             {std::sin(a) * 0.1f, 0.02f + (i == 0 ? 0.02f : 0.0f), std::cos(a) * 0.1f});
    }
    auto lens = SalonAssets::Lit(Rgb(255, 110, 170), 0.95f);
    // Under the head and not under Eyes, so a blink does not squash the glasses. The front of the
    // lenses reaches z = 0.17 + 0.004 + 0.012 = 0.186, just past the glints at 0.181, which would
    // otherwise poke through.
    auto& glasses = Node("sunglasses", b.head, {0, 0.165f, 0.17f});
    for (float s : {-1.0f, 1.0f})
        Part("lens", &glasses.transform(), Ball("lens", 1.0f), lens, {s * 0.066f, 0, 0.004f}, {}, {0.05f, 0.04f, 0.012f});
    Part("bridge", &glasses.transform(), RoundBox("bridge", {0.05f, 0.01f, 0.01f}, 0.004f), gold, {0, 0.01f, 0.008f});
}

// ---- Animation ------------------------------------------------------------------------------------

using Pose = CustomerRig::Pose;

// Eases from 0 to 1 with no speed at either end: 0.25 gives about 0.16 and 0.5 gives 0.5. The
// clamp lets callers pass times from before or after their window and get exactly 0 or 1.
float Smooth01(float t) {
    t = glm::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// A walk through waypoints from `t0` to `t1` (seconds): the corners rounded off so that the
// heading turns smoothly, the pace easing in over the first and out over the last 15 % of the
// time.
class Walk {
public:
    // Needs at least two waypoints, neighbours that are not in the same place (a zero-length leg
    // cannot be normalised) and `end` later than `start`. `path`, `along` and `heading` end up
    // equally long: four waypoints give 1 + 13 + 13 + 1 = 28 points.
    Walk(std::vector<vec3> waypoints, float start, float end) : t0(start), t1(end) {
        // The rounded path, sampled densely: each inner corner becomes a curve that leaves the
        // corner's two legs `r` before and after it.
        path.push_back(waypoints.front());
        for (size_t i = 1; i + 1 < waypoints.size(); ++i) {
            const vec3 a = waypoints[i - 1], c = waypoints[i], e = waypoints[i + 1];
            // At most 45 % of either leg is used, so the curves at both ends of a leg leave at
            // least a tenth of it straight and can never overlap. A 0.6 m leg, for instance,
            // limits the radius to 0.27 instead of 0.4.
            const float r = std::min({kCornerRadius, 0.45f * glm::length(c - a), 0.45f * glm::length(e - c)});
            const vec3 from = c + glm::normalize(a - c) * r, to = c + glm::normalize(e - c) * r;
            for (int k = 0; k <= kCornerSteps; ++k) {
                const float u = static_cast<float>(k) / kCornerSteps;
                // A quadratic curve with the corner as its control point. It starts and ends along
                // the two legs, so the heading does not jump there, and it passes inside the
                // corner without touching it.
                path.push_back((1 - u) * (1 - u) * from + 2 * u * (1 - u) * c + u * u * to);
            }
        }
        path.push_back(waypoints.back());
        // Distance walked up to each point. At() looks up positions by distance, because the
        // points are close together in the curves and far apart on the straights.
        along.push_back(0.0f);
        for (size_t i = 1; i < path.size(); ++i) along.push_back(along.back() + glm::length(path[i] - path[i - 1]));
        // The heading at each point: halfway between the ways in and out of it.
        auto yawOf = [](vec3 d) { return glm::degrees(std::atan2(d.x, d.z)); };
        // The clamped indices make the first point use the first segment both ways and the last
        // point the last segment, so the ends face straight along the path. Yaw 0 looks along +z
        // and 90 along +x.
        for (size_t i = 0; i < path.size(); ++i) {
            const float in = yawOf(path[std::max<size_t>(i, 1)] - path[std::max<size_t>(i, 1) - 1]);
            const float out = yawOf(path[std::min(i + 1, path.size() - 1)] - path[std::min(i + 1, path.size() - 1) - 1]);
            heading.push_back(HalfwayAngle(in, out));
        }
    }

    float Length() const { return along.back(); }
    // Position and heading (degrees) at clip time `t`; the stride amount comes back in `walk`.
    vec3 At(float t, float& yaw, float& walk, float& phase) const {
        const float u = glm::clamp((t - t0) / (t1 - t0), 0.0f, 1.0f);
        // Constant acceleration over the first 15 %, even pace, constant braking over the last 15 %.
        constexpr float a = 0.15f;
        // Distance under a speed that ramps up, holds and ramps down. The ramps cover 0.075 each
        // and the middle 0.7, 0.85 in all, and the next line divides by that to get 0 to 1. At u =
        // 0.15 this gives 0.075, or about 9 % of the way; at u = 0.5 it gives 0.425, exactly half.
        float s = u < a ? u * u / (2.0f * a) : (u > 1.0f - a ? (1.0f - a) - (1.0f - u) * (1.0f - u) / (2.0f * a) : u - 0.5f * a);
        s = glm::clamp(s / (1.0f - a), 0.0f, 1.0f);
        const float target = s * Length();
        // Finds the first segment that ends at or beyond the target distance. The search stops at
        // the last segment even if rounding puts the target slightly past the end, so `i` and `i -
        // 1` stay valid.
        size_t i = 1;
        while (i + 1 < path.size() && along[i] < target) ++i;
        const float seg = along[i] - along[i - 1];
        const float k = seg > 1e-6f ? glm::clamp((target - along[i - 1]) / seg, 0.0f, 1.0f) : 1.0f;
        yaw = HalfwayAngle(heading[i - 1], heading[i], k);
        // Strides grow to full size over the first eighth of the time and shrink over the last,
        // and are zero outside the walk, so the legs come to rest instead of freezing in mid-step.
        walk = (t >= t0 && t <= t1) ? glm::clamp(std::min(u, 1.0f - u) * 8.0f, 0.0f, 1.0f) : 0.0f;
        // Taking the phase from distance and not from time makes the steps slow down with her, so
        // the feet do not slide. After the walk it keeps its last value, which does not show
        // because Apply scales each use of it by `walk`.
        phase = target / 0.62f * kPi;  // one step every 0.62 m of stride pair
        return glm::mix(path[i - 1], path[i], k);
    }

    // The whole rounded path (for checks).
    const std::vector<vec3>& Points() const { return path; }

private:
    // The angle a share `t` of the short way from `a` to `b` (degrees).
    static float HalfwayAngle(float a, float b, float t = 0.5f) {
        // Brings the difference into -180 to 180, so the turn takes the short way across the wrap.
        // From 170 to -170: fmod(200, 360) - 180 = 20, so halfway is 180 and not 0. The result
        // itself may lie outside that range.
        const float d = std::fmod(b - a + 540.0f, 360.0f) - 180.0f;
        return a + d * t;
    }
    static constexpr float kCornerRadius = 0.4f;
    static constexpr int kCornerSteps = 12;
    float t0, t1;
    std::vector<vec3> path;
    std::vector<float> along;
    std::vector<float> heading;
};

float LerpAngle(float a, float b, float t) {
    float d = std::fmod(b - a + 540.0f, 360.0f) - 180.0f;
    return a + d * t;
}

// Places in the spawner's space. A customer comes in at the door (back left), past the left of
// the big plant's corner and behind the left end of the nail table to the chair; she leaves the
// other way, behind the table's right end and out at the front right, past the hub camera. The
// two ways never meet, so a customer leaving never walks through the next one coming in.
vec3 Local(vec3 world) { return world - StageLayout::kEntrance; }
const vec3 kDoor = Local({StageLayout::kEntrance.x, 0.0f, StageLayout::kEntrance.z});
const vec3 kInside = Local({-1.8f, 0.0f, 1.7f});
const vec3 kAside = Local({-0.75f, 0.0f, 1.02f});
const vec3 kBeforeChair = Local({StageLayout::kChairSeat.x, 0.0f, StageLayout::kChairSeat.z - 0.15f});
// 0.13 further back than kBeforeChair: facing -z, she moves backwards onto the seat while sitting
// down and forwards again when standing up.
const vec3 kSeated = Local({StageLayout::kChairSeat.x, 0.0f, StageLayout::kChairSeat.z - 0.02f});
const vec3 kExit1 = Local({1.15f, 0.0f, 0.88f});
const vec3 kExit2 = Local({1.3f, 0.0f, -0.6f});
const vec3 kExit3 = Local({1.6f, 0.0f, -2.4f});

void Sample(GameObject& target, const Pose& pose) {
    // The rig is looked up on each sample because the clips are shared between figures and so
    // cannot hold one figure's rig. A target without a rig is left alone.
    if (auto* rig = target.GetComponent<CustomerRig>()) rig->Apply(pose);
}

// The seated idle at time `t`, where t = 0 is the start of the Seated loop. The three sines run at
// unrelated speeds so that breath, tilt and turn do not fall into step.
Pose SeatedPose(float t) {
    Pose p;
    p.position = kSeated;
    p.yaw = 180.0f;
    p.sit = 1.0f;
    p.armsForward = 1.0f;
    p.breath = std::sin(t * 1.7f);
    p.headTilt = std::sin(t * 0.9f) * 5.0f;
    p.headYaw = std::sin(t * 0.55f) * 8.0f;
    return p;
}

// A triangle that is 1 at `at` and 0 from 0.08 s either side, so a blink lasts 0.16 s. Sampled
// 0.04 s off the middle it gives 0.5.
float Blink(float t, float at) { return glm::clamp(1.0f - std::abs(t - at) / 0.08f, 0.0f, 1.0f); }

// Walking in from the door to the front of the chair, at clip time `t`.
Pose WalkInPose(float t) {
    // Built once on first use, as this function is called for each sample and also by BuildFigure
    // for the starting pose.
    static const Walk walk({kDoor, kInside, kAside, kBeforeChair}, 0.0f, 3.1f);
    Pose p;
    float yaw = 0;
    p.position = walk.At(t, yaw, p.walk, p.walkPhase);
    // She turns to face the room as she slows down in front of the chair.
    p.yaw = LerpAngle(yaw, 180.0f, Smooth01((t - 2.6f) / 0.95f));
    p.breath = std::sin(t * 2.0f);
    p.blink = Blink(t, 1.4f);
    // A single glance to one side. It lasts 0.9 s and 0.9 * 3.5 is almost pi, so the head is back
    // at about 0 when the window closes and does not jump.
    p.headYaw = t > 2.4f && t < 3.3f ? std::sin((t - 2.4f) * 3.5f) * 10.0f : 0.0f;
    return p;
}

std::shared_ptr<engine::AnimationClip> WalkInClip() {
    auto clip = std::make_shared<engine::AnimationClip>("WalkIn");
    clip->Sampler("", [](GameObject& target, float t) { Sample(target, WalkInPose(t)); });
    clip->SetLength(CustomerFigure::kWalkInSeconds);
    clip->AddEvent(CustomerFigure::kWalkInSeconds, "CharacterMovedIn");
    return clip;
}

std::shared_ptr<engine::AnimationClip> SitDownClip() {
    auto clip = std::make_shared<engine::AnimationClip>("SitDown");
    clip->Sampler("", [](GameObject& target, float t) {
        // Reaches 1 at the end of the clip, where the pose time is 0. Position, sit and head then
        // equal SeatedPose(0), the pose the Seated clip starts from.
        float k = Smooth01(t / CustomerFigure::kSitDownSeconds);
        // The seated idle movement fades in as she sits and goes on seamlessly in the seated loop.
        Pose p = SeatedPose(t - CustomerFigure::kSitDownSeconds);
        p.position = glm::mix(kBeforeChair, kSeated, k);
        p.sit = k;
        p.armsForward = Smooth01((t - 0.3f) / 0.7f);
        p.headTilt *= k;
        p.headYaw *= k;
        // Starts from the breath WalkInPose has at the end of its clip, so the chest carries on
        // from there rather than jumping to the seated rhythm.
        p.breath = glm::mix(std::sin(CustomerFigure::kWalkInSeconds * 2.0f), p.breath, k);
        Sample(target, p);
    });
    clip->SetLength(CustomerFigure::kSitDownSeconds);
    clip->AddEvent(CustomerFigure::kSitDownSeconds, "CharacterSitting");
    return clip;
}

std::shared_ptr<engine::AnimationClip> SeatedClip() {
    auto clip = std::make_shared<engine::AnimationClip>("Seated", true);
    clip->Sampler("", [](GameObject& target, float t) {
        Pose p = SeatedPose(t);
        p.blink = std::max(Blink(t, 1.2f), Blink(t, 4.3f));
        Sample(target, p);
    });
    // Half a period of the head's turn, about 5.7 s, so the head yaw is 0 at both ends of the
    // loop. Both blinks, at 1.2 and 4.3 s, fit within it.
    clip->SetLength(2.0f * kPi / 0.55f / 2.0f);
    return clip;
}

// Standing up from the chair over the first 0.8 s.
Pose StandUp(float t) {
    float k = Smooth01(t / 0.8f);
    Pose p = SeatedPose(0.0f);
    // The mirror of sitting down: it starts at kSeated and is done at 0.8 s. Later times give the
    // same standing pose, which is why the clips below can use StandUp(0.8f) as a base for their
    // gestures.
    p.position = glm::mix(kSeated, kBeforeChair, k);
    p.sit = 1.0f - k;
    p.armsForward = 1.0f - k;
    // The head is level from the start, although the seated idle may have it turned when the
    // customer is told to leave. The limited turn rate in Apply hides that difference.
    p.headTilt = 0.0f;
    p.headYaw = 0.0f;
    return p;
}

// `start` has to be the start time of `walk`. She then sets off facing 180, as she stood, and
// turns into the direction of the path over the first 0.6 s.
Pose Leaving(const Walk& walk, float t, float start) {
    Pose p;
    float yaw = 0;
    p.position = walk.At(t, yaw, p.walk, p.walkPhase);
    p.yaw = LerpAngle(180.0f, yaw, Smooth01((t - start) / 0.6f));
    p.breath = std::sin(t * 2.0f);
    return p;
}

std::shared_ptr<engine::AnimationClip> WalkOutClip() {
    auto clip = std::make_shared<engine::AnimationClip>("WalkOut");
    Walk walk({kBeforeChair, kExit1, kExit2, kExit3}, 1.5f, CustomerFigure::kWalkOutSeconds);
    // The walk is captured by value, since the clip outlives this function.
    clip->Sampler("", [walk](GameObject& target, float t) {
        Pose p;
        if (t < 0.8f) {
            p = StandUp(t);
        } else if (t < 1.5f) {
            // A happy hop with both arms up.
            float h = (t - 0.8f) / 0.7f;
            p = StandUp(0.8f);
            // Hop, arms and head tilt are all sines that are zero at h = 0 and h = 1, so the hop
            // joins the standing pose before it and the walk after it without a jump. The peak of
            // 0.12 comes at 1.15 s.
            p.hop = std::sin(h * kPi) * 0.12f;
            p.armsUp = std::sin(h * kPi);
            p.headTilt = std::sin(h * kPi * 2.0f) * 8.0f;
        } else {
            p = Leaving(walk, t, 1.5f);
        }
        Sample(target, p);
    });
    clip->SetLength(CustomerFigure::kWalkOutSeconds);
    clip->AddEvent(0.95f, "HappyConfetti");
    clip->AddEvent(CustomerFigure::kWalkOutSeconds, "CharacterMovedOut");
    return clip;
}

std::shared_ptr<engine::AnimationClip> SkipWalkOutClip() {
    auto clip = std::make_shared<engine::AnimationClip>("SkipWalkOut");
    Walk walk({kBeforeChair, kExit1, kExit2, kExit3}, 1.4f, CustomerFigure::kSkipWalkOutSeconds);
    clip->Sampler("", [walk](GameObject& target, float t) {
        Pose p;
        if (t < 0.8f) {
            p = StandUp(t);
        } else if (t < 1.4f) {
            // A little shrug and shake of the head.
            p = StandUp(0.8f);
            float h = (t - 0.8f) / 0.6f;
            // Three swings of up to 14 degrees, left and right in turn, ending at 0 because sin(3
            // pi) is 0. The shrug below lifts the arms by at most 0.18 * 150 = 27 degrees.
            p.headYaw = std::sin(h * kPi * 3.0f) * 14.0f;
            p.armsUp = std::sin(h * kPi) * 0.18f;
        } else {
            p = Leaving(walk, t, 1.4f);
        }
        Sample(target, p);
    });
    clip->SetLength(CustomerFigure::kSkipWalkOutSeconds);
    clip->AddEvent(CustomerFigure::kSkipWalkOutSeconds, "CharacterMovedOut");
    return clip;
}

GameObject& BuildFigure(Transform* parent, bool vip) {
    GameObject& root = engine::CreateGameObject(vip ? "VipCustomer" : "Customer", parent);
    // The root stays inactive until the rig, the Animator and Character have all been filled in,
    // so the figure goes live in one step at the end.
    root.SetActive(false);
    Body body = BuildBody(root);
    auto tops = Tops(body, vip);
    auto bottoms = Bottoms(body, vip);
    auto hair = Hair(body);
    if (vip) VipExtras(body);

    auto& rig = root.AddComponent<CustomerRig>();
    rig.hips = body.hips;
    rig.spine = body.spine;
    rig.head = body.head;
    rig.eyes = body.eyes;
    for (int i = 0; i < 2; ++i) {
        rig.shoulder[i] = body.shoulder[i];
        rig.elbow[i] = body.elbow[i];
        rig.hip[i] = body.hip[i];
        rig.knee[i] = body.knee[i];
    }
    // She is made standing in the door, as her walk in begins.
    rig.Apply(WalkInPose(0.0f));

    auto& animator = root.AddComponent<engine::Animator>(CustomerFigure::Controller());
    animator.keepStateOnDisable = true;

    auto& c = root.AddComponent<Character>();
    c.topStyle = tops;
    c.bottomStyle = bottoms;
    c.hairStyle = hair;
    c.hairColor = HairColors();
    c.skinColor = SkinColors();
    c.topsColor = TopColors();
    c.bottomsColor = BottomColors();
    c.eyesMaterial = EyeMaterials();
    c.skinnedMeshRenderer = body.torso;
    c.bodyParts = body.skinParts;
    c.eyesMeshRenderer = body.eyeRenderer;
    root.SetActive(true);
    return root;
}
}  // namespace

namespace CustomerFigure {

std::shared_ptr<const engine::AnimatorController> Controller() {
    static std::shared_ptr<const engine::AnimatorController> shared;
    // Later calls return the same controller, so the clips are built once however many customers
    // there are. What differs between figures has to live in their own components.
    if (shared) return shared;
    auto c = std::make_shared<engine::AnimatorController>();
    c->AddBool(Character::kWalkOut);
    c->AddBool(Character::kSkipWalkOut);
    c->AddState("WalkIn", WalkInClip());
    c->AddState("SitDown", SitDownClip());
    c->AddState("Seated", SeatedClip());
    c->AddState("WalkOut", WalkOutClip());
    c->AddState("SkipWalkOut", SkipWalkOutClip());
    c->SetDefaultState("WalkIn");
    c->AddTransition("WalkIn", "SitDown").ExitTime(1.0f);
    c->AddTransition("SitDown", "Seated").ExitTime(1.0f);
    // WalkIn can only lead to SitDown, so a request to leave takes effect once she has reached the
    // chair at the earliest. The two leaving states have no way out; each ends with the
    // CharacterMovedOut event.
    for (const char* from : {"SitDown", "Seated"}) {
        c->AddTransition(from, "WalkOut").When(Character::kWalkOut);
        c->AddTransition(from, "SkipWalkOut").When(Character::kSkipWalkOut);
    }
    shared = c;
    return shared;
}

// Has to run before either prefab is asked for by name. Nothing is built here; the functions
// registered build a figure under the parent they are given.
void RegisterPrefabs() {
    auto& reg = engine::Resources::Registry();
    reg.RegisterPrefab(kCustomerPrefab, [](Transform* parent) -> GameObject& { return BuildFigure(parent, false); });
    reg.RegisterPrefab(kVipCustomerPrefab, [](Transform* parent) -> GameObject& { return BuildFigure(parent, true); });
}

}  // namespace CustomerFigure

namespace {
// Degrees the shoulders and elbows bend when the arms rest on the table (armsForward = 1).
constexpr float kArmsForwardShoulder = 80.0f;
// The angles add up along the arm. Seated, the hips give -4 and the spine +6, the shoulder -80 and
// the elbow -4 - 8, which makes -90, so the forearms are level. A change to one of these angles
// has to be balanced by another.
constexpr float kArmsForwardElbow = 4.0f;
}  // namespace

// Sets the whole figure from one pose and, apart from the head, keeps nothing from the call
// before, so poses can be applied in any order. Joints that are not set are skipped.
void CustomerRig::Apply(const Pose& p) {
    transform().SetLocalPosition(p.position);
    transform().SetLocalEulerAngles({0.0f, p.yaw, 0.0f});
    // Highest when the legs pass each other and zero when they are furthest apart, since the leg
    // swing follows the sine of the same phase.
    const float bob = std::abs(std::cos(p.walkPhase)) * 0.022f * p.walk;
    if (hips) {
        hips->SetLocalPosition({0.0f, hipsHeight - p.sit * 0.245f + p.hop + bob, p.sit * 0.04f});
        hips->SetLocalEulerAngles({-p.sit * 4.0f, std::sin(p.walkPhase) * 5.0f * p.walk, 0.0f});
    }
    // The spine twists against the hips, 7 degrees against their 5, so the shoulders turn slightly
    // the opposite way to the pelvis at each step.
    if (spine) spine->SetLocalEulerAngles({p.breath * 1.2f + p.walk * 3.0f + p.sit * 6.0f, -std::sin(p.walkPhase) * 7.0f * p.walk, 0.0f});
    // The head turns towards the pose's at a bounded rate (per frame, however many clips sample it).
    const glm::vec2 headTarget(p.headYaw, p.headTilt);
    const uint64_t frame = engine::Time::FrameCount();
    // The first pose is taken over as it is, so a new figure does not start by turning her head
    // from zero.
    if (!mHeadKnown) {
        mHeadKnown = true;
        mHeadFrame = frame;
        mHeadAtFrameStart = mHead = headTarget;
    } else {
        // The start of the frame's movement is stored once per frame. If two clips are sampled in
        // one frame, both measure from it, so together they cannot turn the head further than one
        // step; the last sample decides.
        if (frame != mHeadFrame) {
            mHeadFrame = frame;
            mHeadAtFrameStart = mHead;
        }
        const glm::vec2 to = headTarget - mHeadAtFrameStart;
        const float most = kHeadTurnRate * engine::Time::DeltaTime();
        const float length = glm::length(to);
        // Cuts the step to the allowed length but keeps its direction: with 2 degrees allowed and
        // the target 8 away, the head goes a quarter of the way. When no time has passed `most` is
        // 0 and the head stays where it is.
        mHead = length > most && length > 0.0f ? mHeadAtFrameStart + to * (most / length) : headTarget;
    }
    if (head) head->SetLocalEulerAngles({-p.sit * 4.0f, mHead.x, mHead.y});
    // A full blink leaves a tenth of the height, so the eyes become thin lines and the scale never
    // reaches zero.
    if (eyes) eyes->SetLocalScale({1.0f, 1.0f - 0.9f * p.blink, 1.0f});
    for (int i = 0; i < 2; ++i) {
        const float side = i == 0 ? -1.0f : 1.0f;
        // The second leg is half a cycle, pi, behind the first, so the legs swing in opposite
        // directions.
        const float legSwing = std::sin(p.walkPhase + static_cast<float>(i) * kPi);
        // Sitting bends the hip by -88 and the knee by +88, so the thighs go forward while the
        // shins stay upright. In the knee's walking term the max() drops negative values, so the
        // knee bends only backwards.
        if (hip[i]) hip[i]->SetLocalEulerAngles({-p.sit * 88.0f + legSwing * 26.0f * p.walk, 0.0f, side * p.sit * 4.0f});
        if (knee[i])
            knee[i]->SetLocalEulerAngles(
                {p.sit * 88.0f + std::max(0.0f, std::sin(p.walkPhase + static_cast<float>(i) * kPi + 1.1f)) * 40.0f * p.walk, 0.0f, 0.0f});
        // The minus sign swings each arm against the leg on its own side.
        const float armSwing = -legSwing * 22.0f * p.walk;
        // Arms on the table: the upper arms reach well forward and the forearms lie flat on the
        // tabletop, palms down. The shoulders take back the breathing of the spine, so the hands
        // stay where they rest instead of sinking into the table with each breath.
        const float breathBack = p.breath * 1.2f * p.armsForward;
        if (shoulder[i])
            shoulder[i]->SetLocalEulerAngles(
                {armSwing - p.armsForward * kArmsForwardShoulder - breathBack, 0.0f, side * (6.0f + 150.0f * p.armsUp)});
        // The elbow always keeps a bend of 8 degrees, so a hanging arm does not look stiff. Raised
        // arms add up to 50 more, while the shoulder goes out to 6 + 150 = 156 degrees.
        if (elbow[i])
            elbow[i]->SetLocalEulerAngles({-p.armsForward * kArmsForwardElbow - 8.0f - 50.0f * p.armsUp, 0.0f, 0.0f});
    }
}
