// Small building blocks for making sounds in code: a table sine, oscillators, noise, one-pole
// and biquad filters, envelopes, echo and level helpers. Everything works on float signals at a
// given sample rate and is cheap enough to render a few seconds of sound in milliseconds.
// Not a real-time synthesiser: clips are rendered once and played as AudioClips.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace engine::synth {

inline constexpr int kSampleRate = 44100;
inline constexpr float kTwoPi = 6.28318530717958647692f;

using Signal = std::vector<float>;

// A silent signal of `seconds` length.
inline Signal Silence(float seconds, int rate = kSampleRate) {
    return Signal(static_cast<size_t>(std::max(0.0f, seconds) * static_cast<float>(rate) + 0.5f), 0.0f);
}

// Frequency of a MIDI note number (69 = A4 = 440 Hz; fractions detune).
inline float NoteHz(float midi) { return 440.0f * std::exp2((midi - 69.0f) / 12.0f); }

namespace detail {
inline constexpr int kSineSize = 4096;
// sin over one turn, kSineSize + 1 entries (filled before main).
extern const float* const gSineTable;
// The fractional part of x (x may be negative).
inline float Fract(float x) {
    float f = x - static_cast<float>(static_cast<int64_t>(x));
    return f < 0.0f ? f + 1.0f : f;
}
}  // namespace detail

// sin(2π·turns), from a 4096-entry table with linear interpolation (any real `turns`).
inline float Sine(float turns) {
    float p = detail::Fract(turns) * detail::kSineSize;
    int i = static_cast<int>(p);
    float f = p - static_cast<float>(i);
    i &= detail::kSineSize - 1;
    return detail::gSineTable[i] + (detail::gSineTable[i + 1] - detail::gSineTable[i]) * f;
}

// A single-cycle wavetable (4096 entries) with linear interpolation, for rich tones at the cost
// of one look-up per sample.
class Wavetable {
public:
    static constexpr int kSize = 4096;
    // Sum of harmonics: amplitude of harmonic n (1-based) is amplitudes[n - 1]; normalised to peak 1.
    static Wavetable Harmonics(const std::vector<float>& amplitudes);
    // Sum of partials (harmonic number of the table's cycle, amplitude); normalised to peak 1.
    // A chord in just intonation is one cycle of such partials.
    static Wavetable Partials(const std::vector<std::pair<int, float>>& partials);
    // The value at `turns` (the fractional part is used).
    float At(float turns) const {
        float p = detail::Fract(turns) * kSize;
        int i = static_cast<int>(p);
        float f = p - static_cast<float>(i);
        i &= kSize - 1;
        return mTable[i] + (mTable[i + 1] - mTable[i]) * f;
    }

private:
    std::vector<float> mTable = std::vector<float>(kSize + 1, 0.0f);
};

// A decaying sine, amplitude·e^(-t/tau)·sin(2π·hz·t) from t = 0, by a two-pole recursion: one
// multiply-add pair per sample, no table and no exp. tau <= 0 means no decay.
struct DecayingSine {
    float c = 0.0f, r2 = 0.0f, y1 = 0.0f, y2 = 0.0f;
    DecayingSine() = default;
    DecayingSine(float hz, float tau, float amplitude = 1.0f, int rate = kSampleRate) {
        double w = 2.0 * 3.14159265358979323846 * hz / rate;
        double r = tau > 0.0f ? std::exp(-1.0 / (static_cast<double>(tau) * rate)) : 1.0;
        c = static_cast<float>(2.0 * r * std::cos(w));
        r2 = static_cast<float>(r * r);
        y1 = static_cast<float>(-amplitude * std::sin(w) / r);
        y2 = static_cast<float>(-amplitude * std::sin(2.0 * w) / (r * r));
    }
    float Next() {
        float y = c * y1 - r2 * y2;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// A phase accumulator in turns, kept in [0, 1); frequency may change every sample.
struct Phase {
    float turns = 0.0f;
    // Advances by one sample at `hz` and returns the phase before the step.
    float Step(float hz, int rate = kSampleRate) { return Advance(hz / static_cast<float>(rate)); }
    // Advances by `increment` turns (hz / rate, below 1) and returns the phase before the step.
    float Advance(float increment) {
        float t = turns;
        turns += increment;
        if (turns >= 1.0f) turns -= 1.0f;
        return t;
    }
};

// An exponential fall from 1 with time constant `tau` seconds, one multiply per sample.
struct Decay {
    float value = 1.0f, factor = 1.0f;
    Decay() = default;
    explicit Decay(float tau, int rate = kSampleRate) : factor(std::exp(-1.0f / (tau * static_cast<float>(rate)))) {}
    float Next() {
        float v = value;
        value *= factor;
        return v;
    }
};

// The AttackDecay envelope below, sample by sample without calling exp.
struct AttackDecayEnv {
    int attackSamples = 1, i = 0;
    Decay decay;
    AttackDecayEnv() = default;
    AttackDecayEnv(float attack, float tau, int rate = kSampleRate)
        : attackSamples(std::max(1, static_cast<int>(attack * static_cast<float>(rate)))), decay(tau, rate) {}
    float Next() {
        if (i < attackSamples) return static_cast<float>(i++) / static_cast<float>(attackSamples);
        return decay.Next();
    }
};

// White noise in [-1, 1] from a fixed seed (the same sound every run).
class Noise {
public:
    explicit Noise(uint32_t seed = 0x9E3779B9u) : mState(seed ? seed : 1u) {}
    float Next() {
        mState ^= mState << 13;
        mState ^= mState >> 17;
        mState ^= mState << 5;
        return static_cast<float>(static_cast<int32_t>(mState)) * (1.0f / 2147483648.0f);
    }

private:
    uint32_t mState;
};

// One-pole low-pass filter (6 dB per octave).
struct LowPass {
    float a = 1.0f, z = 0.0f;
    LowPass() = default;
    explicit LowPass(float hz, int rate = kSampleRate) { Set(hz, rate); }
    void Set(float hz, int rate = kSampleRate) { a = 1.0f - std::exp(-kTwoPi * hz / static_cast<float>(rate)); }
    float Process(float x) { return z += a * (x - z); }
};

// One-pole high-pass filter.
struct HighPass {
    LowPass lp;
    HighPass() = default;
    explicit HighPass(float hz, int rate = kSampleRate) : lp(hz, rate) {}
    void Set(float hz, int rate = kSampleRate) { lp.Set(hz, rate); }
    float Process(float x) { return x - lp.Process(x); }
};

// Second-order filter (the usual audio cookbook forms), transposed direct form II.
struct Biquad {
    float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, z1 = 0, z2 = 0;
    static Biquad LowPass(float hz, float q, int rate = kSampleRate);
    static Biquad HighPass(float hz, float q, int rate = kSampleRate);
    // Band-pass with 0 dB gain at the centre.
    static Biquad BandPass(float hz, float q, int rate = kSampleRate);
    // Keeps the state, changes the response (for sweeps).
    void Retune(const Biquad& other) { b0 = other.b0; b1 = other.b1; b2 = other.b2; a1 = other.a1; a2 = other.a2; }
    float Process(float x) {
        float y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

// Envelope: linear rise over `attack` seconds, then exponential fall with time constant `decay`.
inline float AttackDecay(float t, float attack, float decay) {
    if (t < 0.0f) return 0.0f;
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / decay);
}

// Envelope of a held note `length` seconds long: attack, decay to `sustain`, release after the end.
inline float Adsr(float t, float length, float attack, float decay, float sustain, float release) {
    if (t < 0.0f) return 0.0f;
    auto held = [&](float u) {
        if (u < attack) return u / attack;
        u -= attack;
        if (u < decay) return 1.0f + (sustain - 1.0f) * (u / decay);
        return sustain;
    };
    if (t < length) return held(t);
    float r = t - length;
    if (r >= release) return 0.0f;
    return held(length) * (1.0f - r / release);
}

// Gentle saturation: odd, monotonic, |result| < 1, near-linear for small x.
inline float SoftClip(float x) {
    if (x > 3.0f) return 1.0f;
    if (x < -3.0f) return -1.0f;
    return x * (27.0f + x * x) / (27.0f + 9.0f * x * x);
}

// Scales the signal so that its largest magnitude is `peak` (silence stays silent).
void Normalize(Signal& s, float peak);
// Linear fades at both ends against clicks.
void Fade(Signal& s, float inSeconds, float outSeconds, int rate = kSampleRate);
// Feedback echo: y[n] = x[n] + mix·d[n], d[n] = x[n - delay] + feedback·d[n - delay]. With
// `wrap`, the echo of the end continues at the start (for loops).
void Echo(Signal& s, float delaySeconds, float feedback, float mix, bool wrap = false, int rate = kSampleRate);
// Adds `src` into `dst` from sample `at`, scaled by `gain`; with `wrap`, what passes the end
// continues at the start (for loops), else it is cut.
void MixInto(Signal& dst, const Signal& src, size_t at, float gain = 1.0f, bool wrap = false);

}  // namespace engine::synth
