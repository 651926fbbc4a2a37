// The haptics switch and the rate-limited vibration pattern: impulses of each strength obey
// HapticsStatus, steady movement gives about 13 light impulses a second and resting gives none,
// the switch silences the pattern without stopping its routine, and VibrateStop reopens it.
#include <gtest/gtest.h>

#include "ServicesTestKit.h"
#include "engine/haptics/Haptics.h"
#include "game/progress/Progress.h"
#include "game/services/GameServices.h"
#include "game/services/HapticsManager.h"
#include "game/services/RateLimitedVibration.h"

namespace {

using servicestest::MakeRuntime;

// A tool that moves every frame while `moving` is set, as a drag tool does.
class MovingTool : public engine::Component {
public:
    RateLimitedVibration vibrate{*this};
    bool moving = true;
    void Update() override {
        if (moving) vibrate.OnMoved();
    }
};

class HapticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        rt = MakeRuntime({.frameTime = 1.0 / 60.0});
        GameServices::Start();
        tool = &rt->scene().CreateObject("tool").AddComponent<MovingTool>();
    }
    int Impulses() const { return engine::Haptics::Get().TotalCount(); }

    std::unique_ptr<engine::Runtime> rt;
    MovingTool* tool = nullptr;
};

TEST_F(HapticsTest, EachImpulseObeysTheSwitch) {
    tool->moving = false;
    HapticsManager* h = HapticsManager::Find();
    ASSERT_NE(h, nullptr);
    using Trigger = void (HapticsManager::*)();
    const std::pair<Trigger, engine::HapticImpact> impulses[] = {
        {&HapticsManager::TriggerLightImpact, engine::HapticImpact::Light},
        {&HapticsManager::TriggerMediumImpact, engine::HapticImpact::Medium},
        {&HapticsManager::TriggerHeavyImpact, engine::HapticImpact::Heavy},
    };
    for (bool on : {true, false}) {
        Progress::Instance().SetHapticsStatus(on);
        for (auto [trigger, impact] : impulses) {
            int before = engine::Haptics::Get().Count(impact);
            (h->*trigger)();
            EXPECT_EQ(engine::Haptics::Get().Count(impact), before + (on ? 1 : 0));
        }
    }
}

TEST_F(HapticsTest, SteadyMovementGivesAboutThirteenLightImpulsesASecond) {
    Progress::Instance().SetHapticsStatus(true);
    servicestest::StepSeconds(*rt, 1.0);
    EXPECT_GE(Impulses(), 11);
    EXPECT_LE(Impulses(), 14);
    EXPECT_EQ(engine::Haptics::Get().Count(engine::HapticImpact::Light), Impulses());
    // Never two within 0.075 s.
    const auto& recent = engine::Haptics::Get().Recent();
    for (size_t i = 1; i < recent.size(); ++i) EXPECT_GE(recent[i].time - recent[i - 1].time, 0.075 - 1e-6);

    // A resting finger gives nothing.
    tool->moving = false;
    int before = Impulses();
    servicestest::StepSeconds(*rt, 1.0);
    EXPECT_EQ(Impulses(), before);
}

TEST_F(HapticsTest, SwitchingHapticsOffSilencesThePatternButItKeepsRunning) {
    Progress::Instance().SetHapticsStatus(false);
    int framesWithRoutine = 0;
    for (int frame = 0; frame < 60; ++frame) {
        rt->Step();
        if (tool->IsRoutineRunning(RateLimitedVibration::kRoutineName)) ++framesWithRoutine;
    }
    EXPECT_EQ(Impulses(), 0);
    EXPECT_EQ(framesWithRoutine, 60);  // the routine runs on while the finger moves

    Progress::Instance().SetHapticsStatus(true);
    servicestest::StepSeconds(*rt, 0.5);
    EXPECT_GE(Impulses(), 5);
}

TEST_F(HapticsTest, VibrateStopLetsTheNextMovementVibrateAtOnce) {
    Progress::Instance().SetHapticsStatus(true);
    tool->moving = false;
    tool->vibrate.OnMoved();
    EXPECT_EQ(Impulses(), 1);
    tool->vibrate.OnMoved();  // inside the window: nothing
    EXPECT_EQ(Impulses(), 1);
    tool->vibrate.VibrateStop();
    EXPECT_FALSE(tool->vibrate.isVibrating());
    EXPECT_FALSE(tool->IsRoutineRunning(RateLimitedVibration::kRoutineName));
    tool->vibrate.OnMoved();
    EXPECT_EQ(Impulses(), 2);
}

}  // namespace
