/*
 * Creates customer figures as children of the handler and passes requests to them and reports back
 * from them. No figure pointer is stored: the current customer is found among the children each
 * time, so nothing goes stale when a figure destroys itself. Camera changes go through
 * cameraManager, and are skipped when it is unset.
 */
#include "game/stage/CharacterHandler.h"

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "game/base/DebugLogger.h"
#include "game/stage/CameraManager.h"
#include "game/stage/Character.h"

void CharacterHandler::Spawn(const std::string& path) {
    // Parenting to this transform is what lets the figure find its handler and FirstCharacter find
    // the figure.
    engine::GameObject* figure = engine::Instantiate(path, &transform());
    if (!figure) DebugLogger::Log("CharacterHandler", "Spawn -> no customer template at " + path);
}

void CharacterHandler::SpawnCharacter() {
    DebugLogger::Log("CharacterHandler", "SpawnCharacter");
    Spawn(pf_character);
}

void CharacterHandler::SpawnVipCharacter() {
    DebugLogger::Log("CharacterHandler", "SpawnVipCharacter");
    Spawn(pf_vipCharacter);
}

Character* CharacterHandler::FirstCharacter() const {
    for (engine::Transform* child : transform().children()) {
        engine::GameObject& go = child->gameObject();
        // A figure marked for destruction can still be listed as a child. If the first child is
        // going and the second has just spawned, the second is returned.
        if (go.destroyRequested()) continue;
        if (auto* c = go.GetComponent<Character>()) return c;
    }
    return nullptr;
}

int CharacterHandler::CharacterCount() const {
    int n = 0;
    // Uses the same test as FirstCharacter, so a count of 0 goes with a nullptr there.
    for (engine::Transform* child : transform().children())
        if (!child->gameObject().destroyRequested() && child->gameObject().GetComponent<Character>()) ++n;
    return n;
}

void CharacterHandler::MoveCharacterOut() {
    DebugLogger::Log("CharacterHandler", "MoveCharacterOut");
    // The shot changes even when there is no figure to walk out.
    if (cameraManager) cameraManager->CharacterStandingCam();
    if (Character* c = FirstCharacter()) c->MoveCharaterOut();
}

void CharacterHandler::SkipCharacter() {
    DebugLogger::Log("CharacterHandler", "SkipCharacter");
    if (Character* c = FirstCharacter()) c->SkipCharacter();
    if (cameraManager) cameraManager->CharacterStandingCam();
}

void CharacterHandler::PlayerEntered() {
    DebugLogger::Log("CharacterHandler", "PlayerEntered");
    OnPlayerEntered.Raise();
}

void CharacterHandler::CharacterSitting() {
    if (cameraManager) cameraManager->CharacterSittingCam();
}

void CharacterHandler::HappyConfetti() {
    DebugLogger::Log("CharacterHandler", "HappyConfetti");
    // The handler itself runs the timer, so hiding the confetti doesn't depend on the figure that
    // asked for it.
    if (happyConfetti) happyConfetti->SetActive(true);
    Invoke("DeActivateConfietti", kConfettiSeconds, [this] { DeActivateConfietti(); });
}

void CharacterHandler::DeActivateConfietti() {
    if (happyConfetti) happyConfetti->SetActive(false);
}
