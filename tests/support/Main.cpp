// Test entry point: every test starts with fresh per-run singletons, an empty in-memory
// preference store and no log capture, whatever the test before it left behind; and the
// temporary folder works whatever the caller's TMPDIR says.
//
// Meshes and pictures the game builds from its code at start are kept between the test runs of
// one program when NAILSALON_CACHE_DIR names a folder (ctest sets it to the build folder's
// startup-cache/): the first test of each program builds them, the others read them. Run by
// hand, without the variable, every test builds them afresh.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Singleton.h"
#include "engine/core/StartupCache.h"
#include "support/TempRoot.h"

namespace {
class FreshState : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { Clean(); }
    void OnTestEnd(const ::testing::TestInfo&) override { Clean(); }
    static void Clean() {
        engine::Singletons::DestroyAll();
        engine::PlayerPrefs::UseStore(nullptr);
        engine::PlayerPrefs::Store().DeleteAll();
        engine::Log::StopCapture();
        engine::StartupCache::SetFolder(CacheFolder());
    }
    static const std::filesystem::path& CacheFolder() {
        static const std::filesystem::path folder = [] {
            const char* dir = std::getenv("NAILSALON_CACHE_DIR");
            // A folder of each program's own: the cache keeps one build's entry under a key.
            return dir && *dir && !engine::StartupCache::ProgramId().empty()
                       ? std::filesystem::path(dir) / engine::StartupCache::ProgramId()
                       : std::filesystem::path();
        }();
        return folder;
    }
};
}  // namespace

int main(int argc, char** argv) {
    testsupport::UseAWorkingTempFolder();
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshState);
    return RUN_ALL_TESTS();
}
