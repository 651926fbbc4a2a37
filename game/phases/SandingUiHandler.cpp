/*
 * Turns all end messages off when the panel is enabled and later turns a random one on; its active
 * flag is the only record of the choice.
 */
#include "game/phases/SandingUiHandler.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"

void SandingUiHandler::OnEnable() {
    if (!endMessagesParent) return;
    for (engine::Transform* child : endMessagesParent->children()) child->gameObject().SetActive(false);
}

void SandingUiHandler::ShowEndMessage() {
    if (!endMessagesParent || endMessagesParent->childCount() == 0) return;
    // Range must leave out its upper bound: with 3 children the valid picks are 0 to 2.
    const int pick = engine::Random::Range(0, endMessagesParent->childCount());
    endMessagesParent->GetChild(pick)->gameObject().SetActive(true);
}

engine::GameObject* SandingUiHandler::shownMessage() const {
    if (!endMessagesParent) return nullptr;
    for (engine::Transform* child : endMessagesParent->children())
        if (child->gameObject().activeSelf()) return &child->gameObject();
    return nullptr;
}
