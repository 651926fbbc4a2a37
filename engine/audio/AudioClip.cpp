#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
int16_t ToPcm(float v) {
    v = std::clamp(v, -1.0f, 1.0f) * 32767.0f;
    return static_cast<int16_t>(v >= 0.0f ? v + 0.5f : v - 0.5f);
}
}  // namespace

std::shared_ptr<AudioClip> AudioClip::FromStereo(std::string name, std::span<const float> left,
                                                 std::span<const float> right, int sampleRate) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->sampleRate = sampleRate;
    clip->channels = 2;
    size_t frames = std::max(left.size(), right.size());
    clip->samples.resize(frames * 2);
    for (size_t i = 0; i < frames; ++i) {
        clip->samples[2 * i] = ToPcm(i < left.size() ? left[i] : 0.0f);
        clip->samples[2 * i + 1] = ToPcm(i < right.size() ? right[i] : 0.0f);
    }
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromMono(std::string name, std::span<const float> mono, int sampleRate) {
    return FromStereo(std::move(name), mono, mono, sampleRate);
}

}  // namespace engine
