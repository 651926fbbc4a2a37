// The Play top-level state: one level, from the moment the player starts serving a customer to
// the return to the hub. Dresses the play scene (hand and skin colour, background colour, flat
// light), runs the level's inner machine (play phases, then reward phases) and, when the level
// is done, records its result: the level advance, the wrap after the last level, the marble and
// VIP schedules. Lives on the "GameFlow" object with the other top-level states.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/Event.h"
#include "game/flow/PlayState.h"
#include "game/states/State.h"
#include "game/states/StateMachine.h"

namespace engine {
class GameObject;
class MeshRenderer;
}
class GameFlowConductor;
class PlayPhasesControl;
class RewardPhasesControl;

class GameplayState : public State {
public:
    static constexpr int32_t kLevelsPerCycle = 105;
    static constexpr float kStartDelay = 0.5f;
    // Flat ambient light of a level (RGB 118, 54, 117).
    static constexpr glm::vec4 kAmbientLight{0.4627451f, 0.21176471f, 0.45882353f, 1.0f};

    PlayPhasesControl* mPlayPhasesControl = nullptr;
    RewardPhasesControl* mRewardPhasesControl = nullptr;
    engine::GameObject* gamePlayScene = nullptr;   // root of the play scene, active during a level
    engine::GameObject* fadeIn = nullptr;
    engine::GameObject* coinsObj = nullptr;        // the header's coin counter, hidden in a level
    engine::GameObject* mainCamera = nullptr;      // carries the camera rig's brain
    std::vector<glm::vec4> skinColor;              // by the next customer's skin colour (0 to 5)
    std::vector<glm::vec4> bgColor;                // ordinary colours in turn, the VIP colour last
    engine::GameObject* handModel1 = nullptr;      // has a child "Hand" with the hand mesh
    engine::GameObject* handModel2 = nullptr;
    engine::GameObject* handModelAllFingers = nullptr;
    engine::MeshRenderer* background = nullptr;    // the play background

    // Raised after a level's result is recorded (for autoplay and tools: the level just played).
    engine::Event<> OnLevelRecorded;

    void Awake() override;
    void OnDestroy() override;
    void OnEnter() override;
    void OnExit() override;
    bool OnBackButtonPressed() override;

    // Activates the fade-in overlay.
    void FadeInEffect();

    // The inner state, or nothing before the first level (for tests and autoplay).
    std::optional<PlayState> CurrentPlayState() const { return mCurrentPlayState; }
    int32_t BackgroundColorCounter() const { return bg_colorCntr; }

    // Times this state was entered in this run (for tests and tools).
    int enterCount = 0;

private:
    void SwitchPlayState(PlayState state);
    void OnAllPhasesComplete();
    void OnRewardsComplete();

    GameFlowConductor* mGameFlow = nullptr;
    std::unique_ptr<StateMachine<PlayState>> mStateMachine;
    std::optional<PlayState> mCurrentPlayState;
    int32_t bg_colorCntr = 0;
    int32_t lastMilstone = 0;
    bool wasVipLevel = false;
    engine::Subscriptions mSubscriptions;
};
