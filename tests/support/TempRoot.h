// The temporary folder of a test program. The standard library takes it from TMPDIR (then TMP,
// TEMP, TEMPDIR) and throws when the variable names no folder; a caller's stale TMPDIR is no
// fault of the program under test, so a test program checks the variables once at start and
// points TMPDIR at a folder that exists: the first variable that names one, else /tmp. The
// shells and programs a test starts inherit the same answer.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace testsupport {

inline void UseAWorkingTempFolder() {
    for (const char* name : {"TMPDIR", "TMP", "TEMP", "TEMPDIR"}) {
        const char* value = std::getenv(name);
        if (!value) continue;
        std::error_code ec;
        if (*value && std::filesystem::is_directory(value, ec)) {
            ::setenv("TMPDIR", value, 1);
            return;
        }
    }
    ::setenv("TMPDIR", "/tmp", 1);
}

}  // namespace testsupport
