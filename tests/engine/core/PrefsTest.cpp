#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include <sys/wait.h>
#include <unistd.h>

#include "support/CoreTestRuntime.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {
fs::path FreshDir(const std::string& name) {
    fs::path d = fs::temp_directory_path() / ("nailsalon-test-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
}
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
}  // namespace

TEST(Prefs, ValuesRoundTripThroughTheFile) {
    fs::path dir = FreshDir("roundtrip");
    {
        PrefStore store(dir / "prefs.json");
        store.SetInt("FIRSTSPIN", 1);
        store.SetString("progress", R"({"currency":10})");
        store.SetInt("gone", 3);
        store.DeleteKey("gone");
        EXPECT_TRUE(store.FlushIfDirty());
    }
    PrefStore again(dir / "prefs.json");
    EXPECT_EQ(again.GetInt("FIRSTSPIN"), 1);
    EXPECT_EQ(again.GetString("progress"), R"({"currency":10})");
    EXPECT_FALSE(again.HasKey("gone"));
    EXPECT_EQ(again.GetInt("missing", 7), 7);
    EXPECT_EQ(again.GetInt("progress", 5), 5);  // a string key read as an integer gives the default
}

TEST(Prefs, AStringThatIsNotUtf8IsStillWrittenAndTheOtherKeysWithIt) {
    fs::path dir = FreshDir("utf8");
    {
        PrefStore store(dir / "prefs.json");
        store.SetInt("FIRSTSPIN", 1);
        store.SetString("name", std::string("nj\x91ts"));  // a stray byte from outside
        EXPECT_TRUE(store.FlushIfDirty());
    }
    PrefStore again(dir / "prefs.json");
    EXPECT_EQ(again.GetInt("FIRSTSPIN"), 1);
    EXPECT_EQ(again.GetString("name"), "nj\xEF\xBF\xBDts");  // the byte became U+FFFD
}

TEST(Prefs, ManyChangesInOneFrameWriteTheFileOnce) {
    fs::path dir = FreshDir("onewrite");
    RunConfig cfg;
    cfg.dataDir = dir;
    auto rt = coretest::MakeRuntime(cfg);
    struct Writer : Component {
        void Update() override {
            for (int i = 0; i < 100; ++i) PlayerPrefs::SetInt("k" + std::to_string(i), i);
        }
    };
    rt->scene().CreateObject("w").AddComponent<Writer>();
    rt->Step();
    EXPECT_EQ(rt->prefs().WriteCount(), 1);
    rt->Step();
    EXPECT_EQ(rt->prefs().WriteCount(), 2);
    EXPECT_EQ(nlohmann::json::parse(ReadFile(dir / "prefs.json"))["k42"], 42);
}

TEST(Prefs, BrokenFileIsKeptAsideAndStoreStartsEmpty) {
    fs::path dir = FreshDir("broken");
    {
        std::ofstream(dir / "prefs.json") << "{\"progress\": \"{}\", oops";
    }
    Log::StartCapture();
    PrefStore store(dir / "prefs.json");
    EXPECT_FALSE(store.HasKey("progress"));
    ASSERT_TRUE(store.MovedAsideTo().has_value());
    EXPECT_EQ(ReadFile(*store.MovedAsideTo()), "{\"progress\": \"{}\", oops");
    EXPECT_TRUE(Log::CapturedContains("not valid preferences"));
    store.SetInt("a", 1);
    store.FlushIfDirty();
    EXPECT_EQ(ReadFile(*store.MovedAsideTo()), "{\"progress\": \"{}\", oops");  // never overwritten
    EXPECT_EQ(nlohmann::json::parse(ReadFile(dir / "prefs.json"))["a"], 1);
}

TEST(Prefs, UnwritableFolderKeepsTheRunGoingInMemory) {
    // A plain file where the folder should be: no user, root included, can write below it.
    fs::path dir = FreshDir("blocked");
    std::ofstream(dir / "not-a-folder") << "x";
    Log::StartCapture();
    PrefStore store(dir / "not-a-folder" / "prefs.json");
    store.SetInt("a", 1);
    EXPECT_FALSE(store.FlushIfDirty());
    EXPECT_FALSE(store.Writable());
    EXPECT_EQ(store.GetInt("a"), 1);
    EXPECT_TRUE(Log::CapturedContains("kept in memory"));
    store.SetInt("b", 2);
    EXPECT_EQ(store.GetInt("b"), 2);
}

TEST(Prefs, ProcessKilledWhileWritingLeavesACompleteFile) {
    fs::path dir = FreshDir("kill");
    fs::path file = dir / "prefs.json";
    for (int round = 0; round < 12; ++round) {
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // Child: rewrite a large record as fast as it can until killed.
            Log::SetEnabled(false);
            PrefStore store(file);
            std::string big(200000, 'x');
            for (int i = 0;; ++i) {
                store.SetString("progress", big + std::to_string(i));
                store.SetInt("n", i);
                store.FlushIfDirty();
            }
        }
        ::usleep(static_cast<useconds_t>(3000 + round * 1700));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        if (!fs::exists(file)) continue;  // killed before the first write finished
        auto doc = nlohmann::json::parse(ReadFile(file), nullptr, false);
        ASSERT_FALSE(doc.is_discarded()) << "round " << round;
        int n = doc["n"].get<int>();
        EXPECT_EQ(doc["progress"].get<std::string>(), std::string(200000, 'x') + std::to_string(n));
    }
}
