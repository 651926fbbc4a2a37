// The seam between code that needs a localised text and the localisation manager that owns the
// texts. Code asks Get(key); the manager installs itself as the provider when it is created.
// Until a provider is installed, Get answers the key itself.
#pragma once

#include <functional>
#include <string>

namespace LocalizationLookup {

using Provider = std::function<std::string(const std::string& key)>;

// Installs the function that answers look-ups (nullptr: back to answering the key).
void SetProvider(Provider provider);
// The text for `key` in the current language.
std::string Get(const std::string& key);

}  // namespace LocalizationLookup
