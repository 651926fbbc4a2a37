// The powdering phase itself: what it turns on and off, the gate kept closed, the blob polled
// only from 3 s after entry and every 0.1 s while the powder is on and the blob ready, and the
// finish at the completion amount (end message, finishing cues, the closing after 2 s, the phase
// over after 4 s), once, with the step's mini-level events.
#include <gtest/gtest.h>

#include "PowderingTestKit.h"

namespace {
using powdertest::Room;

class PowderingPhase : public ::testing::Test {
protected:
    void SetUp() override {
        room = std::make_unique<Room>(R"({"currentLevel":1})", std::vector<std::string>{}, AdMode::Instant, false);
        InputManager::inst->IS_READY_TO_MOVE = true;  // left open by an earlier step
        room->control->OnEnter();                    // level 1 starts at the powdering phase
    }
    void Wait(double seconds) { servicestest::StepSeconds(*room->rt, seconds); }
    float Fill() const { return room->room.progress->fillAmount; }
    bool InPowdering() const { return room->control->CurrentPhase() == PlayPhase::Powdering; }
    powdertest::RecordingStep& step() { return *room->step; }
    int EndMessagesShown() const {
        int n = 0;
        for (engine::Transform* c : room->ui().endMessagesParent->transform().children()) n += c->gameObject().activeSelf();
        return n;
    }
    std::unique_ptr<Room> room;
};

TEST_F(PowderingPhase, EnteringShowsTheStepAndPanelKeepsTheGateClosedAndStartsTheMiniLevel) {
    ASSERT_TRUE(InPowdering());
    EXPECT_TRUE(room->state->powderingStep->activeSelf());
    EXPECT_TRUE(room->room.powderingUiPanel->activeSelf());
    EXPECT_FALSE(InputManager::inst->IS_READY_TO_MOVE);
    EXPECT_EQ(Progress::Instance().CurrentMiniLevel(), 1);
    auto started = Room::Events("miniLevelStarted");
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(*started[0].params.Find("miniMissionName"), AnalyticsValue(std::string("powder")));
    EXPECT_EQ(room->state->powderStepHandler, room->step);
}

TEST_F(PowderingPhase, TheBarFollowsTheBlobOnlyOnceDippedAndReadyAndFromThreeSecondsOn) {
    step().progress = 0.4f;
    step().selected = true;
    step().ready = true;
    Wait(2.9);
    EXPECT_EQ(Fill(), 0.0f);  // no poll yet
    Wait(0.2);
    EXPECT_FLOAT_EQ(Fill(), 0.4f);
    // Not dipped, or the blob not ready: the bar stays where it is, whatever the blob says.
    step().progress = 0.6f;
    step().selected = false;
    Wait(0.3);
    EXPECT_FLOAT_EQ(Fill(), 0.4f);
    step().selected = true;
    step().ready = false;
    Wait(0.3);
    EXPECT_FLOAT_EQ(Fill(), 0.4f);
    step().ready = true;
    Wait(0.15);
    EXPECT_FLOAT_EQ(Fill(), 0.6f);
    EXPECT_FALSE(room->state->donePowdering);
}

TEST_F(PowderingPhase, AtTheCompletionAmountTheNailIsFinishedOnceAndThePhaseEndsFourSecondsLater) {
    step().selected = true;
    step().ready = true;
    // The blob fills at 0.5 a second from 0.6: completion is found at a poll, a little above the amount.
    step().progress = 0.6f;
    const float amount = room->state->completionAmount;
    Wait(3.0);
    while (!room->state->donePowdering) {
        step().progress = std::min(1.0f, step().progress + 0.5f / 60.0f);
        Wait(1.0 / 60.0);
        ASSERT_LT(room->rt->time(), 10.0);
    }
    EXPECT_GE(Fill(), amount);
    EXPECT_LE(Fill(), amount + 0.5f * 0.1f + 0.01f);
    EXPECT_EQ(step().stops, 1);
    EXPECT_EQ(step().completes, 1);
    EXPECT_EQ(step().markersHidden, 1);
    EXPECT_EQ(step().glitters, 1);
    EXPECT_EQ(step().driveOuts, 1);
    EXPECT_EQ(EndMessagesShown(), 1);
    EXPECT_FALSE(InputManager::inst->IS_READY_TO_MOVE);

    // Polling has stopped: a blob that turns ready again finishes nothing twice.
    step().ready = true;
    Wait(1.9);
    EXPECT_EQ(step().stickerOuts, 0);
    EXPECT_EQ(step().stops, 1);
    Wait(0.2);
    EXPECT_EQ(step().stickerOuts, 1);
    Wait(1.8);
    EXPECT_TRUE(InPowdering());
    Wait(0.3);
    EXPECT_EQ(room->control->CurrentPhase(), PlayPhase::Filling);
    EXPECT_EQ(step().completes, 1);

    // Leaving put everything away and closed the mini-level.
    EXPECT_FALSE(room->state->powderingStep->activeSelf());
    EXPECT_FALSE(room->room.powderingUiPanel->activeSelf());
    EXPECT_EQ(step().removes, 1);
    EXPECT_EQ(Fill(), 0.0f);
    auto completed = Room::Events("miniLevelCompleted");
    ASSERT_EQ(completed.size(), 1u);
    EXPECT_EQ(*completed[0].params.Find("miniMissionName"), AnalyticsValue(std::string("powder")));
}

}  // namespace
