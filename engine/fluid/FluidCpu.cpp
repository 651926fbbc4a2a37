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

// Both bounds are inclusive: with 0 and 7, -1 becomes 0 and 8 becomes 7, so a neighbour index past
// the edge folds back onto the edge cell.
inline int ClampI(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Wider SIMD where the processor has it, chosen once at load time (x86-64 with GCC).
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && defined(__linux__) && !defined(__SANITIZE_ADDRESS__)
#define FLUID_SIMD_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define FLUID_SIMD_CLONES
#endif

// One Jacobi sweep of one row: out = (left + right + below + above + alpha * b) / beta.
FLUID_SIMD_CLONES void JacobiRow(const float* FLUID_RESTRICT c, const float* FLUID_RESTRICT below, const float* FLUID_RESTRICT above,
               const float* FLUID_RESTRICT b, float* FLUID_RESTRICT out, int n, float alpha, float invBeta) {
    // The first cell stands in for its own missing left neighbour. With c = 2, 4, both vertical
    // neighbours 2, b = 1, alpha = 4 and beta = 8 this gives (2 + 4 + 2 + 2 + 4) / 8 = 1.75.
    // Reading c[1] means a row needs at least two cells.
    out[0] = (c[0] + c[1] + below[0] + above[0] + alpha * b[0]) * invBeta;
    // The end cells are handled apart so that this loop has no clamp or branch, which lets it
    // vectorise.
    for (int x = 1; x < n - 1; ++x) out[x] = (c[x - 1] + c[x + 1] + below[x] + above[x] + alpha * b[x]) * invBeta;
    out[n - 1] = (c[n - 2] + c[n - 1] + below[n - 1] + above[n - 1] + alpha * b[n - 1]) * invBeta;
}

// Bilinear sample of a plane at texel-space position (sx, sy) (texel centres at integers),
// clamped to the edge. Positions far outside are clamped first so that the floor stays small.
struct Tap {
    // In each index name the first digit is the step in x and the second the step in y; fx and fy
    // are the fractions past i00.
    int i00, i10, i01, i11;
    float fx, fy;
};
inline Tap BilinearTap(float sx, float sy, int n) {
    sx = std::clamp(sx, -1.0f, static_cast<float>(n));
    sy = std::clamp(sy, -1.0f, static_cast<float>(n));
    float fx0 = std::floor(sx), fy0 = std::floor(sy);
    int x0 = static_cast<int>(fx0), y0 = static_cast<int>(fy0);
    // Clamping the two columns separately makes them equal outside the buffer: at sx = -1 both are
    // 0 and at sx = n both are n - 1, so the blend returns the edge value whatever the fraction
    // is.
    int xa = ClampI(x0, 0, n - 1), xb = ClampI(x0 + 1, 0, n - 1);
    int ya = ClampI(y0, 0, n - 1), yb = ClampI(y0 + 1, 0, n - 1);
    // For n = 4 and the position (2.25, 1.5) the indices are 6, 7, 10 and 11, with fractions 0.25
    // and 0.5.
    return {ya * n + xa, ya * n + xb, yb * n + xa, yb * n + xb, sx - fx0, sy - fy0};
}
inline float Sample(const float* p, const Tap& t) {
    float a = p[t.i00] + (p[t.i10] - p[t.i00]) * t.fx;
    float b = p[t.i01] + (p[t.i11] - p[t.i01]) * t.fx;
    return a + (b - a) * t.fy;
}

// Catmull-Rom weights of the four taps around a sample at fraction t past the second tap.
inline void CubicWeights(float t, float w[4]) {
    // The weights add up to 1, so a flat colour stays as it is. At t = 0 they are 0, 1, 0, 0,
    // which returns the second tap itself; at t = 0.5 they are -0.0625, 0.5625, 0.5625, -0.0625.
    const float t2 = t * t, t3 = t2 * t;
    w[0] = 0.5f * (-t3 + 2.0f * t2 - t);
    w[1] = 0.5f * (3.0f * t3 - 5.0f * t2 + 2.0f);
    w[2] = 0.5f * (-3.0f * t3 + 4.0f * t2 + t);
    w[3] = 0.5f * (t3 - t2);
}

// Four channels at once (the compiler's vector extension: SIMD where the target has it).
typedef float Rgba __attribute__((vector_size(16)));
typedef uint8_t Rgba8 __attribute__((vector_size(4)));
// Widens the four bytes of a texel to floats that keep the 0..255 scale. The memcpy reads them
// without assuming that p is aligned for a vector.
inline Rgba Texel(const uint8_t* p) {
    Rgba8 b;
    std::memcpy(&b, p, 4);
    return __builtin_convertvector(b, Rgba);
}
// Works per channel, so the bounds built from it in SampleColor may take red from one texel and
// blue from another.
inline Rgba Min(Rgba a, Rgba b) {
    for (int k = 0; k < 4; ++k) a[k] = std::min(a[k], b[k]);
    return a;
}
inline Rgba Max(Rgba a, Rgba b) {
    for (int k = 0; k < 4; ++k) a[k] = std::max(a[k], b[k]);
    return a;
}

// The colour (0..255 per channel, unrounded) of an RGBA8 picture at texel-space (sx, sy),
// clamped to the edge: a bicubic (Catmull-Rom) sample held within the four nearest texels'
// range. Moving colour with bilinear samples blurs it a little every frame, which after a few
// seconds of stirring washes the bands out; the cubic keeps their edges, and the clamp keeps
// it from ringing past the colours it started from.
inline Rgba SampleColor(const uint8_t* in, int n, float sx, float sy) {
    sx = std::clamp(sx, -1.0f, static_cast<float>(n));
    sy = std::clamp(sy, -1.0f, static_cast<float>(n));
    const float fx0 = std::floor(sx), fy0 = std::floor(sy);
    const int x0 = static_cast<int>(fx0), y0 = static_cast<int>(fy0);
    float wx[4], wy[4];
    CubicWeights(sx - fx0, wx);
    CubicWeights(sy - fy0, wy);
    int xs[4];
    const uint8_t* rows[4];
    for (int k = 0; k < 4; ++k) {
        // The taps start one texel before the floor, and the factor 4 turns a column into a byte
        // offset. For x0 = 0 the columns -1, 0, 1, 2 clamp to 0, 0, 1, 2, giving offsets 0, 0, 4,
        // 8.
        xs[k] = ClampI(x0 - 1 + k, 0, n - 1) * 4;
        // The cast comes before the multiplications so that the byte offset is computed in size_t
        // and not in int.
        rows[k] = in + static_cast<size_t>(ClampI(y0 - 1 + k, 0, n - 1)) * n * 4;
    }
    Rgba acc = {0.0f, 0.0f, 0.0f, 0.0f};
    Rgba inner[4];
    for (int j = 0; j < 4; ++j) {
        const Rgba a = Texel(rows[j] + xs[0]), b = Texel(rows[j] + xs[1]);
        const Rgba c = Texel(rows[j] + xs[2]), e = Texel(rows[j] + xs[3]);
        // The filter is separable: four taps are weighted along x, then the row's result is
        // weighted along y and summed.
        acc += wy[j] * (wx[0] * a + wx[1] * b + wx[2] * c + wx[3] * e);
        // Rows 1 and 2 with columns 1 and 2 are the texels that enclose the sample point; they are
        // kept for the range clamp below.
        if (j == 1 || j == 2) {
            inner[(j - 1) * 2] = b;
            inner[(j - 1) * 2 + 1] = c;
        }
    }
    // The outer weights are negative, so the sum can leave the range of its inputs. Taps 0, 255,
    // 255, 255 at t = 0.5 add up to about 271, which this bound brings back to 255.
    const Rgba lo = Min(Min(inner[0], inner[1]), Min(inner[2], inner[3]));
    const Rgba hi = Max(Max(inner[0], inner[1]), Max(inner[2], inner[3]));
    return Min(Max(acc, lo), hi);
}

}  // namespace

CpuFluidBackend::CpuFluidBackend(int threads) {
    // hardware_concurrency may return 0 when the count is unknown, hence the lower bound of 1.
    // Sixteen cores give 4 threads, and an explicit positive request is taken without a cap.
    if (threads <= 0) threads = static_cast<int>(std::min(std::max(std::thread::hardware_concurrency(), 1u), 4u));
    mWorkers = std::make_unique<fluid::RowWorkers>(threads);
}

// Defined here because the header only forward-declares RowWorkers, and unique_ptr needs the
// complete type to delete it.
CpuFluidBackend::~CpuFluidBackend() = default;

int CpuFluidBackend::threads() const { return mWorkers->threads(); }

// Makes a zero-filled square buffer. Creating one that already exists discards its contents and
// may change its size or format.
bool CpuFluidBackend::CreateBuffer(FluidBuffer b, int size, FluidFormat format) {
    Storage& s = mBuffers[static_cast<int>(b)];
    // Starting from an empty Storage matters when the format changes: a plane left over from the
    // old format would pass for a channel of the new one.
    s = Storage{};
    s.made = true;
    s.size = size;
    s.format = format;
    size_t cells = static_cast<size_t>(size) * size;
    // Vectors that a format does not use stay empty, and the lookups rely on this: an empty
    // planes[1] means one channel, and an empty rgba means no colours.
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

void CpuFluidBackend::ReleaseBuffer(FluidBuffer b) { mBuffers[static_cast<int>(b)] = Storage{}; }

bool CpuFluidBackend::HasBuffer(FluidBuffer b) const { return mBuffers[static_cast<int>(b)].made; }

void CpuFluidBackend::CopyBuffer(FluidBuffer src, FluidBuffer dst) {
    Storage& s = mBuffers[static_cast<int>(src)];
    Storage& d = mBuffers[static_cast<int>(dst)];
    // Size and format must both agree, since the vectors are copied whole and the destination's
    // size and format fields are not updated.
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

const std::vector<float>& CpuFluidBackend::Plane(FluidBuffer b, int channel) const {
    // A channel outside 0..1 is clamped, not rejected. The second plane of a one-channel buffer is
    // an empty vector.
    return mBuffers[static_cast<int>(b)].planes[static_cast<size_t>(std::clamp(channel, 0, 1))];
}

const std::vector<uint8_t>& CpuFluidBackend::Colors(FluidBuffer b) const { return mBuffers[static_cast<int>(b)].rgba; }

// Runs one kernel over the area covered by the groups, cut off at the buffer's edge. The grid also
// sets the cell size, so it has to match the buffer's height for the pressure kernels to scale
// their differences properly.
void CpuFluidBackend::Dispatch(FluidKernel k, int groupsX, int groupsY, int groupsZ) {
    if (groupsX <= 0 || groupsY <= 0 || groupsZ <= 0) return;
    // Looks up a slot of this kernel and logs when it is empty. A one-channel request accepts a
    // two-channel buffer too, of which the kernel then uses only the first plane.
    auto need = [&](const char* name, bool twoChannels) -> Storage* {
        Storage* s = Bound(k, name, true);
        if (!s || (twoChannels && s->planes[1].empty())) {
            Broken(std::string(FluidKernelName(k)) + " has no buffer for " + name);
            return nullptr;
        }
        return s;
    };
    // With 8 rows to a group, 32 groups down give 256. PSetup and PFinish halve it to get the 1 /
    // (2 dx) of a central difference.
    const float invCell = static_cast<float>(kFluidGroupSize * groupsY);  // 1 / dx
    switch (k) {
        case FluidKernel::Advect: {
            Storage* u = need("U_in", true);
            Storage* w = need("W_out", true);
            // Missing buffers were already logged by need; a shared or differently sized pair
            // returns without a line. Advecting in place would let later cells read velocities
            // that were already moved.
            if (!u || !w || u == w || u->size != w->size) return;
            const int n = u->size;
            const int rows = std::min(n, groupsY * kFluidGroupSize), cols = std::min(n, groupsX * kFluidGroupSize);
            // Velocity times DeltaTime is a fraction of the buffer's width, and n turns it into
            // texels: 0.5 * 0.02 * 256 = 2.56.
            const float step = Float("DeltaTime") * static_cast<float>(n);
            const float* ux = u->planes[0].data();
            const float* uy = u->planes[1].data();
            float* wx = w->planes[0].data();
            float* wy = w->planes[1].data();
            mWorkers->ForRows(rows, [&](int y0, int y1) {
                for (int y = y0; y < y1; ++y)
                    for (int x = 0; x < cols; ++x) {
                        int i = y * n + x;
                        // Traces back against the flow and takes the velocity found there, so each
                        // output cell is written once, however the flow converges.
                        Tap t = BilinearTap(static_cast<float>(x) - ux[i] * step, static_cast<float>(y) - uy[i] * step, n);
                        wx[i] = Sample(ux, t);
                        wy[i] = Sample(uy, t);
                    }
            });
            return;
        }
        case FluidKernel::Jacobi1:
        case FluidKernel::Jacobi2: {
            const bool two = k == FluidKernel::Jacobi2;
            Storage* b = need(two ? "B2_in" : "B1_in", two);
            Storage* xi = need(two ? "X2_in" : "X1_in", two);
            Storage* xo = need(two ? "X2_out" : "X1_out", two);
            // Input and right-hand side may be the same buffer, as both are only read. The output
            // must differ from both: the sweep needs the old neighbours, and JacobiRow promises
            // the compiler that its output does not overlap.
            if (!b || !xi || !xo || xi == xo || xo == b || b->size != xi->size || xi->size != xo->size) return;
            const int n = xi->size;
            const int rows = std::min(n, groupsY * kFluidGroupSize);
            // Beta has to be set to a nonzero value first, because an unset name reads as 0.
            // Dividing once here leaves a multiplication per cell.
            const float alpha = Float("Alpha"), invBeta = 1.0f / Float("Beta");
            const int channels = two ? 2 : 1;
            mWorkers->ForRows(rows, [&](int y0, int y1) {
                for (int c = 0; c < channels; ++c) {
                    const float* in = xi->planes[c].data();
                    const float* bb = b->planes[c].data();
                    float* out = xo->planes[c].data();
                    for (int y = y0; y < y1; ++y) {
                        const float* row = in + static_cast<size_t>(y) * n;
                        // At the bottom and top rows the clamp makes the row its own neighbour, as
                        // JacobiRow does for the columns at its ends.
                        const float* below = in + static_cast<size_t>(std::max(y - 1, 0)) * n;
                        const float* above = in + static_cast<size_t>(std::min(y + 1, n - 1)) * n;
                        JacobiRow(row, below, above, bb + static_cast<size_t>(y) * n, out + static_cast<size_t>(y) * n,
                                  n, alpha, invBeta);
                    }
                }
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
            // At this distance exponent * d^2 is 17. A scaled exponent of 1700 gives a reach of
            // 0.1; an exponent of 0 has no falloff and takes 2, twice the width of the dish.
            const float reach = exponent > 0.0f ? std::sqrt(17.0f / exponent) : 2.0f;
            const float fn = static_cast<float>(n);
            // Inverts the cell centre formula below, with one cell of margin. For n = 256, origin
            // 0 and reach 0.1 the span is floor(102.4) - 1 = 101 up to, but not including,
            // ceil(153.6) + 1 = 155.
            const int xa = ClampI(static_cast<int>(std::floor((origin.x - reach + 0.5f) * fn)) - 1, 0, n);
            const int xb = ClampI(static_cast<int>(std::ceil((origin.x + reach + 0.5f) * fn)) + 1, 0, n);
            const int ya = ClampI(static_cast<int>(std::floor((origin.y - reach + 0.5f) * fn)) - 1, 0, n);
            const int yb = ClampI(static_cast<int>(std::ceil((origin.y + reach + 0.5f) * fn)) + 1, 0, n);
            mWorkers->ForRows(rows, [&](int y0, int y1) {
                // The whole band is copied first, because the cells outside the spot must still
                // carry their velocity over to the output.
                for (int c = 0; c < 2; ++c)
                    std::memcpy(wo->planes[c].data() + static_cast<size_t>(y0) * n,
                                wi->planes[c].data() + static_cast<size_t>(y0) * n,
                                sizeof(float) * static_cast<size_t>(y1 - y0) * n);
                // Leaves only this band's lambda; the copy above is then the complete result.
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
            // Half of 1 / dx, as the two neighbours lie two cells apart. With invCell = 256, a
            // difference of 0.01 becomes 0.01 * 128 = 1.28.
            const float half = invCell * 0.5f;
            const float* wx = w->planes[0].data();
            const float* wy = w->planes[1].data();
            mWorkers->ForRows(rows, [&](int y0, int y1) {
                for (int y = y0; y < y1; ++y) {
                    const float* rx = wx + static_cast<size_t>(y) * n;
                    const float* below = wy + static_cast<size_t>(std::max(y - 1, 0)) * n;
                    const float* above = wy + static_cast<size_t>(std::min(y + 1, n - 1)) * n;
                    // Here dx and dy are the output rows of the divergence buffer, not cell sizes:
                    // the divergence goes into the first channel and the second is zeroed.
                    float* FLUID_RESTRICT dx = div->planes[0].data() + static_cast<size_t>(y) * n;
                    float* FLUID_RESTRICT dy = div->planes[1].data() + static_cast<size_t>(y) * n;
                    float* FLUID_RESTRICT po = p->planes[0].data() + static_cast<size_t>(y) * n;
                    dx[0] = ((rx[1] - rx[0]) + (above[0] - below[0])) * half;
                    for (int x = 1; x < n - 1; ++x) dx[x] = ((rx[x + 1] - rx[x - 1]) + (above[x] - below[x])) * half;
                    dx[n - 1] = ((rx[n - 1] - rx[n - 2]) + (above[n - 1] - below[n - 1])) * half;
                    std::fill(dy, dy + n, 0.0f);
                    // Clears the pressure so that a solve started from this buffer does not begin
                    // with the previous result.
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
                    // Flips the velocity on the bottom and top rows. The side columns flip it
                    // again through -sign, so a corner ends up with a factor of +1.
                    float sign = cy == y ? 1.0f : -1.0f;
                    const float* pc = pp + static_cast<size_t>(cy) * n;
                    const float* pb = pp + static_cast<size_t>(std::max(cy - 1, 1)) * n;
                    const float* pa = pp + static_cast<size_t>(std::min(cy + 1, n - 2)) * n;
                    const float* wx = w->planes[0].data() + static_cast<size_t>(cy) * n;
                    const float* wy = w->planes[1].data() + static_cast<size_t>(cy) * n;
                    float* FLUID_RESTRICT ox = u->planes[0].data() + static_cast<size_t>(y) * n;
                    float* FLUID_RESTRICT oy = u->planes[1].data() + static_cast<size_t>(y) * n;
                    // Writes column x from inner column cx, with pressure neighbours held to 1..n
                    // - 2. Subtracting the pressure gradient removes the divergent part of the
                    // velocity.
                    auto cell = [&](int x, int cx, float s) {
                        float gxp = pc[std::min(cx + 1, n - 2)] - pc[std::max(cx - 1, 1)];
                        float gyp = pa[cx] - pb[cx];
                        ox[x] = s * (wx[cx] - gxp * half);
                        oy[x] = s * (wy[cx] - gyp * half);
                    };
                    cell(0, 1, -sign);
                    cell(1, 1, sign);
                    // For these columns both neighbours already lie within 1..n - 2, so the clamps
                    // of `cell` can be dropped and the loop can vectorise.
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
    Storage& s = mBuffers[static_cast<int>(src)];
    Storage& d = mBuffers[static_cast<int>(dst)];
    Storage* vel = Find(mColorBindings, "_VelocityField", true);
    // The source must stay intact while bands run, because a back-traced sample can reach rows
    // that belong to another band.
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
    // A spot centred off the dish can still reach into it: with a reach of 0.1 it counts up to 0.6
    // from the centre. A dye alpha of 0 turns it off.
    const bool spotOnDish = dye.a > 0.0f && std::abs(origin.x) < 0.5f + reach && std::abs(origin.y) < 0.5f + reach;
    const float* vx = vel->planes[0].data();
    const float* vy = vel->planes[1].data();
    const uint8_t* in = s.rgba.data();
    uint8_t* out = d.rgba.data();
    const Rgba dye255 = {dye.r * 255.0f, dye.g * 255.0f, dye.b * 255.0f, dye.a * 255.0f};
    mWorkers->ForRows(n, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < n; ++x) {
                const size_t i = static_cast<size_t>(y) * n + x;
                const float ox = vx[i] * step, oy = vy[i] * step;
                // Still cells are copied byte for byte, which is cheaper and leaves their colour
                // exact. While a spot is on the dish the shortcut is off, since the dye has to be
                // blended in.
                if (std::abs(ox) < kFluidStillOffset && std::abs(oy) < kFluidStillOffset && !spotOnDish) {
                    std::memcpy(out + i * 4, in + i * 4, 4);
                    continue;
                }
                Rgba c = SampleColor(in, n, static_cast<float>(x) - ox, static_cast<float>(y) - oy);
                if (spotOnDish) {
                    float px = (static_cast<float>(x) + 0.5f) / n - 0.5f, py = (static_cast<float>(y) + 0.5f) / n - 0.5f;
                    float d2 = (px - origin.x) * (px - origin.x) + (py - origin.y) * (py - origin.y);
                    float amp = std::clamp(std::exp(-exponent * d2) * 100.0f, 0.0f, 1.0f) * dye.a;
                    // Blends all four channels, alpha included, towards the dye: at amp = 0.5 a
                    // value of 100 moves to 177.5 for a dye of 255.
                    c += (dye255 - c) * amp;
                }
                // Adding 0.5 before the cast rounds to nearest, so 177.5 is stored as 178.
                // Clamping first keeps the top at 255.5, which still truncates to 255.
                for (int k = 0; k < 4; ++k) out[i * 4 + k] = static_cast<uint8_t>(std::clamp(c[k], 0.0f, 255.0f) + 0.5f);
            }
    });
}

void CpuFluidBackend::LoadSurface(FluidSurface& surface, FluidBuffer dst) {
    Storage& d = mBuffers[static_cast<int>(dst)];
    const std::vector<uint8_t>& px = surface.Pixels();
    // Comparing byte counts also turns down a float buffer for a surface that has pixels, because
    // its rgba is empty.
    if (!d.made || d.rgba.size() != px.size()) {
        Broken(std::string("loading the water surface into ") + FluidBufferName(dst));
        return;
    }
    d.rgba = px;
}

void CpuFluidBackend::StoreSurface(FluidBuffer src, FluidSurface& surface) {
    Storage& s = mBuffers[static_cast<int>(src)];
    // The size is checked first because SetPixels gets a bare pointer, with no length to go by.
    if (!s.made || s.rgba.size() != static_cast<size_t>(surface.size()) * surface.size() * 4) {
        Broken(std::string("storing ") + FluidBufferName(src) + " into the water surface");
        return;
    }
    surface.SetPixels(s.rgba.data());
}

}  // namespace engine
