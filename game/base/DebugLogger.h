// The game's log lines: "Lumo:: <Class>:: <what happened>", one engine log line per call.
// Silent unless the engine's logging is on (--log), as in a release build.
#pragma once

#include <sstream>
#include <string>
#include <string_view>

#include "engine/core/Log.h"

namespace DebugLogger {

// Logs "Lumo:: <className>:: <message>".
inline void Log(std::string_view className, std::string_view message) {
    std::string line;
    line.reserve(8 + className.size() + message.size());
    line += "Lumo:: ";
    line += className;
    line += ":: ";
    line += message;
    engine::Log::Write(line);
}

// Logs "Lumo:: <className>:: <what> -> <name> = <value>".
template <class T>
inline void Log(std::string_view className, std::string_view what, std::string_view name, const T& value) {
    std::ostringstream os;
    os << what << " -> " << name << " = ";
    if constexpr (std::is_same_v<T, bool>) os << (value ? "True" : "False");
    else os << value;
    Log(className, os.str());
}

}  // namespace DebugLogger
