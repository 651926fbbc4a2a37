/*
 * Keeps integer and text preferences in a map and mirrors them to a JSON file. Construction with a
 * path loads the file, setters change the map and mark it dirty, and FlushIfDirty, which the
 * destructor also runs, writes the whole map out. Load preserves content it cannot use before a
 * flush may replace it. If the file cannot be read, preserved or written, mWritable turns false
 * and the store carries on in memory. The PlayerPrefs functions forward to the store chosen with
 * UseStore, or to a fallback without a file.
 */
#include "engine/core/Prefs.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <nlohmann/json.hpp>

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

// The first free name "<file><suffix><stamp>[-n]".
std::filesystem::path AsidePath(const std::filesystem::path& file, const std::string& suffix) {
    const std::string stamp = Stamp();
    // The stamp counts whole seconds, so files put aside within the same second need the number:
    // the second gets "-1", the third "-2".
    for (int n = 0;; ++n) {
        std::string name = suffix;
        name.append(stamp);
        if (n) name.append("-").append(std::to_string(n));
        std::filesystem::path p = file;
        p += name;
        std::error_code ec;
        if (!std::filesystem::exists(p, ec) && !ec) return p;
    }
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

bool WriteAll(const std::filesystem::path& file, const std::string& text) {
    // O_EXCL makes the open fail when the name is already taken, so an earlier copy is never
    // overwritten.
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0) {
        // One write may take fewer bytes than asked: if 60 of 100 are taken, p moves on by 60 and
        // the loop goes round for the remaining 40.
        ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            ::unlink(file.c_str());
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    // Write errors can surface as late as fsync or close, so both must succeed. The close stands
    // first in its expression so that it runs even when fsync failed.
    bool ok = ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (!ok) ::unlink(file.c_str());
    return ok;
}

// A short form of a JSON value for messages.
std::string Shown(const json& v) {
    std::string s = v.dump(-1, ' ', false, json::error_handler_t::replace);
    return s.size() > 60 ? s.substr(0, 57) + "..." : s;
}
}  // namespace

void PrefStore::LeaveAlone(const std::string& why) {
    // With this off, FlushIfDirty drops the dirty mark without writing, which is what keeps the
    // file untouched.
    mWritable = false;
    Log::Error("PrefStore: " + mFile.string() + " " + why +
               "; it is left untouched and preferences are kept in memory for this run");
}

// Returns true once a copy holds the exact text that was read, so a later flush may replace the
// original. On failure it turns writing off through LeaveAlone, because a flush would lose
// whatever Load could not use.
bool PrefStore::KeepCopy(const std::string& text, const std::string& why) {
    // An earlier start that found the same file kept it already.
    std::error_code ec;
    const std::string prefix = mFile.filename().string() + ".kept-";
    for (auto it = std::filesystem::directory_iterator(mFile.parent_path(), ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        if (name.rfind(prefix, 0) != 0 || !it->is_regular_file(ec)) continue;
        std::string other, unused;
        // The whole content decides, not the name, so repeated starts with the same damaged file
        // do not pile up copies.
        if (ReadBounded(it->path(), kMaxFileBytes, other, unused) == ReadResult::Read && other == text) {
            mKeptCopy = it->path();
            Log::Error("PrefStore: " + mFile.string() + ": " + why + "; the file as read is kept as " +
                       mKeptCopy->string());
            return true;
        }
    }
    std::filesystem::path copy = AsidePath(mFile, ".kept-");
    if (!WriteAll(copy, text)) {
        LeaveAlone("could not all be used (" + why + ") and no copy of it could be written (" + copy.string() + ")");
        return false;
    }
    mKeptCopy = copy;
    Log::Error("PrefStore: " + mFile.string() + ": " + why + "; the file as read is kept as " + copy.string());
    return true;
}

// Fills mValues without setting mDirty, so a file that was merely read is not rewritten until
// something changes.
void PrefStore::Load() {
    std::string text, why;
    switch (ReadBounded(mFile, kMaxFileBytes, text, why)) {
        case ReadResult::Absent: return;
        case ReadResult::Refused: LeaveAlone(why); return;
        case ReadResult::Read: break;
    }
    std::vector<std::string> problems;
    json root = json::parse(text, nullptr, /*allow_exceptions=*/false);
    // With exceptions off, a failed parse yields a discarded value. The parser also rejects
    // invalid UTF-8, so repair is tried only when the text really contains such bytes.
    if (root.is_discarded() && !IsValidUtf8(text)) {
        // Stray bytes inside one text should not cost the others: read it with them replaced.
        json repaired = json::parse(RepairUtf8(text), nullptr, false);
        if (!repaired.is_discarded() && repaired.is_object()) {
            root = std::move(repaired);
            problems.push_back("bytes that are not UTF-8 were replaced by U+FFFD");
        }
    }
    // Valid JSON such as [1,2] ends here too, since only an object has keys. Renaming the file
    // both preserves it and frees its name for the next flush.
    if (root.is_discarded() || !root.is_object()) {
        auto aside = AsidePath(mFile, ".broken-");
        std::error_code ec;
        std::filesystem::rename(mFile, aside, ec);
        if (ec) {
            LeaveAlone("is not valid preferences and could not be moved aside (" + ec.message() + ")");
        } else {
            mMovedAside = aside;
            Log::Error("PrefStore: " + mFile.string() + " is not valid preferences; kept as " + aside.string() +
                       ", starting with empty preferences");
        }
        return;
    }
    for (auto& [key, value] : root.items()) {
        // The parser stores non-negative integers as unsigned and negative ones as signed, hence
        // two range checks. 2147483647 is accepted; 2147483648 is reported as a problem, as are
        // 1.5 and true, which are not integers.
        if (value.is_number_integer()) {
            // Only what fits the store's 32 bits; anything else would read as another number.
            const bool fits = value.is_number_unsigned()
                                  ? value.get<uint64_t>() <= static_cast<uint64_t>(INT32_MAX)
                                  : value.get<int64_t>() >= INT32_MIN && value.get<int64_t>() <= INT32_MAX;
            if (fits) {
                mValues[key] = static_cast<int>(value.get<int64_t>());
                continue;
            }
        } else if (value.is_string()) {
            mValues[key] = value.get<std::string>();
            continue;
        }
        // The key stays out of mValues, so getters answer their default and the next flush writes
        // the file without it.
        problems.push_back("key \"" + key + "\" holds " + Shown(value) +
                           ", neither a 32-bit integer nor a text, so the game cannot use it");
    }
    if (problems.empty()) return;
    std::string joined;
    for (auto& p : problems) joined += (joined.empty() ? "" : "; ") + p;
    // The result can be ignored: if no copy could be made, writing is already off.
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

// Writes the full text beside the target and then renames it over the old file, so a failure
// midway leaves the previous preferences in place.
bool PrefStore::WriteFile() {
    std::string text = Serialize();
    // The error is not examined here; if the folder could not be made, the open below fails and
    // reports it.
    std::error_code ec;
    std::filesystem::create_directories(mFile.parent_path(), ec);
    std::filesystem::path tmp = mFile;
    tmp += ".tmp";
    // A fresh temporary file every time: whatever sits under that name (a stale file, a pipe, a
    // link) is replaced, never written through or waited on.
    ::unlink(tmp.c_str());
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        Log::Error("PrefStore: cannot write " + tmp.string() + " (" + std::strerror(errno) +
                   "); preferences are kept in memory for this run");
        return false;
    }
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            Log::Error("PrefStore: writing " + tmp.string() + " failed (" + std::strerror(errno) + ")");
            ::close(fd);
            ::unlink(tmp.c_str());
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    ::fsync(fd);
    ::close(fd);
    if (std::rename(tmp.c_str(), mFile.c_str()) != 0) {
        Log::Error("PrefStore: cannot replace " + mFile.string() + " (" + std::strerror(errno) + ")");
        ::unlink(tmp.c_str());
        return false;
    }
    ++mWriteCount;
    return true;
}

// True means nothing was left to save, the write succeeded, or the store has no file at all. False
// means changes exist only in memory.
bool PrefStore::FlushIfDirty() {
    if (!mDirty) return true;
    if (mFile.empty() || !mWritable) {
        mDirty = false;
        return mFile.empty();
    }
    if (!WriteFile()) {
        mWritable = false;  // said once; the run goes on in memory
        mDirty = false;
        return false;
    }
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
