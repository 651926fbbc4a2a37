/*
 * Builds 16-bit stereo clips from float samples and converts clips to another sample rate, always
 * producing interleaved stereo. The factories quantise their input once; after that the
 * conversions work on the integer samples. Both conversion entry points skip the work when rate
 * and channel count already match, and otherwise end in one resampler, which uses SDL natively and
 * linear interpolation under Emscripten. Looping clips first get wrapped copies of their own ends
 * around them, which are cut off again afterwards, so the seam is filtered like any other spot.
 */
#include "engine/audio/AudioClip.h"

#ifndef __EMSCRIPTEN__
#include <SDL.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>

#include "engine/core/Log.h"

namespace engine {

namespace {
// Scaling by 32767 keeps the range symmetric, so -32768 is never produced. The cast truncates
// towards zero, hence the signed half that rounds to nearest: 0.5 becomes 16383.5, then 16384.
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
    // The longer side sets the length; the shorter one is filled up with silence.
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

// A matching clip returns itself, sharing its samples, so it must already be owned by a
// shared_ptr. Otherwise the result is a new clip, or null when conversion fails.
std::shared_ptr<const AudioClip> AudioClip::ConvertedTo(int rate) const {
    if (sampleRate == rate && channels == 2) return shared_from_this();
    return Resampled(rate);
}

// Converts in place. The members change only after the resampler has succeeded, so on false the
// clip keeps its old samples and format.
bool AudioClip::ConvertTo(int rate, bool loop) {
    if (sampleRate == rate && channels == 2) return true;
    auto out = loop ? ResampledLoop(rate) : Resampled(rate);
    if (!out) return false;
    samples = std::move(out->samples);
    sampleRate = rate;
    channels = 2;
    return true;
}

std::shared_ptr<AudioClip> AudioClip::ResampledLoop(int rate) const {
    const size_t frames = Frames();
    if (frames == 0 || channels < 1 || sampleRate <= 0 || rate <= 0) return Resampled(rate);
    // The resampler's filter reaches a few input frames either side, and treats what lies beyond
    // the ends as silence. The padding is a whole number of frames at both rates, so the cut
    // falls exactly where the clip begins.
    const size_t unit = static_cast<size_t>(sampleRate / std::gcd(sampleRate, rate));
    // Rounds 64 frames up to a multiple of unit. From 44100 to 48000 the gcd is 300 and unit 147,
    // so pad is 147 input frames, exactly 160 output frames.
    const size_t pad = unit * ((64 + unit - 1) / unit);
    const size_t ch = static_cast<size_t>(channels);
    AudioClip wrapped;
    wrapped.name = name;
    wrapped.sampleRate = sampleRate;
    wrapped.channels = channels;
    wrapped.samples.resize((frames + 2 * pad) * ch);
    // The modulo lets a clip shorter than the padding wrap several times: with 100 frames and pad
    // 147, shift is 53, and padded frame 147 maps to 200 % 100 = 0.
    const size_t shift = frames - pad % frames;  // frame i of the padded clip is frame (i + shift) % frames
    for (size_t i = 0; i < frames + 2 * pad; ++i)
        std::copy_n(samples.begin() + static_cast<std::ptrdiff_t>(((i + shift) % frames) * ch), ch,
                    wrapped.samples.begin() + static_cast<std::ptrdiff_t>(i * ch));
    auto out = wrapped.Resampled(rate);
    if (!out) return nullptr;
    const auto scaled = [&](size_t n) {
        return static_cast<size_t>(std::llround(static_cast<double>(n) * rate / sampleRate));
    };
    const size_t skip = scaled(pad), keep = scaled(frames);
    // If the converter returns too few frames to cut from, the clip is resampled without wrapping.
    if (out->Frames() < skip + keep) return Resampled(rate);
    out->samples.erase(out->samples.begin(), out->samples.begin() + static_cast<std::ptrdiff_t>(skip * 2));
    out->samples.resize(keep * 2);
    out->samples.shrink_to_fit();
    return out;
}

std::shared_ptr<AudioClip> AudioClip::Resampled(int rate) const {
#ifdef __EMSCRIPTEN__
    // The page has no SDL: linear resampling to stereo at `rate`.
    if (channels < 1 || channels > 2 || sampleRate <= 0 || rate <= 0) {
        Log::Write("Audio: clip \"" + name + "\" cannot be converted (unsupported format)");
        return nullptr;
    }
    const size_t frames = samples.size() / static_cast<size_t>(channels);
    const double step = static_cast<double>(sampleRate) / rate;
    // Stops at the last input frame, so nothing is extrapolated: 3 frames at step 0.5 give 2 / 0.5
    // + 1 = 5 outputs.
    const size_t outFrames = frames ? static_cast<size_t>(static_cast<double>(frames - 1) / step) + 1 : 0;
    auto out = std::make_shared<AudioClip>();
    out->name = name;
    out->sampleRate = rate;
    out->channels = 2;
    out->samples.resize(outFrames * 2);
    for (size_t i = 0; i < outFrames; ++i) {
        const double at = static_cast<double>(i) * step;
        const size_t a = static_cast<size_t>(at), b = std::min(a + 1, frames - 1);
        const double t = at - static_cast<double>(a);
        for (size_t c = 0; c < 2; ++c) {
            // Mono input has only channel 0, so both outputs read it.
            const size_t sc = std::min(c, static_cast<size_t>(channels - 1));
            const double va = samples[a * static_cast<size_t>(channels) + sc];
            const double vb = samples[b * static_cast<size_t>(channels) + sc];
            out->samples[i * 2 + c] = static_cast<int16_t>(std::lround(va + (vb - va) * t));
        }
    }
    return out;
#else
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(channels), sampleRate, AUDIO_S16SYS, 2, rate) < 0) {
        Log::Write("Audio: clip \"" + name + "\" cannot be converted (" + SDL_GetError() + ")");
        return nullptr;
    }
    const size_t length = samples.size() * sizeof(int16_t);
    // SDL converts inside this buffer, so it needs room for the largest intermediate size,
    // len_mult times the input.
    std::vector<uint8_t> buffer(length * static_cast<size_t>(std::max(1, cvt.len_mult)));
    std::memcpy(buffer.data(), samples.data(), length);
    cvt.buf = buffer.data();
    cvt.len = static_cast<int>(length);
    if (SDL_ConvertAudio(&cvt) != 0) {
        Log::Write("Audio: clip \"" + name + "\" cannot be converted (" + SDL_GetError() + ")");
        return nullptr;
    }
    auto out = std::make_shared<AudioClip>();
    out->name = name;
    out->sampleRate = rate;
    out->channels = 2;
    // len_cvt is the converted size in bytes, usually less than the buffer's capacity.
    out->samples.resize(static_cast<size_t>(cvt.len_cvt) / sizeof(int16_t));
    std::memcpy(out->samples.data(), buffer.data(), out->samples.size() * sizeof(int16_t));
    return out;
#endif
}

}  // namespace engine
