// A pressable control: a click is a press and a release over the same button without the
// pointer having travelled far (a drag that starts on a button scrolls its scroll view instead).
// While held it shrinks a little and darkens everything below it; when not interactable it is
// greyed and swallows touches without clicking. The interface system drives it.
#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Event.h"
#include "engine/ui/UiBehaviour.h"

namespace engine {

// Listeners of a click: callbacks kept by the event itself (AddListener) or RAII subscriptions.
class ClickEvent {
public:
    // Adds a callback for the life of the event (or until removed); returns its id.
    int AddListener(std::function<void()> fn);
    // Removes one callback added with AddListener.
    void RemoveListener(int id);
    // Removes every callback added with AddListener (subscriptions stay).
    void RemoveAllListeners();
    // Adds a callback that stays while the returned subscription lives.
    [[nodiscard]] Subscription Subscribe(std::function<void()> fn) { return mEvent.Subscribe(std::move(fn)); }
    // Calls every listener (as a click does).
    void Invoke() const { mEvent.Raise(); }
    size_t ListenerCount() const { return mEvent.ListenerCount(); }

private:
    Event<> mEvent;
    struct Owned {
        int id;
        Subscription sub;
    };
    std::vector<Owned> mOwned;
    int mNextId = 1;
};

class Button : public UiBehaviour {
public:
    bool interactable = true;
    ClickEvent onClick;
    // Pressed look: scale and colour multiplier while held; approach speed (per second).
    float pressedScale = 0.94f;
    glm::vec4 pressedTint{0.85f, 0.85f, 0.85f, 1.0f};
    float pressSpeed = 18.0f;
    // Colour multiplier while not interactable.
    glm::vec4 disabledTint{0.72f, 0.72f, 0.72f, 0.75f};

    Kind uiKind() const override { return Kind::Button; }
    // True while the pointer that went down on it is held over it.
    bool isPressed() const { return mHeld; }
    // 0 (rest) to 1 (fully pressed): the pressed look's current amount.
    float pressAmount() const { return mPress; }
    // True when a release now would click: interactable, enabled, active and not locked by a canvas group.
    bool IsInteractable() const;

    void OnDisable() override;

private:
    friend class UiSystem;
    friend struct UiFrame;
    bool mHeld = false;
    float mPress = 0.0f;
    bool mGroupsAllow = true;  // canvas groups above allow interaction (set each frame)
};

}  // namespace engine
