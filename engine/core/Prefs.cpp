#include "engine/core/Prefs.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <nlohmann/json.hpp>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/core/Utf8.h"

namespace engine {

using nlohmann::json;

PrefStore::PrefStore() = default;

PrefStore::PrefStore(std::filesystem::path file) : mFile(std::move(file)) { Load(); }

PrefStore::~PrefStore() { FlushIfDirty(); }

namespace {
std::string Stamp() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    return stamp;
}

// Names tried for a file put aside; a search past this many ends without a name.
constexpr int kAsideNames = 100;
// Temporary names tried for one write.
constexpr int kTempNames = 100;

// The first free name "<file><suffix><stamp>[-n]", or none: any answer other than "no such
// file" (a name too long for the system, a folder that cannot be read) ends the search.
std::optional<std::filesystem::path> AsidePath(const std::filesystem::path& file, const std::string& suffix) {
    const std::string stamp = Stamp();
    for (int n = 0; n < kAsideNames; ++n) {
        std::string name = suffix;
        name.append(stamp);
        if (n) name.append("-").append(std::to_string(n));
        std::filesystem::path p = file;
        p += name;
        struct stat st {};
        if (::lstat(p.c_str(), &st) == 0) continue;
        if (errno == ENOENT) return p;
        return std::nullopt;
    }
    return std::nullopt;
}

enum class ReadResult { Absent, Read, Refused };

// Reads a regular file of at most `limit` bytes without ever blocking: a pipe, device or folder
// is refused before a byte is read. `why` says what was wrong when refused.
ReadResult ReadBounded(const std::filesystem::path& file, std::uintmax_t limit, std::string& text, std::string& why) {
    // O_NONBLOCK keeps the open from waiting on a pipe that has no writer, and O_NOCTTY keeps a
    // terminal device from becoming the controlling terminal.
    int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        // Only a missing file or folder counts as absent, which lets Load start empty and stay
        // writable. Any other failure may hide an existing file, so it is refused and later
        // flushes leave it alone.
        if (errno == ENOENT || errno == ENOTDIR) return ReadResult::Absent;
        why = std::string("cannot be opened (") + std::strerror(errno) + ")";
        return ReadResult::Refused;
    }
    // The open descriptor is examined rather than the path, so the type and size belong to the
    // very file that is read below.
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        why = std::string("cannot be examined (") + std::strerror(errno) + ")";
        ::close(fd);
        return ReadResult::Refused;
    }
    if (!S_ISREG(st.st_mode)) {
        why = S_ISDIR(st.st_mode)    ? "is a folder, not a file"
              : S_ISFIFO(st.st_mode) ? "is a pipe, not a file"
                                     : "is a device or other special file, not a file";
        ::close(fd);
        return ReadResult::Refused;
    }
    auto tooBig = [&] {
        // Shifting by 20 turns bytes into whole MB: 1048576 becomes 1.
        why = "is larger than " + std::to_string(limit >> 20) + " MB, more than preferences can be";
        ::close(fd);
        return ReadResult::Refused;
    };
    if (static_cast<std::uintmax_t>(st.st_size) > limit) return tooBig();
    text.clear();
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            why = std::string("cannot be read (") + std::strerror(errno) + ")";
            ::close(fd);
            return ReadResult::Refused;
        }
        if (n == 0) break;
        text.append(buf, static_cast<size_t>(n));
        if (text.size() > limit) return tooBig();  // grew while being read
    }
    ::close(fd);
    return ReadResult::Read;
}

std::string Errno(const char* what) { return std::string(what) + " (" + std::strerror(errno) + ")"; }

// Syncs the folder `file` lives in, so that a rename into it lasts. A file system that cannot
// sync folders (EINVAL) has nothing more to offer and counts as done.
bool SyncFolder(const std::filesystem::path& file, std::string& why) {
    const std::filesystem::path folder = file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
    const int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) {
        why = Errno("the folder cannot be opened to sync it");
        return false;
    }
    const bool ok = ::fsync(dfd) == 0 || errno == EINVAL;
    if (!ok) why = Errno("syncing the folder failed");
    ::close(dfd);
    return ok;
}

// Writes `text` completely to a new file (never an existing one, never through a link), synced.
bool WriteAll(const std::filesystem::path& file, const std::string& text) {
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ::close(fd);
            ::unlink(file.c_str());
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    bool ok = ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    std::string unused;
    ok = ok && SyncFolder(file, unused);
    if (!ok) ::unlink(file.c_str());
    return ok;
}

// Reads a preference file event by event, so that no value, however deeply nested, is ever
// built in memory or walked recursively: the top-level members that are 32-bit integers or
// texts are kept; every other member is named in `problems` with a short form of its value.
class PrefsReader final : public json::json_sax_t {
public:
    using Value = std::variant<int, std::string>;
    std::map<std::string, Value> values;
    std::vector<std::string> problems;
    bool rootIsObject = false;

    bool null() override { return Scalar(json(nullptr)); }
    bool boolean(bool v) override { return Scalar(json(v)); }
    bool number_integer(json::number_integer_t v) override {
        if (mDepth == 1 && v >= INT32_MIN && v <= INT32_MAX) return Keep(static_cast<int>(v));
        return Scalar(json(v));
    }
    bool number_unsigned(json::number_unsigned_t v) override {
        if (mDepth == 1 && v <= static_cast<json::number_unsigned_t>(INT32_MAX)) return Keep(static_cast<int>(v));
        return Scalar(json(v));
    }
    bool number_float(json::number_float_t v, const json::string_t&) override { return Scalar(json(v)); }
    bool string(json::string_t& v) override {
        if (mDepth == 1) return Keep(v);
        return Scalar(json(v));
    }
    bool binary(json::binary_t&) override { return Scalar(json("binary")); }
    bool start_object(std::size_t) override { return Open('{'); }
    bool end_object() override { return Close('}'); }
    bool start_array(std::size_t) override { return Open('['); }
    bool end_array() override { return Close(']'); }
    bool key(json::string_t& k) override {
        if (mDepth == 1) {
            mKey = k;
            return true;
        }
        Separate();
        Append(json(k).dump(-1, ' ', false, json::error_handler_t::replace) + ":");
        mAfterKey = true;
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

private:
    bool Keep(Value v) {
        values[mKey] = std::move(v);
        return true;
    }
    // A value the store cannot use: at the top of a member it is reported at once; inside a
    // nested member it only adds to the short form of that member.
    bool Scalar(const json& v) {
        if (mDepth == 0) return true;  // a document that is not an object; refused by the caller
        if (mDepth == 1) {
            Report(v.dump(-1, ' ', false, json::error_handler_t::replace));
            return true;
        }
        Separate();
        Append(v.dump(-1, ' ', false, json::error_handler_t::replace));
        return true;
    }
    bool Open(char bracket) {
        if (mDepth == 0) {
            rootIsObject = bracket == '{';
            ++mDepth;
            return true;
        }
        if (mDepth == 1) {
            mShown.clear();
            mFirst.clear();
            mFull = false;
            mAfterKey = false;
        } else {
            Separate();
        }
        if (!mFull) {
            Append(std::string(1, bracket));
            mFirst.push_back(true);
        }
        ++mDepth;
        return true;
    }
    bool Close(char bracket) {
        --mDepth;
        if (mDepth == 0) return true;
        if (!mFull && !mFirst.empty()) {
            mFirst.pop_back();
            Append(std::string(1, bracket));
        }
        if (mDepth == 1) Report(mShown);
        return true;
    }
    void Separate() {
        if (mFull) return;
        if (mAfterKey) {
            mAfterKey = false;
            return;
        }
        if (!mFirst.empty()) {
            if (!mFirst.back()) Append(",");
            mFirst.back() = false;
        }
    }
    // Once the short form is long enough, nesting is only counted.
    void Append(const std::string& s) {
        if (mFull) return;
        mShown += s;
        if (mShown.size() > 60) mFull = true;
    }
    void Report(std::string shown) {
        if (shown.size() > 60) shown = shown.substr(0, 57) + "...";
        problems.push_back("key \"" + mKey + "\" holds " + shown + ", neither a 32-bit integer nor a text, so the game cannot use it");
    }

    int64_t mDepth = 0;
    std::string mKey;
    std::string mShown;
    std::vector<bool> mFirst;
    bool mFull = false;
    bool mAfterKey = false;
};

long DefaultWrite(int fd, const void* data, unsigned long size) { return ::write(fd, data, size); }
}  // namespace

void PrefStore::LeaveAlone(const std::string& why) {
    // With this off, FlushIfDirty drops the dirty mark without writing, which is what keeps the
    // file untouched.
    mWritable = false;
    Log::Error("PrefStore: " + mFile.string() + " " + why +
               "; it is left untouched and preferences are kept in memory for this run");
}

bool PrefStore::KeepCopy(const std::string& text, const std::string& why) {
    // An earlier start that found the same file kept it already.
    std::error_code ec;
    const std::string prefix = mFile.filename().string() + ".kept-";
    for (auto it = std::filesystem::directory_iterator(mFile.parent_path(), ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind(prefix, 0) != 0 || !it->is_regular_file(ec)) continue;
        std::string other, unused;
        if (ReadBounded(it->path(), kMaxFileBytes, other, unused) == ReadResult::Read && other == text) {
            mKeptCopy = it->path();
            Log::Error("PrefStore: " + mFile.string() + ": " + why + "; the file as read is kept as " +
                       mKeptCopy->string());
            return true;
        }
    }
    std::optional<std::filesystem::path> copy = AsidePath(mFile, ".kept-");
    if (!copy || !WriteAll(*copy, text)) {
        LeaveAlone("could not all be used (" + why + ") and no copy of it could be written" +
                   (copy ? " (" + copy->string() + ")" : std::string(" (no free name beside it)")));
        return false;
    }
    mKeptCopy = *copy;
    Log::Error("PrefStore: " + mFile.string() + ": " + why + "; the file as read is kept as " + copy->string());
    return true;
}

void PrefStore::RemoveStaleTemporaries() {
    // Only this store's own temporary names, only regular files (never a link or a folder that
    // happens to carry such a name): what a run killed while writing left behind. The file
    // itself was never replaced by them, so nothing of the player's is in them.
    const std::string own = mFile.filename().string() + ".tmp";
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator(mFile.parent_path().empty() ? "." : mFile.parent_path(), ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name != own && name.rfind(own + "-", 0) != 0) continue;
        struct stat st {};
        if (::lstat(it->path().c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(it->path().c_str());
    }
}

void PrefStore::Load() {
    RemoveStaleTemporaries();
    std::string text, why;
    switch (ReadBounded(mFile, kMaxFileBytes, text, why)) {
        case ReadResult::Absent: return;
        case ReadResult::Refused: LeaveAlone(why); return;
        case ReadResult::Read: break;
    }
    std::vector<std::string> problems;
    PrefsReader reader;
    bool parsed = json::sax_parse(text, &reader) && reader.rootIsObject;
    if (!parsed && !IsValidUtf8(text)) {
        // Stray bytes inside one text should not cost the others: read it with them replaced.
        PrefsReader repaired;
        if (json::sax_parse(RepairUtf8(text), &repaired) && repaired.rootIsObject) {
            reader = std::move(repaired);
            parsed = true;
            problems.push_back("bytes that are not UTF-8 were replaced by U+FFFD");
        }
    }
    if (!parsed) {
        std::optional<std::filesystem::path> aside = AsidePath(mFile, ".broken-");
        std::error_code ec;
        if (aside) std::filesystem::rename(mFile, *aside, ec);
        if (!aside || ec) {
            LeaveAlone("is not valid preferences and could not be moved aside (" +
                       (aside ? ec.message() : std::string("no free name beside it")) + ")");
        } else {
            mMovedAside = *aside;
            Log::Error("PrefStore: " + mFile.string() + " is not valid preferences; kept as " + aside->string() +
                       ", starting with empty preferences");
        }
        return;
    }
    mValues = std::move(reader.values);
    problems.insert(problems.end(), reader.problems.begin(), reader.problems.end());
    if (problems.empty()) return;
    std::string joined;
    for (auto& p : problems) joined += (joined.empty() ? "" : "; ") + p;
    KeepCopy(text, joined);
}

std::string PrefStore::Serialize() const {
    json root = json::object();
    for (auto& [key, value] : mValues) {
        if (auto* i = std::get_if<int>(&value)) root[key] = *i;
        else root[key] = std::get<std::string>(value);
    }
    // A text set with bytes that are not UTF-8 is written with them replaced, never refused.
    return root.dump(-1, ' ', false, json::error_handler_t::replace);
}

bool PrefStore::WriteFile(std::string& why) {
    const std::string text = Serialize();
    std::error_code ec;
    std::filesystem::create_directories(mFile.parent_path(), ec);
    // A fresh temporary name in the same folder every time: whatever sits under another name (a
    // stale file, a folder, a pipe, a link) is never written through, waited on or in the way.
    std::filesystem::path tmp;
    int fd = -1;
    for (int attempt = 0; attempt < kTempNames && fd < 0; ++attempt) {
        tmp = mFile;
        tmp += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(++mTempCounter);
        fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        why = Errno(("cannot create " + tmp.string()).c_str());
        return false;
    }
    const WriteFunction write = mWrite ? mWrite : DefaultWrite;
    const char* p = text.data();
    size_t left = text.size();
    auto fail = [&](const std::string& what) {
        why = Errno(what.c_str());
        ::close(fd);
        ::unlink(tmp.c_str());
        return false;
    };
    while (left > 0) {
        const long n = write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fail("writing " + tmp.string() + " failed");
        if (n == 0) {
            errno = EIO;
            return fail("writing " + tmp.string() + " made no progress");
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0) return fail("syncing " + tmp.string() + " failed");
    if (::close(fd) != 0) {
        why = Errno(("closing " + tmp.string() + " failed").c_str());
        ::unlink(tmp.c_str());
        return false;
    }
    if (std::rename(tmp.c_str(), mFile.c_str()) != 0) {
        why = Errno(("cannot replace " + mFile.string()).c_str());
        ::unlink(tmp.c_str());
        return false;
    }
    // The new file is in place; the folder's record of it must reach the disk too.
    if (!SyncFolder(mFile, why)) return false;
    ++mWriteCount;
    return true;
}

bool PrefStore::FlushIfDirty() {
    if (!mDirty) return true;
    if (mFile.empty()) {
        mDirty = false;
        return true;
    }
    if (!mWritable) return false;  // the file found at load is left alone; the changes stay in memory
    std::string why;
    if (!WriteFile(why)) {
        if (!mFailing)
            Log::Error("PrefStore: saving to " + mFile.string() + " failed: " + why +
                       "; the changes are kept and saving is tried again");
        mFailing = true;
        return false;
    }
    if (mFailing) Log::Error("PrefStore: saving to " + mFile.string() + " works again; everything is saved");
    mFailing = false;
    mDirty = false;
    return true;
}

// A stored value of the other type is not converted: a key holding the text "5" gives defaultValue
// here.
int PrefStore::GetInt(const std::string& key, int defaultValue) const {
    auto it = mValues.find(key);
    if (it == mValues.end()) return defaultValue;
    if (auto* i = std::get_if<int>(&it->second)) return *i;
    return defaultValue;
}

void PrefStore::SetInt(const std::string& key, int value) {
    // Assigning replaces a value of either type, so a key that held a text becomes an integer.
    mValues[key] = value;
    mDirty = true;
}

std::string PrefStore::GetString(const std::string& key, const std::string& defaultValue) const {
    auto it = mValues.find(key);
    if (it == mValues.end()) return defaultValue;
    if (auto* s = std::get_if<std::string>(&it->second)) return *s;
    return defaultValue;
}

void PrefStore::SetString(const std::string& key, const std::string& value) {
    mValues[key] = value;
    mDirty = true;
}

bool PrefStore::HasKey(const std::string& key) const { return mValues.count(key) != 0; }

void PrefStore::DeleteKey(const std::string& key) {
    // The erase count is 0 for an unknown key, so deleting one causes no write.
    if (mValues.erase(key)) mDirty = true;
}

void PrefStore::DeleteAll() {
    mValues.clear();
    // Marked even when the map was already empty, so the next flush writes an empty object.
    mDirty = true;
}

namespace PlayerPrefs {
namespace {
PrefStore* gCurrent = nullptr;
PrefStore& Fallback() {
    // Built on first use and kept until the program ends; having no file, it never touches the
    // disk.
    static PrefStore store;
    return store;
}
}  // namespace

// The pointer is not owned: the store must outlive its use here, or be replaced first. Passing
// nullptr returns to the fallback, and values are not carried from one store to the other.
void UseStore(PrefStore* store) { gCurrent = store; }
PrefStore& Store() { return gCurrent ? *gCurrent : Fallback(); }
int GetInt(const std::string& key, int defaultValue) { return Store().GetInt(key, defaultValue); }
void SetInt(const std::string& key, int value) { Store().SetInt(key, value); }
std::string GetString(const std::string& key, const std::string& defaultValue) {
    return Store().GetString(key, defaultValue);
}
void SetString(const std::string& key, const std::string& value) { Store().SetString(key, value); }
bool HasKey(const std::string& key) { return Store().HasKey(key); }
void DeleteKey(const std::string& key) { Store().DeleteKey(key); }
void Save() { Store().FlushIfDirty(); }
}  // namespace PlayerPrefs

}  // namespace engine
