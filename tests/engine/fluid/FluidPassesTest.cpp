// The frame of the fluid simulation as a backend sees it: buffers, kernel parameters, the order
// of the passes, the grid on different screens and the needle's force.
#include "FluidTestSupport.h"
#include "engine/platform/CommandLine.h"

#include <algorithm>

using namespace engine;
using namespace fluidtest;

namespace {

// Puts a Fluid with a recording backend into a fresh runtime. The runtime is built in the
// initializer list because the constructor body needs it to create the game object. The component
// belongs to that object, so fluid is a plain pointer that is only good while the object lives.
// The backend holds its own share of the ledger, so the ledger can be read after the backend is
// gone, and calls made while the runtime is torn down still have somewhere to go.
struct Rig {
    std::unique_ptr<Runtime> rt;
    std::shared_ptr<Ledger> ledger = std::make_shared<Ledger>();
    Fluid* fluid = nullptr;
    explicit Rig(int w = 540, int h = 960) : rt(CpuRuntime(w, h)) {
        fluid = &CreateGameObject("Fluid").AddComponent<Fluid>();
        fluid->UseBackend(std::make_unique<RecordingBackend>(ledger));
    }
};

// The calls of one frame, built from the order the simulation must follow.
std::vector<std::string> ExpectedFrame(const std::string& grid, const std::string& readColors,
                                       const std::string& writeColors) {
    // Advection goes from V1 to V2. The copy then leaves the same field in both: V1 stays fixed as
    // the right-hand side of the diffusion solve, while V2 is its first guess and gets
    // overwritten.
    std::vector<std::string> f = {"float Time", "float DeltaTime", "buffer Advect U_in V1", "buffer Advect W_out V2",
                                  "dispatch Advect " + grid, "float Alpha", "float Beta", "copy V2 V1",
                                  "buffer Jacobi2 B2_in V1"};
    // One round is two sweeps, V2 to V3 and back, so 20 rounds make 40 dispatches and the result
    // ends in V2, where the force pass reads it.
    for (int i = 0; i < 20; ++i)
        f.insert(f.end(), {"buffer Jacobi2 X2_in V2", "buffer Jacobi2 X2_out V3", "dispatch Jacobi2 " + grid,
                           "buffer Jacobi2 X2_in V3", "buffer Jacobi2 X2_out V2", "dispatch Jacobi2 " + grid});
    // Once the force pass has written V3, V2 is free again, and PSetup reuses it for the
    // divergence that the pressure solve reads as B1_in.
    f.insert(f.end(), {"vector ForceOrigin", "float ForceExponent", "vector ForceVector", "buffer Force W_in V2",
                       "buffer Force W_out V3", "dispatch Force " + grid, "buffer PSetup W_in V3",
                       "buffer PSetup DivW_out V2", "buffer PSetup P_out P1", "dispatch PSetup " + grid,
                       "float Alpha", "float Beta", "buffer Jacobi1 B1_in V2"});
    // The same back and forth between P1 and P2. Two sweeps a round leave the final pressure in
    // P1, the buffer PFinish reads.
    for (int i = 0; i < 20; ++i)
        f.insert(f.end(), {"buffer Jacobi1 X1_in P1", "buffer Jacobi1 X1_out P2", "dispatch Jacobi1 " + grid,
                           "buffer Jacobi1 X1_in P2", "buffer Jacobi1 X1_out P1", "dispatch Jacobi1 " + grid});
    // PFinish writes V1, which both moves the colours in this frame and is the input of the next
    // frame's advection.
    f.insert(f.end(), {"buffer PFinish W_in V3", "buffer PFinish P_in P1", "buffer PFinish U_out V1",
                       "dispatch PFinish " + grid, "color vector _ForceOrigin", "color float _ForceExponent",
                       "color float _DeltaTime", "color buffer _VelocityField V1",
                       "draw " + readColors + " " + writeColors, "store surface " + writeColors});
    return f;
}

}  // namespace

TEST(FluidPasses, StartMakesTheSevenBuffersAndFillsBothColourBuffersFromTheSurface) {
    Rig r;
    r.fluid->OnSimulationStartRequested();
    // Both colour buffers are loaded after the buffers exist. The list is compared whole, so an
    // extra call or a changed order fails too.
    std::vector<std::string> expected = {
        "create V1 256 RG16F", "create V2 256 RG16F",        "create V3 256 RG16F",
        "create P1 256 R16F",  "create P2 256 R16F",         "create _colorRT1 256 RGBA8",
        "create _colorRT2 256 RGBA8", "load surface _colorRT1", "load surface _colorRT2"};
    EXPECT_EQ(r.ledger->Texts(), expected);
    EXPECT_TRUE(r.fluid->canSimulate());
}

TEST(FluidPasses, EachFrameRunsTheKernelsInOrderAndTheColourBuffersTakeTurns) {
    Rig r;
    r.fluid->OnSimulationStartRequested();
    // Drops the calls made by the start, so that the comparison covers one frame alone.
    r.ledger->calls.clear();
    r.fluid->Simulate(1.0f / 60.0f, 2.0);
    EXPECT_EQ(r.ledger->Texts(), ExpectedFrame("32x57x1", "_colorRT1", "_colorRT2"));
    int dispatches = 0;
    for (auto& t : r.ledger->Texts()) dispatches += t.rfind("dispatch", 0) == 0;
    // Advect, Force, PSetup and PFinish run once and the two solvers 40 times each: 4 + 80 = 84.
    EXPECT_EQ(dispatches, 84);

    // The second frame must read what the first one wrote, so the two colour names swap while the
    // velocity and pressure buffers keep their roles.
    r.ledger->calls.clear();
    r.fluid->Simulate(1.0f / 60.0f, 2.1);
    EXPECT_EQ(r.ledger->Texts(), ExpectedFrame("32x57x1", "_colorRT2", "_colorRT1"));
}

TEST(FluidPasses, ParametersCarryTheFrameValues) {
    Rig r;
    r.fluid->config.viscosity = 1e-6f;
    r.fluid->config.exponent = 20000.0f;
    r.fluid->OnSimulationStartRequested();
    const float dt = 0.02f;
    r.fluid->Simulate(dt, 3.5);
    // The default 540x960 screen gives 57 groups of 8 rows, hence 456 cells along the height.
    const float dx = 1.0f / 456.0f;
    EXPECT_FLOAT_EQ(r.fluid->dx, dx);
    EXPECT_FLOAT_EQ(r.fluid->dt, dt);
    // With these values this is about 4.81e-6 / 2e-8, or roughly 240.
    EXPECT_FLOAT_EQ(r.fluid->dif_alpha, dx * dx / (1e-6f * dt));

    auto& c = r.ledger->calls;
    // Finds the earliest call with this text, the counterpart of Ledger::Last. A missing call
    // yields NAN, which fails the comparisons below.
    auto first = [&](const std::string& text) {
        for (auto& call : c)
            if (call.text == text) return call.value;
        return glm::vec4(NAN);
    };
    EXPECT_FLOAT_EQ(first("float Time").x, 3.5f);
    EXPECT_FLOAT_EQ(first("float DeltaTime").x, dt);
    // The first Alpha/Beta pair is the diffusion's, the last the pressure solve's.
    EXPECT_NEAR(first("float Alpha").x, r.fluid->dif_alpha, 1e-3f * r.fluid->dif_alpha);
    // The tolerance is about 0.24 here, far less than the 4 that separates Beta from Alpha, so
    // mixing up the two would still be caught.
    EXPECT_NEAR(first("float Beta").x, r.fluid->dif_alpha + 4.0f, 1e-3f * r.fluid->dif_alpha);
    EXPECT_FLOAT_EQ(r.ledger->Last("float Alpha").x, -dx * dx);
    EXPECT_FLOAT_EQ(r.ledger->Last("float Beta").x, 4.0f);
    // The exponent is scaled by the frame time before it is sent: 20000 * 0.02 = 400.
    EXPECT_FLOAT_EQ(first("float ForceExponent").x, 20000.0f * dt);
    EXPECT_FLOAT_EQ(r.ledger->Last("color float _ForceExponent").x, 20000.0f * dt);
    glm::vec4 spot = r.ledger->Last("color vector _ForceOrigin");
    EXPECT_FLOAT_EQ(spot.x, 10000000.0f);  // the force spot is moved 10,000,000 units off
    EXPECT_FLOAT_EQ(spot.y, 10000000.0f);
}

TEST(FluidPasses, GridAndCellSizeFollowTheScreen) {
    // A screen and the thread groups expected for it. Rows are resolution * h / w rounded down,
    // and both counts are then divided by 8 and rounded up: 1080x2340 at 256 gives 554 rows and 70
    // groups.
    struct Case {
        int resolution, w, h, groupsX, groupsY;
    };
    const Case cases[] = {
        {256, 540, 960, 32, 57},  // portrait 9:16: floor(455.1) = 455 rows -> 57 groups
        {256, 512, 512, 32, 32},  // square
        {256, 1080, 2340, 32, 70},
        {100, 540, 960, 13, 23},  // floor(177.7) = 177 rows -> 23 groups
        {256, 960, 540, 32, 18},  // landscape: fewer rows than the buffer has
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.resolution) + " on " + std::to_string(k.w) + "x" + std::to_string(k.h));
        FluidGrid g = Fluid::GridFor(k.resolution, k.w, k.h);
        EXPECT_EQ(g.groupsX, k.groupsX);
        EXPECT_EQ(g.groupsY, k.groupsY);
        // The cell size comes from the rounded-up groups, not from the rows: 13x23 groups give
        // 1/184, although the screen asks for 177 rows.
        EXPECT_FLOAT_EQ(g.dx, 1.0f / (8.0f * k.groupsY));

        Rig r(k.w, k.h);
        r.fluid->config.resolution = k.resolution;
        r.fluid->OnSimulationStartRequested();
        r.fluid->Simulate(1.0f / 60.0f, 0.0);
        std::string grid = std::to_string(k.groupsX) + "x" + std::to_string(k.groupsY) + "x1";
        // Starting records nine calls, seven creates and two loads, and the frame sets two floats
        // and two buffers before its first dispatch, which puts that dispatch at index 13.
        EXPECT_EQ(r.ledger->Texts()[13], "dispatch Advect " + grid);
        EXPECT_FLOAT_EQ(r.fluid->dx, g.dx);
    }
    // On a portrait screen the cells are smaller than one texel of the buffer.
    EXPECT_LT(Fluid::GridFor(256, 540, 960).dx, 1.0f / 256.0f);
    EXPECT_FLOAT_EQ(Fluid::GridFor(256, 512, 512).dx, 1.0f / 256.0f);
}

TEST(FluidPasses, ForceIsZeroUnlessTheNeedleIsFullyDown) {
    Rig r;
    r.fluid->OnSimulationStartRequested();
    const float dt = 1.0f / 60.0f;
    // Moving while the needle is still going down pushes nothing.
    r.fluid->OnStiringPositionChanged({0.1f, 0.0f});
    r.fluid->Simulate(dt, 0.0);
    // A second frame with a new position gives a real movement, so the zero below comes from the
    // needle's state and not from standing still. The origin follows the needle all the same.
    r.fluid->OnStiringPositionChanged({0.2f, 0.1f});
    r.fluid->Simulate(dt, 0.0);
    EXPECT_EQ(r.ledger->Last("vector ForceVector"), glm::vec4(0.0f));
    EXPECT_EQ(r.ledger->Last("vector ForceOrigin"), glm::vec4(0.2f, 0.1f, 0.0f, 0.0f));

    // Fully down: movement since the last frame times the stir force and the frame time.
    r.fluid->OnStiringStarted();
    // The last frame ended at (0.2, 0.1), so the movement is (0.05, -0.1) and the expected force
    // about (1.33, -2.67). This relies on the previous position being kept up to date while the
    // needle is not down.
    r.fluid->OnStiringPositionChanged({0.25f, 0.0f});
    r.fluid->Simulate(dt, 0.0);
    glm::vec4 f = r.ledger->Last("vector ForceVector");
    EXPECT_NEAR(f.x, 0.05f * 1600.0f * dt, 1e-4f);
    EXPECT_NEAR(f.y, -0.1f * 1600.0f * dt, 1e-4f);
    EXPECT_EQ(f.z, 0.0f);

    // Lifted: zero again although the position keeps moving.
    r.fluid->OnStiringFinished();
    r.fluid->OnStiringPositionChanged({-0.3f, 0.2f});
    r.fluid->Simulate(dt, 0.0);
    EXPECT_EQ(r.ledger->Last("vector ForceVector"), glm::vec4(0.0f));
}

TEST(FluidPasses, PositionsStayOnTheDishAndBadOnesAreIgnored) {
    Rig r;
    r.fluid->OnStiringPositionChanged({0.2f, -0.1f});
    // One bad component discards the whole position: the finite 0.3 and 0.1 must not get through
    // either.
    r.fluid->OnStiringPositionChanged({NAN, 0.3f});
    r.fluid->OnStiringPositionChanged({0.1f, INFINITY});
    EXPECT_EQ(r.fluid->currentPosition(), glm::vec2(0.2f, -0.1f));
    // Finite positions outside the dish are clamped on each axis to the range -0.5 to 0.5 instead
    // of being dropped.
    r.fluid->OnStiringPositionChanged({7.0f, -9.0f});
    EXPECT_EQ(r.fluid->currentPosition(), glm::vec2(0.5f, -0.5f));
}

TEST(FluidPasses, StopKeepsTheBuffersAndStartingAgainRemakesThem) {
    Rig r;
    r.fluid->OnSimulationStartRequested();
    r.fluid->Simulate(1.0f / 60.0f, 0.0);
    r.fluid->OnSimulationStopRequested();
    r.ledger->calls.clear();
    r.fluid->Update();  // off: nothing runs
    r.rt->Step();
    EXPECT_TRUE(r.ledger->calls.empty());
    EXPECT_EQ(r.ledger->live.size(), 7u);
    EXPECT_FALSE(r.fluid->canSimulate());

    r.fluid->OnSimulationStartRequested();
    auto texts = r.ledger->Texts();
    // An assertion that ends the test, because the checks below index up to 15 and would read past
    // the end of a shorter list.
    ASSERT_EQ(texts.size(), 7u + 7u + 2u);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(texts[i].rfind("release ", 0), 0u) << texts[i];
    for (int i = 7; i < 14; ++i) EXPECT_EQ(texts[i].rfind("create ", 0), 0u) << texts[i];
    EXPECT_EQ(texts[14], "load surface _colorRT1");
    EXPECT_EQ(texts[15], "load surface _colorRT2");
    // The colour buffers start their turns again from the first.
    r.ledger->calls.clear();
    // The one frame before the stop stored _colorRT2, so without a reset this frame would store
    // _colorRT1.
    r.fluid->Simulate(1.0f / 60.0f, 0.0);
    EXPECT_EQ(r.ledger->Texts().back(), "store surface _colorRT2");
}

TEST(FluidPasses, RunsEachFrameWhileOnAndFreesItsBuffersWhenDestroyed) {
    Rig r;
    r.rt->Step();
    EXPECT_TRUE(r.ledger->calls.empty());  // off until asked
    r.fluid->OnSimulationStartRequested();
    for (int i = 0; i < 3; ++i) r.rt->Step();
    // A simulated frame stores the surface once, so three steps mean three stores.
    EXPECT_EQ(r.ledger->stores, 3);
    EXPECT_EQ(r.ledger->live.size(), 7u);
    // The component goes with its object, so r.fluid must not be used from here on; the checks go
    // through the ledger, which the rig holds itself.
    Destroy(&r.fluid->gameObject());
    r.rt->Step();
    EXPECT_TRUE(r.ledger->live.empty());
}

TEST(FluidPasses, AFrameWithoutTimeMovesNothing) {
    Rig r;
    r.fluid->OnSimulationStartRequested();
    r.ledger->calls.clear();
    r.fluid->Simulate(0.0f, 1.0);
    // NAN compares false with everything, so a plain "dt <= 0" test would let it through; it has
    // to be turned away before the first backend call.
    r.fluid->Simulate(NAN, 1.0);
    EXPECT_TRUE(r.ledger->calls.empty());
}

TEST(FluidOption, TheCommandLineChoosesTheBackend) {
    auto cpu = ParseCommandLine({"--headless", "--fluid", "cpu"});
    EXPECT_TRUE(cpu.error.empty());
    // The choice reaches the game as a "fluid=..." entry in gameArgs, searched for by value so
    // that its place in the list does not matter.
    EXPECT_NE(std::find(cpu.config.gameArgs.begin(), cpu.config.gameArgs.end(), "fluid=cpu"), cpu.config.gameArgs.end());
    auto gpu = ParseCommandLine({"--fluid", "gpu"});
    EXPECT_NE(std::find(gpu.config.gameArgs.begin(), gpu.config.gameArgs.end(), "fluid=gpu"), gpu.config.gameArgs.end());
    // An unknown backend name and a missing value are both reported through the error text.
    EXPECT_FALSE(ParseCommandLine({"--fluid", "tpu"}).error.empty());
    EXPECT_FALSE(ParseCommandLine({"--fluid"}).error.empty());
}
