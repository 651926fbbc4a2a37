#include "engine/audio/AudioDevice.h"
#include "engine/core/Runtime.h"

#ifdef __EMSCRIPTEN__
// The browser build links no mixer yet: the device reports itself unavailable, so the run is
// silent with the same bookkeeping as a machine without a sound card, and the mixer calls below
// (all behind mOpen) are never reached.
#include <cstdint>
struct Mix_Chunk;
using Uint8 = uint8_t;
using Uint32 = uint32_t;
struct SDL_AudioCVT { int len_mult = 1; uint8_t* buf = nullptr; int len = 0, len_cvt = 0; };
constexpr int AUDIO_S16SYS = 0x8010, SDL_INIT_AUDIO = 0x10, MIX_MAX_VOLUME = 128;
static const char* SDL_GetError() { return "no sound in the browser build yet"; }
static const char* Mix_GetError() { return SDL_GetError(); }
static const char* SDL_getenv(const char*) { return nullptr; }
static int SDL_setenv(const char*, const char*, int) { return 0; }
static int SDL_InitSubSystem(int) { return -1; }
static void SDL_QuitSubSystem(int) {}
static int Mix_OpenAudioDevice(int, int, int, int, const char*, int) { return -1; }
static int Mix_AllocateChannels(int) { return 0; }
static const char* SDL_GetCurrentAudioDriver() { return ""; }
static void Mix_FreeChunk(Mix_Chunk*) {}
static int Mix_HaltChannel(int) { return 0; }
static void Mix_CloseAudio() {}
static int SDL_BuildAudioCVT(SDL_AudioCVT*, int, Uint8, int, int, int, int) { return -1; }
static int SDL_ConvertAudio(SDL_AudioCVT*) { return -1; }
static Mix_Chunk* Mix_QuickLoad_RAW(uint8_t*, Uint32) { return nullptr; }
static int Mix_Volume(int, int) { return 0; }
static int Mix_PlayChannel(int, Mix_Chunk*, int) { return -1; }
static int Mix_Playing(int) { return 0; }
static int Mix_Paused(int) { return 0; }
static void Mix_Pause(int) {}
static void Mix_Resume(int) {}
#else
#include <SDL.h>
#include <SDL_mixer.h>
#endif

#include <algorithm>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/core/Singleton.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
bool gSilenceReported = false;  // the silent run is announced once per process
}

// A mixer chunk made from a clip; the clip (or its converted copy) owns the bytes.
struct AudioDevice::Chunk {
    std::shared_ptr<AudioClip> clip;
    std::vector<uint8_t> converted;  // used when the clip's format differs from the mixer's
    Mix_Chunk* chunk = nullptr;
    ~Chunk() {
        if (chunk) Mix_FreeChunk(chunk);
    }
};

AudioDevice& AudioDevice::Get() { return Single<AudioDevice>::Get(); }

AudioDevice::AudioDevice() {
    mChannels.resize(static_cast<size_t>(std::max(1, mSettings.channels)));
    // A headless run (tests, tools, CI) mixes into SDL's dummy device unless told otherwise, so it
    // neither plays through the speakers nor makes the sound system complain about a missing card.
    if (auto* rt = Runtime::Current(); rt && rt->platform().Headless() && !SDL_getenv("SDL_AUDIODRIVER"))
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        mSilentReason = std::string("no audio driver (") + SDL_GetError() + ")";
    } else {
        mSdlAudio = true;
        if (Mix_OpenAudioDevice(mSettings.sampleRate, AUDIO_S16SYS, 2, mSettings.bufferFrames, nullptr, 0) != 0) {
            mSilentReason = std::string("the sound device cannot be opened (") + Mix_GetError() + ")";
        } else {
            mOpen = true;
            Mix_AllocateChannels(mSettings.channels);
            Log::Write(std::string("Audio: sound on \"") + SDL_GetCurrentAudioDriver() + "\", " +
                       std::to_string(mSettings.sampleRate) + " Hz, " + std::to_string(mSettings.channels) +
                       " channels");
        }
    }
    if (!mOpen && !gSilenceReported) {
        gSilenceReported = true;
        Log::Write("Audio: " + mSilentReason + "; the game runs silently");
    }
}

AudioDevice::~AudioDevice() {
    if (mOpen) {
        Mix_HaltChannel(-1);
        mChunks.clear();
        Mix_CloseAudio();
    }
    mChunks.clear();
    if (mSdlAudio) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool AudioDevice::Valid(int channel, const char* what) const {
    if (channel >= 0 && channel < ChannelCount()) return true;
    Log::Write(std::string("Audio: ") + what + " on channel " + std::to_string(channel) + ", which does not exist");
    return false;
}

AudioDevice::Chunk* AudioDevice::ChunkFor(const std::shared_ptr<AudioClip>& clip) {
    for (auto& c : mChunks)
        if (c->clip == clip) return c.get();
    auto made = std::make_unique<Chunk>();
    made->clip = clip;
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(clip->samples.data());
    size_t length = clip->samples.size() * sizeof(int16_t);
    if (clip->sampleRate != mSettings.sampleRate || clip->channels != 2) {
        SDL_AudioCVT cvt;
        if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(clip->channels), clip->sampleRate, AUDIO_S16SYS,
                              2, mSettings.sampleRate) < 0) {
            Log::Write("Audio: clip \"" + clip->name + "\" cannot be converted (" + SDL_GetError() + ")");
            return nullptr;
        }
        made->converted.resize(length * static_cast<size_t>(std::max(1, cvt.len_mult)));
        std::memcpy(made->converted.data(), bytes, length);
        cvt.buf = made->converted.data();
        cvt.len = static_cast<int>(length);
        if (SDL_ConvertAudio(&cvt) != 0) {
            Log::Write("Audio: clip \"" + clip->name + "\" cannot be converted (" + SDL_GetError() + ")");
            return nullptr;
        }
        made->converted.resize(static_cast<size_t>(cvt.len_cvt));
        bytes = made->converted.data();
        length = made->converted.size();
    }
    made->chunk = Mix_QuickLoad_RAW(const_cast<uint8_t*>(bytes), static_cast<Uint32>(length));
    if (!made->chunk) {
        Log::Write("Audio: clip \"" + clip->name + "\" cannot be loaded (" + Mix_GetError() + ")");
        return nullptr;
    }
    mChunks.push_back(std::move(made));
    return mChunks.back().get();
}

void AudioDevice::Play(int channel, std::shared_ptr<AudioClip> clip, bool loop) {
    if (!Valid(channel, "play")) return;
    Channel& c = mChannels[static_cast<size_t>(channel)];
    if (!clip || clip->Frames() == 0) {
        Log::Write("Audio: nothing to play on channel " + std::to_string(channel));
        return;
    }
    c.clip = std::move(clip);
    c.loop = loop;
    c.active = true;
    c.paused = false;
    c.startedAt = Time::SinceStart();
    ++c.plays;
    if (!mOpen) return;
    if (Chunk* chunk = ChunkFor(c.clip)) {
        Mix_HaltChannel(channel);
        Mix_Volume(channel, static_cast<int>(c.volume * MIX_MAX_VOLUME + 0.5f));
        if (Mix_PlayChannel(channel, chunk->chunk, loop ? -1 : 0) < 0)
            Log::Write("Audio: clip \"" + c.clip->name + "\" cannot be played (" + Mix_GetError() + ")");
    }
}

void AudioDevice::Pause(int channel) {
    if (!Valid(channel, "pause")) return;
    Channel& c = mChannels[static_cast<size_t>(channel)];
    if (!SilentPlaying(c) && !(mOpen && Mix_Playing(channel))) return;
    if (!c.paused) {
        c.paused = true;
        c.pausedAt = Time::SinceStart();
    }
    if (mOpen) Mix_Pause(channel);
}

void AudioDevice::Resume(int channel) {
    if (!Valid(channel, "resume")) return;
    Channel& c = mChannels[static_cast<size_t>(channel)];
    if (c.paused) {
        c.paused = false;
        c.startedAt += Time::SinceStart() - c.pausedAt;
    }
    if (mOpen) Mix_Resume(channel);
}

void AudioDevice::Stop(int channel) {
    if (!Valid(channel, "stop")) return;
    Channel& c = mChannels[static_cast<size_t>(channel)];
    c.active = false;
    c.paused = false;
    if (mOpen) Mix_HaltChannel(channel);
}

bool AudioDevice::SilentPlaying(const Channel& c) const {
    if (!c.active || !c.clip) return false;
    if (c.loop) return true;
    double at = c.paused ? c.pausedAt : Time::SinceStart();
    return at - c.startedAt < c.clip->Seconds();
}

bool AudioDevice::IsPlaying(int channel) const {
    if (channel < 0 || channel >= ChannelCount()) return false;
    const Channel& c = mChannels[static_cast<size_t>(channel)];
    if (mOpen) return Mix_Playing(channel) != 0 && Mix_Paused(channel) == 0;
    return SilentPlaying(c) && !c.paused;
}

bool AudioDevice::IsPaused(int channel) const {
    if (channel < 0 || channel >= ChannelCount()) return false;
    const Channel& c = mChannels[static_cast<size_t>(channel)];
    if (mOpen) return Mix_Playing(channel) != 0 && Mix_Paused(channel) != 0;
    return c.paused && SilentPlaying(c);
}

void AudioDevice::SetVolume(int channel, float volume) {
    if (!Valid(channel, "set the volume")) return;
    Channel& c = mChannels[static_cast<size_t>(channel)];
    c.volume = std::clamp(volume, 0.0f, 1.0f);
    if (mOpen) Mix_Volume(channel, static_cast<int>(c.volume * MIX_MAX_VOLUME + 0.5f));
}

float AudioDevice::Volume(int channel) const {
    if (channel < 0 || channel >= ChannelCount()) return 0.0f;
    return mChannels[static_cast<size_t>(channel)].volume;
}

std::shared_ptr<AudioClip> AudioDevice::ClipOn(int channel) const {
    if (channel < 0 || channel >= ChannelCount()) return nullptr;
    return mChannels[static_cast<size_t>(channel)].clip;
}

int AudioDevice::PlayCount(int channel) const {
    if (channel < 0 || channel >= ChannelCount()) return 0;
    return mChannels[static_cast<size_t>(channel)].plays;
}

}  // namespace engine
