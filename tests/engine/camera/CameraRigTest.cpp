// Camera rig: which virtual camera is live, blends over the default blend time, cuts.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/camera/CameraRig.h"
#include "engine/core/Scene.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"

using namespace engine;

namespace {
// Drives the camera system by hand on a bare scene and checks what the main camera ends up
// showing. A test sets up shots and switches them on or off, calls Frame so that the system picks
// one and moves the main camera, then reads the brain's live shot and the camera's pose.
// Activations made between two Frame calls count as simultaneous, so where each Frame call stands
// is part of what is tested. One test uses a whole Runtime instead and reaches the same system
// through Step.
class CameraRigTest : public ::testing::Test {
protected:
    // Declared first because the references below are bound from it in declaration order; it also
    // outlives them on teardown.
    Scene scene;
    GameObject& mainObj = scene.CreateObject("Main Camera");
    Camera& camera = mainObj.AddComponent<Camera>();
    CameraBrain& brain = mainObj.AddComponent<CameraBrain>();

    // The object is active while the component is added, and `active` is applied last. A shot
    // asked for as inactive is therefore already off again when the next Frame runs.
    VirtualCamera& Shot(const char* name, glm::vec3 pos, float fov = 60.0f, bool active = true) {
        GameObject& g = scene.CreateObject(name);
        g.transform().SetPosition(pos);
        auto& v = g.AddComponent<VirtualCamera>();
        v.fieldOfView = fov;
        g.SetActive(active);
        return v;
    }
    // Runs the camera system alone, with no Runtime and so no component updates. `dt` is the
    // length of each pass, not the total: Frame(0.25f, 2) advances 0.5 s.
    void Frame(float dt = 0.1f, int n = 1) {
        for (int i = 0; i < n; ++i) CameraSystem::Instance().Update(dt);
    }
    glm::vec3 Pos() const { return mainObj.transform().position(); }
};
}  // namespace

TEST_F(CameraRigTest, TheMostRecentlyActivatedActiveCameraIsLive) {
    // With no blend time a switch completes in the Frame that notices it, so position can be
    // checked straight away.
    brain.SetDefaultBlend(0.0f);
    VirtualCamera& cam1 = Shot("cam1", {0, 0, 0});
    VirtualCamera& cam3 = Shot("cam3", {3, 0, 0}, 60.0f, false);
    VirtualCamera& cam4 = Shot("cam4", {4, 0, 0}, 60.0f, false);
    Frame();
    EXPECT_EQ(brain.ActiveVirtualCamera(), &cam1);
    cam1.gameObject().SetActive(false);  // FilingCamera1
    cam3.gameObject().SetActive(true);
    Frame();
    EXPECT_EQ(brain.ActiveVirtualCamera(), &cam3);
    cam4.gameObject().SetActive(true);  // on top of cam3, which stays active
    Frame();
    EXPECT_EQ(brain.ActiveVirtualCamera(), &cam4);
    EXPECT_NEAR(Pos().x, 4.0f, 1e-5f);
    cam4.gameObject().SetActive(false);  // back to the one still active
    Frame();
    EXPECT_EQ(brain.ActiveVirtualCamera(), &cam3);
    cam1.SetEnabled(true);
    cam1.gameObject().SetActive(true);  // switched on again: it wins although cam3 is active
    Frame();
    EXPECT_EQ(brain.ActiveVirtualCamera(), &cam1);
    // Off and on again with no Frame between: the net state is unchanged, yet cam3 must win back
    // from cam1.
    cam3.SetEnabled(false);
    cam3.SetEnabled(true);  // the component becoming enabled also counts as an activation
    Frame();
    EXPECT_EQ(brain.ActiveVirtualCamera(), &cam3);
    cam1.gameObject().SetActive(false);
    cam3.gameObject().SetActive(false);
    Frame();
    EXPECT_EQ(brain.ActiveVirtualCamera(), nullptr);
    EXPECT_NEAR(Pos().x, 3.0f, 1e-5f);  // nothing live: the camera stays where it was
}

TEST_F(CameraRigTest, ActivationsInOneFrameAreDecidedByPriorityThenOrder) {
    brain.SetDefaultBlend(0.0f);
    VirtualCamera& low = Shot("low", {1, 0, 0});
    VirtualCamera& high = Shot("high", {2, 0, 0});
    high.priority = 20;
    high.gameObject().SetActive(false);
    high.gameObject().SetActive(true);
    // Switching low last makes it the newest activation, so only priority can explain high winning
    // below.
    low.gameObject().SetActive(false);
    low.gameObject().SetActive(true);  // later, but in the same frame and with a lower priority
    Frame();
    EXPECT_EQ(brain.ActiveVirtualCamera(), &high);
    // No new activation here: with priorities level at 20, the order within that earlier frame
    // decides, and low was the later one.
    low.priority = 20;
    Frame();
    EXPECT_EQ(brain.ActiveVirtualCamera(), &low);
}

TEST_F(CameraRigTest, BlendsOverTheDefaultBlendTimeWithAnEaseInAndOut) {
    brain.SetDefaultBlend(0.0f);
    VirtualCamera& a = Shot("a", {0, 0, 0}, 40.0f);
    Frame();
    VirtualCamera& b = Shot("b", {10, 0, 0}, 80.0f, false);
    b.transform().SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    // Set only after shot a is live, so that just the switch to b is blended.
    brain.SetDefaultBlend(1.0f);
    std::vector<std::pair<VirtualCamera*, VirtualCamera*>> changes;
    // Subscribed once a is live, so the list holds only the switch to b; the one entry expected
    // below shows that a blend's end raises no second event.
    auto sub = brain.LiveCameraChanged.Subscribe([&](VirtualCamera* in, VirtualCamera* out) { changes.push_back({in, out}); });
    b.gameObject().SetActive(true);
    // This pass has a dt of 0.1 s but the camera has not moved: the switching frame uses up none
    // of the blend, so the steps after it land on exactly 0.25, 0.5 and 1.0 s.
    Frame();  // the switch: the blend starts where the camera is
    EXPECT_TRUE(brain.IsBlending());
    EXPECT_NEAR(Pos().x, 0.0f, 1e-5f);
    Frame(0.25f);
    // 3 * 0.25^2 - 2 * 0.25^3 = 0.1875 - 0.03125 = 0.15625 of the 10 units.
    EXPECT_NEAR(Pos().x, 10.0f * 0.15625f, 1e-3f);  // smoothstep(0.25)
    Frame(0.25f);
    EXPECT_NEAR(Pos().x, 5.0f, 1e-3f);
    // Halfway the ease is also 0.5, so the field of view is midway between 40 and 80, and the turn
    // is 45 of 90 degrees.
    EXPECT_NEAR(camera.fieldOfView, 60.0f, 1e-3f);
    EXPECT_NEAR(glm::degrees(glm::angle(mainObj.transform().rotation())), 45.0f, 0.05f);
    Frame(0.25f, 2);
    EXPECT_FALSE(brain.IsBlending());
    EXPECT_NEAR(Pos().x, 10.0f, 1e-5f);
    EXPECT_NEAR(camera.fieldOfView, 80.0f, 1e-5f);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].first, &b);
    EXPECT_EQ(changes[0].second, &a);
    // The live camera moves: the main camera follows it.
    b.transform().SetPosition({12, 0, 0});
    Frame();
    EXPECT_NEAR(Pos().x, 12.0f, 1e-5f);
}

TEST_F(CameraRigTest, BlendTimeChangedBetweenSwitchesAndZeroCuts) {
    brain.SetDefaultBlend(0.0f);
    VirtualCamera& a = Shot("a", {0, 0, 0});
    Frame();
    VirtualCamera& b = Shot("b", {10, 0, 0}, 60.0f, false);
    brain.SetDefaultBlend(0.5f);
    b.gameObject().SetActive(true);
    Frame();
    Frame(0.25f);
    EXPECT_NEAR(Pos().x, 5.0f, 1e-3f);  // half of a 0.5 s blend
    brain.SetDefaultBlend(0.0f);        // changing it does not cut the running blend
    // The blend is now 0.35 s into its 0.5 s; the 0.2 s after it passes the end, and the position
    // must stop at 10 without overshooting.
    Frame(0.1f);
    EXPECT_TRUE(brain.IsBlending());
    Frame(0.2f);
    EXPECT_NEAR(Pos().x, 10.0f, 1e-5f);
    // b stays active, so a has to be switched off and on to become the newest activation.
    a.gameObject().SetActive(false);
    a.gameObject().SetActive(true);  // now a switch with blend time 0 is a cut
    Frame();
    EXPECT_FALSE(brain.IsBlending());
    EXPECT_NEAR(Pos().x, 0.0f, 1e-5f);
    // Interrupting a blend starts the next one from where the camera is.
    brain.SetDefaultBlend(1.0f);
    b.gameObject().SetActive(false);
    b.gameObject().SetActive(true);
    Frame();
    Frame(0.5f);
    EXPECT_NEAR(Pos().x, 5.0f, 1e-3f);
    a.gameObject().SetActive(false);
    a.gameObject().SetActive(true);
    Frame();
    // The switching frame holds the camera at 5, the point the interrupted blend had reached.
    EXPECT_NEAR(Pos().x, 5.0f, 1e-3f);
    Frame(0.5f);
    // Half of the way from 5 back to 0. A blend started from b's own position would give 5 here.
    EXPECT_NEAR(Pos().x, 2.5f, 1e-3f);
}

TEST_F(CameraRigTest, DestroyedLiveCameraHandsOverToTheNextOne) {
    brain.SetDefaultBlend(0.0f);
    VirtualCamera& a = Shot("a", {1, 0, 0});
    Frame();
    VirtualCamera& b = Shot("b", {2, 0, 0});
    Frame();
    EXPECT_EQ(brain.ActiveVirtualCamera(), &b);
    scene.Destroy(b.gameObject());
    // Destruction is deferred to the end of the frame, and with no Runtime stepping this scene the
    // test has to run that itself.
    scene.RunEndOfFrame();
    Frame();
    EXPECT_EQ(brain.ActiveVirtualCamera(), &a);
    EXPECT_NEAR(Pos().x, 1.0f, 1e-5f);
}

TEST(CameraRigRuntime, ALaterFrameBeatsPriorityAndTheBrainRunsAfterLateUpdate) {
    // Each Step is a fixed 0.1 s, so ten steps after the switching one make up the 1 s blend.
    RunConfig cfg{.headless = true, .frameTime = 0.1, .render = false};
    Runtime rt(cfg, CreatePlatform(cfg));
    CameraSystem::Install(rt);
    GameObject& main = CreateGameObject("Main Camera");
    auto& brain = main.AddComponent<CameraBrain>();
    brain.SetDefaultBlend(1.0f);
    GameObject& g1 = CreateGameObject("cam1");
    auto& high = g1.AddComponent<VirtualCamera>();
    high.priority = 100;
    // This step puts the two activations in different frames; without it priority 100 would
    // decide.
    rt.Step();
    EXPECT_EQ(brain.ActiveVirtualCamera(), &high);
    GameObject& g2 = CreateGameObject("cam2");
    g2.transform().SetPosition({0, 0, 10});
    auto& later = g2.AddComponent<VirtualCamera>();
    rt.Step();
    EXPECT_EQ(brain.ActiveVirtualCamera(), &later);
    // Five steps of 0.1 s after the switching step: half the blend, so z is 5 of 10.
    for (int i = 0; i < 5; ++i) rt.Step();
    EXPECT_NEAR(main.transform().position().z, 5.0f, 1e-3f);
    for (int i = 0; i < 5; ++i) rt.Step();
    EXPECT_NEAR(main.transform().position().z, 10.0f, 1e-4f);
    EXPECT_FALSE(brain.IsBlending());
}

TEST_F(CameraRigTest, ABlendStartsFromWhereTheCameraWasPutWhateverShotWasLiveBefore) {
    brain.SetDefaultBlend(1.0f);
    VirtualCamera& far = Shot("far", {100, 0, 0});
    Frame();
    // The first shot to go live is taken at once, although the default blend is already 1 s.
    EXPECT_NEAR(Pos().x, 100.0f, 1e-4f);
    // Put the camera near the next shot, then switch to it: the blend runs from there, not from afar.
    brain.StartFrom({10, 0, 0}, glm::quat(1, 0, 0, 0), 50.0f);
    // Checked before any Frame: StartFrom moves the main camera and its field of view immediately.
    EXPECT_NEAR(Pos().x, 10.0f, 1e-4f);
    EXPECT_FLOAT_EQ(camera.fieldOfView, 50.0f);
    far.gameObject().SetActive(false);
    Shot("near", {12, 0, 0});
    float furthest = 0.0f;
    // The first pass makes the switch and the other eleven give 1.1 s, enough to finish the 1 s
    // blend.
    for (int i = 0; i < 12; ++i) {
        Frame(0.1f);
        furthest = std::max(furthest, Pos().x);
    }
    // The largest x over the whole run is what tells the two cases apart: a blend from the far
    // shot would also end at 12, but would pass through values near 100.
    EXPECT_LE(furthest, 12.0f + 1e-4f);
    EXPECT_NEAR(Pos().x, 12.0f, 1e-4f);
}
