// The sanding step's object: sets the step up when it is shown (the equipped machine's
// material, a worn cover picked at random over the clean nail, the machine back at its rest,
// the hint, the machine's running sound), counts the dirt pieces the machine head knocks off
// and fills the bar with their share, marks the step done past 97.5 %, and drives the machine
// out of the picture when asked. The sanding state polls SANDING_DONE and runs the ending.
// The room is built in its own units (see SandingScene.h): the drive-out speed is in them.
#pragma once

#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "game/phases/Particles.h"

namespace engine {
class GameObject;
class Image;
class MeshRenderer;
class Transform;
}  // namespace engine

class SandingHandler : public engine::Component, public SandingPieceCounter {
public:
    // The step is done once the bar's fill passes this share.
    static constexpr float kDoneFill = 0.975f;
    // Driving out: room units per second along the machine's own -x axis, and for how long.
    static constexpr float kDriveOutSpeed = 10.0f;
    static constexpr float kDriveOutPeriod = 3.0f;
    // Where the machines' materials are found: this + a Machine name ("MachineA").
    static constexpr const char* kMachineMaterialPath = "Prefab/Tools/MachineMats/";

    std::vector<engine::ResourceRegistry::PrefabBuilder> sandNails;  // worn covers; children are the pieces
    engine::Handle<engine::GameObject> sandNail;                     // this level's cover
    engine::Transform* nailParent = nullptr;                         // where the cover sits
    engine::GameObject* normalNail = nullptr;                        // the clean nail under it
    engine::Image* progressBar = nullptr;                            // the bar ("ProgressFiller")
    engine::GameObject* tutorialLoop = nullptr;                      // the hint
    bool SANDING_DONE = false;
    engine::Transform* tool = nullptr;                               // the sanding machine
    bool moveMachineOut = false;
    glm::vec3 pos{0.0f};                                             // the machine's world position
    engine::GameObject* particleEffect = nullptr;                    // shown while the machine leaves
    std::unique_ptr<engine::AudioSource> audio_sandMachine;          // the machine's running sound (looping)
    engine::MeshRenderer* machinePart1 = nullptr;                    // the two parts that wear the
    engine::MeshRenderer* machinePart2 = nullptr;                    //   equipped machine's material
    Particles* particles = nullptr;                                  // the head's contact detector
    float movement_periodCntr = 0.0f;
    float movement_period = 0.0f;
    glm::vec3 startPos{0.0f};
    int32_t totalSandParticles = 0;
    int32_t currentSandParticles = 0;
    // World metres per room unit, given to the pieces for their jump and fall.
    float pieceUnitScale = 0.01f;

    // A piece was knocked off: counts it and fills the bar (nothing once the step is done).
    void CountRemovedParticles() override;
    // The machine was first touched: the hint fades out.
    void FadeoutTutorialLoop();
    // Shows the hint again.
    void DelayTutorialLoop();
    // Destroys this level's cover.
    void RemoveUsedNail();
    // Hides the leaving effect.
    void DisableParticleEffect();

    // The bar's fill as the count gives it, 0..1.
    float fill() const;
    // Pieces still on the cover (for the autoplay and tests: what a player sees).
    std::vector<engine::GameObject*> RemainingPieces() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
};
