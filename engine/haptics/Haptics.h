// Front door of the haptics layer: light, medium and heavy impulses. A connected gamepad with
// rumble plays them; without one they are only recorded. Every impulse is counted either way,
// so tests and tools can see what the game asked for. The game's on/off switch is not here:
// the game's haptics manager decides whether to ask. Per run (engine::Single); main thread only.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>

namespace engine {

enum class HapticImpact { Light, Medium, Heavy };

// Strength and length of each impulse when a gamepad plays it.
struct HapticsSettings {
    float lightStrength = 0.25f, mediumStrength = 0.55f, heavyStrength = 1.0f;  // 0 to 1
    uint32_t lightMs = 20, mediumMs = 35, heavyMs = 60;
    double gamepadScanSeconds = 2.0;  // how often to look for a newly connected gamepad
    size_t historySize = 256;         // recent impulses kept
};

class Haptics {
public:
    // One impulse the game asked for.
    struct Record {
        HapticImpact impact;
        double time;  // game seconds
    };

    // The haptics of this run.
    static Haptics& Get();
    ~Haptics();
    Haptics(const Haptics&) = delete;
    Haptics& operator=(const Haptics&) = delete;

    // Plays one impulse on the gamepad (when there is one) and records it.
    void Impulse(HapticImpact impact);
    // Impulses of one strength since the run began (or since ResetCounts).
    int Count(HapticImpact impact) const { return mCounts[static_cast<size_t>(impact)]; }
    // All impulses since the run began (or since ResetCounts).
    int TotalCount() const { return mCounts[0] + mCounts[1] + mCounts[2]; }
    // The most recent impulses, oldest first (at most settings().historySize).
    const std::deque<Record>& Recent() const { return mRecent; }
    // Forgets the counts and the history.
    void ResetCounts();
    // True when a gamepad with rumble is connected and used.
    bool HasGamepad() const { return mPad != nullptr; }
    const HapticsSettings& settings() const { return mSettings; }

private:
    template <class T>
    friend class Single;
    Haptics();
    void FindGamepad();
    void CloseGamepad();

    HapticsSettings mSettings;
    std::array<int, 3> mCounts{};
    std::deque<Record> mRecent;
    void* mPad = nullptr;         // SDL_GameController*
    bool mUsePads = false;        // headless runs never touch gamepads
    bool mSdlInit = false;
    double mLastScan = -1e9;      // real seconds
};

}  // namespace engine
