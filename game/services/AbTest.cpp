/*
 * Makes the run's single holder, whose constructor writes to Progress: VIP flags are cleared only
 * if a layered-nails level is stored, and otherwise stay as they were.
 */
#include "game/services/AbTest.h"

#include "game/progress/Progress.h"
#include "game/base/DebugLogger.h"

AbTest& AbTest::Instance() { return engine::Single<AbTest>::Get(); }

AbTest::AbTest() {
    Progress& p = Progress::Instance();
    if (p.IS_LayeredNails_LEVEL()) {
        DebugLogger::Log("AbTest", "clearing a stored layered-nails level and the VIP flags");
        p.SetIS_LayeredNails_LEVEL(false);
        p.SetIS_VIP_LEVEL(false);
        p.SetIS_VIP_SPAWNED(false);
        p.SetIS_VIP_PROGRESS(false);
    }
}
