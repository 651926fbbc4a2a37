/*
 * Keeps the single provider that SetProvider swaps and Get calls.
 */
#include "game/services/LocalizationLookup.h"

namespace LocalizationLookup {
namespace {
// Built on first use, so static initialisation order does not matter.
Provider& Current() {
    static Provider provider;
    return provider;
}
}  // namespace

void SetProvider(Provider provider) { Current() = std::move(provider); }

bool HasProvider() { return static_cast<bool>(Current()); }

std::string Get(const std::string& key) {
    auto& p = Current();
    return p ? p(key) : key;
}

}  // namespace LocalizationLookup
