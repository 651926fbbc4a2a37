// A player on the tools screen: claiming a tool of each kind with a video equips it at once and
// is kept after a restart; an owned tool is equipped by tapping it; locked tools say their day;
// impressions are sent once per kind each time the screen opens.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "engine/core/Core.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/flow/GameFlow.h"
#include "game/hub/ToolsUi.h"
#include "game/progress/Progress.h"
#include "game/services/AnalyticsSink.h"
#include "game/services/EmbeddedSdk.h"
#include "game/services/VeskManager.h"
#include "support/game/GameHarness.h"

namespace {
// Day 12 of the game: several tools of every kind are available, a few still locked.
constexpr const char* kPlayer = R"({"currentLevel":40,"currency":100})";

bool Visible(GameHarness& game, const std::string& path) {
    engine::GameObject* obj = game.Find(path);
    return obj && obj->activeInHierarchy();
}

void EnterTools(GameHarness& game) {
    ASSERT_TRUE(game.WaitUntil([&] { return Visible(game, "btn_tools"); }, 10.0));
    ASSERT_TRUE(game.TapUi("btn_tools"));
    ASSERT_EQ(game.Flow()->CurrentStateId(), GameState::Tools);
}

std::string Slot(const char* panel, const char* prefix, int id, const char* child = nullptr) {
    std::string path = std::string("ScreensCanvas/ToolsUi/") + panel + "/content/" + prefix + std::to_string(id);
    return child ? path + "/" + child : path;
}

std::string CounterText(GameHarness& game, const char* counter) {
    return game.Find(std::string("ScreensCanvas/ToolsUi/") + counter + "/text")->GetComponent<engine::Text>()->text;
}

struct Family {
    ToolFamily family;
    const char* tab;
    const char* panel;
    const char* prefix;
    const char* counter;
    const char* key;
    int slots;
};
constexpr Family kFamilies[] = {
    {ToolFamily::Filer, "tab_filer", "panel_filer", "pf_filer_", "progress_filer", "unlocked_filers", 8},
    {ToolFamily::Sticker, "tab_sticker", "panel_sticker", "pf_sticker_", "progress_sticker", "unlocked_stickers", 9},
    {ToolFamily::Machine, "tab_machine", "panel_machine", "pf_machine_", "progress_machine", "unlocked_machines", 7},
};

// The first tool of a family that is available but not owned; 0 when none is.
int FirstClaimable(ToolFamily family) {
    Progress& p = Progress::Instance();
    for (int id = 2; id <= ToolCount(family); ++id)
        if (p.GetToolStatus(ToolFromId(family, id)) != ItemStatus::Locked && !p.IsToolClaimed(family, id)) return id;
    return 0;
}
}  // namespace

TEST(ToolsScreen, AToolOfEachKindIsClaimedEquippedAndKeptAfterARestart) {
    GameHarness game({.storedProgress = kPlayer});
    game.Start();
    EnterTools(game);
    const int32_t toolLevels[] = {Progress::Instance().FilerLevel(), Progress::Instance().StickerLevel(),
                                  Progress::Instance().MachineLevel()};
    std::map<ToolFamily, int> claimed;
    for (const Family& f : kFamilies) {
        ASSERT_TRUE(game.TapUi(std::string("ScreensCanvas/ToolsUi/") + f.tab));
        EXPECT_TRUE(Visible(game, std::string("ScreensCanvas/ToolsUi/") + f.panel));
        const int id = FirstClaimable(f.family);
        ASSERT_GT(id, 0) << f.tab;
        const std::string before = CounterText(game, f.counter);
        // The first slot is always owned and offers no claim; the available one does.
        EXPECT_FALSE(Visible(game, Slot(f.panel, f.prefix, 1, "btn_claim")));
        ASSERT_TRUE(Visible(game, Slot(f.panel, f.prefix, id, "btn_claim"))) << f.tab;
        ASSERT_TRUE(game.TapUi(Slot(f.panel, f.prefix, id, "btn_claim")));

        Progress& p = Progress::Instance();
        EXPECT_TRUE(p.IsToolClaimed(f.family, id));
        EXPECT_EQ(p.SelectedTool(f.family), id) << "a claimed tool is equipped at once";
        EXPECT_EQ(engine::PlayerPrefs::GetInt(f.key + std::to_string(id)), 1);
        EXPECT_FALSE(Visible(game, Slot(f.panel, f.prefix, id, "btn_claim")));
        EXPECT_TRUE(Visible(game, Slot(f.panel, f.prefix, id, "equiped")));
        const int owned = std::stoi(before.substr(0, before.find('/')));
        EXPECT_EQ(CounterText(game, f.counter), std::to_string(owned + 1) + "/" + std::to_string(f.slots));

        // Tapping the first tool equips it; tapping a locked one changes nothing.
        ASSERT_TRUE(game.TapUi(Slot(f.panel, f.prefix, 1)));
        EXPECT_EQ(p.SelectedTool(f.family), 1);
        EXPECT_TRUE(Visible(game, Slot(f.panel, f.prefix, 1, "equiped")));
        EXPECT_FALSE(Visible(game, Slot(f.panel, f.prefix, id, "equiped")));
        game.TapUi(Slot(f.panel, f.prefix, f.slots));
        EXPECT_EQ(p.SelectedTool(f.family), 1);
        ASSERT_TRUE(game.TapUi(Slot(f.panel, f.prefix, id)));
        EXPECT_EQ(p.SelectedTool(f.family), id);
        claimed[f.family] = id;
    }

    // The tools screen claims without raising the tool levels (the unlock screen does that).
    EXPECT_EQ(Progress::Instance().FilerLevel(), toolLevels[0]);
    EXPECT_EQ(Progress::Instance().StickerLevel(), toolLevels[1]);
    EXPECT_EQ(Progress::Instance().MachineLevel(), toolLevels[2]);

    game.Stop();
    GameHarness again({.dataDir = game.dataDir()});
    again.Start();
    for (const Family& f : kFamilies) {
        EXPECT_TRUE(Progress::Instance().IsToolClaimed(f.family, claimed[f.family]));
        EXPECT_EQ(Progress::Instance().SelectedTool(f.family), claimed[f.family]);
    }
}

TEST(ToolsScreen, LockedToolsSayTheirDayAndTheClaimWaitsForAVideo) {
    GameHarness game({.storedProgress = kPlayer, .gameArgs = {"ads=unavailable"}});
    game.Start();
    EnterTools(game);
    const Family& f = kFamilies[1];  // stickers, the tab that opens first
    EXPECT_TRUE(Visible(game, std::string("ScreensCanvas/ToolsUi/") + f.panel));
    // The last sticker comes later: its note names the day and it cannot be tapped.
    ASSERT_EQ(Progress::Instance().GetStickerStatus(Sticker::StickerI), ItemStatus::Locked);
    engine::GameObject* note = game.Find(Slot(f.panel, f.prefix, 9, "text"));
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->GetComponent<engine::Text>()->text,
              "Unlocks on Day " + std::to_string(Progress::Instance().GetStickerUnlockAtLevel(Sticker::StickerI)));
    EXPECT_FALSE(game.Find(Slot(f.panel, f.prefix, 9))->GetComponent<engine::Button>()->interactable);

    const int id = FirstClaimable(f.family);
    ASSERT_GT(id, 0);
    auto* claim = game.Find(Slot(f.panel, f.prefix, id, "btn_claim"))->GetComponent<engine::Button>();
    EXPECT_FALSE(claim->interactable);
    game.TapUi(Slot(f.panel, f.prefix, id, "btn_claim"));
    EXPECT_FALSE(Progress::Instance().IsToolClaimed(f.family, id));
    // A video becomes ready: the claim lights up.
    VeskManager::Instance().SetAdMode(AdMode::Instant);
    EXPECT_TRUE(claim->interactable);
}

TEST(ToolsScreen, ImpressionsAreSentOncePerKindEachTimeTheScreenOpens) {
    GameHarness game({.storedProgress = kPlayer});
    game.Start();
    auto stickerImpressions = [] {
        int n = 0;
        for (const auto& e : AnalyticsSink::Instance().EventsNamed("rvImpression"))
            if (std::get<std::string>(*e.params.Find("awardType")) == "stickerClaim") ++n;
        return n;
    };
    const int available = [] {
        int n = 0;
        for (int id = 2; id <= ToolCount(ToolFamily::Sticker); ++id)
            if (Progress::Instance().GetStickerStatus(static_cast<Sticker>(id - 1)) != ItemStatus::Locked &&
                !Progress::Instance().IsToolClaimed(ToolFamily::Sticker, id))
                ++n;
        return n;
    }();
    ASSERT_GT(available, 0);
    EnterTools(game);
    EXPECT_EQ(stickerImpressions(), available);
    // Tab switches within one showing do not repeat them.
    ASSERT_TRUE(game.TapUi("ScreensCanvas/ToolsUi/tab_filer"));
    ASSERT_TRUE(game.TapUi("ScreensCanvas/ToolsUi/tab_sticker"));
    EXPECT_EQ(stickerImpressions(), available);
    // Opened again: once more.
    game.PressBack();
    EnterTools(game);
    EXPECT_EQ(stickerImpressions(), 2 * available);
}
