/*
 * Keeps one process-wide provider function and sends each look-up through it, falling back to the
 * key or the caller's text when none is installed.
 */
#include "game/base/LocalizationLookup.h"

namespace LocalizationLookup {
namespace {
// Built on first use, so a look-up during static initialisation finds a valid, empty provider.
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

std::string GetOr(const std::string& key, const std::string& fallback) {
    auto& p = Current();
    if (!p) return fallback;
    std::string v = p(key);
    return (v.empty() || v == kMissingText) ? fallback : v;
}

// The search resumes after the inserted text, so an argument that itself contains "{0}" cannot
// loop forever.
std::string Format(std::string text, std::initializer_list<std::string> args) {
    size_t index = 0;
    for (const std::string& arg : args) {
        std::string token = "{" + std::to_string(index++) + "}";
        for (size_t at = text.find(token); at != std::string::npos; at = text.find(token, at + arg.size()))
            text.replace(at, token.size(), arg);
    }
    return text;
}

}  // namespace LocalizationLookup
