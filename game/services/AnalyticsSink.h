// Where the embedded publisher SDK delivers analytics: each event becomes one JSON line
// {"time", "session", "event", "params"} appended to "analytics.jsonl" in the run's data folder
// (no file when the run has no data folder), and is kept in memory for tests and tools.
// The file is opened the way the save is: only a regular file, never through a link, never
// waiting (a pipe or a device in its place is refused, and events stay in memory). A write that
// fails is logged and dropped from the file only (the game never stops for it), and takes
// nothing else with it: a line cut short by a full disk or a size limit is taken off the file
// again, so the next line starts on a line of its own.
// Per run (engine::Single). Only the SDK writes here; the game sends through VeskAnalyticsManager.
#pragma once

#include <cstddef>
#include <deque>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Singleton.h"
#include "game/services/AnalyticsParams.h"

// One delivered event.
struct AnalyticsRecord {
    std::string time;         // UTC, "2025-01-31T12:34:56.789Z"
    std::string event;        // event name
    AnalyticsParams params;   // in the order given
    std::string line;         // the JSON line as written (without the line break)
};

class AnalyticsSink {
public:
    // The sink of this run; its file is chosen from the run's data folder on first use.
    static AnalyticsSink& Instance();
    ~AnalyticsSink();
    AnalyticsSink(const AnalyticsSink&) = delete;
    AnalyticsSink& operator=(const AnalyticsSink&) = delete;

    // Appends one event to the file and to memory.
    void Record(std::string_view event, const AnalyticsParams& params);

    // Events of this run, oldest first (the newest kMemoryLimit).
    const std::deque<AnalyticsRecord>& Events() const { return mEvents; }
    // The events with this name, oldest first.
    std::vector<AnalyticsRecord> EventsNamed(std::string_view event) const;
    // Random id of this run, written on every line.
    const std::string& SessionId() const { return mSession; }
    // The file written (empty when there is none).
    const std::filesystem::path& File() const { return mFile; }
    // Writes to another file from now on (empty: memory only). For tests and tools.
    void UseFile(std::filesystem::path file);
    // Number of events that could not be written to the file.
    int FailedWrites() const { return mFailedWrites; }
    // The write(2) the sink appends lines with; tests put a failing one in to play a full disk.
    using WriteFunction = long (*)(int fd, const void* data, unsigned long size);
    void UseWriteFunction(WriteFunction write) { mWrite = write; }

    static constexpr const char* kFileName = "analytics.jsonl";
    static constexpr size_t kMemoryLimit = 10000;

private:
    template <class T>
    friend class engine::Single;
    AnalyticsSink();
    bool Write(const std::string& line);
    bool Open();
    void Close();

    std::string mSession;
    std::filesystem::path mFile;
    int mFd = -1;
    long long mCutAt = -1;
    std::string mWhy;       // why the last write failed  // a cut-short line that could not be taken off yet begins here
    std::deque<AnalyticsRecord> mEvents;
    int mFailedWrites = 0;
    WriteFunction mWrite = nullptr;
    bool mFailing = false;  // the last write failed (logged once until one succeeds)
};
