/*
 * Ties click callbacks to subscriptions owned by the event, and puts a disabled button back to
 * rest.
 */
#include "engine/ui/Button.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

int ClickEvent::AddListener(std::function<void()> fn) {
    int id = mNextId++;
    mOwned.push_back({id, mEvent.Subscribe(std::move(fn))});
    return id;
}

void ClickEvent::RemoveListener(int id) {
    // Erasing the entry destroys its Subscription, which ends the callback; an unknown id changes
    // nothing.
    mOwned.erase(std::remove_if(mOwned.begin(), mOwned.end(), [&](const Owned& o) { return o.id == id; }),
                 mOwned.end());
}

void ClickEvent::RemoveAllListeners() { mOwned.clear(); }

bool Button::IsInteractable() const { return interactable && mGroupsAllow && isActiveAndEnabled(); }

void Button::OnDisable() {
    // Without this reset a button disabled mid-press would keep its held state and shrunken scale.
    mHeld = false;
    mPress = 0.0f;
    if (gameObject().GetComponent<RectTransform>()) rectTransform().visualScale = 1.0f;
}

}  // namespace engine
