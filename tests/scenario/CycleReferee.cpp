/*
 * Checks a played game from its files: after each level it compares the stored record and the new
 * analytics lines with what the rules make of the record before. Begin has to come first, as it
 * loads the starting record and the opening coins; LevelEnded then follows once per level, in
 * order, because each call builds on the record, read position and ledger left by the one before.
 * Findings are returned as text rather than raised, so a long run can go on after a fault. The
 * unlock checks also ask the live Progress, so the game must run in the same process.
 */
#include "scenario/CycleReferee.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "game/progress/Config.h"
#include "game/progress/Progress.h"

namespace cycle {

using nlohmann::json;
namespace fs = std::filesystem;

// Returns the events added since the last call. It opens the file anew each time and continues at
// mOffset; a file that does not exist yet gives an empty list.
std::vector<json> AnalyticsTail::ReadNew() {
    std::vector<json> out;
    std::ifstream in(mFile, std::ios::binary);
    if (!in) return out;
    in.seekg(mOffset);
    std::string line;
    while (std::getline(in, line)) {
        // mOffset stays where it is, so the next call reads this line again from its start, by
        // then complete.
        if (in.eof()) break;  // no newline yet: the line is still being written
        // The one added is the newline that getline removes: a line of 40 bytes moves the offset
        // by 41. Binary mode keeps the count equal to the bytes on disk.
        mOffset += static_cast<std::streamoff>(line.size()) + 1;
        if (line.empty()) continue;
        json e = json::parse(line, nullptr, false);
        // Kept as an event under a name no rule matches, so the ledger and the pair check pass
        // over it without failing.
        if (e.is_discarded()) e = json{{"event", "<unreadable line>"}, {"line", line}};
        out.push_back(std::move(e));
    }
    return out;
}

namespace {
// Reads the preferences without throwing. The caller may pass null for the problem when it does
// not need the reason.
std::optional<json> PrefsFile(const fs::path& dataDir, std::string* problem) {
    std::ifstream in(dataDir / "prefs.json");
    if (!in) {
        if (problem) *problem = "no preference file";
        return std::nullopt;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    json prefs = json::parse(ss.str(), nullptr, false);
    if (prefs.is_discarded() || !prefs.is_object()) {
        if (problem) *problem = "the preference file is not a JSON object";
        return std::nullopt;
    }
    return prefs;
}
}  // namespace

// A missing file or a missing entry is a new player and gives a default record; only content that
// is there but cannot be read gives nullopt with a reason.
std::optional<ProgressData> StoredRecord(const fs::path& dataDir, std::string* problem) {
    if (!fs::exists(dataDir / "prefs.json")) return ProgressData{};  // nothing stored yet: a new player
    std::optional<json> prefs = PrefsFile(dataDir, problem);
    if (!prefs) return std::nullopt;
    // A player who never changed anything has no record yet: a fresh one.
    if (!prefs->contains("progress")) return ProgressData{};
    // The record is JSON text held in a string inside the JSON file, so it is parsed a second time
    // below.
    const json& text = (*prefs)["progress"];
    if (!text.is_string()) {
        if (problem) *problem = "\"progress\" is not a string";
        return std::nullopt;
    }
    return ProgressData::FromJson(text.get<std::string>(), problem);
}

// An unreadable file gives an empty list here; StoredRecord is the one that reports it. Booleans,
// fractions and strings are skipped.
std::vector<std::pair<std::string, int64_t>> StoredInts(const fs::path& dataDir) {
    std::vector<std::pair<std::string, int64_t>> out;
    if (std::optional<json> prefs = PrefsFile(dataDir, nullptr))
        for (auto& [k, v] : prefs->items())
            if (v.is_number_integer()) out.emplace_back(k, v.get<int64_t>());
    return out;
}

// Looks at one record by itself, without the one before, and collects each broken rule instead of
// stopping at the first.
std::vector<std::string> RecordProblems(const ProgressData& r, const fs::path& dataDir) {
    std::vector<std::string> out;
    auto check = [&](bool ok, const std::string& what) {
        if (!ok) out.push_back(what);
    };
    check(r.currentLevel >= 1 && r.currentLevel <= Config::TOTAL_LEVELS, "level " + std::to_string(r.currentLevel) + " outside 1 to 105");
    check(r.level_multiplier >= 0, "negative cycle count");
    check(r.currency >= 0, "negative coins: " + std::to_string(r.currency));
    check(r.currentVipLevel >= 0, "negative VIP count");
    check(r.marble_paint_progress >= 1, "marble schedule below 1");
    // Each start of the game takes one off the last spawn level (so that a customer comes again),
    // so it may fall below 0 when the game is opened repeatedly before the hub spawns anyone.
    check(r.last_levelof_character_spawn <= Config::TOTAL_LEVELS, "customer spawn level past the cycle");
    for (int32_t stage : {r.interiorLevel, r.wallLevel, r.floorLevel}) check(stage >= 1, "salon stage below 1");
    // Tool ids by family: 1-based positions among the family's rows of the unlock table.
    int counts[3] = {0, 0, 0};
    // The family's enum value is the index: 0 for filers, 1 for stickers, 2 for machines, as the
    // list below uses them. Tools without a family are not counted.
    for (const auto& [tool, level] : Config::TOOL_UNLOCK_LEVELS)
        if (auto f = tool.Family()) ++counts[static_cast<int>(*f)];
    struct Family {
        const char* key;
        // A reference into the record, so a Family must not outlive r.
        const std::vector<int32_t>& claimed;
        int32_t selected;
        int32_t gained;
        int count;
    };
    const std::vector<std::pair<std::string, int64_t>> ints = StoredInts(dataDir);
    // A key that is not stored counts as not flagged, and so does any value other than 1.
    auto flagged = [&](const std::string& key) {
        for (auto& [k, v] : ints)
            if (k == key) return v == 1;
        return false;
    };
    for (const Family& f : {Family{"unlocked_filers", r.unlocked_filers, r.selectedFiler, r.filerLevel, counts[0]},
                            Family{"unlocked_stickers", r.unlocked_stickers, r.selectedSticker, r.stickerLevel, counts[1]},
                            Family{"unlocked_machines", r.unlocked_machines, r.selectedMachine, r.machineLevel, counts[2]}}) {
        check(f.selected >= 1 && f.selected <= f.count, std::string(f.key) + ": equipped tool id " + std::to_string(f.selected));
        check(f.gained >= 1, std::string(f.key) + ": tool level below 1");
        for (size_t i = 0; i < f.claimed.size(); ++i) {
            const int32_t id = f.claimed[i];
            // Searches only the entries before this one; reaching the end of that range means the
            // id is new. For {2, 5, 2} the third entry searches {2, 5}, finds 2 and is reported.
            check(std::find(f.claimed.begin(), f.claimed.begin() + static_cast<std::ptrdiff_t>(i), id) ==
                      f.claimed.begin() + static_cast<std::ptrdiff_t>(i),
                  std::string(f.key) + ": tool id " + std::to_string(id) + " claimed twice");
            check(id >= 1 && id <= f.count, std::string(f.key) + ": claimed tool id " + std::to_string(id));
            // The flag's key is the family's key with the id appended, such as unlocked_filers3.
            check(flagged(f.key + std::to_string(id)), std::string(f.key) + std::to_string(id) + " claimed without its flag");
        }
    }
    out.erase(std::remove(out.begin(), out.end(), std::string()), out.end());
    return out;
}

// Days 1 to 4 cover levels 1-3, 4-6, 7-10 and 11-15; from level 16 on each day has five. Level 23
// gives 5 + (23 - 16) / 5 = 6, as the division drops the rest. Takes the overall level, counted
// across cycles.
int Day(int overallLevel) {
    const int sizes[4] = {3, 3, 4, 5};
    int first = 1;
    for (int day = 1; day <= 4; ++day) {
        if (overallLevel < first + sizes[day - 1]) return day;
        first += sizes[day - 1];
    }
    return 5 + (overallLevel - first) / 5;
}

// Moves the balance by one event, so events must come in the order they were logged. Names not
// listed here change nothing.
void CoinLedger::Apply(const json& e) {
    const std::string name = e.value("event", "");
    const json params = e.value("params", json::object());
    // A missing or non-numeric amount counts as 0 and leaves the balance alone.
    auto number = [&](const char* key) -> int64_t {
        return params.contains(key) && params[key].is_number() ? params[key].get<int64_t>() : 0;
    };
    // Compares a reported balance with the ledger and notes a difference, but does not correct the
    // ledger. An event without the field is not a problem.
    auto observe = [&](const char* key, int64_t expected) {
        if (params.contains(key) && params[key].is_number() && params[key].get<int64_t>() != expected)
            problems.push_back(name + " reports " + key + " " + std::to_string(params[key].get<int64_t>()) +
                               ", the ledger holds " + std::to_string(expected));
    };
    if (name == "missionStarted" || name == "missionCompleted") {
        observe("credit", balance);
    } else if (name == "storeDecoration") {
        balance -= number("credit_spent");
    } else if (name == "decoratoinPurchased") {
        // The event reports the coins held before paying, so the comparison has to come before the
        // price is taken off.
        observe("balance", balance);
        balance -= 500;
    } else if (name == "skinOfferPurchased") {
        balance -= number("coinPrice");
    } else if (name == "storePopUpItemPurchased") {
        balance -= number("price");
    } else if (name == "rvWatched" && params.value("awardType", "") == "coins" && params.value("location", "") != "doubleCoins") {
        // The doubled level pay is left out here because LevelEnded adds it itself; counting it in
        // both places would pay it twice.
        balance += number("amount");
    } else if (name == "rvWatched" && params.value("location", "") == "reshuffleSkinsPopUp") {
        // Remembered until the next reshuffle, which this video pays for.
        reshuffleByVideo = true;
    } else if (name == "reshufflePurchased") {
        // Drawn again for a video just watched, or else for 500 coins.
        if (!reshuffleByVideo) balance -= 500;
        // One video covers one reshuffle; the next costs coins again unless another video comes
        // first.
        reshuffleByVideo = false;
    } else if (params.value("awardType", "") == "DoubleSpinWheel" &&
               (name == "rvImpression" || (name == "rvWatched"))) {
        // Only counted, since the prize is not in the event; LevelEnded settles the spins against
        // the stored coins.
        ++spins;  // the opening's first spin, or one more for a video
    }
}

// An empty key asks only whether the event occurred. Otherwise the search goes on past events of
// the same name whose value differs, and only string values can match.
bool LevelEvents::Has(const std::string& name, const std::string& key, const std::string& value) const {
    for (const json& e : events) {
        if (e.value("event", "") != name) continue;
        if (key.empty()) return true;
        const json p = e.value("params", json::object());
        if (p.contains(key) && p[key].is_string() && p[key].get<std::string>() == value) return true;
    }
    return false;
}

// Walks the events in order, tracking whether a mission and a step are open. The level must have
// exactly one start and one completion, both of the right kind and id, with each step begun and
// ended inside them, one at a time.
std::vector<std::string> LevelEvents::PairProblems(bool vip, int overallLevel, int vipLevel) const {
    std::vector<std::string> out;
    const std::string open = vip ? "vipLevelStarted" : "missionStarted";
    const std::string close = vip ? "vipLevelCompleted" : "missionCompleted";
    const std::string key = vip ? "vipLevelID" : "missionName";
    const std::string id = std::to_string(vip ? vipLevel : overallLevel);
    int opened = 0, closed = 0;
    std::optional<std::string> step;  // the step begun and not yet ended
    for (const json& e : events) {
        const std::string name = e.value("event", "");
        const json p = e.value("params", json::object());
        if (name == "missionStarted" || name == "vipLevelStarted") {
            if (name != open || p.value(key, "") != id)
                out.push_back(name + " for " + p.value(key, std::string("?")) + " in a level that opens " + open + " " + id);
            // Equal counts mean no mission is open; any difference means an earlier start was not
            // completed.
            if (opened != closed) out.push_back(name + " while a mission is open");
            ++opened;
        } else if (name == "missionCompleted" || name == "vipLevelCompleted") {
            if (name != close || p.value(key, "") != id)
                out.push_back(name + " for " + p.value(key, std::string("?")) + " in a level that closes " + close + " " + id);
            if (opened != closed + 1) out.push_back(name + " without its start");
            if (step) out.push_back(name + " while the step " + *step + " is open");
            ++closed;
        } else if (name == "miniLevelStarted") {
            if (step) out.push_back("step " + p.value("miniMissionName", "?") + " begun inside " + *step);
            if (opened != closed + 1) out.push_back("step " + p.value("miniMissionName", "?") + " outside a mission");
            // Name and id together identify the step, so ending the same kind of step under
            // another id is noticed. A missing id becomes -1.
            step = p.value("miniMissionName", "?") + "#" + std::to_string(p.value("miniMissionID", -1));
        } else if (name == "miniLevelCompleted") {
            const std::string ended = p.value("miniMissionName", "?") + "#" + std::to_string(p.value("miniMissionID", -1));
            // An empty optional differs from any string, so an end without a start is caught here
            // too and reported as "none".
            if (step != ended) out.push_back("step " + ended + " ended while " + step.value_or("none") + " was open");
            // Cleared even after a mismatch, so that one wrong end does not bring a second report
            // at the next step.
            step.reset();
        }
    }
    // Also catches a level that logged nothing at all, which the loop cannot notice.
    if (opened != 1 || closed != 1)
        out.push_back(open + " " + id + ": " + std::to_string(opened) + " starts and " + std::to_string(closed) + " completions");
    return out;
}

// mTail is built from mDataDir, and members are initialised in the order of their declaration, so
// mDataDir must stay declared before it.
Referee::Referee(fs::path dataDir, bool adsReady)
    : mDataDir(std::move(dataDir)), mAdsReady(adsReady), mTail(mDataDir / "analytics.jsonl") {}

// Takes the stored record as the state to compare the first level with, and its coins as the
// ledger's opening balance. On false, neither is changed.
bool Referee::Begin(std::string* problem) {
    std::optional<ProgressData> r = StoredRecord(mDataDir, problem);
    if (!r) return false;
    mRecord = *r;
    mLedger.balance = mRecord.currency;
    return true;
}

// Works out the expected record from the one before, then compares fields, coins, event pairs,
// time and unlocks. Call it once the game has stored the finished level.
std::vector<std::string> Referee::LevelEnded(double gameSeconds, int stars) {
    std::vector<std::string> out;
    const ProgressData before = mRecord;
    const bool vip = before.isVipLevel;
    // The level counted through all cycles: each finished cycle adds TOTAL_LEVELS.
    const int overallBefore = before.currentLevel + Config::TOTAL_LEVELS * before.level_multiplier;
    const std::string where = (vip ? "VIP level " + std::to_string(before.currentVipLevel) + " at " : "level ") +
                              std::to_string(overallBefore) + ": ";

    std::string problem;
    std::optional<ProgressData> stored = StoredRecord(mDataDir, &problem);
    // Returns before the analytics are read and before mRecord is replaced, so both still stand at
    // the last level that could be read.
    if (!stored) return {where + "the stored record cannot be read: " + problem};
    const ProgressData& r = *stored;
    for (const std::string& p : RecordProblems(r, mDataDir)) out.push_back(where + p);

    LevelEvents level{mTail.ReadNew()};

    // What the rules make of the record at the end of this level.
    ProgressData expect = before;
    // All fields not touched below are expected to stay as they were. After a regular level the
    // VIP-spawned flag is taken from the stored record, so it is only really checked when a VIP
    // visit is scheduled further down.
    expect.isVipLevel = false;
    expect.isVipSpawned = vip ? false : r.isVipSpawned;
    expect.isVipProgres = false;
    if (!vip) {
        // Playing the marble step sets the counter back to 1 and, if it was on offer, ends the
        // offer. The next level makes it 2, the one after 3, and marble is available again. While
        // it is offered but not played, the counter keeps rising: 3, then 4.
        int marble = level.Has("miniLevelStarted", "miniMissionName", "marblePaint") ? 1 : before.marble_paint_progress;
        bool available = before.is_marbleAvailable;
        if (marble >= 3) {
            available = true;
            ++marble;
        } else if (available) {
            available = false;
        } else if (++marble >= 3) {
            available = true;
        }
        expect.marble_paint_progress = marble;
        expect.is_marbleAvailable = available;
        // After the last level the game starts over at level 1 and the cycle count goes up, so the
        // overall level still rises by one.
        if (++expect.currentLevel > Config::TOTAL_LEVELS) {
            expect.currentLevel = 1;
            ++expect.level_multiplier;
            ++mWraps;
        }
        // A VIP visit comes before levels ending in 3 or 7, so finishing 12 schedules one at 13.
        // It uses the level after the wrap and needs ads to be ready.
        if ((expect.currentLevel % 10 == 3 || expect.currentLevel % 10 == 7) && mAdsReady) {
            ++expect.currentVipLevel;
            expect.isVipLevel = true;
            // Cleared when scheduled; the hub, entered at once unless a new day sends the player to
            // the salon first, marks its guest as coming as soon as it is entered.
            const int overall = expect.currentLevel + Config::TOTAL_LEVELS * expect.level_multiplier;
            // From 12 to 13 both levels lie on day 4, so the flag is expected true; from 6 to 7
            // day 3 begins, so it is expected false.
            expect.isVipSpawned = Day(overall) <= Day(overallBefore);
        }
    } else {
        // A VIP level stands beside the regular ones: neither the level nor the cycle moves on.
        ++mVipLevels;
    }
    // Flags pass through as 0 or 1, so one helper serves counters and booleans alike.
    auto same = [&](const char* what, int64_t got, int64_t want) {
        if (got != want)
            out.push_back(where + what + " is " + std::to_string(got) + ", the rules say " + std::to_string(want));
    };
    same("the level", r.currentLevel, expect.currentLevel);
    same("the cycle count", r.level_multiplier, expect.level_multiplier);
    same("the VIP count", r.currentVipLevel, expect.currentVipLevel);
    same("the VIP flag", r.isVipLevel, expect.isVipLevel);
    same("the VIP-spawned flag", r.isVipSpawned, expect.isVipSpawned);
    same("the VIP-rewards flag", r.isVipProgres, expect.isVipProgres);
    same("the marble counter", r.marble_paint_progress, expect.marble_paint_progress);
    same("the marble availability", r.is_marbleAvailable, expect.is_marbleAvailable);
    // Without this reset, the spawn level of the old cycle would lie ahead of the new low levels.
    // In other levels the field is not compared.
    if (expect.level_multiplier != before.level_multiplier) same("the customer spawn level after the wrap", r.last_levelof_character_spawn, 0);

    // Coins: every line of the analytics applied in order; the level's own pay, which has no
    // line of its own, follows the scoring screen's offer of the doubled pay.
    const int overallAfter = r.currentLevel + Config::TOTAL_LEVELS * r.level_multiplier;
    for (const json& e : level.events) {
        mLedger.Apply(e);
        const json p = e.value("params", json::object());
        if (e.value("event", "") == "rvImpression" && p.value("location", "") == "doubleCoins") {
            if (vip) {
                // In the first cycle, VIP visit 2 pays 2 * 85 + 115 = 285.
                mLedger.balance += r.level_multiplier * 8925 + r.currentVipLevel * 85 + 115;
            } else {
                // The lower base needs no stars and a stored level of at least 4. Finishing level
                // 12 with stars gives 2 * (60 + 5 * 13) = 250; without, 2 * (55 + 65) = 240. The
                // stored level is already the next one, hence 13.
                const bool twoStars = stars <= 0 && r.currentLevel - 2 > 1;
                mLedger.balance += 2 * ((twoStars ? 55 : 60) + 5 * overallAfter);
            }
        }
        // The watched video adds to the pay booked above: a VIP level counts the event's amount
        // twice, a regular one once.
        if (e.value("event", "") == "rvWatched" && p.value("location", "") == "doubleCoins")
            mLedger.balance += vip ? 2 * p.value("amount", int64_t{0}) : p.value("amount", int64_t{0});
    }
    // Passed on with the level's name and then cleared, so the next level does not report them
    // again.
    for (const std::string& p : mLedger.problems) out.push_back(where + p);
    mLedger.problems.clear();
    // The wheel's prizes: each spin paid 150, 300 or 500 coins, or a tool.
    if (r.currency != mLedger.balance && mLedger.spins > 0) {
        // Collects each total the spins could have paid, with 0 for a tool. Two spins give 0, 150,
        // 300, 450, 500, 600, 650, 800 and 1000.
        std::vector<int64_t> reachable{0};
        for (int i = 0; i < mLedger.spins; ++i) {
            std::vector<int64_t> next;
            for (int64_t sum : reachable)
                for (int64_t prize : {0, 150, 300, 500}) next.push_back(sum + prize);
            // Sorting lets unique drop the repeated sums, which keeps the list short over many
            // spins, and binary_search below needs the order.
            std::sort(next.begin(), next.end());
            next.erase(std::unique(next.begin(), next.end()), next.end());
            reachable = std::move(next);
        }
        // Only a gap that matches one of these totals exactly is put down to the wheel; any other
        // is reported as a coin fault.
        if (std::binary_search(reachable.begin(), reachable.end(), int64_t{r.currency} - mLedger.balance))
            mLedger.balance = r.currency;
    }
    // Cleared whether or not the gap was explained, so old spins cannot excuse a difference in a
    // later level.
    mLedger.spins = 0;
    if (r.currency != mLedger.balance) {
        out.push_back(where + "holds " + std::to_string(r.currency) + " coins, the analytics account for " +
                      std::to_string(mLedger.balance));
        mLedger.balance = r.currency;  // one fault is reported once
    }

    // The events name the level that was played, so the numbers come from the record before it.
    for (const std::string& p : level.PairProblems(vip, overallBefore, before.currentVipLevel)) out.push_back(where + p);
    if (gameSeconds > maxLevelSeconds)
        out.push_back(where + "took " + std::to_string(gameSeconds) + " game seconds");

    // Unlocks: every item and tool is available from its day on (everything in later cycles),
    // and the screens name the day of its first level.
    Progress& progress = Progress::Instance();
    // Both directions are checked for items: still locked after their level, or open before it.
    for (const auto& [item, level] : Config::ITEM_UNLOCK_LEVELS) {
        const bool open = r.level_multiplier > 0 || r.currentLevel >= level;
        const ItemStatus status = progress.GetItemStatus(item);
        if ((status == ItemStatus::Unlocked) != open)
            out.push_back(where + "an item of level " + std::to_string(level) + (open ? " is locked" : " is open"));
        const int day = item.IsNailShape() ? progress.GetNailUnlockAtLevel(item.NailShape())
                                           : progress.GetPowderUnlockAtLevel(item.Powder());
        same("an item's unlock day", day, Day(level));
    }
    // Tools are checked in one direction only: one that is open before its level is not reported.
    for (const auto& [tool, level] : Config::TOOL_UNLOCK_LEVELS) {
        if (r.level_multiplier > 0 || r.currentLevel >= level)
            if (progress.GetToolStatus(tool) != ItemStatus::Unlocked)
                out.push_back(where + "a tool of level " + std::to_string(level) + " is still locked");
    }
    // Compares the whole record as text, so it also catches fields that no rule above looks at,
    // such as a change the game made but did not store.
    if (progress.Data().ToJson() != r.ToJson()) out.push_back(where + "the stored record differs from the game's");

    mNewDay = Day(overallAfter) > Day(overallBefore);
    // From here on this record is the "before" of the next call. It is taken over even when faults
    // were found, so a fault is not carried into the following levels.
    mRecord = r;
    ++mLevels;
    return out;
}

}  // namespace cycle
