// Recipes of the game's sounds. Each recipe renders float signals at 44.1 kHz with the helpers
// of engine/audio/Synth.h: shaped noise for the tools, soft bell and pluck tones for rewards, a
// slow chord loop for the background. Levels are kept modest (peaks about -6 dB) so that
// several sounds can overlap without harshness.
// Sound synthesis is plain number crunching run once at start-up; it is compiled optimised even
// in debug builds so that tests and debug runs do not wait for it.
#if defined(__GNUC__) && !defined(__clang__) && !defined(__OPTIMIZE__)
#pragma GCC optimize("O2")
#endif
#include "game/services/SoundBank.h"

#include <future>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/Synth.h"
#include "engine/core/Resources.h"
#include "game/base/DebugLogger.h"

namespace SoundBank {

namespace {
using namespace engine::synth;
constexpr float R = static_cast<float>(kSampleRate);

constexpr std::array<const char*, 11> kNames = {MachineBuzz, FileRasp, Scrape,  Dip,       Droplet,       Coin,
                                                Star,        Unlock,   Upgrade, ButtonTap, BackgroundLoop};

std::shared_ptr<engine::AudioClip> Mono(const char* name, Signal& s, float peak) {
    Normalize(s, peak);
    return engine::AudioClip::FromMono(name, s);
}

// A short linear rise over the first samples of a struck tone (against clicks).
inline float Rise(size_t i, size_t attack) { return i < attack ? static_cast<float>(i) / static_cast<float>(attack) : 1.0f; }

// A soft plucked or struck tone: a few harmonics, the higher ones dying faster.
void AddPluck(Signal& s, float startSeconds, float hz, float gain, float decay, float brightness = 0.5f, int rate = kSampleRate) {
    const float fr = static_cast<float>(rate);
    size_t start = static_cast<size_t>(startSeconds * fr);
    size_t len = static_cast<size_t>(std::min(decay * 7.0f, 3.0f) * fr);
    size_t attack = static_cast<size_t>(0.003f * fr);
    DecayingSine h1(hz, decay, 1.0f, rate), h2(2.0f * hz, decay * 0.45f, brightness * 0.5f, rate),
        h3(3.0f * hz, decay * 0.25f, brightness * 0.22f, rate);
    bool upper = 3.0f * hz < 0.45f * fr;
    for (size_t i = 0; i < len && start + i < s.size(); ++i) {
        float v = h1.Next() + (upper ? h2.Next() + h3.Next() : 0.0f);
        s[start + i] += gain * v * Rise(i, attack);
    }
}

// A small bell: near-harmonic partials with a slight stretch, which reads as glassy and bright.
void AddBell(Signal& s, float startSeconds, float hz, float gain, float decay) {
    static const float ratios[] = {1.0f, 2.0f, 3.02f, 4.17f, 5.43f};
    static const float amps[] = {1.0f, 0.45f, 0.22f, 0.12f, 0.06f};
    size_t start = static_cast<size_t>(startSeconds * R);
    size_t attack = static_cast<size_t>(0.0015f * R);
    for (int k = 0; k < 5; ++k) {
        float d = decay / (1.0f + 0.6f * static_cast<float>(k));
        float f = hz * ratios[k];
        if (f > 0.45f * R) break;
        size_t len = static_cast<size_t>(d * 6.0f * R);
        DecayingSine partial(f, d, gain * amps[k]);
        for (size_t i = 0; i < len && start + i < s.size(); ++i) s[start + i] += partial.Next() * Rise(i, attack);
    }
}

// Bright, quickly fading filtered noise: the glitter on rewards.
void AddSparkle(Signal& s, float startSeconds, float seconds, float gain, uint32_t seed) {
    Noise n(seed);
    Biquad hp = Biquad::HighPass(6500.0f, 0.7f);
    size_t start = static_cast<size_t>(startSeconds * R);
    size_t len = static_cast<size_t>(seconds * R);
    LowPass flicker(35.0f);
    Noise fn(seed * 7 + 3);
    for (size_t i = 0; i < len && start + i < s.size(); ++i) {
        float t = static_cast<float>(i) / R;
        float twinkle = std::max(0.0f, flicker.Process(fn.Next()) * 9.0f);
        s[start + i] += gain * hp.Process(n.Next()) * twinkle * (1.0f - t / seconds);
    }
}

// ---- Tools ----------------------------------------------------------------------------------

// The sanding machine: a small motor's whine over a little grit, spinning up and down.
std::shared_ptr<engine::AudioClip> MakeMachineBuzz() {
    const float len = 1.4f;
    Signal s = Silence(len);
    Wavetable motor = Wavetable::Harmonics({1.0f, 0.6f, 0.35f, 0.22f, 0.12f, 0.07f, 0.04f});
    Phase ph, wob;
    Noise noise(11);
    Biquad grit = Biquad::BandPass(3400.0f, 1.4f);
    LowPass soft(2600.0f), soft2(3800.0f);
    for (size_t i = 0; i < s.size(); ++i) {
        float t = static_cast<float>(i) / R;
        float spin = std::min(1.0f, t / 0.18f);
        float hz = 185.0f * (0.78f + 0.22f * spin) * (1.0f + 0.008f * Sine(wob.Step(6.5f)));
        float flutter = 0.86f + 0.14f * Sine(t * 41.0f);
        float tone = motor.At(ph.Step(hz)) * flutter;
        float g = grit.Process(noise.Next()) * 0.5f;
        float env = Adsr(t, len - 0.22f, 0.06f, 0.12f, 0.85f, 0.22f);
        s[i] = soft2.Process(soft.Process(tone * 0.7f + g)) * env;
    }
    return Mono(MachineBuzz, s, 0.42f);
}

// The nail file: a dry rasp, noise in a bright band with the grain of the file's teeth.
std::shared_ptr<engine::AudioClip> MakeFileRasp() {
    const float len = 0.42f;
    Signal s = Silence(len);
    Noise noise(23);
    Biquad band = Biquad::BandPass(3000.0f, 1.1f);
    HighPass hp(700.0f);
    Phase teeth;
    for (size_t i = 0; i < s.size(); ++i) {
        float t = static_cast<float>(i) / R;
        float u = t / len;
        if ((i & 63) == 0) band.Retune(Biquad::BandPass(2800.0f + 1600.0f * u, 1.1f));
        float tooth = std::abs(Sine(teeth.Step(62.0f + 20.0f * u)));
        float grain = tooth * tooth * tooth;
        float v = band.Process(noise.Next()) * (0.35f + 0.65f * grain);
        float env = std::pow(std::sin(3.14159265f * u), 0.6f);
        s[i] = hp.Process(v) * env;
    }
    Fade(s, 0.004f, 0.01f);
    return Mono(FileRasp, s, 0.38f);
}

// A softer, lower scrape (sanding strokes, peeling), rough but never hissy.
std::shared_ptr<engine::AudioClip> MakeScrape() {
    const float len = 0.55f;
    Signal s = Silence(len);
    Noise noise(37), rough(41);
    Biquad band = Biquad::BandPass(1100.0f, 0.9f);
    LowPass roughness(18.0f), top(3200.0f);
    for (size_t i = 0; i < s.size(); ++i) {
        float t = static_cast<float>(i) / R;
        float u = t / len;
        if ((i & 63) == 0) band.Retune(Biquad::BandPass(1300.0f - 450.0f * u, 0.9f));
        float r = 0.55f + 3.0f * std::abs(roughness.Process(rough.Next()));
        float v = top.Process(band.Process(noise.Next())) * r;
        float env = std::pow(std::sin(3.14159265f * u), 0.8f);
        s[i] = v * env;
    }
    return Mono(Scrape, s, 0.36f);
}

// Dipping into powder: a soft low "poof" with a breath of air.
std::shared_ptr<engine::AudioClip> MakeDip() {
    const float len = 0.45f;
    Signal s = Silence(len);
    Noise noise(53);
    LowPass air(1800.0f);
    Phase body;
    for (size_t i = 0; i < s.size(); ++i) {
        float t = static_cast<float>(i) / R;
        if ((i & 31) == 0) air.Set(1800.0f * std::exp(-t / 0.12f) + 250.0f);
        float hz = 95.0f + 150.0f * std::exp(-t / 0.035f);
        float thump = Sine(body.Step(hz)) * AttackDecay(t, 0.004f, 0.07f);
        float puff = air.Process(noise.Next()) * AttackDecay(t, 0.012f, 0.11f);
        s[i] = 0.8f * thump + 1.6f * puff;
    }
    Fade(s, 0.0f, 0.02f);
    return Mono(Dip, s, 0.45f);
}

// A polish droplet: the round "bloop" of a drop, rising in pitch, with a short wet tail.
std::shared_ptr<engine::AudioClip> MakeDroplet() {
    const float len = 0.38f;
    Signal s = Silence(len);
    Phase p, q;
    for (size_t i = 0; i < s.size(); ++i) {
        float t = static_cast<float>(i) / R;
        float hz = 520.0f + 1050.0f * (1.0f - std::exp(-t / 0.014f));
        float env = AttackDecay(t, 0.002f, 0.045f);
        s[i] = Sine(p.Step(hz)) * env + 0.18f * Sine(q.Step(hz * 2.4f)) * AttackDecay(t, 0.001f, 0.02f);
    }
    Echo(s, 0.043f, 0.35f, 0.3f);
    Fade(s, 0.0f, 0.03f);
    return Mono(Droplet, s, 0.42f);
}

// ---- Rewards and interface -------------------------------------------------------------------

// A coin: two bright notes, the second ringing.
std::shared_ptr<engine::AudioClip> MakeCoin() {
    const float len = 0.55f;
    Signal s = Silence(len);
    AddPluck(s, 0.0f, NoteHz(83), 0.55f, 0.05f, 0.6f);   // B5
    AddPluck(s, 0.075f, NoteHz(88), 0.8f, 0.16f, 0.55f); // E6
    AddBell(s, 0.075f, NoteHz(100), 0.06f, 0.08f);       // E7 glint
    Fade(s, 0.0f, 0.04f);
    return Mono(Coin, s, 0.45f);
}

// A star: a quick rising chime with a twinkle.
std::shared_ptr<engine::AudioClip> MakeStar() {
    const float len = 0.9f;
    Signal s = Silence(len);
    AddBell(s, 0.0f, NoteHz(88), 0.5f, 0.18f);    // E6
    AddBell(s, 0.06f, NoteHz(92), 0.45f, 0.2f);   // G#6
    AddBell(s, 0.12f, NoteHz(95), 0.55f, 0.28f);  // B6
    AddSparkle(s, 0.1f, 0.5f, 0.06f, 71);
    Echo(s, 0.09f, 0.3f, 0.25f);
    Fade(s, 0.0f, 0.06f);
    return Mono(Star, s, 0.45f);
}

// An unlock: a cheerful arpeggio up a major chord that settles on a ringing top note.
std::shared_ptr<engine::AudioClip> MakeUnlock() {
    const float len = 1.5f;
    Signal s = Silence(len);
    const int notes[] = {72, 76, 79, 84, 88};  // C5 E5 G5 C6 E6
    for (int k = 0; k < 5; ++k) AddPluck(s, 0.075f * static_cast<float>(k), NoteHz(static_cast<float>(notes[k])), 0.5f, k == 4 ? 0.45f : 0.22f, 0.45f);
    AddBell(s, 0.3f, NoteHz(96), 0.12f, 0.3f);  // C7
    AddSparkle(s, 0.28f, 0.7f, 0.05f, 83);
    Echo(s, 0.12f, 0.32f, 0.28f);
    Fade(s, 0.0f, 0.1f);
    return Mono(Unlock, s, 0.45f);
}

// An upgrade: a pick-up note and a warm chord that swells, with a soft whoosh and a glint.
std::shared_ptr<engine::AudioClip> MakeUpgrade() {
    const float len = 1.6f;
    Signal s = Silence(len);
    AddPluck(s, 0.0f, NoteHz(79), 0.45f, 0.08f, 0.5f);  // G5 pick-up
    // The chord C4 E4 G4 C5 in just intonation (4:5:6:8) is one cycle of partials.
    const int chord[] = {60, 64, 67, 72};
    std::vector<std::pair<int, float>> partials;
    const float warmth[] = {1.0f, 0.42f, 0.2f, 0.1f, 0.05f};
    for (int num : {4, 5, 6, 8})
        for (int h = 0; h < 5; ++h) partials.emplace_back(num * (h + 1), warmth[h]);
    Wavetable warm = Wavetable::Partials(partials);
    const float cycleHz = NoteHz(60) / 4.0f;
    LowPass lp(2400.0f);
    Phase a, b;
    b.turns = 0.31f;
    size_t start = static_cast<size_t>(0.11f * R);
    float env = 0.0f;
    for (size_t i = start; i < s.size(); ++i) {
        if (((i - start) & 31) == 0) env = 0.5f * Adsr(static_cast<float>(i - start) / R, 0.75f, 0.04f, 0.3f, 0.55f, 0.7f);
        float v = warm.At(a.Advance(cycleHz * 1.003f / R)) + warm.At(b.Advance(cycleHz * 0.997f / R));
        s[i] += env * lp.Process(v);
    }
    for (int k = 0; k < 4; ++k) AddPluck(s, 0.11f, NoteHz(static_cast<float>(chord[k] + 12)), 0.3f, 0.35f, 0.5f);
    // The whoosh: noise through a band that sweeps up.
    Noise noise(97);
    Biquad band = Biquad::BandPass(500.0f, 1.5f);
    size_t wl = static_cast<size_t>(0.35f * R);
    for (size_t i = 0; i < wl; ++i) {
        float u = static_cast<float>(i) / static_cast<float>(wl);
        if ((i & 63) == 0) band.Retune(Biquad::BandPass(500.0f + 3500.0f * u * u, 1.5f));
        s[i] += 0.25f * band.Process(noise.Next()) * std::sin(3.14159265f * u);
    }
    AddBell(s, 0.14f, NoteHz(96), 0.1f, 0.35f);
    AddSparkle(s, 0.12f, 0.8f, 0.05f, 101);
    Echo(s, 0.15f, 0.25f, 0.22f);
    Fade(s, 0.0f, 0.12f);
    return Mono(Upgrade, s, 0.45f);
}

// A button tap: a small, soft "tock".
std::shared_ptr<engine::AudioClip> MakeButtonTap() {
    const float len = 0.09f;
    Signal s = Silence(len);
    Phase p;
    Noise noise(5);
    HighPass hp(2500.0f);
    for (size_t i = 0; i < s.size(); ++i) {
        float t = static_cast<float>(i) / R;
        float hz = 620.0f + 520.0f * std::exp(-t / 0.01f);
        s[i] = Sine(p.Step(hz)) * AttackDecay(t, 0.0012f, 0.016f) + 0.25f * hp.Process(noise.Next()) * AttackDecay(t, 0.0005f, 0.003f);
    }
    Fade(s, 0.0f, 0.01f);
    return Mono(ButtonTap, s, 0.35f);
}

// ---- Background loop -------------------------------------------------------------------------

// A gentle chord loop at 84 beats per minute, four bars: Cmaj9, Am7, Fmaj7, G6. A warm pad
// (detuned left and right), a round bass and a music-box arpeggio with a soft echo. Every tail
// wraps to the start, so the loop joins without a seam. Rendered at 22.05 kHz (everything in it
// lies below 6 kHz), then turned into the mixer's form with the other clips (see Made).
std::shared_ptr<engine::AudioClip> MakeBackgroundLoop() {
    constexpr int rate = kSampleRate / 2;
    constexpr float fr = static_cast<float>(rate);
    const float beat = 60.0f / 84.0f;
    const float bar = 4.0f * beat;
    const int bars = 4;
    const size_t n = static_cast<size_t>(static_cast<float>(bars) * bar * fr);
    Signal left(n, 0.0f), right(n, 0.0f);

    struct Chord {
        int bass;                 // MIDI note
        std::array<int, 8> arp;   // the music box's eighth notes
    };
    const Chord chords[bars] = {
        {48, {72, 76, 79, 83, 86, 83, 79, 76}},  // Cmaj9
        {45, {69, 72, 76, 79, 81, 79, 76, 72}},  // Am7
        {41, {69, 72, 76, 77, 81, 77, 76, 72}},  // Fmaj7
        {43, {67, 71, 74, 76, 79, 76, 74, 71}},  // G6
    };

    // Pad: each chord in just intonation is one periodic cycle, so its four notes come from one
    // table look-up per side; left and right are detuned against each other for width. The
    // envelope is computed every 32 samples and held in between (it moves slowly).
    struct JustChord {
        float rootHz;                // the frequency of ratio `denominator`
        int denominator;
        std::array<int, 4> numerators;  // note = rootHz · numerator / denominator
    };
    const JustChord just[bars] = {
        {NoteHz(60), 8, {10, 12, 15, 18}},   // E4 G4 B4 D5 over C
        {NoteHz(69), 20, {15, 18, 20, 24}},  // E4 G4 A4 C5 over A
        {NoteHz(65), 16, {15, 16, 20, 24}},  // E4 F4 A4 C5 over F
        {NoteHz(67), 12, {9, 10, 12, 15}},   // D4 E4 G4 B4 over G
    };
    const std::array<float, 6> padHarmonics = {1.0f, 0.5f, 0.3f, 0.18f, 0.1f, 0.06f};
    const float padRelease = 1.1f;
    for (int b = 0; b < bars; ++b) {
        std::vector<std::pair<int, float>> partials;
        for (int num : just[b].numerators)
            for (size_t h = 0; h < padHarmonics.size(); ++h) partials.emplace_back(num * static_cast<int>(h + 1), padHarmonics[h]);
        Wavetable chordCycle = Wavetable::Partials(partials);
        float cycleHz = just[b].rootHz / static_cast<float>(just[b].denominator);
        size_t start = static_cast<size_t>(static_cast<float>(b) * bar * fr);
        size_t len = static_cast<size_t>((bar + padRelease) * fr);
        Phase pl, pr;
        pr.turns = 0.37f;
        const float il = cycleHz * 1.003f / fr, ir = cycleHz * 0.997f / fr;
        float env = 0.0f;
        for (size_t i = 0; i < len; ++i) {
            if ((i & 31) == 0) env = 0.16f * Adsr(static_cast<float>(i) / fr, bar, 0.7f, 0.8f, 0.75f, padRelease);
            size_t j = start + i;
            if (j >= n) j -= n;
            left[j] += env * chordCycle.At(pl.Advance(il));
            right[j] += env * chordCycle.At(pr.Advance(ir));
        }
    }
    // Pad tone: two gentle low-pass stages, warmed up on the end of the loop so the filter
    // state wraps round without a step.
    for (Signal* ch : {&left, &right}) {
        LowPass a(1300.0f, rate), c(1900.0f, rate);
        for (size_t i = n - 2048; i < n; ++i) c.Process(a.Process((*ch)[i]));
        for (size_t i = 0; i < n; ++i) (*ch)[i] = c.Process(a.Process((*ch)[i]));
    }

    // Bass: a round note on beat one and a softer one on beat three.
    Signal bass(n, 0.0f);
    for (int b = 0; b < bars; ++b) {
        for (int hit = 0; hit < 2; ++hit) {
            float hz = NoteHz(static_cast<float>(chords[b].bass));
            size_t start = static_cast<size_t>((static_cast<float>(b) * bar + static_cast<float>(hit) * 2.0f * beat) * fr);
            size_t len = static_cast<size_t>(2.0f * beat * fr);
            size_t tail = static_cast<size_t>(0.05f * fr), attack = static_cast<size_t>(0.015f * fr);
            float gain = hit == 0 ? 0.22f : 0.13f;
            DecayingSine fundamental(hz, 0.6f, gain, rate), second(2.0f * hz, 0.6f, 0.25f * gain, rate);
            for (size_t i = 0; i < len; ++i) {
                float e = Rise(i, attack);
                if (len - i < tail) e *= static_cast<float>(len - i) / static_cast<float>(tail);
                size_t j = start + i;
                if (j >= n) j -= n;
                bass[j] += e * (fundamental.Next() + second.Next());
            }
        }
    }

    // Music box: eighth notes over the chord, softly, with an echo a dotted eighth later.
    Signal box(n, 0.0f);
    for (int b = 0; b < bars; ++b) {
        for (int e = 0; e < 8; ++e) {
            float hz = NoteHz(static_cast<float>(chords[b].arp[static_cast<size_t>(e)]));
            size_t start = static_cast<size_t>((static_cast<float>(b) * bar + static_cast<float>(e) * 0.5f * beat) * fr);
            size_t len = static_cast<size_t>(0.9f * fr), tineLen = static_cast<size_t>(0.3f * fr);
            size_t attack = static_cast<size_t>(0.002f * fr);
            float gain = (e % 2 == 0 ? 0.075f : 0.055f);
            DecayingSine body(hz, 0.32f, gain, rate), tine(4.0f * hz, 0.06f, 0.12f * gain, rate);
            for (size_t i = 0; i < len; ++i) {
                float v = body.Next();
                if (i < tineLen) v += tine.Next();
                size_t j = start + i;
                if (j >= n) j -= n;
                box[j] += v * Rise(i, attack);
            }
        }
    }
    Echo(box, 0.75f * beat, 0.38f, 0.45f, true, rate);

    // Mix: bass in the middle, the music box a little to the right, its echo a little to the left.
    float peak = 0.0f;
    for (size_t i = 0; i < n; ++i) {
        left[i] = SoftClip((left[i] + bass[i] + 0.8f * box[i]) * 1.2f);
        right[i] = SoftClip((right[i] + bass[i] + box[i]) * 1.2f);
        peak = std::max(peak, std::max(std::abs(left[i]), std::abs(right[i])));
    }
    if (peak > 0.0f) {
        float g = 0.4f / peak;
        for (size_t i = 0; i < n; ++i) {
            left[i] *= g;
            right[i] *= g;
        }
    }
    return engine::AudioClip::FromStereo(BackgroundLoop, left, right, rate);
}

using Recipe = std::shared_ptr<engine::AudioClip> (*)();
Recipe RecipeOf(std::string_view name) {
    static const std::map<std::string_view, Recipe> recipes = {
        {MachineBuzz, MakeMachineBuzz}, {FileRasp, MakeFileRasp}, {Scrape, MakeScrape},   {Dip, MakeDip},
        {Droplet, MakeDroplet},         {Coin, MakeCoin},         {Star, MakeStar},       {Unlock, MakeUnlock},
        {Upgrade, MakeUpgrade},         {ButtonTap, MakeButtonTap}, {BackgroundLoop, MakeBackgroundLoop},
    };
    auto it = recipes.find(name);
    return it == recipes.end() ? nullptr : it->second;
}

std::map<std::string, std::shared_ptr<engine::AudioClip>, std::less<>>& Cache() {
    static std::map<std::string, std::shared_ptr<engine::AudioClip>, std::less<>> cache;
    return cache;
}
}  // namespace

std::span<const char* const> Names() { return kNames; }

std::string PathOf(std::string_view name) { return std::string(kPathPrefix) + std::string(name); }

std::shared_ptr<engine::AudioClip> Synthesize(std::string_view name) {
    Recipe r = RecipeOf(name);
    return r ? r() : nullptr;
}

namespace {
// A clip as the bank hands it out: made by its recipe and already in the mixer's form, so the
// first play converts nothing and the clip is held once (a clip that cannot be converted stays
// as made; the device tries again, and says why, when it is played). The background loop is
// converted as a loop, so it still joins without a seam.
std::shared_ptr<engine::AudioClip> Made(std::string_view name) {
    auto clip = Synthesize(name);
    if (clip) clip->ConvertTo(engine::AudioSettings{}.sampleRate, name == BackgroundLoop);
    return clip;
}

using MadeClips = std::map<std::string, std::shared_ptr<engine::AudioClip>, std::less<>>;

// Clips being made on another thread (StartSynthesis); merged into the cache on the first Get.
// Made after the statics the thread uses, so at exit it is destroyed first, and its destructor
// waits for the thread before those go.
std::future<MadeClips>& Making() {
    static std::future<MadeClips> making;
    return making;
}

void TakeFinishedSynthesis() {
    auto& making = Making();
    if (!making.valid()) return;
    auto made = making.get();  // waits when the thread is not done yet
    auto& cache = Cache();
    for (auto& [name, clip] : made) cache.emplace(name, std::move(clip));
}
}  // namespace

void StartSynthesis() {
    if (!Cache().empty()) return;
    RecipeOf(kNames[0]);  // the recipe table exists before the future (see Making)
    auto& making = Making();
    if (making.valid()) return;
    // The recipes share nothing mutable, so they can run beside the window and GL start-up.
#ifdef __EMSCRIPTEN__
    constexpr auto kPolicy = std::launch::deferred;  // no threads in the page: made at first use
#else
    constexpr auto kPolicy = std::launch::async;
#endif
    making = std::async(kPolicy, [] {
        MadeClips made;
        for (const char* name : kNames) {
            if (auto clip = Made(name)) made.emplace(name, std::move(clip));
        }
        return made;
    });
}

std::shared_ptr<engine::AudioClip> Get(std::string_view name) {
    TakeFinishedSynthesis();
    auto& cache = Cache();
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    auto clip = Made(name);
    if (!clip) {
        DebugLogger::Log("SoundBank", "no such sound", "name", name);
        return nullptr;
    }
    cache.emplace(std::string(name), clip);
    return clip;
}

void RegisterAll() {
    auto& registry = engine::Resources::Registry();
    for (const char* name : kNames) {
        if (auto clip = Get(name)) registry.Register<engine::AudioClip>(PathOf(name), clip);
    }
}

}  // namespace SoundBank
