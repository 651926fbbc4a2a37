// The CPU fluid kernels. Each kernel is written as a function over a band of rows; neighbours
// outside the buffer clamp to its edge, exactly as the GL compute programs do, and cells of the
// dispatch grid outside the buffer are left alone. Inner loops run over contiguous floats with
// no aliasing so that the compiler turns them into SIMD code.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC optimize("O3")
#endif

#include "engine/fluid/FluidCpu.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <chrono>
#include <thread>

#include "engine/core/Log.h"
#include "engine/fluid/FluidSurface.h"
#include "engine/fluid/FluidWorkers.h"

// Runs the fluid kernels and the colour pass on the CPU. Buffers are created first, then values
// and buffers are set by name; those tables persist, so a Dispatch or DrawColors uses whatever was
// set last. A pass looks up its buffers, checks that they exist and agree in size, then hands the
// row workers a lambda that fills a band of output rows. Bands may run side by side because they
// read shared input and write only their own rows, which is why the guards compare input and
// output buffers. A failed check ends the pass before it writes.
#define FLUID_RESTRICT __restrict

namespace engine {

namespace {

inline int ClampI(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Jacobi sweeps run together in one pass over memory (more would not fit the rows they keep in
// the first-level cache).
constexpr int kSweepsPerPass = 4;

// Wider SIMD where the processor has it, chosen once at load time (x86-64 with GCC).
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && defined(__linux__) && !defined(__SANITIZE_ADDRESS__)
#define FLUID_SIMD_CLONES __attribute__((target_clones("avx2", "default")))
#define FLUID_X86_TEXELS 1
#include <immintrin.h>
#else
#define FLUID_SIMD_CLONES
#endif

// One Jacobi sweep of one row: out = (left + right + below + above + alpha * b) / beta.
__attribute__((always_inline)) inline void JacobiRow(const float* FLUID_RESTRICT c, const float* FLUID_RESTRICT below,
                                                     const float* FLUID_RESTRICT above, const float* FLUID_RESTRICT b,
                                                     float* FLUID_RESTRICT out, int n, float alpha, float invBeta) {
    out[0] = (c[0] + c[1] + below[0] + above[0] + alpha * b[0]) * invBeta;
    for (int x = 1; x < n - 1; ++x) out[x] = (c[x - 1] + c[x + 1] + below[x] + above[x] + alpha * b[x]) * invBeta;
    out[n - 1] = (c[n - 2] + c[n - 1] + below[n - 1] + above[n - 1] + alpha * b[n - 1]) * invBeta;
}

FLUID_SIMD_CLONES void JacobiRows(const float* in, const float* b, float* out, int n, int y0, int y1, float alpha,
                                  float invBeta) {
    for (int y = y0; y < y1; ++y) {
        const float* row = in + static_cast<size_t>(y) * n;
        const float* below = in + static_cast<size_t>(std::max(y - 1, 0)) * n;
        const float* above = in + static_cast<size_t>(std::min(y + 1, n - 1)) * n;
        JacobiRow(row, below, above, b + static_cast<size_t>(y) * n, out + static_cast<size_t>(y) * n, n, alpha,
                  invBeta);
    }
}

// One Jacobi sweep of a row whose neighbours left of the first and right of the last cell are
// stored beside it (c[-1] = c[0], c[n] = c[n - 1]), so one loop covers every cell.
__attribute__((always_inline)) inline void JacobiRowPadded(const float* FLUID_RESTRICT c, const float* FLUID_RESTRICT below,
                                                           const float* FLUID_RESTRICT above, const float* FLUID_RESTRICT b,
                                                           float* FLUID_RESTRICT out, int n, float alpha, float invBeta) {
    for (int x = 0; x < n; ++x) out[x] = (c[x - 1] + c[x + 1] + below[x] + above[x] + alpha * b[x]) * invBeta;
}

// The layout of the rows JacobiSweeps keeps: each row 32-byte aligned with a cell of padding on
// either side, rows RingStride(n) floats apart. A stride that is a multiple of 4 KiB would make the
// processor mistake each row's loads for the stores to the row before (its store forwarding
// compares only the low address bits).
constexpr int kRingLead = 8;  // floats before a row's first cell (the left neighbour sits at -1)
constexpr size_t RingStride(int n) { return (static_cast<size_t>(n) + 2 * kRingLead + 7) / 8 * 8 + 8; }
// Floats JacobiSweeps needs in `ring` for `sweeps` sweeps (with room to align it): four rows for
// each sweep before the last (three are in use at a time; four find their slot with a mask).
size_t RingFloats(int n, int sweeps) { return static_cast<size_t>(std::max(sweeps - 1, 1)) * 4 * RingStride(n) + 8; }

// `sweeps` Jacobi sweeps of a whole n x n plane done in one pass over memory, for the output rows
// [y0, y1): the sweeps run as a wavefront down the rows, each sweep a row behind the one before,
// and only the last sweep (and, with `prevOut`, the one before it) is written to memory; the
// sweeps between live in `ring`, which stays in the core's first-level cache. Rows beyond the
// band are recomputed from the input as far as the later sweeps need them, so each band depends
// only on the input and every cell gets exactly the arithmetic of one sweep at a time: any split
// into bands gives the same numbers.
FLUID_SIMD_CLONES void JacobiSweeps(const float* in, const float* b, float* out, float* prevOut, float* ringMemory,
                                    int n, int y0, int y1, int sweeps, float alpha, float invBeta) {
    const size_t rowSize = static_cast<size_t>(n), stride = RingStride(n);
    float* ring = reinterpret_cast<float*>((reinterpret_cast<uintptr_t>(ringMemory) + 31) & ~uintptr_t(31)) + kRingLead;
    auto lo = [&](int level) { return std::max(0, y0 - (sweeps - level)); };
    auto hi = [&](int level) { return std::min(n, y1 + (sweeps - level)); };
    auto slot = [&](int level, int r) { return ring + (static_cast<size_t>(level - 1) * 4 + static_cast<size_t>(r & 3)) * stride; };
    auto row = [&](int level, int r) -> const float* { return slot(level, ClampI(r, 0, n - 1)); };
    auto input = [&](int r) { return in + static_cast<size_t>(ClampI(r, 0, n - 1)) * rowSize; };
    const int last = hi(sweeps) - 1;
    for (int t = lo(1);; ++t) {
        for (int level = 1; level <= sweeps; ++level) {
            const int r = t - (level - 1);
            if (r < lo(level) || r >= hi(level)) continue;
            const float* br = b + static_cast<size_t>(r) * rowSize;
            float* dst = level == sweeps ? out + static_cast<size_t>(r) * rowSize : slot(level, r);
            // The first sweep reads the input plane (edges clamped by hand), the others the
            // padded rows of the ring.
            if (level == 1) JacobiRow(input(r), input(r - 1), input(r + 1), br, dst, n, alpha, invBeta);
            else JacobiRowPadded(row(level - 1, r), row(level - 1, r - 1), row(level - 1, r + 1), br, dst, n, alpha, invBeta);
            if (level == sweeps) continue;
            dst[-1] = dst[0];
            dst[n] = dst[n - 1];
            if (prevOut && level == sweeps - 1 && r >= y0 && r < y1)
                std::memcpy(prevOut + static_cast<size_t>(r) * rowSize, dst, sizeof(float) * rowSize);
        }
        if (t - (sweeps - 1) >= last) break;
    }
}

// Semi-Lagrangian advection of the two velocity planes over rows [y0, y1): each cell takes the
// velocity found by tracing its own back by one step, sampled bilinearly with edges clamped.
FLUID_SIMD_CLONES void AdvectRows(const float* FLUID_RESTRICT ux, const float* FLUID_RESTRICT uy,
                                  float* FLUID_RESTRICT wx, float* FLUID_RESTRICT wy, int n, int cols, int y0, int y1,
                                  float step) {
    const float edge = static_cast<float>(n);
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x < cols; ++x) {
            const int i = y * n + x;
            // Clamped to [-1, n] first, so adding one makes it non-negative and the truncation
            // below is the floor.
            const float sx = std::min(std::max(static_cast<float>(x) - ux[i] * step, -1.0f), edge);
            const float sy = std::min(std::max(static_cast<float>(y) - uy[i] * step, -1.0f), edge);
            const int x0 = static_cast<int>(sx + 1.0f) - 1, y0c = static_cast<int>(sy + 1.0f) - 1;
            const float fx = sx - static_cast<float>(x0), fy = sy - static_cast<float>(y0c);
            const int xa = ClampI(x0, 0, n - 1), xb = ClampI(x0 + 1, 0, n - 1);
            const int ya = ClampI(y0c, 0, n - 1) * n, yb = ClampI(y0c + 1, 0, n - 1) * n;
            const float a0 = ux[ya + xa] + (ux[ya + xb] - ux[ya + xa]) * fx;
            const float b0 = ux[yb + xa] + (ux[yb + xb] - ux[yb + xa]) * fx;
            const float a1 = uy[ya + xa] + (uy[ya + xb] - uy[ya + xa]) * fx;
            const float b1 = uy[yb + xa] + (uy[yb + xb] - uy[yb + xa]) * fx;
            wx[i] = a0 + (b0 - a0) * fy;
            wy[i] = a1 + (b1 - a1) * fy;
        }
}

// Four channels at once (the compiler's vector extension: SIMD where the target has it).
typedef float Rgba __attribute__((vector_size(16)));
typedef int32_t Rgba32 __attribute__((vector_size(16)));
typedef uint8_t Rgba8 __attribute__((vector_size(4)));
typedef uint8_t Bytes16 __attribute__((vector_size(16)));
// (Through 32-bit integers: a zero extension and an integer conversion, which compilers turn into
// two vector instructions; straight from bytes to floats they convert channel by channel.)
__attribute__((always_inline)) inline Rgba Texel(const uint8_t* p) {
    Rgba8 b;
    std::memcpy(&b, p, 4);
    return __builtin_convertvector(__builtin_convertvector(b, Rgba32), Rgba);
}
// The four channels, each 0..255, back to bytes (the low byte of each 32-bit lane).
__attribute__((always_inline)) inline void StoreTexel(uint8_t* p, Rgba32 q) {
    Bytes16 bytes;
    std::memcpy(&bytes, &q, 16);
    const Rgba8 low = __builtin_shufflevector(bytes, bytes, 0, 4, 8, 12);
    std::memcpy(p, &low, 4);
}
__attribute__((always_inline)) inline Rgba Min(Rgba a, Rgba b) { return a < b ? a : b; }
__attribute__((always_inline)) inline Rgba Max(Rgba a, Rgba b) { return a > b ? a : b; }

// Weights of the three taps around a sample at offset t (-0.5..0.5) from the nearest texel: the
// quadratic through the three texels (it keeps straight ramps and curves exact, as the cubic does).
__attribute__((always_inline)) inline void QuadraticWeights(float t, float& below, float& centre, float& above) {
    below = 0.5f * t * (t - 1.0f);
    centre = 1.0f - t * t;
    above = 0.5f * t * (t + 1.0f);
}

// The colour pass over rows [y0, y1). Each texel takes the colour at its back-traced point: the
// quadratic through the 3 x 3 texels around the nearest one, held within the range of the four
// texels around the point. A bilinear sample blurs a little every frame and after a few seconds
// of stirring washes the bands out; the quadratic keeps their edges as the 4 x 4 cubic did at a
// little over half its taps, and the hold keeps it from ringing past the colours it started from.
// Still water (back-traced offset under kFluidStillOffset texels) is copied as it is.
struct ColorPass {
    const uint8_t* in;
    uint8_t* out;
    const float* vx;
    const float* vy;
    int n;
    float step;
    bool spot;  // the dye spot reaches the dish
    glm::vec2 origin;
    float exponent;
    Rgba dye255;
    float dyeAlpha;
};

// The four channels of a texel as one value, by the compiler's vector extension (any target)...
struct PortableTexels {
    using V = Rgba;
    static V Load(const uint8_t* p) { return Texel(p); }
    static V Splat(float f) { return V{f, f, f, f}; }
    static V MulAdd(V a, V b, V c) { return a * b + c; }
    static V Mul(V a, V b) { return a * b; }
    static V MinV(V a, V b) { return Min(a, b); }
    static V MaxV(V a, V b) { return Max(a, b); }
    static V Add(V a, V b) { return a + b; }
    static V Sub(V a, V b) { return a - b; }
    static void Store(uint8_t* p, V c) {
        StoreTexel(p, __builtin_convertvector(Min(Max(c, Splat(0.0f)), Splat(255.0f)) + 0.5f, Rgba32));
    }
};

#if defined(FLUID_X86_TEXELS)
// ... and by x86 instructions (one zero extension and one conversion a texel, fused multiply-adds,
// saturating packs), for processors with AVX2 and FMA.
#define FLUID_X86_TARGET __attribute__((target("avx2,fma"), always_inline)) inline
struct X86Texels {
    using V = __m128;
    FLUID_X86_TARGET static V Load(const uint8_t* p) {
        int32_t v;
        std::memcpy(&v, p, 4);
        return _mm_cvtepi32_ps(_mm_cvtepu8_epi32(_mm_cvtsi32_si128(v)));
    }
    FLUID_X86_TARGET static V Splat(float f) { return _mm_set1_ps(f); }
    FLUID_X86_TARGET static V MulAdd(V a, V b, V c) { return _mm_fmadd_ps(a, b, c); }
    FLUID_X86_TARGET static V Mul(V a, V b) { return _mm_mul_ps(a, b); }
    FLUID_X86_TARGET static V MinV(V a, V b) { return _mm_min_ps(a, b); }
    FLUID_X86_TARGET static V MaxV(V a, V b) { return _mm_max_ps(a, b); }
    FLUID_X86_TARGET static V Add(V a, V b) { return _mm_add_ps(a, b); }
    FLUID_X86_TARGET static V Sub(V a, V b) { return _mm_sub_ps(a, b); }
    FLUID_X86_TARGET static void Store(uint8_t* p, V c) {
        const V held = _mm_min_ps(_mm_max_ps(c, _mm_setzero_ps()), _mm_set1_ps(255.0f));
        __m128i q = _mm_cvttps_epi32(_mm_add_ps(held, _mm_set1_ps(0.5f)));
        q = _mm_packus_epi16(_mm_packus_epi32(q, q), q);
        const int32_t v = _mm_cvtsi128_si32(q);
        std::memcpy(p, &v, 4);
    }
};
#endif

// The colour pass over rows [y0, y1) with the texel operations of T, as a function NAME with
// the attributes ATTR (one body, compiled once for any processor and once for AVX2 with FMA).
#define FLUID_COLOR_ROWS(NAME, ATTR, T)                                                            \
    ATTR void NAME(const ColorPass& p, int y0, int y1) {                                             \
    using V = typename T::V;                                                                            \
    const int n = p.n;                                                                                  \
    const size_t stride = static_cast<size_t>(n) * 4;                                                   \
    const float edge = static_cast<float>(n);                                                           \
    V dye255 = T::Splat(0.0f);                                                                          \
    std::memcpy(&dye255, &p.dye255, sizeof dye255);                                                     \
    for (int y = y0; y < y1; ++y) {                                                                     \
        const float* FLUID_RESTRICT rvx = p.vx + static_cast<size_t>(y) * n;                            \
        const float* FLUID_RESTRICT rvy = p.vy + static_cast<size_t>(y) * n;                            \
        uint8_t* FLUID_RESTRICT out = p.out + static_cast<size_t>(y) * stride;                          \
        for (int x = 0; x < n; ++x) {                                                                   \
            const float ox = rvx[x] * p.step, oy = rvy[x] * p.step;                                     \
            if (std::abs(ox) < kFluidStillOffset && std::abs(oy) < kFluidStillOffset && !p.spot) {      \
                std::memcpy(out + x * 4, p.in + static_cast<size_t>(y) * stride + x * 4, 4);            \
                continue;                                                                               \
            }                                                                                           \
            const float sx = std::min(std::max(static_cast<float>(x) - ox, -1.0f), edge);               \
            const float sy = std::min(std::max(static_cast<float>(y) - oy, -1.0f), edge);               \
            /* The nearest texel (the floor of s + 0.5; s + 1.5 is positive) and the offset from it. */ \
            const int cx = static_cast<int>(sx + 1.5f) - 1, cy = static_cast<int>(sy + 1.5f) - 1;       \
            const float tx = sx - static_cast<float>(cx), ty = sy - static_cast<float>(cy);             \
            float wx[3], wy[3];                                                                         \
            QuadraticWeights(tx, wx[0], wx[1], wx[2]);                                                  \
            QuadraticWeights(ty, wy[0], wy[1], wy[2]);                                                  \
            const V wx0 = T::Splat(wx[0]), wx1 = T::Splat(wx[1]), wx2 = T::Splat(wx[2]);                \
            const int x0 = ClampI(cx - 1, 0, n - 1) * 4, x1 = ClampI(cx, 0, n - 1) * 4, x2 = ClampI(cx + 1, 0, n - 1) * 4;\
            /* The four texels around the point: the nearest and its neighbours on the point's side. */ \
            V acc = T::Splat(0.0f);                                                                     \
            const uint8_t* rows[3];                                                                     \
            for (int j = 0; j < 3; ++j) {                                                               \
                rows[j] = p.in + static_cast<size_t>(ClampI(cy - 1 + j, 0, n - 1)) * stride;            \
                const V a = T::Load(rows[j] + x0), b = T::Load(rows[j] + x1), c = T::Load(rows[j] + x2);\
                acc = T::MulAdd(T::Splat(wy[j]), T::MulAdd(wx2, c, T::MulAdd(wx1, b, T::Mul(wx0, a))), acc);\
            }                                                                                           \
            /* The four texels around the point: the nearest and its neighbours on the point's side     \
               (chosen by address, not by a branch the processor could not predict). */                 \
            const int xSide = tx < 0.0f ? x0 : x2;                                                      \
            const uint8_t* rowSide = ty < 0.0f ? rows[0] : rows[2];                                     \
            const V n0 = T::Load(rows[1] + x1), n1 = T::Load(rows[1] + xSide);                          \
            const V n2 = T::Load(rowSide + x1), n3 = T::Load(rowSide + xSide);                          \
            const V lo = T::MinV(T::MinV(n0, n1), T::MinV(n2, n3));                                     \
            const V hi = T::MaxV(T::MaxV(n0, n1), T::MaxV(n2, n3));                                     \
            V col = T::MinV(T::MaxV(acc, lo), hi);                                                      \
            if (p.spot) {                                                                               \
                const float px = (static_cast<float>(x) + 0.5f) / edge - 0.5f, py = (static_cast<float>(y) + 0.5f) / edge - 0.5f;\
                const float d2 = (px - p.origin.x) * (px - p.origin.x) + (py - p.origin.y) * (py - p.origin.y);\
                const float amp = std::clamp(std::exp(-p.exponent * d2) * 100.0f, 0.0f, 1.0f) * p.dyeAlpha;\
                col = T::MulAdd(T::Sub(dye255, col), T::Splat(amp), col);                               \
            }                                                                                           \
            T::Store(out + x * 4, col);                                                                 \
        }                                                                                               \
    }                                                                                                   \
    }

#if defined(FLUID_X86_TEXELS)
FLUID_COLOR_ROWS(ColorRowsX86, __attribute__((target("avx2,fma"))), X86Texels)
#endif
FLUID_COLOR_ROWS(ColorRowsPortable, , PortableTexels)
#undef FLUID_COLOR_ROWS

#if defined(FLUID_X86_TEXELS)
// The colour pass eight texels at a time (AVX2): the same arithmetic, in the same order, as
// X86Texels does for one texel, so both give the same bytes; the taps are gathered as packed
// RGBA8 words and the hold's range is taken on the bytes. For a dish without the dye spot and a
// side that is a multiple of eight.
// QuadraticWeights for eight offsets (the same operations).
FLUID_X86_TARGET void Weights8(__m256 t, __m256 w[3]) {
    const __m256 half = _mm256_set1_ps(0.5f), one = _mm256_set1_ps(1.0f);
    w[0] = _mm256_mul_ps(_mm256_mul_ps(half, t), _mm256_sub_ps(t, one));
    w[1] = _mm256_sub_ps(one, _mm256_mul_ps(t, t));
    w[2] = _mm256_mul_ps(_mm256_mul_ps(half, t), _mm256_add_ps(t, one));
}
// Channel c (0..3) of eight packed RGBA8 texels, as floats.
FLUID_X86_TARGET __m256 Channel8(__m256i packed, int c) {
    return _mm256_cvtepi32_ps(_mm256_and_si256(_mm256_srli_epi32(packed, 8 * c), _mm256_set1_epi32(0xff)));
}

__attribute__((target("avx2,fma"))) void ColorRowsWide(const ColorPass& p, int y0, int y1) {
    const int n = p.n;
    const int32_t* in = reinterpret_cast<const int32_t*>(p.in);
    const __m256 still = _mm256_set1_ps(kFluidStillOffset), step = _mm256_set1_ps(p.step);
    const __m256 absMask = _mm256_castsi256_ps(_mm256_set1_epi32(0x7fffffff));
    const __m256 lowest = _mm256_set1_ps(-1.0f), edge = _mm256_set1_ps(static_cast<float>(n));
    const __m256 half = _mm256_set1_ps(0.5f), oneHalf = _mm256_set1_ps(1.5f);
    const __m256 zero = _mm256_setzero_ps(), full = _mm256_set1_ps(255.0f);
    const __m256i last = _mm256_set1_epi32(n - 1), izero = _mm256_setzero_si256(), ione = _mm256_set1_epi32(1);
    const __m256 lane = _mm256_setr_ps(0, 1, 2, 3, 4, 5, 6, 7);
    for (int y = y0; y < y1; ++y) {
        const float* rvx = p.vx + static_cast<size_t>(y) * n;
        const float* rvy = p.vy + static_cast<size_t>(y) * n;
        const int32_t* rowIn = in + static_cast<size_t>(y) * n;
        int32_t* rowOut = reinterpret_cast<int32_t*>(p.out) + static_cast<size_t>(y) * n;
        const __m256 fy = _mm256_set1_ps(static_cast<float>(y));
        for (int x = 0; x < n; x += 8) {
            const __m256i own = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rowIn + x));
            const __m256 ox = _mm256_mul_ps(_mm256_loadu_ps(rvx + x), step);
            const __m256 oy = _mm256_mul_ps(_mm256_loadu_ps(rvy + x), step);
            const __m256 stillLanes = _mm256_and_ps(_mm256_cmp_ps(_mm256_and_ps(ox, absMask), still, _CMP_LT_OQ),
                                                    _mm256_cmp_ps(_mm256_and_ps(oy, absMask), still, _CMP_LT_OQ));
            if (_mm256_movemask_ps(stillLanes) == 0xff) {
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(rowOut + x), own);
                continue;
            }
            const __m256 fx = _mm256_add_ps(_mm256_set1_ps(static_cast<float>(x)), lane);
            const __m256 sx = _mm256_min_ps(_mm256_max_ps(_mm256_sub_ps(fx, ox), lowest), edge);
            const __m256 sy = _mm256_min_ps(_mm256_max_ps(_mm256_sub_ps(fy, oy), lowest), edge);
            const __m256i cx = _mm256_sub_epi32(_mm256_cvttps_epi32(_mm256_add_ps(sx, oneHalf)), ione);
            const __m256i cy = _mm256_sub_epi32(_mm256_cvttps_epi32(_mm256_add_ps(sy, oneHalf)), ione);
            const __m256 tx = _mm256_sub_ps(sx, _mm256_cvtepi32_ps(cx)), ty = _mm256_sub_ps(sy, _mm256_cvtepi32_ps(cy));
            __m256 wx[3], wy[3];
            Weights8(tx, wx);
            Weights8(ty, wy);
            __m256i xs[3], ys[3];
            for (int k = 0; k < 3; ++k) {
                const __m256i off = _mm256_set1_epi32(k - 1);
                xs[k] = _mm256_min_epi32(_mm256_max_epi32(_mm256_add_epi32(cx, off), izero), last);
                ys[k] = _mm256_mullo_epi32(_mm256_min_epi32(_mm256_max_epi32(_mm256_add_epi32(cy, off), izero), last),
                                           _mm256_set1_epi32(n));
            }
            __m256i taps[3][3];
            for (int j = 0; j < 3; ++j)
                for (int k = 0; k < 3; ++k) taps[j][k] = _mm256_i32gather_epi32(in, _mm256_add_epi32(ys[j], xs[k]), 4);
            // The hold: the four texels around the point, per byte.
            const __m256i right = _mm256_castps_si256(_mm256_cmp_ps(tx, zero, _CMP_GE_OQ));
            const __m256i up = _mm256_castps_si256(_mm256_cmp_ps(ty, zero, _CMP_GE_OQ));
            const __m256i n0 = taps[1][1], n1 = _mm256_blendv_epi8(taps[1][0], taps[1][2], right);
            const __m256i n2 = _mm256_blendv_epi8(taps[0][1], taps[2][1], up);
            const __m256i n3 = _mm256_blendv_epi8(_mm256_blendv_epi8(taps[0][0], taps[0][2], right),
                                                  _mm256_blendv_epi8(taps[2][0], taps[2][2], right), up);
            const __m256i lo = _mm256_min_epu8(_mm256_min_epu8(n0, n1), _mm256_min_epu8(n2, n3));
            const __m256i hi = _mm256_max_epu8(_mm256_max_epu8(n0, n1), _mm256_max_epu8(n2, n3));
            __m256i packed = _mm256_setzero_si256();
            for (int c = 0; c < 4; ++c) {
                __m256 acc = zero;
                for (int j = 0; j < 3; ++j) {
                    const __m256 a = Channel8(taps[j][0], c), b = Channel8(taps[j][1], c), d = Channel8(taps[j][2], c);
                    const __m256 row = _mm256_fmadd_ps(wx[2], d, _mm256_fmadd_ps(wx[1], b, _mm256_mul_ps(wx[0], a)));
                    acc = _mm256_fmadd_ps(wy[j], row, acc);
                }
                __m256 col = _mm256_min_ps(_mm256_max_ps(acc, Channel8(lo, c)), Channel8(hi, c));
                col = _mm256_min_ps(_mm256_max_ps(col, zero), full);
                const __m256i q = _mm256_cvttps_epi32(_mm256_add_ps(col, half));
                packed = _mm256_or_si256(packed, _mm256_slli_epi32(q, 8 * c));
            }
            packed = _mm256_blendv_epi8(packed, own, _mm256_castps_si256(stillLanes));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(rowOut + x), packed);
        }
    }
}
#endif

// The colour pass over rows [y0, y1), with the processor's best instructions.
void ColorRows(const ColorPass& p, int y0, int y1) {
#if defined(FLUID_X86_TEXELS)
    static const bool x86 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    if (x86 && !p.spot && p.n % 8 == 0) return ColorRowsWide(p, y0, y1);
    if (x86) return ColorRowsX86(p, y0, y1);
#endif
    ColorRowsPortable(p, y0, y1);
}

}  // namespace

CpuFluidBackend::CpuFluidBackend(int threads) {
    if (threads <= 0) {
        // More than two threads lose on a shared machine (measured: four threads ran a frame in
        // 6.5 ms where two took 1.9 ms and one 3.1 ms, with the machine's other work at load 49 on
        // 15 cores), and two only while a second core is free for them, which the timing finds.
        threads = std::thread::hardware_concurrency() >= 2 ? 2 : 1;
        mChoosing = threads > 1;
    }
    mWorkers = std::make_unique<fluid::RowWorkers>(threads);
}

int CpuFluidBackend::activeThreads() const { return mWorkers->active(); }

namespace {
int64_t NowMicros() {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
// Frames timed on one count before the choice is looked at again, and how many of them a try of
// the other count lasts.
constexpr int kFirstChoiceFrames = 16;
constexpr int kChoiceFrames = 600;
constexpr int kTryFrames = 4;
}  // namespace

void CpuFluidBackend::FrameStarted() {
    if (mChoosing) mFrameStart = NowMicros();
}

void CpuFluidBackend::FrameFinished() {
    if (!mChoosing || mFrameStart < 0) return;
    const double cost = static_cast<double>(NowMicros() - mFrameStart);
    mFrameStart = -1;
    const int mode = mWorkers->active() > 1 ? 1 : 0;
    // A running mean over the last few frames (a single slow frame is the machine, not the count).
    double& mean = mFrameCost[mode];
    mean = mean <= 0.0 ? cost : mean + (cost - mean) * 0.25;
    ++mFrames;
    if (!mTrying && mFrames >= (mTried ? kChoiceFrames : kFirstChoiceFrames)) {
        // Time the other count for a few frames, from a fresh mean.
        mTrying = mTried = true;
        mFrames = 0;
        mFrameCost[1 - mode] = 0.0;
        mWorkers->SetActive(mode == 1 ? 1 : 2);
    } else if (mTrying && mFrames >= kTryFrames) {
        mTrying = false;
        mFrames = 0;
        mWorkers->SetActive(mFrameCost[0] < mFrameCost[1] ? 1 : 2);
    }
}

// Defined here because the header only forward-declares RowWorkers, and unique_ptr needs the
// complete type to delete it.
CpuFluidBackend::~CpuFluidBackend() = default;

int CpuFluidBackend::threads() const { return mWorkers->threads(); }

bool CpuFluidBackend::CreateBuffer(FluidBuffer b, int size, FluidFormat format) {
    RunSweeps();
    Storage& s = mBuffers[static_cast<int>(b)];
    s = Storage{};
    s.made = true;
    s.size = size;
    s.format = format;
    size_t cells = static_cast<size_t>(size) * size;
    switch (format) {
        case FluidFormat::RG16F:
            s.planes[0].assign(cells, 0.0f);
            s.planes[1].assign(cells, 0.0f);
            break;
        case FluidFormat::R16F: s.planes[0].assign(cells, 0.0f); break;
        case FluidFormat::RGBA8: s.rgba.assign(cells * 4, 0); break;
    }
    return true;
}

void CpuFluidBackend::ReleaseBuffer(FluidBuffer b) {
    RunSweeps();
    mBuffers[static_cast<int>(b)] = Storage{};
}

bool CpuFluidBackend::HasBuffer(FluidBuffer b) const { return mBuffers[static_cast<int>(b)].made; }

bool CpuFluidBackend::IsZero(FluidBuffer b) {
    RunSweeps();  // a waiting sweep may still write it
    const Storage& s = mBuffers[static_cast<int>(b)];
    if (!s.made || s.format == FluidFormat::RGBA8) return false;
    for (const std::vector<float>& plane : s.planes)
        for (float v : plane)
            if (v != 0.0f) return false;
    return true;
}

void CpuFluidBackend::CopyBuffer(FluidBuffer src, FluidBuffer dst) {
    RunSweeps();
    Storage& s = mBuffers[static_cast<int>(src)];
    Storage& d = mBuffers[static_cast<int>(dst)];
    if (!s.made || !d.made || s.size != d.size || s.format != d.format) {
        Broken(std::string("copy from ") + FluidBufferName(src) + " to " + FluidBufferName(dst) +
               " between buffers that differ");
        return;
    }
    d.planes = s.planes;
    d.rgba = s.rgba;
}

namespace {
// Overwrites the entry of that name or appends a new one, so a name occurs once and the latest
// value wins. The lists are searched linearly.
void SetNamed(std::vector<CpuFluidBackend::Named>& list, std::string_view name, glm::vec4 v) {
    for (auto& p : list)
        if (p.name == name) {
            p.value = v;
            return;
        }
    list.push_back({std::string(name), v});
}
// A name that was never set reads as zero instead of failing; Dispatch and DrawColors therefore
// run with zeros for values the caller left out.
glm::vec4 GetNamed(const std::vector<CpuFluidBackend::Named>& list, std::string_view name) {
    for (auto& p : list)
        if (p.name == name) return p.value;
    return glm::vec4(0.0f);
}
// Rebinding replaces the old entry, which is how a caller can swap input and output between sweeps
// without the list growing.
void SetBinding(std::vector<CpuFluidBackend::Binding>& list, std::string_view name, FluidBuffer b) {
    for (auto& p : list)
        if (p.name == name) {
            p.buffer = b;
            return;
        }
    list.push_back({std::string(name), b});
}
}  // namespace

// Floats share the table with vectors and live in x, where Float reads them back.
void CpuFluidBackend::SetFloat(std::string_view name, float v) { SetNamed(mParams, name, glm::vec4(v, 0, 0, 0)); }
void CpuFluidBackend::SetVector(std::string_view name, glm::vec4 v) { SetNamed(mParams, name, v); }
void CpuFluidBackend::SetBuffer(FluidKernel k, std::string_view name, FluidBuffer b) {
    SetBinding(mBindings[static_cast<int>(k)], name, b);
}
// Colour pass values have their own table, so setting one never changes a kernel value of the same
// name.
void CpuFluidBackend::SetColorFloat(std::string_view name, float v) {
    SetNamed(mColorParams, name, glm::vec4(v, 0, 0, 0));
}
void CpuFluidBackend::SetColorVector(std::string_view name, glm::vec4 v) { SetNamed(mColorParams, name, v); }
void CpuFluidBackend::SetColorBuffer(std::string_view name, FluidBuffer b) { SetBinding(mColorBindings, name, b); }

float CpuFluidBackend::Float(std::string_view name) const { return GetNamed(mParams, name).x; }
glm::vec4 CpuFluidBackend::Vector(std::string_view name) const { return GetNamed(mParams, name); }

// Reports a skipped pass. The cap of 20 lines spans the backend's lifetime and all causes, so a
// fault repeated each frame cannot flood the log.
void CpuFluidBackend::Broken(const std::string& what) {
    if (mBrokenLines < 20) {
        ++mBrokenLines;
        Log::Write("Fluid (cpu): " + what + "; skipped");
    }
}

// Resolves a binding to its storage. `floats` picks the kind of buffer expected; null stands for
// an unbound name, a buffer not made and a buffer of the wrong kind alike.
CpuFluidBackend::Storage* CpuFluidBackend::Find(const std::vector<Binding>& bindings, std::string_view name,
                                                bool floats) {
    for (auto& b : bindings)
        if (b.name == name) {
            // The binding holds a buffer's id and not a pointer, so a buffer released or recreated
            // after it was bound is seen in its present state.
            Storage& s = mBuffers[static_cast<int>(b.buffer)];
            if (!s.made || (floats ? s.planes[0].empty() : s.rgba.empty())) return nullptr;
            return &s;
        }
    return nullptr;
}

CpuFluidBackend::Storage* CpuFluidBackend::Bound(FluidKernel k, std::string_view name, bool floats) {
    return Find(mBindings[static_cast<int>(k)], name, floats);
}

const std::vector<float>& CpuFluidBackend::Plane(FluidBuffer b, int channel) {
    RunSweeps();
    return mBuffers[static_cast<int>(b)].planes[static_cast<size_t>(std::clamp(channel, 0, 1))];
}

const std::vector<uint8_t>& CpuFluidBackend::Colors(FluidBuffer b) {
    RunSweeps();
    return mBuffers[static_cast<int>(b)].rgba;
}

void CpuFluidBackend::RunSweeps() {
    Sweeps q = mSweeps;
    mSweeps = Sweeps{};
    if (q.count <= 0) return;
    const int n = q.from->size;
    const size_t cells = static_cast<size_t>(n) * n;
    const int channels = q.kernel == FluidKernel::Jacobi2 ? 2 : 1;
    for (auto& plane : mScratch) plane.resize(cells);
    // Each pass runs up to kSweepsPerPass sweeps from the newest plane (in `from`) into a scratch
    // plane, which then takes its place; the last pass also keeps the sweep before the newest,
    // which the buffer the sweeps alternate with holds at the end.
    Storage* newest = q.last();
    Storage* older = q.other();
    for (int done = 0; done < q.count;) {
        const int sweeps = std::min(kSweepsPerPass, q.count - done);
        const bool last = done + sweeps == q.count;
        for (int c = 0; c < channels; ++c) {
            const float* in = q.from->planes[c].data();
            const float* b = q.b->planes[c].data();
            float* out = mScratch[0].data();
            float* prev = last && sweeps >= 2 ? mScratch[1].data() : nullptr;
            mWorkers->ForRows(n, [&](int y0, int y1) {
                thread_local std::vector<float> ring;
                ring.resize(RingFloats(n, sweeps));
                JacobiSweeps(in, b, out, prev, ring.data(), n, y0, y1, sweeps, q.alpha, q.invBeta);
            });
            if (!last) {
                std::swap(q.from->planes[c], mScratch[0]);
            } else {
                // The newest sweep to its buffer, the one before to the other (with one sweep in
                // the pass, that is the plane the pass read); the planes they replace become
                // the scratch planes.
                std::vector<float> fromOld = std::move(q.from->planes[c]);
                std::vector<float> toOld = std::move(q.to->planes[c]);
                std::vector<float> newestPlane = std::move(mScratch[0]);
                std::vector<float> olderPlane;
                if (prev) {
                    olderPlane = std::move(mScratch[1]);
                    mScratch[0] = std::move(fromOld);
                    mScratch[1] = std::move(toOld);
                } else {
                    olderPlane = std::move(fromOld);
                    mScratch[0] = std::move(toOld);
                }
                newest->planes[c] = std::move(newestPlane);
                older->planes[c] = std::move(olderPlane);
            }
        }
        done += sweeps;
    }
}

void CpuFluidBackend::Dispatch(FluidKernel k, int groupsX, int groupsY, int groupsZ) {
    if (groupsX <= 0 || groupsY <= 0 || groupsZ <= 0) return;
    if (k != FluidKernel::Jacobi1 && k != FluidKernel::Jacobi2) RunSweeps();
    auto need = [&](const char* name, bool twoChannels) -> Storage* {
        Storage* s = Bound(k, name, true);
        if (!s || (twoChannels && s->planes[1].empty())) {
            Broken(std::string(FluidKernelName(k)) + " has no buffer for " + name);
            return nullptr;
        }
        return s;
    };
    const float invCell = static_cast<float>(kFluidGroupSize * groupsY);  // 1 / dx
    switch (k) {
        case FluidKernel::Advect: {
            FrameStarted();
            Storage* u = need("U_in", true);
            Storage* w = need("W_out", true);
            if (!u || !w || u == w || u->size != w->size) return;
            const int n = u->size;
            const int rows = std::min(n, groupsY * kFluidGroupSize), cols = std::min(n, groupsX * kFluidGroupSize);
            const float step = Float("DeltaTime") * static_cast<float>(n);
            const float* ux = u->planes[0].data();
            const float* uy = u->planes[1].data();
            float* wx = w->planes[0].data();
            float* wy = w->planes[1].data();
            mWorkers->ForRows(rows, [&](int y0, int y1) { AdvectRows(ux, uy, wx, wy, n, cols, y0, y1, step); });
            return;
        }
        case FluidKernel::Jacobi1:
        case FluidKernel::Jacobi2: {
            const bool two = k == FluidKernel::Jacobi2;
            Storage* b = need(two ? "B2_in" : "B1_in", two);
            Storage* xi = need(two ? "X2_in" : "X1_in", two);
            Storage* xo = need(two ? "X2_out" : "X1_out", two);
            if (!b || !xi || !xo || xi == xo || xo == b || b->size != xi->size || xi->size != xo->size) return;
            const int n = xi->size;
            const int rows = std::min(n, groupsY * kFluidGroupSize);
            const float alpha = Float("Alpha"), invBeta = 1.0f / Float("Beta");
            // Sweeps over the whole plane wait, so that a run of them back and forth between the
            // same two buffers goes through memory in a few passes (see RunSweeps).
            if (rows == n && xi != b) {
                Sweeps& q = mSweeps;
                if (q.count > 0 && q.kernel == k && q.b == b && q.from != nullptr && xi == q.last() && xo == q.other() &&
                    q.alpha == alpha && q.invBeta == invBeta) {
                    ++q.count;
                    return;
                }
                RunSweeps();
                q = Sweeps{k, b, xi, xo, 1, alpha, invBeta};
                return;
            }
            RunSweeps();
            const int channels = two ? 2 : 1;
            mWorkers->ForRows(rows, [&](int y0, int y1) {
                for (int c = 0; c < channels; ++c)
                    JacobiRows(xi->planes[c].data(), b->planes[c].data(), xo->planes[c].data(), n, y0, y1, alpha, invBeta);
            });
            return;
        }
        case FluidKernel::Force: {
            Storage* wi = need("W_in", true);
            Storage* wo = need("W_out", true);
            if (!wi || !wo || wi == wo || wi->size != wo->size) return;
            const int n = wi->size;
            const int rows = std::min(n, groupsY * kFluidGroupSize);
            const glm::vec2 origin = glm::vec2(Vector("ForceOrigin"));
            const glm::vec2 force = glm::vec2(Vector("ForceVector"));
            const float exponent = Float("ForceExponent") * kFluidSpotScale2;
            // The spot falls off as exp(-exponent * distance^2); beyond exp(-17) it adds less than a
            // half-float step, so only the square around the origin where it matters is computed.
            const bool anyForce = (force.x != 0.0f || force.y != 0.0f) && exponent >= 0.0f;
            const float reach = exponent > 0.0f ? std::sqrt(17.0f / exponent) : 2.0f;
            const float fn = static_cast<float>(n);
            const int xa = ClampI(static_cast<int>(std::floor((origin.x - reach + 0.5f) * fn)) - 1, 0, n);
            const int xb = ClampI(static_cast<int>(std::ceil((origin.x + reach + 0.5f) * fn)) + 1, 0, n);
            const int ya = ClampI(static_cast<int>(std::floor((origin.y - reach + 0.5f) * fn)) - 1, 0, n);
            const int yb = ClampI(static_cast<int>(std::ceil((origin.y + reach + 0.5f) * fn)) + 1, 0, n);
            mWorkers->ForRows(rows, [&](int y0, int y1) {
                for (int c = 0; c < 2; ++c)
                    std::memcpy(wo->planes[c].data() + static_cast<size_t>(y0) * n,
                                wi->planes[c].data() + static_cast<size_t>(y0) * n,
                                sizeof(float) * static_cast<size_t>(y1 - y0) * n);
                if (!anyForce) return;
                for (int y = std::max(y0, ya); y < std::min(y1, yb); ++y) {
                    float py = (static_cast<float>(y) + 0.5f) / fn - 0.5f;
                    for (int x = xa; x < xb; ++x) {
                        float px = (static_cast<float>(x) + 0.5f) / fn - 0.5f;
                        float d2 = (px - origin.x) * (px - origin.x) + (py - origin.y) * (py - origin.y);
                        float amp = std::exp(-exponent * d2);
                        size_t i = static_cast<size_t>(y) * n + x;
                        wo->planes[0][i] = wi->planes[0][i] + force.x * amp;
                        wo->planes[1][i] = wi->planes[1][i] + force.y * amp;
                    }
                }
            });
            return;
        }
        case FluidKernel::PSetup: {
            Storage* w = need("W_in", true);
            Storage* div = need("DivW_out", true);
            Storage* p = need("P_out", false);
            if (!w || !div || !p || w == div || w->size != div->size || div->size != p->size) return;
            const int n = w->size;
            const int rows = std::min(n, groupsY * kFluidGroupSize);
            const float half = invCell * 0.5f;
            const float* wx = w->planes[0].data();
            const float* wy = w->planes[1].data();
            mWorkers->ForRows(rows, [&](int y0, int y1) {
                for (int y = y0; y < y1; ++y) {
                    const float* rx = wx + static_cast<size_t>(y) * n;
                    const float* below = wy + static_cast<size_t>(std::max(y - 1, 0)) * n;
                    const float* above = wy + static_cast<size_t>(std::min(y + 1, n - 1)) * n;
                    float* FLUID_RESTRICT dx = div->planes[0].data() + static_cast<size_t>(y) * n;
                    float* FLUID_RESTRICT dy = div->planes[1].data() + static_cast<size_t>(y) * n;
                    float* FLUID_RESTRICT po = p->planes[0].data() + static_cast<size_t>(y) * n;
                    dx[0] = ((rx[1] - rx[0]) + (above[0] - below[0])) * half;
                    for (int x = 1; x < n - 1; ++x) dx[x] = ((rx[x + 1] - rx[x - 1]) + (above[x] - below[x])) * half;
                    dx[n - 1] = ((rx[n - 1] - rx[n - 2]) + (above[n - 1] - below[n - 1])) * half;
                    std::fill(dy, dy + n, 0.0f);
                    std::fill(po, po + n, 0.0f);
                }
            });
            return;
        }
        case FluidKernel::PFinish: {
            Storage* w = need("W_in", true);
            Storage* p = need("P_in", false);
            Storage* u = need("U_out", true);
            if (!w || !p || !u || u == w || w->size != p->size || p->size != u->size) return;
            const int n = w->size;
            const int rows = std::min(n, groupsY * kFluidGroupSize);
            const float half = invCell * 0.5f;
            const float* pp = p->planes[0].data();
            mWorkers->ForRows(rows, [&](int y0, int y1) {
                for (int y = y0; y < y1; ++y) {
                    // Edge cells take the negated velocity of the nearest inner cell (no slip at
                    // the walls); inner cells read pressure clamped to the inner cells.
                    int cy = ClampI(y, 1, n - 2);
                    float sign = cy == y ? 1.0f : -1.0f;
                    const float* pc = pp + static_cast<size_t>(cy) * n;
                    const float* pb = pp + static_cast<size_t>(std::max(cy - 1, 1)) * n;
                    const float* pa = pp + static_cast<size_t>(std::min(cy + 1, n - 2)) * n;
                    const float* wx = w->planes[0].data() + static_cast<size_t>(cy) * n;
                    const float* wy = w->planes[1].data() + static_cast<size_t>(cy) * n;
                    float* FLUID_RESTRICT ox = u->planes[0].data() + static_cast<size_t>(y) * n;
                    float* FLUID_RESTRICT oy = u->planes[1].data() + static_cast<size_t>(y) * n;
                    auto cell = [&](int x, int cx, float s) {
                        float gxp = pc[std::min(cx + 1, n - 2)] - pc[std::max(cx - 1, 1)];
                        float gyp = pa[cx] - pb[cx];
                        ox[x] = s * (wx[cx] - gxp * half);
                        oy[x] = s * (wy[cx] - gyp * half);
                    };
                    cell(0, 1, -sign);
                    cell(1, 1, sign);
                    for (int x = 2; x < n - 2; ++x) {
                        ox[x] = sign * (wx[x] - (pc[x + 1] - pc[x - 1]) * half);
                        oy[x] = sign * (wy[x] - (pa[x] - pb[x]) * half);
                    }
                    cell(n - 2, n - 2, sign);
                    cell(n - 1, n - 2, -sign);
                }
            });
            return;
        }
    }
}

void CpuFluidBackend::DrawColors(FluidBuffer src, FluidBuffer dst) {
    RunSweeps();
    Storage& s = mBuffers[static_cast<int>(src)];
    Storage& d = mBuffers[static_cast<int>(dst)];
    Storage* vel = Find(mColorBindings, "_VelocityField", true);
    if (!s.made || !d.made || s.rgba.empty() || d.rgba.empty() || &s == &d || s.size != d.size) {
        Broken("the colour pass between " + std::string(FluidBufferName(src)) + " and " + FluidBufferName(dst));
        return;
    }
    if (!vel || vel->planes[1].empty() || vel->size != s.size) {
        Broken("the colour pass has no velocity field");
        return;
    }
    const int n = s.size;
    const float step = GetNamed(mColorParams, "_DeltaTime").x * static_cast<float>(n);
    const glm::vec2 origin = glm::vec2(GetNamed(mColorParams, "_ForceOrigin"));
    const float exponent = GetNamed(mColorParams, "_ForceExponent").x * kFluidSpotScale2;
    const glm::vec4 dye = GetNamed(mColorParams, "_DyeColor");
    // The dye spot shows only where exp(-exponent * distance^2) * 100 is above one 8-bit step.
    const float reach = exponent > 0.0f ? std::sqrt(10.0f / exponent) : 4.0f;
    const bool spotOnDish = dye.a > 0.0f && std::abs(origin.x) < 0.5f + reach && std::abs(origin.y) < 0.5f + reach;
    ColorPass pass{s.rgba.data(), d.rgba.data(), vel->planes[0].data(), vel->planes[1].data(), n, step, spotOnDish, origin,
                   exponent, Rgba{dye.r * 255.0f, dye.g * 255.0f, dye.b * 255.0f, dye.a * 255.0f}, dye.a};
    mWorkers->ForRows(n, [&](int y0, int y1) { ColorRows(pass, y0, y1); });
    FrameFinished();
}

void CpuFluidBackend::LoadSurface(FluidSurface& surface, FluidBuffer dst) {
    RunSweeps();
    Storage& d = mBuffers[static_cast<int>(dst)];
    const std::vector<uint8_t>& px = surface.Pixels();
    if (!d.made || d.rgba.size() != px.size()) {
        Broken(std::string("loading the water surface into ") + FluidBufferName(dst));
        return;
    }
    d.rgba = px;
}

void CpuFluidBackend::StoreSurface(FluidBuffer src, FluidSurface& surface) {
    RunSweeps();
    Storage& s = mBuffers[static_cast<int>(src)];
    if (!s.made || s.rgba.size() != static_cast<size_t>(surface.size()) * surface.size() * 4) {
        Broken(std::string("storing ") + FluidBufferName(src) + " into the water surface");
        return;
    }
    surface.SetPixels(s.rgba.data());
}

}  // namespace engine
