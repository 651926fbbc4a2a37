// A player on the settings screen: each switch flips its setting, which is still there after a
// restart with its mark showing; the privacy and terms buttons open the SDK's pages, and the
// privacy button follows the consent state.
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/AudioDevice.h"
#include "engine/core/Core.h"
#include "engine/haptics/Haptics.h"
#include "engine/ui/Text.h"
#include "game/flow/GameFlow.h"
#include "game/progress/Progress.h"
#include "game/services/AudioController.h"
#include "game/services/EmbeddedSdk.h"
#include "game/services/HapticsManager.h"
#include "game/services/SoundBank.h"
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

struct Switch {
    const char* row;
    bool (Progress::*status)() const;
};
constexpr Switch kSwitches[] = {{"btnHaptics", &Progress::HapticsStatus},
                                {"btnMusic", &Progress::SFXStatus},
                                {"btnSound", &Progress::SoundStatus}};

std::string Mark(const char* row) { return std::string("ScreensCanvas/SettingsUi/sheet/") + row + "/switch/on"; }

// The settings row whose label reads `label`, as the player finds it.
std::string RowLabelled(GameHarness& game, const std::string& label) {
    engine::GameObject* sheet = game.Find("ScreensCanvas/SettingsUi/sheet");
    if (!sheet) return {};
    for (engine::Transform* row : sheet->transform().children())
        if (engine::Transform* text = row->Find("label"))
            if (auto* t = text->gameObject().GetComponent<engine::Text>(); t && t->text == label)
                return "ScreensCanvas/SettingsUi/sheet/" + row->gameObject().name;
    return {};
}

// What the player would hear and feel right now: the music playing, and whether a sound effect
// and a haptic impulse asked for now really reach the mixer and the haptics.
struct Senses {
    bool music;
    bool effect;
    bool impulse;
};
Senses Sense() {
    engine::AudioDevice& audio = engine::AudioDevice::Get();
    const bool music = audio.IsPlaying(AudioController::kBackgroundChannel);
    int plays = 0;
    for (int channel : {AudioController::kChannel1, AudioController::kChannel2, AudioController::kChannel3})
        plays += audio.PlayCount(channel);
    // A sound and an impulse as the steps give them.
    AudioController::instance->PlayAudio(SoundBank::Get(SoundBank::Star));
    AudioController::instance->PlayAudio3(SoundBank::Get(SoundBank::Star));
    int playsAfter = 0;
    for (int channel : {AudioController::kChannel1, AudioController::kChannel2, AudioController::kChannel3})
        playsAfter += audio.PlayCount(channel);
    const int impulses = engine::Haptics::Get().TotalCount();
    HapticsManager::Find()->TriggerHeavyImpact();
    return {music, playsAfter > plays, engine::Haptics::Get().TotalCount() > impulses};
}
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
    EXPECT_TRUE(Progress::Instance().SoundStatus());
    game.PressBack();
    EXPECT_EQ(game.Flow()->CurrentStateId(), GameState::Hub);

    game.Stop();
    GameHarness again({.dataDir = game.dataDir()});
    again.Start();
    EXPECT_FALSE(Progress::Instance().HapticsStatus());
    EXPECT_TRUE(Progress::Instance().SoundStatus());
    EXPECT_FALSE(Progress::Instance().SFXStatus());
    EnterSettings(again);
    EXPECT_FALSE(Visible(again, Mark("btnHaptics")));
    EXPECT_TRUE(Visible(again, Mark("btnSound")));
    EXPECT_FALSE(Visible(again, Mark("btnMusic")));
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

TEST(Settings, EachSwitchSilencesWhatItsLabelSays) {
    GameHarness game({.storedProgress = R"({"currentLevel":5,"isHapticsOn":true,"isSoundOn":true,"isSFXOn":true})"});
    game.Start();
    EnterSettings(game);
    ASSERT_NE(AudioController::instance, nullptr);
    ASSERT_NE(HapticsManager::Find(), nullptr);
    Senses all = Sense();
    EXPECT_TRUE(all.music && all.effect && all.impulse);

    struct Case {
        const char* label;
        bool music, effect, impulse;  // what is still there with that switch off
    };
    for (const Case& c : {Case{"Music", false, true, true}, Case{"Sound", true, false, true}, Case{"Vibration", true, true, false}}) {
        SCOPED_TRACE(c.label);
        const std::string row = RowLabelled(game, c.label);
        ASSERT_FALSE(row.empty());
        ASSERT_TRUE(game.TapUi(row));
        game.Step();
        const Senses off = Sense();
        EXPECT_EQ(off.music, c.music);
        EXPECT_EQ(off.effect, c.effect);
        EXPECT_EQ(off.impulse, c.impulse);
        // On again, everything is back (the music from the start).
        ASSERT_TRUE(game.TapUi(row));
        game.Step();
        const Senses on = Sense();
        EXPECT_TRUE(on.music && on.effect && on.impulse);
    }
}
