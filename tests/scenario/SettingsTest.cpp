// A player on the settings screen: each switch flips its setting, which is still there after a
// restart with its mark showing; the privacy and terms buttons open the SDK's pages, and the
// privacy button follows the consent state.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Core.h"
#include "game/flow/GameFlow.h"
#include "game/progress/Progress.h"
#include "game/services/EmbeddedSdk.h"
#include "game/services/VeskManager.h"
#include "support/game/GameHarness.h"

namespace {
// Both a missing object and one switched off, itself or through a parent, count as not visible, so
// a false result does not tell the two apart.
bool Visible(GameHarness& game, const std::string& path) {
    engine::GameObject* obj = game.Find(path);
    return obj && obj->activeInHierarchy();
}

// Returns void because gtest's ASSERT macros need it. A failed ASSERT leaves only this helper, and
// the calling test runs on.
void EnterSettings(GameHarness& game) {
    ASSERT_TRUE(game.WaitUntil([&] { return Visible(game, "btn_settings"); }, 10.0));
    ASSERT_TRUE(game.TapUi("btn_settings"));
    ASSERT_EQ(game.Flow()->CurrentStateId(), GameState::Settings);
}

// Ties a row's object name to the Progress getter that reports its setting. The same name is
// tapped and built into the mark's path, so one table entry drives the whole check.
struct Switch {
    const char* row;
    bool (Progress::*status)() const;
};
constexpr Switch kSwitches[] = {{"btnHaptics", &Progress::HapticsStatus},
                                {"btnSound", &Progress::SoundStatus},
                                {"btnSfx", &Progress::SFXStatus}};

// For "btnSound" this gives "ScreensCanvas/SettingsUi/sheet/btnSound/switch/on". The full path is
// needed because each row has its own "switch/on".
std::string Mark(const char* row) { return std::string("ScreensCanvas/SettingsUi/sheet/") + row + "/switch/on"; }
}  // namespace

TEST(Settings, EachSwitchFlipsItsSettingAndTheChoiceSurvivesARestart) {
    GameHarness game({.storedProgress = R"({"currentLevel":5,"isHapticsOn":true,"isSoundOn":true,"isSFXOn":true})"});
    game.Start();
    EnterSettings(game);
    for (const Switch& s : kSwitches) {
        EXPECT_TRUE((Progress::Instance().*s.status)()) << s.row;
        EXPECT_TRUE(Visible(game, Mark(s.row))) << s.row;
        ASSERT_TRUE(game.TapUi(s.row));
        EXPECT_FALSE((Progress::Instance().*s.status)()) << s.row;
        EXPECT_FALSE(Visible(game, Mark(s.row))) << s.row;
    }
    // Sound back on: twice flipped is as it was.
    ASSERT_TRUE(game.TapUi("btnSound"));
    // Sound has gone true, false, true, while the other two stay off. This mix means that neither
    // a reset to all on nor one to all off could pass the checks after the restart.
    EXPECT_TRUE(Progress::Instance().SoundStatus());
    game.PressBack();
    EXPECT_EQ(game.Flow()->CurrentStateId(), GameState::Hub);

    // Stop flushes the preferences, so it must come before the second harness reads the same
    // folder. That harness is given no stored progress, which would overwrite the saved record.
    // The first one still owns the folder and, being declared earlier, is destroyed last.
    game.Stop();
    GameHarness again({.dataDir = game.dataDir()});
    again.Start();
    EXPECT_FALSE(Progress::Instance().HapticsStatus());
    EXPECT_TRUE(Progress::Instance().SoundStatus());
    EXPECT_FALSE(Progress::Instance().SFXStatus());
    EnterSettings(again);
    EXPECT_FALSE(Visible(again, Mark("btnHaptics")));
    EXPECT_TRUE(Visible(again, Mark("btnSound")));
    EXPECT_FALSE(Visible(again, Mark("btnSfx")));
}

TEST(Settings, PrivacyAndTermsOpenTheSdkPagesAndTheButtonFollowsConsent) {
    struct Case {
        const char* consent;
        const char* shown;
        const char* hidden;
        const char* page;
    };
    // "ua" and "npa" must show the settings button, "pa" the policy button. The page kind expected
    // equals the name of the button tapped.
    const Case cases[] = {{"consent=ua", "privacySettings", "privacyPolicy", "privacySettings"},
                          {"consent=npa", "privacySettings", "privacyPolicy", "privacySettings"},
                          {"consent=pa", "privacyPolicy", "privacySettings", "privacyPolicy"}};
    for (const Case& c : cases) {
        GameHarness game({.storedProgress = R"({"currentLevel":5})", .gameArgs = {c.consent}});
        game.Start();
        EnterSettings(game);
        EXPECT_TRUE(Visible(game, c.shown)) << c.consent;
        EXPECT_FALSE(Visible(game, c.hidden)) << c.consent;
        ASSERT_TRUE(game.TapUi(c.shown));
        // The page's notice covers the screen until it goes by itself.
        game.Wait(kVeskSettings.noticeSeconds + 0.5);
        ASSERT_TRUE(game.TapUi("termsOfUse"));
        const auto& notices = VeskManager::Instance().embedded()->Notices();
        // Two taps must give exactly two notices, and the size is asserted first because the lines
        // below index into the list.
        ASSERT_EQ(notices.size(), 2u) << c.consent;
        EXPECT_EQ(notices[0].kind, c.page);
        EXPECT_EQ(notices[1].kind, "termsOfUse");
    }
}
