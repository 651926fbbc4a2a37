// The key-value preference store: integer and string keys in one JSON file in the data folder.
// Changes are kept in memory and written by atomic replace when FlushIfDirty runs: the frame
// loop calls it once per frame and at exit, so a process killed at any moment leaves the last or
// the previous complete file. A write goes to a fresh temporary name beside the file (whatever
// else sits there, a stale file, a folder, a link, is never used), is synced, renamed over the
// file, and the folder is synced after it; every sync's result is checked. A write that fails
// (a full disk, a file-size limit) keeps the changes waiting and is tried again at the next
// flush; the failure and the recovery are each said once on stderr. Not for large data.
// Nothing the player had is dropped without a copy: a file that cannot be read (unopenable, a
// pipe or device, over 16 MB) is left alone and the run goes on in memory; values the store
// cannot use (not a 32-bit integer nor a text, however deeply nested) or bytes that are not
// UTF-8 get the file copied aside before the store goes on with what it could read. Each case is
// reported on stderr. Temporary files left by a run that was killed while writing are removed
// when the store is opened.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <variant>

namespace engine {

// One store. Owned by the runtime (or a test); PlayerPrefs reaches the current one.
class PrefStore {
public:
    // A store that lives only in memory (nothing is read or written).
    PrefStore();
    // A store backed by `file`: reads it now; a broken file is moved aside and the store starts empty.
    // See the top of this header for files that are unreadable or partly unusable.
    explicit PrefStore(std::filesystem::path file);
    ~PrefStore();
    PrefStore(const PrefStore&) = delete;
    PrefStore& operator=(const PrefStore&) = delete;

    int GetInt(const std::string& key, int defaultValue = 0) const;
    void SetInt(const std::string& key, int value);
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
    void SetString(const std::string& key, const std::string& value);
    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();

    // Writes the file now if anything changed since the last write. Returns false when the
    // changes could not be written (they stay waiting for the next flush).
    bool FlushIfDirty();
    // True when everything set so far is in the file (always for an in-memory store).
    bool Saved() const { return !mDirty || mFile.empty(); }
    // True while the last write failed and none has succeeded since.
    bool Failing() const { return mFailing; }
    // True when changes wait to be written.
    bool Dirty() const { return mDirty; }
    // Number of file writes done so far (for benchmarks and tests).
    int WriteCount() const { return mWriteCount; }
    // The backing file (empty for an in-memory store).
    const std::filesystem::path& File() const { return mFile; }
    // Where a broken file found at load was moved, if one was.
    const std::optional<std::filesystem::path>& MovedAsideTo() const { return mMovedAside; }
    // Where the file as read was copied because some of it could not be used, if it was.
    const std::optional<std::filesystem::path>& KeptCopy() const { return mKeptCopy; }
    // False when the file found at load could not be read: then the store carries on in memory,
    // leaves the file alone and says so once.
    bool Writable() const { return mWritable; }
    // The write(2) the store writes its file with; tests put a failing one in to play a full disk.
    using WriteFunction = long (*)(int fd, const void* data, unsigned long size);
    void UseWriteFunction(WriteFunction write) { mWrite = write; }
    // Largest file the store reads; a bigger one is left alone.
    static constexpr std::uintmax_t kMaxFileBytes = 16u << 20;

    // The whole content as the JSON text that would be written.
    std::string Serialize() const;

private:
    void Load();
    void LeaveAlone(const std::string& why);
    bool KeepCopy(const std::string& text, const std::string& why);
    bool WriteFile(std::string& why);
    void RemoveStaleTemporaries();

    using Value = std::variant<int, std::string>;
    std::map<std::string, Value> mValues;
    std::filesystem::path mFile;
    std::optional<std::filesystem::path> mMovedAside;
    std::optional<std::filesystem::path> mKeptCopy;
    bool mDirty = false;
    bool mWritable = true;
    bool mFailing = false;
    int mWriteCount = 0;
    unsigned mTempCounter = 0;
    WriteFunction mWrite = nullptr;
};

// Class-wide access to the current store, named as the game calls it.
namespace PlayerPrefs {
// Makes `store` the current one (nullptr: back to a process-wide in-memory store).
void UseStore(PrefStore* store);
// The current store.
PrefStore& Store();

int GetInt(const std::string& key, int defaultValue = 0);
void SetInt(const std::string& key, int value);
std::string GetString(const std::string& key, const std::string& defaultValue = "");
void SetString(const std::string& key, const std::string& value);
bool HasKey(const std::string& key);
void DeleteKey(const std::string& key);
// Writes pending changes now.
void Save();
}  // namespace PlayerPrefs

}  // namespace engine
