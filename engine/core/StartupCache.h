// Results of start-up work that depends only on the program itself (meshes and pictures a game
// builds from its own code), kept between runs so that the next start reads them instead of
// building them again.
//
// An entry is used only when it was written by this very build of the program (its build id),
// under the same key, and its bytes check out (lengths and a checksum); anything else (a missing,
// short, corrupt, foreign or stale file) is ignored, and the caller builds the result and stores
// it anew. A file is written whole to a temporary name and renamed into place, so a run killed
// mid-write leaves the old entry or none. Keys are the program's own names, made safe as file
// names. Calls for one key must not overlap. Off until a folder is set (tests and tools build
// everything fresh).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::StartupCache {

// The folder entries live in (made when the first entry is stored); empty turns the cache off.
void SetFolder(std::filesystem::path folder);
const std::filesystem::path& Folder();
// The folder for the cache of a desktop run: $NAILSALON_CACHE_DIR when set (empty: none), else
// $XDG_CACHE_HOME/nailsalon, else ~/.cache/nailsalon.
std::filesystem::path DefaultFolder();

// The bytes stored under `key` by this build, or nothing.
std::optional<std::vector<uint8_t>> Load(std::string_view key);
// Stores the bytes under `key` for this build (false when the cache is off or the write failed).
bool Store(std::string_view key, const std::vector<uint8_t>& bytes);

// This program's build id as hex (empty when it has none; the cache is off then).
const std::string& ProgramId();
// Largest entry accepted (a bigger length in a file is taken as corrupt).
constexpr uint64_t kMaxEntryBytes = 64ull << 20;

}  // namespace engine::StartupCache
