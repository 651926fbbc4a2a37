// The game's sounds, made in code (there are no sound files): the machine buzz, the filing
// rasp, the scrape, the dip, the droplet, the coin, the star, the unlock, the upgrade, the
// button tap and the soft background loop. Each is synthesised once per process on first use
// and kept; RegisterAll puts them under "Audio/<name>" in the run's resources, where the audio
// controller finds them by name. Main thread only (StartSynthesis hands the making to a thread).
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "engine/audio/AudioClip.h"

namespace SoundBank {

inline constexpr const char* kPathPrefix = "Audio/";

// Clip names (the resource path is kPathPrefix + name).
inline constexpr const char* MachineBuzz = "machine_buzz";
inline constexpr const char* FileRasp = "file_rasp";
inline constexpr const char* Scrape = "scrape";
inline constexpr const char* Dip = "dip";
inline constexpr const char* Droplet = "droplet";
inline constexpr const char* Coin = "coin";
inline constexpr const char* Star = "star";
inline constexpr const char* Unlock = "unlock";
inline constexpr const char* Upgrade = "upgrade";
inline constexpr const char* ButtonTap = "button_tap";
inline constexpr const char* BackgroundLoop = "background_loop";

// Every clip name, in the order above.
std::span<const char* const> Names();
// The clip `name` (synthesised on the first call in this process, then shared), already in
// the mixer's form (16-bit stereo at the device's rate), or nullptr for an unknown name.
std::shared_ptr<engine::AudioClip> Get(std::string_view name);
// Synthesises the clip afresh at its recipe's own rate, without keeping it (benchmarks); nullptr
// for an unknown name.
std::shared_ptr<engine::AudioClip> Synthesize(std::string_view name);
// Starts making every clip on a thread of its own, so the work overlaps start-up (the app calls
// it first thing); the first Get takes the results, waiting for them if need be. Main thread.
void StartSynthesis();
// Registers every clip under "Audio/<name>" in this run's resources, synthesising what is not made yet.
void RegisterAll();
// The resource path of a clip name.
std::string PathOf(std::string_view name);

}  // namespace SoundBank
