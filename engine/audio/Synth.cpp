// Sound synthesis is plain number crunching run once at start-up; it is compiled optimised even
// in debug builds so that tests and debug runs do not wait for it.
#if defined(__GNUC__) && !defined(__clang__) && !defined(__OPTIMIZE__)
#pragma GCC optimize("O2")
#endif
#include "engine/audio/Synth.h"

#include <algorithm>

namespace engine::synth {

namespace {
struct SineTable {
    // Sine interpolates towards entry i + 1, so index 4095 needs the extra entry 4096, which
    // closes the turn.
    float v[detail::kSineSize + 1];
    SineTable() {
        for (int i = 0; i <= detail::kSineSize; ++i)
            v[i] = static_cast<float>(std::sin(2.0 * 3.14159265358979323846 * i / detail::kSineSize));
    }
};
const SineTable gTable;
}  // namespace

const float* const detail::gSineTable = gTable.v;

Wavetable Wavetable::Harmonics(const std::vector<float>& amplitudes) {
    std::vector<std::pair<int, float>> partials;
    // Index 0 is the fundamental: {1, 0.5} becomes the partials (1, 1) and (2, 0.5).
    for (size_t n = 0; n < amplitudes.size(); ++n) partials.emplace_back(static_cast<int>(n + 1), amplitudes[n]);
    return Partials(partials);
}

Wavetable Wavetable::Partials(const std::vector<std::pair<int, float>>& partials) {
    Wavetable w;
    std::vector<double> sum(kSize, 0.0);
    for (const auto& [harmonic, amplitude] : partials) {
        // sin(n·θ) across the cycle by the recursion s[i] = 2cos(φ)s[i-1] - s[i-2].
        double phi = 2.0 * 3.14159265358979323846 * harmonic / kSize;
        // a starts as sin(0) and b as sin(-φ), the two values the recursion needs. Harmonic 1024
        // has φ = π/2, so c is 0 and b is -1, giving 0, 1, 0, -1 and so on. Doubles keep the
        // rounding error small over the 4096 steps.
        double c = 2.0 * std::cos(phi), a = 0.0, b = -std::sin(phi);
        for (int i = 0; i < kSize; ++i) {
            sum[static_cast<size_t>(i)] += amplitude * a;
            double next = c * a - b;
            b = a;
            a = next;
        }
    }
    for (int i = 0; i < kSize; ++i) w.mTable[static_cast<size_t>(i)] = static_cast<float>(sum[static_cast<size_t>(i)]);
    float peak = 0.0f;
    for (int i = 0; i < kSize; ++i) peak = std::max(peak, std::abs(w.mTable[static_cast<size_t>(i)]));
    // An empty list or all-zero amplitudes leave a silent table instead of dividing by zero.
    if (peak > 0.0f)
        for (auto& v : w.mTable) v /= peak;
    // At reads entry i + 1, so position 4095.5 blends the last entry with this copy of the first
    // and the cycle joins without a step.
    w.mTable[kSize] = w.mTable[0];
    return w;
}

namespace {
// Dividing by a0 here lets Process run without it; the returned filter starts with cleared state.
Biquad Make(float b0, float b1, float b2, float a0, float a1, float a2) {
    Biquad q;
    q.b0 = b0 / a0;
    q.b1 = b1 / a0;
    q.b2 = b2 / a0;
    q.a1 = a1 / a0;
    q.a2 = a2 / a0;
    return q;
}
// Keeps the angle above 0 and below π, so its sine stays positive: at 44100 Hz the cutoff is held
// between 1 and 21609 Hz.
float Omega(float hz, int rate) {
    return kTwoPi * std::clamp(hz, 1.0f, 0.49f * static_cast<float>(rate)) / static_cast<float>(rate);
}
}  // namespace

// q must be above 0, since alpha divides by it. The coefficients give a gain of 1 at 0 Hz.
Biquad Biquad::LowPass(float hz, float q, int rate) {
    float w = Omega(hz, rate), c = std::cos(w), alpha = std::sin(w) / (2.0f * q);
    return Make((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}

Biquad Biquad::HighPass(float hz, float q, int rate) {
    float w = Omega(hz, rate), c = std::cos(w), alpha = std::sin(w) / (2.0f * q);
    return Make((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}

Biquad Biquad::BandPass(float hz, float q, int rate) {
    float w = Omega(hz, rate), c = std::cos(w), alpha = std::sin(w) / (2.0f * q);
    return Make(alpha, 0, -alpha, 1 + alpha, -2 * c, 1 - alpha);
}

void Normalize(Signal& s, float peak) {
    float m = 0.0f;
    for (float v : s) m = std::max(m, std::abs(v));
    if (m <= 0.0f) return;
    float g = peak / m;
    for (float& v : s) v *= g;
}

void Fade(Signal& s, float inSeconds, float outSeconds, int rate) {
    size_t n = s.size();
    size_t fi = std::min(n, static_cast<size_t>(inSeconds * static_cast<float>(rate)));
    size_t fo = std::min(n, static_cast<size_t>(outSeconds * static_cast<float>(rate)));
    // The first and last samples become exactly 0. A zero-length fade skips its loop, so nothing
    // divides by zero, and where the two fades overlap their gains multiply.
    for (size_t i = 0; i < fi; ++i) s[i] *= static_cast<float>(i) / static_cast<float>(fi);
    for (size_t i = 0; i < fo; ++i) s[n - 1 - i] *= static_cast<float>(i) / static_cast<float>(fo);
}

void Echo(Signal& s, float delaySeconds, float feedback, float mix, bool wrap, int rate) {
    size_t d = static_cast<size_t>(delaySeconds * static_cast<float>(rate));
    // A delay shorter than one sample leaves the signal unchanged, as the ring buffer needs at
    // least one slot.
    if (d == 0 || s.empty()) return;
    std::vector<float> line(d, 0.0f);
    size_t n = s.size(), pos = 0;
    if (wrap) {
        // For a loop, first run the line over the end of the signal so the echoes of the end
        // are already under way at the start (later repeats have died away).
        size_t warm = std::min(n, 12 * d);
        // Has to run before the main loop overwrites s with the mix. Twelve delays are enough for
        // moderate feedback: at 0.5 the first repeat left out is scaled by 0.5^12, about 0.00024.
        for (size_t i = n - warm; i < n; ++i) {
            line[pos] = s[i] + feedback * line[pos];
            if (++pos == d) pos = 0;
        }
    }
    for (size_t i = 0; i < n; ++i) {
        // The slot at pos was written d samples ago, so it is read before being replaced. The line
        // is fed the dry sample, not the output, so mix does not alter how fast repeats fade.
        float delayed = line[pos];
        float dry = s[i];
        line[pos] = dry + feedback * delayed;
        if (++pos == d) pos = 0;
        s[i] = dry + mix * delayed;
    }
}

void MixInto(Signal& dst, const Signal& src, size_t at, float gain, bool wrap) {
    size_t n = dst.size();
    if (n == 0) return;
    for (size_t i = 0; i < src.size(); ++i) {
        size_t j = at + i;
        if (j >= n) {
            if (!wrap) break;
            // With 10 samples in dst and at = 8, the third source sample lands on index 0; a
            // source longer than dst goes round more than once.
            j %= n;
        }
        dst[j] += gain * src[i];
    }
}

}  // namespace engine::synth
