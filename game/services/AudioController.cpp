/*
 * Plays the background music and the sound effects through one controller that is kept across
 * scene changes. Two settings steer it: SFXStatus switches the music, SoundStatus the effects.
 * ApplySFX reacts to the music setting and OnPauseGameMusic to ads; they share mAdPlaying, which
 * holds back music and new effects until the ad ends. Effects go through Play on three separate
 * sources.
 */
#include "game/services/AudioController.h"

#include "engine/audio/AudioDevice.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "game/progress/Progress.h"
#include "game/base/DebugLogger.h"
#include "game/services/SoundBank.h"
#include "game/services/VeskManager.h"

namespace {
constexpr const char* kAudioControllerClass = "AudioController";

std::shared_ptr<engine::AudioClip> ClipNamed(std::string_view name) {
    return engine::Resources::Load<engine::AudioClip>(SoundBank::PathOf(name));
}
}  // namespace

void AudioController::Awake() {
    // A second controller leaves before it subscribes or sets mIsInstance, so its OnDestroy does
    // not touch the first one's music or the instance pointer.
    if (instance && instance != this) {
        DebugLogger::Log(kAudioControllerClass, "Awake: a controller exists already, removing this one");
        engine::Destroy(this);
        return;
    }
    instance = this;
    mIsInstance = true;
    gameObject().scene().DontDestroyOnLoad(gameObject());
    for (auto* s : {&audioSource1, &audioSource2, &audioSource3}) s->SetVolume(kEffectsVolume);
    backgrndAudioSource.SetVolume(kBackgroundVolume);
    backgrndAudioSource.loop = true;
    if (!backgrndAudioSource.clip) backgrndAudioSource.clip = SoundBank::Get(SoundBank::BackgroundLoop);
    // Both subscriptions capture this, which is why OnDestroy resets them.
    mSfxChanged = Progress::Instance().OnSFXChanged.Subscribe([this] { ApplySFX(); });
    mAdPause = VeskManager::Instance().OnPauseGameMusic.Subscribe([this](bool paused) { OnPauseGameMusic(paused); });
    // Comes last because it may start the music, which needs its clip, volume and loop flag set.
    ApplySFX();
}

void AudioController::OnDestroy() {
    mSfxChanged.Reset();
    mAdPause.Reset();
    if (mIsInstance) {
        backgrndAudioSource.Stop();
        instance = nullptr;
    }
}

void AudioController::ApplySFX() {
    bool on = Progress::Instance().SFXStatus();
    DebugLogger::Log(kAudioControllerClass, "ApplySFX", "SFXStatus", on);
    if (on) {
        if (mAdPlaying) return;  // starts when the ad ends
        backgrndAudioSource.Stop();
        backgrndAudioSource.Play();
    } else {
        backgrndAudioSource.Stop();
    }
}

void AudioController::OnPauseGameMusic(bool paused) {
    mAdPlaying = paused;
    DebugLogger::Log(kAudioControllerClass, "OnPauseGameMusic", "paused", paused);
    if (paused) {
        backgrndAudioSource.Pause();
    } else if (Progress::Instance().SFXStatus()) {
        // Music paused by the ad goes on where it stopped. If the channel is not paused, for
        // example because the setting was switched on during the ad and ApplySFX returned early,
        // the music is started instead.
        if (engine::AudioDevice::Get().IsPaused(kBackgroundChannel)) backgrndAudioSource.UnPause();
        else backgrndAudioSource.Play();
    }
}

void AudioController::Play(engine::AudioSource& source, std::shared_ptr<engine::AudioClip> clip, const char* what) {
    // Effects are dropped, not queued, when sound is off, an ad is running or the clip is null.
    if (!Progress::Instance().SoundStatus() || mAdPlaying || !clip) return;
    DebugLogger::Log(kAudioControllerClass, what, "clip", clip->name);
    source.clip = std::move(clip);
    source.Play();
}

void AudioController::PlayAudio(std::shared_ptr<engine::AudioClip> clip) { Play(audioSource1, std::move(clip), "PlayAudio"); }
void AudioController::PlayAudio2(std::shared_ptr<engine::AudioClip> clip) { Play(audioSource2, std::move(clip), "PlayAudio2"); }
void AudioController::PlayAudio3(std::shared_ptr<engine::AudioClip> clip) { Play(audioSource3, std::move(clip), "PlayAudio3"); }

void AudioController::PlayAudio(std::string_view clipName) {
    // The setting is checked before ClipNamed, so a muted game does not load clips for nothing.
    if (Progress::Instance().SoundStatus()) PlayAudio(ClipNamed(clipName));
}
void AudioController::PlayAudio2(std::string_view clipName) {
    if (Progress::Instance().SoundStatus()) PlayAudio2(ClipNamed(clipName));
}
void AudioController::PlayAudio3(std::string_view clipName) {
    if (Progress::Instance().SoundStatus()) PlayAudio3(ClipNamed(clipName));
}

void AudioController::PauseAudio() {
    // Pausing, stopping and IsPlaying concern audioSource1 only; effects on the other two sources
    // run on.
    if (Progress::Instance().SoundStatus()) audioSource1.Pause();
}

void AudioController::StopAudio() {
    if (Progress::Instance().SoundStatus()) audioSource1.Stop();
}

bool AudioController::IsPlaying() const { return audioSource1.isPlaying(); }

// Cuts off the effect on the first source, then plays its own clip on the third. Without a
// controller it does nothing, and with sound off both calls have no effect.
void PlayAudio::OnEnable() {
    if (!AudioController::instance) return;
    AudioController::instance->StopAudio();
    AudioController::instance->PlayAudio3(audioClip);
}
