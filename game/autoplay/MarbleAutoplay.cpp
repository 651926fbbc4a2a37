#include "game/autoplay/MarbleAutoplay.h"

#include <cmath>

#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "game/nailart/MarblePaintingController.h"
#include "game/nailart/MarbleScene.h"

namespace {
// The sub-step whose window is open, or None.
MarblePaintingSubState OpenStep(engine::Scene& scene) {
    for (MarblePaintingWindow* w : scene.FindObjectsOfType<MarblePaintingWindow>())
        if (w->_isOpen && w->gameObject().activeInHierarchy()) return w->assosiatedStep;
    return MarblePaintingSubState::None;
}

std::optional<Gesture> TapButton(const engine::Button* b, int wait) {
    glm::vec2 p;
    if (!b || !b->interactable || !MarbleTargets::ButtonPoint(b, p)) return std::nullopt;
    return Gesture::Tap(p).Then(Gesture::Wait(wait));
}
}  // namespace

std::optional<Gesture> MarbleAutoplay::Next(AutoplayContext& context) {
    auto* targets = context.scene.FindObjectOfType<MarbleTargets>();
    const MarblePaintingSubState step = targets ? OpenStep(context.scene) : MarblePaintingSubState::None;
    if (step == MarblePaintingSubState::None) {
        mPoured = 0;
        mStrokes = 0;
        return std::nullopt;
    }
    if (step == MarblePaintingSubState::Pouring) {
        if (mPoured >= kColourRounds || targets->colorButtons.empty()) {
            if (auto g = TapButton(targets->pouringDoneButton, 20)) return g;
            // Not enough droplets yet: one more on the water.
            return Gesture::Tap(targets->DishPoint({0.15f, -0.1f})).Then(Gesture::Wait(40));
        }
        const size_t colour = static_cast<size_t>(context.Range(0, static_cast<int>(targets->colorButtons.size()) - 1));
        auto g = TapButton(targets->colorButtons[colour], 120);
        if (!g) return Gesture::Wait(10);
        ++mPoured;
        // The colour pours itself once; a tap on the water adds a second droplet of it.
        const glm::vec2 at{0.4f * static_cast<float>(context.Range(-1, 1)), 0.3f * static_cast<float>(context.Range(-1, 1))};
        return g->Then(Gesture::Tap(targets->DishPoint(at))).Then(Gesture::Wait(60));
    }
    if (step == MarblePaintingSubState::Stiring) {
        const float r = targets->DishScreenRadius();
        const glm::vec2 c = targets->DishPoint();
        if (mStrokes < 4) {
            const float y = (-0.45f + 0.3f * static_cast<float>(mStrokes)) * r;
            const float x0 = (mStrokes % 2 ? 0.7f : -0.7f) * r;
            ++mStrokes;
            // Held a moment first: the needle goes fully down only while held.
            return Gesture::Drag({c + glm::vec2(x0, y), c + glm::vec2(x0, y)}, 24, false)
                .Then(Gesture::Drag({c + glm::vec2(x0, y), c + glm::vec2(-x0, y)}, 40));
        }
        if (mStrokes == 4) {
            ++mStrokes;
            std::vector<glm::vec2> loop;
            for (int k = 0; k <= 24; ++k) {
                const float a = static_cast<float>(k) / 24.0f * 6.2832f;
                loop.push_back(c + 0.35f * r * glm::vec2(std::cos(a), std::sin(a)));
            }
            return Gesture::Drag({loop.front(), loop.front()}, 24, false).Then(Gesture::Drag(loop, 60));
        }
        if (auto g = TapButton(targets->stiringDoneButton, 30)) return g;
        return Gesture::Wait(10);
    }
    return std::nullopt;  // dipping plays by itself
}
