// The reward screens under a player's odd moments: a video declined, unavailable or skipped on
// each offering screen; a button tapped twice in one frame; the back key; a snapshot taken, and
// one that cannot be written. Each test finishes a level's steps and then touches the screens
// as a player does.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/render/Bitmap.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/progress/Progress.h"
#include "game/rewards/ImagePreview.h"
#include "game/rewards/SpinWheelUi.h"
#include "game/services/AnalyticsSink.h"
#include "game/services/EmbeddedSdk.h"
#include "game/services/VeskManager.h"
#include "scenario/RewardTestKit.h"

namespace {
namespace fs = std::filesystem;
using rewardtest::At;
using rewardtest::Shown;
using rewardtest::TapWhenShown;

// Options not named here, such as render and frameTime, keep the harness's defaults, so the
// snapshot tests, which set both, build their HarnessOptions directly. The arguments are taken by
// value and moved on into the options.
HarnessOptions Record(std::string record, std::vector<std::string> args = {}, std::map<std::string, int> ints = {}) {
    return HarnessOptions{.storedProgress = std::move(record), .storedInts = std::move(ints), .gameArgs = std::move(args)};
}

// Past the celebration to the scoring screen's offer; returns the coins once the level's coins landed.
void ToScoringOffer(GameHarness& game) {
    // ASSERT_ macros return from the function they stand in, so a helper that uses them must be
    // void. A failure here ends just this helper; the calling test carries on with its next line.
    rewardtest::FinishLevelSteps(game);
    ASSERT_TRUE(TapWhenShown(game, At("CelebrationUi", "btn_next")));
    // The skip button is the sign to wait for: Find gives nullptr until it is there, and the tests
    // read the currency right after this returns.
    ASSERT_TRUE(game.WaitUntil([&] { return game.Find(At("ScoringUi", "btn_skip")) != nullptr; }, 20.0));
}

// Gives nullptr both for a missing object and for one without a Button. Callers that dereference
// the result at once must have made sure that the screen is up.
engine::Button* ButtonAt(GameHarness& game, const std::string& path) {
    engine::GameObject* obj = game.Find(path);
    return obj ? obj->GetComponent<engine::Button>() : nullptr;
}

// Two taps on the same point within one frame.
void DoubleTapInOneFrame(GameHarness& game, const std::string& path) {
    // The point is looked up once, before the first tap, so the second tap hits the same spot even
    // if the first one has closed the screen or moved the button.
    auto at = game.ScreenPointOf(path);
    ASSERT_TRUE(at.has_value()) << path;
    // No Step runs between the two rounds, so press, release, press, release are all queued when
    // the next frame begins. A Step in here would turn this into two ordinary taps.
    for (int i = 0; i < 2; ++i) {
        game.runtime().QueuePointer({engine::PointerEvent::Kind::Press, *at});
        game.runtime().QueuePointer({engine::PointerEvent::Kind::Release, *at});
    }
    // Callers look at Shown() and the currency straight after this helper, so the effect of the
    // taps has these two frames to appear.
    game.Step();
    game.Step();
}

const char* kLevelTen = R"({"currentLevel":10,"currency":0})";  // finishing it pays 2 × (55 + 55)
// The scoring rule sees the level after the record has moved on: 11, with no request matched,
// gives two stars and 2 × (55 + 5 × 11) = 220. Change it together with kLevelTen.
constexpr int32_t kLevelTenCoins = 220;
}  // namespace

TEST(RewardScreens, ADeclinedOrUnavailableDoublingVideoLeavesTheCoinsAndTheSkipButton) {
    // In neither run is a video watched to its end, so both share the same expectations; they
    // differ in the state of the button alone.
    for (const char* ads : {"ads=decline", "ads=unavailable"}) {
        SCOPED_TRACE(ads);
        GameHarness game(Record(kLevelTen, {ads}));
        game.Start();
        ToScoringOffer(game);
        const std::string watch = At("ScoringUi", "card/normalPanel/btn_watchAd");
        ASSERT_NE(game.Find(watch), nullptr);
        // An unavailable video shows beforehand as a disabled button. A declined one can't be
        // known before the tap, so there the button stays enabled.
        EXPECT_EQ(ButtonAt(game, watch)->interactable, std::string(ads) == "ads=decline");
        // The tap's result is not asserted, because in the unavailable run the button it aims at
        // is disabled.
        game.TapUi(watch);
        // A wrong payout would come with a delay, after the video and the coins' flight, so the
        // test lets three seconds pass before it looks at the currency.
        game.Wait(3.0);
        EXPECT_EQ(Shown(game), "ScoringUi");
        EXPECT_EQ(Progress::Instance().Currency(), kLevelTenCoins);
        ASSERT_TRUE(game.TapUi(At("ScoringUi", "btn_skip")));
        game.Wait(0.5);
        EXPECT_NE(Shown(game), "ScoringUi");
        // Each entry joins the event's name and its placement with a space. Offers and presses may
        // well be in the list; a watched video must not be, since that would report a reward
        // nobody got.
        for (const std::string& e : rewardtest::VideoEvents(game)) EXPECT_NE(e, "rvWatched doubleCoins");
    }
}

TEST(RewardScreens, ASkippedVideoPaysNothingAndAWatchedOnePaysTheCoinsOnceMore) {
    GameHarness game(Record(kLevelTen, {"ads=video"}));
    game.Start();
    ToScoringOffer(game);
    const std::string watch = At("ScoringUi", "card/normalPanel/btn_watchAd");
    // With ads=video the button may become usable some time after the screen opens, so the test
    // waits for it; a tap on a disabled button would start no video.
    ASSERT_TRUE(game.WaitUntil([&] { return ButtonAt(game, watch)->interactable; }, 10.0));
    game.TapUi(watch);
    // The simulated video lies outside the reward screens, so its path is written in full and not
    // built with At().
    ASSERT_TRUE(TapWhenShown(game, "SimulatedAdOverlay/Video/Card/Skip", 5.0));
    game.Wait(1.0);
    // Three separate things must hold after a skip: the ad state is over, the offer still stands,
    // and the 220 coins of the level are untouched.
    EXPECT_FALSE(VeskManager::Instance().IsAdPlaying());
    EXPECT_EQ(Shown(game), "ScoringUi");
    EXPECT_EQ(Progress::Instance().Currency(), kLevelTenCoins);

    // The next video, watched to its end: the coins again, then the phase ends by itself.
    ASSERT_TRUE(game.WaitUntil([&] { return ButtonAt(game, watch)->interactable; }, 10.0));
    game.TapUi(watch);
    // Nobody taps the skip button here: leaving the screen must follow from the reward itself. The
    // wait covers both the video and the second flight of coins.
    ASSERT_TRUE(game.WaitUntil([&] { return Shown(game) != "ScoringUi"; }, 20.0));
    // 220 for the level and 220 for the video make 440. The skipped video before it must have
    // added nothing.
    EXPECT_EQ(Progress::Instance().Currency(), 2 * kLevelTenCoins);
}

TEST(RewardScreens, TwoTapsInOneFrameOnAVideoOrAContinueButtonCountOnce) {
    GameHarness game(Record(kLevelTen));
    game.Start();
    rewardtest::FinishLevelSteps(game);
    // Continue, twice at once: the scoring screen comes, it is not passed over.
    ASSERT_TRUE(game.WaitUntil([&] { return game.Find(At("CelebrationUi", "btn_next")) != nullptr; }, 10.0));
    // Were both taps counted, the flow would end two phases, and the scoring screen would be gone
    // before the player saw it.
    DoubleTapInOneFrame(game, At("CelebrationUi", "btn_next"));
    EXPECT_EQ(Shown(game), "ScoringUi");

    ASSERT_TRUE(game.WaitUntil([&] { return game.Find(At("ScoringUi", "btn_skip")) != nullptr; }, 20.0));
    DoubleTapInOneFrame(game, At("ScoringUi", "card/normalPanel/btn_watchAd"));
    // The screen ends its phase after the second flight: next comes the new powder of level 11.
    ASSERT_TRUE(game.WaitUntil([&] { return Shown(game) == "ItemUnlockUi"; }, 20.0));
    // A second payment would show here as 3 × 220 = 660 in place of 440.
    EXPECT_EQ(Progress::Instance().Currency(), 2 * kLevelTenCoins);
    int watched = 0;
    // The comparison yields a bool, which adds 0 or 1. The currency alone would not reveal a
    // watched video reported twice.
    for (const std::string& e : rewardtest::VideoEvents(game)) watched += e == "rvWatched doubleCoins";
    EXPECT_EQ(watched, 1);
    // The item's continue, twice at once: the day's tip jar comes, it is not passed over.
    DoubleTapInOneFrame(game, At("ItemUnlockUi", "btn_continue"));
    // The double tap hit the item's continue button; had its second half reached the flow too, the
    // tip jar would already be over.
    EXPECT_EQ(Shown(game), "TipJarUi");
    // The tip jar's way out appears with a delay, and DoubleTapInOneFrame needs a point on the
    // screen, so the button must exist first.
    ASSERT_TRUE(game.WaitUntil([&] { return game.Find(At("TipJarUi", "btn_skip")) != nullptr; }, 5.0));
    DoubleTapInOneFrame(game, At("TipJarUi", "btn_skip"));
    EXPECT_FALSE(rewardtest::Rewards(game)->running());
    // The tip jar is the last phase here, so a tap counted twice could finish the sequence twice;
    // the counter would then stand at 2.
    EXPECT_EQ(rewardtest::Rewards(game)->completedCount, 1);
}

TEST(RewardScreens, TheTipJarPaysOnceForTwoTapsAndNothingWhenTheVideoIsDeclined) {
    for (const char* ads : {"ads=instant", "ads=decline"}) {
        SCOPED_TRACE(ads);
        // With level 3 stored, the tip jar follows the scoring screen directly, with no item or
        // tool to pass on the way.
        GameHarness game(Record(R"({"currentLevel":3,"currency":0})", {ads}));
        game.Start();
        ToScoringOffer(game);
        // Taken as the baseline so that the checks below measure the tip jar's own 300 and don't
        // depend on what the level paid.
        const int32_t afterScoring = Progress::Instance().Currency();
        ASSERT_TRUE(game.TapUi(At("ScoringUi", "btn_skip")));
        ASSERT_TRUE(game.WaitUntil([&] { return Shown(game) == "TipJarUi"; }, 10.0));
        EXPECT_EQ(game.Find(At("TipJarUi", "btn_skip")), nullptr);  // the way out comes 2 s later
        DoubleTapInOneFrame(game, At("TipJarUi", "btn_watchAd"));
        if (std::string(ads) == "ads=instant") {
            EXPECT_EQ(Progress::Instance().Currency(), afterScoring + 300);  // added at once, before the coins fly
            ASSERT_TRUE(game.WaitUntil([&] { return Shown(game) != "TipJarUi"; }, 10.0));
            // Checked again once the screen has gone: the flying coins are for show and must not
            // add the 300 a second time.
            EXPECT_EQ(Progress::Instance().Currency(), afterScoring + 300);
        } else {
            // Just past the two seconds after which the skip button appears. The same wait gives a
            // wrongly granted reward time to show up.
            game.Wait(2.2);
            EXPECT_EQ(Progress::Instance().Currency(), afterScoring);
            ASSERT_TRUE(game.TapUi(At("TipJarUi", "btn_skip")));
            game.Wait(0.2);
            EXPECT_NE(Shown(game), "TipJarUi");
        }
    }
}

TEST(RewardScreens, ADeclinedToolClaimLeavesTheToolAndTheSkipButtonComesAfterTwoSeconds) {
    // Finishing level 9 moves the record to 10, the level at which the filer with id 4 is
    // unlocked.
    GameHarness game(Record(R"({"currentLevel":9})", {"ads=decline"}));
    game.Start();
    ToScoringOffer(game);
    ASSERT_TRUE(game.TapUi(At("ScoringUi", "btn_skip")));
    ASSERT_TRUE(game.WaitUntil([&] { return Shown(game) == "ToolUnlockUi"; }, 10.0));
    // Read in the frame in which the screen is first seen, as the start for measuring the skip
    // button's delay below.
    const double opened = game.runtime().time();
    EXPECT_EQ(game.Find(At("ToolUnlockUi", "txt_unlockedTool"))->GetComponent<engine::Text>()->text, "Nail File");
    game.TapUi(At("ToolUnlockUi", "btn_watchAd"));
    game.Wait(0.5);
    EXPECT_EQ(Shown(game), "ToolUnlockUi");
    EXPECT_FALSE(Progress::Instance().IsToolClaimed(ToolFamily::Filer, 4));
    ASSERT_TRUE(game.WaitUntil([&] { return game.Find(At("ToolUnlockUi", "btn_skip")) != nullptr; }, 5.0));
    // The delay runs from the screen's opening, not from the declined tap: the half second waited
    // above is part of the two seconds. The tolerance allows for the frames between the event and
    // the wait that notices it.
    EXPECT_NEAR(game.runtime().time() - opened, 2.0, 0.05);
    ASSERT_TRUE(game.TapUi(At("ToolUnlockUi", "btn_skip")));
    game.Wait(0.2);
    EXPECT_FALSE(rewardtest::Rewards(game)->running());
    // Leaving by the skip button must not grant the tool either, so the claim is checked again
    // after the sequence has ended.
    EXPECT_FALSE(Progress::Instance().IsToolClaimed(ToolFamily::Filer, 4));
}

TEST(RewardScreens, TheBackKeyDoesNothingOnAnyRewardScreen) {
    // Two scorings are already counted and the wheel has had its first showing, so scoring this
    // level makes three and the wheel is due. That puts five different screens into one run.
    GameHarness game(Record(R"({"currentLevel":6,"currency":0})", {}, {{"TimeSinceLastSpin", 2}, {"SpinFirstShown", 1}}));
    game.Start();
    rewardtest::FinishLevelSteps(game);
    // Celebration, scoring, item unlock, tip jar, wheel: the key changes nothing on any of them.
    const std::vector<std::pair<std::string, std::string>> ways{{"CelebrationUi", "btn_next"},
                                                                {"ScoringUi", "btn_skip"},
                                                                {"ItemUnlockUi", "btn_continue"},
                                                                {"TipJarUi", "btn_skip"}};
    for (const auto& [screen, out] : ways) {
        // Waiting for each screen by name also fixes their order. The init capture s makes an
        // ordinary variable of the structured binding, which a lambda could not capture before
        // C++20.
        ASSERT_TRUE(game.WaitUntil([&, s = screen] { return Shown(game) == s; }, 10.0)) << screen;
        game.Wait(0.3);
        game.PressBack();
        game.Wait(0.3);
        EXPECT_EQ(Shown(game), screen);
        // The back key must not leave the level behind the screen either, so the game's state is
        // checked as well as the screen.
        EXPECT_EQ(game.Flow()->CurrentStateId(), GameState::Play);
        ASSERT_TRUE(TapWhenShown(game, At(screen, out))) << screen;
    }
    ASSERT_TRUE(game.WaitUntil([&] { return Shown(game) == "SpinWheelUi"; }, 10.0));
    game.PressBack();
    game.Step();
    EXPECT_EQ(Shown(game), "SpinWheelUi");
}

TEST(RewardScreens, TheWheelLandsTheDrawnPrizeUnderThePointerAndPaysIt) {
    // FIRSTSPIN set to 1 makes this a later spin, which can draw any segment from 0 to 5, the
    // sticker included. The checks below therefore have to hold for every prize.
    GameHarness game(Record(R"({"currentLevel":7,"currency":0})", {"ads=decline"}, {{"TimeSinceLastSpin", 2}, {"SpinFirstShown", 1}, {"FIRSTSPIN", 1}}));
    game.Start();
    ToScoringOffer(game);
    ASSERT_TRUE(game.TapUi(At("ScoringUi", "btn_skip")));
    ASSERT_TRUE(game.WaitUntil([&] { return game.Find(At("SpinWheelUi", "spinWheel_panle/firstSpin_btn")) != nullptr; }, 20.0));
    game.Step();
    auto* wheel = game.FindComponent<SpinWheelUi>();
    ASSERT_NE(wheel, nullptr);
    // These baselines must be read before the tap, because the prize is booked when it is drawn
    // and not when the wheel stops.
    const int32_t before = Progress::Instance().Currency();
    const size_t machinesBefore = Progress::Instance().UnlockedMachines().size();
    const size_t stickersBefore = Progress::Instance().UnlockedStickers().size();
    ASSERT_TRUE(game.TapUi(At("SpinWheelUi", "spinWheel_panle/firstSpin_btn")));
    // The prize is the player's, and on disk, the moment it is drawn: while the wheel still turns.
    ASSERT_TRUE(wheel->spinning());
    // Parsed twice: prefs.json is a JSON object whose "progress" entry is a string that itself
    // holds the JSON of the record.
    const auto stored = ProgressData::FromJson(
        nlohmann::json::parse(std::ifstream(game.dataDir() / "prefs.json"))["progress"].get<std::string>());
    ASSERT_TRUE(stored.has_value());
    const int32_t drawn = wheel->itemNumber;
    // A prize may be a machine or a sticker, so the two lists are compared by their combined size:
    // one entry more means a tool was drawn.
    const bool toolDrawn = Progress::Instance().UnlockedMachines().size() + Progress::Instance().UnlockedStickers().size() >
                           machinesBefore + stickersBefore;
    // A tool comes in place of coins, so the stored currency must then be unchanged. With segment
    // 1 drawn it would be 150 higher.
    EXPECT_EQ(stored->currency, toolDrawn ? before : before + RewardRules::SegmentCoins(drawn));
    // A spin makes two to four turns at two seconds each, so the longest takes 8 seconds and fits
    // well within the limit.
    ASSERT_TRUE(game.WaitUntil([&] { return !wheel->spinning(); }, 15.0));
    // The drawn segment's picture stands straight above the wheel's centre.
    const int item = wheel->itemNumber;
    // The angle is read within one turn: segment 2 after three turns is sent to 1200°, which must
    // read as 120°.
    EXPECT_NEAR(wheel->WheelAngle(), 60.0f * item, 1e-3f);
    const glm::vec3 centre = wheel->spinWheel->position();
    const glm::vec3 prize = wheel->prize[static_cast<size_t>(item)]->transform().position();
    // The angle alone would not notice pictures placed in the wrong order round the wheel, so the
    // drawn picture's own position is compared with the centre.
    EXPECT_NEAR(prize.x, centre.x, 1.0f);
    EXPECT_GT(prize.y, centre.y);
    if (wheel->rewardTicketPopup_panle->activeSelf()) {
        EXPECT_EQ(Progress::Instance().Currency(), before);
        // Segments 3 and 5 are the two that can give a tool; when they don't, they pay 500 coins
        // like the branch below expects.
        EXPECT_TRUE(item == 3 || item == 5);
    } else {
        // Spelled out instead of asking SegmentCoins, so a change to that table makes this check
        // fail.
        const int32_t coins[] = {300, 150, 300, 500, 150, 500};  // the wheel's segments in order
        EXPECT_EQ(Progress::Instance().Currency(), before + coins[item]);
    }
    // No rating prompt at this level.
    EXPECT_TRUE(VeskManager::Instance().embedded()->Notices().empty());

    // Spin again, declined: the result stays, the button says no video is there.
    game.TapUi(At("SpinWheelUi", "rewardPopUp_panle/spinAgain_btn"));
    game.Wait(0.3);
    // A declined video must leave the player where they were: the result panel stays open and no
    // new spin starts.
    EXPECT_NE(game.Find(At("SpinWheelUi", "rewardPopUp_panle")), nullptr);
    EXPECT_FALSE(wheel->spinning());
    ASSERT_TRUE(game.TapUi(At("SpinWheelUi", "rewardPopUp_panle/noThanksButton")));
    game.Wait(0.2);
    EXPECT_FALSE(rewardtest::Rewards(game)->running());
    // The wheel is the last phase, so turning down another spin ends the rewards and takes the
    // game from Play back to the hub.
    EXPECT_EQ(game.Flow()->CurrentStateId(), GameState::Hub);
}

TEST(RewardScreens, AtLevelFiveEverySpinAsksForARating) {
    // Finishing level 4 moves the record to 5, one of the levels at which AsksForRating holds, and
    // the stored count of 2 makes the wheel due in the same run.
    GameHarness game(Record(R"({"currentLevel":4,"currency":0})", {}, {{"TimeSinceLastSpin", 2}, {"SpinFirstShown", 1}, {"FIRSTSPIN", 1}}));
    game.Start();
    ToScoringOffer(game);
    ASSERT_TRUE(game.TapUi(At("ScoringUi", "btn_skip")));
    ASSERT_TRUE(TapWhenShown(game, At("ItemUnlockUi", "btn_continue")));  // the lavender powder first
    ASSERT_TRUE(TapWhenShown(game, At("SpinWheelUi", "spinWheel_panle/firstSpin_btn")));
    // The prompt's note covers the lower screen for a while; the player waits for it to go.
    ASSERT_TRUE(game.WaitUntil([&] { return game.Find(At("SpinWheelUi", "rewardPopUp_panle")) != nullptr; }, 15.0));
    // The spin-again button lies under the note, so a tap before the note has gone would not reach
    // it. The extra half second is a margin.
    game.Wait(kVeskSettings.noticeSeconds + 0.5);
    ASSERT_TRUE(game.TapUi(At("SpinWheelUi", "rewardPopUp_panle/spinAgain_btn")));
    // Gives the second spin time to start and the first result panel time to close. Without it the
    // next wait could be met at once by the old panel.
    game.Wait(0.5);
    ASSERT_TRUE(game.WaitUntil([&] { return game.Find(At("SpinWheelUi", "rewardPopUp_panle")) != nullptr; }, 15.0));
    int prompts = 0;
    for (const auto& n : VeskManager::Instance().embedded()->Notices()) prompts += n.kind == "rateUs";
    // One prompt for each of the two spins, the one paid for with a video included.
    EXPECT_EQ(prompts, 2);
}

TEST(RewardScreens, ASnapshotIsAPngInTheSnapshotFolder) {
    // The snapshot needs a drawn picture, so rendering is on; steps of 0.1 s keep the number of
    // frames to draw small.
    GameHarness game({.storedProgress = R"({"currentLevel":2})", .render = true, .frameTime = 0.1});
    game.Start();
    rewardtest::FinishLevelSteps(game);
    ASSERT_TRUE(TapWhenShown(game, At("CelebrationUi", "btn_snapshot")));
    auto* preview = game.FindComponent<ImagePreview>();
    ASSERT_NE(preview, nullptr);
    // Not being busy is also true before any saving has begun, so the wait asks for a file name as
    // well.
    ASSERT_TRUE(game.WaitForWorker([&] { return !preview->busy() && !preview->lastFile().empty(); }));
    const fs::path folder = game.dataDir() / "Resources" / "SnapShot";
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder)) files.push_back(entry.path());
    // Exactly one entry: a second picture or a leftover working file in the folder would fail
    // here.
    ASSERT_EQ(files.size(), 1u);
    EXPECT_NE(files[0].filename().string().find("snap"), std::string::npos);
    // Decoding the file proves that it holds a complete PNG, which its name alone would not show.
    const engine::Bitmap picture = engine::LoadPng(files[0]);
    EXPECT_EQ(picture.width, 540);
    EXPECT_EQ(picture.height, 960);
    EXPECT_NE(game.Find(At("CelebrationUi", "snapshotNote")), nullptr);
}

TEST(RewardScreens, ASnapshotFolderThatCannotBeWrittenIsToldAndTheFlowGoesOn) {
    GameHarness game({.storedProgress = R"({"currentLevel":2})", .render = true, .frameTime = 0.1});
    // A plain file where the folder should be.
    fs::create_directories(game.dataDir() / "Resources");
    // Done before Start(), so the game meets the obstacle from the outset. A directory can't be
    // created where a file of that name exists, whatever rights the user has. The temporary stream
    // closes at the end of the statement, so the file is complete by then.
    std::ofstream(game.dataDir() / "Resources" / "SnapShot") << "not a folder";
    game.Start();
    rewardtest::FinishLevelSteps(game);
    ASSERT_TRUE(TapWhenShown(game, At("CelebrationUi", "btn_snapshot")));
    // No file will ever be reported here, so the wait looks for the note on the screen and not for
    // lastFile().
    ASSERT_TRUE(game.WaitForWorker([&] { return game.Find(At("CelebrationUi", "snapshotNote")) != nullptr; }));
    EXPECT_EQ(game.Find(At("CelebrationUi", "snapshotNote/text"))->GetComponent<engine::Text>()->text,
              "Sorry, the photo could not be saved.");
    ASSERT_TRUE(TapWhenShown(game, At("CelebrationUi", "btn_next")));
    game.Step(3);
    EXPECT_EQ(Shown(game), "ScoringUi");
}

namespace {
// The rewarded-video events sent for one placement, in order.
std::vector<AnalyticsRecord> VideoEventsAt(const std::string& location) {
    std::vector<AnalyticsRecord> out;
    for (const AnalyticsRecord& r : AnalyticsSink::Instance().Events()) {
        // rfind with position 0 can match at the very start alone, which makes it a prefix test
        // without searching the rest of the name.
        if (r.event.rfind("rv", 0) != 0) continue;
        const AnalyticsValue* at = r.params.Find("location");
        // Events without a location give a null pointer and are left out. The order of sending is
        // kept, as the test below compares by index.
        if (at && *at == AnalyticsValue(location)) out.push_back(r);
    }
    return out;
}
// An offer's events as the backend receives them: what is offered, where, and then whether a
// video is ready (offer shown, offer pressed) or how much was paid (video watched).
AnalyticsParams Offer(int64_t lastMission, const char* type, const char* name, const char* location) {
    // adReady is fixed at 1 because each case waits until its button is usable, so a video is
    // ready whenever the offer is reported.
    return {{"lastMissionID", lastMission}, {"awardType", type}, {"awardName", name}, {"location", location}, {"adReady", 1}};
}
// The amount is in coins where coins are paid, and 1 for a tool or another spin.
AnalyticsParams Paid(int64_t lastMission, const char* type, const char* name, const char* location, int64_t amount) {
    return {{"lastMissionID", lastMission}, {"awardType", type}, {"awardName", name}, {"location", location}, {"amount", amount}};
}
}  // namespace

// Each reward screen's video offer names what it grants: the award type and name, the placement
// and the mission just played (the overall level before the record moved on) in each of its
// three events, in the backend's order.
TEST(RewardScreens, EachScreensVideoEventsNameItsAwardAndPlacement) {
    struct Case {
        const char* screen;
        std::string record;
        std::map<std::string, int> ints;
        // Holds lambdas that refer to tapWatch and pastScoring by reference, so both must be
        // declared before the cases and outlive them.
        std::function<void(GameHarness&)> watch;  // from the level's end to the offer's video watched
        const char* location;
        std::vector<std::pair<std::string, AnalyticsParams>> events;
    };
    auto tapWatch = [](GameHarness& game, const std::string& path) {
        // The screen may not be up yet, so the button is tested for null before its state is read.
        ASSERT_TRUE(game.WaitUntil([&] { return ButtonAt(game, path) && ButtonAt(game, path)->interactable; }, 20.0)) << path;
        game.Step();
        ASSERT_TRUE(game.TapUi(path));
        // Lets the instant video finish and its rvWatched event go out before the events are
        // collected.
        game.Wait(0.5);
    };
    // The scoring screen's own offer is passed over here. Its events carry the placement
    // doubleCoins, so VideoEventsAt keeps them out of the later screens' lists.
    auto pastScoring = [](GameHarness& game) {
        ToScoringOffer(game);
        ASSERT_TRUE(game.TapUi(At("ScoringUi", "btn_skip")));
    };
    const Case cases[] = {
        {"scoring", kLevelTen, {},
         [&](GameHarness& g) {
             ToScoringOffer(g);
             tapWatch(g, At("ScoringUi", "card/normalPanel/btn_watchAd"));
         },
         "doubleCoins",
         {{"rvImpression", Offer(10, "coins", "coins", "doubleCoins")},
          {"rvClicked", Offer(10, "coins", "coins", "doubleCoins")},
          {"rvWatched", Paid(10, "coins", "coins", "doubleCoins", 220)}}},  // 2 x (55 + 5 x 11)
        {"VIP scoring", R"({"currentLevel":10,"currency":0,"isVipLevel":true,"currentVipLevel":1})", {},
         [&](GameHarness& g) {
             // The VIP panel has a watch button of its own, so ToScoringOffer, which waits for
             // btn_skip, is not used; tapWatch does the waiting.
             rewardtest::FinishLevelSteps(g);
             ASSERT_TRUE(TapWhenShown(g, At("CelebrationUi", "btn_next")));
             tapWatch(g, At("ScoringUi", "card/vipPanel/btn_VipWatchAd"));
         },
         "doubleCoins",
         {{"rvImpression", Offer(9, "coins", "coins", "doubleCoins")},
          {"rvClicked", Offer(9, "coins", "coins", "doubleCoins")},
          {"rvWatched", Paid(9, "coins", "coins", "doubleCoins", 1000)}}},  // 5 x (85 x 1 + 115)
        {"tool unlock", R"({"currentLevel":9,"currency":0})", {},
         [&](GameHarness& g) {
             pastScoring(g);
             ASSERT_TRUE(g.WaitUntil([&] { return Shown(g) == "ToolUnlockUi"; }, 10.0));
             tapWatch(g, At("ToolUnlockUi", "btn_watchAd"));
         },
         "endOfDayJarClaim",
         {{"rvImpression", Offer(9, "filerClaim", "FilingD", "endOfDayJarClaim")},
          {"rvClicked", Offer(9, "filerClaim", "FilingD", "endOfDayJarClaim")},
          {"rvWatched", Paid(9, "filerClaim", "FilingD", "endOfDayJarClaim", 1)}}},
        {"tip jar", R"({"currentLevel":3,"currency":0})", {},
         [&](GameHarness& g) {
             pastScoring(g);
             ASSERT_TRUE(g.WaitUntil([&] { return Shown(g) == "TipJarUi"; }, 10.0));
             tapWatch(g, At("TipJarUi", "btn_watchAd"));
         },
         "endOfDayJarClaim",
         {{"rvImpression", Offer(3, "coins", "coins", "endOfDayJarClaim")},
          {"rvClicked", Offer(3, "coins", "coins", "endOfDayJarClaim")},
          {"rvWatched", Paid(3, "coins", "coins", "endOfDayJarClaim", 300)}}},
        {"spin wheel", R"({"currentLevel":7,"currency":0})", {{"TimeSinceLastSpin", 2}, {"SpinFirstShown", 1}, {"FIRSTSPIN", 1}},
         [&](GameHarness& g) {
             pastScoring(g);
             ASSERT_TRUE(TapWhenShown(g, At("SpinWheelUi", "spinWheel_panle/firstSpin_btn")));
             // The result panel appears when the first spin has ended, at most 8 seconds on, which
             // tapWatch's limit of 20 covers.
             tapWatch(g, At("SpinWheelUi", "rewardPopUp_panle/spinAgain_btn"));
         },
         "DoubleSpinWheel",
         {{"rvImpression", Offer(7, "DoubleSpinWheel", "DoubleSpinWheel", "DoubleSpinWheel")},
          {"rvClicked", Offer(7, "DoubleSpinWheel", "wheelSpinAgain", "DoubleSpinWheel")},
          {"rvWatched", Paid(7, "DoubleSpinWheel", "wheelSpinAgain", "DoubleSpinWheel", 1)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        GameHarness game(Record(c.record, {"ads=instant"}, c.ints));
        game.Start();
        c.watch(game);
        // The list is compared from index 0, so it must hold nothing from the game before: the
        // first two cases share the placement doubleCoins but expect different missions.
        const std::vector<AnalyticsRecord> sent = VideoEventsAt(c.location);
        // Further events at the same placement may follow the expected three, hence "at least".
        // Being fatal, the check also keeps the loop below from reading past the end when c.watch
        // gave up early.
        ASSERT_GE(sent.size(), c.events.size());
        for (size_t i = 0; i < c.events.size(); ++i) {
            EXPECT_EQ(sent[i].event, c.events[i].first);
            // Comparing the JSON text covers names and values in one go and prints both sides
            // readably when they differ.
            EXPECT_EQ(sent[i].params.ToJson(), c.events[i].second.ToJson()) << c.events[i].first;
        }
    }
}
