// The analytics façade and its sink: mission bookkeeping (flag, last mission id, mini-level
// reset), the "missionID" rule for custom events, the JSON lines of analytics.jsonl, a data
// folder that cannot be written, and the null analytics service's formatting.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>

#include "ServicesTestKit.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "game/progress/Progress.h"
#include "game/services/AnalyticsSink.h"
#include "game/services/Services.h"
#include "game/services/VeskAnalyticsManager.h"

namespace {

using servicestest::MakeRuntime;
using servicestest::TempDir;

// Parses with exceptions off, so a bad line fails the check with its text and is still added; the
// returned count matches the lines in the file. A file that can't be opened gives an empty list.
// The ordered JSON type keeps keys as written, where the plain one would sort them.
std::vector<nlohmann::ordered_json> ReadLines(const std::filesystem::path& file) {
    std::vector<nlohmann::ordered_json> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        auto j = nlohmann::ordered_json::parse(line, nullptr, false);
        EXPECT_FALSE(j.is_discarded()) << "not JSON: " << line;
        lines.push_back(j);
    }
    return lines;
}

// Compares names and order at once when set against an expected list, which works because
// ordered_json iterates in the order of the parsed text.
std::vector<std::string> KeysOf(const nlohmann::ordered_json& object) {
    std::vector<std::string> keys;
    for (auto it = object.begin(); it != object.end(); ++it) keys.push_back(it.key());
    return keys;
}

TEST(VeskAnalyticsManager, MissionStartedOpensTheMissionAndResetsTheMiniLevel) {
    auto rt = MakeRuntime();
    EXPECT_EQ(VeskAnalyticsManager::lastMissionId(), -1);
    // Starts from a value other than 0, so that the reset by MissionStarted shows.
    Progress::Instance().SetCurrentMiniLevel(3);

    VeskAnalyticsManager::MissionStarted(12, {{"missionName", "12"}, {"missionStartedType", "new"}, {"day_level", 3}});

    EXPECT_EQ(VeskAnalyticsManager::lastMissionId(), 12);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("lastMissionID"), 12);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("IS_MISSION_STARTED"), 1);
    EXPECT_EQ(Progress::Instance().CurrentMiniLevel(), 0);
    auto started = AnalyticsSink::Instance().EventsNamed("missionStarted");
    ASSERT_EQ(started.size(), 1u);
    // The id passed as the first argument comes out as a parameter ahead of the caller's own
    // three.
    EXPECT_EQ(started[0].params.Keys(), (std::vector<std::string>{"missionID", "missionName", "missionStartedType", "day_level"}));
    EXPECT_EQ(*started[0].params.Find("missionID"), AnalyticsValue(int64_t{12}));

    VeskAnalyticsManager::MissionCompleted({{"missionName", "12"}});
    EXPECT_EQ(engine::PlayerPrefs::GetInt("IS_MISSION_STARTED"), 0);
    EXPECT_EQ(VeskAnalyticsManager::lastMissionId(), 12);  // kept after the mission closes
    auto completed = AnalyticsSink::Instance().EventsNamed("missionCompleted");
    ASSERT_EQ(completed.size(), 1u);
    // Unlike the start event, the completion event carries just what the caller passed: no
    // missionID is put in front.
    EXPECT_EQ(completed[0].params.Keys(), std::vector<std::string>{"missionName"});
}

// The "missionID" rule: dropped only while a mission is open; every other parameter keeps its place.
TEST(VeskAnalyticsManager, MissionIdIsDroppedOnlyWhileAMissionIsOpen) {
    struct Case {
        const char* name;
        bool missionOpen;
        // With nullopt the loop calls the overload that takes no parameters, which is a different
        // case from passing an empty list.
        std::optional<AnalyticsParams> params;
        std::vector<std::string> expectedKeys;
    };
    const std::vector<Case> cases = {
        {"ordinary level", true, AnalyticsParams{{"lastMissionID", 4}, {"missionID", 5}, {"balance", 10}}, {"lastMissionID", "balance"}},
        {"VIP level", false, AnalyticsParams{{"lastMissionID", 4}, {"missionID", 5}, {"balance", 10}}, {"lastMissionID", "missionID", "balance"}},
        {"open, no missionID", true, AnalyticsParams{{"awardType", "coins"}, {"amount", 1}}, {"awardType", "amount"}},
        {"open, no parameters", true, std::nullopt, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto rt = MakeRuntime();
        // This logs a missionStarted event of its own, which is why the check below picks events
        // by name instead of counting them all.
        if (c.missionOpen) VeskAnalyticsManager::MissionStarted(5, {});
        if (c.params) VeskAnalyticsManager::LogCustomEvent("decoratoinPurchased", *c.params);
        else VeskAnalyticsManager::LogCustomEvent("decoratoinPurchased");
        auto events = AnalyticsSink::Instance().EventsNamed("decoratoinPurchased");
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].params.Keys(), c.expectedKeys);
        // The runtime has to end before the singletons are destroyed; left to the end of the loop
        // body it would go after them. The next case then begins without this one's mission or
        // events.
        rt.reset();
        engine::Singletons::DestroyAll();
    }
}

// The open-mission flag lives in the preference file: a level left by closing the app still
// counts as open in the next run, and the next run starts with no mission id remembered.
TEST(VeskAnalyticsManager, OpenMissionSurvivesARestart) {
    // Declared outside the inner block so that the folder outlives the first runtime and both runs
    // share its preference file.
    TempDir dir;
    {
        auto rt = MakeRuntime({.dataDir = dir.path()});
        VeskAnalyticsManager::MissionStarted(8, {});
        rt->Step();
    }
    auto rt = MakeRuntime({.dataDir = dir.path()});
    EXPECT_TRUE(VeskAnalyticsManager::IsMissionOpen());
    EXPECT_EQ(VeskAnalyticsManager::lastMissionId(), -1);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("lastMissionID"), 8);
    // No mission was started in this run, yet missionID is dropped: the rule follows the stored
    // flag, not the id held in memory, which is -1 here.
    VeskAnalyticsManager::LogCustomEvent("x", AnalyticsParams{{"missionID", 9}});
    EXPECT_FALSE(AnalyticsSink::Instance().Events().back().params.Contains("missionID"));
}

TEST(AnalyticsSink, EveryEventIsOneJsonLineWithParametersInOrder) {
    TempDir dir;
    // Copied out while the first run is alive, to be compared with the file after that run has
    // ended.
    std::string firstSession;
    {
        auto rt = MakeRuntime({.dataDir = dir.path()});
        VeskAnalyticsManager::MissionStarted(3, {{"missionName", "3"}, {"credit", 250}});
        VeskAnalyticsManager::LogCustomEvent("rvImpression", AnalyticsParams{{"lastMissionID", 2},
                                                                             {"awardType", "coins"},
                                                                             {"awardName", "coins"},
                                                                             {"location", "doubleCoins"},
                                                                             {"adReady", 1}});
        VeskAnalyticsManager::MissionCompleted({{"missionName", "3"}});
        firstSession = AnalyticsSink::Instance().SessionId();
        EXPECT_EQ(AnalyticsSink::Instance().File(), dir.path() / "analytics.jsonl");
    }
    // Read after the first runtime is gone, so this sees what a finished run leaves on disk: one
    // line for each of the three calls, in call order.
    auto lines = ReadLines(dir.path() / "analytics.jsonl");
    ASSERT_EQ(lines.size(), 3u);
    for (auto& line : lines) {
        EXPECT_EQ(KeysOf(line), (std::vector<std::string>{"time", "session", "event", "params"}));
        EXPECT_EQ(line["session"], firstSession);
        EXPECT_TRUE(line["time"].is_string());
        // 10 characters of date, the T, 12 of time with milliseconds and the Z make 24, so a
        // missing fraction or a numeric zone offset would change the length.
        EXPECT_EQ(line["time"].get<std::string>().size(), 24u) << line["time"];  // 2025-01-31T12:34:56.789Z
    }
    EXPECT_EQ(lines[0]["event"], "missionStarted");
    EXPECT_EQ(lines[1]["event"], "rvImpression");
    EXPECT_EQ(KeysOf(lines[1]["params"]), (std::vector<std::string>{"lastMissionID", "awardType", "awardName", "location", "adReady"}));
    // Numbers must stay JSON numbers and text must stay strings; a sink that quoted everything
    // would still pass the key check above.
    EXPECT_TRUE(lines[1]["params"]["lastMissionID"].is_number_integer());
    EXPECT_TRUE(lines[1]["params"]["awardType"].is_string());
    EXPECT_EQ(lines[2]["event"], "missionCompleted");

    // A second run appends with its own session id.
    {
        auto rt = MakeRuntime({.dataDir = dir.path()});
        VeskAnalyticsManager::LogCustomEvent("reshufflePurchased", AnalyticsParams{{"lastMissionID", 2}});
    }
    lines = ReadLines(dir.path() / "analytics.jsonl");
    // Three lines from the first run plus one: opening the file again must not empty it. Index 3
    // is the new run's line.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_NE(lines[3]["session"], firstSession);
}

TEST(AnalyticsSink, WithoutADataFolderEventsStayInMemory) {
    auto rt = MakeRuntime();
    VeskAnalyticsManager::LogCustomEvent("storeDecoration", AnalyticsParams{{"type", "wall"}});
    EXPECT_TRUE(AnalyticsSink::Instance().File().empty());
    ASSERT_EQ(AnalyticsSink::Instance().Events().size(), 1u);
    // The event in memory keeps the same JSON text that a file would get, so it can be parsed
    // without any file.
    auto line = nlohmann::json::parse(AnalyticsSink::Instance().Events()[0].line);
    EXPECT_EQ(line["event"], "storeDecoration");
    EXPECT_EQ(line["params"]["type"], "wall");
}

TEST(AnalyticsSink, AFailingWriteIsLoggedAndTheGameGoesOn) {
    TempDir dir;
    std::filesystem::create_directories(dir.path() / "analytics.jsonl");  // a folder where the file should be
    // Capturing begins before the runtime is made, so messages from its start are caught as well.
    engine::Log::StartCapture();
    auto rt = MakeRuntime({.dataDir = dir.path()});
    VeskAnalyticsManager::LogCustomEvent("a");
    VeskAnalyticsManager::LogCustomEvent("b");
    rt->Step();
    // One failure for each event: the first failed write doesn't stop the sink from trying the
    // second.
    EXPECT_EQ(AnalyticsSink::Instance().FailedWrites(), 2);
    EXPECT_EQ(AnalyticsSink::Instance().Events().size(), 2u);
    EXPECT_TRUE(engine::Log::CapturedContains("AnalyticsSink:: Write failed"));

    // Once the place can be written again, lines go to the file again.
    std::filesystem::remove_all(dir.path() / "analytics.jsonl");
    VeskAnalyticsManager::LogCustomEvent("c");
    // Just "c" is in the file. The events that failed earlier stay in memory and aren't written
    // afterwards.
    EXPECT_EQ(ReadLines(dir.path() / "analytics.jsonl").size(), 1u);
}

TEST(NullAnalyticsService, FormatsEachParameterOnItsOwnLine) {
    AnalyticsParams p{{"lastMissionID", 41}, {"awardType", "skins"}, {"amount", -1}};
    // Keys are quoted but values are bare, text included, and the last line ends with a newline
    // too.
    EXPECT_EQ(NullAnalyticsService::Format(p), "\"lastMissionID\": 41\n\"awardType\": skins\n\"amount\": -1\n");
    EXPECT_EQ(NullAnalyticsService::Format({}), "");
}

TEST(Services, NullServicesAnswerAtOnce) {
    auto rt = MakeRuntime();
    Services& s = Services::Instance();
    EXPECT_TRUE(s.video().IsVideoAvailable());
    int rewarded = 0, continued = 0;
    // A refusal adds 100, so a total of 1 proves exactly one call with true; two rewards would
    // give 2, and one of each 101. No step is run before the checks, so the callbacks must have
    // run inside the calls themselves.
    s.video().Play("x", [&](bool r) { rewarded += r ? 1 : 100; });
    s.interstitial().Show("y", [&] { ++continued; });
    s.rating().ShowRatingPopup();
    EXPECT_EQ(rewarded, 1);
    EXPECT_EQ(continued, 1);
}

TEST(AnalyticsParams, AddingAKeyAgainReplacesItInPlace) {
    AnalyticsParams p{{"a", 1}, {"b", "x"}};
    // The value of "a" changes from a number to text but keeps first place, while the new key "c"
    // goes to the end.
    p.Add("a", "y").Add("c", 3);
    EXPECT_EQ(p.Keys(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(*p.Find("a"), AnalyticsValue(std::string("y")));
    EXPECT_EQ(p.ToJson(), R"({"a":"y","b":"x","c":3})");
    EXPECT_TRUE(p.Remove("b"));
    // Removing a key that is already gone reports false.
    EXPECT_FALSE(p.Remove("b"));
}

}  // namespace

namespace {
// Returns the bytes untouched, final newline included, which ReadLines would hide. A file that
// can't be opened reads as empty.
std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
}  // namespace

TEST(AnalyticsSink, AnythingButARegularFileInItsPlaceIsNeitherWaitedOnNorWrittenThrough) {
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path& file, const std::filesystem::path& outside)> make;
    };
    // Set by the second case through its reference capture and shared with the loop; -1 means that
    // no pipe is open for reading.
    int reader = -1;
    const Case cases[] = {
        {"a pipe nobody reads", [](const auto& f, const auto&) { ASSERT_EQ(::mkfifo(f.c_str(), 0644), 0); }},
        {"a pipe someone reads",
         [&](const auto& f, const auto&) {
             ASSERT_EQ(::mkfifo(f.c_str(), 0644), 0);
             // Without O_NONBLOCK this open would itself wait for a writer. An ASSERT failing in
             // here leaves just the lambda, and the test body carries on.
             reader = ::open(f.c_str(), O_RDONLY | O_NONBLOCK);  // so that opening it for writing would succeed
             ASSERT_GE(reader, 0);
         }},
        {"a link to a file elsewhere", [](const auto& f, const auto& outside) { std::filesystem::create_symlink(outside, f); }},
        {"a link to nowhere", [](const auto& f, const auto& outside) { std::filesystem::create_symlink(outside.string() + ".none", f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir, elsewhere;
        const auto outside = elsewhere.path() / "notes.txt";
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // a link to it is made.
        std::ofstream(outside) << "the player's own";
        const auto file = dir.path() / "analytics.jsonl";
        c.make(file, outside);
        engine::Log::StartCapture();
        {
            auto rt = MakeRuntime({.dataDir = dir.path()});
            // A plain blocking open of a pipe for writing would hang here in the first case, as no
            // one has it open for reading.
            VeskAnalyticsManager::LogCustomEvent("a");  // returns: nothing waits for a reader
            VeskAnalyticsManager::LogCustomEvent("b");
            rt->Step();
            EXPECT_EQ(AnalyticsSink::Instance().Events().size(), 2u);  // kept in memory
            EXPECT_EQ(AnalyticsSink::Instance().FailedWrites(), 2);
        }
        EXPECT_TRUE(engine::Log::CapturedContains("AnalyticsSink:: Write failed"));
        engine::Log::StopCapture();
        EXPECT_EQ(ReadAll(outside), "the player's own");
        // Opening the dangling link with file creation allowed would make its target, so the
        // target's absence shows that the link wasn't followed.
        EXPECT_FALSE(std::filesystem::exists(outside.string() + ".none"));
        if (reader >= 0) {
            char buf[16];
            // A non-blocking read gives 0 when no writer has the pipe open and -1 when one does
            // but sent nothing; a positive result would mean that bytes arrived.
            EXPECT_LE(::read(reader, buf, sizeof buf), 0);  // not a byte went down the pipe
            ::close(reader);
            // Back to -1 so that the link cases that follow don't read from a closed descriptor.
            reader = -1;
        }
    }
}

namespace {
bool gAnalyticsDiskFull = false;
// Stands in for write on a disk that fills up midway: a long request is half written, and one of 4
// bytes or fewer fails with ENOSPC. A caller that keeps sending the rest of a 100-byte line gets
// 50, 25, 12, 6 and 3 bytes down, then an error with 4 left, so a partial line is on disk when the
// failure comes.
long HalfThenFull(int fd, const void* data, unsigned long size) {
    if (!gAnalyticsDiskFull) return ::write(fd, data, size);
    if (size > 4) return ::write(fd, data, size / 2);
    errno = ENOSPC;
    return -1;
}
}  // namespace

TEST(AnalyticsSink, ALineCutShortByAFullDiskIsTakenOffSoTheNextLineStandsOnItsOwn) {
    TempDir dir;
    auto rt = MakeRuntime({.dataDir = dir.path()});
    AnalyticsSink::Instance().UseWriteFunction(HalfThenFull);
    VeskAnalyticsManager::LogCustomEvent("before");
    gAnalyticsDiskFull = true;
    VeskAnalyticsManager::LogCustomEvent("lost");
    // A second loss in a row checks that the cleanup works again on a file that has already been
    // cut back once.
    VeskAnalyticsManager::LogCustomEvent("lost too");
    gAnalyticsDiskFull = false;
    VeskAnalyticsManager::LogCustomEvent("after");
    const std::string text = ReadAll(dir.path() / "analytics.jsonl");
    EXPECT_EQ(text.back(), '\n');
    const auto lines = ReadLines(dir.path() / "analytics.jsonl");  // each line is whole JSON
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["event"], "before");
    EXPECT_EQ(lines[1]["event"], "after");
    // Counted by event, not by write call: each lost line takes several calls before the error but
    // adds one failure.
    EXPECT_EQ(AnalyticsSink::Instance().FailedWrites(), 2);
}
