// The game's entry point: reads the command line, picks the desktop or headless backend, boots
// the game and runs the frame loop until the player quits or a limit is reached.
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/StartupCache.h"
#include "engine/platform/CommandLine.h"
#include "engine/platform/Platform.h"
#include "game/scene/Boot.h"
#include "game/services/SoundBank.h"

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
    SoundBank::StartSynthesis();  // beside the window and GL start-up, off the first frame's path
    std::string why;
    auto platform = engine::CreatePlatform(cl.config, &why);
    if (!platform) {
        std::fprintf(stderr, "nailsalon: %s\n", why.c_str());
        return 1;
    }
    // Meshes and pictures built from code are kept between runs of this build.
    engine::StartupCache::SetFolder(engine::StartupCache::DefaultFolder());
    engine::Runtime runtime(cl.config, std::move(platform));
    game::Boot(runtime);
    if (!cl.config.firstScene.empty()) runtime.LoadSceneNow(cl.config.firstScene);
    const int code = runtime.Run();  // the save is written when Run returns
    engine::Process::MarkExiting();  // so the tear-down below does not wait for threads
    return code;
}
