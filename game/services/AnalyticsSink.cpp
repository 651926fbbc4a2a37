/*
 * Turns each event into one JSON line, tries to append it to the file, and keeps the record in
 * memory whether or not the write worked. The file is opened at the first write and stays open;
 * after a failed write it is closed, and the next event tries to open it again.
 */
#include "game/services/AnalyticsSink.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <nlohmann/json.hpp>
#include <random>

#include "engine/core/Runtime.h"
#include "engine/core/Singleton.h"
#include "game/services/DebugLogger.h"

namespace {
constexpr const char* kClass = "AnalyticsSink";

// Seconds and milliseconds come from one clock reading, so they belong together; 7 ms is padded to
// ".007Z".
std::string NowUtc() {
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t secs = system_clock::to_time_t(now);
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

// Sixteen zero-padded hex digits and the terminator take 17 of the 20 bytes. The clock is mixed in
// because random_device may be deterministic on some platforms.
std::string NewSessionId() {
    std::random_device rd;
    std::mt19937_64 gen((static_cast<uint64_t>(rd()) << 32) ^ rd() ^
                        static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    char buf[20];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(gen()));
    return buf;
}
}  // namespace

AnalyticsSink& AnalyticsSink::Instance() { return engine::Single<AnalyticsSink>::Get(); }

AnalyticsSink::AnalyticsSink() : mSession(NewSessionId()) {
    if (auto* rt = engine::Runtime::Current(); rt && !rt->config().dataDir.empty())
        mFile = rt->config().dataDir / kFileName;
}

AnalyticsSink::~AnalyticsSink() = default;

// Only closes the old file; the new one is opened by the next Write. The failure count carries on,
// but mFailing is reset so that trouble with the new file is logged again.
void AnalyticsSink::UseFile(std::filesystem::path file) {
    mOut.close();
    mOut.clear();
    mFile = std::move(file);
    mFailing = false;
}

// Having no file counts as success.
bool AnalyticsSink::Write(const std::string& line) {
    if (mFile.empty()) return true;
    if (!mOut.is_open()) {
        mOut.clear();
        mOut.open(mFile, std::ios::out | std::ios::app | std::ios::binary);
    }
    if (mOut.is_open()) {
        mOut << line << '\n';
        // Flushed before the check, so an error shows up for this line and not for a later one.
        mOut.flush();
        if (mOut.good()) {
            if (mFailing) DebugLogger::Log(kClass, "Write", "recovered, file", mFile.string());
            mFailing = false;
            return true;
        }
        mOut.close();  // try to open afresh next time
    }
    // Three failures followed by a success add 3 to the count but log one failure and one
    // recovery.
    ++mFailedWrites;
    if (!mFailing) {
        mFailing = true;
        DebugLogger::Log(kClass, "Write failed, events are kept in memory only", "file", mFile.string());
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
    r.line = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    Write(r.line);
    // Past kMemoryLimit the oldest records leave memory only; their lines stay in the file.
    mEvents.push_back(std::move(r));
    while (mEvents.size() > kMemoryLimit) mEvents.pop_front();
}

// Returns copies, which stay valid when old events are dropped.
std::vector<AnalyticsRecord> AnalyticsSink::EventsNamed(std::string_view event) const {
    std::vector<AnalyticsRecord> out;
    for (const auto& r : mEvents)
        if (r.event == event) out.push_back(r);
    return out;
}
