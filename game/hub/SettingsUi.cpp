/*
 * Shows the stored switches as "on" marks and forwards the page buttons to VeskManager. A toggle
 * only writes to Progress; the mark changes when the matching change event comes back, so changes
 * made elsewhere show up too.
 */
#include "game/hub/SettingsUi.h"

#include "engine/core/GameObject.h"
#include "game/progress/Progress.h"
#include "game/base/DebugLogger.h"
#include "game/services/VeskManager.h"
#include "game/base/Switches.h"

void SettingsUi::Awake() {
    Progress& p = Progress::Instance();
    mSubscriptions += p.OnHapticsChanged.Subscribe([this] { SetActive(img_hapticsActive, Progress::Instance().HapticsStatus()); });
    mSubscriptions += p.OnSoundChanged.Subscribe([this] { SetActive(img_soundActive, Progress::Instance().SoundStatus()); });
    mSubscriptions += p.OnSFXChanged.Subscribe([this] { SetActive(img_sfxActive, Progress::Instance().SFXStatus()); });
    // The events report later changes only, so the marks need this first reading.
    ShowMarks();
}

void SettingsUi::OnDestroy() { mSubscriptions.Clear(); }

void SettingsUi::ShowMarks() {
    Progress& p = Progress::Instance();
    SetActive(img_hapticsActive, p.HapticsStatus());
    SetActive(img_soundActive, p.SoundStatus());
    SetActive(img_sfxActive, p.SFXStatus());
}

void SettingsUi::OnEnable() {
    // Asked at each enabling, so a changed answer shows at the next opening. Exactly one of the
    // two entries is active.
    const bool settings = VeskManager::Instance().ShouldShowPrivacySettings();
    SetActive(privacySettings, settings);
    SetActive(privacyPolicy, !settings);
}

void SettingsUi::HapticsToggle() {
    Progress& p = Progress::Instance();
    // Logged before the write, so the negation is the new value: a switch that is on logs false.
    // The other toggles keep this order.
    DebugLogger::Log("SettingsUi", "HapticsToggle", "on", !p.HapticsStatus());
    p.SetHapticsStatus(!p.HapticsStatus());
}

void SettingsUi::SoundToggle() {
    Progress& p = Progress::Instance();
    DebugLogger::Log("SettingsUi", "SoundToggle", "on", !p.SoundStatus());
    p.SetSoundStatus(!p.SoundStatus());
}

void SettingsUi::SFXToggle() {
    Progress& p = Progress::Instance();
    DebugLogger::Log("SettingsUi", "SFXToggle", "on", !p.SFXStatus());
    p.SetSFXStatus(!p.SFXStatus());
}

void SettingsUi::ShowPrivacySettings() { VeskManager::Instance().ShowPrivacySettings(); }
void SettingsUi::ShowPrivacyPolicy() { VeskManager::Instance().ShowPrivacyPolicy(); }
void SettingsUi::ShowTermsOfUse() { VeskManager::Instance().ShowTermsOfUse(); }

void SettingsUi::_OnBackClicked() { OnBackClicked.Raise(); }
