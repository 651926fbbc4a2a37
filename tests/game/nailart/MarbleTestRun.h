// A run of the marble room on its own: headless, the interface installed (and the renderer
// when GL is wanted), the room built with its own camera, a finger that presses, drags and
// taps in game-view pixels.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Core.h"
#include "engine/fluid/Fluid.h"
#include "engine/platform/Platform.h"
#include "engine/render/Render.h"
#include "engine/ui/Ui.h"
#include "game/nailart/FluidSimulation.h"
#include "game/nailart/MarbleScene.h"

namespace marbletest {

struct MarbleRun {
    // `render`: a GL context (the GPU fluid needs one); `draw`: frames are drawn too.
    // fluidSize: the fluid grid's side (0: the game's own)
    explicit MarbleRun(bool render, std::string fluid = "cpu", bool draw = false, int fluidSize = 0) {
        cfg = engine::RunConfig{.headless = true, .width = 540, .height = 960, .render = render, .seed = 3,
                                .gameArgs = {"fluid=" + fluid}};
        if (fluidSize > 0) cfg.gameArgs.push_back("fluid-size=" + std::to_string(fluidSize));
        rt = std::make_unique<engine::Runtime>(cfg, engine::CreatePlatform(cfg));
        if (draw && rt->platform().HasGraphics()) renderer = engine::Renderer::Install(*rt);
        engine::UiSystem::Install(*rt);
        scene = BuildMarbleScene({.ownCamera = true});
        rt->Step();
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) rt->Step();
    }
    void Wait(double seconds) { Step(static_cast<int>(seconds * 60.0 + 0.5)); }
    void Press(glm::vec2 p) {
        rt->QueuePointer({engine::PointerEvent::Kind::Press, p});
        Step();
    }
    void MoveTo(glm::vec2 p) {
        rt->QueuePointer({engine::PointerEvent::Kind::Move, p});
        Step();
    }
    void Release(glm::vec2 p) {
        rt->QueuePointer({engine::PointerEvent::Kind::Release, p});
        Step();
    }
    void Tap(glm::vec2 p) {
        Press(p);
        Release(p);
    }
    bool TapButton(const engine::Button* b) {
        glm::vec2 p;
        if (!MarbleTargets::ButtonPoint(b, p)) return false;
        Tap(p);
        return true;
    }
    engine::Fluid* Fluid() const { return scene.fluid ? scene.fluid->gameObject().GetComponent<engine::Fluid>() : nullptr; }

    engine::Renderer* renderer = nullptr;
    engine::RunConfig cfg;
    std::unique_ptr<engine::Runtime> rt;
    MarbleScene scene;
};

}  // namespace marbletest
