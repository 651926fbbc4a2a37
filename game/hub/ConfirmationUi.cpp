/*
 * Holds the two callbacks of one question until it is answered; the back key counts as no. Asking
 * again before an answer replaces both.
 */
#include "game/hub/ConfirmationUi.h"

#include <utility>

#include "game/base/DebugLogger.h"

void ConfirmationUi::ShowConfirmation(std::function<void()> positiveCallback, std::function<void()> negativeCallback) {
    DebugLogger::Log("ConfirmationUi", "ShowConfirmation");
    mPositiveCallback = std::move(positiveCallback);
    mNegativeCallback = std::move(negativeCallback);
    if (PopupManager* popups = PopupManager::Instance()) popups->PushPopup(PopupId::Confirmation);
}

void ConfirmationUi::_YesClicked() {
    DebugLogger::Log("ConfirmationUi", "_YesClicked");
    // The callback is moved out and both fields are cleared before it runs, so it may itself call
    // ShowConfirmation without its new callbacks being wiped.
    auto callback = std::move(mPositiveCallback);
    mPositiveCallback = nullptr;
    mNegativeCallback = nullptr;
    if (callback) callback();
}

void ConfirmationUi::_NoClicked() {
    DebugLogger::Log("ConfirmationUi", "_NoClicked");
    auto callback = std::move(mNegativeCallback);
    mPositiveCallback = nullptr;
    mNegativeCallback = nullptr;
    if (callback) callback();
}

bool ConfirmationUi::OnBackButtonPressed() {
    _NoClicked();
    return true;
}
