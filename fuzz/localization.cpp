// A localisation file: any content is read into a table or refused, and look-ups answer.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>

#include "game/services/LocalizationManager.h"
#include "tests/support/TempRoot.h"

// The manager picks the interface's fonts when it wakes in a scene; the fuzzer only reads files,
// so the font layer (and its system font look-up) stays out of this program.
namespace engine::Fonts {
void SetLanguage(std::string_view) {}
}  // namespace engine::Fonts

// The temporary folder works whatever the caller's TMPDIR says.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    testsupport::UseAWorkingTempFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    namespace fs = std::filesystem;
    static const fs::path file = fs::temp_directory_path() / ("nailsalon-fuzz-texts-" + std::to_string(::getpid()) + ".json");
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    LocalizationManager texts;
    texts.LoadFile(file);
    (void)texts.GetLocalizedValue("day");
    (void)texts.GetLocalizedValue("");
    return 0;
}
