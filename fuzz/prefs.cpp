// The preference file: whatever is on disk, the store opens (setting a broken file aside), keeps
// working in memory and writes a file it can read back.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "tests/support/TempRoot.h"

// The temporary folder works whatever the caller's TMPDIR says.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    testsupport::UseAWorkingTempFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    namespace fs = std::filesystem;
    static const fs::path dir = fs::temp_directory_path() / ("nailsalon-fuzz-prefs-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path file = dir / "prefs.json";
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    {
        engine::PrefStore store(file);
        store.SetInt("fuzz", 7);
        store.SetString("progress", std::string(reinterpret_cast<const char*>(data), size));
        store.FlushIfDirty();
    }
    engine::PrefStore reread(file);
    if (reread.GetInt("fuzz", 0) != 7) std::abort();
    // Text that is UTF-8 comes back as it was; other bytes come back replaced.
    const std::string text(reinterpret_cast<const char*>(data), size);
    bool utf8 = true;
    try {
        (void)nlohmann::json(text).dump();
    } catch (...) {
        utf8 = false;
    }
    if (utf8 && reread.GetString("progress", "") != text) std::abort();
    return 0;
}
