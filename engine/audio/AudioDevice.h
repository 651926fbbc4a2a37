// The run's sound output: SDL2_mixer opened on first use, with a fixed set of channels that
// the game's audio sources map onto one to one. When no device can be opened (no sound card,
// CI), the run goes on silently: the log says so once. Either way each channel keeps its own
// state by the clip's length and game time, so "is it playing" answers the same with or without
// sound and never depends on the mixer thread's timing.
// Per run (engine::Single); closed when the run ends. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

// How the device is asked for. The mixer always works in this format; clips in another rate or
// channel count are converted once when first played.
struct AudioSettings {
    int sampleRate = 44100;
    int channels = 8;          // mixer channels (sources)
    int bufferFrames = 1024;   // device buffer
};

class AudioDevice {
public:
    // The device of this run, opened on first use with the default settings.
    static AudioDevice& Get();
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // True when sound really reaches a device (false: silent run).
    bool HasDevice() const { return mOpen; }
    // Why the run is silent (empty when it is not).
    const std::string& SilentReason() const { return mSilentReason; }
    // Number of channels (0 .. ChannelCount() - 1).
    int ChannelCount() const { return static_cast<int>(mChannels.size()); }
    const AudioSettings& settings() const { return mSettings; }

    // Puts `clip` on the channel and plays it from the start (replacing what played there).
    void Play(int channel, std::shared_ptr<AudioClip> clip, bool loop = false);
    // Pauses the channel (no effect when nothing plays).
    void Pause(int channel);
    // Resumes a paused channel.
    void Resume(int channel);
    // Stops the channel; its clip stays assigned.
    void Stop(int channel);
    // True while the channel plays (not paused, not finished).
    bool IsPlaying(int channel) const;
    // True while the channel is paused part-way.
    bool IsPaused(int channel) const;
    // Channel volume, 0 to 1.
    void SetVolume(int channel, float volume);
    float Volume(int channel) const;
    // The clip last put on the channel (nullptr: none).
    std::shared_ptr<AudioClip> ClipOn(int channel) const;
    // Number of Play calls that started a clip on the channel, for tests and tools.
    int PlayCount(int channel) const;

private:
    template <class T>
    friend class Single;
    AudioDevice();

    struct Channel {
        std::shared_ptr<AudioClip> clip;
        bool loop = false;
        bool active = false;     // started and not stopped (silent bookkeeping)
        bool paused = false;
        double startedAt = 0.0;  // game time of the (virtual) start
        double pausedAt = 0.0;
        float volume = 1.0f;
        int plays = 0;
    };
    bool Valid(int channel, const char* what) const;
    // Started, not stopped, and (unless looping) not yet at its end by game time.
    bool Sounding(const Channel& c) const;
    struct Chunk;
    Chunk* ChunkFor(const std::shared_ptr<AudioClip>& clip);

    AudioSettings mSettings;
    bool mOpen = false;
    bool mSdlAudio = false;
    std::string mSilentReason;
    std::vector<Channel> mChannels;
    std::vector<std::unique_ptr<Chunk>> mChunks;
};

}  // namespace engine
