// What a headless run of the app draws: only the frames it writes out, while every frame's game
// work (updates, systems) still runs; a capture asked for between frames draws that frame first.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "support/CoreTestRuntime.h"

using namespace engine;

namespace {

// A headless platform that claims a GL context, so frames can be drawn (nothing really is).
class DrawablePlatform final : public Platform {
public:
    void Poll(PlatformEvents&) override {}
    bool HasGraphics() const override { return true; }
    glm::ivec2 DrawableSize() const override { return {540, 960}; }
    ViewRect View() const override { return {}; }
    double Seconds() const override { return 0.0; }
    bool Headless() const override { return true; }
};

struct CountingSystem : System {
    int updates = 0;
    std::vector<uint64_t> drawnFrames;
    void OnUpdate() override { ++updates; }
    void OnRender() override { drawnFrames.push_back(Time::FrameCount()); }
};

struct DrawnRun {
    std::unique_ptr<Runtime> rt;
    CountingSystem counter;
    std::vector<std::pair<std::string, uint64_t>> written;  // file, frame it showed
    explicit DrawnRun(RunConfig cfg) {
        cfg.headless = true;
        cfg.render = true;
        rt = std::make_unique<Runtime>(std::move(cfg), std::make_unique<DrawablePlatform>());
        rt->AddSystem(&counter, 100);
        rt->captureFrame = [this](const std::filesystem::path& file) {
            written.emplace_back(file.string(), counter.drawnFrames.empty() ? 0 : counter.drawnFrames.back());
            return true;
        };
    }
    ~DrawnRun() { rt->RemoveSystem(&counter); }
};

}  // namespace

TEST(DrawOnlyCaptures, AHeadlessRunDrawsJustTheFramesItWritesAndRunsEveryOther) {
    RunConfig cfg;
    cfg.drawOnlyCaptures = true;
    cfg.maxFrames = 120;
    cfg.screenshots = {{"a.png", 0.5}, {"b.png", 1.5}};
    DrawnRun run(cfg);
    EXPECT_EQ(run.rt->Run(), 0);
    EXPECT_EQ(run.counter.updates, 120);
    EXPECT_EQ(run.counter.drawnFrames, (std::vector<uint64_t>{30, 90}));
    ASSERT_EQ(run.written.size(), 2u);
    EXPECT_EQ(run.written[0], (std::pair<std::string, uint64_t>{"a.png", 30}));
    EXPECT_EQ(run.written[1], (std::pair<std::string, uint64_t>{"b.png", 90}));
    EXPECT_EQ(run.rt->framesDrawn(), 2u);
}

TEST(DrawOnlyCaptures, ACaptureBetweenFramesDrawsThatFrameOnceAndEveryFrameIsDrawnOtherwise) {
    RunConfig only;
    only.drawOnlyCaptures = true;
    DrawnRun a(only);
    for (int i = 0; i < 10; ++i) a.rt->Step();
    EXPECT_TRUE(a.counter.drawnFrames.empty());
    EXPECT_TRUE(a.rt->Capture("now.png"));
    EXPECT_TRUE(a.rt->Capture("again.png"));  // the same frame: not drawn twice
    EXPECT_EQ(a.counter.drawnFrames, (std::vector<uint64_t>{10}));

    DrawnRun every(RunConfig{});
    for (int i = 0; i < 10; ++i) every.rt->Step();
    EXPECT_EQ(every.counter.drawnFrames.size(), 10u);
}
