// A referee for long autoplay runs: after every level it reads the record the game left on disk
// and the analytics it wrote, and says what breaks the progression rules. Used by the cycle,
// replay and monkey scenarios. It keeps its own model of what the next record must be (level,
// cycle, milestone, marble and VIP schedules, unlock days) and its own coin ledger built from
// the analytics lines, so a fault in the game's rules shows as a difference here.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/progress/ProgressData.h"

namespace cycle {

// The analytics file of a data folder, read a piece at a time.
class AnalyticsTail {
public:
    explicit AnalyticsTail(std::filesystem::path file) : mFile(std::move(file)) {}
    // The lines written since the last call (a half-written last line waits for the next call).
    std::vector<nlohmann::json> ReadNew();

private:
    std::filesystem::path mFile;
    std::streamoff mOffset = 0;
};

// The "progress" record as stored in the data folder's preference file, or nothing with the
// reason in `problem`.
std::optional<ProgressData> StoredRecord(const std::filesystem::path& dataDir, std::string* problem = nullptr);
// Every integer key of the preference file (the claimed-tool flags among them).
std::vector<std::pair<std::string, int64_t>> StoredInts(const std::filesystem::path& dataDir);

// What is wrong with a record on its own: ranges, tool ids, claimed tools without their flags.
std::vector<std::string> RecordProblems(const ProgressData& record, const std::filesystem::path& dataDir);

// The day of an overall level: days of 3, 3, 4 and 5 levels, then 5 each.
int Day(int overallLevel);

// Coins as the analytics account for them: every payment and spend the game reports.
struct CoinLedger {
    int64_t balance = 10;
    std::vector<std::string> problems;
    // Spins of the wheel seen: its prize (coins or a tool) has no line of its own.
    int spins = 0;
    bool reshuffleByVideo = false;
    // Applies one analytics line: spends and payments move the balance, reported balances are checked.
    void Apply(const nlohmann::json& event);
};

// One level's analytics judged together: missions opened and closed in pairs, steps likewise.
struct LevelEvents {
    std::vector<nlohmann::json> events;
    bool Has(const std::string& name, const std::string& key = "", const std::string& value = "") const;
    // Problems with the pairs of opening and closing events.
    std::vector<std::string> PairProblems(bool vip, int overallLevel, int vipLevel) const;
};

// The judge of a run: give it the record at the start, then call LevelEnded after each level.
class Referee {
public:
    Referee(std::filesystem::path dataDir, bool adsReady);
    // Takes the record at the start of the run (from disk) as the reference. False when unreadable.
    bool Begin(std::string* problem);
    // Judges the level that just ended, given its game time and its star counter; returns the
    // problems found (empty: all as the rules say).
    std::vector<std::string> LevelEnded(double gameSeconds, int stars);
    // True when the level that just ended began a new day (the salon follows, not the hub).
    bool NewDay() const { return mNewDay; }

    const ProgressData& record() const { return mRecord; }
    int levels() const { return mLevels; }
    int vipLevels() const { return mVipLevels; }
    int wraps() const { return mWraps; }
    int64_t ledgerBalance() const { return mLedger.balance; }

    double maxLevelSeconds = 240.0;  // a level longer than this in game time is a wedge

private:
    std::filesystem::path mDataDir;
    bool mAdsReady;
    AnalyticsTail mTail;
    ProgressData mRecord;
    CoinLedger mLedger;
    int mLevels = 0;
    int mVipLevels = 0;
    int mWraps = 0;
    bool mNewDay = false;
};

}  // namespace cycle
