// Builds the play side of the main scene: the play stage root with its background, the gameplay
// interface (the row of step dots), the level's inner states (play phases with the four phase
// states, reward phases) and the touch input object. game/scene/MainScene.cpp hands the result
// to the Play state.
#pragma once

#include <vector>

#include <glm/vec4.hpp>

#include "game/phases/GlowLightsScene.h"
#include "game/phases/HandScene.h"

namespace engine {
class GameObject;
class MeshRenderer;
}
class CameraManager;
class PlayPhasesControl;
class RewardPhasesControl;

class HintHandView;
class RequestCard;

struct GameplayScene {
    engine::GameObject* gamePlayScene = nullptr;  // the play stage root (inactive between levels)
    engine::GameObject* gameplayUi = nullptr;
    engine::MeshRenderer* background = nullptr;
    engine::GameObject* mainHand = nullptr;
    engine::GameObject* handModel1 = nullptr;
    engine::GameObject* handModel2 = nullptr;
    engine::GameObject* handModelAllFingers = nullptr;
    PlayPhasesControl* playPhases = nullptr;
    RewardPhasesControl* rewardPhases = nullptr;
    std::vector<glm::vec4> skinColors;
    std::vector<glm::vec4> backgroundColors;  // the VIP colour last
    HandRoom hand;                            // the hand, its nails and the powdering step
    GlowLights glowLights;                    // the night view of glowing nails (hand and backdrop)
    RequestCard* requestCard = nullptr;       // whom the player serves and what she asked for
    HintHandView* hintHand = nullptr;         // the gesture hints' hand
};

class HapticsManager;

struct GameplaySceneSetup {
    CameraManager* cameraManager = nullptr;
    HapticsManager* haptics = nullptr;
    engine::GameObject* coins = nullptr;  // the header's coin counter
};

// Makes the play side of the scene in the running scene.
GameplayScene BuildGameplayScene(const GameplaySceneSetup& setup);
