/*
 * Drives a StateMachine through three states that write each enter and exit into one shared log,
 * then compares the whole log, so a missing, doubled or misplaced call fails. The log is global
 * and is emptied before each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/states/StateMachine.h"

namespace {
enum class Id { A, B, C };
std::vector<std::string> gLog;

struct Logged : State {
    explicit Logged(std::string n) : name(std::move(n)) {}
    std::string name;
    // Runs after the enter line is logged, so whatever a nested switch logs comes behind it.
    std::function<void()> onEnter;
    void OnEnter() override {
        gLog.push_back(name + ".enter");
        if (onEnter) onEnter();
    }
    void OnExit() override { gLog.push_back(name + ".exit"); }
};
}  // namespace

class StateMachineTest : public ::testing::Test {
protected:
    void SetUp() override { gLog.clear(); }
    // Declared before the machine, which is given their addresses, so they are built first and
    // destroyed last.
    Logged a{"A"}, b{"B"}, c{"C"};
    StateMachine<Id> machine{{Id::A, &a}, {Id::B, &b}, {Id::C, &c}};
};

TEST_F(StateMachineTest, SwitchExitsBeforeEnteringAndSameStateReenters) {
    EXPECT_EQ(machine.GetCurrentState(), nullptr);
    machine.SwitchState(Id::A);
    machine.SwitchState(Id::B);
    machine.SwitchState(Id::B);
    EXPECT_EQ(gLog, (std::vector<std::string>{"A.enter", "A.exit", "B.enter", "B.exit", "B.enter"}));
    EXPECT_EQ(machine.GetCurrentState(), &b);
}

TEST_F(StateMachineTest, StateSkippingItselfPassesWithinOneCall) {
    // B's OnEnter switches on to C: the current state already names B while it enters.
    b.onEnter = [&] {
        EXPECT_EQ(machine.GetCurrentState(), &b);
        machine.SwitchState(Id::C);
    };
    machine.SwitchState(Id::A);
    // The inner switch to C finishes first; the outer call must not set the current state back to
    // B as it returns.
    machine.SwitchState(Id::B);
    EXPECT_EQ(gLog, (std::vector<std::string>{"A.enter", "A.exit", "B.enter", "B.exit", "C.enter"}));
    EXPECT_EQ(machine.GetCurrentState(), &c);
}

TEST_F(StateMachineTest, ResetExitsOnceAndLeavesNoState) {
    machine.Reset();  // nothing current: nothing happens
    EXPECT_TRUE(gLog.empty());
    machine.SwitchState(Id::A);
    machine.Reset();
    EXPECT_EQ(machine.GetCurrentState(), nullptr);
    machine.SwitchState(Id::B);  // no exit of A again
    EXPECT_EQ(gLog, (std::vector<std::string>{"A.enter", "A.exit", "B.enter"}));
}
