#include "game/phases/SandingFinger.h"

#include <cmath>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Core.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ProceduralMesh.h"
#include "game/assets/Palette.h"
#include "game/assets/SalonAssets.h"
#include "game/stage/StageKit.h"

namespace SandingFinger {
namespace {
namespace PM = engine::ProceduralMesh;
using glm::vec2;
using glm::vec3;

constexpr float kUnit = 0.01f;
constexpr float kArch = 0.55f;       // how high the nail arches at its middle
constexpr float kFingerRadius = 4.3f;

// Half width of the nail at z: a soft rounded cuticle, straight sides, a round free edge.
float HalfWidthAt(float z) {
    if (z < -kNailBack || z > kNailFront) return 0.0f;
    const float back = glm::clamp((z + kNailBack) / 1.6f, 0.0f, 1.0f);
    const float front = glm::clamp((kNailFront - z) / 2.4f, 0.0f, 1.0f);
    return kNailHalfWidth * std::sqrt(1.0f - (1.0f - back) * (1.0f - back)) *
           std::sqrt(1.0f - (1.0f - front) * (1.0f - front));
}

std::vector<vec2> Outline() {
    std::vector<vec2> pts;
    const int n = 40;
    for (int i = 0; i <= n; ++i) {
        const float z = -kNailBack + (kNailBack + kNailFront) * static_cast<float>(i) / n;
        pts.push_back({HalfWidthAt(z), z});
    }
    for (int i = n - 1; i >= 1; --i) {
        const float z = -kNailBack + (kNailBack + kNailFront) * static_cast<float>(i) / n;
        pts.push_back({-HalfWidthAt(z), z});
    }
    return pts;
}

// A flat outline extruded to a thin plate and bent over the arch.
engine::Mesh NailPlate() {
    engine::Mesh m = PM::Extrude({.outline = Outline(), .depth = 0.26f, .bevel = 0.1f, .bevelSegments = 3});
    // Outline y became the nail's z; the front face looks up.
    PM::Transform(m, glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), vec3(1, 0, 0)));
    PM::Deform(m, [](vec3 p) { return vec3(p.x, p.y + NailSurface(p.x, p.z) - 0.13f, p.z); });
    return m;
}
}  // namespace

bool InsideNail(vec2 xz, float margin) {
    const float z = xz.y;
    if (z < -kNailBack + margin || z > kNailFront - margin) return false;
    return std::abs(xz.x) <= HalfWidthAt(z) - margin;
}

float NailSurface(float x, float z) {
    const float u = glm::clamp(x / (kNailHalfWidth + 0.4f), -1.0f, 1.0f);
    // A touch higher towards the free edge, where the nail leaves the finger.
    return kArch * (1.0f - u * u) + 0.04f * z;
}

float NailSlope(float x) {
    const float w = kNailHalfWidth + 0.4f;
    return std::atan(-2.0f * kArch * x / (w * w));
}

StandInHand BuildStandInHand(engine::Transform* parent, vec3 nailPosition, glm::vec4 skin) {
    StandInHand out;
    auto& hand = StageKit::Node("StandInHand", parent, nailPosition, vec3(0.0f), vec3(kUnit));
    out.root = &hand;
    auto skinMat = SalonAssets::Lit(skin, 0.32f);

    // The "Hand" mesh is the one the play state tints with the customer's skin: one mesh for
    // the fingers and the palm. The working finger lies along +z under the nail; its
    // neighbours sit a little lower and further back.
    auto mesh = StageKit::Shared("standin_hand", [] {
        engine::Mesh finger = PM::Capsule({.radius = kFingerRadius, .height = 40.0f, .segments = 40, .rings = 12});
        engine::Mesh palm = PM::RoundedBox({.size = {34.0f, 9.0f, 24.0f}, .radius = 4.4f, .segments = 6});
        const float y = -kFingerRadius + 0.25f;
        struct Placement {
            float x, y, z, yaw, scale;
        };
        const Placement fingers[] = {{0.0f, y, -16.0f, 0.0f, 1.0f},
                                     {-9.2f, y - 0.9f, -19.0f, -4.0f, 0.95f},
                                     {9.0f, y - 1.0f, -20.5f, 4.0f, 0.9f},
                                     {17.2f, y - 2.4f, -25.0f, 9.0f, 0.78f}};
        std::vector<PM::MeshPart> parts;
        for (const Placement& f : fingers) {
            glm::mat4 m = glm::translate(glm::mat4(1.0f), vec3(f.x, f.y, f.z));
            m = glm::rotate(m, glm::radians(f.yaw), vec3(0, 1, 0));
            m = glm::rotate(m, glm::radians(90.0f), vec3(1, 0, 0));
            m = glm::scale(m, vec3(f.scale));
            parts.push_back({&finger, m});
        }
        glm::mat4 pm = glm::translate(glm::mat4(1.0f), vec3(3.0f, y - 1.5f, -44.0f));
        pm = glm::rotate(pm, glm::radians(8.0f), vec3(1, 0, 0));
        parts.push_back({&palm, pm});
        return PM::Merge(parts);
    });
    StageKit::Part("Hand", &hand.transform(), mesh, skinMat);

    auto& seat = StageKit::Node("NailSeat", &hand.transform());
    out.nailSeat = &seat.transform();
    auto plate = StageKit::Shared("standin_nail", [] { return NailPlate(); });
    auto& nail = StageKit::Part("normalNail", &seat.transform(), plate,
                                SalonAssets::Lit(Palette::Rgb(255, 214, 214), 0.9f));
    nail.tag = kNormalNailTag;
    auto& box = nail.AddComponent<engine::BoxCollider>();
    box.size = vec3(kNailHalfWidth * 2.0f, 1.4f, kNailBack + kNailFront);
    box.center = vec3(0.0f, 0.4f, (kNailFront - kNailBack) * 0.5f);
    out.normalNail = &nail;
    return out;
}

}  // namespace SandingFinger
