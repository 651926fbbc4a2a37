// The game's data files (data/ in the source tree: the localisation texts) as built into the
// binary, so a copied or installed game needs no folder beside it. The build regenerates the
// table whenever a file of data/ changes (cmake/EmbedFiles.cmake).
#pragma once

#include <optional>
#include <string_view>

namespace game {

// The bytes of a data file by its path below data/ ("Localization/localization_en.json"); none
// when the build holds no such file.
std::optional<std::string_view> EmbeddedDataFile(std::string_view relativePath);

}  // namespace game
