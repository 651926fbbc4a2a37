/*
 * Walks a fixed list of button paths, one at a time. Target turns a path into a point, NextTap
 * counts its own calls to decide when to tap or retry, and HubTourAutoplay wraps the result in
 * gestures while no level is being played.
 */
#include "game/autoplay/HubTour.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/flow/GameFlow.h"
#include "game/base/DebugLogger.h"

// Order matters: NextTap looks only for the current entry or the one before it, so each button has
// to be reachable from the screen the previous tap leaves.
std::vector<std::string> HubTour::DefaultSteps() {
    return {
        "btn_salon",
        "ScreensCanvas/SalonUi/btn_back",
        "btn_tools",
        "ScreensCanvas/ToolsUi/tab_filer",
        "ScreensCanvas/ToolsUi/tab_machine",
        "ScreensCanvas/ToolsUi/btn_back",
        "btn_collection",
        "ScreensCanvas/CollectionUi/tab_powder",
        "ScreensCanvas/CollectionUi/tab_nail",
        "ScreensCanvas/CollectionUi/btn_back",
        "btn_settings",
        "ScreensCanvas/SettingsUi/btn_back",
    };
}

HubTour::HubTour(std::vector<std::string> steps) : mSteps(std::move(steps)) {}

std::optional<glm::vec2> HubTour::Target(const engine::Scene& scene, const std::string& path) {
    engine::GameObject* obj = scene.Find(path);
    if (!obj || !obj->activeInHierarchy()) return std::nullopt;
    auto* rt = obj->GetComponent<engine::RectTransform>();
    if (!rt) return std::nullopt;
    // An object without a Button still counts as a target; only a Button that is not interactable
    // rules it out.
    if (auto* button = obj->GetComponent<engine::Button>(); button && !button->IsInteractable()) return std::nullopt;
    const engine::UiRect r = rt->screenRect();
    if (r.width <= 0.0f || r.height <= 0.0f) return std::nullopt;
    return r.center();
}

std::optional<glm::vec2> HubTour::NextTap(const engine::Scene& scene) {
    if (Done()) return std::nullopt;
    std::optional<glm::vec2> at = Target(scene, mSteps[mNext]);
    if (!at) {
        // With kRetryFrames at 180, the 181st miss in a row repeats the previous tap and mNext
        // stays put. The first step has no earlier button, so it just waits.
        mSettled = 0;
        // The last tap did not take (the screen never changed): tap that button again.
        if (mNext > 0 && ++mWaiting > kRetryFrames) {
            mWaiting = 0;
            if (auto again = Target(scene, mSteps[mNext - 1])) {
                DebugLogger::Log("HubTour", "NextTap -> tapping again", "target", mSteps[mNext - 1]);
                return again;
            }
        }
        return std::nullopt;
    }
    mWaiting = 0;
    // One miss resets this count, so the tap comes on the 12th successful call in a row. mNext
    // advances as the point is handed out, which means the final tap is never retried.
    if (++mSettled < kSettleFrames) return std::nullopt;
    mSettled = 0;
    DebugLogger::Log("HubTour", "NextTap", "target", mSteps[mNext]);
    ++mNext;
    return at;
}

std::optional<Gesture> HubTourAutoplay::Next(AutoplayContext& context) {
    if (tour.Done()) {
        if (!mReported) {
            mReported = true;
            DebugLogger::Log("HubTour", "every hub screen visited");
        }
        return std::nullopt;
    }
    GameFlow* flow = AutoplayView::Flow(context.scene);
    // A level (a new player starts in one) is the other players' business; the tour waits for the hub.
    if (!flow || flow->CurrentStateId() == GameState::Play) return std::nullopt;
    if (std::optional<glm::vec2> at = tour.NextTap(context.scene)) return Gesture::Tap(*at);
    return Gesture::Wait(1);
}
