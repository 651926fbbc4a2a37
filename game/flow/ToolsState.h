// The Tools top-level state: shows its screen on entry and hides it on exit; the back key and the
// screen's back button return to the hub.
#pragma once

#include "engine/core/Event.h"
#include "game/states/State.h"

class GameFlowConductor;
class ToolsUi;

class ToolsState : public State {
public:
    ToolsUi* mToolsUi = nullptr;  // the screen (hidden when the state is created)

    // Times this state was entered in this run (for tests and tools).
    int enterCount = 0;

    void Awake() override;
    void OnDestroy() override;
    void OnEnter() override;
    void OnExit() override;
    bool OnBackButtonPressed() override;
    // The screen's back button.
    void OnBackClicked();

private:
    GameFlowConductor* mGameFlow = nullptr;
    engine::Subscription mBackSub;
};
