// The settings screen: switches for haptics, music and sound effects (stored in the progress
// record; the audio and haptics parts follow its change events), and the links to the
// publisher's privacy settings or privacy policy and to the terms of use. Each "on" mark follows
// its stored value from the moment the screen is made, also after a restart.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine {
class GameObject;
}

class SettingsUi : public engine::Component {
public:
    engine::GameObject* img_hapticsActive = nullptr;  // the "on" marks of the three switches
    engine::GameObject* img_soundActive = nullptr;    // sound effects (SoundStatus)
    engine::GameObject* img_sfxActive = nullptr;      // background music (SFXStatus)
    engine::GameObject* privacyPolicy = nullptr;    // shown unless the consent state asks for the settings
    engine::GameObject* privacySettings = nullptr;  // shown when the consent state asks for them
    engine::GameObject* btnHaptics = nullptr;

    // The screen's back button was pressed.
    engine::Event<> OnBackClicked;

    // The three switches: each flips its stored value (haptics; the sound effects; the music).
    void HapticsToggle();
    void SoundToggle();
    void SFXToggle();
    // The privacy and terms buttons (the SDK shows its pages).
    void ShowPrivacySettings();
    void ShowPrivacyPolicy();
    void ShowTermsOfUse();
    // Bound to the back button.
    void _OnBackClicked();

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    void ShowMarks();
    engine::Subscriptions mSubscriptions;
};
