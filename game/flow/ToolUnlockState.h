// The tool-unlock phase: shows the file, sticker or machine that the level just played unlocked,
// with its claim video; skipped when there is none, after a VIP level, and when the player
// already owns that tool.
#pragma once

#include "engine/core/Event.h"
#include "game/flow/RewardPhaseState.h"

class ToolUnlockUi;

class ToolUnlockState : public RewardPhaseState {
public:
    ToolUnlockUi* mToolUnlockUi = nullptr;

    void OnEnter() override;
    void OnExit() override;

private:
    engine::Subscription mListening;
};
