#include "engine/render/GlContext.h"

#include "engine/core/Runtime.h"
#include "engine/core/Singleton.h"

namespace engine::gl {

namespace {
uint64_t gGeneration = 0;
uint64_t gAlive = 0;  // the generation whose context is alive, 0 when none

// Lives as long as the run's per-run singletons, which go before the GL context does.
struct ContextLife {
    ContextLife() { gAlive = ++gGeneration; }
    ~ContextLife() { gAlive = 0; }
};
}  // namespace

uint64_t Current() {
    Runtime* rt = Runtime::Current();
    if (!rt || !rt->platform().HasGraphics()) return 0;
    Single<ContextLife>::Get();
    return gAlive;
}

// At process exit the context goes with the process: deleting its objects one by one first
// would only make the exit wait.
bool Alive(uint64_t gen) { return gen != 0 && gen == gAlive && !Process::Exiting(); }

bool HasCompute() {
    Runtime* rt = Runtime::Current();
    return rt && rt->platform().HasGraphics() && rt->platform().GlVersion() >= 43;
}

}  // namespace engine::gl
