// Tween timing, loops, sequences, callbacks and lifetime, driven by TweenSystem::Advance.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/Anim.h"
#include "engine/anim/UiTweens.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/Platform.h"

using namespace engine;

namespace {
// Creates tweens on scene objects and moves the shared TweenSystem forward by hand, then compares
// the object with the value the ease should give at that moment. A Tween is a handle: it reports
// itself active until the tween ends or is killed, and may be kept after that. Start values are
// read when a tween begins, not when it is made, and many of the expected numbers rest on this.
// Sequences put tweens, pauses and callbacks on one timeline and take over the tweens given to
// them. The last test lets a Runtime supply the time.
class TweenTest : public ::testing::Test {
protected:
    // The order matters: obj is created from the scene and t is taken from obj.
    Scene scene;
    GameObject& obj = scene.CreateObject("obj");
    Transform& t = obj.transform();

    // Each pass is one update of the tween system, which is reached through a singleton. One
    // update of 1 s and ten of 0.1 s cover the same time but may order callbacks differently, as
    // the sequence test shows.
    static void Step(float dt, int times = 1) {
        for (int i = 0; i < times; ++i) TweenSystem::Instance().Advance(dt);
    }
};
}  // namespace

TEST_F(TweenTest, MovesFromTheValueAtItsStartAlongTheEase) {
    t.SetPosition({0, 0, 0});
    Tween tw = Tween::Move(t, {10, 0, 0}, 1.0f).SetEase(Ease::Linear);
    t.SetPosition({2, 0, 0});  // moved before the first update: the tween starts from here
    Step(0.25f);
    EXPECT_NEAR(t.position().x, 2.0f + 8.0f * 0.25f, 1e-4f);
    Step(0.25f);
    EXPECT_NEAR(t.position().x, 6.0f, 1e-4f);
    // Runs to 1.1 s in total; the value stops at the target and does not go past it.
    Step(0.6f);
    EXPECT_NEAR(t.position().x, 10.0f, 1e-5f);
    EXPECT_FALSE(tw.IsActive());
}

TEST_F(TweenTest, DefaultEaseIsOutQuadAndCanBeChanged) {
    Tween::Move(t, {1, 0, 0}, 1.0f);
    Step(0.5f);
    EXPECT_NEAR(t.position().x, 0.75f, 1e-5f);
    Tween::SetDefaultEase(Ease::Linear);
    GameObject& other = scene.CreateObject("other");
    // A second object, because the first tween is still running on obj. Half way, Linear gives 0.5
    // where OutQuad would give 0.75.
    Tween::Move(other.transform(), {1, 0, 0}, 1.0f);
    Step(0.5f);
    EXPECT_NEAR(other.transform().position().x, 0.5f, 1e-5f);
}

TEST_F(TweenTest, OutBackOvershootsTheTargetBeforeSettling) {
    Tween::LocalMove(t, {0, 0, 10}, 1.0f).SetEase(Ease::OutBack);
    float maxZ = 0;
    for (int i = 0; i < 20; ++i) {
        Step(0.05f);
        maxZ = std::max(maxZ, t.localPosition().z);
    }
    // The curve peaks about 10 % over the target, near 11, and steps of 0.05 are fine enough to
    // come close to the peak.
    EXPECT_GT(maxZ, 10.5f);
    EXPECT_NEAR(t.localPosition().z, 10.0f, 1e-5f);
}

TEST_F(TweenTest, DelayWaitsThenReadsTheStartValue) {
    bool started = false;
    Tween::MoveX(t, 10.0f, 1.0f).SetEase(Ease::Linear).SetDelay(0.5f).OnStart([&] { started = true; });
    Step(0.4f);
    EXPECT_FALSE(started);
    // During the delay nothing is written, so the object can still be moved by others.
    EXPECT_EQ(t.position().x, 0.0f);
    t.SetPosition({4, 0, 0});  // changed during the delay
    Step(0.1f);                // delay over: starts at x = 4
    EXPECT_TRUE(started);
    // The delay used up the whole 0.5 s, so no time is left for the move in this update. The next
    // half second covers half of the way from 4 to 10, which is 7.
    EXPECT_NEAR(t.position().x, 4.0f, 1e-5f);
    Step(0.5f);
    EXPECT_NEAR(t.position().x, 7.0f, 1e-4f);
}

TEST_F(TweenTest, LoopTypes) {
    struct Case {
        LoopType type;
        int loops;
        float at;
        float expected;
    };
    // Each loop runs from 0 to 10 in 1 s. At 1.25 s Yoyo is a quarter into its way back, 7.5; at
    // 1.5 s Incremental has added half a loop to a full one, 15. Cases at 9 s are long finished
    // and show the resting value: Yoyo ends at 0 after an even number of loops and at 10 after an
    // odd one. A count of -1 repeats without end.
    const Case cases[] = {
        {LoopType::Restart, 3, 1.5f, 5.0f},      {LoopType::Restart, 3, 2.25f, 2.5f},
        {LoopType::Restart, 3, 9.0f, 10.0f},     {LoopType::Yoyo, 3, 1.25f, 7.5f},
        {LoopType::Yoyo, 3, 2.25f, 2.5f},        {LoopType::Yoyo, 2, 9.0f, 0.0f},
        {LoopType::Yoyo, 3, 9.0f, 10.0f},        {LoopType::Incremental, 3, 1.5f, 15.0f},
        {LoopType::Incremental, 3, 9.0f, 30.0f}, {LoopType::Restart, -1, 100.25f, 2.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.type)) + " loops " + std::to_string(c.loops) + " at " +
                     std::to_string(c.at));
        float v = 0.0f;
        int steps = 0, completes = 0;
        Tween tw = Tween::Float(0.0f, 10.0f, 1.0f, [&](float x) { v = x; })
                       .SetEase(Ease::Linear)
                       .SetLoops(c.loops, c.type)
                       .OnStepComplete([&] { ++steps; })
                       .OnComplete([&] { ++completes; });
        // Advance in quarter seconds so loop ends land exactly on updates.
        for (float done = 0.0f; done + 1e-4f < c.at; done += 0.25f) Step(0.25f);
        EXPECT_NEAR(v, c.expected, 1e-3f);
        // Only tweens that ran out can be checked for completion; the endless one and those
        // stopped part way are still active.
        if (c.loops > 0 && c.at > c.loops) {
            EXPECT_EQ(steps, c.loops);
            EXPECT_EQ(completes, 1);
            EXPECT_FALSE(tw.IsActive());
        }
        // The callbacks refer to locals of this pass, so a tween still running must not live into
        // the next one. For a finished tween the call does nothing.
        tw.Kill();
    }
}

TEST_F(TweenTest, KillAndCompleteCallbacks) {
    std::vector<std::string> log;
    Tween a = Tween::MoveX(t, 10.0f, 1.0f).OnComplete([&] { log.push_back("a complete"); }).OnKill([&] {
        log.push_back("a kill");
    });
    Step(0.1f);
    // A plain kill leaves the object where it is and reports only the kill, not a completion.
    a.Kill();
    EXPECT_FALSE(a.IsActive());
    EXPECT_LT(t.position().x, 10.0f);
    a.Kill(true);  // a dead handle does nothing
    Tween b = Tween::MoveY(t, 5.0f, 1.0f).OnComplete([&] { log.push_back("b complete"); });
    // Killing with true first jumps to the end value and completes, even though this tween has
    // never been updated.
    b.Kill(true);
    EXPECT_NEAR(t.position().y, 5.0f, 1e-5f);
    Tween c = Tween::MoveZ(t, 3.0f, 1.0f).OnComplete([&] { log.push_back("c complete"); });
    c.Complete();
    EXPECT_NEAR(t.position().z, 3.0f, 1e-5f);
    EXPECT_FALSE(c.IsActive());
    // Time going on must not add anything to the log from the three dead tweens.
    Step(2.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"a kill", "b complete", "c complete"}));
}

TEST_F(TweenTest, SequenceOrderOfTweensIntervalsAndCallbacksIsTheSameForAnyStepSize) {
    for (float dt : {0.05f, 0.3f, 0.7f, 5.0f}) {
        SCOPED_TRACE("step " + std::to_string(dt));
        std::vector<std::string> log;
        // Back to the origin, because the pass before left the object at the ends of its moves.
        t.SetPosition({0, 0, 0});
        Tween a = Tween::MoveX(t, 1.0f, 1.0f).OnStart([&] { log.push_back("a start"); }).OnComplete([&] {
            log.push_back("a end");
        });
        Tween b = Tween::MoveX(t, 3.0f, 1.0f).OnStart([&] { log.push_back("b start"); }).OnComplete([&] {
            log.push_back("b end");
        });
        Tween j = Tween::MoveY(t, 2.0f, 0.5f).OnStart([&] { log.push_back("j start"); });
        Tween late = Tween::MoveZ(t, 1.0f, 0.2f).OnStart([&] { log.push_back("insert start"); });
        bool done = false;
        Sequence s = Sequence::Create();
        // The timeline: a from 0 to 1, a pause to 1.5, then b from 1.5 to 2.5 with j beside it
        // until 2.0, as Join starts with the item appended last. Insert places its tween at 0.2
        // without moving the end, so the length stays 2.5.
        s.AppendCallback([&] { log.push_back("cb 0"); })
            .Append(a)
            .AppendInterval(0.5f)
            .AppendCallback([&] { log.push_back("cb 1.5"); })
            .Append(b)
            .Join(j)
            .Insert(0.2f, late)
            .OnComplete([&] { done = true; });
        EXPECT_NEAR(s.Duration(), 2.5f, 1e-5f);
        // The limit of 200 updates keeps a sequence that never completes from hanging the test;
        // the smallest step needs about 50.
        for (int i = 0; i < 200 && !done; ++i) Step(dt);
        EXPECT_TRUE(done);
        if (dt < 1.0f) {
            // Even with steps of 0.7, several items fall due in one update: the step from 1.4 to
            // 2.1 passes the callback at 1.5 and then starts b and j, in that order.
            EXPECT_EQ(log, (std::vector<std::string>{"cb 0", "a start", "insert start", "a end", "cb 1.5", "b start",
                                                     "j start", "b end"}));
        } else {
            // One update over the whole timeline brings each item to its end in timeline order.
            EXPECT_EQ(log, (std::vector<std::string>{"cb 0", "a start", "a end", "insert start", "cb 1.5", "b start",
                                                     "b end", "j start"}));
        }
        // b started from where a ended; j ran beside it.
        EXPECT_NEAR(t.position().x, 3.0f, 1e-5f);
        EXPECT_NEAR(t.position().y, 2.0f, 1e-5f);
        EXPECT_NEAR(t.position().z, 1.0f, 1e-5f);
        EXPECT_FALSE(s.IsActive());
        EXPECT_FALSE(a.IsActive());  // nested tweens go with their sequence
    }
}

TEST_F(TweenTest, SequenceValuesFollowTheTimeline) {
    Tween::SetDefaultEase(Ease::Linear);
    Sequence s = Sequence::Create();
    // The second move takes its start value when its turn comes, at x = 10. Read while building,
    // it would be 0 and there would be no way back to see.
    s.Append(Tween::MoveX(t, 10.0f, 1.0f)).AppendInterval(0.5f).Append(Tween::MoveX(t, 0.0f, 1.0f));
    Step(0.5f);
    EXPECT_NEAR(t.position().x, 5.0f, 1e-4f);
    Step(0.75f);  // 1.25: in the pause
    EXPECT_NEAR(t.position().x, 10.0f, 1e-4f);
    Step(0.75f);  // 2.0: half way back
    EXPECT_NEAR(t.position().x, 5.0f, 1e-4f);
}

TEST_F(TweenTest, LoopingSequenceRewindsItsTweensAndRepeatsCallbacks) {
    Tween::SetDefaultEase(Ease::Linear);
    int calls = 0, loops = 0;
    Sequence s = Sequence::Create();
    s.Append(Tween::MoveX(t, 4.0f, 1.0f))
        .InsertCallback(0.5f, [&] { ++calls; })
        .SetLoops(3, LoopType::Restart)
        .OnStepComplete([&] { ++loops; });
    Step(1.25f);
    EXPECT_NEAR(t.position().x, 1.0f, 1e-4f);  // second loop, from the start again
    // This one update takes in the rest of the second loop and the whole third one. Callbacks of
    // both loops must still run, which makes three calls in all.
    Step(2.0f);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(loops, 3);
    EXPECT_NEAR(t.position().x, 4.0f, 1e-4f);

    Sequence yoyo = Sequence::Create();
    yoyo.Append(Tween::MoveY(t, 2.0f, 1.0f)).SetLoops(2, LoopType::Yoyo);
    // Half a second into the way back of a 1 s move, so half of 2.
    Step(1.5f);
    EXPECT_NEAR(t.position().y, 1.0f, 1e-4f);
    Step(1.0f);
    EXPECT_NEAR(t.position().y, 0.0f, 1e-4f);
}

TEST_F(TweenTest, TweensOfADestroyedObjectAreKilledWithoutCallbacks) {
    GameObject& doomed = scene.CreateObject("doomed");
    bool completed = false, killed = false;
    Tween tw = Tween::Move(doomed.transform(), {5, 5, 5}, 1.0f)
                   .OnComplete([&] { completed = true; })
                   .OnKill([&] { killed = true; });
    // In a sequence, the other tweens go on.
    Sequence s = Sequence::Create();
    // One sequence holds a tween on the doomed object and one on a living object, to show that
    // losing the first does not stop the second.
    s.Append(Tween::Scale(doomed.transform(), 3.0f, 1.0f)).Join(Tween::MoveX(t, 2.0f, 1.0f).SetEase(Ease::Linear));
    Step(0.5f);
    EXPECT_TRUE(tw.IsActive());
    scene.Destroy(doomed);
    // Destroy only marks the object; it is really gone after this call.
    scene.RunEndOfFrame();
    Step(0.1f);
    EXPECT_FALSE(tw.IsActive());
    EXPECT_FALSE(completed);
    // The kill callback stays silent too, unlike after an explicit Kill, so it cannot be relied on
    // for cleaning up after a destroyed object.
    EXPECT_FALSE(killed);
    Step(1.0f);
    EXPECT_NEAR(t.position().x, 2.0f, 1e-4f);
    EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenTest, LinkedGenericTweenAndKillByTarget) {
    GameObject& owner = scene.CreateObject("owner");
    float value = 0;
    // A tween made from a getter and a setter has no object of its own to follow. The link gives
    // it the lifetime of owner.
    Tween linked = Tween::To<float>([&] { return value; }, [&](float v) { value = v; }, 1.0f, 1.0f).SetLink(owner);
    Tween a = Tween::Move(t, {1, 0, 0}, 1.0f);
    Tween b = Tween::Scale(t, 2.0f, 1.0f);
    GameObject& other = scene.CreateObject("other");
    Tween c = Tween::Move(other.transform(), {1, 0, 0}, 1.0f);
    EXPECT_TRUE(Tween::IsTweening(&t));
    // Counts the two tweens on this transform. The one on other and the linked one are not
    // touched.
    EXPECT_EQ(Tween::KillTweensOf(&t), 2);
    EXPECT_FALSE(a.IsActive());
    EXPECT_FALSE(b.IsActive());
    EXPECT_TRUE(c.IsActive());
    EXPECT_FALSE(Tween::IsTweening(&t));
    scene.Destroy(owner);
    scene.RunEndOfFrame();
    Step(0.1f);
    EXPECT_FALSE(linked.IsActive());
    // The owner went before the first update, so the setter never changed the value.
    EXPECT_EQ(value, 0.0f);
}

TEST_F(TweenTest, CallbacksMayCreateAndKillTweens) {
    Tween::SetDefaultEase(Ease::Linear);
    Tween second;
    Tween first = Tween::MoveX(t, 1.0f, 0.5f).OnComplete([&] { second = Tween::MoveX(t, 0.0f, 0.5f); });
    EXPECT_TRUE(first.IsActive());
    Tween self;
    // The handle is declared first and assigned here because the callback refers to it; it is
    // filled before any update can call it.
    self = Tween::MoveY(t, 9.0f, 1.0f).OnUpdate([&] {
        if (t.position().y > 2.0f) self.Kill();
    });
    // Linear over 1 s puts y at 4.5, above the limit of 2, so the second tween kills itself from
    // inside its own update.
    Step(0.5f);
    EXPECT_FALSE(first.IsActive());
    EXPECT_TRUE(second.IsActive());
    EXPECT_NEAR(t.position().x, 1.0f, 1e-5f);  // the new tween starts on the next update
    Step(0.25f);
    EXPECT_NEAR(t.position().x, 0.5f, 1e-4f);
    EXPECT_FALSE(self.IsActive());
    EXPECT_LT(t.position().y, 9.0f);
}

TEST_F(TweenTest, RotationModesAndQuaternions) {
    Tween::SetDefaultEase(Ease::Linear);
    Tween::Rotate(t, {0, 90, 0}, 1.0f);
    Step(0.5f);
    EXPECT_NEAR(t.eulerAngles().y, 45.0f, 1e-3f);
    Step(0.5f);

    GameObject& spinner = scene.CreateObject("spinner");
    // A full turn ends in the orientation it started from, so this mode is needed for the object
    // to turn at all. Half way it stands at 180 degrees.
    Tween::LocalRotate(spinner.transform(), {0, 0, 360}, 1.0f, RotateMode::FastBeyond360);
    Step(0.5f);
    EXPECT_NEAR(spinner.transform().localEulerAngles().z, 180.0f, 1e-2f);
    Step(0.5f);

    GameObject& q = scene.CreateObject("q");
    glm::quat target = glm::angleAxis(glm::radians(120.0f), glm::vec3(1, 0, 0));
    Tween::LocalRotateQuaternion(q.transform(), target, 1.0f);
    Step(0.5f);
    // Measured as the angle of the whole rotation, which is half of 120 degrees half way through.
    float angle = glm::degrees(glm::angle(q.transform().localRotation()));
    EXPECT_NEAR(angle, 60.0f, 1e-2f);
}

TEST_F(TweenTest, FromRelativeAndGenericValues) {
    Tween::SetDefaultEase(Ease::Linear);
    t.SetLocalScale(glm::vec3(1.0f));
    Tween::Scale(t, 0.0f, 1.0f).From();  // shows the given value at once, then grows back
    // Checked before any update: From writes the given value straight away, so the object does not
    // show its old scale for a frame.
    EXPECT_NEAR(t.localScale().x, 0.0f, 1e-6f);
    Step(0.5f);
    EXPECT_NEAR(t.localScale().x, 0.5f, 1e-4f);

    t.SetPosition({1, 1, 1});
    // The target is an offset from the start value: 1 + 2 = 3.
    Tween::Move(t, {2, 0, 0}, 1.0f).SetRelative();
    Step(1.0f);
    EXPECT_NEAR(t.position().x, 3.0f, 1e-4f);

    glm::vec4 color(1, 0, 0, 1);
    // All channels are blended, alpha included: after a quarter, red and alpha are down to 0.75
    // and blue is up to 0.25.
    Tween::To<glm::vec4>([&] { return color; }, [&](glm::vec4 c) { color = c; }, glm::vec4(0, 0, 1, 0), 1.0f);
    Step(0.25f);
    EXPECT_NEAR(color.r, 0.75f, 1e-4f);
    EXPECT_NEAR(color.b, 0.25f, 1e-4f);
    EXPECT_NEAR(color.a, 0.75f, 1e-4f);
}

TEST_F(TweenTest, SequencesRefuseTweensThatAlreadyRunOrBelongElsewhere) {
    Log::StartCapture();
    Tween a = Tween::MoveX(t, 1.0f, 1.0f);
    Sequence s1 = Sequence::Create();
    s1.Append(a);
    Sequence s2 = Sequence::Create();
    s2.Append(a);
    // A refused tween adds no time, so the length of the sequence tells whether it was taken. This
    // one already belongs to s1.
    EXPECT_NEAR(s2.Duration(), 0.0f, 1e-6f);
    Tween running = Tween::MoveY(t, 1.0f, 1.0f);
    // One update is enough for the tween to count as running.
    Step(0.1f);
    s2.Append(running);
    EXPECT_NEAR(s2.Duration(), 0.0f, 1e-6f);
    EXPECT_TRUE(Log::CapturedContains("Sequence:"));
}

TEST_F(TweenTest, DelayedCallAndPause) {
    int calls = 0;
    Tween d = Tween::DelayedCall(0.5f, [&] { ++calls; });
    Step(0.3f);
    d.Pause();
    // Longer than the whole delay, so a pause that let time through would show. After Play, 0.3 +
    // 0.3 s pass the 0.5 s mark.
    Step(1.0f);
    EXPECT_EQ(calls, 0);
    d.Play();
    Step(0.3f);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(d.IsActive());
}

TEST_F(TweenTest, AnchoredPositionOfAnInterfaceRectangle) {
    auto& rect = obj.AddComponent<RectTransform>();
    rect.anchoredPosition = {-2000, 40};
    AnchorPos(rect, {0, 40}, 1.0f).SetEase(Ease::Linear);
    Step(0.5f);
    EXPECT_NEAR(rect.anchoredPosition.x, -1000.0f, 1e-2f);
    EXPECT_NEAR(rect.anchoredPosition.y, 40.0f, 1e-4f);
}

TEST(TweenRuntime, TweensAdvanceWithTheFrameTimeAndDieWithTheirObject) {
    RunConfig cfg{.headless = true, .frameTime = 0.1, .render = false};
    Runtime rt(cfg, CreatePlatform(cfg));
    // Installed before the tweens are made, so that the frames of this runtime move them on.
    TweenSystem::Install(rt);
    GameObject& a = CreateGameObject("a");
    GameObject& b = CreateGameObject("b");
    Tween ta = Tween::MoveX(a.transform(), 1.0f, 1.0f).SetEase(Ease::Linear);
    Tween tb = Tween::MoveX(b.transform(), 1.0f, 1.0f).SetEase(Ease::Linear);
    for (int i = 0; i < 5; ++i) rt.Step();
    EXPECT_NEAR(a.transform().position().x, 0.5f, 1e-4f);
    // One tween loses its object at 0.5 s; the other has to keep its pace and reach its end
    // undisturbed.
    Destroy(&b);
    rt.Step();
    rt.Step();
    EXPECT_FALSE(tb.IsActive());
    EXPECT_TRUE(ta.IsActive());
    for (int i = 0; i < 5; ++i) rt.Step();
    EXPECT_FALSE(ta.IsActive());
    EXPECT_NEAR(a.transform().position().x, 1.0f, 1e-5f);
}
