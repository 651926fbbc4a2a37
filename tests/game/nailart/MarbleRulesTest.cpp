// The marble design's rules: the bake onto the nail, the rings a droplet pushes, the needle's
// bounds and timing, the first step's gate, and the order of the sub-step announcements.
#include "MarbleTestRun.h"
#include "game/nailart/DippingController.h"
#include "game/nailart/MarblePaintingController.h"
#include "game/nailart/PouringController.h"
#include "game/nailart/StirringController.h"
#include "game/progress/Progress.h"
#include "game/services/EmbeddedSdk.h"
#include "game/services/VeskManager.h"

using namespace marbletest;

// The expected values describe one blend: a pixel's polish counts by how far its alpha lies above
// a0, as a share of the range from a0 up to 1, and the base colour fills the rest. Alpha is mixed
// with the same weight.
TEST(MarbleBake, ClearWaterKeepsTheBaseColourAndPolishShows) {
    const glm::vec4 base{0.8f, 0.4f, 0.2f, 1.0f};
    struct Case {
        glm::u8vec4 pixel;
        float a0;
        glm::u8vec4 expected;
    };
    // In the last row the weight is (159 - 63) / (255 - 63) = 0.5, so green is half of 255 plus
    // half of 102, or 178.5, and alpha is (159 + 255) / 2 = 207. An a0 of 1 leaves no range to
    // divide by and must still give the plain base colour.
    const Case cases[] = {
        {{10, 200, 30, 64}, 64.0f / 255.0f, {204, 102, 51, 255}},   // clear water: exactly the base colour
        {{10, 200, 30, 255}, 64.0f / 255.0f, {10, 200, 30, 255}},   // opaque polish shows as it is
        {{10, 200, 30, 20}, 64.0f / 255.0f, {204, 102, 51, 255}},   // below the clear-water alpha: base
        {{0, 0, 0, 255}, 1.0f, {204, 102, 51, 255}},                // clear water counted opaque: all base
        {{0, 255, 0, 159}, 63.0f / 255.0f, {102, 179, 26, 207}},    // half way: half of each
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> px = {c.pixel.r, c.pixel.g, c.pixel.b, c.pixel.a};
        auto out = MarblePaintingController::BakeNailPattern(px, base, c.a0);
        SCOPED_TRACE(testing::Message() << int(c.pixel.a) << " over " << c.a0);
        // One step of tolerance, because halves such as 178.5 and 25.5 may round either way.
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(out[k], c.expected[k], 1) << k;
    }
}

TEST(MarblePouring, ADropletPushesItsRingsAndAColourChangeStopsIt) {
    MarbleRun run(false);
    auto* rings = run.scene.root->GetComponentInChildren<CircleFluidsController>(true);
    ASSERT_NE(rings, nullptr);
    std::vector<std::pair<int, int>> counts;
    auto sub = CircleFluidsController::DropletsDroppedAmountChanged.Subscribe(
        [&](int c, int t) { counts.emplace_back(c, t); });
    // With the automatic droplet off, the requests raised below are the sole source of droplets,
    // so the counts and ring positions are exact.
    run.scene.assets->pouring.autopourDropletOnColorChosen = false;
    MarblePaintingController::StepStarted.Raise(MarblePaintingSubState::Pouring);
    // Entering the pouring step announces the count at once, before any frame runs; the second
    // number is the count that unlocks the next step.
    ASSERT_EQ(counts.back(), std::make_pair(0, 6));
    glm::vec4 rose = run.scene.assets->pouring.colors[0].paintColor;
    PouringController::RequestDroplet.Raise();
    run.Wait(1.0);
    // Exactly dropletPower rings of the colour, then clear water.
    for (int k = 0; k < 16; ++k) EXPECT_EQ(rings->rings()[k], rose) << k;
    EXPECT_EQ(rings->rings()[16], run.scene.assets->marble.initialColor);

    glm::vec4 sky = run.scene.assets->pouring.colors[2].paintColor;
    // New rings enter at index 0 and push older ones outward, so this second droplet, also in the
    // first colour, lengthens the run of rose at the front.
    PouringController::RequestDroplet.Raise();
    run.Wait(0.33 + 0.1);  // the delay, then a little of the spread
    ChangeColorButtonView::RequestColorChange.Raise(sky);
    // The length of the rose run tells how far the second droplet got: 16 rings come from the
    // first one, and a full second one would make 32.
    int pushed = 0;
    while (pushed < 256 && rings->rings()[pushed] == rose) ++pushed;
    run.Wait(1.0);
    EXPECT_EQ(rings->rings()[0], rose);  // nothing more was pushed after the change
    EXPECT_LT(pushed, 16 + 16);
    PouringController::RequestDroplet.Raise();
    run.Wait(1.0);
    EXPECT_EQ(rings->rings()[0], sky);  // the next droplet uses the new colour
    // The droplet that was cut short still counts, so three requests give three.
    EXPECT_EQ(counts.back(), std::make_pair(3, 6));
}

TEST(MarblePouring, TapsBelowTheBarOrTooSoonDropNothingAndSixEnableTheButton) {
    MarbleRun run(false);
    run.scene.assets->pouring.autopourDropletOnColorChosen = false;
    auto* rings = run.scene.root->GetComponentInChildren<CircleFluidsController>(true);
    MarblePaintingController::StepStarted.Raise(MarblePaintingSubState::Pouring);
    run.Wait(1.1);
    engine::Button* done = run.scene.targets->pouringDoneButton;
    EXPECT_FALSE(done->interactable);
    run.Tap({270, 200});  // the colour bar
    run.Tap({270, 600});
    // A tap takes two frames, one for the press and one for the release, so this one comes far too
    // early. Of the three taps only the middle one drops.
    run.Tap({270, 620});  // within a second of the last droplet
    EXPECT_EQ(rings->dropletsDropped(), 1);
    // One droplet has fallen already, so five more make six. The button is checked before each
    // tap, which covers every count from one to five.
    for (int i = 0; i < 5; ++i) {
        EXPECT_FALSE(done->interactable);
        run.Wait(1.05);
        run.Tap({270, 600});
    }
    EXPECT_EQ(rings->dropletsDropped(), 6);
    EXPECT_TRUE(done->interactable);
}

TEST(MarbleStiring, TheNeedleStaysInsideAndStirsOnlyWhileFullyDown) {
    MarbleRun run(false);
    StiringController& st = *run.scene.stiring;
    int started = 0, finished = 0;
    std::vector<glm::vec2> normalized;
    auto s1 = StiringController::StiringStarted.Subscribe([&] { ++started; });
    auto s2 = StiringController::StiringFinished.Subscribe([&] { ++finished; });
    auto s3 = StiringController::StiringNormalizedPositionChanged.Subscribe([&](glm::vec2 p) { normalized.push_back(p); });
    MarblePaintingController::StepStarted.Raise(MarblePaintingSubState::Stiring);
    run.Press({270, 480});
    // Wait turns seconds into whole frames at 60 a second. With the frame of the press, the needle
    // has had 16 frames here and 25 after the next wait, so it must arrive between the two.
    run.Wait(0.25);
    EXPECT_EQ(started, 0);  // still going down
    run.Wait(0.15);
    EXPECT_EQ(started, 1);
    EXPECT_TRUE(st.stiring());
    // Far drags: the needle stops at the circle of radius 0.5 (and the square of 0.5).
    for (int i = 0; i < 30; ++i) run.MoveTo({270.0f + 40.0f * i, 480.0f + 40.0f * i});
    EXPECT_LE(glm::length(glm::vec2(st.position().x, st.position().z)), 0.5f + 1e-5f);
    // The upper limit alone would also hold for a needle that never moved; this shows that the
    // drag really carried it to the edge.
    EXPECT_NEAR(glm::length(glm::vec2(st.position().x, st.position().z)), 0.5f, 1e-4f);
    for (glm::vec2 p : normalized) {
        EXPECT_GE(p.x, -0.5f);
        EXPECT_LE(p.x, 0.5f);
        EXPECT_GE(p.y, -0.5f);
        EXPECT_LE(p.y, 0.5f);
    }
    run.Release({1400, 1700});
    EXPECT_EQ(finished, 1);  // lifting stops the stirring at once
    EXPECT_FALSE(st.stiring());
    // The result is built from x and z. A second argument of 0 gives -0.5 on both axes instead of
    // a division by zero, while 0.5 passes the position through unchanged.
    EXPECT_EQ(StiringController::Normalized({0.2f, 0.0f, -0.1f}, 0.0f), glm::vec2(-0.5f));
    EXPECT_EQ(StiringController::Normalized({0.25f, 0.0f, -0.5f}, 0.5f), glm::vec2(0.25f, -0.5f));
}

TEST(MarbleDipping, TheApplyMomentComesOnceBeforeTheEnd) {
    MarbleRun run(false);
    std::vector<std::string> order;
    // The timer is read inside the callback, so the entry keeps the moment of the request itself
    // and not the value after the wait.
    auto a = DippingController::ApplyRequested.Subscribe([&] { order.push_back("apply@" + std::to_string(run.scene.dipping->timer())); });
    auto b = MarblePaintingController::MarblePaintingStepFinished.Subscribe([&] { order.push_back("finished"); });
    auto c = MarblePaintingController::StepFinished.Subscribe(
        [&](MarblePaintingSubState s) { order.push_back(std::string("end ") + MarblePaintingSubStateName(s)); });
    MarblePaintingController::StepStarted.Raise(MarblePaintingSubState::Dipping);
    run.Wait(4.2);
    // Fatal on a mismatch, since the lines below index the entries and parse a number out of the
    // first.
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order[0].substr(0, 6), "apply@");
    // The tolerance is a little over one frame, as the timer can only be seen at frame steps.
    EXPECT_NEAR(std::stof(order[0].substr(6)), 3.0f, 0.02f);
    EXPECT_EQ(order[1], "end Dipping");
    EXPECT_EQ(order[2], "finished");
}

TEST(MarbleSteps, SubStepsAreAnnouncedInOrder) {
    MarbleRun run(false);
    std::vector<std::string> seen;
    engine::Subscriptions subs;
    subs += MarblePaintingController::StepStarted.Subscribe(
        [&](MarblePaintingSubState s) { seen.push_back(std::string("start ") + MarblePaintingSubStateName(s)); });
    subs += MarblePaintingController::StepFinished.Subscribe(
        [&](MarblePaintingSubState s) { seen.push_back(std::string("end ") + MarblePaintingSubStateName(s)); });
    subs += MarblePaintingController::RequestSimulationStart.Subscribe([&] { seen.push_back("sim start"); });
    subs += MarblePaintingController::RequestSimulationStop.Subscribe([&] { seen.push_back("sim stop"); });
    // Each request names the step being left, not the one wanted: None opens Pouring, and Pouring
    // ends itself and opens Stiring. The request for Dipping adds no entry, as that step ends by
    // its own timer. No frame runs in between, so the announcements are made during the raise.
    for (auto s : {MarblePaintingSubState::None, MarblePaintingSubState::Pouring, MarblePaintingSubState::Stiring,
                   MarblePaintingSubState::Dipping})
        StartMarblePaintingStepButtonView::RequestMarblePaintingStep.Raise(s);
    // The simulation starts after the start of Stiring is announced and stops only after the start
    // of Dipping is, so listeners to Dipping are called before the stop request.
    std::vector<std::string> expected = {"start Pouring", "end Pouring", "start Stiring", "sim start",
                                         "end Stiring",   "start Dipping", "sim stop"};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(run.scene.surface->sharedMaterial(0)->shader(), "Marble/Surface");
}

TEST(MarbleGate, VipTicketAndVideo) {
    struct Case {
        const char* name;
        bool vip;
        int tickets;
        const char* ads;
        bool starts;
        int ticketsAfter;
    };
    const Case cases[] = {
        {"vip level starts free", true, 0, "instant", true, 0},
        {"a ticket is used up", false, 1, "instant", true, 0},
        {"a watched video starts it", false, 0, "instant", true, 0},
        {"a declined video leaves the panel", false, 0, "decline", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new runtime for each case, with tickets and VIP state set before Begin, which decides
        // by them.
        MarbleRun run(false);
        run.rt->prefs().SetInt("openMarble", c.tickets);
        Progress& p = Progress::Instance();
        p.SetIS_VIP_LEVEL(c.vip);
        int mini = p.CurrentMiniLevel();
        engine::GameObject& panel = engine::CreateGameObject("DesignPanel");
        int started = 0;
        std::vector<std::string> analytics;
        auto sub = MarblePaintingController::StepStarted.Subscribe([&](MarblePaintingSubState) { ++started; });
        // Wrapped in a std::string so that the text is compared and not the pointers.
        VeskManager::Instance().SetAdMode(std::string(c.ads) == "decline" ? AdMode::Decline : AdMode::Instant);
        MarblePaintingController::Begin(&panel, [&](const std::string& e, const std::string& t) { analytics.push_back(e + ":" + t); });
        run.Wait(1.0);
        EXPECT_EQ(started, c.starts ? 1 : 0);
        EXPECT_EQ(panel.activeSelf(), !c.starts);
        // The fallback of -1 keeps a missing entry from passing as zero tickets.
        EXPECT_EQ(run.rt->prefs().GetInt("openMarble", -1), c.ticketsAfter);
        // The mini level moves on only when the design starts; a declined video leaves it, and the
        // panel, as they were.
        EXPECT_EQ(p.CurrentMiniLevel(), mini + (c.starts ? 1 : 0));
        if (c.starts) {
            EXPECT_EQ(analytics, std::vector<std::string>{"miniLevelStarted:marblePaint"});
            EXPECT_EQ(p.SelectedLevelInPolishing(), 3);
            // The design's own progress is checked only for starts by ticket or video.
            if (!c.vip) {
                EXPECT_EQ(p.MarblePaintProgress(), 1);
            }
        }
    }
}
