// The Settings top-level state: shows its screen on entry and hides it on exit; the back key and the
// screen's back button return to the hub. The camera rig's default blend time is set to 0 s on the way back.
#pragma once

#include "engine/core/Event.h"
#include "game/states/State.h"

namespace engine {
class GameObject;
}

class GameFlowConductor;
class SettingsUi;

class SettingsState : public State {
public:
    SettingsUi* mSettingsUi = nullptr;  // the screen (hidden when the state is created)
    engine::GameObject* mainCamera = nullptr;  // carries the camera rig's brain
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
