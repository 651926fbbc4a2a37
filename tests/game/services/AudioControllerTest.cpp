// The audio controller: effects obey the sound switch (play, pause and stop ignored while it is
// off; what plays goes on), the background follows the SFX switch (off stops it at once, on
// starts it from the beginning), ads pause the music, clips by name, the single instance, the
// sound-on-enable view, and the synthesised clips themselves.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "ServicesTestKit.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "game/progress/Progress.h"
#include "game/services/AudioController.h"
#include "game/services/GameServices.h"
#include "game/services/SoundBank.h"
#include "game/services/VeskManager.h"

namespace {

using servicestest::MakeRuntime;

class AudioControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        rt = MakeRuntime();
        GameServices::Start();
        audio = AudioController::instance;
        ASSERT_NE(audio, nullptr);
    }
    engine::AudioDevice& device() { return engine::AudioDevice::Get(); }
    int Plays(int channel) { return device().PlayCount(channel); }

    std::unique_ptr<engine::Runtime> rt;
    AudioController* audio = nullptr;
};

TEST_F(AudioControllerTest, EffectsPlayOnlyWhileSoundIsOn) {
    using Play = std::function<void(std::shared_ptr<engine::AudioClip>)>;
    const std::pair<Play, int> sources[] = {{[&](auto c) { audio->PlayAudio(c); }, AudioController::kChannel1},
                                            {[&](auto c) { audio->PlayAudio2(c); }, AudioController::kChannel2},
                                            {[&](auto c) { audio->PlayAudio3(c); }, AudioController::kChannel3}};
    auto clip = SoundBank::Get(SoundBank::MachineBuzz);
    for (bool on : {false, true}) {
        Progress::Instance().SetSoundStatus(on);
        for (const auto& [play, channel] : sources) {
            int before = Plays(channel);
            play(clip);
            EXPECT_EQ(Plays(channel), before + (on ? 1 : 0)) << "channel " << channel << " sound " << on;
        }
    }
    EXPECT_TRUE(audio->IsPlaying());

    // With sound off, pause and stop are ignored: the clip already playing goes on.
    Progress::Instance().SetSoundStatus(false);
    audio->PauseAudio();
    audio->StopAudio();
    EXPECT_TRUE(audio->IsPlaying());  // answered whatever the switch
    Progress::Instance().SetSoundStatus(true);
    audio->PauseAudio();
    EXPECT_FALSE(audio->IsPlaying());
    EXPECT_TRUE(device().IsPaused(AudioController::kChannel1));
    audio->StopAudio();
    EXPECT_FALSE(device().IsPaused(AudioController::kChannel1));
}

TEST_F(AudioControllerTest, BackgroundFollowsTheSfxSwitch) {
    const int bg = AudioController::kBackgroundChannel;
    ASSERT_TRUE(Progress::Instance().SFXStatus());
    EXPECT_TRUE(device().IsPlaying(bg));
    EXPECT_EQ(device().ClipOn(bg)->name, SoundBank::BackgroundLoop);
    int plays = Plays(bg);
    Progress::Instance().SetSFXStatus(false);
    EXPECT_FALSE(device().IsPlaying(bg));
    Progress::Instance().SetSFXStatus(true);
    EXPECT_TRUE(device().IsPlaying(bg));
    EXPECT_EQ(Plays(bg), plays + 1);  // started again from the beginning
    // The sound switch leaves the background alone.
    Progress::Instance().SetSoundStatus(false);
    EXPECT_TRUE(device().IsPlaying(bg));
}

TEST_F(AudioControllerTest, AnAdPausesTheMusicAndHoldsBackEffects) {
    const int bg = AudioController::kBackgroundChannel;
    VeskManager::Instance().SetAdMode(AdMode::Video);
    int plays = Plays(bg);
    bool rewarded = false;
    VeskManager::Instance().ShowRewardingAd("doubleCoins", [&](bool r) { rewarded = r; });
    EXPECT_TRUE(audio->isAdPlaying());
    EXPECT_TRUE(device().IsPaused(bg));
    int effects = Plays(AudioController::kChannel1);
    audio->PlayAudio(SoundBank::Coin);
    EXPECT_EQ(Plays(AudioController::kChannel1), effects);
    VeskManager::Instance().embedded()->SkipVideo();
    EXPECT_FALSE(audio->isAdPlaying());
    EXPECT_TRUE(device().IsPlaying(bg));
    EXPECT_EQ(Plays(bg), plays);  // resumed where it was, not restarted
    EXPECT_FALSE(rewarded);
}

TEST_F(AudioControllerTest, ClipsAreFoundByName) {
    audio->PlayAudio(SoundBank::Coin);
    ASSERT_NE(device().ClipOn(AudioController::kChannel1), nullptr);
    EXPECT_EQ(device().ClipOn(AudioController::kChannel1)->name, "coin");
    EXPECT_NE(engine::Resources::Registry().Load<engine::AudioClip>("Audio/upgrade"), nullptr);
    engine::Log::StartCapture();
    int plays = Plays(AudioController::kChannel2);
    audio->PlayAudio2("no_such_clip");
    EXPECT_EQ(Plays(AudioController::kChannel2), plays);
    EXPECT_TRUE(engine::Log::CapturedContains("Audio/no_such_clip"));
}

TEST_F(AudioControllerTest, ASecondControllerRemovesItselfAndTheViewPlaysWhenShown) {
    auto& extra = engine::CreateGameObject("extra").AddComponent<AudioController>();
    rt->Step();
    EXPECT_EQ(AudioController::instance, audio);
    EXPECT_EQ(engine::FindObject("extra")->GetComponent<AudioController>(), nullptr);
    (void)extra;

    engine::GameObject& panel = engine::CreateGameObject("panel");
    panel.SetActive(false);
    auto& view = panel.AddComponent<PlayAudio>();
    view.audioClip = SoundBank::Get(SoundBank::Unlock);
    audio->PlayAudio(SoundBank::MachineBuzz);
    int plays3 = Plays(AudioController::kChannel3);
    panel.SetActive(true);
    EXPECT_FALSE(audio->IsPlaying());  // source 1 stopped
    EXPECT_EQ(Plays(AudioController::kChannel3), plays3 + 1);
    EXPECT_EQ(device().ClipOn(AudioController::kChannel3)->name, SoundBank::Unlock);
}

// Every clip is there, audible, unclipped and free of DC; the loop joins without a jump.
TEST(SoundBank, EveryClipIsAudibleAndClean) {
    for (const char* name : SoundBank::Names()) {
        SCOPED_TRACE(name);
        auto clip = SoundBank::Get(name);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->name, name);
        EXPECT_GT(clip->Seconds(), 0.05);
        EXPECT_LT(clip->Seconds(), 15.0);
        int peak = 0;
        double sum = 0.0;
        for (int16_t s : clip->samples) {
            peak = std::max(peak, std::abs(static_cast<int>(s)));
            sum += s;
        }
        EXPECT_GT(peak, 0.25 * 32767);
        EXPECT_LT(peak, 0.6 * 32767);
        EXPECT_LT(std::abs(sum / static_cast<double>(clip->samples.size())), 0.002 * 32767);
        // Ends fade out (no click when a clip stops), except the loop, which must join smoothly.
        int last = std::abs(static_cast<int>(clip->samples[clip->samples.size() - 2]));
        if (std::string(name) != SoundBank::BackgroundLoop) {
            EXPECT_LT(last, 0.02 * 32767);
        }
    }
    EXPECT_EQ(SoundBank::Get(SoundBank::Coin), SoundBank::Get(SoundBank::Coin));  // made once, then shared
    EXPECT_EQ(SoundBank::Get("nothing"), nullptr);

    auto loop = SoundBank::Get(SoundBank::BackgroundLoop);
    const auto& s = loop->samples;
    size_t frames = loop->Frames();
    double typicalStep = 0.0;
    for (size_t i = 1; i < frames; ++i) typicalStep = std::max(typicalStep, std::abs(double(s[2 * i]) - s[2 * (i - 1)]));
    double seam = std::abs(double(s[0]) - s[2 * (frames - 1)]);
    EXPECT_LE(seam, typicalStep);
}

}  // namespace

// Clips made ahead of time on the synthesis thread are already in the mixer's form, so the first
// play converts nothing on the main thread (the device's conversion hands back the clip itself)
// and no clip is kept twice; the loop, rendered at a rate of its own, holds the samples the
// mixer's conversion makes of it, but for the few milliseconds at its join, which it keeps
// smooth (see EveryClipIsAudibleAndClean).
TEST(SoundBank, ClipsMadeAheadOfTimeAreAlreadyInTheMixersForm) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process, where nothing is made yet
    EXPECT_EXIT(
        {
            SoundBank::StartSynthesis();
            const int rate = engine::AudioSettings{}.sampleRate;
            for (const char* name : SoundBank::Names()) {
                auto clip = SoundBank::Get(name);
                if (!clip || clip->sampleRate != rate || clip->channels != 2) std::_Exit(1);
                if (clip->ConvertedTo(rate).get() != clip.get()) std::_Exit(2);
            }
            auto recipe = SoundBank::Synthesize(SoundBank::BackgroundLoop);
            if (!recipe || recipe->sampleRate == rate) std::_Exit(3);  // the loop is made at a rate of its own
            auto mixed = recipe->ConvertedTo(rate);
            const auto& loop = SoundBank::Get(SoundBank::BackgroundLoop)->samples;
            if (!mixed || mixed->samples.size() != loop.size()) std::_Exit(4);
            const size_t margin = 2 * static_cast<size_t>(rate) / 100;  // 10 ms of stereo
            for (size_t i = margin; i + margin < loop.size(); ++i)
                if (std::abs(loop[i] - mixed->samples[i]) > 1) std::_Exit(5);
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}
