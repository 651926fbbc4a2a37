// The sanding machine's head: a trigger volume that knocks loose every dirt piece it touches,
// with the feedback that goes with it (dust, and on every third piece a medium haptic impulse
// and a scraping sound). Contacts are found by the physics layer each fixed step; this only
// reacts. Counting the pieces and filling the bar is the sanding handler's work.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace engine {
class GameObject;
class ParticleSystem;
}  // namespace engine
class HapticsManager;

// What the head reports each knocked-loose piece to: the sanding handler, which counts the pieces
// and fills the bar. The head holds only this, so it need not know the handler.
class SandingPieceCounter {
public:
    virtual ~SandingPieceCounter() = default;
    // A piece was knocked off.
    virtual void CountRemovedParticles() = 0;
};

class Particles : public engine::Component {
public:
    // Every how many pieces the impulse and the scraping sound come.
    static constexpr int kFeedbackEvery = 3;

    engine::GameObject* particleObj = nullptr;  // the dust effect's object
    SandingPieceCounter* sandingHandler = nullptr;
    HapticsManager* vibration = nullptr;        // found by name when not set
    // Scraping sounds; indices 1 to 4 are played (index 0 is not used).
    std::vector<std::shared_ptr<engine::AudioClip>> audioClips;
    bool inContact = false;
    bool isVibrating = false;
    // Pieces counted towards the next impulse; carries over from level to level.
    int32_t vibration_cntr = 0;

    // The dust effect (on particleObj), or nullptr.
    engine::ParticleSystem* dust() const;

    void Awake() override;
    void OnEnable() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
};
