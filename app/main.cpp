// The game's entry point: reads the command line, picks the desktop or headless backend, boots
// the game and runs the frame loop until the player quits or a limit is reached.
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/CommandLine.h"
#include "engine/platform/Platform.h"
#include "game/scene/Boot.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    engine::CommandLine cl = engine::ParseCommandLine(args);
    if (cl.help) {
        std::fputs(engine::Usage().c_str(), stdout);
        return 0;
    }
    if (!cl.error.empty()) {
        std::fprintf(stderr, "nailsalon: %s\n\n%s", cl.error.c_str(), engine::Usage().c_str());
        return 2;
    }
    engine::Log::SetEnabled(cl.config.log);
    std::string why;
    auto platform = engine::CreatePlatform(cl.config, &why);
    if (!platform) {
        std::fprintf(stderr, "nailsalon: %s\n", why.c_str());
        return 1;
    }
    engine::Runtime runtime(cl.config, std::move(platform));
    game::Boot(runtime);
    return runtime.Run();
}
