// The celebration screen, first reward phase of every level: the customer's response to her
// finished nails, the continue button, the day and night buttons of a glowing powder, and the
// snapshot button that saves a picture of the finished nails (ImagePreview). A snapshot that
// cannot be written tells the player so in a small note; the flow goes on either way.
// The celebration phase drives what is shown; this screen only raises what the player asked for.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

class ImagePreview;

class CelebrationUi : public engine::Component {
public:
    static constexpr float kNoteSeconds = 2.0f;

    engine::GameObject* txt_response = nullptr;  // the response text ("pulsate" is its Pulse)
    engine::Button* btn_next = nullptr;
    engine::Button* day_btn = nullptr;
    engine::Button* night_btn = nullptr;
    engine::Button* btn_snapshot = nullptr;
    engine::GameObject* snapshotNote = nullptr;  // the note after a snapshot
    engine::Text* txt_snapshotNote = nullptr;
    ImagePreview* imageCapture = nullptr;

    // The continue button: true through the post-level interstitial; false directly.
    engine::Event<bool> PhaseEndRequested;
    // The day (0) or night (1) button.
    engine::Event<int> LightChangeRequested;

    // Sets the "pulsate" animation of the response text.
    void SetPulsate(bool on);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnSnapshotSaved(bool ok);

    engine::Subscriptions mClicks;
    engine::Subscription mSaved;
    bool mEnded = false;
};
