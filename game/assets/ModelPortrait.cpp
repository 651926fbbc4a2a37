// Portraits are drawn per pixel; keep them quick in every build type.
#define GLM_FORCE_INLINE
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC optimize("O2")
#endif

#include "game/assets/ModelPortrait.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

namespace ModelPortrait {

namespace {
using glm::vec2;
using glm::vec3;
using glm::vec4;

// Negative parts are cut to 0 first, because a fractional power of a negative number is not a
// number. A value of 0.5 becomes about 0.22.
vec3 ToLinear(vec3 c) { return glm::pow(glm::max(c, vec3(0.0f)), vec3(2.2f)); }
vec3 ToGamma(vec3 c) { return glm::pow(glm::max(c, vec3(0.0f)), vec3(1.0f / 2.2f)); }

// What one material asks of the shading, read once.
struct Surface {
    // Kept as the material gives it, for unlit surfaces, which skip the linear light.
    vec4 color{1.0f};
    vec3 base{1.0f};  // the colour in linear light
    vec3 emission{0.0f};
    float gloss = 0.0f;
    float metal = 0.0f;
    bool unlit = false;
};

// The light of one picture, in linear terms.
struct Light {
    // `dir` points from the surface towards the light. `sky`, `equator` and `ground` colour the
    // ambient light by height of direction.
    vec3 dir, color, sky, equator, ground;
};

Surface SurfaceOf(const engine::Material* m) {
    Surface s;
    s.base = vec3(1.0f);
    // A missing material is drawn as a plain white, lit, matte surface.
    if (!m) return s;
    s.color = m->GetColor("_Color", vec4(1.0f));
    s.base = ToLinear(vec3(s.color));
    s.emission = ToLinear(vec3(m->GetColor("_EmissionColor", vec4(0.0f))));
    s.gloss = std::clamp(m->GetFloat("_Glossiness", 0.0f), 0.0f, 1.0f);
    s.metal = std::clamp(m->GetFloat("_Metallic", 0.0f), 0.0f, 1.0f);
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    s.unlit = m->shader().rfind("Unlit", 0) == 0;
    return s;
}

// One sample of the picture: the nearest surface seen through it.
struct Sample {
    // Starts at infinity so that the first triangle over the sample wins; `surface` stays -1 where
    // nothing is hit.
    float depth = std::numeric_limits<float>::infinity();
    vec3 normal{0.0f};
    vec4 vertexColor{1.0f};
    int surface = -1;
};

// The lit shader's light, for a surface seen along `v` (towards the camera).
vec3 Shade(const Surface& s, vec4 vertexColor, vec3 n, vec3 v, const Light& light) {
    // Unlit colours are already in display terms, so they pass by the lighting, the tone curve and
    // the gamma step.
    if (s.unlit) return vec3(s.color * vertexColor);
    const vec3 base = vertexColor == vec4(1.0f) ? s.base : s.base * ToLinear(vec3(vertexColor));
    // Turns a normal that faces away towards the camera, so that the back of an open sheet is lit
    // like a front.
    if (glm::dot(n, v) < 0.0f) n = -n;
    const vec3 l = light.dir;
    auto ambient = [&](vec3 d) {
        const float up = std::clamp(d.y, -1.0f, 1.0f);
        auto smooth = [](float x) { return x * x * (3.0f - 2.0f * x); };
        // Straight up gives the sky, level the equator and straight down the ground, with a smooth
        // blend in between.
        return up >= 0.0f ? glm::mix(light.equator, light.sky, smooth(up)) : glm::mix(light.equator, light.ground, smooth(-up));
    };
    const float ndl = glm::dot(n, l);
    // Lets the light wrap a little past the edge: at a right angle to it (`ndl` 0) the result is
    // still 0.13, and it reaches 0 at -0.15.
    const float diffuse = std::clamp((ndl + 0.15f) / 1.15f, 0.0f, 1.0f);
    const vec3 h = glm::normalize(l + v);
    const float ndh = std::max(glm::dot(n, h), 0.0f);
    const float ndv = std::max(glm::dot(n, v), 1e-4f);
    // The exponent runs from 4 for a matte surface to 128 for full gloss, so gloss tightens the
    // highlight.
    const float power = std::exp2(2.0f + 5.0f * s.gloss);
    // Head-on reflection: 4% for a non-metal, the surface's own colour for a metal.
    const vec3 f0 = glm::mix(vec3(0.04f), base, s.metal);
    const vec3 specTint = glm::mix(vec3(1.0f), base, s.metal);
    const float vh = 1.0f - std::max(glm::dot(v, h), 0.0f), vh2 = vh * vh;
    const float fresnelL = 0.7f + 0.3f * vh2 * vh2 * vh;
    const float g2 = s.gloss * s.gloss;
    // `crisp` is the sixth power of `broad`, a small bright core in the wide lobe. Its weight
    // grows with the square of the gloss, so matte surfaces have none.
    const float broad = std::pow(ndh, power), b2 = broad * broad, crisp = b2 * b2 * b2;
    const float lobes = broad * (0.1f + 0.5f * g2) + crisp * 0.9f * g2;
    // Fades the highlight in from `ndl` 0 to 0.2, so none appears on the side turned from the
    // light, where the wrapped diffuse still gives some brightness.
    const float lit = std::clamp(ndl / 0.2f, 0.0f, 1.0f);
    const vec3 specular = specTint * lobes * fresnelL * (lit * lit * (3.0f - 2.0f * lit)) * glm::mix(1.0f, 1.6f, s.metal);
    const vec3 r = glm::reflect(-v, n);
    const float nv = 1.0f - ndv, nv2 = nv * nv;
    // Adds reflection towards the silhouette; seen head-on, `nv` is about 0 and only `f0` is left.
    const vec3 fresnelV = f0 + (glm::max(vec3(s.gloss * 0.6f), f0) - f0) * (nv2 * nv2);
    // The ambient gradient, looked up in the mirrored direction, stands in for surroundings to
    // reflect.
    const vec3 reflection = ambient(r) * (fresnelV + f0 * s.metal * 2.0f) * (0.3f + 0.7f * s.gloss);
    const vec3 diffuseColor = base * (1.0f - s.metal * 0.85f);
    vec3 color = diffuseColor * (ambient(n) + light.color * diffuse) + specular * light.color + reflection;
    color += s.emission;
    // Leaves values up to 0.8 alone and compresses brighter ones: 1.2 becomes about 0.97. Results
    // can still exceed 1, and `Draw` clamps them.
    color = color / (vec3(1.0f) + glm::max(color - vec3(0.8f), vec3(0.0f)) * 0.6f);
    return ToGamma(color);
}

// A blur of a single-channel picture by a box run three times (close to a Gaussian).
void Blur(std::vector<float>& a, int n, int radius) {
    // A radius of 0 leaves the picture as it is. `a` must hold `n` by `n` values.
    if (radius < 1) return;
    std::vector<float> tmp(a.size());
    for (int pass = 0; pass < 3; ++pass) {
        for (int axis = 0; axis < 2; ++axis) {
            for (int line = 0; line < n; ++line) {
                float sum = 0.0f;
                auto at = [&](int i) -> float {
                    // Outside counts as empty, so a shadow that touches the border fades there.
                    if (i < 0 || i >= n) return 0.0f;
                    return axis == 0 ? a[static_cast<size_t>(line * n + i)] : a[static_cast<size_t>(i * n + line)];
                };
                for (int i = -radius; i <= radius; ++i) sum += at(i);
                for (int i = 0; i < n; ++i) {
                    const size_t out = axis == 0 ? static_cast<size_t>(line * n + i) : static_cast<size_t>(i * n + line);
                    tmp[out] = sum / static_cast<float>(2 * radius + 1);
                    // Slides the window along instead of summing it anew, so the cost does not
                    // grow with the radius. With radius 2, going from i = 3 to 4 adds cell 6 and
                    // drops cell 1.
                    sum += at(i + radius + 1) - at(i - radius);
                }
            }
            // Reading `a` while writing `tmp` keeps blurred values out of the running sum; the
            // swap makes this axis's result the input of the next.
            a.swap(tmp);
        }
    }
}
}  // namespace

// Projects the pieces without perspective, fits them to the square, keeps the nearest surface per
// sample, lights the samples pixel by pixel and lays the result over its own blurred shadow. The
// pieces' meshes and materials must stay alive during the call.
engine::Bitmap Draw(const std::vector<Piece>& pieces, const View& view) {
    engine::Bitmap out;
    const int size = std::max(1, view.size);
    const int ss = std::max(1, view.supersample);
    const int n = size * ss;
    out.width = out.height = size;
    out.rgba.assign(static_cast<size_t>(size * size * 4), 0);

    const vec3 forward = glm::normalize(view.forward);
    Light light;
    light.dir = glm::normalize(view.lightDir);
    light.color = view.lightColor;
    light.sky = ToLinear(view.ambientSky);
    light.ground = ToLinear(view.ambientGround);
    light.equator = (light.sky + light.ground) * 0.5f;
    // `view.up` must not be parallel to `forward`, or the cross product has no direction. With up
    // +y and forward +z, right is +x.
    const vec3 right = glm::normalize(glm::cross(view.up, forward));
    // Rebuilt square to the other two, so `view.up` need only be roughly upwards; two
    // perpendicular unit vectors give a unit result.
    const vec3 up = glm::cross(forward, right);

    // Every vertex in view space, and the box they fill.
    struct ViewMesh {
        std::vector<vec3> points;   // x right, y up, z depth
        std::vector<vec3> normals;  // model space
        const Piece* piece = nullptr;
    };
    std::vector<ViewMesh> meshes;
    vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    for (const Piece& piece : pieces) {
        if (!piece.mesh || piece.mesh->vertices.empty()) continue;
        ViewMesh vm;
        vm.piece = &piece;
        // The inverse transpose keeps normals square to the surface under uneven scaling; it needs
        // a model matrix that can be inverted.
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(piece.model)));
        const auto& verts = piece.mesh->vertices;
        const auto& norms = piece.mesh->normals;
        vm.points.reserve(verts.size());
        vm.normals.reserve(verts.size());
        for (size_t i = 0; i < verts.size(); ++i) {
            const vec3 p = vec3(piece.model * vec4(verts[i], 1.0f));
            // Depth grows away from the camera, so the smaller value is the nearer one.
            const vec3 q(glm::dot(p, right), glm::dot(p, up), glm::dot(p, forward));
            vm.points.push_back(q);
            // Normals are not turned into view space, because `Shade` compares them with light and
            // camera directions given in the space `piece.model` leads to. A vertex without a
            // normal gets straight up.
            vm.normals.push_back(i < norms.size() ? glm::normalize(normalMatrix * norms[i]) : vec3(0.0f, 1.0f, 0.0f));
            lo = glm::min(lo, vec2(q));
            hi = glm::max(hi, vec2(q));
        }
        meshes.push_back(std::move(vm));
    }
    // With nothing to draw, the picture stays fully clear.
    if (meshes.empty()) return out;

    // The lower limit avoids a division by zero when all points fall on one spot.
    const vec2 extent = glm::max(hi - lo, vec2(1e-6f));
    // The margin is left free on both sides: 512 samples with a margin of 0.1 leave 409.6 for the
    // model. Very large margins still leave it 5%.
    const float fill = static_cast<float>(n) * std::max(0.05f, 1.0f - 2.0f * view.margin);
    // One scale for both axes, set by the longer side, keeps the proportions.
    const float scale = fill / std::max(extent.x, extent.y);
    const vec2 centre = (lo + hi) * 0.5f;
    // Row numbers grow with the camera's up, so row 0 holds the lowest part of the model. Depth is
    // passed through unscaled.
    auto toPixels = [&](vec3 q) {
        return vec3((q.x - centre.x) * scale + static_cast<float>(n) * 0.5f, (q.y - centre.y) * scale + static_cast<float>(n) * 0.5f,
                    q.z);
    };

    // Rasterise every triangle into the nearest-surface buffer.
    std::vector<Surface> surfaces;
    std::vector<Sample> samples(static_cast<size_t>(n * n));
    for (const ViewMesh& vm : meshes) {
        const Piece& piece = *vm.piece;
        const engine::Mesh& mesh = *piece.mesh;
        std::vector<vec3> px;
        px.reserve(vm.points.size());
        for (const vec3& q : vm.points) px.push_back(toPixels(q));
        for (int slot = 0; slot < mesh.subMeshCount(); ++slot) {
            // Sub-meshes beyond the end of the material list share its last entry, and an empty
            // list falls back to the default surface.
            const engine::Material* material =
                piece.materials.empty() ? nullptr
                                        : piece.materials[static_cast<size_t>(std::min<int>(slot, static_cast<int>(piece.materials.size()) - 1))];
            const int surface = static_cast<int>(surfaces.size());
            surfaces.push_back(SurfaceOf(material));
            const auto& tris = mesh.GetTriangles(slot);
            for (size_t t = 0; t + 2 < tris.size(); t += 3) {
                const uint32_t ia = tris[t], ib = tris[t + 1], ic = tris[t + 2];
                if (ia >= px.size() || ib >= px.size() || ic >= px.size()) continue;
                const vec3 a = px[ia], b = px[ib], c = px[ic];
                // Twice the signed area. Its sign goes into `inv` as well, so the weights come out
                // positive inside for either winding.
                const float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
                if (std::abs(area) < 1e-9f) continue;
                // A face turned away from the camera (by its winding and by its normals) lies behind
                // the front of its closed mesh.
                const vec3 pa = vm.points[ia], pb = vm.points[ib], pc = vm.points[ic];
                // Both tests must agree before the face is dropped, so a mirrored model, whose
                // winding is reversed while its normals still face the camera, keeps its front.
                if (glm::cross(pb - pa, pc - pa).z > 0.0f && glm::dot(vm.normals[ia] + vm.normals[ib] + vm.normals[ic], forward) > 0.0f)
                    continue;
                // Sample centres (i + 0.5) inside the triangle's box.
                const int x0 = std::max(0, static_cast<int>(std::ceil(std::min({a.x, b.x, c.x}) - 0.5f)));
                const int x1 = std::min(n - 1, static_cast<int>(std::floor(std::max({a.x, b.x, c.x}) - 0.5f)));
                const int y0 = std::max(0, static_cast<int>(std::ceil(std::min({a.y, b.y, c.y}) - 0.5f)));
                const int y1 = std::min(n - 1, static_cast<int>(std::floor(std::max({a.y, b.y, c.y}) - 0.5f)));
                if (x0 > x1 || y0 > y1) continue;
                const float inv = 1.0f / area;
                // The weights change linearly along a row, so each step to the right is a single
                // addition.
                const float step0 = (b.y - c.y) * inv, step1 = (c.y - a.y) * inv;  // along x
                const bool colored = mesh.colors.size() == mesh.vertices.size();
                for (int y = y0; y <= y1; ++y) {
                    const float py = static_cast<float>(y) + 0.5f;
                    const float px0 = static_cast<float>(x0) + 0.5f;
                    float w0 = ((b.x - px0) * (c.y - py) - (b.y - py) * (c.x - px0)) * inv;
                    float w1 = ((c.x - px0) * (a.y - py) - (c.y - py) * (a.x - px0)) * inv;
                    for (int x = x0; x <= x1; ++x, w0 += step0, w1 += step1) {
                        const float w2 = 1.0f - w0 - w1;
                        // A weight of exactly 0 counts as inside, so a sample on an edge shared by
                        // two triangles is not lost between them.
                        if (w0 < 0.0f || w1 < 0.0f || w2 < 0.0f) continue;
                        const float depth = w0 * a.z + w1 * b.z + w2 * c.z;
                        Sample& s = samples[static_cast<size_t>(y * n + x)];
                        // At equal depth the surface drawn first stays, so the order of the pieces
                        // decides between coinciding faces.
                        if (depth >= s.depth) continue;
                        s.depth = depth;
                        s.normal = vm.normals[ia] * w0 + vm.normals[ib] * w1 + vm.normals[ic] * w2;
                        s.vertexColor = colored ? mesh.colors[ia] * w0 + mesh.colors[ib] * w1 + mesh.colors[ic] * w2 : vec4(1.0f);
                        s.surface = surface;
                    }
                }
            }
        }
    }

    // Light each pixel: the samples of one surface in it are lit once, with their mean normal,
    // and the surfaces share the pixel by how many samples each covers; the rest is clear.
    std::vector<vec4> pixels(static_cast<size_t>(size * size), vec4(0.0f));
    const float perSample = 1.0f / static_cast<float>(ss * ss);
    struct Group {
        int surface;
        vec3 normal;
        vec4 vertexColor;
        int count;
    };
    std::vector<Group> groups;
    for (int py = 0; py < size; ++py)
        for (int px = 0; px < size; ++px) {
            groups.clear();
            for (int sy = 0; sy < ss; ++sy)
                for (int sx = 0; sx < ss; ++sx) {
                    const Sample& s = samples[static_cast<size_t>((py * ss + sy) * n + px * ss + sx)];
                    if (s.surface < 0) continue;
                    // A plain search is enough, as a pixel has at most `ss * ss` groups.
                    auto g = std::find_if(groups.begin(), groups.end(), [&](const Group& g) { return g.surface == s.surface; });
                    if (g == groups.end()) groups.push_back({s.surface, s.normal, s.vertexColor, 1});
                    else {
                        g->normal += s.normal;
                        g->vertexColor += s.vertexColor;
                        ++g->count;
                    }
                }
            vec4 sum(0.0f);
            for (const Group& g : groups) {
                const float len = glm::length(g.normal);
                // Opposite normals can cancel out; such a group is lit as if it faced the camera.
                const vec3 normal = len > 1e-6f ? g.normal / len : -forward;
                const vec3 c = Shade(surfaces[static_cast<size_t>(g.surface)], g.vertexColor / static_cast<float>(g.count), normal,
                                     -forward, light);
                // Clamped before weighting, so that an overbright surface does not drown its
                // neighbours at an edge. Alpha adds up to the coverage: 3 of 4 samples hit give
                // 0.75, with the colour premultiplied to match.
                sum += vec4(glm::clamp(c, vec3(0.0f), vec3(1.0f)), 1.0f) * (static_cast<float>(g.count) * perSample);
            }
            pixels[static_cast<size_t>(py * size + px)] = sum;
        }

    // The drop shadow: the model's coverage, moved and softened, under the model.
    std::vector<float> shadow(static_cast<size_t>(size * size), 0.0f);
    // The offset is a fraction of the picture's side, so the shadow looks alike at every size:
    // 0.03 of 256 gives 8 px.
    const int dx = static_cast<int>(std::lround(view.shadowOffset.x * static_cast<float>(size)));
    const int dy = static_cast<int>(std::lround(view.shadowOffset.y * static_cast<float>(size)));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const int sx = x - dx, sy = y - dy;
            if (sx < 0 || sy < 0 || sx >= size || sy >= size) continue;
            shadow[static_cast<size_t>(y * size + x)] = pixels[static_cast<size_t>(sy * size + sx)].a;
        }
    // The softness scales with the picture too: 0.02 at 256 px gives a radius of 3.
    Blur(shadow, size, static_cast<int>(std::lround(view.shadowSoftness * static_cast<float>(size) / 1.7f)));

    for (int i = 0; i < size * size; ++i) {
        const vec4 model = pixels[static_cast<size_t>(i)];  // premultiplied
        // The shadow gets only what the model leaves open. With model alpha 0.5, blurred coverage
        // 0.8 and shadow alpha 0.5 it adds 0.2, for a total of 0.7.
        const float sa = shadow[static_cast<size_t>(i)] * view.shadowColor.a * (1.0f - model.a);
        const vec3 rgb = vec3(model) + vec3(view.shadowColor) * sa;
        const float a = model.a + sa;
        // The bitmap takes colours not multiplied by alpha, so the sum is divided again; a clear
        // pixel becomes black instead of dividing by 0.
        const vec3 straight = a > 1e-6f ? rgb / a : vec3(0.0f);
        for (int k = 0; k < 3; ++k)
            out.rgba[static_cast<size_t>(i * 4 + k)] = static_cast<uint8_t>(std::lround(std::clamp(straight[k], 0.0f, 1.0f) * 255.0f));
        out.rgba[static_cast<size_t>(i * 4 + 3)] = static_cast<uint8_t>(std::lround(std::clamp(a, 0.0f, 1.0f) * 255.0f));
    }
    return out;
}

std::vector<Piece> PiecesOf(const engine::GameObject& root) {
    std::vector<Piece> pieces;
    // Placing each piece relative to the root makes the portrait independent of where the model
    // stands in its scene.
    const glm::mat4 toRoot = root.transform().worldToLocalMatrix();
    for (engine::MeshRenderer* r : root.GetComponentsInChildren<engine::MeshRenderer>(true)) {
        if (!r->mesh || !r->visible || !r->enabled()) continue;
        // Shown whenever the model is: the pieces switched on under the model itself.
        bool shown = true;
        // Climbs from the renderer's object and stops before the root, so the root's own switch
        // does not count and a hidden model can still be drawn.
        for (const engine::Transform* t = &r->transform(); t && t != &root.transform(); t = t->parent())
            shown = shown && t->gameObject().activeSelf();
        if (!shown) continue;
        Piece piece;
        // Plain pointers: a piece does not keep its mesh or materials alive, so it must not be
        // used after they are gone.
        piece.mesh = r->mesh.get();
        for (const auto& m : r->materials) piece.materials.push_back(m.get());
        piece.model = toRoot * r->transform().localToWorldMatrix();
        pieces.push_back(std::move(piece));
    }
    return pieces;
}

}  // namespace ModelPortrait
