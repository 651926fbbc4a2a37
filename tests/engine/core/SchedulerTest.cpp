/*
 * Drives a component's delayed calls and coroutines through a stepped runtime and checks when they
 * run, repeat, stop and end. Each test gets a new runtime with one host object. The coroutines
 * write to a log or counter owned by the test, so their progress can be read between steps, which
 * the tests take with Step or StepSeconds.
 */
#include <gtest/gtest.h>

#include "support/CoreTestRuntime.h"

using namespace engine;

namespace {
struct Host : Component {};

// The coroutine holds a reference, not a copy, so the log must outlive each resume.
Routine Steps(std::vector<std::string>& log) {
    log.push_back("begin");
    co_await Wait(0.5);
    log.push_back("after wait");
    co_await NextFrame();
    log.push_back("next frame");
}

Routine Child(std::vector<std::string>& log) {
    log.push_back("child begin");
    co_await Wait(0.1);
    log.push_back("child end");
}

Routine Parent(std::vector<std::string>& log) {
    co_await Child(log);
    log.push_back("parent after child");
}

// Has no end of its own and counts before it first waits, so merely starting it makes ticks 1.
Routine Forever(int& ticks) {
    for (;;) {
        ++ticks;
        co_await NextFrame();
    }
}
}  // namespace

class SchedulerTest : public ::testing::Test {
protected:
    void SetUp() override {
        rt = coretest::MakeRuntime();
        host = &rt->scene().CreateObject("host").AddComponent<Host>();
    }
    std::unique_ptr<Runtime> rt;
    Host* host = nullptr;
};

TEST_F(SchedulerTest, InvokeRunsOnceAfterItsDelay) {
    int calls = 0;
    host->Invoke("Spawn", 0.5f, [&] { ++calls; });
    coretest::StepSeconds(*rt, 0.45);
    EXPECT_EQ(calls, 0);
    coretest::StepSeconds(*rt, 0.1);
    EXPECT_EQ(calls, 1);
    coretest::StepSeconds(*rt, 1.0);
    EXPECT_EQ(calls, 1);
}

TEST_F(SchedulerTest, InvokeRepeatingKeepsItsRateAndCancelStopsIt) {
    int calls = 0;
    // One call at the start and 3.0 / 0.075 = 40 repeats make 41. At 60 steps a second the
    // interval is 4.5 frames; rounding each one up to 5 would give only about 37.
    host->InvokeRepeating("Tick", 0.0f, 0.075f, [&] { ++calls; });  // faster than... 13.3 per second
    coretest::StepSeconds(*rt, 3.0);
    EXPECT_NEAR(calls, 41, 1);
    host->CancelInvoke("Tick");
    EXPECT_FALSE(host->IsInvoking("Tick"));
    coretest::StepSeconds(*rt, 1.0);
    EXPECT_NEAR(calls, 41, 1);
}

TEST_F(SchedulerTest, InvokesSurviveDeactivationButNotDestruction) {
    int calls = 0;
    host->Invoke("A", 0.1f, [&] { ++calls; });
    host->gameObject().SetActive(false);
    coretest::StepSeconds(*rt, 0.2);
    EXPECT_EQ(calls, 1);
    host->gameObject().SetActive(true);
    host->Invoke("B", 0.1f, [&] { ++calls; });
    Destroy(&host->gameObject());
    coretest::StepSeconds(*rt, 0.5);
    EXPECT_EQ(calls, 1);
}

TEST_F(SchedulerTest, RoutineRunsToFirstWaitAtOnceThenResumesOnTime) {
    std::vector<std::string> log;
    host->StartRoutine("steps", Steps(log));
    EXPECT_EQ(log, (std::vector<std::string>{"begin"}));
    while (log.size() == 1 && rt->time() < 2.0) rt->Step();
    EXPECT_EQ(log.back(), "after wait");
    // A wait can end only on a frame, so it may be up to one frame late.
    EXPECT_NEAR(rt->time(), 0.5, 1.0 / 60 + 1e-6);
    rt->Step();
    EXPECT_EQ(log.back(), "next frame");
    EXPECT_FALSE(host->IsRoutineRunning("steps"));
}

TEST_F(SchedulerTest, AwaitingARoutineWaitsForItsEnd) {
    std::vector<std::string> log;
    host->StartRoutine("p", Parent(log));
    EXPECT_EQ(log, (std::vector<std::string>{"child begin"}));
    coretest::StepSeconds(*rt, 0.2);
    EXPECT_EQ(log, (std::vector<std::string>{"child begin", "child end", "parent after child"}));
}

TEST_F(SchedulerTest, RoutinesStopOnDeactivationAndByName) {
    int ticks = 0;
    host->StartRoutine("loop", Forever(ticks));
    coretest::StepSeconds(*rt, 0.1);
    int seen = ticks;
    host->gameObject().SetActive(false);
    coretest::StepSeconds(*rt, 0.1);
    EXPECT_EQ(ticks, seen);
    EXPECT_FALSE(host->IsRoutineRunning("loop"));
    host->gameObject().SetActive(true);
    host->StartRoutine("loop", Forever(ticks));
    host->StopRoutine("loop");
    // Read after the stop, because StartRoutine has already run the loop once.
    seen = ticks;
    coretest::StepSeconds(*rt, 0.1);
    EXPECT_EQ(ticks, seen);
}

TEST_F(SchedulerTest, RestartReplacesTheRunningRoutine) {
    int a = 0, b = 0;
    host->StartRoutine("r", Forever(a));
    host->RestartRoutine("r", Forever(b));
    coretest::StepSeconds(*rt, 0.1);
    // The first routine ran up to its co_await inside StartRoutine and was replaced before a step
    // could resume it.
    EXPECT_EQ(a, 1);
    EXPECT_GT(b, 3);
    EXPECT_EQ(rt->scene().scheduler().RoutineCount(), 1u);
}

TEST_F(SchedulerTest, RoutineOnDestroyedObjectEnds) {
    int ticks = 0;
    host->StartRoutine("loop", Forever(ticks));
    Destroy(&host->gameObject());
    rt->Step();
    int seen = ticks;
    coretest::StepSeconds(*rt, 0.1);
    EXPECT_EQ(ticks, seen);
    EXPECT_EQ(rt->scene().scheduler().RoutineCount(), 0u);
}

TEST_F(SchedulerTest, RoutineMayStopItselfWhileRunning) {
    struct SelfStopper : Component {
        int runs = 0;
        Routine Body() {
            for (;;) {
                ++runs;
                // The stop comes from inside the running body, which still has to reach co_await;
                // the coroutine frame must live until then and not be resumed afterwards.
                if (runs == 3) StopAllRoutines();
                co_await NextFrame();
            }
        }
    };
    auto& s = rt->scene().CreateObject("s").AddComponent<SelfStopper>();
    s.StartRoutine("body", s.Body());
    coretest::StepSeconds(*rt, 0.2);
    EXPECT_EQ(s.runs, 3);
}
