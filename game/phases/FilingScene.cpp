/*
 * Builds the room of the filing step and wires it into a FilingSystem: the nails with their blend
 * shapes, the pulsing outline, the file on its carrier, the sparks, the panel and the resting-hand
 * hint. BuildFilingRoom registers the file materials and nail templates under FilingSystem's paths
 * before it makes the step node. A template's lambda builds its nail when the prefab is asked for,
 * either from the meshes made here or from NailAssets when the room sits on a shared hand's
 * holder. For the meshes made here, InfoOf is the one table behind mesh, outline and position
 * count, so the three agree. Room units are used throughout, and the step node's scale turns them
 * into world size.
 */
#include "game/phases/FilingScene.h"

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Core.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Particles.h"
#include "engine/render/ProceduralMesh.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/assets/NailAssets.h"
#include "game/assets/Palette.h"
#include "game/assets/SalonAssets.h"
#include "game/assets/UiSprites.h"
#include "game/uikit/UiKit.h"
#include "game/phases/FilingNailData.h"
#include "game/phases/FilingSystem.h"
#include "game/phases/GestureHint.h"
#include "game/phases/StepPanel.h"
#include "game/phases/SandingFinger.h"
#include "game/progress/Enums.h"
#include "game/services/SoundBank.h"
#include "game/stage/StageKit.h"

namespace {
namespace PM = engine::ProceduralMesh;
using Palette::Rgb;
using glm::vec2;
using glm::vec3;
using glm::vec4;
using SandingFinger::kNailBack;
using SandingFinger::kNailFront;
using SandingFinger::kNailHalfWidth;

// World metres per room unit. It is the step node's scale when no nail holder is given; with a
// holder the scale comes from the holder instead.
constexpr float kUnit = 0.01f;
// An even count puts a column exactly on the middle line: column 10 gives u = -1 + 2 * 10 / 20 =
// 0. The split into right and left files that column with the right side.
constexpr int kAcross = 20;  // grid columns of a filing nail
constexpr int kAlong = 28;   // grid rows
// Surface moves the top face up by half of this and the bottom face down by half, so each lies
// 0.13 from the nail's surface.
constexpr float kThickness = 0.26f;
// The rough nail reaches this far past the natural free edge and this much wider.
constexpr float kRoughLength = 1.6f;
// Added to the half width, so both edges stand out by this much and the nail is 1.2 wider in all,
// before the wobble.
constexpr float kRoughWidth = 0.6f;

// Files FilingA to FilingH: emery boards in soft colours, the last ones shimmering.
const std::array<vec4, 8> kFileColors{Rgb(255, 170, 200), Rgb(190, 170, 250), Rgb(130, 220, 196), Rgb(150, 206, 255),
                                      Rgb(255, 200, 160), Rgb(255, 228, 140), Rgb(246, 222, 246), Rgb(255, 214, 170)};

// Selects the end profile in FinalHalfWidth: an ellipse closing to nothing, a curved taper, or a
// straight taper with softened corners.
enum class Tip { Round, Pointed, Square };

// tipWidth is read for pointed and square tips; a round tip closes to zero width whatever it
// holds. extra stays below kRoughLength, so filing shortens the nail.
struct ShapeInfo {
    Tip tip;
    float extra;      // length of the finished nail past the natural free edge
    float tipWidth;   // share of the width left at the very end
    int positions;    // filing positions
    float speed;      // the file's filingSpeed
};

// The braces follow ShapeInfo's field order. With three positions the shortening gets a blend
// shape of its own; with fewer it is folded into the sides.
ShapeInfo InfoOf(NailShape shape) {
    switch (shape) {
        case NailShape::Oval: return {Tip::Round, 0.6f, 0.0f, 2, 9.0f};
        case NailShape::Stiletto: return {Tip::Pointed, 1.2f, 0.06f, 3, 9.0f};
        case NailShape::Coffin: return {Tip::Square, 1.0f, 0.55f, 3, 9.0f};
        case NailShape::Lipstick: return {Tip::Round, 0.9f, 0.0f, 2, 9.0f};
        case NailShape::Mountain_Peak: return {Tip::Pointed, 0.9f, 0.22f, 3, 9.0f};
        case NailShape::Edge: return {Tip::Square, 0.7f, 0.75f, 1, 8.0f};
        case NailShape::Stiletto_Square: return {Tip::Pointed, 1.1f, 0.3f, 3, 9.0f};
    }
    // Reached by a value outside the enum, which then files like an Oval.
    return {Tip::Round, 0.6f, 0.0f, 2, 9.0f};
}

// Rounds the cuticle end as a quarter ellipse over 1.6 units: 0 at the very back, sqrt(0.75) =
// 0.87 at 0.8 units in, 1 from 1.6 on. The clamp keeps the root's argument from going negative.
float BackRound(float z) {
    const float b = glm::clamp((z + kNailBack) / 1.6f, 0.0f, 1.0f);
    return std::sqrt(1.0f - (1.0f - b) * (1.0f - b));
}

// Half width of the finished nail at z.
float FinalHalfWidth(const ShapeInfo& s, float z, float front) {
    const float back = BackRound(z);
    float tip = 1.0f;
    switch (s.tip) {
        case Tip::Round: {
            // f is 0 at the front and 1 from 2.6 units behind it. Halfway, at 1.3 units, the width
            // is 0.87 of full, and it closes to zero at the front.
            const float f = glm::clamp((front - z) / 2.6f, 0.0f, 1.0f);
            tip = std::sqrt(1.0f - (1.0f - f) * (1.0f - f));
            break;
        }
        case Tip::Pointed: {
            // The power below 1 bulges the taper a little. For Stiletto, halfway along f = 0.5
            // gives 0.06 + 0.94 * 0.574 = 0.60 of the width, where a straight taper would leave
            // 0.53.
            const float f = glm::clamp((front - z) / 4.2f, 0.0f, 1.0f);
            tip = s.tipWidth + (1.0f - s.tipWidth) * std::pow(f, 0.8f);
            break;
        }
        case Tip::Square: {
            const float f = glm::clamp((front - z) / 3.4f, 0.0f, 1.0f);
            tip = s.tipWidth + (1.0f - s.tipWidth) * f;
            // Softens the corners over the last 0.25 units by a factor falling from 1 to 0.7.
            // Coffin therefore ends at 0.55 * 0.7 = 0.385 of the full width.
            tip *= std::sqrt(glm::clamp((front - z) / 0.25f, 0.0f, 1.0f)) * 0.3f + 0.7f;
            break;
        }
    }
    return kNailHalfWidth * back * tip;
}

// Half width of the rough nail as it comes to the file: wider, longer and a little uneven.
float RoughHalfWidth(float z, float front) {
    const float f = glm::clamp((front - z) / 2.2f, 0.0f, 1.0f);
    // Adds at most 0.16 either way. It depends on z alone, and the mesh scales the result by u, so
    // both edges swell and narrow together.
    const float wobble = 0.1f * std::sin(z * 4.1f) + 0.06f * std::sin(z * 9.7f + 1.0f);
    // The 0.85 keeps the front blunt: at f = 0 the root is sqrt(0.15) = 0.39, so the rough nail
    // does not close to a point.
    return (kNailHalfWidth + kRoughWidth + wobble) * BackRound(z) * std::sqrt(1.0f - (1.0f - f) * (1.0f - f) * 0.85f);
}

// side is 1 for the top face and -1 for the bottom. The shift is straight up or down, so x and z
// stay exactly as passed.
vec3 Surface(float x, float z, float side) { return vec3(x, SandingFinger::NailSurface(x, z) + side * kThickness * 0.5f, z); }

// The base mesh is the rough nail, and the blend shapes hold offsets towards the finished one. At
// each vertex the right, left and tip offsets add up to finished minus rough, so applying the
// three in full gives the finished outline however many positions the shape has.
engine::Mesh MakeFilingNail(NailShape shape) {
    const ShapeInfo s = InfoOf(shape);
    const float roughFront = kNailFront + kRoughLength;
    const float finalFront = kNailFront + s.extra;
    engine::Mesh m;
    m.name = "FilingNail";
    // Two grids (top, bottom) of the same (u, v) points.
    const int cols = kAcross + 1, rows = kAlong + 1;
    // One offset per vertex, pushed in the same order as m.vertices. Any vertex added to the mesh
    // needs an entry in each of the three.
    std::vector<vec3> right, left, tip;
    for (int side = 0; side < 2; ++side) {
        const float sy = side == 0 ? 1.0f : -1.0f;
        for (int j = 0; j < rows; ++j) {
            const float v = static_cast<float>(j) / kAlong;
            // The same row is placed on the rough and on the finished length. Both start at
            // -kNailBack; for Stiletto the last row moves from 1.6 to 1.2 past the free edge, so
            // it is pulled back by 0.4.
            const float zr = -kNailBack + v * (kNailBack + roughFront);
            const float zf = -kNailBack + v * (kNailBack + finalFront);
            for (int i = 0; i < cols; ++i) {
                const float u = -1.0f + 2.0f * static_cast<float>(i) / kAcross;
                const float xr = u * RoughHalfWidth(zr, roughFront);
                const float xf = u * FinalHalfWidth(s, zf, finalFront);
                const vec3 rough = Surface(xr, zr, sy);
                // A halfway point with the finished width but still at the rough length. It splits
                // the move into a sideways part for the edges and a lengthwise part for the tip,
                // both ending on the nail's surface.
                const vec3 sideMoved = Surface(xf, zr, sy);
                const vec3 finished = Surface(xf, zf, sy);
                m.vertices.push_back(rough);
                m.uv.push_back(vec2((u + 1.0f) * 0.5f, v));
                vec3 dSide = sideMoved - rough;
                vec3 dTip = finished - sideMoved;
                vec3 r(0.0f), l(0.0f), t(0.0f);
                // The first filing shot looks at the -x edge: that is the "right" side.
                (u <= 0.0f ? r : l) += dSide;
                // Places the shortening where it will be played: FilingRules::SetupFor reaches Tip
                // for three positions alone, so with two, each half carries its own share, and
                // with one it goes into the right shape.
                if (s.positions >= 3) t += dTip;
                else if (s.positions == 2) (u <= 0.0f ? r : l) += dTip;
                else r += dTip;
                // SetupFor finishes a one-position nail straight after Right, so the left side's
                // offsets are moved into the right shape. Otherwise that edge would stay rough.
                if (s.positions == 1) {
                    r += l;
                    l = vec3(0.0f);
                }
                right.push_back(r);
                left.push_back(l);
                tip.push_back(t);
            }
        }
    }
    // Vertices are stored row by row, the whole top grid first. With 29 rows of 21 the bottom grid
    // starts at 609.
    auto top = [&](int i, int j) { return static_cast<uint32_t>(j * cols + i); };
    auto bottom = [&](int i, int j) { return static_cast<uint32_t>(rows * cols + j * cols + i); };
    std::vector<uint32_t> idx;
    for (int j = 0; j < kAlong; ++j)
        for (int i = 0; i < kAcross; ++i) {
            // In this order cross(b - a, c - a) points up for the top face. The bottom face below
            // uses the reverse order so that it points down.
            idx.insert(idx.end(), {top(i, j), top(i, j + 1), top(i + 1, j), top(i + 1, j), top(i, j + 1), top(i + 1, j + 1)});
            idx.insert(idx.end(), {bottom(i, j), bottom(i + 1, j), bottom(i, j + 1), bottom(i + 1, j), bottom(i + 1, j + 1), bottom(i, j + 1)});
        }
    // The rim: right edge forwards, the tip across, the left edge back, the cuticle across.
    std::vector<std::pair<int, int>> rim;
    // The loops' start and end values take each corner once: 29 + 20 + 28 + 19 = 96 points, and
    // the modulo below joins the last to the first.
    for (int j = 0; j < rows; ++j) rim.push_back({0, j});
    for (int i = 1; i < cols; ++i) rim.push_back({i, kAlong});
    for (int j = kAlong - 1; j >= 0; --j) rim.push_back({kAcross, j});
    for (int i = kAcross - 1; i >= 1; --i) rim.push_back({i, 0});
    for (size_t k = 0; k < rim.size(); ++k) {
        const auto [ia, ja] = rim[k];
        const auto [ib, jb] = rim[(k + 1) % rim.size()];
        // The rim reuses the grids' vertices instead of adding its own, so it follows the blend
        // shapes without further offsets.
        idx.insert(idx.end(), {top(ia, ja), bottom(ia, ja), top(ib, jb), top(ib, jb), bottom(ia, ja), bottom(ib, jb)});
    }
    m.SetTriangles(std::move(idx));
    // Rim quads face outwards when the loop runs clockwise seen from above; fix any that do not.
    {
        auto& tris = m.submeshes[0];
        // Midway between -kNailBack and the rough front, so the direction from here to a rim
        // triangle points out of the nail.
        const vec3 centre(0.0f, 0.0f, (roughFront - kNailBack) * 0.5f);
        // Skips the two grids: 28 * 20 cells with 12 indices each make 6720. It has to match what
        // the grid loop adds, since the rim follows directly after.
        const size_t rimStart = static_cast<size_t>(kAlong * kAcross * 12);
        for (size_t t = rimStart; t + 2 < tris.size(); t += 3) {
            const vec3 a = m.vertices[tris[t]], b = m.vertices[tris[t + 1]], c = m.vertices[tris[t + 2]];
            const vec3 n = glm::cross(b - a, c - a);
            vec3 out = (a + b + c) / 3.0f - centre;
            out.y = 0.0f;
            // The back row has zero width, so the cuticle's rim triangles have no area. Their dot
            // product is 0 and they are left as they are.
            if (glm::dot(n, out) < 0.0f) std::swap(tris[t + 1], tris[t + 2]);
        }
    }
    m.RecalculateNormals();
    m.RecalculateBounds();
    // The order sets the indices FilingNailData promises: 0 right, 1 left, 2 tip.
    m.AddBlendShape("right", right);
    m.AddBlendShape("left", left);
    m.AddBlendShape("tip", tip);
    return m;
}

// A soft outline of the finished shape that pulses until filing is done.
std::shared_ptr<engine::Mesh> MarkerMesh(NailShape shape) {
    return StageKit::Shared("filing_marker_" + std::string(EnumName(shape)), [shape] {
        const ShapeInfo s = InfoOf(shape);
        const float front = kNailFront + s.extra;
        std::vector<vec3> path;
        const int n = 36;
        for (int k = 0; k <= n; ++k) {
            // Starts 0.6 in from the cuticle, where BackRound already gives 0.78 of the width, and
            // stops 0.02 short of the front. The outline therefore stays open at the back.
            const float z = -kNailBack + 0.6f + (front - 0.02f + kNailBack - 0.6f) * static_cast<float>(k) / n;
            path.push_back(Surface(-FinalHalfWidth(s, z, front), z, 1.0f) + vec3(0, 0.05f, 0));
        }
        // Comes back along the +x edge starting at the same z where the first pass ended, so the
        // tube crosses the tip there. The small lift keeps it above the nail's top face.
        for (int k = n; k >= 0; --k) {
            const float z = -kNailBack + 0.6f + (front - 0.02f + kNailBack - 0.6f) * static_cast<float>(k) / n;
            path.push_back(Surface(FinalHalfWidth(s, z, front), z, 1.0f) + vec3(0, 0.05f, 0));
        }
        return PM::Tube({.path = path, .radius = 0.07f, .sides = 6, .caps = true});
    });
}

// One controller serves all markers. The clips get the object to change as an argument and keep no
// marker of their own.
std::shared_ptr<engine::AnimatorController> MarkerController() {
    static std::shared_ptr<engine::AnimatorController> controller = [] {
        // Does nothing on an object without a renderer or material. The colour is overwritten with
        // white, so a tint set on the marker's material does not last.
        auto setAlpha = [](engine::GameObject& go, float a) {
            if (auto* r = go.GetComponent<engine::MeshRenderer>())
                if (auto m = r->material()) {
                    m->SetColor("_Color", vec4(1.0f, 1.0f, 1.0f, a));
                    m->SetFloat("_Alpha", a);
                }
        };
        auto pulse = std::make_shared<engine::AnimationClip>("Pulse", true);
        // The alpha swings between 0.10 and 0.80. The length set below is one full sine period,
        // about 1.26 s, so the loop joins without a jump.
        pulse->Sampler("", [setAlpha](engine::GameObject& go, float t) { setAlpha(go, 0.45f + 0.35f * std::sin(t * 5.0f)); });
        pulse->SetLength(glm::two_pi<float>() / 5.0f);
        auto out = std::make_shared<engine::AnimationClip>("Out");
        // Falls from 0.6 to 0 in 0.3 s, which is exactly the clip's length. It starts at 0.6
        // wherever the pulse was.
        out->Sampler("", [setAlpha](engine::GameObject& go, float t) { setAlpha(go, glm::clamp(0.6f - t * 2.0f, 0.0f, 1.0f)); });
        out->SetLength(0.3f);
        auto c = std::make_shared<engine::AnimatorController>();
        c->AddBool("markerOut");
        c->AddState("Pulse", pulse);
        c->AddState("Out", out);
        c->AddTransition("Pulse", "Out").When("markerOut", true);
        c->AddTransition("Out", "Pulse").When("markerOut", false);
        return c;
    }();
    return controller;
}

// Makes the template for a room without a shared hand. The six poses are created for every shape,
// also for those with fewer than three positions, so no pose pointer stays null.
engine::GameObject& BuildFilingNail(engine::Transform* parent, NailShape shape) {
    const ShapeInfo s = InfoOf(shape);
    auto& root = StageKit::Node("FilingNail_" + std::string(EnumName(shape)), parent);
    auto& data = root.AddComponent<FilingNailData>();
    auto& nailObj = StageKit::Part("Nail", &root.transform(), FilingNailMesh(shape),
                                   SalonAssets::Lit(Rgb(255, 156, 150), 0.92f));
    data.skinnedMeshRenderer = StageKit::RendererOf(nailObj);
    data.total_filingPositions = s.positions;
    data.filingSpeed = s.speed;

    // The file stands against each edge: its face towards the nail (+x of the carrier), its
    // length along the edge (the carrier's forward).
    const float side = kNailHalfWidth + kRoughWidth + 0.1f;
    const float roughFront = kNailFront + kRoughLength;
    const float h = 0.15f;
    auto pose = [&](const char* name, vec3 at, float yaw) {
        return &StageKit::Node(name, &root.transform(), at, vec3(0.0f, yaw, 0.0f)).transform();
    };
    // On the -x side no turn is needed, since the carrier's +x already faces the nail. Start and
    // end share one yaw, so the file slides without turning.
    data.startPosR = pose("startPosR", {-side, h, -2.4f}, 0.0f);
    data.endPosR = pose("endPosR", {-side, h, roughFront - 2.2f}, 0.0f);
    // Half a turn makes the carrier's +x point to -x, towards the nail from this side.
    data.startPosL = pose("startPosL", {side, h, -2.4f}, 180.0f);
    data.endPosL = pose("endPosL", {side, h, roughFront - 2.2f}, 180.0f);
    // A yaw of 90 turns the carrier's forward to +x, across the tip, and its +x to -z, back
    // towards the nail.
    data.startPosU = pose("startPosU", {-2.6f, h + 0.1f, roughFront + 0.3f}, 90.0f);
    data.endPosU = pose("endPosU", {2.6f, h + 0.1f, roughFront + 0.3f}, 90.0f);

    // A new material for each marker, because the animation writes its alpha into it.
    auto markerMat = std::make_shared<engine::Material>("UnlitTransparent");
    markerMat->SetColor("_Color", vec4(1.0f, 1.0f, 1.0f, 0.6f));
    auto& marker = StageKit::Part("marker", &root.transform(), MarkerMesh(shape), markerMat);
    if (auto* r = StageKit::RendererOf(marker)) r->castShadows = false;
    marker.AddComponent<engine::Animator>(MarkerController());
    data.marker = &marker;
    return root;
}

// A filing nail of the shared hand, in nail units: its mesh and outline from NailAssets, the
// file's start and end on each side turned so the carrier's +x faces the nail, and a travel
// speed that takes about as long as the wear of one position.
engine::GameObject& BuildSharedFilingNail(engine::Transform* parent, NailShape shape) {
    auto& root = StageKit::Node("FilingNail_" + std::string(EnumName(shape)), parent);
    auto& data = root.AddComponent<FilingNailData>();
    auto& nailObj = StageKit::Part("Nail", &root.transform(), NailAssets::FilingNail(shape),
                                   SalonAssets::Lit(Rgb(255, 156, 150), 0.92f));
    data.skinnedMeshRenderer = StageKit::RendererOf(nailObj);
    data.total_filingPositions = NailAssets::FilingPositions(shape);
    const auto paths = NailAssets::FilingPaths(shape);
    // A point on the nail's middle line, used to tell on which side of a path the nail lies.
    const vec3 middle(0.0f, 0.0f, NailAssets::Length(shape) * 0.5f);
    std::array<engine::Transform*, 6> poses{};
    // The order must match the assignments from poses below: k * 2 + e puts side k's start at the
    // even index and its end at the odd one.
    const char* names[6] = {"startPosR", "endPosR", "startPosL", "endPosL", "startPosU", "endPosU"};
    for (int k = 0; k < 3; ++k) {
        const NailAssets::FilingPath& path = paths[static_cast<size_t>(k)];
        vec3 forward = path.end - path.start;
        // The carrier turns about the vertical alone, so height is dropped. A path without
        // horizontal length falls back to +z, as normalizing it would divide by zero.
        forward.y = 0.0f;
        forward = glm::length(forward) > 1e-5f ? glm::normalize(forward) : vec3(0, 0, 1);
        // Right of a forward in this left-handed world: cross(up, forward).
        if (glm::dot(glm::cross(vec3(0, 1, 0), forward), middle - path.start) < 0.0f) forward = -forward;
        // Yaw is measured from +z towards +x: a forward of (1, 0, 0) gives 90. Flipping forward
        // changes the yaw but not which end is the start, so the file may travel against its own
        // forward.
        const float yaw = glm::degrees(std::atan2(forward.x, forward.z));
        for (int e = 0; e < 2; ++e) {
            auto& node = StageKit::Node(names[k * 2 + e], &root.transform(), e == 0 ? path.start : path.end, vec3(0.0f, yaw, 0.0f));
            poses[static_cast<size_t>(k * 2 + e)] = &node.transform();
        }
    }
    data.startPosR = poses[0];
    data.endPosR = poses[1];
    data.startPosL = poses[2];
    data.endPosL = poses[3];
    data.startPosU = poses[4];
    data.endPosU = poses[5];
    // Room units are a third of a nail unit; one position's wear lasts about 1.86 s.
    const float travel = glm::length(paths[0].end - paths[0].start) * 3.0f;
    // A higher filingSpeed is slower, so a longer path gets a smaller value. By FilingRules a
    // position wears out in 92 fixed steps, 56 of 0.9 up to 50.4 and 36 of 1.4 up to 100.8, which
    // is 1.84 s at 50 steps a second. The right side's path sets the speed for the other positions
    // too, and the lower bound guards against a zero path.
    data.filingSpeed = FilingSystem::kRaspSpeed * 1.86f / std::max(travel, 0.1f);

    auto& marker = StageKit::Part("marker", &root.transform(), NailAssets::OutlineRibbon(shape), NailAssets::OutlineMaterial());
    if (auto* r = StageKit::RendererOf(marker)) r->castShadows = false;
    marker.AddComponent<engine::Animator>(MarkerController());
    data.marker = &marker;
    return root;
}

// How the board sits on its carrier: lying almost flat beside the edge it files, its long side
// along the carrier's forward, its inner long edge (towards +x, the nail) raised a little and
// meeting the nail's edge.
glm::mat4 BoardPose() {
    // The last factor acts first. The board is shifted so its inner edge lies near the axis, then
    // tilted 16 degrees about that edge, which lowers the outer edge by about half a unit, and
    // then moved into place.
    glm::mat4 m = glm::translate(glm::mat4(1.0f), vec3(0.1f, -0.05f, 2.0f));
    m = glm::rotate(m, glm::radians(16.0f), vec3(0, 0, 1));
    m = glm::translate(m, vec3(-1.0f, -0.2f, 0.0f));
    return m;
}

std::shared_ptr<engine::Mesh> FileBoard() {
    return StageKit::Shared("filing_file_board", [] {
        // An emery board: long, slim, rounded ends.
        // The grit faces take the equipped file's look (slot 0); the core between them is white (slot 1).
        engine::Mesh board = PM::Extrude({.outline = PM::RoundedRectOutline({13.0f, 1.9f}, 0.9f, 8), .depth = 0.34f, .bevel = 0.06f,
                                          .capSubmesh = 0, .sideSubmesh = 1});
        // Lays the extruded outline down, the right-hand rotation first: its length goes from x to
        // z, its width from y to x and its depth from z to y.
        PM::Transform(board, glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), vec3(0, 1, 0)) *
                                 glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), vec3(1, 0, 0)));
        PM::Transform(board, BoardPose());
        return board;
    });
}

std::shared_ptr<engine::Mesh> FileBand() {
    return StageKit::Shared("filing_file_band", [] {
        // A pearly sleeve over the end that reaches past the nail, where the fingers hold it.
        engine::Mesh band = PM::RoundedBox({.size = {2.04f, 0.46f, 3.2f}, .radius = 0.18f});
        // Uses BoardPose again so the sleeve stays on the board if that pose changes. Centred at
        // 4.7 and 3.2 long, it covers 3.1 to 6.3 of the board's 6.5 half length.
        PM::Transform(band, BoardPose() * glm::translate(glm::mat4(1.0f), vec3(0.0f, 0.0f, 4.7f)));
        return band;
    });
}

engine::GameObject& Sparks(const char* name, engine::Transform* parent) {
    auto& go = StageKit::Node(name, parent, vec3(0.25f, 0.2f, 0.0f));
    auto& ps = go.AddComponent<engine::ParticleSystem>(engine::ParticlePreset::Sparkles);
    ps.settings.emissionRate = 40.0f;
    ps.settings.size = {0.003f, 0.008f};
    ps.settings.speed = {0.02f, 0.07f};
    ps.settings.lifetime = {0.25f, 0.55f};
    ps.settings.emitterRadius = 0.006f;
    ps.settings.gravity = 0.12f;
    ps.settings.startColor = Rgb(255, 255, 255);
    ps.settings.startColorB = Rgb(255, 226, 238);
    // Starts inactive, so no sparks show before the node is switched on.
    go.SetActive(false);
    return go;
}

struct Panel {
    engine::GameObject* root = nullptr;
    engine::Image* bar = nullptr;
    engine::GameObject* hint = nullptr;
};

Panel BuildPanel(engine::Transform* ui) {
    Panel out;
    auto& root = UiKit::Fill("FilingPanel", ui);
    // Lets touches pass through the panel, which fills its parent and would otherwise lie over the
    // nail that has to be held.
    root.gameObject().AddComponent<engine::CanvasGroup>().blocksRaycasts = false;
    out.root = &root.gameObject();

    out.bar = &StepPanel::ProgressCard(&root.transform(), {.border = Rgb(226, 214, 255),
                                                           .badge = Palette::Lavender,
                                                           .badgeBorder = Rgb(214, 200, 255),
                                                           .track = Rgb(236, 228, 255),
                                                           .fill = Palette::Lavender});

    // The words; the hand shows the press on the nail itself.
    auto& hint = StepPanel::Hint(&root.transform(), "tapAndHold", "filing_hint", "Tap and hold to file",
                                 {.pillWidth = 560, .textSize = 44});
    out.hint = &hint.gameObject();

    root.gameObject().SetActive(false);
    return out;
}
}  // namespace

// Makes a material on first use and hands out the same one afterwards, so a change to it shows
// wherever that file is used. Indices outside 0 to 7 are clamped: -1 gives the first file and 9
// the last.
std::shared_ptr<engine::Material> FileMaterial(int filingIndex) {
    static std::array<std::shared_ptr<engine::Material>, 8> made;
    const size_t i = static_cast<size_t>(glm::clamp(filingIndex, 0, 7));
    if (!made[i]) {
        made[i] = SalonAssets::Lit(kFileColors[i], i >= 6 ? 0.75f : 0.38f, i >= 6 ? 0.3f : 0.0f);
        made[i]->name = std::string(EnumName(static_cast<Filing>(i)));
    }
    return made[i];
}

std::shared_ptr<engine::Mesh> FilingNailMesh(NailShape shape) {
    return StageKit::Shared("filing_nail_" + std::string(EnumName(shape)), [shape] { return MakeFilingNail(shape); });
}

// Counts for the nails built here; shared-hand nails take theirs from NailAssets::FilingPositions.
int FilingPositionsOf(NailShape shape) { return InfoOf(shape).positions; }

// sharedNails is captured by each template, so the choice of builder is fixed when the templates
// are registered, not when a nail is made.
void RegisterFilingResources(bool sharedNails) {
    auto& registry = engine::Resources::Registry();
    for (int i = 0; i < 8; ++i)
        registry.Register<engine::Material>(std::string(FilingSystem::kFileMaterialPath) + std::string(EnumName(static_cast<Filing>(i))),
                                            FileMaterial(i));
    // The bounds 8 and 7 and the casts rely on Filing and NailShape counting up from 0 without
    // gaps. A new shape needs the bound raised here as well as a row in InfoOf.
    for (int i = 0; i < 7; ++i) {
        const auto shape = static_cast<NailShape>(i);
        registry.RegisterPrefab(std::string(FilingSystem::kNailTemplatePath) + std::string(EnumName(shape)),
                                [shape, sharedNails](engine::Transform* parent) -> engine::GameObject& {
                                    return sharedNails ? BuildSharedFilingNail(parent, shape) : BuildFilingNail(parent, shape);
                                });
    }
}

FilingRoom BuildFilingRoom(const FilingRoomSetup& setup) {
    RegisterFilingResources(setup.nailHolder != nullptr);
    FilingRoom out;
    auto& step = StageKit::Node("FilingStep", setup.parent, setup.nailPosition, vec3(0.0f), vec3(kUnit));
    if (engine::Transform* holder = setup.nailHolder) {
        // On the shared hand: the room on the nail's holder, a room unit a third of a nail unit.
        step.transform().SetPosition(holder->position());
        step.transform().SetRotation(holder->rotation());
        // Reads x alone, so the holder is taken to be scaled evenly. A holder scale of 0.03 gives
        // 0.01 per room unit.
        step.transform().SetLocalScale(vec3(holder->lossyScale().x / 3.0f));
    }
    // The step goes inactive before its components are added and is returned that way, so whoever
    // starts the filing has to activate it.
    step.SetActive(false);
    auto& filing = step.AddComponent<FilingSystem>();
    out.filingStep = &step;
    out.filingSystem = &filing;
    filing.cameraManager = setup.cameraManager;
    filing.vibration = setup.haptics;
    filing.audioClip = SoundBank::Get(SoundBank::FileRasp);
    // Without a shared hand the step gets a holder of its own, lifted slightly above the step's
    // origin.
    filing.nailHolder = setup.nailHolder ? setup.nailHolder : &StageKit::Node("nailHolder", &step.transform(), vec3(0.0f, 0.02f, 0.0f)).transform();
    filing.powderNailMaterial = setup.powderNailMaterial;

    // The carrier takes the start and end poses, while the file below it holds the look. BoardPose
    // is baked into the mesh, so the file needs no offset of its own.
    auto& carrier = StageKit::Node("filingTool", &step.transform());
    auto& file = StageKit::Part("File", &carrier.transform(), FileBoard(), FileMaterial(0));
    // Fills slot 1, the board's core. It has to come after Part has set slot 0, the grit faces
    // that show the equipped file.
    if (auto* r = StageKit::RendererOf(file)) r->materials.push_back(SalonAssets::Lit(Rgb(255, 252, 250), 0.5f));
    StageKit::Part("Sleeve", &file.transform(), FileBand(), SalonAssets::Lit(Rgb(255, 250, 252), 0.85f, 0.2f));
    filing.filingTool = &carrier;
    filing.filingTool_child = &file;
    filing.particleEffect1 = &Sparks("Sparks1", &carrier.transform());
    filing.particleEffect2 = &Sparks("Sparks2", &carrier.transform());
    filing.particleEffect3 = &Sparks("Sparks3", &carrier.transform());

    // Without a gameplay canvas the bar, the hint and out.filingUiPanel are not assigned, and the
    // rest of the room is still built.
    if (setup.gameplayUi) {
        Panel panel = BuildPanel(setup.gameplayUi);
        out.filingUiPanel = panel.root;
        filing.progress_fill = panel.bar;
        filing.tapAndHold = panel.hint;
    }

    // When the player rests, a hand presses on the nail and holds it there.
    auto& gesture = step.AddComponent<GestureHint>();
    gesture.kind = GestureHint::Kind::Hold;
    // The captured reference stays valid because FilingSystem and GestureHint sit on the same step
    // object.
    gesture.waiting = [&filing] { return filing.enableFiling && !filing.filingDone && !filing.FILING_DONE; };
    gesture.points = [&filing]() -> std::vector<vec2> {
        // The nail is looked up on each call, so the hand follows whichever nail is being filed.
        // With no nail the box is empty, its width is 0 and no point is returned.
        engine::GameObject* nail = filing.nail.Get();
        const engine::UiRect box = nail ? GestureHints::ScreenBox(*nail) : engine::UiRect{};
        if (box.width <= 0.0f) return {};
        return {box.center()};
    };
    return out;
}
