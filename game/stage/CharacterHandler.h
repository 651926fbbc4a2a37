// The salon's customer spawner: the object at the entrance that is the parent of the current
// customer figure. The hub asks it to spawn a regular or VIP customer; figures report back
// through it (entered, sat down, happy), and it relays the arrival to the hub screen. It always
// acts on its first child that is not already going.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine {
class GameObject;
}

class CameraManager;
class Character;

class CharacterHandler : public engine::Component {
public:
    // Seconds the confetti shows after each happy moment.
    static constexpr float kConfettiSeconds = 3.0f;

    std::string pf_character;     // resource path of the regular customer template
    std::string pf_vipCharacter;  // resource path of the VIP customer template
    CameraManager* cameraManager = nullptr;
    engine::GameObject* happyConfetti = nullptr;  // normally inactive

    // Raised when a customer has finished walking in.
    engine::Event<> OnPlayerEntered;
    // Adds a listener of OnPlayerEntered for as long as the subscription lives.
    [[nodiscard]] engine::Subscription SubscribeOnPlayerEntered(std::function<void()> fn) {
        return OnPlayerEntered.Subscribe(std::move(fn));
    }

    // Makes a new regular customer under the handler.
    void SpawnCharacter();
    // Makes a new VIP customer under the handler.
    void SpawnVipCharacter();
    // The standing shot, then the first figure walks out normally.
    void MoveCharacterOut();
    // The first figure walks out after a skipped offer, then the standing shot.
    void SkipCharacter();
    // Raises OnPlayerEntered.
    void PlayerEntered();
    // The seated shot.
    void CharacterSitting();
    // Shows the confetti and hides it again 3 s later.
    void HappyConfetti();
    // Hides the confetti (the timed callback of HappyConfetti).
    void DeActivateConfietti();

    // The first figure that is not going, or nullptr.
    Character* FirstCharacter() const;
    // Number of figures under the handler that are not going.
    int CharacterCount() const;

private:
    void Spawn(const std::string& path);
};
