// The hub screen as built for the game: day and level with its marks, the unlock progress, the
// request bubble of each kind, the colour dots of a mixing request and the VIP offer.
#include <gtest/gtest.h>

#include <memory>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Core.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/assets/ItemSprites.h"
#include "game/hub/HubScreens.h"
#include "game/hub/HubUi.h"
#include "game/progress/Progress.h"
#include "game/services/AnalyticsSink.h"
#include "game/services/VeskManager.h"
#include "game/stage/CharacterHandler.h"
#include "support/CoreTestRuntime.h"

namespace {
// Builds the real hub screens over a saved progress. There is no SetUp: each test calls Boot with
// its own JSON, and some do so several times.
class HubUiTest : public ::testing::Test {
protected:
    // The order matters: the progress is stored and the sprites are registered before the screens
    // are built, and the handler must exist because the screens are given a pointer to it.
    void Boot(const std::string& progress) {
        rt = coretest::MakeRuntime();
        engine::PlayerPrefs::SetString("progress", progress);
        ItemSprites::RegisterAll();
        handler = &engine::CreateGameObject("CharacterHandler").AddComponent<CharacterHandler>();
        screens = BuildHubScreens({.characterHandler = handler});
        ui = screens.hubUi;
    }
    // An object of the screen by path, or else by name anywhere below it.
    engine::GameObject* Find(const char* path) const {
        if (engine::Transform* t = ui->transform().Find(path)) return &t->gameObject();
        std::function<engine::GameObject*(engine::Transform&)> search = [&](engine::Transform& t) -> engine::GameObject* {
            for (engine::Transform* c : t.children()) {
                // Depth first, with a child compared before its own subtree is searched; if a name
                // occurs twice, the first one met in that order is returned.
                if (c->gameObject().name == path) return &c->gameObject();
                if (auto* g = search(*c)) return g;
            }
            return nullptr;
        };
        engine::GameObject* found = search(ui->transform());
        // A missing object is reported but does not end the test; the null goes back to the
        // caller, and Shown turns it into false.
        EXPECT_NE(found, nullptr) << path;
        return found;
    }
    bool Shown(const char* path) const {
        engine::GameObject* g = Find(path);
        // Looks at the parents too, unlike activeSelf: a picture that is switched on inside a
        // hidden bubble does not count as shown.
        return g && g->activeInHierarchy();
    }
    std::string Text(engine::Text* t) const { return t ? t->text : std::string(); }
    // Marks of the day row (those not on their way out) and how many show the finished mark.
    std::pair<int, int> Marks() const {
        int total = 0, done = 0;
        for (engine::Transform* c : ui->contentDayProgress->transform().children()) {
            // A mark that is to be destroyed can still be a child of the row, so counting it would
            // give too many after a rebuild.
            if (c->gameObject().destroyRequested()) continue;
            ++total;
            // The first child of a mark is its finished sign.
            done += c->GetChild(0)->gameObject().activeSelf() ? 1 : 0;
        }
        return {total, done};
    }
    engine::Image* ImageAt(const char* path) const { return Find(path)->GetComponent<engine::Image>(); }

    std::unique_ptr<engine::Runtime> rt;
    CharacterHandler* handler = nullptr;
    HubScreens screens;
    HubUi* ui = nullptr;
};
}  // namespace

// The finished marks are the levels of the day before the current one: "Level 4 of 4" has 3,
// "Level 1 of 5" has none. In the second cycle the overall level is 121 = 16 + 105, which moves
// the day from 5 to 26 but leaves the marks as they were.
TEST_F(HubUiTest, DayComesFromTheOverallLevelAndTheMarksFromTheLevelInTheCycle) {
    struct Case {
        const char* progress;
        const char* day;
        const char* level;
        int marks, done;
    };
    const Case cases[] = {
        {R"({"currentLevel":4})", "Day 2", "Level 1 of 3", 3, 0},
        {R"({"currentLevel":5})", "Day 2", "Level 2 of 3", 3, 1},
        {R"({"currentLevel":10})", "Day 3", "Level 4 of 4", 4, 3},
        {R"({"currentLevel":16})", "Day 5", "Level 1 of 5", 5, 0},
        // The second cycle: overall level 121 is day 26, while the marks still follow level 16.
        {R"({"currentLevel":16,"level_multiplier":1})", "Day 26", "Level 1 of 5", 5, 0},
    };
    for (const Case& c : cases) {
        Boot(c.progress);
        EXPECT_EQ(Text(ui->mDayText), c.day) << c.progress;
        EXPECT_EQ(Text(ui->mCurrentLevelText), c.level) << c.progress;
        EXPECT_EQ(Marks(), std::make_pair(c.marks, c.done)) << c.progress;
        // The runtime goes first, then the singletons, so that the next Boot starts from its own
        // JSON and not from the Progress of the last case.
        rt.reset();
        engine::Singletons::DestroyAll();
    }
}

// The screen follows two signals: the customer entering shows the request and the buttons, and a
// change of the current level hides them again.
TEST_F(HubUiTest, UntilTheCustomerEntersThereIsNoRequestAndNoButton) {
    Boot(R"({"currentLevel":5})");
    for (const char* name : {"customerRequest", "tapToStart", "btn_salon", "btn_tools", "btn_collection", "btn_settings",
                             "contentDayProgress", "btn_rvVIP"})
        EXPECT_FALSE(Find(name)->activeSelf()) << name;
    handler->PlayerEntered();
    for (const char* name : {"customerRequest", "tapToStart", "btn_salon", "btn_tools", "btn_collection", "btn_settings",
                             "contentDayProgress", "progress"})
        EXPECT_TRUE(Find(name)->activeSelf()) << name;
    // The customer's entry does not bring out the daily reward button.
    EXPECT_FALSE(Find("btn_dailyReward")->activeSelf());
    // A finished level hides it all again until the next customer.
    Progress::Instance().SetCurrentLevel(6);
    for (const char* name : {"customerRequest", "tapToStart", "btn_salon", "btn_tools", "contentDayProgress"})
        EXPECT_FALSE(Find(name)->activeSelf()) << name;
}

TEST_F(HubUiTest, TheBubbleShowsExactlyThePictureOfTheRequest) {
    struct Case {
        const char* progress;
        const char* shown;
        // Null for the mixing request, which shows a colour instead; the sprite check is then
        // skipped.
        std::shared_ptr<engine::Sprite> sprite;
    };
    // The sprites are fetched once, before the first Boot, and kept alive by the table through all
    // the runtimes of the loop.
    const Case cases[] = {
        {R"({"currentLevel":5})", "img_nail", ItemSprites::RequestNail(NailShape::Stiletto)},       // level 5: a Stiletto nail
        {R"({"currentLevel":4})", "img_accessory", ItemSprites::RequestAccessory(Accessory::Request1)},  // level 4: accessory 1
        {R"({"currentLevel":21})", "img_accessory", ItemSprites::RequestAccessory(Accessory::Request6)},
        {R"({"currentLevel":2})", "img_mixing", nullptr},                                          // level 2: a colour to mix
    };
    for (const Case& c : cases) {
        Boot(c.progress);
        handler->PlayerEntered();
        // All four pictures are looked at for each case, so one left on beside the right one fails
        // too.
        for (const char* img : {"img_nail", "img_powder", "img_accessory", "img_mixing"})
            EXPECT_EQ(Shown((std::string("customerRequest/backgrnd/") + img).c_str()), std::string(img) == c.shown)
                << c.progress << " " << img;
        if (c.sprite) {
            // Comparing shared pointers compares addresses: the bubble must hold the very same
            // sprite object, not just an equal one.
            EXPECT_EQ(ImageAt((std::string("customerRequest/backgrnd/") + c.shown).c_str())->sprite, c.sprite) << c.progress;
        }
        rt.reset();
        engine::Singletons::DestroyAll();
    }
}

TEST_F(HubUiTest, AMixingRequestShowsOneDotPerPowderOfTheGoal) {
    Boot(R"({"currentLevel":2})");
    // Not the mean of the three parts, which would be a third in each channel, so the bubble has
    // to take this colour from the goal and cannot have worked it out from the powders.
    const glm::vec4 shown{0.4f, 0.5f, 0.6f, 1.0f};
    const std::vector<glm::vec4> parts{{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    // Set before the customer enters, because the request is filled in at that moment. It replaces
    // the source of the goal with fixed colours that the test can compare.
    ui->createColorGoal = [&]() -> std::optional<RequestColorGoal> { return RequestColorGoal{shown, parts}; };
    handler->PlayerEntered();
    EXPECT_EQ(ImageAt("customerRequest/backgrnd/img_mixing")->color, shown);
    auto dots = ui->colorRequestParent->GetComponentsInChildren<engine::Image>(true);
    ASSERT_EQ(dots.size(), 5u);  // the chip's own ring, then four slices
    EXPECT_TRUE(dots[0]->enabled());
    // The ring sits at index 0, so slice i is at i + 1. Three powders use the sprites of
    // ColorNum_3, each tinted with the colour of its own part.
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(dots[static_cast<size_t>(i) + 1]->enabled()) << i;
        EXPECT_EQ(dots[static_cast<size_t>(i) + 1]->sprite, ui->ColorNum_3[static_cast<size_t>(i)]) << i;
        EXPECT_EQ(dots[static_cast<size_t>(i) + 1]->color, parts[static_cast<size_t>(i)]) << i;
    }
    // The fourth slice has no powder and stays off.
    EXPECT_FALSE(dots[4]->enabled());

    // The next customer asks for a nail: the dots go off again.
    Progress::Instance().SetCurrentLevel(3);
    handler->PlayerEntered();
    for (size_t i = 1; i < dots.size(); ++i) EXPECT_FALSE(dots[i]->enabled()) << i;
}

// The fill is the way from the start of the range to the next unlock: level 12 gives (12 - 11) /
// (15 - 11) = 0.25, level 18 gives (18 - 15) / (19 - 15) = 0.75.
TEST_F(HubUiTest, UnlockProgressNamesTheNextItemAndTruncatesThePercentage) {
    struct Case {
        const char* progress;
        bool nail;
        const char* name;
        const char* percent;
        float fill;
    };
    const Case cases[] = {
        {R"({"currentLevel":12})", true, "Lipstick", "25%", 0.25f},           // 11 to 15
        {R"({"currentLevel":18})", false, "Copper Glitter", "75%", 0.75f},     // 15 to 19
        {R"({"currentLevel":44})", true, "Stiletto_Square", "12%", 1.0f / 8},  // 43 to 51: 12.5 % shows 12 %
    };
    for (const Case& c : cases) {
        Boot(c.progress);
        handler->PlayerEntered();
        EXPECT_TRUE(ui->progress->activeSelf()) << c.progress;
        // Nails and tins have separate pictures, and exactly one of the two may be on.
        EXPECT_EQ(ui->img_nextNailToUnlock->gameObject().activeSelf(), c.nail) << c.progress;
        EXPECT_EQ(ui->img_nextTinToUnlock->gameObject().activeSelf(), !c.nail) << c.progress;
        EXPECT_EQ(Text(ui->mUnlockProgressPercentage), c.percent) << c.progress;
        // The bar keeps the exact fraction and only the text is cut: level 44 fills 0.125 but
        // reads 12%.
        EXPECT_NEAR(ui->mUnlockProgress_filler->fillAmount, c.fill, 1e-5f) << c.progress;
        EXPECT_FALSE(Text(ui->mUnlockItemName).empty()) << c.progress;
        rt.reset();
        engine::Singletons::DestroyAll();
    }
}

// Only the bar goes away at the end of the unlocks; the customer still makes a request.
TEST_F(HubUiTest, WithNothingLeftToUnlockTheBarStaysHidden) {
    Boot(R"({"currentLevel":95})");
    handler->PlayerEntered();
    EXPECT_FALSE(ui->progress->activeSelf());
    EXPECT_TRUE(Find("customerRequest")->activeSelf());
}

TEST_F(HubUiTest, TheItemNameTurnsLightOverTheDarkWalls) {
    for (int wall : {1, 2, 3, 4, 5}) {
        Boot(R"({"currentLevel":12,"wallLevel":)" + std::to_string(wall) + "}");
        // Walls 2, 4 and 5 count as dark, 1 and 3 as light.
        const bool dark = wall == 2 || wall == 4 || wall == 5;
        // The colour is there as soon as the screen is built; no customer has to enter for it.
        EXPECT_EQ(ui->mUnlockItemName->color, dark ? HubUi::kNameOnDarkWall : HubUi::kNameOnLightWall) << wall;
        rt.reset();
        engine::Singletons::DestroyAll();
    }
}

// Follows one offer from its display through a declined video to a watched one, checking the
// screen, the progress and the analytics events at each stage.
TEST_F(HubUiTest, TheVipOfferReplacesTheRequestAndItsVideoStartsTheLevel) {
    Boot(R"({"currentLevel":7,"isVipLevel":true,"currentVipLevel":1})");
    handler->PlayerEntered();
    for (const char* name : {"btn_rvVIP", "btn_skipVIP", "vipHead", "vipMessage", "btn_settings", "btn_salon"})
        EXPECT_TRUE(Find(name)->activeSelf()) << name;
    for (const char* name : {"tapToStart", "customerRequest", "progress", "contentDayProgress"})
        EXPECT_FALSE(Find(name)->activeSelf()) << name;
    // The label: "+", the bonus word, "$" and the reward of VIP level 1 (85 + 115).
    EXPECT_EQ(ui->btn_rvVIP->transform().GetChild(2)->gameObject().GetComponent<engine::Text>()->text, "+Bonus $200");
    // Showing the offer counts as exactly one impression, before any click. The keys are compared
    // as a list, so their order matters as well.
    auto impressions = AnalyticsSink::Instance().EventsNamed("rvImpression");
    ASSERT_EQ(impressions.size(), 1u);
    EXPECT_EQ(impressions[0].params.Keys(),
              (std::vector<std::string>{"lastMissionID", "awardType", "awardName", "location", "adReady"}));
    // The last mission is the one before the current level: 7 - 1 = 6. The value has to be stored
    // as int64_t, or std::get throws.
    EXPECT_EQ(std::get<int64_t>(*impressions[0].params.Find("lastMissionID")), 6);

    // A declined video changes nothing.
    VeskManager::Instance().SetAdMode(AdMode::Decline);
    int started = 0;
    auto sub = ui->OnVipStarted.Subscribe([&] { ++started; });
    // Cleared by hand so that the flag can only be true at the end if the watched video has set
    // it. The offer stays on the screen all the same.
    Progress::Instance().SetIS_VIP_LEVEL(false);
    ui->OnVipClicked();
    // The outcome is checked after one more frame, here and after the second click.
    rt->Step();
    EXPECT_EQ(started, 0);
    EXPECT_TRUE(Find("btn_rvVIP")->activeSelf());
    EXPECT_TRUE(AnalyticsSink::Instance().EventsNamed("rvWatched").empty());

    // A watched video starts the VIP level.
    VeskManager::Instance().SetAdMode(AdMode::Instant);
    ui->OnVipClicked();
    rt->Step();
    EXPECT_EQ(started, 1);
    EXPECT_TRUE(Progress::Instance().IS_VIP_LEVEL());
    EXPECT_FALSE(Find("btn_rvVIP")->activeSelf());
    EXPECT_FALSE(Find("vipHead")->activeSelf());
    auto watched = AnalyticsSink::Instance().EventsNamed("rvWatched");
    ASSERT_EQ(watched.size(), 1u);
    EXPECT_EQ(watched[0].params.Keys(),
              (std::vector<std::string>{"lastMissionID", "awardType", "awardName", "location", "amount"}));
    // Both clicks count, the declined one too, while only the finished video gives an rvWatched
    // event.
    EXPECT_EQ(AnalyticsSink::Instance().EventsNamed("rvClicked").size(), 2u);
}

// Skipping tells the subscribers once, clears the VIP flag in the progress and takes away both
// buttons, the head and the message.
TEST_F(HubUiTest, SkippingTheVipClearsTheLevelAndHidesTheOffer) {
    Boot(R"({"currentLevel":7,"isVipLevel":true})");
    handler->PlayerEntered();
    int skipped = 0;
    auto sub = ui->OnVipSkipped.Subscribe([&] { ++skipped; });
    ui->OnVipSkipClicked();
    EXPECT_EQ(skipped, 1);
    EXPECT_FALSE(Progress::Instance().IS_VIP_LEVEL());
    for (const char* name : {"btn_rvVIP", "btn_skipVIP", "vipHead", "vipMessage"}) EXPECT_FALSE(Find(name)->activeSelf()) << name;
}
