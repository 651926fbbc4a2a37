#include "game/autoplay/MarbleAutoplay.h"

#include <cmath>

#include <algorithm>

#include "engine/core/Core.h"
#include "engine/core/Input.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "game/nailart/MarblePaintingController.h"
#include "game/nailart/MarbleScene.h"
#include "game/nailart/StirringController.h"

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
        mStroke = 0;
        mMoves = 0;
        mPlan.clear();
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
        auto* needle = context.scene.FindObjectOfType<StiringController>();
        if (!needle || !needle->config) return Gesture::Wait(10);
        if (mPlan.empty()) mPlan = StirPlan(context.Chance(0.5), 0.2f + 0.02f * static_cast<float>(context.Range(0, 3)));
        if (mStroke >= mPlan.size()) {
            if (auto g = TapButton(targets->stiringDoneButton, 30)) return g;
            return Gesture::Wait(10);
        }
        const glm::vec2 screen(static_cast<float>(engine::Screen::Width()), static_cast<float>(engine::Screen::Height()));
        const glm::vec2 speed(needle->config->moveSpeedX, needle->config->moveSpeedY);
        const glm::vec2 at(needle->position().x, needle->position().z);
        const Stroke& stroke = mPlan[mStroke];
        // The needle's descent in frames at this frame time.
        const float frameTime = std::max(engine::Time::DeltaTime(), 1e-3f);
        const float descent = needle->config->stiringStartDelay / frameTime;
        // Quick moves, let go when the needle is half way down, until it stands at the stroke's
        // start; a needle that will not get there is stirred from where it is.
        if (glm::length(stroke.path.front() - at) > 0.02f && mMoves < 4) {
            ++mMoves;
            glm::vec2 step = stroke.path.front() - at;
            const float most = 0.35f;  // of the dish per drag: the finger stays on the screen
            if (glm::length(step) > most) step *= most / glm::length(step);
            const int quick = std::clamp(static_cast<int>(0.5f * descent), 1, 12);
            return Gesture::Drag(FingerPath({at, at + step}, screen, speed), quick).Then(Gesture::Wait(quick + 2));
        }
        mMoves = 0;
        ++mStroke;
        std::vector<glm::vec2> path = stroke.path;
        path.front() = at;
        const std::vector<glm::vec2> finger = FingerPath(path, screen, speed);
        // Held until the needle is fully down, then the stroke, then a moment for the water.
        const int hold = static_cast<int>(std::ceil(1.25f * descent)) + 1;
        return Gesture::Drag({finger.front(), finger.front()}, hold, false)
            .Then(Gesture::Drag(finger, stroke.frames))
            .Then(Gesture::Wait(mStroke == mPlan.size() ? 40 : 8));
    }
    return std::nullopt;  // dipping plays by itself
}

std::vector<MarbleAutoplay::Stroke> MarbleAutoplay::StirPlan(bool mirror, float spacing) {
    const float m = mirror ? -1.0f : 1.0f;
    std::vector<Stroke> plan;
    // The comb: up, down and up the dish through the rings.
    for (int k = -1; k <= 1; ++k) {
        const float x = m * spacing * static_cast<float>(k);
        const float from = k == 0 ? 0.3f : -0.3f;
        plan.push_back({{{x, from}, {x, -from}}, 45});
    }
    // Across, one way above the middle and back below it.
    plan.push_back({{{m * 0.22f, 0.12f}, {-m * 0.22f, 0.12f}}, 40});
    plan.push_back({{{-m * 0.22f, -0.14f}, {m * 0.22f, -0.14f}}, 40});
    // A loop round the middle.
    Stroke loop{{}, 60};
    for (int k = 0; k <= 24; ++k) {
        const float a = static_cast<float>(k) / 24.0f * 6.2832f;
        loop.path.push_back(0.16f * glm::vec2(m * std::cos(a), std::sin(a)));
    }
    plan.push_back(loop);
    return plan;
}

std::vector<glm::vec2> MarbleAutoplay::FingerPath(const std::vector<glm::vec2>& needlePath, glm::vec2 screen,
                                                  glm::vec2 moveSpeed) {
    std::vector<glm::vec2> finger;
    if (needlePath.empty()) return finger;
    const glm::vec2 scale(screen.y / std::max(moveSpeed.x, 1e-3f), screen.y / std::max(moveSpeed.y, 1e-3f));
    glm::vec2 lo(1e9f), hi(-1e9f);
    for (glm::vec2 p : needlePath) {
        finger.push_back((p - needlePath.front()) * scale);
        lo = glm::min(lo, finger.back());
        hi = glm::max(hi, finger.back());
    }
    // Centred in the band between the bars (a fifth of the screen kept free at the bottom, an
    // eighth at the top): a path no larger than the band stays inside it.
    const glm::vec2 bandLo(0.06f * screen.x, 0.2f * screen.y), bandHi(0.94f * screen.x, 0.87f * screen.y);
    const glm::vec2 shift = 0.5f * (bandLo + bandHi) - 0.5f * (lo + hi);
    for (glm::vec2& p : finger) p += shift;
    return finger;
}
