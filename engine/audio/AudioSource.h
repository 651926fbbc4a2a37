// One sound source: a clip, a loop flag and a volume on one mixer channel of the run's audio
// device. Owners (the game's audio controller) hold a few of these; each uses its own channel,
// so a clip put on one source never cuts another. Not a component and not shared.
#pragma once

#include <memory>

#include "engine/audio/AudioClip.h"

namespace engine {

class AudioSource {
public:
    // A source on mixer channel `channel` (0 .. AudioDevice::ChannelCount() - 1).
    explicit AudioSource(int channel) : mChannel(channel) {}

    std::shared_ptr<AudioClip> clip;  // what Play plays
    bool loop = false;                // play again from the start at the end

    // Plays `clip` from the start, replacing what plays on this source.
    void Play();
    // Pauses part-way (UnPause goes on from there).
    void Pause();
    void UnPause();
    // Stops; the clip stays assigned.
    void Stop();
    // True while the source plays (false when paused, stopped or at the end).
    bool isPlaying() const;
    // Volume 0 to 1.
    void SetVolume(float volume);
    float volume() const;
    int channel() const { return mChannel; }

private:
    int mChannel;
};

}  // namespace engine
