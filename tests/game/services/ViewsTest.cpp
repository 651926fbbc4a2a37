// The splash scene and the small views: the splash waits for the remote configuration (and in a
// window for its warm-up, a piece a frame) and then loads the main scene with the services kept; localised text views; the native-campaign
// overlay staying hidden; the turning view; the quad sized to its sprite; the caught drop.
#include <gtest/gtest.h>

#include <chrono>
#include <glm/gtc/quaternion.hpp>
#include <thread>

#include "ServicesTestKit.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/platform/Platform.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/screenshot/Screenshot.h"
#include "engine/ui/Ui.h"
#include "game/services/AudioController.h"
#include "game/services/GameServices.h"
#include "game/services/HapticsManager.h"
#include "game/services/LocalizedText.h"
#include "game/services/NativeCampaignController.h"
#include "game/services/SmallViews.h"
#include "game/services/SplashScreen.h"
#include "game/services/VeskManager.h"

namespace {

using servicestest::MakeRuntime;

// Runs the splash scene and the small view components in real runtimes and checks what they leave
// in the scene after some frames. The splash tests register both scenes, load "Splash" and step
// until the remote report, successful or failed, lets "MainScene" replace it. The view tests add
// one component to a new object, set its fields and then step or call its handler directly. The
// last test draws with a graphics context, and is skipped where there is none.
TEST(SplashScreen, WaitsForTheRemoteConfigurationThenLoadsTheMainScene) {
    for (const char* remote : {"remote=ok", "remote=fail"}) {
        SCOPED_TRACE(remote);
        auto rt = MakeRuntime({.gameArgs = {remote}});
        int mainBuilt = 0;
        RegisterSplashScene(*rt);
        rt->RegisterScene("MainScene", [&] { ++mainBuilt; });
        rt->LoadSceneNow("Splash");
        ASSERT_NE(rt->scene().Find("Splash"), nullptr);
        // Half the fetch delay, so the report is still due and the splash must still be the active
        // scene.
        servicestest::StepSeconds(*rt, VeskManager::Instance().embedded()->settings().remoteFetchSeconds * 0.5);
        EXPECT_EQ(rt->activeScene(), "Splash");
        servicestest::StepSeconds(*rt, 1.0);
        EXPECT_EQ(rt->activeScene(), "MainScene");
        EXPECT_EQ(mainBuilt, 1);
        EXPECT_EQ(rt->scene().Find("Splash"), nullptr);
        // The services made by the splash live on in the main scene.
        EXPECT_NE(AudioController::instance, nullptr);
        EXPECT_NE(HapticsManager::Find(), nullptr);
        EXPECT_NE(NativeCampaignController::instance, nullptr);
        rt.reset();
        // Clears the services and the SDK, so the "remote=fail" pass is not answered by the report
        // of the pass before.
        engine::Singletons::DestroyAll();
    }
}

// A window's clock: each poll is one frame of 1/60 s later.
class WindowClockPlatform final : public engine::Platform {
public:
    void Poll(engine::PlatformEvents&) override { mNow += 1.0 / 60.0; }
    bool HasGraphics() const override { return false; }
    glm::ivec2 DrawableSize() const override { return {540, 960}; }
    engine::ViewRect View() const override { return {}; }
    double Seconds() const override { return mNow; }
    bool Headless() const override { return false; }

private:
    double mNow = 0.0;
};

// In a window (or a browser) the splash makes the main scene's art a piece at a time, a piece at
// least each frame, and loads the main scene only when all of it is made and the remote
// configuration is in; its bar shows how far it got. Each piece here takes longer than a frame's
// share, so exactly one runs a frame, however fast the machine.
TEST(SplashScreen, InAWindowTheWarmUpRunsAPieceAFrameBeforeTheMainSceneLoads) {
    engine::RunConfig cfg;
    cfg.render = false;
    auto rt = std::make_unique<engine::Runtime>(cfg, std::make_unique<WindowClockPlatform>());
    const int pieces = 40;  // more frames than the remote configuration takes (0.5 s)
    std::vector<uint64_t> ranAt;
    std::vector<std::function<void()>> steps;
    for (int i = 0; i < pieces; ++i)
        steps.push_back([&] {
            ranAt.push_back(rt->frame());
            std::this_thread::sleep_for(std::chrono::duration<double>(SplashScreen::kWarmUpSecondsPerFrame * 1.1));
        });
    SplashScreen::SetWarmUp(std::move(steps));
    int mainBuilt = 0;
    RegisterSplashScene(*rt);
    rt->RegisterScene("MainScene", [&] { ++mainBuilt; });
    rt->LoadSceneNow("Splash");
    engine::GameObject* fill = rt->scene().Find("Splash/Canvas/Bar/Fill");
    ASSERT_NE(fill, nullptr);
    for (int frame = 0; frame < pieces / 2; ++frame) rt->Step();
    EXPECT_EQ(ranAt.size(), static_cast<size_t>(pieces / 2));
    EXPECT_FLOAT_EQ(fill->GetComponent<engine::RectTransform>()->anchorMax.x, 0.5f);
    for (int frame = pieces / 2; frame < pieces - 1; ++frame) rt->Step();
    EXPECT_EQ(mainBuilt, 0) << "the remote configuration is in, the art is not yet";
    rt->Step();
    rt->Step();
    EXPECT_EQ(mainBuilt, 1);
    ASSERT_EQ(ranAt.size(), static_cast<size_t>(pieces));
    for (int i = 0; i < pieces; ++i) EXPECT_EQ(ranAt[i], static_cast<uint64_t>(i + 1));
    rt.reset();
    engine::Singletons::DestroyAll();

    // Headless, the splash goes on to the main scene as before, the warm-up left alone.
    int ran = 0;
    SplashScreen::SetWarmUp({[&] { ++ran; }});
    rt = MakeRuntime();
    mainBuilt = 0;
    RegisterSplashScene(*rt);
    rt->RegisterScene("MainScene", [&] { ++mainBuilt; });
    rt->LoadSceneNow("Splash");
    EXPECT_FALSE(rt->scene().FindIncludingInactive("Bar")->activeSelf());
    servicestest::StepSeconds(*rt, 1.0);
    EXPECT_EQ(mainBuilt, 1);
    EXPECT_EQ(ran, 0);
    SplashScreen::SetWarmUp({});
    rt.reset();
    engine::Singletons::DestroyAll();
}

TEST(SplashScreen, AReadyReportBeforeTheSplashIsBuiltStillLoadsTheMainScene) {
    auto rt = MakeRuntime();
    int mainBuilt = 0;
    rt->RegisterScene("MainScene", [&] { ++mainBuilt; });
    GameServices::Start();
    // The report arrives before any splash exists to hear it. A splash that only waited for the
    // event would stay up for good; it also has to take note of a report already made.
    VeskManager::Instance().embedded()->ReportRemoteFetch(true);
    RegisterSplashScene(*rt);
    rt->LoadSceneNow("Splash");
    // Two frames without any fetch delay are enough for the scene change.
    rt->Step();
    rt->Step();
    EXPECT_EQ(mainBuilt, 1);
}

TEST(LocalizedText, ShowsTheKeysTextOnItsFirstFrame) {
    auto rt = MakeRuntime({}, {"zh-CN"});
    GameServices::Start();
    auto& label = engine::CreateUiObject("label", nullptr).gameObject().AddComponent<engine::Text>();
    LocalizedText::Attach(label, "settings");
    auto& missing = engine::CreateUiObject("missing", nullptr).gameObject().AddComponent<engine::Text>();
    LocalizedText::Attach(missing, "no_such_key");
    rt->Step();
    EXPECT_EQ(label.text, "设置");
    // An unknown key shows the fallback text on screen instead of leaving the label blank.
    EXPECT_EQ(missing.text, "Localized text not found");
}

TEST(NativeCampaignController, StaysHiddenAndHidesWhenDisabled) {
    auto rt = MakeRuntime();
    GameServices::Start();
    NativeCampaignController* nc = NativeCampaignController::instance;
    ASSERT_NE(nc, nullptr);
    rt->Step();
    EXPECT_FALSE(nc->NativeCampaignBg->activeSelf());
    // The overlay is made visible by hand, since it starts hidden and the checks after disabling
    // would otherwise pass without anything having happened.
    nc->NativeCampaignBg->SetActive(true);
    nc->NativeCampaignRawImage->color.a = 1.0f;
    nc->gameObject().SetActive(false);
    // No step in between: disabling the controller hides the background and clears the image's
    // alpha at once.
    EXPECT_FALSE(nc->NativeCampaignBg->activeSelf());
    EXPECT_EQ(nc->NativeCampaignRawImage->color.a, 0.0f);
    GameServices::Start();  // a second start makes no second overlay
    // The controller's object is inactive at this point; passing true makes the search count it as
    // well.
    EXPECT_EQ(rt->scene().FindObjectsOfType<NativeCampaignController>(true).size(), 1u);
}

TEST(Rotter, TurnsRotSpeedTurnsPerMinute) {
    auto rt = MakeRuntime({.frameTime = 1.0 / 50.0});
    auto& r = engine::CreateGameObject("rays").AddComponent<Rotter>();
    // Ten turns a minute are 3600 degrees in 60 seconds; the run of 50 frames of 0.02 seconds
    // covers one second.
    r.rotSpeed = 10.0f;  // 60 degrees a second
    servicestest::StepSeconds(*rt, 1.0);
    // Turns the x axis by the object's rotation and reads the angle back in the xy plane, so a
    // positive result means counter-clockwise about z. One frame turns 1.2 degrees, and the
    // tolerance of 1.5 just covers being a frame off.
    glm::vec3 axisPoint = r.transform().localRotation() * glm::vec3(1.0f, 0.0f, 0.0f);
    EXPECT_NEAR(glm::degrees(std::atan2(axisPoint.y, axisPoint.x)), 60.0f, 1.5f);
}

TEST(ResizeQuadToSprite, SizesTheQuadToTheSpritesAspect) {
    auto rt = MakeRuntime();
    engine::Log::StartCapture();
    // Has no sprite, so it should log the message checked below and not disturb the run.
    auto& none = engine::CreateGameObject("none").AddComponent<ResizeQuadToSprite>();
    (void)none;
    auto& obj = engine::CreateGameObject("quad");
    auto& renderer = obj.AddComponent<engine::MeshRenderer>();
    // Kept by the test as well, so it can tell whether the component replaced the renderer's mesh
    // or changed one that others may use.
    auto shared = std::make_shared<engine::Mesh>();
    renderer.mesh = shared;
    std::vector<uint8_t> pixels(200 * 100 * 4, 255);
    auto& resize = obj.AddComponent<ResizeQuadToSprite>();
    // Set after the component was added but before the first frame, so the component must not need
    // its sprite any earlier than that.
    resize.spriteToUse = engine::Sprite::FromPixels(200, 100, pixels.data());
    rt->Step();
    EXPECT_TRUE(engine::Log::CapturedContains("Please assign a sprite to 'spriteToUse' in the Inspector."));
    ASSERT_NE(renderer.mesh, shared);  // its own copy
    ASSERT_EQ(renderer.mesh->vertices.size(), 4u);
    // For 200 by 100 pixels the height is 1 and the width is the aspect, 2, both centred: x runs
    // from -1 to 1 and y from -0.5 to 0.5. Vertex 0 is the lower left corner and vertex 3 the
    // upper right.
    EXPECT_EQ(renderer.mesh->vertices[0], glm::vec3(-1.0f, -0.5f, 0.0f));
    EXPECT_EQ(renderer.mesh->vertices[3], glm::vec3(1.0f, 0.5f, 0.0f));
    EXPECT_EQ(renderer.mesh->triangleCount(), 2);
    // The picture keeps its 2:1 aspect on screen.
    glm::vec3 s = obj.transform().localScale();
    // The object's scale is included because uneven scaling would distort the picture even with a
    // correct mesh. The mesh is 2 by 1, so the ratio stays 2 only while the x and y scales are
    // equal.
    float width = (renderer.mesh->vertices[1].x - renderer.mesh->vertices[0].x) * s.x;
    float height = (renderer.mesh->vertices[2].y - renderer.mesh->vertices[0].y) * s.y;
    EXPECT_FLOAT_EQ(width / height, 2.0f);
}

// Stands in for the brush tip: a component, so it can sit on the tagged object, and a DropCounter,
// so a caught drop can report to it.
class CountingTip : public engine::Component, public DropCounter {
public:
    int drops = 0;
    void AddDrop() override { ++drops; }
};

TEST(DisintegrateDrop, IsCaughtOnceByTheBrushTip) {
    auto rt = MakeRuntime();
    auto& tipObj = engine::CreateGameObject("tip");
    tipObj.tag = "brushTip";
    auto& tip = tipObj.AddComponent<CountingTip>();
    auto& tipCollider = tipObj.AddComponent<engine::SphereCollider>();
    auto& otherObj = engine::CreateGameObject("finger");
    auto& other = otherObj.AddComponent<engine::SphereCollider>();

    auto& drop = engine::CreateGameObject("drop").AddComponent<DisintegrateDrop>();
    drop.OnTriggerEnter(other);  // not the tip
    EXPECT_FALSE(drop.startDisintegrating);
    drop.OnTriggerEnter(tipCollider);
    // The repeated contact must change nothing; the count of 1 below shows that the drop reported
    // itself once.
    drop.OnTriggerEnter(tipCollider);
    EXPECT_TRUE(drop.startDisintegrating);
    // The caught drop becomes a child of the tip and so moves along with it.
    EXPECT_EQ(drop.transform().parent(), &tipObj.transform());
    EXPECT_EQ(tip.drops, 1);

    // Same component and same collider, but the object is named "droplet" instead of "drop"; it is
    // neither caught nor counted.
    auto& droplet = engine::CreateGameObject("droplet").AddComponent<DisintegrateDrop>();
    droplet.OnTriggerEnter(tipCollider);
    EXPECT_FALSE(droplet.startDisintegrating);
    EXPECT_EQ(tip.drops, 1);
}

TEST(HitPointFollower, MovesTheToolToEachHit) {
    auto rt = MakeRuntime();
    engine::Event<glm::vec3> hits;
    auto& toolObj = engine::CreateGameObject("brush");
    {
        auto& f = engine::CreateGameObject("follower").AddComponent<HitPointFollower>();
        f.tool = &toolObj;
        f.Follow(hits);
        // The tool moves inside Raise, so its position can be checked without a step.
        hits.Raise({1.0f, 2.0f, 3.0f});
        EXPECT_EQ(toolObj.transform().position(), glm::vec3(1.0f, 2.0f, 3.0f));
        engine::Destroy(&f.gameObject());
    }
    rt->Step();
    // The event outlives the follower, so a listener left behind would be called on a destroyed
    // component at the next hit.
    EXPECT_EQ(hits.ListenerCount(), 0u);
}

TEST(SplashScreen, LooksLikeTheGame) {
    // Rendering is switched on here, unlike in MakeRuntime, and the platform comes from the engine
    // so that it can offer a graphics context.
    engine::RunConfig cfg{.headless = true, .render = true};
    engine::Runtime rt(cfg, engine::CreatePlatform(cfg));
    if (!rt.platform().HasGraphics()) GTEST_SKIP() << "no GL context here";
    engine::Renderer::Install(rt);
    RegisterSplashScene(rt);
    // An empty main scene, so that the splash has a registered scene to load should it move on.
    rt.RegisterScene("MainScene", [] {});
    rt.LoadSceneNow("Splash");
    for (int i = 0; i < 3; ++i) rt.Step();
    auto file = std::filesystem::path(::testing::TempDir()) / "splash.png";
    ASSERT_TRUE(engine::Screenshot::Capture(file));
    std::cout << "splash picture: " << file << std::endl;
    engine::Bitmap pic = engine::Screenshot::CaptureBitmap();
    // Samples one pixel in the middle of the width and at two fifths of the height.
    glm::u8vec4 bg = pic.Pixel(pic.width / 2, pic.height * 2 / 5);
    EXPECT_GT(bg.r, 230);  // the soft pink background, not black
}

}  // namespace
