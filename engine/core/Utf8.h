// UTF-8 checks for text read from outside (saved files): valid text passes through unchanged,
// each byte that cannot start or continue a valid sequence becomes U+FFFD.
#pragma once

#include <string>
#include <string_view>

namespace engine {

// True when `text` is well-formed UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF).
bool IsValidUtf8(std::string_view text);
// `text` with every invalid byte replaced by U+FFFD (the replacement character).
std::string RepairUtf8(std::string_view text);

}  // namespace engine
