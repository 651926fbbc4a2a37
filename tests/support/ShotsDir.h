// The folder the picture tests draw into: the one variable NAILSALON_SHOTS_DIR names it, and each
// picture test writes into its own subfolder there. Without it the picture tests skip (they draw
// for a person to look at; README.md lists them).
#pragma once

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace testsupport {

inline constexpr const char* kShotsDirVariable = "NAILSALON_SHOTS_DIR";

// The picture folder's subfolder `sub` (created), or nothing when the variable is not set.
inline std::optional<std::filesystem::path> ShotsDir(const std::string& sub = {}) {
    const char* dir = std::getenv(kShotsDirVariable);
    if (!dir || !*dir) return std::nullopt;
    std::filesystem::path out = sub.empty() ? std::filesystem::path(dir) : std::filesystem::path(dir) / sub;
    std::filesystem::create_directories(out);
    return out;
}

}  // namespace testsupport
