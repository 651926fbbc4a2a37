// The game's sound: three effect sources and one background source on their own mixer
// channels. Effects play only while the player's sound switch (SoundStatus) is on; the
// background loop follows the SFX switch (SFXStatus: on plays it from the start, off stops it).
// While an ad covers the game the background is paused and new effects are not started.
// One per run: the first controller becomes `instance` and survives scene loads; a later one
// removes itself. Clips come from SoundBank (by name, "coin") or as engine::AudioClip.
//
//   AudioController::instance->PlayAudio(SoundBank::Coin);   // source 1
//   AudioController::instance->PlayAudio3(clip);             // source 3, always plays to its end
#pragma once

#include <memory>
#include <string_view>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"

class AudioController : public engine::Component {
public:
    // The controller of this run (nullptr before one is made and after it is gone).
    static inline AudioController* instance = nullptr;

    // Mixer channels of the four sources.
    static constexpr int kChannel1 = 0, kChannel2 = 1, kChannel3 = 2, kBackgroundChannel = 3;
    // Channels from here on are free for a screen's own engine::AudioSource (a looping progress
    // sound, for example); such a screen checks SoundStatus itself.
    static constexpr int kFirstFreeChannel = 4;
    static constexpr float kEffectsVolume = 1.0f, kBackgroundVolume = 0.5f;

    engine::AudioSource audioSource1{kChannel1};
    engine::AudioSource audioSource2{kChannel2};
    engine::AudioSource audioSource3{kChannel3};
    engine::AudioSource backgrndAudioSource{kBackgroundChannel};

    // Puts the clip on source 1 and plays it, replacing what plays there (sound on only).
    void PlayAudio(std::shared_ptr<engine::AudioClip> clip);
    // The same on source 2.
    void PlayAudio2(std::shared_ptr<engine::AudioClip> clip);
    // The same on source 3.
    void PlayAudio3(std::shared_ptr<engine::AudioClip> clip);
    // By clip name ("coin": the resource "Audio/coin"); a missing clip plays nothing.
    void PlayAudio(std::string_view clipName);
    void PlayAudio2(std::string_view clipName);
    void PlayAudio3(std::string_view clipName);
    void PlayAudio(const char* clipName) { PlayAudio(std::string_view(clipName)); }
    void PlayAudio2(const char* clipName) { PlayAudio2(std::string_view(clipName)); }
    void PlayAudio3(const char* clipName) { PlayAudio3(std::string_view(clipName)); }
    // Pauses source 1 (sound on only).
    void PauseAudio();
    // Stops source 1 (sound on only).
    void StopAudio();
    // True while source 1 plays, whatever the switches.
    bool IsPlaying() const;
    // True while an ad covers the game.
    bool isAdPlaying() const { return mAdPlaying; }

    // Becomes `instance` (or removes itself when there is one), follows the SFX switch and ads.
    void Awake() override;
    // Stops the background and stops following the switches.
    void OnDestroy() override;

private:
    void Play(engine::AudioSource& source, std::shared_ptr<engine::AudioClip> clip, const char* what);
    void ApplySFX();
    void OnPauseGameMusic(bool paused);

    engine::Subscription mSfxChanged;
    engine::Subscription mAdPause;
    bool mAdPlaying = false;
    bool mIsInstance = false;
};

// Sound-on-enable view: each time its object is shown it stops source 1 and plays `audioClip`
// through source 3.
class PlayAudio : public engine::Component {
public:
    std::shared_ptr<engine::AudioClip> audioClip;
    // Stops source 1 and plays audioClip through source 3.
    void OnEnable() override;
};
