// The audio layer: channel semantics on a real (dummy-driver) device, clips in another format,
// the silent stand-in when no device opens (said once in the log, state kept by game time),
// sound really reaching the output (SDL's disk driver), and the synthesis helpers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/Singleton.h"
#include "engine/core/Time.h"

namespace {

using namespace engine;

std::shared_ptr<AudioClip> Tone(float seconds, float hz = 440.0f, int rate = 44100, float level = 0.5f) {
    synth::Signal s = synth::Silence(seconds, rate);
    synth::Phase p;
    for (float& v : s) v = level * synth::Sine(p.Step(hz, rate));
    return AudioClip::FromMono("tone", s, rate);
}

class AudioDeviceTest : public ::testing::Test {
protected:
    void SetUp() override { setenv("SDL_AUDIODRIVER", "dummy", 1); }
    void TearDown() override {
        Singletons::DestroyAll();
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
};

TEST_F(AudioDeviceTest, ChannelsPlayPauseResumeAndStopIndependently) {
    AudioDevice& d = AudioDevice::Get();
    ASSERT_TRUE(d.HasDevice()) << d.SilentReason();
    auto clip = Tone(2.0f);
    d.Play(0, clip);
    d.Play(1, clip, true);
    EXPECT_TRUE(d.IsPlaying(0));
    EXPECT_TRUE(d.IsPlaying(1));
    d.Pause(0);
    EXPECT_FALSE(d.IsPlaying(0));
    EXPECT_TRUE(d.IsPaused(0));
    EXPECT_TRUE(d.IsPlaying(1));
    d.Resume(0);
    EXPECT_TRUE(d.IsPlaying(0));
    d.Stop(1);
    EXPECT_FALSE(d.IsPlaying(1));
    EXPECT_EQ(d.ClipOn(1), clip);  // the clip stays assigned
    EXPECT_EQ(d.PlayCount(0), 1);

    // A clip in another rate is converted once and plays.
    d.Play(2, Tone(1.0f, 330.0f, 22050));
    EXPECT_TRUE(d.IsPlaying(2));

    // A channel that does not exist is refused with a log line.
    Log::StartCapture();
    d.Play(d.ChannelCount(), clip);
    EXPECT_TRUE(Log::CapturedContains("does not exist"));
    EXPECT_FALSE(d.IsPlaying(d.ChannelCount()));
}

TEST_F(AudioDeviceTest, WithoutADeviceTheRunIsSilentAndSaysSoOnce) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    Log::StartCapture();
    Time::SetFrame(0.0f, 10.0, 1);
    AudioDevice& d = AudioDevice::Get();
    EXPECT_FALSE(d.HasDevice());
    EXPECT_FALSE(d.SilentReason().empty());
    EXPECT_TRUE(Log::CapturedContains("runs silently"));

    // Channels keep their state by the clip's length and game time.
    d.Play(0, Tone(1.0f));
    EXPECT_TRUE(d.IsPlaying(0));
    Time::SetFrame(0.5f, 10.5, 2);
    d.Pause(0);
    EXPECT_FALSE(d.IsPlaying(0));
    Time::SetFrame(5.0f, 15.5, 3);
    d.Resume(0);  // 0.5 s left
    EXPECT_TRUE(d.IsPlaying(0));
    Time::SetFrame(0.6f, 16.1, 4);
    EXPECT_FALSE(d.IsPlaying(0));
    d.Play(1, Tone(0.1f), true);
    Time::SetFrame(9.0f, 25.1, 5);
    EXPECT_TRUE(d.IsPlaying(1));  // a loop never ends by itself

    // A second silent run does not say it again.
    Singletons::DestroyAll();
    Log::StartCapture();
    EXPECT_FALSE(AudioDevice::Get().HasDevice());
    EXPECT_FALSE(Log::CapturedContains("runs silently"));
    Time::SetFrame(0.0f, 0.0, 0);
}

TEST_F(AudioDeviceTest, SoundReachesTheOutput) {
    auto file = std::filesystem::temp_directory_path() / ("nailsalon-disk-audio-" + std::to_string(::getpid()) + ".raw");
    std::filesystem::remove(file);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    {
        AudioDevice& d = AudioDevice::Get();
        ASSERT_TRUE(d.HasDevice()) << d.SilentReason();
        d.Play(0, Tone(0.5f, 440.0f, 44100, 0.8f));
        // The driver writes at the device's pace: wait for the whole tone to be in the file
        // (0.5 s of 16-bit stereo), however slowly this machine runs, then close it.
        const std::uintmax_t wanted = 44100 * 2 * 2 * 6 / 10;
        std::error_code ec;
        for (int i = 0; i < 6000 && !(std::filesystem::file_size(file, ec) >= wanted && !ec); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        Singletons::DestroyAll();  // closes the device and the file
    }
    std::ifstream in(file, std::ios::binary);
    std::vector<int16_t> samples;
    int16_t v;
    while (in.read(reinterpret_cast<char*>(&v), sizeof v)) samples.push_back(v);
    std::filesystem::remove(file);
    ASSERT_GT(samples.size(), 44100u);
    int peak = 0;
    for (int16_t s : samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    EXPECT_GT(peak, 10000);  // the 0.8 tone, not silence
}

// A clip turned into the mixer's form in place: the very samples of the device's own conversion,
// except that a loop is resampled as a loop, so its end still leads smoothly into its start
// (resampled plainly, what lies past the ends counts as silence).
TEST(AudioClipConvert, InPlaceGivesTheMixersFormAndALoopKeepsItsJoin) {
    const int from = 22050, to = 44100;
    synth::Signal left(from), right(from);  // one second: 441 whole cycles, loud at both ends
    for (int i = 0; i < from; ++i) {
        left[i] = 0.5f * std::cos(2.0f * float(M_PI) * 441.0f * float(i) / float(from));
        right[i] = 0.4f * std::cos(2.0f * float(M_PI) * 882.0f * float(i) / float(from));
    }
    auto plain = AudioClip::FromStereo("plain", left, right, from);
    auto looped = AudioClip::FromStereo("looped", left, right, from);
    auto reference = plain->ConvertedTo(to);
    ASSERT_NE(reference, nullptr);
    ASSERT_TRUE(plain->ConvertTo(to));
    ASSERT_TRUE(looped->ConvertTo(to, true));
    EXPECT_EQ(plain->samples, reference->samples);
    EXPECT_EQ(plain->ConvertedTo(to).get(), plain.get());  // already in form: nothing more to convert
    EXPECT_EQ(looped->sampleRate, to);
    EXPECT_EQ(looped->channels, 2);
    EXPECT_EQ(looped->name, "looped");
    ASSERT_EQ(looped->Frames(), size_t(to));

    const auto& s = looped->samples;
    const size_t frames = looped->Frames();
    for (size_t c = 0; c < 2; ++c) {
        SCOPED_TRACE(c);
        int step = 0;  // the largest step between neighbours inside the clip
        for (size_t i = 1; i < frames; ++i) step = std::max(step, std::abs(s[2 * i + c] - s[2 * (i - 1) + c]));
        EXPECT_LE(std::abs(s[c] - s[2 * (frames - 1) + c]), step + 2);
        // Far from the join the loop holds what the plain conversion holds.
        const size_t margin = size_t(to) / 100;
        int worst = 0;
        for (size_t i = margin; i + margin < frames; ++i)
            worst = std::max(worst, std::abs(s[2 * i + c] - reference->samples[2 * i + c]));
        EXPECT_LE(worst, 1);
        // And near it, the wave it should be: a cosine at full level at each whole cycle.
        const double level = c == 0 ? 0.5 : 0.4;
        EXPECT_NEAR(s[c], level * 32767, 0.02 * 32767);
        EXPECT_NEAR(s[2 * 100 + c], level * 32767, 0.02 * 32767);          // a whole cycle on
        EXPECT_NEAR(s[2 * (frames - 100) + c], level * 32767, 0.02 * 32767);  // a whole cycle before the end
    }
}

TEST(Synth, DecayingSineFollowsItsFormula) {
    const float hz = 523.25f, tau = 0.2f;
    synth::DecayingSine s(hz, tau, 0.7f);
    float worst = 0.0f;
    for (int i = 0; i < 44100; ++i) {
        double t = i / 44100.0;
        double expected = 0.7 * std::exp(-t / tau) * std::sin(2.0 * M_PI * hz * t);
        worst = std::max(worst, static_cast<float>(std::abs(s.Next() - expected)));
    }
    EXPECT_LT(worst, 2e-3f);
}

TEST(Synth, PartialsTableIsTheSumOfItsSines) {
    auto table = synth::Wavetable::Partials({{4, 1.0f}, {5, 0.5f}, {6, 0.25f}});
    // The table is normalised: compare shapes through the ratio at two points.
    auto raw = [](double x) { return std::sin(2 * M_PI * 4 * x) + 0.5 * std::sin(2 * M_PI * 5 * x) + 0.25 * std::sin(2 * M_PI * 6 * x); };
    double peak = 0.0;
    for (int i = 0; i < 4096; ++i) peak = std::max(peak, std::abs(raw(i / 4096.0)));
    for (double x : {0.013, 0.27, 0.5, 0.81}) EXPECT_NEAR(table.At(static_cast<float>(x)), raw(x) / peak, 2e-3) << x;
    EXPECT_NEAR(synth::Sine(0.25f), 1.0f, 1e-4f);
    EXPECT_NEAR(synth::Sine(-0.25f), -1.0f, 1e-4f);
}

TEST(Synth, EchoOfALoopWrapsToItsStart) {
    synth::Signal s(1000, 0.0f);
    s[950] = 1.0f;
    synth::Echo(s, 100.0f / synth::kSampleRate, 0.5f, 1.0f, true);
    EXPECT_NEAR(s[50], 1.0f, 1e-6f);   // first repeat, 100 samples on, past the end
    EXPECT_NEAR(s[150], 0.5f, 1e-6f);  // second repeat
    synth::Signal cut(1000, 0.0f);
    cut[950] = 1.0f;
    synth::Echo(cut, 100.0f / synth::kSampleRate, 0.5f, 1.0f, false);
    EXPECT_EQ(cut[50], 0.0f);
}

}  // namespace
