// The yes/no popup of the hub (the exit confirmation). ShowConfirmation keeps the two callbacks
// and pushes the popup; the popup never closes itself: the callbacks pop it. The back key counts
// as "No".
#pragma once

#include <functional>

#include "game/uikit/PopupManager.h"

class ConfirmationUi : public Popup {
public:
    std::function<void()> mNegativeCallback;
    std::function<void()> mPositiveCallback;

    // Keeps both callbacks and opens the popup.
    void ShowConfirmation(std::function<void()> positiveCallback, std::function<void()> negativeCallback);
    // "Yes": takes the positive callback, clears both, calls it.
    void _YesClicked();
    // "No": takes the negative callback, clears both, calls it.
    void _NoClicked();
    // As "No"; always handled.
    bool OnBackButtonPressed() override;
};
