/*
 * Turns each event into one JSON line, appends it to the run's file and keeps the record in memory
 * whatever the file does. Record builds the line and calls Write, which opens the file on demand,
 * first removes the remains of an earlier broken line and then appends. The descriptor, the cut
 * position and the failing flag carry over between writes, so a failure can be repaired or retried
 * at the next event.
 */
#include "game/services/AnalyticsSink.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <cstdio>
#include <ctime>
#include <nlohmann/json.hpp>
#include <random>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Singleton.h"
#include "game/base/DebugLogger.h"

namespace {
constexpr const char* kAnalyticsSinkClass = "AnalyticsSink";

std::string NowUtc() {
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t secs = system_clock::to_time_t(now);
    // The remainder keeps only the part within the second: 1738327456789 ms gives 789, printed as
    // .789Z. Leading zeros are kept, so 7 becomes .007Z.
    auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm tm{};
    gmtime_r(&secs, &tm);
    // strftime knows every field fits; only the milliseconds are added by hand.
    char date[32];
    std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &tm);
    char millis[8];
    std::snprintf(millis, sizeof millis, ".%03dZ", static_cast<int>(ms));
    return std::string(date) + millis;
}

std::string NewSessionId() {
    std::random_device rd;
    // Two random values fill the high and low halves of the seed, and the clock is mixed in so
    // that the id does not rest on the random device alone.
    std::mt19937_64 gen((static_cast<uint64_t>(rd()) << 32) ^ rd() ^
                        static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    // Sixteen hex digits and the closing zero take 17 of the 20 bytes.
    char buf[20];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(gen()));
    return buf;
}
}  // namespace

AnalyticsSink& AnalyticsSink::Instance() { return engine::Single<AnalyticsSink>::Get(); }

AnalyticsSink::AnalyticsSink() : mSession(NewSessionId()) {
    // With no runtime or no data folder mFile stays empty, which means memory only.
    if (auto* rt = engine::Runtime::Current(); rt && !rt->config().dataDir.empty())
        mFile = rt->config().dataDir / kFileName;
}

AnalyticsSink::~AnalyticsSink() { Close(); }

void AnalyticsSink::UseFile(std::filesystem::path file) {
    Close();
    mFile = std::move(file);
    mFailing = false;
    // The cut position belongs to the old file; if kept, it would truncate the new one at that
    // offset.
    mCutAt = -1;
}

void AnalyticsSink::Close() {
    if (mFd >= 0) ::close(mFd);
    mFd = -1;
}

bool AnalyticsSink::Open() {
    if (mFd >= 0) return true;
    // Never through a link, never waiting on a pipe or a device, and nothing but a regular file.
    const int fd = ::open(mFile.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
    if (fd < 0) {
        mWhy = std::string(errno == ELOOP ? "it is a link" : errno == ENXIO ? "it is a pipe" : std::strerror(errno));
        return false;
    }
    struct stat st {};
    // The check is made on the open descriptor, not the path, so the file tested is the one
    // written to.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        mWhy = "it is not a regular file";
        ::close(fd);
        return false;
    }
    mFd = fd;
    return true;
}

namespace {
long DefaultWrite(int fd, const void* data, unsigned long size) { return ::write(fd, data, size); }
}  // namespace

bool AnalyticsSink::Write(const std::string& line) {
    // Having no file is not a failure, so nothing is counted or logged.
    if (mFile.empty()) return true;
    bool ok = Open();
    if (ok && mCutAt >= 0) {
        // The end of a line an earlier failure cut short goes first.
        ok = ::ftruncate(mFd, mCutAt) == 0;
        if (ok) mCutAt = -1;
        else mWhy = std::string("a cut line cannot be taken off (") + std::strerror(errno) + ")";
    }
    if (ok) {
        const std::string text = line + '\n';
        // The length before the append is the point to cut back to if only part of the line gets
        // out.
        const off_t before = ::lseek(mFd, 0, SEEK_END);
        const WriteFunction write = mWrite ? mWrite : DefaultWrite;
        size_t done = 0;
        while (done < text.size()) {
            const long n = write(mFd, text.data() + done, text.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
        if (done < text.size()) {
            mWhy = std::strerror(errno ? errno : EIO);
            ok = false;
            // Whatever part of the line got out is taken off again (or at the next write).
            if (done > 0 && before >= 0 && ::ftruncate(mFd, before) != 0) mCutAt = before;
        }
    }
    if (ok) {
        if (mFailing) DebugLogger::Log(kAnalyticsSinkClass, "Write", "recovered, file", mFile.string());
        mFailing = false;
        return true;
    }
    // While a cut is still pending the descriptor is kept, so the truncation is retried on the
    // very file that holds the broken line.
    if (mCutAt < 0) Close();  // try to open afresh next time
    ++mFailedWrites;
    if (!mFailing) {
        mFailing = true;
        // Said once on stderr (not only in the game's log): the player's folder holds something odd.
        engine::Log::Error(std::string("Lumo:: ") + kAnalyticsSinkClass + ":: Write failed, events are kept in memory only (" + mWhy +
                           ") -> file = " + mFile.string());
    }
    return false;
}

void AnalyticsSink::Record(std::string_view event, const AnalyticsParams& params) {
    AnalyticsRecord r;
    r.time = NowUtc();
    r.event = std::string(event);
    r.params = params;
    nlohmann::ordered_json line = nlohmann::ordered_json::object();
    line["time"] = r.time;
    line["session"] = mSession;
    line["event"] = r.event;
    nlohmann::ordered_json p = nlohmann::ordered_json::object();
    for (const auto& [key, value] : params) {
        if (auto* n = std::get_if<int64_t>(&value)) p[key] = *n;
        else p[key] = std::get<std::string>(value);
    }
    line["params"] = std::move(p);
    // Invalid UTF-8 in a text is replaced instead of making dump throw, and -1 keeps the object on
    // one line.
    r.line = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    Write(r.line);
    // The record is moved away here, so Write has to read its line first.
    mEvents.push_back(std::move(r));
    while (mEvents.size() > kMemoryLimit) mEvents.pop_front();
}

std::vector<AnalyticsRecord> AnalyticsSink::EventsNamed(std::string_view event) const {
    std::vector<AnalyticsRecord> out;
    for (const auto& r : mEvents)
        if (r.event == event) out.push_back(r);
    return out;
}
