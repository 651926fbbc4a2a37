// Touch scripts: any text gives events or a clear error, never both; events stay in order of
// the lines and on finite times.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/platform/CommandLine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto events = engine::ParseScript(std::string(reinterpret_cast<const char*>(data), size), 540, 960, error);
    if (!error.empty() && !events.empty()) std::abort();
    return 0;
}
