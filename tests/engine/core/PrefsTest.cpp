/*
 * Checks how PrefStore, used directly or through PlayerPrefs in a Runtime, carries integers and
 * strings over in prefs.json through restarts, failed writes, kills and files it cannot use. A
 * typical test prepares a folder with FreshDir, opens a store on it, changes keys, flushes, and
 * then judges the file on disk and the captured log as well as the store's own answers. Inner
 * blocks end one store's life before the file is looked at again, so that what is checked has
 * really gone through the disk. Simulated write errors go through FullDiskWrite, which obeys the
 * global gDiskFull, so a test that sets the flag has to clear it before it ends. Log capture has
 * to begin before the store is opened wherever a message from the opening is checked.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <climits>
#include <functional>
#include <nlohmann/json.hpp>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/CoreTestRuntime.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {
// The process id keeps test processes running at the same time out of each other's folders. Within
// one process the same name gives the same path, emptied first, so a loop that calls this again
// for its next case starts clean but loses the files of the case before.
fs::path FreshDir(const std::string& name) {
    fs::path d = fs::temp_directory_path() / ("nailsalon-test-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
}
// A file that is missing or cannot be opened gives an empty string and no error, because the
// iterator of a failed stream equals the end iterator at once. A comparison with non-empty text
// therefore also proves that the file is there.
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
    // A second store on the same path knows only what the first one put on disk, so the deleted
    // key must be absent from the file too.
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
        // The hex escape ends at the t because t is not a hex digit; a letter from a to f in its
        // place would be taken into the escape. 0x91 is a continuation byte in UTF-8 and cannot
        // stand after a plain j.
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
    // Update makes a hundred changes in this one frame, yet the write count ends at 1, so the
    // saving belongs to the frame and not to SetInt. The next frame sets the same hundred values
    // again and is still expected to add one write.
    rt->Step();
    EXPECT_EQ(rt->prefs().WriteCount(), 1);
    rt->Step();
    EXPECT_EQ(rt->prefs().WriteCount(), 2);
    EXPECT_EQ(nlohmann::json::parse(ReadFile(dir / "prefs.json"))["k42"], 42);
}

TEST(Prefs, BrokenFileIsKeptAsideAndStoreStartsEmpty) {
    fs::path dir = FreshDir("broken");
    {
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before the store opens it. The progress entry is well formed on its own, but
        // the text after it breaks the document, and the test expects nothing to be salvaged from
        // it.
        std::ofstream(dir / "prefs.json") << "{\"progress\": \"{}\", oops";
    }
    Log::StartCapture();
    PrefStore store(dir / "prefs.json");
    EXPECT_FALSE(store.HasKey("progress"));
    // This has to be an ASSERT, because the next line dereferences the optional.
    ASSERT_TRUE(store.MovedAsideTo().has_value());
    EXPECT_EQ(ReadFile(*store.MovedAsideTo()), "{\"progress\": \"{}\", oops");
    EXPECT_TRUE(Log::CapturedContains("not valid preferences"));
    // Saving must work again under the original name once the broken file is out of the way, and
    // must not touch the file that was set aside.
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
    EXPECT_FALSE(store.Saved());
    // A failed flush shows in three ways: its return value, Saved() and Failing(). The values stay
    // readable, and the change stays pending, which is why the flush after the next SetInt tries
    // the disk again.
    EXPECT_TRUE(store.Failing());
    EXPECT_EQ(store.GetInt("a"), 1);
    EXPECT_TRUE(Log::CapturedContains("saving is tried again"));
    store.SetInt("b", 2);
    EXPECT_EQ(store.GetInt("b"), 2);
    EXPECT_FALSE(store.FlushIfDirty());  // tried again, still failing
    Log::StopCapture();
}

TEST(Prefs, ProcessKilledWhileWritingLeavesACompleteFile) {
    fs::path dir = FreshDir("kill");
    fs::path file = dir / "prefs.json";
    // The delay grows from 3 ms in round 0 to 21.7 ms in round 11, so the kill lands at different
    // points of the child's work. The folder is made once, before the loop, so each child opens
    // whatever the killed one before it left.
    for (int round = 0; round < 12; ++round) {
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        // The child never leaves its endless loop and ends only by the signal, so it cannot fall
        // through into the parent's checks or run the remaining tests a second time.
        if (pid == 0) {
            // Child: rewrite a large record as fast as it can until killed.
            Log::SetEnabled(false);
            PrefStore store(file);
            std::string big(200000, 'x');
            for (int i = 0;; ++i) {
                // The record and the counter change together before each flush, so a complete file
                // holds a matching pair. With n at 17, progress must be the 200000 x's followed by
                // 17; a file mixed from two saves would show a different ending.
                store.SetString("progress", big + std::to_string(i));
                store.SetInt("n", i);
                store.FlushIfDirty();
            }
        }
        ::usleep(static_cast<useconds_t>(3000 + round * 1700));
        ::kill(pid, SIGKILL);
        // Waiting for the child reaps it and makes sure that it has stopped writing before the
        // file is read.
        int status = 0;
        ::waitpid(pid, &status, 0);
        if (!fs::exists(file)) continue;  // killed before the first write finished
        // With the last argument false, a parse error gives a discarded value instead of an
        // exception, so a torn file fails the ASSERT below with its round number.
        auto doc = nlohmann::json::parse(ReadFile(file), nullptr, false);
        ASSERT_FALSE(doc.is_discarded()) << "round " << round;
        int n = doc["n"].get<int>();
        EXPECT_EQ(doc["progress"].get<std::string>(), std::string(200000, 'x') + std::to_string(n));
    }
}

namespace {
// What a special or unreadable prefs.json looks like on disk, so a test can check it is untouched.
std::string Describe(const fs::path& p) {
    std::error_code ec;
    // symlink_status looks at the link itself, so the link to a device is described by its
    // target's name and never read. Contents are read for regular files only; opening the pipe
    // here would block for want of a writer.
    auto st = fs::symlink_status(p, ec);
    std::string d = std::to_string(static_cast<int>(st.type()));
    if (fs::is_symlink(st)) d += " -> " + fs::read_symlink(p, ec).string();
    else if (fs::is_regular_file(st)) d += " " + std::to_string(fs::file_size(p, ec)) + " " + ReadFile(p).substr(0, 64);
    return d;
}
}  // namespace

TEST(Prefs, FileThatCannotBeReadIsLeftAloneAndTheRunGoesOnInMemory) {
    struct Case {
        const char* name;
        // Puts the obstacle at the path the store will open. A failing ASSERT inside one of these
        // lambdas returns from the lambda only, and the loop goes on with the case.
        std::function<void(const fs::path&)> make;
        const char* reason;
    };
    const Case cases[] = {
        {"folder", [](const fs::path& f) { fs::create_directories(f / "inside"); }, "is a folder"},
        {"fifo", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0644), 0); }, "is a pipe"},
        {"device", [](const fs::path& f) { fs::create_symlink("/dev/zero", f); }, "device"},
        {"oversized",
         [](const fs::path& f) {
             std::ofstream(f) << R"({"progress":"{}"})";
             // Growing the file to one byte over the limit tests the boundary itself. The added
             // part reads as zeros, and the start still looks like a valid record, so the size
             // must be the reason for the refusal.
             fs::resize_file(f, PrefStore::kMaxFileBytes + 1);
         },
         "larger than 16 MB"},
        {"no-permission",
         [](const fs::path& f) {
             std::ofstream(f) << R"({"progress":"{\"currentLevel\":30}"})";
             fs::permissions(f, fs::perms::none);
         },
         "cannot be opened"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path dir = FreshDir(std::string("unreadable-") + c.name);
        fs::path file = dir / "prefs.json";
        c.make(file);
        // Permission bits do not stop root, so the case is skipped when access() says the file can
        // be read after all.
        if (std::string(c.name) == "no-permission" && ::access(file.c_str(), R_OK) == 0) {
            fs::permissions(file, fs::perms::owner_all);  // root reads anything: nothing to refuse
            continue;
        }
        const std::string before = Describe(file);
        Log::StartCapture();
        {
            PrefStore store(file);
            EXPECT_FALSE(store.Writable());
            EXPECT_TRUE(Log::CapturedContains(c.reason));
            EXPECT_TRUE(Log::CapturedContains("left untouched"));
            store.SetInt("currentLevel", 1);
            EXPECT_FALSE(store.FlushIfDirty());
            EXPECT_EQ(store.GetInt("currentLevel"), 1);  // the run goes on in memory
        }
        // Compared after the store is gone, so a write made by its destructor would be noticed as
        // well.
        EXPECT_EQ(Describe(file), before);
        EXPECT_FALSE(fs::exists(dir / "prefs.json.tmp"));
        if (fs::is_regular_file(fs::symlink_status(file))) fs::permissions(file, fs::perms::owner_all);
    }
    Log::StopCapture();
}

TEST(Prefs, ValuesTheStoreCannotUseAreKeptInACopyAndTheRestIsRead) {
    struct Case {
        const char* text;
        const char* unusable;  // the key whose value cannot be used
        const char* logged;
    };
    // Several values would turn into a believable integer if they were merely converted: 1.5 would
    // be cut to 1, 4294967297 is 2^32 + 1 and would keep 1 in its low 32 bits, and -2147483649 is
    // one below the smallest 32-bit integer and would wrap to 2147483647. The valid FIRSTSPIN
    // beside each of them shows that one bad entry does not cost the others.
    const Case cases[] = {
        {R"({"progress":{"currentLevel":5},"FIRSTSPIN":1})", "progress", "neither a 32-bit integer nor a text"},
        {R"({"coins":1.5,"FIRSTSPIN":1})", "coins", "1.5"},
        {R"({"unlocked_filers3":4294967297,"FIRSTSPIN":1})", "unlocked_filers3", "4294967297"},
        {R"({"unlocked_filers3":-2147483649,"FIRSTSPIN":1})", "unlocked_filers3", "-2147483649"},
        {R"({"flags":[1,2],"FIRSTSPIN":1})", "flags", "[1,2]"},
        {R"({"nothing":null,"FIRSTSPIN":1})", "nothing", "null"},
        {R"({"ok":true,"FIRSTSPIN":1})", "ok", "true"},
        {"{\"name\xff\":\"x\",\"FIRSTSPIN\":1}", nullptr, "not UTF-8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        fs::path dir = FreshDir("unusable");
        fs::path file = dir / "prefs.json";
        std::ofstream(file, std::ios::binary) << c.text;
        Log::StartCapture();
        {
            PrefStore store(file);
            EXPECT_TRUE(store.Writable());
            EXPECT_EQ(store.GetInt("FIRSTSPIN"), 1);
            // The last case has its bad byte in the key's name, so there is no key to ask for and
            // unusable is null.
            if (c.unusable) {
                EXPECT_FALSE(store.HasKey(c.unusable));
                EXPECT_EQ(store.GetInt(c.unusable, -7), -7);  // never another number
            }
            ASSERT_TRUE(store.KeptCopy().has_value());
            EXPECT_EQ(ReadFile(*store.KeptCopy()), c.text);
            EXPECT_TRUE(Log::CapturedContains(c.logged));
            EXPECT_TRUE(Log::CapturedContains(store.KeptCopy()->string()));
            // This save replaces the original file, and from then on the copy is what still holds
            // the unusable value. It is read again after the flush to show that saving leaves it
            // alone.
            store.SetInt("FIRSTSPIN", 2);
            EXPECT_TRUE(store.FlushIfDirty());
            EXPECT_EQ(ReadFile(*store.KeptCopy()), c.text);
        }
        EXPECT_EQ(nlohmann::json::parse(ReadFile(file))["FIRSTSPIN"], 2);
    }
    Log::StopCapture();
}

TEST(Prefs, TheSameUnusableFileFoundAgainIsNotCopiedTwice) {
    fs::path dir = FreshDir("copied-once");
    fs::path file = dir / "prefs.json";
    const std::string text = R"({"a":0.5,"b":3})";
    std::ofstream(file) << text;
    std::optional<fs::path> first;
    for (int start = 0; start < 3; ++start) {
        PrefStore store(file);  // nothing changes, so nothing is written and the file stays as it was
        ASSERT_TRUE(store.KeptCopy().has_value());
        // The first start sets the reference, and the two later ones must report the same path and
        // not a new copy.
        if (!first) first = store.KeptCopy();
        EXPECT_EQ(*store.KeptCopy(), *first);
    }
    int copies = 0;
    // rfind with position 0 can match only at the very start, so this is a test for a prefix; the
    // bool adds 0 or 1.
    for (auto& e : fs::directory_iterator(dir)) copies += e.path().filename().string().rfind("prefs.json.kept-", 0) == 0;
    EXPECT_EQ(copies, 1);
}

TEST(Prefs, TextWithBytesThatAreNotUtf8IsWrittenWithThemReplaced) {
    fs::path dir = FreshDir("utf8-write");
    PrefStore store(dir / "prefs.json");
    store.SetString("name", "caf\xe9");
    EXPECT_TRUE(store.FlushIfDirty());
    auto doc = nlohmann::json::parse(ReadFile(dir / "prefs.json"));
    EXPECT_EQ(doc["name"], "caf\xEF\xBF\xBD");
}

namespace {
// A write that fails as a full disk does while `gDiskFull` is set.
bool gDiskFull = false;
// Has the shape of write(), so a store can be given it instead. While the flag is set, a caller
// that goes on with the rest after a short write gets ever smaller pieces out: of 10 bytes, 5, 2,
// 1 and 1 are written, and the last single byte fails with ENOSPC. The error thus comes after most
// of the data has reached the file.
long FullDiskWrite(int fd, const void* data, unsigned long size) {
    if (gDiskFull) {
        // Half of it gets out first, as a disk filling up mid-write does.
        if (size > 1) return ::write(fd, data, size / 2);
        errno = ENOSPC;
        return -1;
    }
    return ::write(fd, data, size);
}
// Counts lines and not occurrences, so a line that holds the text twice adds 1.
int CapturedCount(const std::string& text) {
    int n = 0;
    for (const std::string& line : Log::Captured()) n += line.find(text) != std::string::npos;
    return n;
}
int CountFiles(const fs::path& dir, const std::string& prefix) {
    int n = 0;
    for (auto& e : fs::directory_iterator(dir)) n += e.path().filename().string().rfind(prefix, 0) == 0;
    return n;
}
}  // namespace

TEST(Prefs, SavingResumesAtTheNextFlushAfterAWriteError) {
    fs::path dir = FreshDir("full-disk");
    fs::path file = dir / "prefs.json";
    Log::StartCapture();
    PrefStore store(file);
    store.UseWriteFunction(FullDiskWrite);
    store.SetInt("level", 1);
    // This good save sets the baseline: level 1 is what the file must still hold after both failed
    // flushes.
    ASSERT_TRUE(store.FlushIfDirty());

    gDiskFull = true;
    store.SetInt("level", 2);
    EXPECT_FALSE(store.FlushIfDirty());
    store.SetInt("level", 3);
    store.SetInt("coins", 300);
    EXPECT_FALSE(store.FlushIfDirty());
    EXPECT_FALSE(store.Saved());
    // The file on disk is the last complete one, and no piece of the failed writes stays behind.
    EXPECT_EQ(nlohmann::json::parse(ReadFile(file))["level"], 1);
    EXPECT_EQ(CountFiles(dir, "prefs.json.tmp"), 0);
    EXPECT_EQ(CapturedCount("saving to " + file.string() + " failed"), 1);  // said once

    gDiskFull = false;  // space came back
    // Nothing is set between the last failure and this flush, so it can save level 3 and coins 300
    // only if the failed flushes left the changes pending.
    EXPECT_TRUE(store.FlushIfDirty());
    EXPECT_TRUE(store.Saved());
    EXPECT_FALSE(store.Failing());
    auto doc = nlohmann::json::parse(ReadFile(file));
    EXPECT_EQ(doc["level"], 3);
    EXPECT_EQ(doc["coins"], 300);
    EXPECT_TRUE(Log::CapturedContains("works again"));
    Log::StopCapture();
}

TEST(Prefs, WhateverSitsUnderATemporaryNameNeitherBlocksTheSaveNorIsWrittenThrough) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& dir)> make;
        bool removedAtOpen;  // a leftover of a killed run is cleaned up; anything else is left alone
    };
    // The link's target lies in a folder of its own, because the case folder is emptied for every
    // case. Its text is checked after the saves, so a save that wrote through the link would show.
    const fs::path outside = FreshDir("tmp-outside") / "elsewhere.txt";
    const Case cases[] = {
        {"a folder", [](const fs::path& d) { fs::create_directories(d / "prefs.json.tmp" / "inside"); }, false},
        {"a link to a file elsewhere", [&](const fs::path& d) { fs::create_symlink(outside, d / "prefs.json.tmp"); }, false},
        {"a pipe", [](const fs::path& d) { ASSERT_EQ(::mkfifo((d / "prefs.json.tmp").c_str(), 0644), 0); }, false},
        {"a stale file of an older build", [](const fs::path& d) { std::ofstream(d / "prefs.json.tmp") << "{\"half"; }, true},
        {"a stale file of a killed run", [](const fs::path& d) { std::ofstream(d / "prefs.json.tmp-1-1") << "{\"ha"; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(outside) << "not the game's";
        fs::path dir = FreshDir("tmp-in-the-way");
        c.make(dir);
        const std::string blocker = c.removedAtOpen ? "" : "prefs.json.tmp";
        // The second start meets whatever the first one left, so a blocker must not stop later
        // runs either. The levels are 4 and then 5, and finding 5 in the file proves that the
        // second save arrived.
        for (int start = 0; start < 2; ++start) {  // run after run
            PrefStore store(dir / "prefs.json");
            store.SetInt("level", 4 + start);
            EXPECT_TRUE(store.FlushIfDirty());
        }
        EXPECT_EQ(nlohmann::json::parse(ReadFile(dir / "prefs.json"))["level"], 5);
        EXPECT_EQ(ReadFile(outside), "not the game's");
        // Asks about the entry itself, without following a link: a blocker must still be there and
        // a stale file must be gone. In the tmp-1-1 case this name never existed, which gives the
        // same expected answer.
        EXPECT_EQ(fs::exists(fs::symlink_status(dir / "prefs.json.tmp")), !c.removedAtOpen);
        EXPECT_FALSE(fs::exists(dir / "prefs.json.tmp-1-1"));
        EXPECT_EQ(CountFiles(dir, "prefs.json.tmp-"), 0);
    }
}

TEST(Prefs, AValueNestedTooDeepToWalkIsAValueTheStoreCannotUse) {
    fs::path dir = FreshDir("deep");
    fs::path file = dir / "prefs.json";
    // A million brackets in all stay well below the store's size limit, so the file is refused
    // neither for its size nor for its syntax, while code that recursed once per level would risk
    // running out of stack. The progress key comes after the deep value, so reading it shows that
    // the end of that value was found.
    const int depth = 500000;
    const std::string text = "{\"FIRSTSPIN\":1,\"x\":" + std::string(depth, '[') + std::string(depth, ']') +
                             ",\"y\":{\"a\":[1,{\"b\":2}]},\"progress\":\"{}\"}";
    std::ofstream(file) << text;
    Log::StartCapture();
    {
        PrefStore store(file);
        EXPECT_EQ(store.GetInt("FIRSTSPIN"), 1);
        EXPECT_EQ(store.GetString("progress"), "{}");
        EXPECT_FALSE(store.HasKey("x"));
        EXPECT_FALSE(store.HasKey("y"));
        ASSERT_TRUE(store.KeptCopy().has_value());
        EXPECT_EQ(ReadFile(*store.KeptCopy()), text);
        EXPECT_TRUE(Log::CapturedContains("key \"x\" holds [[[["));
        EXPECT_TRUE(Log::CapturedContains("key \"y\" holds {\"a\":[1,{\"b\":2}]}"));
    }
    Log::StopCapture();
}

TEST(Prefs, ABrokenFileWhoseAsideNameIsTooLongForTheSystemIsLeftAloneAtOnce) {
    // A folder whose path leaves room for "prefs.json" but not for the name it would be moved to.
    fs::path dir = FreshDir("long");
    // PATH_MAX counts the closing zero byte. Where it is 4096, room is 4095 - 11 - 8 = 4076, so
    // the full file path has 4087 characters and a suffix of more than 8 no longer fits.
    const size_t room = PATH_MAX - 1 - std::string("/prefs.json").size() - 8;
    while (dir.string().size() + 1 + 200 < room) dir /= std::string(200, 'd');
    dir /= std::string(room - dir.string().size() - 1, 'e');
    fs::create_directories(dir);
    const fs::path file = dir / "prefs.json";
    ASSERT_LT(file.string().size(), static_cast<size_t>(PATH_MAX));
    std::ofstream(file) << "{not json";
    Log::StartCapture();
    {
        PrefStore store(file);  // returns: the search for a free name ends at the first error
        EXPECT_FALSE(store.Writable());
        EXPECT_TRUE(Log::CapturedContains("could not be moved aside"));
    }
    Log::StopCapture();
    EXPECT_EQ(ReadFile(file), "{not json");
}

TEST(Prefs, ARunSaysAtItsEndWhetherItsLastStateIsSaved) {
    struct Case {
        const char* name;
        bool diskFullAtTheEnd;
        int exitCode;
    };
    const Case cases[] = {{"space came back before the end", false, 0}, {"the disk is still full", true, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path dir = FreshDir("run-end");
        RunConfig cfg;
        cfg.dataDir = dir;
        cfg.maxFrames = 6;
        auto rt = coretest::MakeRuntime(cfg);
        rt->prefs().UseWriteFunction(FullDiskWrite);
        struct Writer : Component {
            bool fullAtEnd = false;
            void Update() override {
                const auto frame = Runtime::Current()->frame();
                // Runs before this frame's save, so the flag decides whether the value set on the
                // next line reaches the disk. Frames 2 to 4 fail in both cases; 5 and 6 succeed
                // only if the space comes back.
                gDiskFull = frame >= 2 && (frame <= 4 || fullAtEnd);
                PlayerPrefs::SetInt("frame", static_cast<int>(frame));
            }
        };
        rt->scene().CreateObject("w").AddComponent<Writer>().fullAtEnd = c.diskFullAtTheEnd;
        Log::StartCapture();
        EXPECT_EQ(rt->Run(), c.exitCode);
        EXPECT_EQ(Log::CapturedContains("could not be saved"), c.diskFullAtTheEnd);
        Log::StopCapture();
        // The Writer leaves the flag set when the disk stays full to the end, and being global it
        // would make the writes of later tests that use FullDiskWrite fail.
        gDiskFull = false;
        // The file holds the last save that succeeded: frame 6 when the space came back, frame 1
        // when every save from frame 2 on failed.
        EXPECT_EQ(nlohmann::json::parse(ReadFile(dir / "prefs.json"))["frame"], c.diskFullAtTheEnd ? 1 : 6);
    }
}
