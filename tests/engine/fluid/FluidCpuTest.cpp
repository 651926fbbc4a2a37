// The CPU backend running the real kernels: still water stays still, a stroke carries colour,
// the projection takes divergence out, threads do not change the result, violent stirring
// stays finite and a restart begins again from the water surface.
#include <random>

#include "FluidTestSupport.h"
#include "engine/fluid/FluidCpu.h"

using namespace engine;
using namespace fluidtest;

namespace {

constexpr float kFrameDt = 1.0f / 60.0f;

struct CpuRig {
    std::unique_ptr<Runtime> rt;
    Fluid* fluid = nullptr;
    CpuFluidBackend* cpu = nullptr;
    explicit CpuRig(int threads = 1, int w = 540, int h = 960) : rt(CpuRuntime(w, h)) {
        fluid = &CreateGameObject("Fluid").AddComponent<Fluid>();
        auto backend = std::make_unique<CpuFluidBackend>(threads);
        cpu = backend.get();
        fluid->UseBackend(std::move(backend));
        fluid->waterSurface = std::make_shared<FluidSurface>(256);
    }
    void Stir(int frames, int from = 0) {
        fluid->OnStiringStarted();
        for (int f = from; f < from + frames; ++f) {
            fluid->OnStiringPositionChanged(StirPath(f));
            fluid->Simulate(kFrameDt, f * kFrameDt);
        }
    }
};

// Vertical bands 16 texels wide: x 0 to 15 is pink, 16 to 31 cream, and so on. Green differs most
// between the two, 130 against 245, which is why the stroke test compares that channel.
std::vector<uint8_t> Stripes(int n) {
    std::vector<uint8_t> px(static_cast<size_t>(n) * n * 4);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            bool pink = (x / 16) % 2 == 0;
            uint8_t* p = &px[(static_cast<size_t>(y) * n + x) * 4];
            p[0] = pink ? 240 : 250;
            p[1] = pink ? 130 : 245;
            p[2] = pink ? 180 : 240;
            p[3] = 255;
        }
    return px;
}

// Root of the summed squares of central differences. The division by cell size is left out, so the
// result suits comparing two fields on the same grid, not reading as a physical value. The border
// is skipped because its texels lack a neighbour on one side.
double Divergence(const std::vector<float>& vx, const std::vector<float>& vy, int n) {
    double sum = 0;
    for (int y = 1; y < n - 1; ++y)
        for (int x = 1; x < n - 1; ++x) {
            size_t i = static_cast<size_t>(y) * n + x;
            double d = (vx[i + 1] - vx[i - 1]) + (vy[i + n] - vy[i - n]);
            sum += d * d;
        }
    return std::sqrt(sum);
}

}  // namespace

TEST(FluidCpu, StillWaterLeavesTheColoursAsTheyAre) {
    CpuRig r;
    auto rings = RingPicture(256);
    r.fluid->waterSurface->SetPixels(rings.data());
    r.fluid->OnSimulationStartRequested();
    r.fluid->OnStiringPositionChanged({0.2f, 0.2f});  // moved, but never fully down
    for (int f = 0; f < 30; ++f) r.fluid->Simulate(kFrameDt, f * kFrameDt);
    EXPECT_EQ(r.fluid->waterSurface->Pixels(), rings);
}

TEST(FluidCpu, AStrokeCarriesColourAlongItAndLeavesFarWaterAlone) {
    CpuRig r;
    auto stripes = Stripes(256);
    r.fluid->waterSurface->SetPixels(stripes.data());
    r.fluid->OnSimulationStartRequested();
    r.fluid->OnStiringPositionChanged({-0.3f, 0.0f});
    r.fluid->OnStiringStarted();
    for (int f = 0; f <= 40; ++f) {
        r.fluid->OnStiringPositionChanged({-0.3f + 0.015f * f, 0.0f});
        r.fluid->Simulate(kFrameDt, f * kFrameDt);
    }
    // Along the stroke the water moves to the right.
    const auto& vx = r.cpu->Plane(r.fluid->colorRT1() == FluidBuffer::Color1 ? FluidBuffer::V1 : FluidBuffer::V1, 0);
    EXPECT_GT(vx[128 * 256 + 128], 0.01f);
    // Colour has moved along the stroke; the far corner has not changed at all.
    const auto& now = r.fluid->waterSurface->Pixels();
    int changedOnStroke = 0;
    for (int x = 60; x < 190; ++x) {
        size_t i = (128u * 256u + x) * 4u;
        changedOnStroke += std::abs(now[i + 1] - stripes[i + 1]) > 20;
    }
    EXPECT_GT(changedOnStroke, 10);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            size_t i = (static_cast<size_t>(y) * 256 + x) * 4;
            ASSERT_EQ(now[i + 1], stripes[i + 1]) << x << "," << y;
        }
}

TEST(FluidCpu, ProjectionTakesMostOfTheDivergenceOut) {
    CpuRig r;
    r.fluid->OnSimulationStartRequested();
    r.Stir(20);
    // V3 holds the velocity after the force (before projection), V1 after it.
    double before = Divergence(r.cpu->Plane(FluidBuffer::V3, 0), r.cpu->Plane(FluidBuffer::V3, 1), 256);
    double after = Divergence(r.cpu->Plane(FluidBuffer::V1, 0), r.cpu->Plane(FluidBuffer::V1, 1), 256);
    EXPECT_GT(before, 0.0);
    // The pressure solve is iterative and stops after a fixed number of sweeps, so some divergence
    // remains; the test asks for less than half, not zero.
    EXPECT_LT(after, 0.5 * before);
}

// Three threads, and a backend choosing its own count (which tries the other count after a few
// frames, so it changes count in the middle of this stir), give the numbers of one thread.
TEST(FluidCpu, ThreadCountDoesNotChangeTheResult) {
    CpuRig one(1), three(3), chosen(0);
    auto rings = RingPicture(256);
    for (CpuRig* r : {&one, &three, &chosen}) {
        r->fluid->waterSurface->SetPixels(rings.data());
        r->fluid->OnSimulationStartRequested();
        r->Stir(45);
    }
    EXPECT_EQ(one.cpu->threads(), 1);
    EXPECT_EQ(three.cpu->threads(), 3);
    for (CpuRig* r : {&three, &chosen}) {
        EXPECT_EQ(one.fluid->waterSurface->Pixels(), r->fluid->waterSurface->Pixels());
        for (FluidBuffer b : {FluidBuffer::V1, FluidBuffer::V2, FluidBuffer::V3})
            for (int c = 0; c < 2; ++c) EXPECT_EQ(one.cpu->Plane(b, c), r->cpu->Plane(b, c)) << FluidBufferName(b);
        for (FluidBuffer b : {FluidBuffer::P1, FluidBuffer::P2})
            EXPECT_EQ(one.cpu->Plane(b, 0), r->cpu->Plane(b, 0)) << FluidBufferName(b);
    }
}

// The backend runs a row of Jacobi dispatches between two buffers together, a few sweeps a pass
// over memory; both buffers must end as one sweep at a time leaves them (the last sweep in one,
// the sweep before in the other), for any length of the row, any thread count, and when the
// buffers are looked at in the middle of the row.
TEST(FluidCpu, JacobiRowsOfDispatchesEndAsOneSweepAtATime) {
    struct Case {
        int sweeps, threads, lookAfter;  // lookAfter: read a plane after this many (0: never)
    };
    const Case cases[] = {{1, 1, 0}, {2, 1, 0}, {3, 3, 0}, {4, 1, 0}, {5, 3, 0}, {9, 1, 0},
                          {40, 1, 0}, {40, 3, 0}, {13, 3, 6}, {7, 1, 1}};
    for (const Case& k : cases) {
        for (bool pressure : {false, true}) {
            SCOPED_TRACE(std::to_string(k.sweeps) + " sweeps, " + std::to_string(k.threads) + " threads" +
                         (pressure ? ", pressure" : ", velocity"));
            CpuRig r(k.threads);
            r.fluid->OnSimulationStartRequested();
            r.Stir(12);  // fields with something in them
            CpuFluidBackend& cpu = *r.cpu;
            const int n = 256, channels = pressure ? 1 : 2;
            const FluidKernel kernel = pressure ? FluidKernel::Jacobi1 : FluidKernel::Jacobi2;
            const FluidBuffer bIn = pressure ? FluidBuffer::V2 : FluidBuffer::V1;
            const FluidBuffer a = pressure ? FluidBuffer::P1 : FluidBuffer::V2;
            const FluidBuffer b = pressure ? FluidBuffer::P2 : FluidBuffer::V3;
            const float alpha = pressure ? -1.0f / (456.0f * 456.0f) : 0.37f, beta = pressure ? 4.0f : 4.37f;
            std::vector<float> rhs[2], cur[2], other[2];
            for (int c = 0; c < channels; ++c) {
                rhs[c] = cpu.Plane(bIn, c);
                cur[c] = cpu.Plane(a, c);
                other[c] = cpu.Plane(b, c);
            }
            cpu.SetFloat("Alpha", alpha);
            cpu.SetFloat("Beta", beta);
            const char* bName = pressure ? "B1_in" : "B2_in";
            const char* inName = pressure ? "X1_in" : "X2_in";
            const char* outName = pressure ? "X1_out" : "X2_out";
            cpu.SetBuffer(kernel, bName, bIn);
            const float invBeta = 1.0f / beta;
            for (int i = 0; i < k.sweeps; ++i) {
                const bool forth = i % 2 == 0;
                cpu.SetBuffer(kernel, inName, forth ? a : b);
                cpu.SetBuffer(kernel, outName, forth ? b : a);
                cpu.Dispatch(kernel, 32, 57, 1);
                if (k.lookAfter && i + 1 == k.lookAfter) (void)cpu.Plane(a, 0);
                // The same sweep by hand, neighbours clamped to the edge.
                for (int c = 0; c < channels; ++c) {
                    std::vector<float> next(cur[c].size());
                    auto at = [&](int x, int y) {
                        return cur[c][static_cast<size_t>(std::clamp(y, 0, n - 1)) * n + std::clamp(x, 0, n - 1)];
                    };
                    for (int y = 0; y < n; ++y)
                        for (int x = 0; x < n; ++x)
                            next[static_cast<size_t>(y) * n + x] =
                                (at(x - 1, y) + at(x + 1, y) + at(x, y - 1) + at(x, y + 1) +
                                 alpha * rhs[c][static_cast<size_t>(y) * n + x]) *
                                invBeta;
                    other[c] = std::move(cur[c]);
                    cur[c] = std::move(next);
                }
            }
            // After an odd count the newest sweep is in b, after an even one in a.
            const FluidBuffer newest = k.sweeps % 2 ? b : a, before = k.sweeps % 2 ? a : b;
            for (int c = 0; c < channels; ++c) {
                EXPECT_EQ(cpu.Plane(newest, c), cur[c]) << "channel " << c;
                EXPECT_EQ(cpu.Plane(before, c), other[c]) << "channel " << c;
                EXPECT_EQ(cpu.Plane(bIn, c), rhs[c]) << "the right-hand side is left alone";
            }
        }
    }
}

TEST(FluidCpu, ViolentStirringKeepsEveryFieldFinite) {
    CpuRig r;
    auto rings = RingPicture(256);
    r.fluid->waterSurface->SetPixels(rings.data());
    r.fluid->OnSimulationStartRequested();
    r.fluid->OnStiringStarted();
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> pos(-0.5f, 0.5f);
    std::uniform_real_distribution<float> frame(0.001f, 0.1f);  // stalls and bursts too
    for (int f = 0; f < 600; ++f) {
        r.fluid->OnStiringPositionChanged({pos(rng), pos(rng)});
        // The needle is up for frames 0 to 4 of each 50 and down for the rest, so both switches
        // happen in the middle of violent flow. The position jumps anywhere on the dish each
        // frame, which makes the force far larger than a hand would.
        if (f % 50 == 0) r.fluid->OnStiringFinished();
        if (f % 50 == 5) r.fluid->OnStiringStarted();
        r.fluid->Simulate(frame(rng), f * 0.02);
    }
    for (FluidBuffer b : {FluidBuffer::V1, FluidBuffer::V2, FluidBuffer::V3}) {
        for (int c = 0; c < 2; ++c)
            for (float v : r.cpu->Plane(b, c)) {
                ASSERT_TRUE(std::isfinite(v)) << FluidBufferName(b);
                // The limit also catches a field that is growing without bound but has not yet
                // overflowed to infinity.
                ASSERT_LT(std::abs(v), 1e4f) << FluidBufferName(b);
            }
    }
    for (FluidBuffer b : {FluidBuffer::P1, FluidBuffer::P2})
        for (float v : r.cpu->Plane(b, 0)) ASSERT_TRUE(std::isfinite(v)) << FluidBufferName(b);
    // The colours are mixed, not wiped out: the dish still shows more than one colour.
    const auto& px = r.fluid->waterSurface->Pixels();
    std::set<uint32_t> distinct;
    // Takes one pixel in 97, about 676 of the 65536, and packs red, green and blue into one
    // number. As 97 does not divide the row length of 256, the samples do not line up in the same
    // columns.
    for (size_t i = 0; i < px.size(); i += 4 * 97) distinct.insert(px[i] | px[i + 1] << 8 | px[i + 2] << 16);
    EXPECT_GT(distinct.size(), 20u);
}

TEST(FluidCpu, StartingAgainBeginsFromTheWaterSurfaceWithStillWater) {
    CpuRig r;
    auto rings = RingPicture(256);
    r.fluid->waterSurface->SetPixels(rings.data());
    r.fluid->OnSimulationStartRequested();
    r.Stir(30);
    EXPECT_NE(r.fluid->waterSurface->Pixels(), rings);

    // The dish is poured anew; the second start forgets the old flow.
    std::vector<uint8_t> fresh = Stripes(256);
    r.fluid->waterSurface->SetPixels(fresh.data());
    r.fluid->OnStiringFinished();
    r.fluid->OnSimulationStartRequested();
    EXPECT_EQ(r.cpu->Colors(FluidBuffer::Color1), fresh);
    EXPECT_EQ(r.cpu->Colors(FluidBuffer::Color2), fresh);
    for (float v : r.cpu->Plane(FluidBuffer::V1, 0)) ASSERT_EQ(v, 0.0f);
    for (int f = 0; f < 10; ++f) r.fluid->Simulate(kFrameDt, f * kFrameDt);
    EXPECT_EQ(r.fluid->waterSurface->Pixels(), fresh);
}

namespace {
// The CPU backend behind a wrapper that counts the frames whose velocity it advects and, with
// `tellsStill` off, never lets it report still water (so that every frame runs every pass).
class Watched final : public FluidBackend {
public:
    explicit Watched(bool tellsStill) : mTellsStill(tellsStill) {}
    CpuFluidBackend cpu{1};
    int advected = 0;

    const char* Name() const override { return cpu.Name(); }
    bool CreateBuffer(FluidBuffer b, int size, FluidFormat f) override { return cpu.CreateBuffer(b, size, f); }
    void ReleaseBuffer(FluidBuffer b) override { cpu.ReleaseBuffer(b); }
    bool HasBuffer(FluidBuffer b) const override { return cpu.HasBuffer(b); }
    void CopyBuffer(FluidBuffer s, FluidBuffer d) override { cpu.CopyBuffer(s, d); }
    bool IsZero(FluidBuffer b) override { return mTellsStill && cpu.IsZero(b); }
    void SetFloat(std::string_view n, float v) override { cpu.SetFloat(n, v); }
    void SetVector(std::string_view n, glm::vec4 v) override { cpu.SetVector(n, v); }
    void SetBuffer(FluidKernel k, std::string_view n, FluidBuffer b) override { cpu.SetBuffer(k, n, b); }
    void Dispatch(FluidKernel k, int x, int y, int z) override {
        if (k == FluidKernel::Advect) ++advected;
        cpu.Dispatch(k, x, y, z);
    }
    void SetColorFloat(std::string_view n, float v) override { cpu.SetColorFloat(n, v); }
    void SetColorVector(std::string_view n, glm::vec4 v) override { cpu.SetColorVector(n, v); }
    void SetColorBuffer(std::string_view n, FluidBuffer b) override { cpu.SetColorBuffer(n, b); }
    void DrawColors(FluidBuffer s, FluidBuffer d) override { cpu.DrawColors(s, d); }
    void LoadSurface(FluidSurface& surface, FluidBuffer d) override { cpu.LoadSurface(surface, d); }
    void StoreSurface(FluidBuffer s, FluidSurface& surface) override { cpu.StoreSurface(s, surface); }

private:
    bool mTellsStill;
};
}  // namespace

// Still water with no needle pushing gives the same water and colours whether or not the frame
// moves the (zero) velocity through every pass: before the first stir, and again for the still
// frames after the last one once the water has come to rest.
TEST(FluidCpu, LeavingOutStillWatersPassesChangesNothing) {
    auto rt = CpuRuntime(540, 960);
    Fluid* fluids[2];
    Watched* backends[2];
    auto rings = RingPicture(256);
    for (int i = 0; i < 2; ++i) {
        auto backend = std::make_unique<Watched>(i == 1);
        backends[i] = backend.get();
        fluids[i] = &CreateGameObject("Fluid").AddComponent<Fluid>();
        fluids[i]->UseBackend(std::move(backend));
        fluids[i]->waterSurface = std::make_shared<FluidSurface>(256);
        fluids[i]->waterSurface->SetPixels(rings.data());
        fluids[i]->OnSimulationStartRequested();
    }
    Watched* count = backends[1];
    auto same = [&](const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(fluids[0]->waterSurface->Pixels(), fluids[1]->waterSurface->Pixels());
        for (int c = 0; c < 2; ++c)
            EXPECT_EQ(backends[0]->cpu.Plane(FluidBuffer::V1, c), backends[1]->cpu.Plane(FluidBuffer::V1, c));
    };
    int frame = 0;
    auto frames = [&](int n, bool down) {
        for (int f = 0; f < n; ++f, ++frame)
            for (Fluid* fl : fluids) {
                if (down) fl->OnStiringPositionChanged(StirPath(frame));
                fl->Simulate(kFrameDt, frame * kFrameDt);
            }
    };
    for (Fluid* fl : fluids) fl->OnStiringPositionChanged({0.2f, 0.2f});  // moved, never down
    frames(20, false);
    same("before the first stir");
    EXPECT_EQ(count->advected, 0) << "still water needs no pass over its velocity";
    for (Fluid* fl : fluids) fl->OnStiringStarted();
    frames(25, true);
    // Held still, the needle pushes nothing; the water still moves.
    frames(10, false);
    for (Fluid* fl : fluids) fl->OnStiringFinished();
    frames(10, false);
    same("after the stir");
    EXPECT_EQ(count->advected, 45) << "moving water takes every pass";
}
