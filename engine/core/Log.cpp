/*
 * Sends lines to stderr and, while a capture runs, to a list in memory. Write prints only when
 * enabled and Error prints regardless, but both feed the capture independently of printing.
 */
#include "engine/core/Log.h"

#include <cstdio>

namespace engine::Log {
namespace {
bool gEnabled = false;
bool gCapturing = false;
std::vector<std::string> gLines;
}  // namespace

void SetEnabled(bool enabled) { gEnabled = enabled; }
bool Enabled() { return gEnabled; }

void Write(std::string_view line) {
    if (gCapturing) gLines.emplace_back(line);
    if (gEnabled) {
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fputc('\n', stderr);
    }
}

void Error(std::string_view line) {
    if (gCapturing) gLines.emplace_back(line);
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
}

// Clearing here as well lets a second start without a stop begin from an empty list.
void StartCapture() { gCapturing = true; gLines.clear(); }
void StopCapture() { gCapturing = false; gLines.clear(); }
const std::vector<std::string>& Captured() { return gLines; }
bool CapturedContains(std::string_view text) {
    for (auto& l : gLines)
        if (l.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace engine::Log
