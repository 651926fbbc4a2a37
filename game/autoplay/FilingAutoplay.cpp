/*
 * Presses and holds on the nail for as long as the filing tool is shown. Next notes the time when
 * the tool first appears and forgets it when the tool goes, so each new appearance gets its own
 * look time before the first touch. After that every call plans a new hold and rest around a
 * slightly different point.
 */
#include "game/autoplay/FilingAutoplay.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Scene.h"
#include "game/phases/FilingSystem.h"

std::optional<Gesture> FilingAutoplay::Next(AutoplayContext& context) {
    engine::GameObject* step = AutoplayView::Visible(context.scene, "FilingStep");
    FilingSystem* filing = step ? step->GetComponent<FilingSystem>() : nullptr;
    const bool fileShown = filing && filing->filingTool && filing->filingTool->activeInHierarchy();
    if (!fileShown) {
        mSeenSince = -1.0;
        return std::nullopt;
    }
    if (mSeenSince < 0.0) mSeenSince = context.time;
    if (context.time - mSeenSince < kLookTime) return std::nullopt;

    // The finger goes on the nail, where the player sees it.
    glm::vec2 at(engine::Screen::Width() * 0.5f, engine::Screen::Height() * 0.45f);
    if (filing->nailHolder)
        if (auto p = AutoplayView::WorldPoint(filing->nailHolder->position())) at = *p;
    at += glm::vec2(static_cast<float>(context.Range(-12, 12)), static_cast<float>(context.Range(-12, 12)));

    std::vector<glm::vec2> wiggle;
    for (int i = 0; i <= 8; ++i) {
        // Different rates for x and y give an uneven drift of at most 6 pixels sideways and 4 up
        // or down.
        const float a = static_cast<float>(i) * 0.8f;
        wiggle.push_back(at + glm::vec2(std::sin(a) * 6.0f, std::cos(a * 1.3f) * 4.0f));
    }
    return Gesture::Drag(wiggle, kHoldFrames).Then(Gesture::Wait(kRestFrames));
}
