// Test entry point: every test starts with fresh per-run singletons, an empty in-memory
// preference store and no log capture, whatever the test before it left behind; and the
// temporary folder works whatever the caller's TMPDIR says.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Singleton.h"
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
    }
};
}  // namespace

int main(int argc, char** argv) {
    testsupport::UseAWorkingTempFolder();
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshState);
    return RUN_ALL_TESTS();
}
