#include "engine/audio/AudioDevice.h"
#include "engine/core/Runtime.h"

#ifdef __EMSCRIPTEN__
// The browser has no SDL_mixer: the few mixer calls this file makes are answered here by
// emscripten's OpenAL, which plays through Web Audio (one source per channel, one buffer per
// clip). Browsers start sound only from a touch, click or key, and warn in the console for every
// audio context made or played before one; so Web Audio is started by the page from inside the
// player's first gesture (nailsalon_audio_start, see web/index.html). Until then the channels keep
// what they were asked (volume, a looping sound playing or paused) and one-shot sounds are
// dropped: the looping background starts with the first touch, as if it had played all along.
#include <AL/al.h>
#include <AL/alc.h>
#include <emscripten.h>

#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>
struct Mix_Chunk {
    const uint8_t* bytes = nullptr;  // owned by the clip the device keeps alive
    uint32_t length = 0;
    ALuint buffer = 0;  // made once Web Audio runs
};
namespace {
using Uint8 = uint8_t;
using Uint32 = uint32_t;
constexpr int AUDIO_S16SYS = 0x8010, SDL_INIT_AUDIO = 0x10, MIX_MAX_VOLUME = 128;
ALCdevice* gAlDevice = nullptr;
ALCcontext* gAlContext = nullptr;
bool gWanted = false;  // the mixer was opened (Web Audio starts at the first gesture)
// What each channel was asked, kept so that Web Audio can pick it up when it starts.
struct Channel {
    ALuint source = 0;
    Mix_Chunk* chunk = nullptr;
    bool looping = false, playing = false, paused = false;
    float gain = 1.0f;
};
std::vector<Channel> gChannels;
bool Running() { return gAlContext != nullptr; }
const char* SDL_GetError() { return "Web Audio is not available in this browser"; }
const char* Mix_GetError() { return SDL_GetError(); }
const char* SDL_getenv(const char*) { return nullptr; }
int SDL_setenv(const char*, const char*, int) { return 0; }
int SDL_InitSubSystem(int) { return 0; }
void SDL_QuitSubSystem(int) {}
const char* SDL_GetCurrentAudioDriver() { return "Web Audio"; }
int Mix_OpenAudioDevice(int, int, int, int, const char*, int) {
    gWanted = true;
    return 0;
}
int Mix_AllocateChannels(int n) {
    gChannels.assign(static_cast<size_t>(n), Channel{});
    return n;
}
bool MakeBuffer(Mix_Chunk* chunk) {
    if (chunk->buffer) return true;
    alGenBuffers(1, &chunk->buffer);
    alBufferData(chunk->buffer, AL_FORMAT_STEREO16, chunk->bytes, static_cast<ALsizei>(chunk->length), 44100);
    if (alGetError() == AL_NO_ERROR) return true;
    alDeleteBuffers(1, &chunk->buffer);
    chunk->buffer = 0;
    return false;
}
bool StartSource(Channel& c) {
    if (!c.source || !c.chunk || !MakeBuffer(c.chunk)) return false;
    alSourceStop(c.source);
    alSourcei(c.source, AL_BUFFER, static_cast<ALint>(c.chunk->buffer));
    alSourcei(c.source, AL_LOOPING, c.looping ? AL_TRUE : AL_FALSE);
    alSourcef(c.source, AL_GAIN, c.gain);
    alSourcePlay(c.source);
    return alGetError() == AL_NO_ERROR;
}
// Opens Web Audio (from inside a gesture) and starts the looping sounds that are meant to play.
void StartWebAudio() {
    if (!gWanted || Running()) return;
    gAlDevice = alcOpenDevice(nullptr);
    if (!gAlDevice) return;
    gAlContext = alcCreateContext(gAlDevice, nullptr);
    if (!gAlContext || !alcMakeContextCurrent(gAlContext)) {
        if (gAlContext) alcDestroyContext(gAlContext);
        alcCloseDevice(gAlDevice);
        gAlContext = nullptr;
        gAlDevice = nullptr;
        return;
    }
    for (Channel& c : gChannels) {
        alGenSources(1, &c.source);
        alSourcef(c.source, AL_GAIN, c.gain);
        if (c.playing && c.looping && StartSource(c) && c.paused) alSourcePause(c.source);
        if (!c.looping) c.playing = c.paused = false;
    }
    engine::Log::Write("Audio: Web Audio started with the player's first touch");
}
void Mix_CloseAudio() {
    for (Channel& c : gChannels)
        if (c.source) alDeleteSources(1, &c.source);
    gChannels.clear();
    if (Running()) {
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(gAlContext);
        alcCloseDevice(gAlDevice);
    }
    gAlContext = nullptr;
    gAlDevice = nullptr;
    gWanted = false;
}
Channel* At(int channel) {
    return channel >= 0 && channel < static_cast<int>(gChannels.size()) ? &gChannels[static_cast<size_t>(channel)] : nullptr;
}
ALint State(int channel) {
    ALint state = AL_STOPPED;
    Channel* c = At(channel);
    if (!c) return state;
    if (!Running()) return c->playing ? (c->paused ? AL_PAUSED : AL_PLAYING) : AL_STOPPED;
    if (c->source) alGetSourcei(c->source, AL_SOURCE_STATE, &state);
    return state;
}
void SDL_PauseAudio(int) {}
void SDL_LockAudio() {}
void SDL_UnlockAudio() {}
Mix_Chunk* Mix_QuickLoad_RAW(uint8_t* bytes, Uint32 length) {
    auto* chunk = new Mix_Chunk;
    chunk->bytes = bytes;
    chunk->length = length;
    if (Running() && !MakeBuffer(chunk)) {
        delete chunk;
        return nullptr;
    }
    return chunk;
}
void Mix_FreeChunk(Mix_Chunk* chunk) {
    if (!chunk) return;
    for (Channel& c : gChannels)
        if (c.chunk == chunk) {
            if (Running() && c.source) {
                alSourceStop(c.source);
                alSourcei(c.source, AL_BUFFER, 0);
            }
            c.chunk = nullptr;
            c.playing = c.paused = false;
        }
    if (chunk->buffer) alDeleteBuffers(1, &chunk->buffer);
    delete chunk;
}
void Halt(Channel& c) {
    c.playing = c.paused = false;
    if (Running() && c.source) alSourceStop(c.source);
}
int Mix_HaltChannel(int channel) {
    if (channel < 0) {
        for (Channel& c : gChannels) Halt(c);
    } else if (Channel* c = At(channel)) {
        Halt(*c);
    }
    return 0;
}
int Mix_Volume(int channel, int volume) {
    if (Channel* c = At(channel)) {
        c->gain = static_cast<float>(volume) / MIX_MAX_VOLUME;
        if (Running() && c->source) alSourcef(c->source, AL_GAIN, c->gain);
    }
    return volume;
}
int Mix_PlayChannel(int channel, Mix_Chunk* chunk, int loops) {
    Channel* c = At(channel);
    if (!c || !chunk) return -1;
    c->chunk = chunk;
    c->looping = loops < 0;
    c->paused = false;
    if (!Running()) {
        c->playing = c->looping;  // a one-shot before the first touch is not heard, and not waited for
        return channel;
    }
    c->playing = true;
    return StartSource(*c) ? channel : -1;
}
void Mix_Pause(int channel) {
    if (channel < 0) {
        for (int c = 0; c < static_cast<int>(gChannels.size()); ++c) Mix_Pause(c);
    } else if (Channel* c = At(channel); c && State(channel) == AL_PLAYING) {
        c->paused = true;
        if (Running()) alSourcePause(c->source);
    }
}
void Mix_Resume(int channel) {
    if (Channel* c = At(channel); c && State(channel) == AL_PAUSED) {
        c->paused = false;
        if (Running()) alSourcePlay(c->source);
    }
}
}  // namespace
// Called by the page from inside the player's first touch, click or key.
extern "C" EMSCRIPTEN_KEEPALIVE void nailsalon_audio_start() { StartWebAudio(); }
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

// A mixer chunk made from a clip; `source` (the clip itself or its converted copy) owns the bytes.
struct AudioDevice::Chunk {
    std::shared_ptr<AudioClip> clip;
    std::shared_ptr<const AudioClip> source;
    Mix_Chunk* chunk = nullptr;
    // This body runs before the members are destroyed, so the mixer lets go of the chunk while
    // source still keeps the bytes alive.
    ~Chunk() {
        if (chunk) Mix_FreeChunk(chunk);
    }
};

AudioDevice& AudioDevice::Get() { return Single<AudioDevice>::Get(); }

AudioDevice::AudioDevice() {
    // Sized before the device is tried, so channel state works in a silent run too; at least one
    // channel exists whatever the settings say.
    mChannels.resize(static_cast<size_t>(std::max(1, mSettings.channels)));
    // A headless run (tests, tools, CI) mixes into SDL's dummy device unless told otherwise, so it
    // neither plays through the speakers nor makes the sound system complain about a missing card.
    if (auto* rt = Runtime::Current(); rt && rt->platform().Headless() && !SDL_getenv("SDL_AUDIODRIVER"))
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        mSilentReason = std::string("no audio driver (") + SDL_GetError() + ")";
    } else {
        // Kept apart from mOpen because the subsystem can start while the device fails to open;
        // the destructor then has only the subsystem to shut down.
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
    if (mOpen && Process::Exiting()) {
        // Closing would wait for the mixer thread to wake (up to a buffer's length, ~50 ms);
        // at process exit it is enough that it never touches a freed chunk again: pausing
        // takes the device lock, so no mix is running once it returns.
        Mix_HaltChannel(-1);
        Mix_Pause(-1);
        SDL_PauseAudio(1);
        SDL_LockAudio();
        SDL_UnlockAudio();
        mChunks.clear();
        return;
    }
    if (mOpen) {
        // Channels stop before their chunks go, and the chunks are freed while the mixer is still
        // open.
        Mix_HaltChannel(-1);
        mChunks.clear();
        Mix_CloseAudio();
    }
    mChunks.clear();
    if (mSdlAudio) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Guards the calls that change a channel and logs a bad number. The queries further down test the
// range themselves and return a neutral value without logging, so polling them does not fill the
// log.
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
    // In the mixer's form: the clip itself when it already is (AudioClip::ConvertTo), else a copy made now.
    made->source = clip->ConvertedTo(mSettings.sampleRate);
    if (!made->source) return nullptr;
    auto* bytes = reinterpret_cast<Uint8*>(const_cast<int16_t*>(made->source->samples.data()));
    made->chunk = Mix_QuickLoad_RAW(bytes, static_cast<Uint32>(made->source->samples.size() * sizeof(int16_t)));
    if (!made->chunk) {
        Log::Write("Audio: clip \"" + clip->name + "\" cannot be loaded (" + Mix_GetError() + ")");
        return nullptr;
    }
    mChunks.push_back(std::move(made));
    return mChunks.back().get();
}

// Starts the clip from its beginning in place of whatever the channel had. A null or empty clip
// returns before any state changes, so the current sound goes on. The play is counted even in a
// silent run or when the mixer fails; on failure active is cleared, so IsPlaying answers false.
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
        // The volume belongs to the channel and outlasts the clip, so it is sent again for each
        // start. Adding 0.5 rounds: 0.7 gives 89.6, then 90 of 128.
        Mix_Volume(channel, static_cast<int>(c.volume * MIX_MAX_VOLUME + 0.5f));
        if (Mix_PlayChannel(channel, chunk->chunk, loop ? -1 : 0) < 0) {
            Log::Write("Audio: clip \"" + c.clip->name + "\" cannot be played (" + Mix_GetError() + ")");
            c.active = false;
        }
    } else {
        c.active = false;
    }
}

void AudioDevice::Pause(int channel) {
    if (!Valid(channel, "pause")) return;
    Channel& c = mChannels[static_cast<size_t>(channel)];
    if (!Sounding(c)) return;
    // A second Pause keeps the first pausedAt; moving it would count part of the pause as playing
    // time.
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
        // Shifts the start by the length of the pause, so elapsed time continues where it stopped:
        // started at 10, paused at 12 and resumed at 15 gives a start of 13, still 2 seconds in.
        c.startedAt += Time::SinceStart() - c.pausedAt;
    }
    if (mOpen) Mix_Resume(channel);
}

void AudioDevice::Stop(int channel) {
    if (!Valid(channel, "stop")) return;
    Channel& c = mChannels[static_cast<size_t>(channel)];
    // The clip, volume and play count stay, so ClipOn still returns the last clip after a stop.
    c.active = false;
    c.paused = false;
    if (mOpen) Mix_HaltChannel(channel);
}

// Works out from the clock whether a sound has run its length; nothing clears active when a clip
// ends. A 1.5 second clip started at 10 sounds until just before 11.5, while a looping one lasts
// until it is stopped or replaced. During a pause the clock is held at pausedAt, so a paused clip
// does not run out.
bool AudioDevice::Sounding(const Channel& c) const {
    if (!c.active || !c.clip) return false;
    if (c.loop) return true;
    double at = c.paused ? c.pausedAt : Time::SinceStart();
    return at - c.startedAt < c.clip->Seconds();
}

// Both answers come from the channel's own state and game time, with or without a device: the
// mixer thread's view lags the calls by up to a buffer, which no game rule should depend on.
bool AudioDevice::IsPlaying(int channel) const {
    if (channel < 0 || channel >= ChannelCount()) return false;
    const Channel& c = mChannels[static_cast<size_t>(channel)];
    return Sounding(c) && !c.paused;
}

bool AudioDevice::IsPaused(int channel) const {
    if (channel < 0 || channel >= ChannelCount()) return false;
    const Channel& c = mChannels[static_cast<size_t>(channel)];
    return c.paused && Sounding(c);
}

void AudioDevice::SetVolume(int channel, float volume) {
    if (!Valid(channel, "set the volume")) return;
    Channel& c = mChannels[static_cast<size_t>(channel)];
    // Stored even without a device or a sound, and used by the next Play.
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
