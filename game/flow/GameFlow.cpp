/*
 * Drives the top-level state machine. Awake builds it from the state components on the same
 * object, Start makes the first switch, and after that the states themselves ask for switches
 * through _SwitchState. Update only forwards the back key, so what the key does depends on the
 * current state.
 */
#include "game/flow/GameFlow.h"

#include <string>

#include "engine/core/Input.h"
#include "game/flow/CollectionState.h"
#include "game/flow/GameplayState.h"
#include "game/flow/HubState.h"
#include "game/flow/ItemsState.h"
#include "game/flow/SalonState.h"
#include "game/flow/SettingsState.h"
#include "game/flow/ToolsState.h"
#include "game/progress/Progress.h"
#include "game/base/DebugLogger.h"
#include "game/services/VeskManager.h"

const char* ToString(GameState state) {
    switch (state) {
        case GameState::Hub: return "Hub";
        case GameState::Play: return "Play";
        case GameState::Items: return "Items";
        case GameState::Tools: return "Tools";
        case GameState::Salon: return "Salon";
        case GameState::Settings: return "Settings";
        case GameState::Collection: return "Collection";
    }
    // Reached only by a value outside the enumeration.
    return "Unknown";
}

void GameFlow::Awake() {
    auto& go = gameObject();
    mStateMachine = std::make_unique<StateMachine<GameState>>(std::initializer_list<std::pair<GameState, State*>>{
        {GameState::Hub, go.GetComponent<HubState>()},
        {GameState::Play, go.GetComponent<GameplayState>()},
        {GameState::Items, go.GetComponent<ItemsState>()},
        {GameState::Tools, go.GetComponent<ToolsState>()},
        {GameState::Salon, go.GetComponent<SalonState>()},
        {GameState::Settings, go.GetComponent<SettingsState>()},
        {GameState::Collection, go.GetComponent<CollectionState>()},
    });
    VeskBanners::Show();
}

void GameFlow::Start() {
    int64_t overallLevel = Progress::Instance().OverallLevel();
    // Overall level 1 means no level has been finished yet, so the hub is skipped.
    _SwitchState(overallLevel == 1 ? GameState::Play : GameState::Hub);
}

void GameFlow::Update() {
    if (!engine::Input::GetKeyUp(engine::Key::Back)) return;
    // The result is not used: a state that answers false simply leaves the key without effect.
    if (State* current = mStateMachine->GetCurrentState()) current->OnBackButtonPressed();
}

void GameFlow::_SwitchState(GameState gameState) {
    DebugLogger::Log("GameFlow", std::string("_SwitchState -> gameState = ") + ToString(gameState));
    // The id is set before the switch, so code that asks for CurrentStateId while the new state is
    // being entered already gets the new one.
    mCurrentId = gameState;
    mStateMachine->SwitchState(gameState);
}

void GameFlow::FadeInEffect() {
    if (fadeIn) fadeIn->SetActive(true);
}
