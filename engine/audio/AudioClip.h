// A sound held in memory as 16-bit interleaved PCM, ready for the mixer. Clips are made by
// code (engine/audio/Synth.h helps) and registered under resource paths; they are not decoded
// from files. Not for streaming long music: a clip is a few seconds at most.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

struct AudioClip : std::enable_shared_from_this<AudioClip> {
    std::string name;              // for log lines
    int sampleRate = 44100;        // frames per second
    int channels = 2;              // 1 mono, 2 stereo (interleaved)
    std::vector<int16_t> samples;  // interleaved PCM

    // Number of frames (samples per channel).
    size_t Frames() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
    // Length in seconds.
    double Seconds() const { return sampleRate > 0 ? static_cast<double>(Frames()) / sampleRate : 0.0; }

    // A stereo clip from two float channels in [-1, 1] (clamped); the shorter one is padded with silence.
    static std::shared_ptr<AudioClip> FromStereo(std::string name, std::span<const float> left,
                                                 std::span<const float> right, int sampleRate = 44100);
    // This clip as 16-bit stereo at `sampleRate` (SDL's resampler), for the mixer: the same
    // bytes when it already is, nullptr (and a log line) when it cannot be converted. Safe on
    // any thread: it needs no audio device.
    std::shared_ptr<const AudioClip> ConvertedTo(int sampleRate) const;
    // Turns this clip into that form in place (the samples ConvertedTo would give), so that a
    // clip made ahead of time, off the main thread, costs nothing at its first play and is not
    // kept twice. `loop`: the clip plays round and round, so it is resampled as a circle (its
    // end leads into its start, as it does when played) and joins as smoothly as it did before;
    // the samples differ from ConvertedTo's only within a few milliseconds of either end. False,
    // and the clip unchanged, when it cannot be converted. Not while the mixer plays it.
    bool ConvertTo(int sampleRate, bool loop = false);
    // A stereo clip with the same float signal on both sides.
    static std::shared_ptr<AudioClip> FromMono(std::string name, std::span<const float> mono, int sampleRate = 44100);

private:
    // A new clip of this one resampled to 16-bit stereo at `sampleRate`; nullptr (logged) when it cannot be.
    std::shared_ptr<AudioClip> Resampled(int sampleRate) const;
    // The same for a loop: resampled with its own end before it and its start after it, then cut.
    std::shared_ptr<AudioClip> ResampledLoop(int sampleRate) const;
};

}  // namespace engine
