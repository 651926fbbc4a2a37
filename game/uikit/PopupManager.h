// The hub's popups: the ids, the base class of a popup and the one popup manager with its stack
// (the top popup is visible, the ones below are hidden, the holder layer is shown while any popup
// is open). PopupManagerConfig registers the game's two popups when its object is created.
// Not for full screens (those are top-level states); main thread only.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <utility>
#include <vector>

#include "engine/core/Component.h"

namespace engine {
class GameObject;
}

// The hub popups.
enum class PopupId : int32_t {
    Items = 0,
    Confirmation = 1,
};

// Member name of a popup id ("Items", "Confirmation").
const char* ToString(PopupId id);

// Base of every hub popup: a scene component whose object is shown and hidden by the manager.
class Popup : public engine::Component {
public:
    // The back key was released while this popup is on top. True when handled.
    virtual bool OnBackButtonPressed() { return false; }
};

// The single popup manager of the main scene, reachable through Instance() once created.
class PopupManager : public engine::Component {
public:
    // The popup layer: shown while a popup is open, hidden otherwise (set by the scene).
    engine::GameObject* mHolder = nullptr;

    // The live manager, or nullptr before it is created and after it is destroyed.
    static PopupManager* Instance();

    // Hides each popup and adds it to the registry (a later pair for the same id replaces it).
    void RegisterPopups(std::initializer_list<std::pair<PopupId, Popup*>> popups);
    // Shows the registered popup on top of the stack (the one below is hidden). Unknown ids are logged.
    void PushPopup(PopupId popupId);
    // Hides and removes the top popup; the next one shows again, or the holder hides. Logged when empty.
    void PopPopup();
    // Passes the back key to the top popup; false when no popup is open.
    bool OnBackButtonPressed();

    // The popup on top, or nullptr (for tests and tools).
    Popup* TopPopup() const { return mPopupStack.empty() ? nullptr : mPopupStack.back(); }
    // Number of open popups.
    size_t OpenCount() const { return mPopupStack.size(); }
    // The registered popup for an id, or nullptr.
    Popup* Registered(PopupId popupId) const;

    void Awake() override;
    void OnDestroy() override;

private:
    std::map<PopupId, Popup*> mPopupRegistry;
    std::vector<Popup*> mPopupStack;
};

// Registers the game's popups with the manager on the same object when it is created.
class PopupManagerConfig : public engine::Component {
public:
    // The items popup (set by the scene).
    Popup* mItemsPopup = nullptr;
    // The yes/no confirmation popup (set by the scene).
    Popup* mConfirmationPopup = nullptr;

    void Awake() override;
};
