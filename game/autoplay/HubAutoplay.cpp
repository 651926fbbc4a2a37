/*
 * Chooses the next hub gesture from the flow state, then popups, then the buttons on screen, with
 * the first match winning. Back is returned only after a state has lasted kLookTime, and a guest's
 * answer comes before starting the level.
 */
#include "game/autoplay/HubAutoplay.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/flow/GameFlow.h"
#include "game/uikit/PopupManager.h"

std::optional<Gesture> HubAutoplay::Next(AutoplayContext& context) {
    GameFlow* flow = AutoplayView::Flow(context.scene);
    if (!flow || !flow->CurrentStateId()) return std::nullopt;
    const GameState state = *flow->CurrentStateId();
    // mLastState starts at -1, so the first call stamps the clock too; after that only a change of
    // state restarts it, not a popup opening.
    if (static_cast<int>(state) != mLastState) {
        mLastState = static_cast<int>(state);
        mScreenSince = context.time;
    }
    if (state == GameState::Play) return std::nullopt;

    const bool looked = context.time - mScreenSince >= kLookTime;
    if (state != GameState::Hub) return looked ? std::optional(Gesture::Back()) : std::nullopt;

    if (PopupManager* popups = PopupManager::Instance(); popups && popups->OpenCount() > 0)
        return looked ? std::optional(Gesture::Back()) : std::nullopt;

    // A VIP guest waits for an answer: watch the video most of the time, sometimes decline.
    auto video = AutoplayView::UiPoint(context.scene, "btn_rvVIP");
    auto skip = AutoplayView::UiPoint(context.scene, "btn_skipVIP");
    // Both buttons must be found, otherwise the code falls through to tapToStart.
    if (video && skip) return Gesture::Tap(context.Chance(vipTakeChance) ? *video : *skip).Then(Gesture::Wait(30));

    if (auto play = AutoplayView::UiPoint(context.scene, "tapToStart")) return Gesture::Tap(*play).Then(Gesture::Wait(30));
    return std::nullopt;
}
