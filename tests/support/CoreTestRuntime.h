// A headless runtime with no drawing, for tests of the engine's core: step frames at 60 per
// second and look at what the scene did.
#pragma once

#include <memory>

#include "engine/core/Core.h"

namespace coretest {

// The cheapest platform: no window, no GL, fixed frame time.
class NullPlatform final : public engine::Platform {
public:
    void Poll(engine::PlatformEvents&) override {}
    bool HasGraphics() const override { return false; }
    glm::ivec2 DrawableSize() const override { return {540, 960}; }
    engine::ViewRect View() const override { return {}; }
    double Seconds() const override { return 0.0; }
    bool Headless() const override { return true; }
};

inline std::unique_ptr<engine::Runtime> MakeRuntime(engine::RunConfig cfg = {}) {
    cfg.headless = true;
    cfg.render = false;
    return std::make_unique<engine::Runtime>(std::move(cfg), std::make_unique<NullPlatform>());
}

// Steps `seconds` of game time (at the runtime's frame time).
inline void StepSeconds(engine::Runtime& rt, double seconds) {
    int frames = static_cast<int>(seconds / rt.config().frameTime + 0.5);
    for (int i = 0; i < frames; ++i) rt.Step();
}

}  // namespace coretest
