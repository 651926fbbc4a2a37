// The stored progress record: any text is refused or read, and a record read once is written and
// read back to the same record.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "game/progress/ProgressData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string problem;
    auto record = ProgressData::FromJson(text, &problem);
    if (!record) return 0;
    const std::string stored = record->ToJson();
    auto again = ProgressData::FromJson(stored, &problem);
    if (!again || again->ToJson() != stored) std::abort();
    return 0;
}
