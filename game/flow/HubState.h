// The hub top-level state: between levels the salon with its customer, the hub screen and the
// buttons that lead to the other screens. It decides when a customer (regular or VIP) is
// spawned, starts the level, routes the hub buttons and shows the exit confirmation on the back
// key. Lives on the GameFlow object; the scene sets its references before the object wakes.
#pragma once

#include <cstdint>

#include "engine/core/Event.h"
#include "game/stage/HubEnteredNotifier.h"
#include "game/states/State.h"

namespace engine {
class GameObject;
}

class CharacterHandler;
class ConfirmationUi;
class GameFlowConductor;
class HubUi;
class HubUiEvents;

class HubState : public State, public HubEnteredNotifier {
public:
    // Spawn delays: the first customer of a run or of a new day, and every later one.
    static constexpr float kFirstSpawnDelay = 0.5f;
    static constexpr float kSpawnDelay = 1.0f;

    HubUi* mHubUi = nullptr;
    HubUiEvents* mHubUiEvents = nullptr;
    engine::GameObject* mainHubScene = nullptr;  // the salon scene root
    engine::GameObject* hubCamera = nullptr;     // the hub's virtual camera
    engine::GameObject* coinsObj = nullptr;      // the coin counter
    engine::GameObject* fadeIn = nullptr;        // the fade-in overlay
    CharacterHandler* characterHandler = nullptr;
    engine::GameObject* btn_salon = nullptr;  // child 0 is its notification badge
    engine::GameObject* btn_tools = nullptr;  // child 0 is its notification badge
    ConfirmationUi* mConfirmationUi = nullptr;

    bool isFirstCharacterDone = false;  // the first customer of this run has been scheduled
    int32_t lastMilestone = 0;          // the milestone seen at the end of the previous hub entry

    // Times this state was entered in this run (for tests and tools).
    int enterCount = 0;

    void Awake() override;
    void OnDestroy() override;
    void OnEnter() override;
    void OnExit() override;
    // The open popup takes the key; otherwise the exit confirmation opens. Always handled.
    bool OnBackButtonPressed() override;

    // Navigation handlers.
    void OnPlayClicked();
    void OnNailShapesClicked();
    void OnToolsClicked();
    void OnSalonClicked();
    void OnSettingsClicked();
    void OnCollectionClicked();
    // The VIP video was watched: the VIP level starts.
    void OnVipStarted();
    // The VIP offer was skipped: the VIP walks out and a regular customer comes 1 s later.
    void OnVipSkipped();

private:
    void SpawnCustomer();
    void SpawnVipCustomer();
    void UpdateBadges();

    GameFlowConductor* mGameFlow = nullptr;
    engine::Subscriptions mSubscriptions;
};

// Sets the salon's three-colour ambient light (sky, equator, ground), as the hub and the salon
// screen show it.
void SetSalonAmbientLight();
