// The command line: any arguments (one a line) give a configuration, help, or an error message.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "engine/platform/CommandLine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> args;
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    for (std::string line; std::getline(in, line);) args.push_back(line);
    engine::CommandLine cl = engine::ParseCommandLine(args);
    if (cl.error.empty() && !cl.help) {
        if (cl.config.width < 90 || cl.config.height < 160) std::abort();
        if (cl.config.frameTime <= 0 || cl.config.frameTime > 1) std::abort();
    }
    return 0;
}
