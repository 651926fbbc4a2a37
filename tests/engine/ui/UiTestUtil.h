// Shared set-up of the interface tests: a headless run (540 x 960 game view, so one canvas unit
// is half a pixel) with the interface system installed, a root canvas, and pointer helpers that
// press through the runtime's queue as a player's finger would.
#pragma once

#include <gtest/gtest.h>

#include "engine/core/Core.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Ui.h"

namespace uitest {

struct Run {
    explicit Run(bool render = false)
        : cfg{.headless = true, .render = render}, rt(cfg, engine::CreatePlatform(cfg)),
          ui(engine::UiSystem::Install(rt)) {
        engine::GameObject& go = engine::CreateGameObject("Canvas");
        canvas = &go.AddComponent<engine::Canvas>();
        root = &engine::RectTransform::Of(go);
    }

    // A centred image child of `parent` (the canvas when null), size and position in canvas units.
    engine::Image& AddImage(const std::string& name, glm::vec2 size, glm::vec2 pos = {0, 0},
                            engine::Transform* parent = nullptr) {
        engine::RectTransform& r = engine::CreateUiObject(name, parent ? parent : &root->transform());
        r.CenterIn(size, pos);
        return r.gameObject().AddComponent<engine::Image>();
    }
    // A centred button with an image, counting its clicks into `clicks`.
    engine::Button& AddButton(const std::string& name, glm::vec2 size, glm::vec2 pos, int& clicks,
                              engine::Transform* parent = nullptr) {
        engine::Image& img = AddImage(name, size, pos, parent);
        auto& b = img.gameObject().AddComponent<engine::Button>();
        b.onClick.AddListener([&clicks] { ++clicks; });
        return b;
    }

    void Press(glm::vec2 p) { rt.QueuePointer({engine::PointerEvent::Kind::Press, p}); rt.Step(); }
    void Move(glm::vec2 p) { rt.QueuePointer({engine::PointerEvent::Kind::Move, p}); rt.Step(); }
    void Release(glm::vec2 p) { rt.QueuePointer({engine::PointerEvent::Kind::Release, p}); rt.Step(); }
    void Tap(glm::vec2 p) { Press(p); Release(p); }
    // Moves from a to b over `steps` frames while held.
    void DragTo(glm::vec2 a, glm::vec2 b, int steps) {
        for (int i = 1; i <= steps; ++i) Move(a + (b - a) * (static_cast<float>(i) / static_cast<float>(steps)));
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) rt.Step();
    }

    engine::RunConfig cfg;
    engine::Runtime rt;
    engine::UiSystem& ui;
    engine::Canvas* canvas = nullptr;
    engine::RectTransform* root = nullptr;
};

// Centre of the game view in pixels.
inline glm::vec2 ScreenCentre() { return {270.0f, 480.0f}; }

}  // namespace uitest
