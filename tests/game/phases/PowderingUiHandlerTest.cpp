// The powder and nail-shape panel as a player meets it: the request listed first, locked cards
// with their unlock day and a video try, the VIP lists, the glow tab behind its video and what
// it unlocks only while open, clickability following the video's readiness, a declined try, and
// the stars of matching choices.
#include <gtest/gtest.h>

#include "PowderingTestKit.h"

namespace {
using powdertest::Room;

// The key must be present, and `std::get` throws if the value is held as another type, so this
// also checks that the parameter was logged as an integer.
int64_t Number(const AnalyticsRecord& r, const char* key) { return std::get<int64_t>(*r.params.Find(key)); }
std::string String(const AnalyticsRecord& r, const char* key) { return std::get<std::string>(*r.params.Find(key)); }

TEST(PowderingUiHandler, TheNailSheetListsTheRequestFirstAndOffersLockedShapesForAVideo) {
    Room room(R"({"currentLevel":5})");  // the customer asks for a Stiletto; Oval and Stiletto are unlocked
    room.ui().OpenNailPanel();
    EXPECT_TRUE(room.ui().nailSelectionPanel->activeSelf());
    EXPECT_TRUE(room.ui().customerRequestPanel->activeSelf());
    EXPECT_TRUE(room.ui().customerRequestPanel->transform().Find("img_nail")->gameObject().activeSelf());
    EXPECT_FALSE(room.ui().customerRequestPanel->transform().Find("img_mixing")->gameObject().activeSelf());

    // Stiletto leads because it is requested. Without a request Oval comes before it, as the VIP
    // test below shows.
    EXPECT_EQ(room.Nails(), (std::vector<std::string>{"Stiletto", "Oval", "Coffin", "Lipstick", "Mountain_Peak", "Edge",
                                                      "Stiletto_Square"}));
    struct Case {
        const char* nail;
        bool selectable;
        const char* label;
    };
    // `selectable` drives two checks: a selectable card must hide its video button and a locked
    // one must show it. Coffin, for example, expects false, a visible video and "Unlocks on Day
    // 3".
    for (Case c : {Case{"Stiletto", true, ""}, Case{"Oval", true, ""}, Case{"Coffin", false, "Unlocks on Day 3"},
                   Case{"Lipstick", false, "Unlocks on Day 4"}, Case{"Stiletto_Square", false, "Unlocks on Day 12"}}) {
        engine::GameObject* card = room.NailCard(c.nail);
        EXPECT_EQ(Room::Selectable(card), c.selectable) << c.nail;
        EXPECT_EQ(Room::VideoShown(card), !c.selectable) << c.nail;
        EXPECT_EQ(Room::Label(card), c.label) << c.nail;
    }
    // One impression per locked shape, with the overall level itself as "lastMissionID".
    auto impressions = Room::Events("rvImpression");
    // Seven shapes less the two unlocked ones leave five. The first is Coffin, the first locked
    // card in the list.
    ASSERT_EQ(impressions.size(), 5u);
    // Comparing the whole key list fixes the order of the parameters and rules out extra ones.
    EXPECT_EQ(impressions[0].params.Keys(),
              (std::vector<std::string>{"lastMissionID", "awardType", "awardName", "location", "adReady"}));
    EXPECT_EQ(Number(impressions[0], "lastMissionID"), 5);
    EXPECT_EQ(String(impressions[0], "awardType"), "nailTry");
    EXPECT_EQ(String(impressions[0], "awardName"), "Coffin");
    EXPECT_EQ(String(impressions[0], "location"), "tryNail");
    EXPECT_EQ(Number(impressions[0], "adReady"), 1);

    // A tried shape is this level's only: the powder sheet opens and the record keeps it locked.
    room.Video(room.NailCard("Coffin"))->onClick.Invoke();
    // The room uses the Instant ad mode, so the reward has arrived by the time the click returns
    // and no time has to be stepped.
    EXPECT_EQ(Progress::Instance().SelectedNailShape, NailShape::Coffin);
    EXPECT_FALSE(room.ui().nailSelectionPanel->activeSelf());
    EXPECT_TRUE(room.ui().powderSelectionPanel->activeSelf());
    // The selection and the stored status are separate: the shape is in use for this level while
    // the record still calls it locked.
    EXPECT_EQ(Progress::Instance().GetNailShapeStatus(NailShape::Coffin), ItemStatus::Locked);
    ASSERT_EQ(Room::Events("rvWatched").size(), 1u);
    EXPECT_EQ(String(Room::Events("rvWatched")[0], "awardName"), "Coffin");
    EXPECT_EQ(Number(Room::Events("rvWatched")[0], "amount"), 1);
}

TEST(PowderingUiHandler, TheUnlockDayIsSeparatedAsTheLanguageWrites) {
    // The day is 3 in each case; only the wording and separator change. English uses a space,
    // Japanese a full-width colon and a line break, Chinese a full-width colon alone.
    const std::pair<const char*, const char*> cases[] = {
        {"language=en", "Unlocks on Day 3"}, {"language=ja", "解放日：\n3"}, {"language=zh-Hans", "解锁天数：3"}};
    for (auto [language, label] : cases) {
        // The language is a start argument of the runtime, so each case needs a room of its own.
        Room room(R"({"currentLevel":5})", {language});
        room.ui().OpenNailPanel();
        EXPECT_EQ(Room::Label(room.NailCard("Coffin")), label) << language;
    }
}

TEST(PowderingUiHandler, AVipLevelListsEverythingUnlockedWithoutTheRequestOrTheMixingTab) {
    Room room(R"({"currentLevel":5,"isVipLevel":true})");
    // Oval is back in front of Stiletto although the level is still 5, because no request moves a
    // shape to the top.
    EXPECT_EQ(room.Nails(), (std::vector<std::string>{"Oval", "Stiletto", "Coffin", "Lipstick", "Mountain_Peak", "Edge",
                                                      "Stiletto_Square"}));
    std::vector<std::string> powders = room.Powders();
    // An assertion, not an expectation, because `front()` and `back()` below need a list that is
    // not empty.
    ASSERT_EQ(powders.size(), 13u);
    EXPECT_EQ(powders.front(), "Beach_Vibe");
    EXPECT_EQ(powders.back(), "Peach");
    room.ui().OpenNailPanel();
    // The shape chosen here is checked again at the end, where the spawned nail must be an Edge.
    room.ui().SelectNail("Edge");
    EXPECT_FALSE(room.ui().customerRequestPanel->activeSelf());
    for (const std::string& name : room.Powders()) {
        EXPECT_TRUE(Room::Selectable(room.PowderCard(name))) << name;
        EXPECT_FALSE(Room::VideoShown(room.PowderCard(name))) << name;
    }
    EXPECT_FALSE(room.ui().mixing_btn->gameObject().activeSelf());
    // The glow tab and the glow button need no video.
    room.ui().ChangePowderTab(1);
    EXPECT_TRUE(room.ui().glowtab);
    // The panel picks the powder itself, so the checks below ask only that it is one of the
    // glowing ones, not which.
    room.ui().GetGlowPowder();
    ASSERT_EQ(room.step->spawns.size(), 1u);
    EXPECT_TRUE(room.step->spawns[0].glow);
    EXPECT_TRUE(PowderingUiHandler::IsGlowingPowder(room.step->spawns[0].powder));
    EXPECT_EQ(room.step->spawns[0].nail, NailShape::Edge);
    // No click event means that neither the tab nor the button went through a video.
    EXPECT_TRUE(Room::Events("rvClicked").empty());
}

TEST(PowderingUiHandler, TheGlowTabOpensOnlyAfterItsVideoAndUnlocksItsPowdersOnlyWhileOpen) {
    Room room(R"({"currentLevel":5})");
    room.ui().OpenPowderPanel();
    // Kept as the baseline: coming back to the normal tab must restore the same cards in the same
    // order.
    const std::vector<std::string> all = room.Powders(true);
    ASSERT_EQ(all.size(), 13u);

    // Tab 1 is the glow tab and tab 0 the normal one.
    room.ui().ChangePowderTab(1);  // before the video: nothing happens
    EXPECT_FALSE(room.ui().glowtab);
    EXPECT_EQ(room.Powders(true), all);

    room.ui().glowTabBadge->onClick.Invoke();
    EXPECT_TRUE(room.ui().glowtab);
    // Six of the thirteen cards stay shown. Locked ones such as Beach_Vibe are selectable here,
    // but only until the tab changes.
    EXPECT_EQ(room.Powders(true), (std::vector<std::string>{"Lavender", "Copper_Glitter", "Pink_Ombre", "Classic_White",
                                                            "Astral_Pink", "Beach_Vibe"}));
    for (const std::string& name : room.Powders(true)) EXPECT_TRUE(Room::Selectable(room.PowderCard(name))) << name;
    EXPECT_EQ(String(Room::Events("rvWatched").back(), "location"), "glow_RV_tab");

    room.ui().ChangePowderTab(0);
    EXPECT_EQ(room.Powders(true), all);
    // Lavender and Beach_Vibe are both on the glow tab, but only Lavender is unlocked in the
    // record, so only it stays selectable on the normal tab.
    EXPECT_TRUE(Room::Selectable(room.PowderCard("Lavender")));  // unlocked anyway
    EXPECT_FALSE(Room::Selectable(room.PowderCard("Beach_Vibe")));
    EXPECT_TRUE(Room::VideoShown(room.PowderCard("Beach_Vibe")));
    EXPECT_EQ(Room::Label(room.PowderCard("Copper_Glitter")), "Unlocks on Day 5");

    // The watched tab stays open for the level: a glowing pick makes a glowing nail.
    room.ui().ChangePowderTab(1);
    Room::Press(room.PowderCard("Copper_Glitter"));
    ASSERT_EQ(room.step->spawns.size(), 1u);
    EXPECT_EQ(room.step->spawns[0].powder, Powder::Copper_Glitter);
    EXPECT_TRUE(room.step->spawns[0].glow);
    EXPECT_TRUE(AbTest::Instance().pickedGlowPoder);
    EXPECT_FALSE(room.ui().powderSelectionPanel->activeSelf());
    // The recording step starts with this flag false, so a true value shows that the panel told
    // the step about the pick.
    EXPECT_TRUE(room.step->IsPowderSelected());
}

TEST(PowderingUiHandler, APowderPickedOnTheNormalTabMakesAPlainNail) {
    Room room(R"({"currentLevel":5})");
    room.ui().OpenPowderPanel();
    // Lavender is listed on the glow tab too, so this shows that the glow comes from the tab the
    // powder is picked on, not from the powder.
    Room::Press(room.PowderCard("Lavender"));
    ASSERT_EQ(room.step->spawns.size(), 1u);
    EXPECT_FALSE(room.step->spawns[0].glow);
    EXPECT_FALSE(AbTest::Instance().pickedGlowPoder);
    EXPECT_EQ(Progress::Instance().SelectedPowder, Powder::Lavender);
}

TEST(PowderingUiHandler, VideoButtonsAreClickableExactlyWhileAVideoIsReady) {
    Room room(R"({"currentLevel":5})", {}, AdMode::Unavailable);
    room.ui().OpenNailPanel();
    // Oval is unlocked, so the powder sheet can be reached with no video available.
    room.ui().SelectNail("Oval");
    // The cards are looked up again on each call, so the second round of checks does not depend on
    // pointers taken before the ad mode changed.
    auto videoButtons = [&] {
        std::vector<engine::Button*> out{room.ui().glowTabBadge, room.ui().mixingTabBadge, room.ui().glow_btn,
                                         room.ui().mixing_btn};
        for (const char* name : {"Pastel_Blue", "Beach_Vibe"}) out.push_back(Room::Video(room.PowderCard(name)));
        return out;
    };
    for (engine::Button* b : videoButtons()) EXPECT_FALSE(b->interactable) << b->gameObject().name;
    for (auto& r : Room::Events("rvImpression")) EXPECT_EQ(Number(r, "adReady"), 0);
    // Neither a reopened sheet nor stepped time comes between this and the checks: the buttons
    // must follow the change at once.
    VeskManager::Instance().SetAdMode(AdMode::Instant);  // the service reports a video ready
    for (engine::Button* b : videoButtons()) EXPECT_TRUE(b->interactable) << b->gameObject().name;
    // The normal tab and unlocked cards never depend on the video.
    EXPECT_TRUE(Room::Selectable(room.PowderCard("Peach")));
}

TEST(PowderingUiHandler, ADeclinedOrMissingPowderTryLeavesTheSheetAsItWas) {
    // A refused video and a missing one must end the same way: no nail, no watched event, and the
    // sheet still open.
    for (AdMode mode : {AdMode::Decline, AdMode::Unavailable}) {
        Room room(R"({"currentLevel":5})", {}, mode);
        room.ui().OpenPowderPanel();
        // Called directly with the card's id text, so the handler is reached even in the mode
        // where the video button is not clickable.
        room.ui().TryLockedPowder(Room::IdText(room.PowderCard("Pastel_Blue")));
        EXPECT_TRUE(room.step->spawns.empty());
        EXPECT_TRUE(room.ui().powderSelectionPanel->activeSelf());
        EXPECT_FALSE(Room::Selectable(room.PowderCard("Pastel_Blue")));
        EXPECT_TRUE(Room::Events("rvWatched").empty());
        // The sheet still takes an unlocked powder.
        Room::Press(room.PowderCard("Pink"));
        // Exactly one spawn, so the failed try did not leave a pending nail that appears with the
        // next pick.
        ASSERT_EQ(room.step->spawns.size(), 1u);
        EXPECT_EQ(room.step->spawns[0].powder, Powder::Pink);
    }
    // The counterpart with a video that is granted: the same powder now spawns, yet its stored
    // status stays locked.
    Room room(R"({"currentLevel":5})");
    room.ui().OpenPowderPanel();
    Room::Video(room.PowderCard("Pastel_Blue"))->onClick.Invoke();
    ASSERT_EQ(room.step->spawns.size(), 1u);
    EXPECT_EQ(room.step->spawns[0].powder, Powder::Pastel_Blue);
    EXPECT_EQ(String(Room::Events("rvWatched").back(), "awardType"), "powderTry");
    EXPECT_EQ(Progress::Instance().GetPowderStatus(Powder::Pastel_Blue), ItemStatus::Locked);
}

TEST(PowderingUiHandler, EveryChoiceThatMatchesTheRequestEarnsAStar) {
    // `placed` is the accessory set before the choices are made, and `stars` is the total expected
    // after both presses.
    struct Case {
        const char* progress;
        const char* nail;
        const char* powder;
        Accessory placed;
        int stars;
    };
    // Each request is tried with a match and a miss where possible. Level 5 gives 1 for Stiletto
    // and 0 for Oval with the same powder; level 8 gives 1 for Request2 and 0 for Request3 with
    // the same nail and powder.
    const Case cases[] = {
        {R"({"currentLevel":5})", "Stiletto", "Peach", Accessory::Request1, 1},  // asks for a Stiletto
        {R"({"currentLevel":5})", "Oval", "Peach", Accessory::Request1, 0},
        {R"({"currentLevel":8})", "Oval", "Pink", Accessory::Request2, 1},       // asks for charm Request2
        {R"({"currentLevel":8})", "Oval", "Pink", Accessory::Request3, 0},
        {R"({"currentLevel":6})", "Oval", "Lavender", Accessory::Request1, 0},   // a mix: no star for a tin
    };
    for (const Case& c : cases) {
        Room room(c.progress);
        // Has to come after the room is built and before the cards are pressed, since the star
        // total is read right after the powder press.
        Progress::Instance().SelectedAccessory = c.placed;
        room.ui().OpenNailPanel();
        Room::Press(room.NailCard(c.nail));
        Room::Press(room.PowderCard(c.powder));
        EXPECT_EQ(room.control->starRatingCounter, c.stars) << c.progress << " " << c.nail;
        ASSERT_EQ(room.step->spawns.size(), 1u);
        // The names in the table must be spelled exactly like the enumerators, because the lookup
        // result is dereferenced without a check.
        EXPECT_EQ(room.step->spawns[0].nail, *EnumFromName<NailShape>(c.nail));
    }
}

}  // namespace
