/*
 * Turns button clicks into events for the owner of the screen, and the result of a snapshot into a
 * note that hides itself. Awake makes the click subscriptions, while the snapshot result is
 * listened to just between OnEnable and OnDisable. A tap on the snapshot button goes to
 * ImagePreview::Capture, whose outcome comes back through OnSnapshotSaved.
 */
#include "game/rewards/CelebrationUi.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/uikit/Pulse.h"
#include "game/rewards/ImagePreview.h"
#include "game/services/AudioController.h"
#include "game/base/LocalizationLookup.h"
#include "game/services/SoundBank.h"

void CelebrationUi::Awake() {
    if (btn_next)
        mClicks += btn_next->onClick.Subscribe([this] {
            // A second tap would ask to end the phase twice; OnEnable clears the flag for the next
            // showing.
            if (mEnded) return;
            mEnded = true;
            PhaseEndRequested.Raise(false);
        });
    if (day_btn) mClicks += day_btn->onClick.Subscribe([this] { LightChangeRequested.Raise(0); });
    if (night_btn) mClicks += night_btn->onClick.Subscribe([this] { LightChangeRequested.Raise(1); });
    if (btn_snapshot)
        mClicks += btn_snapshot->onClick.Subscribe([this] {
            if (!imageCapture || imageCapture->busy()) return;
            if (AudioController::instance) AudioController::instance->PlayAudio2(SoundBank::ButtonTap);
            imageCapture->Capture();
        });
}

void CelebrationUi::OnEnable() {
    mEnded = false;
    SetPulsate(false);
    if (snapshotNote) snapshotNote->SetActive(false);
    if (imageCapture) mSaved = imageCapture->OnSnapshotSaved.Subscribe([this](bool ok) { OnSnapshotSaved(ok); });
}

void CelebrationUi::OnDisable() {
    mSaved.Reset();
    CancelInvoke("HideNote");
}

void CelebrationUi::SetPulsate(bool on) {
    if (!txt_response) return;
    if (auto* pulse = txt_response->GetComponent<Pulse>()) pulse->SetEnabled(on);
}

void CelebrationUi::OnSnapshotSaved(bool ok) {
    if (txt_snapshotNote)
        txt_snapshotNote->SetText(ok ? LocalizationLookup::GetOr("snapshot_saved", "Photo saved to your collection!")
                                     : LocalizationLookup::GetOr("snapshot_failed", "Sorry, the photo could not be saved."));
    if (snapshotNote) snapshotNote->SetActive(true);
    // Restarts the countdown. Otherwise a snapshot reported 1.5 s after another would lose its
    // note after 0.5 s, when the first timer fires.
    CancelInvoke("HideNote");
    Invoke("HideNote", kNoteSeconds, [this] {
        if (snapshotNote) snapshotNote->SetActive(false);
    });
}
