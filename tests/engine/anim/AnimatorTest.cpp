// Animator: clip events once per pass, parameters, transitions, cross-fades and tracks.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "engine/anim/Anim.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/Platform.h"

using namespace engine;

namespace {
// Drives small state machines by hand and checks what they leave behind: events fired, the current
// state and values written to objects. Clips go into a controller as named states joined by
// transitions, an Animator on a scene object plays that controller, and handlers subscribed before
// the first step record what happens. In the fixture tests time passes only through Advance,
// called directly or by Run, so the expected numbers follow from step size times step count. The
// last test hands the advancing to a headless Runtime instead.
std::shared_ptr<AnimationClip> Clip(std::string name, float length, bool loop) {
    auto c = std::make_shared<AnimationClip>(std::move(name), loop);
    c->SetLength(length);
    return c;
}

class AnimatorTest : public ::testing::Test {
protected:
    // Members are built in declaration order, so the scene must stand before obj, which is created
    // from it. The scene owns the object and obj is just a reference, so a test that destroys the
    // figure must not touch obj afterwards.
    Scene scene;
    GameObject& obj = scene.CreateObject("figure");

    Animator& Make(std::shared_ptr<AnimatorController> c) { return obj.AddComponent<Animator>(std::move(c)); }
    static void Run(Animator& a, float dt, int steps) {
        for (int i = 0; i < steps; ++i) a.Advance(dt);
    }
};
}  // namespace

TEST_F(AnimatorTest, ClipEventsFireOncePerPassWhateverTheStepSize) {
    // A clip of 1 s with events at its start, middle and end; played 2.5 s.
    for (bool loop : {false, true}) {
        // Some steps land exactly on the event times (0.25, 0.5), others jump across them (0.3,
        // 0.7), and a step of 1.0 takes in a whole pass, so several events fall due in a single
        // update.
        for (float dt : {0.1f, 0.25f, 0.3f, 0.5f, 0.7f, 1.0f}) {
            SCOPED_TRACE(std::string(loop ? "loop" : "once") + " step " + std::to_string(dt));
            // A new object per case keeps the counts of one animator apart from those of the cases
            // before it.
            GameObject& o = scene.CreateObject("o");
            auto clip = Clip("c", 1.0f, loop);
            clip->AddEvent(0.0f, "start").AddEvent(0.5f, "mid").AddEvent(1.0f, "end");
            auto ctrl = std::make_shared<AnimatorController>();
            ctrl->AddState("S", clip);
            auto& a = o.AddComponent<Animator>(ctrl);
            std::map<std::string, int> count;
            auto sub = a.ClipEvent.Subscribe([&](std::string_view n) { ++count[std::string(n)]; });
            // Rounded to whole steps, so the time really played differs from 2.5 s: 0.3 gives 8
            // steps and 2.4 s, 0.7 gives 4 steps and 2.8 s, 1.0 gives 3 steps and 3.0 s. All of
            // them run past the end of the clip, which the non-looping case needs.
            int steps = static_cast<int>(std::lround(2.5f / dt));
            Run(a, dt, steps);
            if (!loop) {
                EXPECT_EQ(count["start"], 1);
                EXPECT_EQ(count["mid"], 1);
                EXPECT_EQ(count["end"], 1);
            } else {
                float played = dt * steps;
                // The start event fires once on entry and again at each wrap, hence the extra 1.
                // For steps of 0.7, 2.8 s are played: start 1 + 2 = 3, middle floor(3.3) = 3, end
                // 2. The 1e-4 keeps a product that lands just under a whole number from losing a
                // pass.
                EXPECT_EQ(count["start"], 1 + static_cast<int>(std::floor(played + 1e-4f)));
                EXPECT_EQ(count["mid"], static_cast<int>(std::floor(played + 0.5f + 1e-4f)));
                EXPECT_EQ(count["end"], static_cast<int>(std::floor(played + 1e-4f)));
            }
        }
    }
}

TEST_F(AnimatorTest, CustomerWalkInSitAndWalkOut) {
    auto walkIn = Clip("WalkIn", 2.0f, false);
    walkIn->AddEvent(2.0f, "CharacterMovedIn");
    auto sit = Clip("Sit", 1.0f, false);
    sit->AddEvent(0.5f, "CharacterSitting");
    auto idle = Clip("Idle", 1.0f, true);
    auto walkOut = Clip("WalkOut", 1.5f, false);
    walkOut->AddEvent(1.5f, "CharacterMovedOut");
    auto ctrl = std::make_shared<AnimatorController>();
    ctrl->AddBool("walkOut").AddBool("skipWalkOut");
    ctrl->AddState("WalkIn", walkIn);
    ctrl->AddState("Sit", sit);
    ctrl->AddState("Idle", idle);
    ctrl->AddState("WalkOut", walkOut);
    // Exit time is a fraction of the clip, not seconds: 1.0 on the 2 s walk means leaving after 2
    // s.
    ctrl->AddTransition("WalkIn", "Sit").ExitTime(1.0f);
    ctrl->AddTransition("Sit", "Idle").ExitTime(1.0f);
    ctrl->AddAnyStateTransition("WalkOut").When("walkOut");
    ctrl->AddAnyStateTransition("WalkOut").When("skipWalkOut");

    Animator& a = Make(ctrl);
    std::vector<std::string> log;
    auto s1 = a.OnEvent("CharacterMovedIn", [&] { log.push_back("in"); });
    auto s2 = a.OnEvent("CharacterSitting", [&] { log.push_back("sitting"); });
    auto s3 = a.OnEvent("CharacterMovedOut", [&] { log.push_back("out"); });
    Run(a, 0.1f, 10);
    EXPECT_EQ(a.CurrentStateName(), "WalkIn");
    // Ten steps of 0.1 are 1 s of a 2 s clip, so half of it.
    EXPECT_NEAR(a.NormalizedTime(), 0.5f, 1e-4f);
    Run(a, 0.1f, 10);
    // The update that reaches 2 s both fires the event on the last frame and leaves for Sit. An
    // event at the very end must not be lost to the transition that happens there.
    EXPECT_EQ(log, (std::vector<std::string>{"in"}));
    EXPECT_EQ(a.CurrentStateName(), "Sit");
    // 3 s cover the 1 s Sit with its event at 0.5 s, and then loops of Idle, which has no way out
    // until a bool is set.
    Run(a, 0.1f, 30);
    EXPECT_EQ(a.CurrentStateName(), "Idle");
    EXPECT_EQ(log, (std::vector<std::string>{"in", "sitting"}));
    a.SetBool("walkOut", true);
    a.Advance(0.1f);
    EXPECT_EQ(a.CurrentStateName(), "WalkOut");
    Run(a, 0.1f, 30);  // the bool stays set: the any-state transition does not restart its own state
    EXPECT_EQ(log, (std::vector<std::string>{"in", "sitting", "out"}));
    EXPECT_EQ(a.CurrentStateName(), "WalkOut");
}

TEST_F(AnimatorTest, TriggersAreConsumedByTheTransitionThatUsesThem) {
    auto ctrl = std::make_shared<AnimatorController>();
    ctrl->AddTrigger("ColorChange");
    ctrl->AddState("Idle", Clip("Idle", 1.0f, true));
    ctrl->AddState("Change", Clip("Change", 0.5f, false));
    // No exit time here, so the condition alone decides and the change comes on the update after
    // the trigger is set, wherever Idle is in its loop.
    ctrl->AddTransition("Idle", "Change").When("ColorChange");
    ctrl->AddTransition("Change", "Idle").ExitTime(1.0f);
    Animator& a = Make(ctrl);
    int entered = 0;
    // The comparison adds 1 for Change and 0 for other states, so the entries into Idle do not
    // count.
    auto sub = a.StateEntered.Subscribe([&](std::string_view s) { entered += s == "Change"; });
    a.Advance(0.1f);
    a.SetTrigger("ColorChange");
    a.Advance(0.1f);
    EXPECT_EQ(a.CurrentStateName(), "Change");
    // 1 s is twice the length of Change, which leaves time to be back in Idle. Were the trigger
    // still set there, Change would be entered a second time and the count below would be 2.
    Run(a, 0.1f, 10);
    EXPECT_EQ(a.CurrentStateName(), "Idle");
    EXPECT_EQ(entered, 1);  // the trigger was used up
    // A trigger set while no transition needs it waits until one does.
    a.SetTrigger("ColorChange");
    a.Advance(0.1f);
    EXPECT_EQ(entered, 2);
}

TEST_F(AnimatorTest, FloatAndIntConditions) {
    auto ctrl = std::make_shared<AnimatorController>();
    ctrl->AddFloat("speed").AddInt("stage");
    ctrl->AddState("A", Clip("A", 1.0f, true));
    ctrl->AddState("B", Clip("B", 1.0f, true));
    ctrl->AddState("C", Clip("C", 1.0f, true));
    ctrl->AddTransition("A", "B").When("speed", ConditionMode::Greater, 0.5f);
    ctrl->AddTransition("B", "C").When("stage", ConditionMode::Equals, 3);
    Animator& a = Make(ctrl);
    // Exactly the threshold: Greater is strict, so 0.5 does not pass 0.5.
    a.SetFloat("speed", 0.5f);
    a.Advance(0.1f);
    EXPECT_EQ(a.CurrentStateName(), "A");
    a.SetFloat("speed", 0.6f);
    a.Advance(0.1f);
    EXPECT_EQ(a.CurrentStateName(), "B");
    a.SetInteger("stage", 2);
    a.Advance(0.1f);
    EXPECT_EQ(a.CurrentStateName(), "B");
    a.SetInteger("stage", 3);
    a.Advance(0.1f);
    EXPECT_EQ(a.CurrentStateName(), "C");
    // Unlike a trigger, a number keeps its value after a transition has used it.
    EXPECT_EQ(a.GetInteger("stage"), 3);
    EXPECT_NEAR(a.GetFloat("speed"), 0.6f, 1e-6f);
}

TEST_F(AnimatorTest, TracksWriteTheirValues) {
    GameObject& hair = scene.CreateObject("hair", &obj.transform());
    GameObject& spark = scene.CreateObject("spark", &obj.transform());
    // Starts at a value the track cannot produce (its keys run from 0 to 100), so a setter that is
    // never called shows up.
    float weight = -1.0f;
    glm::vec4 tint(0.0f);
    std::vector<float> sampled;
    auto clip = Clip("Show", 2.0f, false);
    clip->LocalPosition("", {{0.0f, {0, 0, 0}}, {2.0f, {0, 4, 0}}})
        .LocalScale("hair", {{0.0f, glm::vec3(1.0f), Ease::InQuad}, {1.0f, glm::vec3(3.0f)}})
        .LocalEulerAngles("hair", {{0.0f, {0, 0, 0}}, {2.0f, {0, 180, 0}}})
        .Active("spark", {{0.0f, false}, {1.5f, true}})
        .Float("", "blendShape0", {{0.0f, 0.0f}, {1.0f, 100.0f}}, [&](GameObject&, float v) { weight = v; })
        .Color("hair", "_Color", {{0.0f, {1, 0, 0, 1}}, {2.0f, {0, 0, 1, 1}}},
               [&](GameObject& g, const glm::vec4& c) {
                   EXPECT_EQ(&g, &hair);
                   tint = c;
               })
        .Sampler([&](float time) { sampled.push_back(time); });
    auto ctrl = std::make_shared<AnimatorController>();
    ctrl->AddState("Show", clip);
    Animator& a = Make(ctrl);
    Run(a, 0.25f, 2);  // t = 0.5
    // A quarter of the 2 s between the keys: 4 * 0.25 = 1. The rotation (180 * 0.25 = 45) and the
    // red channel (1 - 0.25 = 0.75) follow the same fraction, while the weight has its last key at
    // 1 s and is already half way.
    EXPECT_NEAR(obj.transform().localPosition().y, 1.0f, 1e-4f);
    EXPECT_NEAR(hair.transform().localScale().x, 1.0f + 2.0f * 0.25f, 1e-4f);  // in-quad between the keys
    EXPECT_NEAR(hair.transform().localEulerAngles().y, 45.0f, 1e-2f);
    EXPECT_FALSE(spark.activeSelf());
    EXPECT_NEAR(weight, 50.0f, 1e-3f);
    EXPECT_NEAR(tint.r, 0.75f, 1e-4f);
    Run(a, 0.25f, 4);  // t = 1.5
    // A switch key takes effect at its own time, 1.5 s, without waiting for a later update. The
    // weight is past its last key by now and holds 100.
    EXPECT_TRUE(spark.activeSelf());
    EXPECT_NEAR(weight, 100.0f, 1e-3f);
    Run(a, 0.25f, 8);  // past the end: held on the last frame
    EXPECT_NEAR(obj.transform().localPosition().y, 4.0f, 1e-4f);
    // The sampler gets the clip time, which stops at the length of 2 s although 3.5 s were played.
    EXPECT_NEAR(sampled.back(), 2.0f, 1e-5f);
}

TEST_F(AnimatorTest, CrossFadeBlendsTheTwoStates) {
    auto left = Clip("Left", 1.0f, true);
    // A single key gives a constant, so x is 0 in one state and 10 in the other, and anything
    // between them comes from the blend alone.
    left->LocalPosition("", {{0.0f, {0, 0, 0}}});
    auto right = Clip("Right", 1.0f, true);
    right->LocalPosition("", {{0.0f, {10, 0, 0}}});
    auto ctrl = std::make_shared<AnimatorController>();
    ctrl->AddBool("go");
    ctrl->AddState("Left", left);
    ctrl->AddState("Right", right);
    ctrl->AddTransition("Left", "Right").When("go").Duration(1.0f);
    Animator& a = Make(ctrl);
    a.Advance(0.1f);
    a.SetBool("go", true);
    a.Advance(0.1f);  // the fade begins
    EXPECT_TRUE(a.IsInTransition());
    EXPECT_EQ(a.NextStateName(), "Right");
    Run(a, 0.1f, 5);
    // The update that began the fade did not move it on, so five steps of 0.1 make half of the 1.0
    // duration: 0 * 0.5 + 10 * 0.5 = 5.
    EXPECT_NEAR(obj.transform().localPosition().x, 5.0f, 1e-3f);
    Run(a, 0.1f, 5);
    EXPECT_FALSE(a.IsInTransition());
    EXPECT_EQ(a.CurrentStateName(), "Right");
    EXPECT_NEAR(obj.transform().localPosition().x, 10.0f, 1e-4f);
}

TEST_F(AnimatorTest, DisablingForgetsStateAndParametersUnlessKept) {
    auto ctrl = std::make_shared<AnimatorController>();
    ctrl->AddBool("fadeOut");
    ctrl->AddState("Loop", Clip("Loop", 1.0f, true));
    ctrl->AddState("Faded", Clip("Faded", 1.0f, false));
    ctrl->AddTransition("Loop", "Faded").When("fadeOut");
    Animator& a = Make(ctrl);
    a.Advance(0.1f);
    a.SetBool("fadeOut", true);
    a.Advance(0.1f);
    EXPECT_EQ(a.CurrentStateName(), "Faded");
    obj.SetActive(false);
    obj.SetActive(true);
    // The parameter is already reset before the next update. If it survived, the transition would
    // fire again from Loop and the state check below would see Faded.
    EXPECT_FALSE(a.GetBool("fadeOut"));
    a.Advance(0.1f);
    EXPECT_EQ(a.CurrentStateName(), "Loop");

    a.keepStateOnDisable = true;
    a.SetBool("fadeOut", true);
    a.Advance(0.1f);
    obj.SetActive(false);
    obj.SetActive(true);
    // Read without an Advance in between, so the values were kept through the disable and not
    // worked out again.
    EXPECT_TRUE(a.GetBool("fadeOut"));
    EXPECT_EQ(a.CurrentStateName(), "Faded");
}

TEST_F(AnimatorTest, PlayAndUnknownNames) {
    auto clip = Clip("coin_bounce", 0.5f, false);
    clip->AddEvent(0.0f, "bounceStart");
    auto ctrl = std::make_shared<AnimatorController>();
    ctrl->AddState("Idle", Clip("Idle", 1.0f, true));
    ctrl->AddState("coin_bounce", clip);
    Animator& a = Make(ctrl);
    int starts = 0;
    auto sub = a.OnEvent("bounceStart", [&] { ++starts; });
    a.Advance(0.1f);
    a.Play("coin_bounce");
    // Play selects the state, and the event at time 0 is checked after an update has run.
    a.Advance(0.1f);
    EXPECT_EQ(a.CurrentStateName(), "coin_bounce");
    EXPECT_EQ(starts, 1);
    a.Play("coin_bounce");  // playing it again restarts it
    a.Advance(0.1f);
    EXPECT_EQ(starts, 2);
    Log::StartCapture();
    // Unknown names are reported in the log and otherwise ignored: no exception, and reading the
    // parameter later gives false.
    a.SetBool("stopShake", true);
    a.Play("missing");
    EXPECT_TRUE(Log::CapturedContains("\"stopShake\" does not exist"));
    EXPECT_TRUE(Log::CapturedContains("no state \"missing\""));
    EXPECT_FALSE(a.GetBool("stopShake"));
}

TEST_F(AnimatorTest, AnEventHandlerMayDeactivateOrDestroyTheFigure) {
    auto clip = Clip("WalkOut", 1.0f, false);
    // Both events fall on the same instant, and the handler of the first switches the figure off.
    // The second must then stay silent even though it was due in the same update.
    clip->AddEvent(1.0f, "CharacterMovedOut").AddEvent(1.0f, "After");
    clip->LocalPosition("", {{0.0f, {0, 0, 0}}, {1.0f, {5, 0, 0}}});
    auto ctrl = std::make_shared<AnimatorController>();
    ctrl->AddState("WalkOut", clip);
    Animator& a = Make(ctrl);
    int after = 0;
    auto s1 = a.OnEvent("CharacterMovedOut", [&] {
        obj.SetActive(false);
        // Destruction waits for the end of the frame, so the animator still exists while its own
        // handler runs.
        scene.Destroy(obj);
    });
    auto s2 = a.OnEvent("After", [&] { ++after; });
    Run(a, 0.5f, 2);
    EXPECT_EQ(after, 0);  // playback stopped when the object went inactive
    scene.RunEndOfFrame();
    EXPECT_EQ(scene.Find("figure"), nullptr);
}

TEST(AnimatorRuntime, AnimatorsAdvanceWithTheFrames) {
    RunConfig cfg{.headless = true, .frameTime = 0.1, .render = false};
    Runtime rt(cfg, CreatePlatform(cfg));
    // Installed before the first animator is made, so that the frames of this runtime advance it.
    AnimatorSystem::Install(rt);
    auto clip = std::make_shared<AnimationClip>("Walk");
    clip->LocalPosition("", {{0.0f, {0, 0, 0}}, {1.0f, {0, 0, 2}}}).AddEvent(1.0f, "Arrived");
    auto ctrl = std::make_shared<AnimatorController>();
    ctrl->AddState("Walk", clip);
    GameObject& g = CreateGameObject("walker");
    auto& a = g.AddComponent<Animator>(ctrl);
    int arrived = 0;
    auto sub = a.OnEvent("Arrived", [&] { ++arrived; });
    for (int i = 0; i < 5; ++i) rt.Step();
    // Five frames of the fixed 0.1 s are half of the way from 0 to 2. No wall clock is involved.
    EXPECT_NEAR(g.transform().localPosition().z, 1.0f, 1e-4f);
    for (int i = 0; i < 10; ++i) rt.Step();
    EXPECT_EQ(arrived, 1);
    EXPECT_EQ(AnimatorSystem::Instance().Count(), 1u);
    Destroy(&g);
    rt.Step();
    // The system must let go of an animator whose object was destroyed, or it would advance a dead
    // component.
    EXPECT_EQ(AnimatorSystem::Instance().Count(), 0u);
}
