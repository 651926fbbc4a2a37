// One customer figure in the salon: dressed at random when it is made (garments, hair, hair
// colour, skin colour chosen by the hub, eyes; garment colours only for regular customers), moved
// by its animator (walk in, sit, walk out), and reacting to the four events its clips raise.
// It leaves when the hub announces a new customer: at once if a new day began since it came in,
// otherwise it walks out after 1 s. Lives under the CharacterHandler; destroyed when it is gone.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace engine {
class Animator;
class GameObject;
class Material;
class MeshRenderer;
}  // namespace engine

class CharacterHandler;
class HubEnteredNotifier;

// A garment or hair style: an object whose pieces share one material, so one colour dresses all.
class Garment : public engine::Component {
public:
    // The renderers that make the garment (they may sit under other limbs of the figure).
    std::vector<engine::Handle<engine::MeshRenderer>> pieces;

    // Gives every piece one shared copy of the first piece's material, tinted `color`.
    void SetColor(glm::vec4 color);
    // The colour of the garment's material (white when it has no pieces).
    glm::vec4 Color() const;

    // Pieces under other limbs follow the garment's visibility.
    void OnEnable() override;
    void OnDisable() override;
};

class Character : public engine::Component {
public:
    // Animation flags and clip events the figure's controller uses.
    static constexpr const char* kWalkOut = "walkOut";
    static constexpr const char* kSkipWalkOut = "skipWalkOut";

    std::vector<Garment*> topStyle;     // alternative tops, all inactive in the template
    std::vector<Garment*> bottomStyle;  // alternative bottoms
    std::vector<Garment*> hairStyle;    // alternative hair styles
    std::vector<glm::vec4> hairColor;
    std::vector<glm::vec4> skinColor;  // at least six entries (0 to 5)
    std::vector<glm::vec4> topsColor;
    std::vector<glm::vec4> bottomsColor;
    std::vector<std::shared_ptr<engine::Material>> eyesMaterial;
    engine::MeshRenderer* skinnedMeshRenderer = nullptr;        // the body (its material is the skin)
    std::vector<engine::MeshRenderer*> bodyParts;               // further body pieces sharing the skin
    engine::MeshRenderer* eyesMeshRenderer = nullptr;
    HubEnteredNotifier* hubState = nullptr;  // found in the scene when the figure is made
    int32_t myMilestone = 0;       // the milestone when the figure was made

    // Dresses the figure (see the class comment); each list index is drawn from engine::Random.
    void SetCharacter();
    // Walk out normally (sets "walkOut").
    void MoveCharaterOut();
    // Walk out after a skipped offer (sets "skipWalkOut").
    void SkipCharacter();

    // Clip events.
    // End of the walk-in: the handler announces the customer.
    void CharacterMovedIn();
    // The figure sat down: the seated shot.
    void CharacterSitting();
    // A happy moment: the handler's confetti.
    void HappyConfetti();
    // End of a walk-out: the figure goes.
    void CharacterMovedOut();

    // Listener of the hub's OnHubEntered: leave to make room for the next customer.
    void OnHubEntered();

    // The chosen indices of the last SetCharacter (for tests and tools; -1 before).
    struct Look {
        int top = -1, bottom = -1, hair = -1, hairColor = -1, eyes = -1, topColor = -1, bottomColor = -1;
    };
    const Look& look() const { return mLook; }

    void Awake() override;
    void OnDestroy() override;

private:
    CharacterHandler* Handler() const;
    engine::Animator* AnimatorOf() const;

    Look mLook;
    engine::Subscription mHubEnteredSub;
    engine::Subscriptions mClipEvents;
};
