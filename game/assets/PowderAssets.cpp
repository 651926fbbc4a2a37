/*
 * Builds the look of the dip powders: gradient materials with optional glitter and glow, and an
 * open jar holding a heap of powder. Materials start from a powder's two configured colours, and
 * both they and the jar meshes are kept in static caches, so repeated requests share one object.
 * Registration ties these builders to resource paths, and its prefab recolours a plain jar for the
 * requested powder. The define above the includes has to stay there, since GLM reads it when its
 * headers are first included.
 */
#define GLM_FORCE_INLINE
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC optimize("O2")
#endif

#include "game/assets/PowderAssets.h"

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ProceduralMesh.h"
#include "engine/render/Texture.h"
#include "game/assets/Palette.h"
#include "game/progress/Config.h"

namespace PowderAssets {

namespace {
using glm::vec2;
using glm::vec3;
using glm::vec4;
namespace PM = engine::ProceduralMesh;

// Text that does not parse as a colour becomes opaque white instead of failing.
vec4 Parse(std::string_view hex) { return ParseHtmlColor(hex).value_or(vec4(1.0f)); }

// A tall strip: the cuticle colour at v = 0, the tip colour at v = 1, eased in the middle.
std::shared_ptr<engine::Texture2D> Gradient(vec4 bottom, vec4 top) {
    const int h = 64, w = 4;
    std::vector<uint8_t> px(static_cast<size_t>(w * h * 4));
    for (int y = 0; y < h; ++y) {
        // Sampling at the row's centre and easing between 0.15 and 0.85 leaves the first ten and
        // last ten of the 64 rows in the pure end colours: row 9 gives 9.5 / 64 = 0.148, still
        // below the lower edge.
        float t = glm::smoothstep(0.15f, 0.85f, (static_cast<float>(y) + 0.5f) / h);
        // The clamp keeps the byte conversion below in range; without it a channel above 1 would
        // not fit in a uint8_t.
        vec4 c = glm::clamp(glm::mix(bottom, top, t), 0.0f, 1.0f);
        for (int x = 0; x < w; ++x)
            for (int k = 0; k < 4; ++k) px[static_cast<size_t>((y * w + x) * 4 + k)] = static_cast<uint8_t>(c[k] * 255.0f + 0.5f);
    }
    return engine::Texture2D::FromPixels(w, h, px.data(), {.filter = engine::FilterMode::Bilinear, .wrap = engine::WrapMode::Clamp});
}

// Fine glitter for the detail map: mid grey (no change under "multiply by two") with bright
// and dark flecks.
std::shared_ptr<engine::Texture2D> Glitter() {
    static std::shared_ptr<engine::Texture2D> tex;
    if (tex) return tex;
    const int n = 128;
    std::vector<uint8_t> px(static_cast<size_t>(n * n * 4));
    // The fixed seed makes the fleck pattern the same on every run.
    uint32_t s = 12345u;
    auto next = [&] {
        s = s * 1664525u + 1013904223u;
        // Dropping the low 8 bits leaves 24, and dividing by 2^24 gives a value from 0 up to but
        // not including 1.
        return static_cast<float>(s >> 8) / 16777216.0f;
    };
    for (int i = 0; i < n * n; ++i) {
        float r = next();
        float v = 0.5f;
        // About 7% of texels become bright flecks, 7% lighter ones and 5% dark ones. A bright
        // fleck draws a second number, so changing these thresholds shifts the whole pattern after
        // it.
        if (r > 0.93f) v = 0.95f + 0.05f * next();
        else if (r > 0.86f) v = 0.75f;
        else if (r < 0.05f) v = 0.36f;
        for (int k = 0; k < 3; ++k) px[static_cast<size_t>(i * 4 + k)] = static_cast<uint8_t>(v * 255.0f);
        px[static_cast<size_t>(i * 4 + 3)] = 255;
    }
    tex = engine::Texture2D::FromPixels(n, n, px.data(),
                                        {.filter = engine::FilterMode::Bilinear, .wrap = engine::WrapMode::Repeat});
    return tex;
}

// Builds a new material on each call; the two public getters do the caching. The base colour stays
// white so that the gradient alone sets the hue.
std::shared_ptr<engine::Material> MakePowder(Powder powder, bool glow) {
    auto m = std::make_shared<engine::Material>("Lit");
    m->name = std::string(EnumName(powder)) + (glow ? "_Glow" : "");
    m->SetColor("_Color", vec4(1.0f));
    m->SetTexture("_MainTex", Gradient(BottomColor(powder), TopColor(powder)));
    m->SetFloat("_Glossiness", 0.9f);
    m->SetFloat("_Metallic", HasGlitter(powder) ? 0.25f : 0.0f);
    if (HasGlitter(powder)) {
        m->SetTexture("_DetailAlbedoMap", Glitter());
        // The glitter tiles 5 by 8 times over the mesh's UVs, which is why its texture wraps by
        // repeating while the gradient clamps.
        m->SetTextureScale("_DetailAlbedoMap", {5.0f, 8.0f});
        m->EnableKeyword("_DETAIL_MULX2");
    }
    if (glow) {
        // The glow is one flat colour, the even mix of both ends dimmed to 55%: a mixed channel of
        // 0.8 emits 0.44.
        vec4 e = glm::mix(TopColor(powder), BottomColor(powder), 0.5f);
        m->SetColor("_EmissionColor", vec4(glm::vec3(e) * 0.55f, 1.0f));
    }
    return m;
}

// The key alone identifies the mesh: `make` runs only while the slot is empty, so a second builder
// under a used key is ignored and gets the first mesh back. Entries are never removed.
std::shared_ptr<engine::Mesh> Shared(const std::string& key, const std::function<engine::Mesh()>& make) {
    static std::map<std::string, std::shared_ptr<engine::Mesh>> cache;
    auto& slot = cache[key];
    if (!slot) slot = std::make_shared<engine::Mesh>(make());
    return slot;
}

// The jar's wall: the outside up to the rounded rim, and the inside (wall and floor) facing in.
engine::Mesh JarWall() {
    std::vector<vec2> outside{{0.0f, 0.0f},   {0.44f, 0.0f},  {0.5f, 0.04f}, {0.5f, 0.5f}, {0.53f, 0.53f},
                              {0.53f, 0.58f}, {0.5f, 0.61f},  {0.46f, 0.6f}, {0.45f, 0.56f}};
    engine::Mesh outer = PM::Lathe({.profile = PM::SmoothOpenCurve(outside, 3), .segments = 48, .creaseAngle = 60.0f,
                                    .capTop = false});
    // The inner profile runs from the axis along the floor at height 0.08, then up to (0.45,
    // 0.56), the last point of the outer list, so the two surfaces meet under the rim. It is not
    // smoothed, which keeps the floor's corner sharp.
    engine::Mesh inner = PM::Lathe({.profile = {{0.0f, 0.08f}, {0.45f, 0.08f}, {0.45f, 0.56f}}, .segments = 48,
                                    .creaseAngle = 40.0f, .capTop = false});
    PM::FlipFaces(inner);
    return PM::Merge({{&outer}, {&inner}});
}

// Smooth value noise in [0, 1] over the plane (a few octaves of it make the powder's lumps).
float Lumps(vec2 p) {
    auto hash = [](int x, int y) {
        uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u;
        h = (h ^ (h >> 13)) * 1274126177u;
        return static_cast<float>((h ^ (h >> 16)) & 0xffffu) / 65535.0f;
    };
    float sum = 0.0f, weight = 0.0f, amplitude = 1.0f;
    for (int octave = 0; octave < 3; ++octave) {
        const vec2 q = p * static_cast<float>(1 << octave);
        // Floor rather than truncation keeps the fraction in [0, 1) for negative coordinates too:
        // -0.3 gives cell -1 and fraction 0.7. Neighbouring cells hash the same corners, so the
        // noise has no seams.
        const vec2 i = glm::floor(q), f = q - i;
        const vec2 u = f * f * (3.0f - 2.0f * f);
        const int x = static_cast<int>(i.x), y = static_cast<int>(i.y);
        const float a = hash(x, y), b = hash(x + 1, y), c = hash(x, y + 1), d = hash(x + 1, y + 1);
        sum += amplitude * glm::mix(glm::mix(a, b, u.x), glm::mix(c, d, u.x), u.y);
        weight += amplitude;
        amplitude *= 0.5f;
    }
    // The octaves weigh 1, 0.5 and 0.25; dividing by their sum, 1.75, brings the result back to
    // [0, 1].
    return sum / weight;
}

// The powder's surface inside the jar: a loose heap, higher in the middle and lumpy all over so
// that it reads as powder from any side the jar turns, with the hollow the finger leaves.
engine::Mesh PowderSurface() {
    engine::Mesh m = PM::Plane({.size = {0.9f, 0.9f}, .subdivisions = {40, 40}});
    std::vector<vec3> dip(m.vertices.size());
    for (size_t i = 0; i < m.vertices.size(); ++i) {
        vec3& v = m.vertices[i];
        float r = glm::length(vec2(v.x, v.z)) / 0.45f;
        // Turns the square grid into a disc that fits the jar's inner radius by pulling outside
        // vertices onto the rim: the corner (0.45, 0.45) lands near (0.318, 0.318). Setting r to 1
        // also keeps the base of the power below from going negative, which would give NaN.
        if (r > 1.0f) {
            vec2 d = glm::normalize(vec2(v.x, v.z)) * 0.45f;
            v.x = d.x, v.z = d.y;
            r = 1.0f;
        }
        // Heap and lumps both fade to zero at the rim, so the edge stays level against the wall.
        // The heap is 0.1 high in the middle and about 0.067 halfway out; the lumps add at most
        // 0.014 either way.
        const float heap = 0.1f * std::pow(1.0f - r * r, 1.4f);
        const float lumps = 0.028f * (Lumps(vec2(v.x, v.z) * 9.0f + vec2(3.7f, 1.3f)) - 0.5f) * (1.0f - r * r * r);
        v.y = heap + lumps;
        // The hollow is deepest at the centre, where 0.12 down takes the 0.1 heap slightly below
        // rim level. At r = 0.35 it is about 0.044 deep, and at the rim practically nothing.
        float hollow = std::exp(-std::pow(r / 0.35f, 2.0f));
        dip[i] = vec3(0.0f, -0.12f * hollow, 0.0f);
    }
    // The heights changed after the plane was made, so its flat normals and bounds no longer fit
    // and are computed again.
    m.RecalculateNormals();
    m.AddBlendShape("dip", dip);
    m.RecalculateBounds();
    return m;
}

engine::GameObject& Part(const std::string& name, engine::Transform* parent, std::shared_ptr<engine::Mesh> mesh,
                         std::shared_ptr<engine::Material> material, vec3 pos = vec3(0.0f)) {
    engine::GameObject& go = engine::CreateGameObject(name, parent);
    go.transform().SetLocalPosition(pos);
    go.AddComponent<engine::MeshRenderer>(std::move(mesh), std::move(material));
    return go;
}

std::shared_ptr<engine::Material> Label() {
    auto m = std::make_shared<engine::Material>("Lit");
    m->SetColor("_Color", Palette::Cream);
    m->SetFloat("_Glossiness", 0.45f);
    return m;
}
}  // namespace

// The configured pair holds the tip colour first and the cuticle colour second.
vec4 BottomColor(Powder powder) { return Parse(Config::ReturnPowderHexColors(powder).second); }
vec4 TopColor(Powder powder) { return Parse(Config::ReturnPowderHexColors(powder).first); }

bool HasGlitter(Powder powder) {
    return powder == Powder::Copper_Glitter || powder == Powder::Diamond_Black || powder == Powder::Astral_Pink ||
           powder == Powder::Midnight_Blue;
}

// Every caller gets the same material for a powder, so a change made to it shows everywhere; clone
// it first, as the tin prefab does.
std::shared_ptr<engine::Material> PowderMaterial(Powder powder) {
    static std::map<Powder, std::shared_ptr<engine::Material>> cache;
    auto& slot = cache[powder];
    if (!slot) slot = MakePowder(powder, false);
    return slot;
}

// Has its own cache, so the glowing and plain versions of a powder exist side by side.
std::shared_ptr<engine::Material> GlowPowderMaterial(Powder powder) {
    static std::map<Powder, std::shared_ptr<engine::Material>> cache;
    auto& slot = cache[powder];
    if (!slot) slot = MakePowder(powder, true);
    return slot;
}

Tin BuildTin(engine::Transform* parent) {
    Tin tin;
    engine::GameObject& root = engine::CreateGameObject("PowderTin", parent);
    tin.root = &root;
    auto wallMat = std::make_shared<engine::Material>("Lit");
    wallMat->SetColor("_Color", Palette::PinkLight);
    wallMat->SetFloat("_Glossiness", 0.6f);
    auto& walls = Part("tinSides", &root.transform(), Shared("tin_wall", JarWall), wallMat);
    tin.sides = walls.GetComponent<engine::MeshRenderer>();
    // The band's radius of 0.508 is just outside the wall's 0.5, which keeps the two surfaces from
    // flickering through each other.
    auto band = Shared("tin_band", [] {
        return PM::Cylinder({.radiusTop = 0.508f, .radiusBottom = 0.508f, .height = 0.2f, .segments = 48,
                             .capTop = false, .capBottom = false});
    });
    // The powder's rim sits at height 0.46, below the inner wall's top at 0.56. Peach is only a
    // starting colour; the prefab replaces it.
    Part("label", &root.transform(), band, Label(), vec3(0.0f, 0.27f, 0.0f));
    auto& powder = Part("tinPowder", &root.transform(), Shared("tin_powder", PowderSurface),
                        PowderMaterial(Powder::Peach), vec3(0.0f, 0.46f, 0.0f));
    tin.powder = powder.GetComponent<engine::MeshRenderer>();
    return tin;
}

void RegisterAll() {
    auto& reg = engine::Resources::Registry();
    // Relies on the powder values running from 0 without gaps. The lambdas capture the powder by
    // value because they can run long after the loop has ended.
    for (int i = 0; i < EnumCount<Powder>(); ++i) {
        auto powder = static_cast<Powder>(i);
        std::string name(EnumName(powder));
        reg.RegisterFactory<engine::Material>(kMaterialPath + name, [powder] { return PowderMaterial(powder); });
        reg.RegisterFactory<engine::Material>(kGlowMaterialPath + name, [powder] { return GlowPowderMaterial(powder); });
        reg.RegisterPrefab(kTinPrefabPath + name, [powder](engine::Transform* parent) -> engine::GameObject& {
            Tin tin = BuildTin(parent);
            tin.root->name = std::string(EnumName(powder));
            tin.powder->SetSharedMaterial(PowderMaterial(powder));
            // The walls take the powder's gradient but a duller finish, so they need a copy:
            // setting these values on the cached material would also change the powder in the jar.
            // The low metallic value also replaces the 0.25 of glitter powders.
            auto walls = PowderMaterial(powder)->Clone();
            walls->SetFloat("_Metallic", 0.01f);
            walls->SetFloat("_Glossiness", 0.519f);
            tin.sides->SetSharedMaterial(walls);
            return *tin.root;
        });
    }
}

}  // namespace PowderAssets
