// Screenshots of the game view: written as PNG where asked, scaled for thumbnails, and a clear
// failure when nothing is drawn.
#include <epoxy/gl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/render/RenderFixture.h"
#include "engine/screenshot/Screenshot.h"

using namespace engine;
namespace PM = engine::ProceduralMesh;

namespace {

// The fixture only names a folder and never creates it, so a test that needs it beforehand must
// make it. The process id in the name keeps test processes running at the same time out of each
// other's files.
class ScreenshotTest : public rendertest::GlRender {
protected:
    void SetUp() override {
        // GTEST_SKIP in the base leaves only the base's SetUp, so the line below still runs. The
        // test body is then skipped, but TearDown is not.
        rendertest::GlRender::SetUp();
        dir = std::filesystem::temp_directory_path() / ("ns-shot-" + std::to_string(::getpid()));
    }
    void TearDown() override {
        // A folder that was never made is not an error here, so tests that write nothing need no
        // special case.
        std::filesystem::remove_all(dir);
        rendertest::GlRender::TearDown();
    }
    std::filesystem::path dir;
};

}  // namespace

TEST_F(ScreenshotTest, CaptureWritesWhatThePlayerSees) {
    MakeCamera({0, 0, -5}, {1, 1, 1, 1});
    // Green on the left half of the view, white on the right.
    MakeObject("Left", PM::Quad({.size = {4, 10}}), Unlit({0, 1, 0, 1}), {-2, 0, 0});
    rt->Step();
    // None of these folders exist yet, so the capture has to create the whole chain.
    auto file = dir / "Resources" / "SnapShot" / "shot.png";
    ASSERT_TRUE(Screenshot::Capture(file));
    Bitmap img = LoadPng(file);
    ASSERT_EQ(img.width, 90);
    ASSERT_EQ(img.height, 160);
    EXPECT_EQ(img.Pixel(10, 80), glm::u8vec4(0, 255, 0, 255));
    EXPECT_EQ(img.Pixel(80, 80), glm::u8vec4(255, 255, 255, 255));
    // No temporary file is left next to it.
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".tmp"));
}

TEST_F(ScreenshotTest, CaptureScaledKeepsTheAspectAndAveragesColours) {
    MakeCamera({0, 0, -5}, {1, 0, 0, 1});
    rt->Step();
    auto file = dir / "thumb.png";
    // 45 is the wanted width; the height follows from the 90 x 160 view, 160 * 45 / 90 = 80.
    ASSERT_TRUE(Screenshot::CaptureScaled(file, 45));
    Bitmap img = LoadPng(file);
    EXPECT_EQ(img.width, 45);
    EXPECT_EQ(img.height, 80);
    EXPECT_EQ(img.Pixel(20, 40), glm::u8vec4(255, 0, 0, 255));
}

TEST_F(ScreenshotTest, CaptureBitmapIsOpaqueEvenOverATransparentClear) {
    // The clear has alpha 0, yet the picture must come back with alpha 255.
    MakeCamera({0, 0, -5}, {0, 0, 1, 0});
    rt->Step();
    Bitmap img = Screenshot::CaptureBitmap();
    ASSERT_FALSE(img.empty());
    EXPECT_EQ(img.Pixel(5, 5), glm::u8vec4(0, 0, 255, 255));
}

TEST_F(ScreenshotTest, TheScenePictureLeavesOutWhatIsDrawnOverTheScene) {
    // Something drawn into the game view after the 3D renderer, as the interface is.
    struct Overlay : System {
        void OnRender() override {
            glEnable(GL_SCISSOR_TEST);
            // The scissor confines the clear to a 30 x 30 corner, which holds pixel (5, 5) but not
            // (80, 80) or (10, 120).
            glScissor(0, 0, 30, 30);
            glClearColor(1, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT);
            glDisable(GL_SCISSOR_TEST);
        }
    } overlay;
    rt->AddSystem(&overlay, 200);
    MakeCamera({0, 0, -5}, {1, 1, 1, 1});
    MakeObject("Left", PM::Quad({.size = {4, 10}}), Unlit({0, 1, 0, 1}), {-2, 0, 0});
    rt->Step();
    const Bitmap seen = Screenshot::CaptureBitmap();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.Pixel(5, 5), glm::u8vec4(255, 0, 0, 255));

    // No step runs in between, so both pictures show the same frame.
    const Bitmap scene = Screenshot::CaptureSceneBitmap();
    ASSERT_EQ(scene.width, seen.width);
    ASSERT_EQ(scene.height, seen.height);
    EXPECT_EQ(scene.Pixel(5, 5), glm::u8vec4(0, 255, 0, 255));
    EXPECT_EQ(scene.Pixel(80, 80), glm::u8vec4(255, 255, 255, 255));
    // Away from the overlay both pictures agree.
    EXPECT_EQ(scene.Pixel(10, 120), seen.Pixel(10, 120));
    // The overlay lives on this test's stack while the runtime lasts until TearDown, so it has to
    // be unregistered first.
    rt->RemoveSystem(&overlay);
    // The next frame still draws into the game view.
    EXPECT_EQ(Frame().Pixel(80, 80), glm::u8vec4(255, 255, 255, 255));
}

TEST_F(ScreenshotTest, UnwritablePlaceFailsCleanly) {
    MakeCamera();
    rt->Step();
    std::filesystem::create_directories(dir);
    auto blocker = dir / "file";
    { std::ofstream(blocker) << "x"; }
    // A regular file stands where the parent folder should be, so this fails whatever the user's
    // permissions.
    EXPECT_FALSE(Screenshot::Capture(blocker / "shot.png"));
}

TEST(Screenshot, WithoutDrawingItFailsAndSaysWhy) {
    // This run needs no GL, so the test does without the fixture and is not skipped on machines
    // that lack it.
    RunConfig cfg{.headless = true, .render = false};
    Runtime rt(cfg, CreatePlatform(cfg));
    Renderer::Install(rt);
    rt.Step();
    Log::StartCapture();
    EXPECT_FALSE(Screenshot::Capture(std::filesystem::temp_directory_path() / "never.png"));
    EXPECT_TRUE(Log::CapturedContains("Screenshot"));
    EXPECT_FALSE(rt.Capture(std::filesystem::temp_directory_path() / "never.png"));
}
