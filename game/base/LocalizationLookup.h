// The seam between code that needs a localised text and the localisation manager that owns the
// texts. Code asks Get(key); the manager installs itself as the provider when it is created and
// removes itself when it goes. Until a provider is installed, Get answers the key itself.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>

namespace LocalizationLookup {

// What the localisation manager answers for a key it does not have.
inline constexpr const char* kMissingText = "Localized text not found";

using Provider = std::function<std::string(const std::string& key)>;

// Installs the function that answers look-ups (nullptr: back to answering the key).
void SetProvider(Provider provider);
// True while a provider is installed.
bool HasProvider();
// The text for `key` in the current language.
std::string Get(const std::string& key);
// The text for `key`, or `fallback` while no provider answers for it (none installed, or the
// key missing from the table).
std::string GetOr(const std::string& key, const std::string& fallback);
// `text` with "{0}", "{1}", ... replaced by the arguments in order.
std::string Format(std::string text, std::initializer_list<std::string> args);

}  // namespace LocalizationLookup
