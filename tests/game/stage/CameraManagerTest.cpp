// The camera shots: which shot each operation turns off and on, what turning every play shot
// off leaves alone, the decoration events that pick a shot, and the game's camera following them.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/camera/CameraRig.h"
#include "engine/core/Core.h"
#include "game/services/VeskManager.h"
#include "game/flow/GameFlow.h"
#include "game/nailart/MarblePaintingController.h"
#include "game/phases/PaintableController.h"
#include "game/stage/CameraManager.h"
#include "support/game/GameHarness.h"
#include "support/CoreTestRuntime.h"

namespace {
// Builds a bare CameraManager by hand, with eleven shots and a brain but no salon scene, so a test
// can set any starting mix of shots and see exactly which ones an operation changes.
class CameraManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        rt = coretest::MakeRuntime();
        cm = &engine::CreateGameObject("CameraManager").AddComponent<CameraManager>();
        // Each row pairs a name with a pointer to the manager's field, so one loop makes the
        // object, fills the field and files it in cams. The names are the keys that Only and
        // Active use, so they must match the strings in the tests.
        for (auto [name, field] : std::initializer_list<std::pair<const char*, engine::GameObject* CameraManager::*>>{
                 {"cam1", &CameraManager::cam1}, {"cam2", &CameraManager::cam2}, {"cam3", &CameraManager::cam3},
                 {"cam4", &CameraManager::cam4}, {"cam5", &CameraManager::cam5}, {"cam5_1", &CameraManager::cam5_1},
                 {"cam6", &CameraManager::cam6}, {"camPainting", &CameraManager::camPainting},
                 {"camMarblePainting", &CameraManager::camMarblePainting},
                 {"character_cam1", &CameraManager::character_cam1}, {"character_cam2", &CameraManager::character_cam2}}) {
            auto& cam = engine::CreateGameObject(name);
            cam.AddComponent<engine::VirtualCamera>();
            cam.SetActive(false);
            cm->*field = &cam;
            cams[name] = &cam;
        }
        // The blend time starts at 0, so a value of 1 read later can only come from the operation
        // under test.
        cm->mainCamera = &engine::CreateGameObject("MainCamera");
        brain = &cm->mainCamera->AddComponent<engine::CameraBrain>();
        brain->SetDefaultBlend(0.0f);
    }
    // The names of the active shots, in alphabetical order.
    std::string Active() const {
        std::string out;
        // The map walks its keys in byte order, which the expected strings must follow: digits
        // come before capitals, so cam6 stands before camMarblePainting, and the character shots
        // come last. Each shot's own flag is read.
        for (auto& [name, cam] : cams)
            if (cam->activeSelf()) out += (out.empty() ? "" : " ") + name;
        return out;
    }
    // Makes the given shots the only active ones, whatever an earlier step left on. Each name must
    // be a key of cams, because operator[] would add a null entry for an unknown one and SetActive
    // would then be called through it.
    void Only(std::initializer_list<const char*> names) {
        for (auto& [name, cam] : cams) cam->SetActive(false);
        for (const char* n : names) cams[n]->SetActive(true);
    }

    // Owns the runtime for the length of the test; the plain pointers below own nothing.
    std::unique_ptr<engine::Runtime> rt;
    CameraManager* cm = nullptr;
    engine::CameraBrain* brain = nullptr;
    std::map<std::string, engine::GameObject*> cams;
};
}  // namespace

TEST_F(CameraManagerTest, EachOperationTurnsOneShotOffAndAnotherOn) {
    // One row of the table: the operation, the shot it must turn off and the shot it must turn on.
    struct Case {
        std::function<void()> op;
        const char* off;
        const char* on;
    };
    CameraManager& m = *cm;
    const Case cases[] = {
        {[&] { m.FilingCamera1(); }, "cam1", "cam3"},
        {[&] { m.FilingCamera2(); }, "cam3", "cam4"},
        {[&] { m.EndFiling(); }, "cam4", "cam3"},
        {[&] { m.EndStencilPattern(); }, "cam3", "cam1"},
        {[&] { m.EndStencilColor(); }, "cam3", "cam5"},
        {[&] { m.CelebrationScreen(); }, "cam5", "cam5_1"},
        {[&] { m.EndCelebrationCam(); }, "cam5_1", "cam6"},
        {[&] { m.EndScoringCam(); }, "cam6", "cam1"},
        {[&] { m.CharacterSittingCam(); }, "character_cam1", "character_cam2"},
        {[&] { m.CharacterStandingCam(); }, "character_cam2", "character_cam1"},
    };
    for (const Case& c : cases) {
        // No row names cam2, so it is lit as a bystander: an operation that cleared every shot, or
        // left its old one on, would give a different list.
        Only({c.off, "cam2"});
        c.op();
        // Puts the two names in the order Active gives them: cam1 sorts before cam2 and gives
        // "cam1 cam2", while cam3 gives "cam2 cam3".
        EXPECT_EQ(Active(), std::string(c.on) < "cam2" ? std::string(c.on) + " cam2" : "cam2 " + std::string(c.on))
            << c.off << " -> " << c.on;
    }
}

TEST_F(CameraManagerTest, ANailWithOneFilingSideNeverShowsTheSecondView) {
    Only({"cam1"});
    cm->FilingCamera1();
    // Turning off a shot that is already off and on one that is already on must do no harm, so
    // cam3 from the first call simply stays.
    cm->EndFiling();  // without FilingCamera2: cam4 was never on
    EXPECT_EQ(Active(), "cam3");
}

TEST_F(CameraManagerTest, TheSalonShotsBlendOverOneSecond) {
    cm->CharacterSittingCam();
    EXPECT_FLOAT_EQ(brain->DefaultBlend(), 1.0f);
    // Cleared between the two calls, or the 1 left by sitting down would let the standing check
    // pass by itself.
    brain->SetDefaultBlend(0.0f);
    cm->CharacterStandingCam();
    EXPECT_FLOAT_EQ(brain->DefaultBlend(), 1.0f);
    brain->SetDefaultBlend(0.0f);
    cm->EndFiling();  // a play shot leaves the blend time alone
    EXPECT_FLOAT_EQ(brain->DefaultBlend(), 0.0f);
}

TEST_F(CameraManagerTest, TurningAllPlayShotsOffKeepsTheCelebrationAndSalonShots) {
    // All eleven shots are lit, so the three left in the expected list are exactly those the call
    // spares; the other eight must go off.
    Only({"cam1", "cam2", "cam3", "cam4", "cam5", "cam5_1", "cam6", "camPainting", "camMarblePainting", "character_cam1",
          "character_cam2"});
    cm->DeactivateAllCameras();
    EXPECT_EQ(Active(), "cam5_1 character_cam1 character_cam2");
}

TEST_F(CameraManagerTest, PaintingAndMarbleEventsPickTheirShots) {
    // cam5_1 is lit beside the play shot to show that these events clear the play shots only: cam1
    // goes, cam5_1 stays through both.
    Only({"cam1", "cam5_1"});
    cm->OnPaintingStartRequested();
    EXPECT_EQ(Active(), "cam5_1 camPainting");
    cm->OnBluringStartRequested();
    EXPECT_EQ(Active(), "cam3 cam5_1");

    // Only the start of pouring and the end of dipping change the shot.
    Only({"cam1"});
    // Steps arrive here as plain numbers. The last test of this file raises the enum values
    // instead, so it would show if the pouring and dipping constants stopped matching them.
    cm->OnMarbleStepStarted(3);  // stirring
    cm->OnMarbleStepStarted(CameraManager::kMarbleDipping);
    cm->OnMarbleStepFinished(CameraManager::kMarblePouring);
    cm->OnMarbleStepFinished(3);
    EXPECT_EQ(Active(), "cam1");
    cm->OnMarbleStepStarted(CameraManager::kMarblePouring);
    EXPECT_EQ(Active(), "camMarblePainting");
    cm->OnMarbleStepFinished(CameraManager::kMarbleDipping);
    EXPECT_EQ(Active(), "cam3");
}

TEST(BackgroundController, OnlyTheFirstControllerStaysAndItKeepsTheBannerHeight) {
    auto rt = coretest::MakeRuntime();
    auto& first = engine::CreateGameObject("Background").AddComponent<BackgroundController>();
    EXPECT_EQ(BackgroundController::Instance(), &first);
    // Held by a handle because the object is expected to vanish during the next step; the handle
    // then tests false, where a plain reference would dangle.
    engine::Handle<engine::GameObject> second(&engine::CreateGameObject("Background2"));
    second->AddComponent<BackgroundController>();
    rt->Step();
    EXPECT_EQ(BackgroundController::Instance(), &first);
    EXPECT_FALSE(second);  // the second controller removed its own object
    // Raised after the second controller is gone, to show that the survivor still listens.
    VeskBanners::OnStatusChangeEvent().Raise(150);
    EXPECT_EQ(first.lastBannerHeight, 150);
}

// In the game as built, the camera follows the decoration steps by itself: each step's event,
// raised as the step raises it, makes its shot the live one (or leaves the shot alone).
TEST(CameraShots, TheGamesCameraFollowsThePaintingBlurAndMarbleSteps) {
    GameHarness game({.storedProgress = R"({"currentLevel":5})"});
    game.Start();
    game.Flow()->_SwitchState(GameState::Play);
    game.Wait(0.6);
    auto* cm = game.FindComponent<CameraManager>(true);
    ASSERT_NE(cm, nullptr);
    auto* brain = cm->mainCamera->GetComponent<engine::CameraBrain>();
    ASSERT_NE(brain, nullptr);
    // Runs two frames before asking the brain, so that a raised event has time to reach the live
    // camera. With no live camera it gives "none", which matches no row's shot.
    auto live = [&] {
        game.Step(2);
        engine::VirtualCamera* v = brain->ActiveVirtualCamera();
        return v ? v->gameObject().name : std::string("none");
    };
    const std::string before = live();
    // If the painting shot were live already, the first row would pass without the event doing
    // anything.
    ASSERT_NE(before, "camPainting");
    struct Case {
        const char* what;
        std::function<void()> raise;
        std::string shot;  // "" leaves the live shot as it was
    };
    using Sub = MarblePaintingSubState;
    // The order of the rows matters, since each starts from the shot the row before left. The end
    // of pouring, for example, must keep the marble shot that its start brought up.
    const Case cases[] = {
        {"painting starts", [] { PaintableController::RequestPaintingStart().Raise(); }, "camPainting"},
        {"blurring starts", [] { PaintableController::RequestBluringStart().Raise(); }, "cam3"},
        {"marble stirring starts", [] { MarblePaintingController::StepStarted.Raise(Sub::Stiring); }, ""},
        {"marble dipping starts", [] { MarblePaintingController::StepStarted.Raise(Sub::Dipping); }, ""},
        {"marble pouring starts", [] { MarblePaintingController::StepStarted.Raise(Sub::Pouring); }, "camMarblePainting"},
        {"marble pouring ends", [] { MarblePaintingController::StepFinished.Raise(Sub::Pouring); }, ""},
        {"marble stirring ends", [] { MarblePaintingController::StepFinished.Raise(Sub::Stiring); }, ""},
        {"marble dipping ends", [] { MarblePaintingController::StepFinished.Raise(Sub::Dipping); }, "cam3"},
        {"painting starts again", [] { PaintableController::RequestPaintingStart().Raise(); }, "camPainting"},
    };
    std::string shown = before;
    for (const Case& c : cases) {
        c.raise();
        // Carries the expected shot over the empty rows: camPainting, then cam3 for three rows,
        // camMarblePainting for three, cam3, and camPainting again.
        if (!c.shot.empty()) shown = c.shot;
        EXPECT_EQ(live(), shown) << c.what;
    }
}
