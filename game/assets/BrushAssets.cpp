/*
 * Builds the brush from lathed and cylindrical meshes, plain "Lit" materials and a small tree of
 * objects. Meshes are cached by key and sticker materials by sticker, so further brushes reuse
 * them, while the handle, ferrule and bristle materials are made anew for each brush. Heights are
 * measured from the bristle tip at y = 0, with kFerrule as the joint between tuft and ferrule.
 * RegisterAll offers the same cached sticker materials through the resource registry.
 */
#include "game/assets/BrushAssets.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ProceduralMesh.h"
#include "game/assets/Palette.h"

namespace BrushAssets {

namespace {
using glm::vec2;
using glm::vec3;
using glm::vec4;
using Palette::Rgb;
namespace PM = engine::ProceduralMesh;

constexpr float kFerrule = 0.45f;  // height of the ferrule's lower edge above the tip

// Only the key decides what is returned: make runs on the first request and is ignored afterwards.
// Two shapes with different sizes therefore need different keys.
std::shared_ptr<engine::Mesh> Shared(const std::string& key, const std::function<engine::Mesh()>& make) {
    static std::map<std::string, std::shared_ptr<engine::Mesh>> cache;
    auto& slot = cache[key];
    if (!slot) slot = std::make_shared<engine::Mesh>(make());
    return slot;
}

std::shared_ptr<engine::Material> Lit(vec4 c, float gloss, float metal = 0.0f) {
    auto m = std::make_shared<engine::Material>("Lit");
    m->SetColor("_Color", c);
    m->SetFloat("_Glossiness", gloss);
    m->SetFloat("_Metallic", metal);
    return m;
}

// One bunch of bristles along +x from its root (x = 0) to its pointed end (x = length), with
// the blend shape "press" that squashes it flat.
engine::Mesh Bunch(float length, float radius) {
    // Each pair is a radius and a height on the axis. Both ends close at radius 0, and the wide
    // end at full length becomes the root once the mesh is laid down.
    std::vector<vec2> profile{{0.0f, 0.0f}, {radius * 0.45f, length * 0.06f}, {radius * 0.95f, length * 0.35f},
                              {radius, length * 0.7f}, {radius * 0.9f, length}, {0.0f, length}};
    engine::Mesh m = PM::Lathe({.profile = PM::SmoothOpenCurve(profile, 4), .segments = 14, .creaseAngle = 70.0f});
    // The lathe stands along +y with the point at y = 0; lay it along +x, root at the origin.
    PM::Transform(m, glm::mat4_cast(glm::angleAxis(glm::radians(90.0f), vec3(0, 0, 1))) *
                         glm::translate(glm::mat4(1.0f), vec3(0.0f, -length, 0.0f)));
    std::vector<vec3> press(m.vertices.size());
    for (size_t i = 0; i < m.vertices.size(); ++i) {
        // t runs from 0 at the root to 1 at the pointed end, so the root stays put under the
        // ferrule. The offsets shorten the bunch by 0.35 of its length at the end and widen it in
        // z by 60 percent; halfway, at t = 0.5, these are 0.0875 of the length and 30 percent.
        float t = std::clamp(m.vertices[i].x / length, 0.0f, 1.0f);
        press[i] = vec3(-0.35f * length * t * t, 0.0f, m.vertices[i].z * 0.6f * t);
    }
    m.AddBlendShape("press", press);
    m.RecalculateBounds();
    return m;
}

// The profile lists radius and height from the lower end, which sits at the mesh's origin, up to
// the rounded top at 1.13.
engine::Mesh Handle() {
    std::vector<vec2> p{{0.0f, 0.0f},   {0.118f, 0.0f}, {0.128f, 0.08f}, {0.13f, 0.16f}, {0.138f, 0.22f},
                        {0.15f, 0.5f}, {0.155f, 0.8f}, {0.145f, 1.0f}, {0.1f, 1.1f}, {0.0f, 1.13f}};
    return PM::Lathe({.profile = PM::SmoothOpenCurve(p, 4), .segments = 32, .creaseAngle = 50.0f});
}

engine::Mesh Ferrule() {
    return PM::Cylinder({.radiusTop = 0.15f, .radiusBottom = 0.118f, .height = 0.2f, .segments = 32, .bevel = 0.02f});
}

engine::Mesh StickerDisc() {
    engine::Mesh m = PM::Cylinder({.radiusTop = 0.1f, .radiusBottom = 0.1f, .height = 0.02f, .segments = 32, .bevel = 0.008f});
    // Stand it up facing +z.
    PM::Transform(m, glm::mat4_cast(glm::angleAxis(glm::radians(90.0f), vec3(1, 0, 0))));
    return m;
}

vec4 StickerColor(Sticker s) {
    static const vec4 c[9] = {Rgb(255, 140, 184), Rgb(140, 204, 255), Rgb(182, 160, 245), Rgb(108, 214, 190),
                              Rgb(255, 206, 110), Rgb(255, 170, 140), Rgb(246, 120, 120), Rgb(150, 226, 130),
                              Rgb(255, 255, 255)};
    // The remainder keeps the index inside the table, so a tenth sticker, value 9, would reuse the
    // first colour. A longer table needs the 9 changed in both places.
    return c[static_cast<int>(s) % 9];
}
}  // namespace

std::shared_ptr<engine::Material> StickerMaterial(Sticker sticker) {
    static std::map<Sticker, std::shared_ptr<engine::Material>> cache;
    auto& slot = cache[sticker];
    if (!slot) {
        slot = Lit(StickerColor(sticker), 0.7f);
        slot->name = std::string(EnumName(sticker));
    }
    return slot;
}

void RegisterAll() {
    auto& reg = engine::Resources::Registry();
    for (int i = 0; i < EnumCount<Sticker>(); ++i) {
        auto s = static_cast<Sticker>(i);
        // Paths already present are left alone, so calling this again in the same run registers
        // nothing twice. The loop relies on sticker values running from 0 without gaps.
        if (!reg.Has<engine::Material>(kStickerMaterialPath + std::string(EnumName(s))))
            reg.RegisterFactory<engine::Material>(kStickerMaterialPath + std::string(EnumName(s)),
                                                  [s] { return StickerMaterial(s); });
    }
}

ShapingBrush BuildShapingBrush(engine::Transform* parent) {
    ShapingBrush b;
    engine::GameObject& root = engine::CreateGameObject("ShapingBrush", parent);
    b.root = &root;
    auto part = [&](const std::string& name, engine::Transform* at, std::shared_ptr<engine::Mesh> mesh,
                    std::shared_ptr<engine::Material> mat, vec3 pos) -> engine::GameObject& {
        engine::GameObject& go = engine::CreateGameObject(name, at);
        go.transform().SetLocalPosition(pos);
        go.AddComponent<engine::MeshRenderer>(std::move(mesh), std::move(mat));
        return go;
    };
    auto handleMat = Lit(Rgb(255, 190, 214), 0.75f);
    // The handle starts at height 0.63 while the ferrule reaches from 0.45 to 0.65, so the two
    // overlap by 0.02 and no gap shows.
    part("handle", &root.transform(), Shared("brush_handle", Handle), handleMat, vec3(0.0f, kFerrule + 0.18f, 0.0f));
    part("ferrule", &root.transform(), Shared("brush_ferrule", Ferrule), Lit(Rgb(246, 206, 120), 0.85f, 0.8f),
         vec3(0.0f, kFerrule + 0.1f, 0.0f));
    // This is 0.6 up the handle, where its radius is about 0.15; the z offset matches that radius
    // to put the disc on the surface. Changing the handle's profile means moving it too.
    b.sticker = &part("sticker", &root.transform(), Shared("brush_sticker", StickerDisc), StickerMaterial(Sticker::StickerA),
                      vec3(0.0f, kFerrule + 0.78f, 0.15f));

    // The bristles: bunches hang from the ferrule; each bunch's pivot has its local x along the
    // bristles (down), so that turning it about its local y and z bends the bunch.
    engine::GameObject& tuft = engine::CreateGameObject("tip", &root.transform());
    tuft.transform().SetLocalPosition(vec3(0.0f, kFerrule, 0.0f));
    // The vectors are columns: local x points down, local y along the brush's x, and z is
    // unchanged. They form a right-handed set, which quat_cast needs to give a true rotation.
    glm::mat3 frame(vec3(0, -1, 0), vec3(1, 0, 0), vec3(0, 0, 1));
    tuft.transform().SetLocalRotation(glm::quat_cast(frame));
    auto bristleMat = Lit(Rgb(250, 240, 232), 0.55f);
    const vec2 offsets[7] = {{0, 0}, {0.07f, 0}, {-0.07f, 0}, {0.035f, 0.06f}, {-0.035f, 0.06f}, {0.035f, -0.06f}, {-0.035f, -0.06f}};
    for (int i = 0; i < 7; ++i) {
        // The middle bunch is 0.45 long and ends exactly at the brush's origin; the six around it
        // are 0.4185 long and stop about 0.03 higher, giving the tuft a point.
        float len = i == 0 ? kFerrule : kFerrule * 0.93f;
        engine::GameObject& pivot = engine::CreateGameObject("bristles" + std::to_string(i), &tuft.transform());
        // In the tuft's frame: local y is the brush's x, local z the brush's z.
        pivot.transform().SetLocalPosition(vec3(0.0f, offsets[i].x, offsets[i].y));
        auto mesh = Shared(i == 0 ? "brush_bunch_main" : "brush_bunch", [=] { return Bunch(len, i == 0 ? 0.075f : 0.06f); });
        engine::GameObject& bunch = engine::CreateGameObject("bunch", &pivot.transform());
        auto& r = bunch.AddComponent<engine::MeshRenderer>(mesh, bristleMat);
        if (i == 0) b.bristles = &r;
        // Index 0 is the middle bunch, followed by the outer ones in the order of offsets. The
        // pivots are listed rather than the mesh objects, so a turn bends a bunch about its root.
        b.tipTransforms.push_back(&pivot.transform());
    }

    engine::GameObject& ray = engine::CreateGameObject("toolRayCast", &root.transform());
    ray.transform().SetLocalPosition(vec3(0.0f, 0.25f, 0.0f));
    ray.transform().SetLocalRotation(glm::angleAxis(glm::radians(90.0f), vec3(1, 0, 0)));  // +z looks down
    b.rayPoint = &ray.transform();
    return b;
}

}  // namespace BrushAssets
