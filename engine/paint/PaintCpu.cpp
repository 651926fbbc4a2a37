// The CPU twin of the painting programs in PaintGpu.cpp: the same brush weight, blends and
// rasterisation, texel by texel. Keep the two in step when changing either.
//
// What keeps it cheap: the mesh is rasterised in texture space once (CpuRaster, with the padding
// texels the islands already cover left out), so a stroke frame only walks the texel lists of
// the triangles the brush can reach; results are gathered and written after every texel was
// computed from the old picture (no copy of it), and only the written rectangle is handed on.
#include "engine/paint/PaintCpu.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/render/GlContext.h"
#include "engine/render/Texture.h"

namespace engine::detail {

namespace {

// value / 255 for every byte value, as a sampler reads an RGBA8 texel.
const std::array<float, 256> kUnit = [] {
    std::array<float, 256> u{};
    for (int i = 0; i < 256; ++i) u[i] = static_cast<float>(i) / 255.0f;
    return u;
}();

glm::vec4 Unpack(const uint8_t* p) { return glm::vec4(kUnit[p[0]], kUnit[p[1]], kUnit[p[2]], kUnit[p[3]]); }

glm::vec4 Load(const Bitmap& b, int x, int y) {
    x = std::clamp(x, 0, b.width - 1);
    y = std::clamp(y, 0, b.height - 1);
    return Unpack(&b.rgba[(static_cast<size_t>(y) * b.width + x) * 4]);
}

// The first channel of a texel (coverage), as Load(...).r.
float LoadRed(const Bitmap& b, int x, int y) {
    x = std::clamp(x, 0, b.width - 1);
    y = std::clamp(y, 0, b.height - 1);
    return kUnit[b.rgba[(static_cast<size_t>(y) * b.width + x) * 4]];
}

void Pack(uint8_t* p, glm::vec4 c) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(std::clamp(c[i], 0.0f, 1.0f) * 255.0f + 0.5f);
}

void Store(Bitmap& b, int x, int y, glm::vec4 c) { Pack(&b.rgba[(static_cast<size_t>(y) * b.width + x) * 4], c); }

int Wrap(int i, int n, WrapMode mode) {
    switch (mode) {
        case WrapMode::Repeat: return ((i % n) + n) % n;
        case WrapMode::Mirror: {
            int period = 2 * n;
            int m = ((i % period) + period) % period;
            return m < n ? m : period - 1 - m;
        }
        default: return std::clamp(i, 0, n - 1);
    }
}

// What a GL sampler returns for the picture at uv.
glm::vec4 Sample(const Bitmap& b, glm::vec2 uv, FilterMode filter, WrapMode wrap) {
    if (b.empty()) return glm::vec4(1.0f);
    glm::vec2 p = uv * glm::vec2(b.width, b.height);
    if (filter == FilterMode::Point) {
        return Load(b, Wrap(static_cast<int>(std::floor(p.x)), b.width, wrap),
                    Wrap(static_cast<int>(std::floor(p.y)), b.height, wrap));
    }
    p -= 0.5f;
    glm::vec2 f = glm::floor(p), t = p - f;
    int x0 = static_cast<int>(f.x), y0 = static_cast<int>(f.y);
    auto at = [&](int x, int y) { return Load(b, Wrap(x, b.width, wrap), Wrap(y, b.height, wrap)); };
    glm::vec4 a = glm::mix(at(x0, y0), at(x0 + 1, y0), t.x);
    glm::vec4 c = glm::mix(at(x0, y0 + 1), at(x0 + 1, y0 + 1), t.x);
    return glm::mix(a, c, t.y);
}

// A texture's pixels as the CPU can see them (empty when it cannot).
Bitmap PixelsOf(Texture* tex, FilterMode& filter, WrapMode& wrap) {
    filter = FilterMode::Bilinear;
    wrap = WrapMode::Clamp;
    if (auto* t2 = dynamic_cast<Texture2D*>(tex)) {
        filter = t2->options().filter;
        wrap = t2->options().wrap;
        return t2->ToBitmap();
    }
    if (auto* rt = dynamic_cast<RenderTexture*>(tex)) {
        filter = rt->desc().filter;
        wrap = rt->desc().wrap;
        if (gl::Current()) return rt->ReadPixels();
    }
    return {};
}

float Falloff(const BrushOp& op, float d) {
    if (d >= op.radius) return 0.0f;
    float t = std::clamp((1.0f - d / op.radius) * std::max(op.hardness, 1e-6f), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// One operation's brush weight, with what stays the same from texel to texel worked out once.
// A segment farther from a point than its half length plus its reach (the radius; for a decal
// the radius across and the depth along, sqrt(radius² + depth²) at most) cannot bring the
// distance under the radius there, so it is not measured: the weight is the same as measuring
// them all.
class Brush {
public:
    explicit Brush(const BrushOp& op) : mOp(op) {
        const bool decal = op.shape == BrushOp::Shape::Decal;
        const float radius = std::max(op.radius, 0.0f), depth = decal ? std::max(op.depth, 0.0f) : 0.0f;
        const float reach = std::sqrt(radius * radius + depth * depth);
        for (size_t i = 0; i + 1 < op.segments.size(); i += 2) {
            Segment s;
            s.a = op.segments[i];
            s.ab = op.segments[i + 1] - s.a;
            s.e = decal ? s.ab - op.direction * glm::dot(s.ab, op.direction) : s.ab;
            s.len2 = glm::dot(s.e, s.e);
            s.middle = s.a + s.ab * 0.5f;
            const glm::vec3 big = glm::max(glm::abs(s.a), glm::abs(op.segments[i + 1]));
            const float margin = reach * 1e-3f + std::max({big.x, big.y, big.z}) * 1e-5f + 1e-6f;
            const float bound = (glm::length(s.ab) * 0.5f + reach) * 1.001f + margin;
            s.bound2 = bound * bound;
            mSegments.push_back(s);
        }
    }

    float Weight(glm::vec3 p, glm::vec3 n) const {
        if (mOp.shape == BrushOp::Shape::Everywhere) return 1.0f;
        float best = 1e30f;
        if (mOp.shape == BrushOp::Shape::Sphere) {
            for (const Segment& s : mSegments) {
                if (Outside(s, p)) continue;
                float t = s.len2 > 0.0f ? std::clamp(glm::dot(p - s.a, s.ab) / s.len2, 0.0f, 1.0f) : 0.0f;
                best = std::min(best, glm::length(p - (s.a + s.ab * t)));
            }
            return Falloff(mOp, best);
        }
        const glm::vec3 dir = mOp.direction;
        if (glm::dot(n, -dir) < mOp.normalLimit * glm::length(n)) return 0.0f;
        for (const Segment& s : mSegments) {
            if (Outside(s, p)) continue;
            glm::vec3 q = p - s.a;
            glm::vec3 qp = q - dir * glm::dot(q, dir);
            float t = s.len2 > 0.0f ? std::clamp(glm::dot(qp, s.e) / s.len2, 0.0f, 1.0f) : 0.0f;
            float along = std::abs(glm::dot(q - s.ab * t, dir));
            if (along <= mOp.depth) best = std::min(best, glm::length(qp - s.e * t));
        }
        return Falloff(mOp, best);
    }

private:
    struct Segment {
        glm::vec3 a, ab, e;  // start, start to end, and (decals) that across the direction
        float len2;          // of e
        glm::vec3 middle;    // the ball around the segment where it can paint
        float bound2;
    };
    static bool Outside(const Segment& s, glm::vec3 p) {
        const glm::vec3 d = p - s.middle;
        return glm::dot(d, d) > s.bound2;
    }

    const BrushOp& mOp;
    std::vector<Segment> mSegments;
};

// Calls fn(x, y, barycentric weights) for every texel centre of the triangle, inside rect.
template <class F>
void Rasterise(glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::ivec4 rect, F&& fn) {
    float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    if (std::abs(area) < 1e-12f) return;
    int x0 = std::max(rect.x, static_cast<int>(std::floor(std::min({a.x, b.x, c.x}))));
    int x1 = std::min(rect.z - 1, static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}))));
    int y0 = std::max(rect.y, static_cast<int>(std::floor(std::min({a.y, b.y, c.y}))));
    int y1 = std::min(rect.w - 1, static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}))));
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            glm::vec2 p(x + 0.5f, y + 0.5f);
            float wa = ((b.x - p.x) * (c.y - p.y) - (b.y - p.y) * (c.x - p.x)) / area;
            float wb = ((c.x - p.x) * (a.y - p.y) - (c.y - p.y) * (a.x - p.x)) / area;
            float wc = 1.0f - wa - wb;
            if (wa < 0.0f || wb < 0.0f || wc < 0.0f) continue;
            fn(x, y, glm::vec3(wa, wb, wc));
        }
    }
}

// Records the texels of every triangle in every pass: the padding rings first (the mesh shifted
// by whole texels in eight directions, outermost ring first), then the exact pass, last. Padding
// texels that the exact pass covers (coverage above 0.75) are left out, since padding never
// paints them. With `mark`, the coverage is made on the way: 1 where the exact pass covers, 0.5
// where only padding does; otherwise the coverage as it is decides.
void BuildRaster(CpuRaster& r, const CpuMesh& m, Bitmap& coverage, int padding, bool mark) {
    static const glm::vec2 kDirs[8] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
    const auto& idx = *m.indices;
    const auto& uv = *m.uv;
    const int w = coverage.width, h = coverage.height;
    const glm::vec2 size(w, h);
    r.width = w;
    r.height = h;
    r.padding = std::clamp(padding, 0, 4);
    r.triangles = idx.size() / 3;
    r.passes = r.padding * 8 + 1;
    r.first.clear();
    r.texels.clear();
    r.first.reserve(static_cast<size_t>(r.passes) * r.triangles + 1);
    // keep(x, y) says whether a texel of the pass is recorded.
    auto pass = [&](glm::vec2 shift, std::vector<uint32_t>& first, std::vector<CpuRaster::Texel>& texels, auto&& keep) {
        for (size_t i = 0; i + 2 < idx.size(); i += 3) {
            first.push_back(static_cast<uint32_t>(texels.size()));
            uint32_t ia = idx[i], ib = idx[i + 1], ic = idx[i + 2];
            if (ia >= uv.size() || ib >= uv.size() || ic >= uv.size()) continue;
            Rasterise(uv[ia] * size + shift, uv[ib] * size + shift, uv[ic] * size + shift, glm::ivec4(0, 0, w, h),
                      [&](int x, int y, glm::vec3 bw) {
                          if (keep(x, y)) texels.push_back({static_cast<uint16_t>(x), static_cast<uint16_t>(y), bw});
                      });
        }
    };
    // The exact pass first, so that its coverage is known when the rings are recorded.
    std::vector<uint32_t> exactFirst;
    std::vector<CpuRaster::Texel> exact;
    exactFirst.reserve(r.triangles);
    pass(glm::vec2(0.0f), exactFirst, exact, [&](int x, int y) {
        if (mark) Store(coverage, x, y, glm::vec4(1.0f));
        return true;
    });
    for (int ring = r.padding; ring >= 1; --ring) {
        for (const glm::vec2& d : kDirs) {
            pass(d * static_cast<float>(ring), r.first, r.texels, [&](int x, int y) {
                if (LoadRed(coverage, x, y) > 0.75f) return false;
                if (mark) Store(coverage, x, y, glm::vec4(0.5f));
                return true;
            });
        }
    }
    const uint32_t offset = static_cast<uint32_t>(r.texels.size());
    for (uint32_t f : exactFirst) r.first.push_back(offset + f);
    r.first.push_back(offset + static_cast<uint32_t>(exact.size()));
    r.texels.insert(r.texels.end(), exact.begin(), exact.end());
    r.texels.shrink_to_fit();
}

// Brings `surface` to this mesh pose and transform; a change starts a new generation, in which
// every texel is placed again when it is next reached.
void PrepareSurface(CpuSurface& surface, const CpuTargets& t, const glm::mat4& model, const CpuMesh& mesh) {
    const std::vector<glm::vec3>& pos = *mesh.positions;
    const std::vector<glm::vec3>& nor = *mesh.normals;
    if (surface.generation != 0 && surface.raster == t.rasterBuilds && surface.texels.size() == t.raster.texels.size() &&
        std::memcmp(&surface.model, &model, sizeof model) == 0 && surface.positions == pos && surface.normals == nor)
        return;
    surface.raster = t.rasterBuilds;
    surface.model = model;
    surface.positions = pos;
    surface.normals = nor;
    if (surface.texels.size() != t.raster.texels.size()) surface.texels.assign(t.raster.texels.size(), CpuSurface::Texel{});
    if (++surface.generation == 0) {  // wrapped: nothing placed may look current
        for (CpuSurface::Texel& tx : surface.texels) tx.placed = tx.turned = 0;
        surface.generation = 1;
    }
}

// Whether `kept` holds the weights of an operation of this shape and place on this surface.
bool SameWeights(const CpuWeights& kept, const CpuSurface& surface, const BrushOp& op, glm::ivec4 rect,
                 const CpuMesh& mesh) {
    if (!kept.valid || kept.surface != surface.generation || kept.rect != rect) return false;
    if (kept.shape != static_cast<int>(op.shape) || kept.segments != op.segments || kept.direction != op.direction ||
        kept.radius != op.radius || kept.hardness != op.hardness || kept.depth != op.depth ||
        kept.normalLimit != op.normalLimit)
        return false;
    if (kept.allTriangles != (mesh.triangles == nullptr)) return false;
    return !mesh.triangles || kept.triangles == *mesh.triangles;
}

void KeepWeights(CpuWeights& kept, const CpuSurface& surface, const BrushOp& op, glm::ivec4 rect, const CpuMesh& mesh) {
    kept.surface = surface.generation;
    kept.rect = rect;
    kept.shape = static_cast<int>(op.shape);
    kept.segments = op.segments;
    kept.direction = op.direction;
    kept.radius = op.radius;
    kept.hardness = op.hardness;
    kept.depth = op.depth;
    kept.normalLimit = op.normalLimit;
    kept.allTriangles = mesh.triangles == nullptr;
    if (mesh.triangles) kept.triangles = *mesh.triangles;
    else kept.triangles.clear();
    kept.valid = true;
}

}  // namespace

void CpuFill(Bitmap& image, glm::vec4 color) {
    glm::vec4 c = glm::clamp(color, 0.0f, 1.0f);
    glm::vec4 pm(glm::vec3(c) * c.a, c.a);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) Store(image, x, y, pm);
}

void CpuInitialise(CpuTargets& t, int w, int h, Texture* source, glm::vec2 scale, glm::vec2 offset, glm::vec4 color) {
    auto blank = [&](Bitmap& b) {
        b.width = w;
        b.height = h;
        b.rgba.assign(static_cast<size_t>(w) * h * 4, 0);
    };
    blank(t.texture);
    blank(t.coverage);
    t.raster = CpuRaster{};
    ++t.rasterBuilds;
    FilterMode filter;
    WrapMode wrap;
    Bitmap src = source ? PixelsOf(source, filter, wrap) : Bitmap{};
    if (source && src.empty()) Log::Write("PaintableTexture: the material's texture cannot be read here; starting from the colour");
    if (src.empty()) {
        CpuFill(t.texture, color);
    } else {
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                glm::vec2 uv((x + 0.5f) / w, (y + 0.5f) / h);
                glm::vec4 c = Sample(src, uv * scale + offset, filter, wrap);
                Store(t.texture, x, y, glm::vec4(glm::vec3(c) * c.a, c.a));
            }
        }
    }
    t.original = t.texture;
}

void CpuBuildCoverage(CpuTargets& t, const CpuMesh& mesh, int padding) {
    std::fill(t.coverage.rgba.begin(), t.coverage.rgba.end(), 0);
    BuildRaster(t.raster, mesh, t.coverage, padding, true);
    ++t.rasterBuilds;
}

// Flattened: the per-texel helpers (brush weight, loads, the matrix product) are worth inlining
// into the texel loop, which the compiler's own limits do not always do for a function this long.
[[gnu::flatten]] glm::ivec4 CpuPaint(CpuTargets& t, const CpuMesh& mesh, const glm::mat4& model, const BrushOp& op, glm::ivec4 rect,
                    int padding) {
    const int w = t.texture.width, h = t.texture.height;
    rect = glm::clamp(rect, glm::ivec4(0), glm::ivec4(w, h, w, h));
    if (rect.z <= rect.x || rect.w <= rect.y) return glm::ivec4(0);
    const auto& pos = *mesh.positions;
    const auto& nor = *mesh.normals;
    const auto& idx = *mesh.indices;
    CpuRaster& raster = t.raster;
    if (raster.width != w || raster.height != h || raster.padding != std::clamp(padding, 0, 4) ||
        raster.triangles != idx.size() / 3) {
        // Made for another layout (the coverage stays as it was made).
        BuildRaster(raster, mesh, t.coverage, padding, false);
        ++t.rasterBuilds;
    }

    FilterMode maskFilter = FilterMode::Bilinear;
    WrapMode maskWrap = WrapMode::Clamp;
    Bitmap mask = op.mask.texture ? PixelsOf(op.mask.texture.get(), maskFilter, maskWrap) : Bitmap{};
    if (op.mask.texture && mask.empty()) Log::Write("Painter: the mask cannot be read here; painting without it");

    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(model)));
    const glm::vec4 c = glm::clamp(op.color, 0.0f, 1.0f);
    const float a = c.a * std::clamp(op.opacity, 0.0f, 1.0f);
    const glm::vec4 src(glm::vec3(c) * a, a);
    const float amount = op.blend == PaintBlend::Blur ? std::max(op.strength, 0.0f) : std::clamp(op.opacity, 0.0f, 1.0f);
    const glm::vec4 weights = glm::clamp(op.weights, 0.0f, 1.0f);
    const float step = std::max(op.blurTexels, 0.0f) * 0.5f;
    const int istep = static_cast<int>(std::lround(step));
    const bool wholeStep = std::abs(step - static_cast<float>(istep)) < 1e-4f;
    static const auto kTapWeight = [] {
        std::array<float, 25> w{};
        for (int j = -2; j <= 2; ++j)
            for (int i = -2; i <= 2; ++i) w[(j + 2) * 5 + (i + 2)] = std::exp(-static_cast<float>(i * i + j * j) / 4.5f);
        return w;
    }();
    const glm::vec2 texel(1.0f / w, 1.0f / h);
    const bool hasNormals = nor.size() == pos.size();
    const bool decal = op.shape == BrushOp::Shape::Decal;
    const Brush brush(op);
    // The world box a brush can change texels in, a little wider for rounding: a surface point
    // outside it gets weight 0 (a decal reaches its radius across and its depth along its
    // direction, so at most their sum from its segments).
    const bool bounded = op.shape != BrushOp::Shape::Everywhere;
    if (bounded && op.segments.empty()) return glm::ivec4(0);
    glm::vec3 lo(0.0f), hi(0.0f);
    if (bounded) {
        lo = hi = op.segments.front();
        for (const glm::vec3& p : op.segments) {
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        const float reach = std::max(op.radius, 0.0f) + (decal ? std::max(op.depth, 0.0f) : 0.0f);
        const glm::vec3 big = glm::max(glm::abs(lo), glm::abs(hi));
        const float margin = reach * 1e-3f + std::max({big.x, big.y, big.z}) * 1e-5f + 1e-6f;
        lo -= reach + margin;
        hi += reach + margin;
    }
    auto outside = [&](glm::vec3 lo2, glm::vec3 hi2) {
        return hi2.x < lo.x || hi2.y < lo.y || hi2.z < lo.z || lo2.x > hi.x || lo2.y > hi.y || lo2.z > hi.z;
    };

    // Every texel reads the picture as it was before the operation: the results wait in `writes`.
    const Bitmap& old = t.texture;
    std::vector<CpuWrite>& writes = t.writes;
    writes.clear();
    glm::ivec4 changed(w, h, 0, 0);  // around the written texels

    // The brush weight of one texel (0 outside the brush).
    CpuSurface& surface = t.surface;
    PrepareSurface(surface, t, model, mesh);
    const uint32_t generation = surface.generation;
    auto weightAt = [&](uint32_t i, int x, int y, glm::vec3 bw, uint32_t ia, uint32_t ib, uint32_t ic) {
        CpuSurface::Texel& place = surface.texels[i];
        if (place.placed != generation) {
            glm::vec3 local = pos[ia] * bw.x + pos[ib] * bw.y + pos[ic] * bw.z;
            place.world = glm::vec3(model * glm::vec4(local, 1.0f));
            place.placed = generation;
        }
        const glm::vec3 world = place.world;
        if (bounded && outside(world, world)) return 0.0f;
        glm::vec3 n(0.0f);  // only decals look at the normal
        if (decal) {
            if (place.turned != generation) {
                place.normal = hasNormals ? normalMatrix * (nor[ia] * bw.x + nor[ib] * bw.y + nor[ic] * bw.z)
                                          : normalMatrix * glm::vec3(0, 1, 0);
                place.turned = generation;
            }
            n = place.normal;
        }
        float k = brush.Weight(world, n);
        if (!mask.empty()) {
            glm::vec2 uv = glm::vec2(x + 0.5f, y + 0.5f) * texel;
            float m = glm::dot(Sample(mask, uv * op.mask.scale + op.mask.offset, maskFilter, maskWrap), op.mask.channel);
            if (op.mask.invert) m = 1.0f - m;
            k *= std::clamp(m, 0.0f, 1.0f);
        }
        return k;
    };
    // Blends one texel with its weight k (above 0) and queues the result.
    auto blendTexel = [&](int x, int y, float k) {
        const uint32_t at = (static_cast<uint32_t>(y) * w + x) * 4;
        glm::vec4 dst = Unpack(&old.rgba[at]);
        glm::vec4 result;
        switch (op.blend) {
            case PaintBlend::Premultiplied: {
                glm::vec4 s = src * k;
                result = s + dst * (1.0f - s.a);
                break;
            }
            case PaintBlend::Blur: {
                const glm::vec2 uv = glm::vec2(x + 0.5f, y + 0.5f) * texel;
                glm::vec4 sum(0.0f);
                float wsum = 0.0f;
                const int reach = 2 * istep;
                const bool inPlace = wholeStep && x - reach >= 0 && x + reach < w && y - reach >= 0 && y + reach < h &&
                                     t.coverage.width == w && t.coverage.height == h;
                if (inPlace) {
                    // Every tap inside the picture: read in place, no clamping, the four
                    // channels summed side by side (each channel the same products and sums, in
                    // the same order, as below).
                    typedef float Lanes __attribute__((vector_size(16)));
                    Lanes acc = {0.0f, 0.0f, 0.0f, 0.0f};
                    const uint8_t* cov = t.coverage.rgba.data();
                    const uint8_t* pic = old.rgba.data();
                    for (int j = -2; j <= 2; ++j) {
                        const size_t row = static_cast<size_t>(y + j * istep) * static_cast<size_t>(w);
                        for (int i = -2; i <= 2; ++i) {
                            const size_t texelAt = (row + static_cast<size_t>(x + i * istep)) * 4;
                            if (kUnit[cov[texelAt]] < 0.25f) continue;
                            const float wgt = kTapWeight[(j + 2) * 5 + (i + 2)];
                            const uint8_t* q = pic + texelAt;
                            const Lanes c = {kUnit[q[0]], kUnit[q[1]], kUnit[q[2]], kUnit[q[3]]};
                            acc += c * wgt;
                            wsum += wgt;
                        }
                    }
                    sum = glm::vec4(acc[0], acc[1], acc[2], acc[3]);
                } else {
                    for (int j = -2; j <= 2; ++j) {
                        for (int i = -2; i <= 2; ++i) {
                            float wgt = kTapWeight[(j + 2) * 5 + (i + 2)];
                            glm::vec4 c;
                            if (wholeStep) {
                                // Taps on texel centres: what the sampler returns is the texel itself.
                                int tx = x + i * istep, ty = y + j * istep;
                                if (LoadRed(t.coverage, tx, ty) < 0.25f) continue;
                                c = Load(old, tx, ty);
                            } else {
                                glm::vec2 o = glm::vec2(i, j) * step * texel;
                                if (Sample(t.coverage, uv + o, FilterMode::Point, WrapMode::Clamp).r < 0.25f) continue;
                                c = Sample(old, uv + o, FilterMode::Bilinear, WrapMode::Clamp);
                            }
                            sum += c * wgt;
                            wsum += wgt;
                        }
                    }
                }
                glm::vec4 blurred = wsum > 0.0f ? sum / wsum : dst;
                result = glm::mix(dst, blurred, std::clamp(k * amount, 0.0f, 1.0f));
                break;
            }
            case PaintBlend::Erase: result = dst * (1.0f - std::clamp(k * amount, 0.0f, 1.0f)); break;
            case PaintBlend::Restore:
                result = glm::mix(dst, Unpack(&t.original.rgba[at]), std::clamp(k * amount, 0.0f, 1.0f));
                break;
        }
        CpuWrite& out = writes.emplace_back();
        out.at = at;
        Pack(out.rgba, glm::mix(dst, result, weights));
        changed = glm::ivec4(std::min(changed.x, x), std::min(changed.y, y), std::max(changed.z, x + 1),
                             std::max(changed.w, y + 1));
    };

    // The weights can be kept for the next operation when nothing but the picture can change
    // them (a mask's pixels might).
    CpuWeights& kept = t.weights;
    const bool keepable = mask.empty() && !op.mask.texture;
    const bool reuse = keepable && SameWeights(kept, surface, op, rect, mesh);
    if (reuse) {
        for (const CpuWeights::Entry& e : kept.entries) blendTexel(e.x, e.y, e.k);
    } else {
        kept.valid = false;
        kept.entries.clear();
        // The padding rings first, then the exact pass; within a pass the triangles in drawing
        // order. A triangle whose corners lie outside the brush's box on one side has no texel
        // in reach.
        const size_t count = mesh.triangles ? mesh.triangles->size() : raster.triangles;
        std::vector<uint8_t>& inReach = t.inReach;
        inReach.assign(count, 0);
        for (size_t n = 0; n < count; ++n) {
            const size_t tri = mesh.triangles ? (*mesh.triangles)[n] : n;
            if (tri >= raster.triangles) continue;
            const uint32_t ia = idx[tri * 3], ib = idx[tri * 3 + 1], ic = idx[tri * 3 + 2];
            if (ia >= pos.size() || ib >= pos.size() || ic >= pos.size()) continue;
            if (bounded) {
                glm::vec3 wa = glm::vec3(model * glm::vec4(pos[ia], 1.0f)), wb = glm::vec3(model * glm::vec4(pos[ib], 1.0f)),
                          wc = glm::vec3(model * glm::vec4(pos[ic], 1.0f));
                if (outside(glm::min(wa, glm::min(wb, wc)), glm::max(wa, glm::max(wb, wc)))) continue;
            }
            inReach[n] = 1;
        }
        for (int pass = 0; pass < raster.passes; ++pass) {
            const uint32_t* first = &raster.first[static_cast<size_t>(pass) * raster.triangles];
            for (size_t n = 0; n < count; ++n) {
                if (!inReach[n]) continue;
                const size_t tri = mesh.triangles ? (*mesh.triangles)[n] : n;
                const uint32_t ia = idx[tri * 3], ib = idx[tri * 3 + 1], ic = idx[tri * 3 + 2];
                for (uint32_t i = first[tri], end = first[tri + 1]; i < end; ++i) {
                    const CpuRaster::Texel& tx = raster.texels[i];
                    if (tx.x < rect.x || tx.x >= rect.z || tx.y < rect.y || tx.y >= rect.w) continue;
                    const float k = weightAt(i, tx.x, tx.y, tx.weights, ia, ib, ic);
                    if (k <= 0.0f) continue;
                    if (keepable) kept.entries.push_back({tx.x, tx.y, k});
                    blendTexel(tx.x, tx.y, k);
                }
            }
        }
        if (keepable) KeepWeights(kept, surface, op, rect, mesh);
    }

    // Written in order, so where two triangles (or rings) reach a texel the later one wins.
    if (writes.empty()) return glm::ivec4(0);
    uint8_t* pixels = t.texture.rgba.data();
    for (const CpuWrite& out : writes) std::memcpy(pixels + out.at, out.rgba, 4);
    return changed;
}

}  // namespace engine::detail
