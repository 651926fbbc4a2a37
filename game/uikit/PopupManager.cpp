/*
 * Maps popup ids to popups and keeps the open ones on a stack, switching objects on and off so
 * that the top one shows. PopupManagerConfig fills the registry in its Awake; a push before that
 * finds nothing, logs and returns.
 */
#include "game/uikit/PopupManager.h"

#include <string>

#include "engine/core/GameObject.h"
#include "game/base/DebugLogger.h"
#include "game/base/Switches.h"

namespace {
PopupManager* gInstance = nullptr;

}  // namespace

const char* ToString(PopupId id) {
    switch (id) {
        case PopupId::Items: return "Items";
        case PopupId::Confirmation: return "Confirmation";
    }
    return "Unknown";
}

PopupManager* PopupManager::Instance() { return gInstance; }

void PopupManager::Awake() { gInstance = this; }

void PopupManager::OnDestroy() {
    // The check matters when a newer manager has already taken over: destroying the older one must
    // not clear the newer one's pointer.
    if (gInstance == this) gInstance = nullptr;
}

void PopupManager::RegisterPopups(std::initializer_list<std::pair<PopupId, Popup*>> popups) {
    for (auto& [id, popup] : popups) {
        if (!popup) {
            DebugLogger::Log("PopupManager", std::string("RegisterPopups -> missing popup = ") + ToString(id));
            // A null popup is skipped, so an earlier entry for the same id stays registered.
            continue;
        }
        SetActive(popup, false);
        mPopupRegistry[id] = popup;
    }
}

Popup* PopupManager::Registered(PopupId popupId) const {
    auto it = mPopupRegistry.find(popupId);
    return it == mPopupRegistry.end() ? nullptr : it->second;
}

void PopupManager::PushPopup(PopupId popupId) {
    Popup* popup = Registered(popupId);
    if (!popup) {
        DebugLogger::Log("PopupManager", std::string("PushPopup -> not registered = ") + ToString(popupId));
        return;
    }
    DebugLogger::Log("PopupManager", std::string("PushPopup -> popupId = ") + ToString(popupId));
    if (mHolder) mHolder->SetActive(true);
    // The popup below is hidden but stays on the stack: with Items open, pushing Confirmation
    // hides Items, and PopPopup shows it again.
    if (!mPopupStack.empty()) SetActive(mPopupStack.back(), false);
    mPopupStack.push_back(popup);
    SetActive(popup, true);
}

void PopupManager::PopPopup() {
    if (mPopupStack.empty()) {
        DebugLogger::Log("PopupManager", "PopPopup -> the stack is empty");
        return;
    }
    DebugLogger::Log("PopupManager", "PopPopup");
    SetActive(mPopupStack.back(), false);
    mPopupStack.pop_back();
    if (mPopupStack.empty()) {
        if (mHolder) mHolder->SetActive(false);
    } else {
        SetActive(mPopupStack.back(), true);
    }
}

bool PopupManager::OnBackButtonPressed() {
    if (mPopupStack.empty()) return false;
    // A popup that keeps the base handler returns false, so the key counts as unhandled although a
    // popup is open.
    return mPopupStack.back()->OnBackButtonPressed();
}

void PopupManagerConfig::Awake() {
    // Looked up on the object rather than through Instance(), so this works even if the manager's
    // own Awake has not run yet.
    auto* manager = gameObject().GetComponent<PopupManager>();
    if (!manager) {
        DebugLogger::Log("PopupManagerConfig", "Awake -> no PopupManager on this object");
        return;
    }
    manager->RegisterPopups({{PopupId::Items, mItemsPopup}, {PopupId::Confirmation, mConfirmationPopup}});
}
