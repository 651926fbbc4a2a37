#include "engine/core/Prefs.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include <fcntl.h>
#include <unistd.h>

#include "engine/core/Log.h"

namespace engine {

using nlohmann::json;

PrefStore::PrefStore() = default;

PrefStore::PrefStore(std::filesystem::path file) : mFile(std::move(file)) { Load(); }

PrefStore::~PrefStore() { FlushIfDirty(); }

namespace {
std::filesystem::path AsidePath(const std::filesystem::path& file) {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    for (int n = 0;; ++n) {
        std::filesystem::path p = file;
        p += ".broken-" + std::string(stamp) + (n ? "-" + std::to_string(n) : "");
        std::error_code ec;
        if (!std::filesystem::exists(p, ec)) return p;
    }
}
}  // namespace

void PrefStore::Load() {
    std::error_code ec;
    if (!std::filesystem::exists(mFile, ec)) return;
    std::ifstream in(mFile, std::ios::binary);
    if (!in) {
        Log::Error("PrefStore: cannot read " + mFile.string() + "; starting with empty preferences");
        return;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    std::string text = ss.str();
    json root = json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (root.is_discarded() || !root.is_object()) {
        auto aside = AsidePath(mFile);
        std::filesystem::rename(mFile, aside, ec);
        if (ec) {
            Log::Error("PrefStore: " + mFile.string() + " is not valid preferences and could not be moved aside (" +
                       ec.message() + "); it is left as it is and will not be overwritten");
            mWritable = false;
        } else {
            mMovedAside = aside;
            Log::Error("PrefStore: " + mFile.string() + " is not valid preferences; kept as " + aside.string() +
                       ", starting with empty preferences");
        }
        return;
    }
    for (auto& [key, value] : root.items()) {
        if (value.is_number_integer()) {
            mValues[key] = static_cast<int>(value.get<int64_t>());
        } else if (value.is_string()) {
            mValues[key] = value.get<std::string>();
        } else {
            Log::Write("PrefStore: key " + key + " has neither an integer nor a string; skipped");
        }
    }
}

std::string PrefStore::Serialize() const {
    json root = json::object();
    for (auto& [key, value] : mValues) {
        if (auto* i = std::get_if<int>(&value)) root[key] = *i;
        else root[key] = std::get<std::string>(value);
    }
    // A string that is not UTF-8 (only code can set one; files are checked when read) is written
    // with replacement characters instead of throwing out of the frame loop.
    return root.dump(-1, ' ', false, json::error_handler_t::replace);
}

bool PrefStore::WriteFile() {
    std::string text = Serialize();
    std::error_code ec;
    std::filesystem::create_directories(mFile.parent_path(), ec);
    std::filesystem::path tmp = mFile;
    tmp += ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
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

int PrefStore::GetInt(const std::string& key, int defaultValue) const {
    auto it = mValues.find(key);
    if (it == mValues.end()) return defaultValue;
    if (auto* i = std::get_if<int>(&it->second)) return *i;
    return defaultValue;
}

void PrefStore::SetInt(const std::string& key, int value) {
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
    if (mValues.erase(key)) mDirty = true;
}

void PrefStore::DeleteAll() {
    mValues.clear();
    mDirty = true;
}

namespace PlayerPrefs {
namespace {
PrefStore* gCurrent = nullptr;
PrefStore& Fallback() {
    static PrefStore store;
    return store;
}
}  // namespace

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
