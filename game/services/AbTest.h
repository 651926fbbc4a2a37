// Run-time flags shared between steps that do not know each other (the A/B-test holder). When
// made it clears a stored layered-nails level together with the VIP flags. Per run
// (AbTest::Instance()); GameServices::Start makes it at start-up.
#pragma once

#include "engine/core/Singleton.h"

class AbTest {
public:
    // The holder of this run.
    static AbTest& Instance();
    // True when the holder was made in this run.
    static bool Exists() { return engine::Single<AbTest>::Exists(); }
    AbTest(const AbTest&) = delete;
    AbTest& operator=(const AbTest&) = delete;
    ~AbTest() = default;

    // Set by the powder choice when a glow powder is picked; read by the celebration and
    // cleared when the scoring screen closes.
    bool pickedGlowPoder = false;

private:
    template <class T>
    friend class engine::Single;
    AbTest();
};
