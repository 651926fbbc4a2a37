/*
 * Runs the powder step on timers instead of touches. Enabling it clears the state and schedules
 * the choice; a spawn call from the panel, or from the first level's request, starts the dip,
 * whose two cues mark the powder as selected and then the blob as ready. From then on Update
 * raises the progress, which other code reads through the getters.
 */
#include "game/phases/PowderingInterimStep.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/phases/ColorMixingPalette.h"
#include "game/phases/InputManager.h"
#include "game/phases/PowderingUiHandler.h"
#include "game/progress/Progress.h"
#include "game/services/DebugLogger.h"

namespace {
constexpr const char* kClass = "PowderingInterimStep";
}

void PowderingInterimStep::OnEnable() {
    isPowderSelected = false;
    mBlobExists = false;
    mReady = false;
    mProgress = 0.0f;
    Invoke("ActivatePowderUi", kIntroTime, [this] { ActivatePowderUi(); });
}

void PowderingInterimStep::OnDisable() {
    // Drops the cues still waiting, so a dip cut short cannot mark the blob ready after the step
    // is off.
    CancelInvoke();
    mReady = false;
}

void PowderingInterimStep::ActivatePowderUi() {
    Progress& p = Progress::Instance();
    const int32_t overall = p.OverallLevel();
    DebugLogger::Log(kClass, "ActivatePowderUi", "level", overall);
    // Level 1 skips the panel and dips the requested nail; level 2, unless VIP, opens on powders;
    // other levels open on nail shapes.
    if (overall == 1) {
        const CustomerRequestColorMixTest request = p.GetNextCustomerRequestColorMixTest();
        SpawnPowderNail(request.powder, request.nailShape, false);
        p.SelectedNailShape = request.nailShape;
    } else if (overall == 2 && !p.IS_VIP_LEVEL()) {
        if (_powderUiHandler) _powderUiHandler->OpenPowderPanel();
    } else if (_powderUiHandler) {
        _powderUiHandler->OpenNailPanel();
    }
}

void PowderingInterimStep::SpawnPowderNail(Powder powder, NailShape nailShape, bool glow) {
    DebugLogger::Log(kClass, "SpawnPowderNail", "nail",
                     std::string(EnumName(powder)) + " " + std::string(EnumName(nailShape)) + (glow ? " glow" : ""));
    Dip();
}

void PowderingInterimStep::SpawnPowderNailMix(std::shared_ptr<engine::Material>, NailShape nailShape) {
    DebugLogger::Log(kClass, "SpawnPowderNailMix", "nail", EnumName(nailShape));
    Dip();
}

// Both delays count from this call: the selection comes at 0.8 s and the blob at 1.6 s.
void PowderingInterimStep::Dip() {
    mBlobExists = true;
    mProgress = 0.0f;
    Invoke("PowderDipped", kDipTime, [this] { PowderDipped(); });
    Invoke("ActivateMainPowder", kReturnTime, [this] { ActivateMainPowder(); });
}

void PowderingInterimStep::PowderDipped() { isPowderSelected = true; }

void PowderingInterimStep::ActivateMainPowder() {
    mReady = true;
    if (avoidTouchPanel) avoidTouchPanel->SetActive(false);
    if (InputManager::inst) InputManager::inst->IS_READY_TO_MOVE = true;
}

void PowderingInterimStep::Update() {
    if (!mReady) return;
    // With a 3 s shaping time, a 0.3 s frame adds 0.1; the cap keeps the value at 1 after a long
    // frame.
    mProgress = std::min(1.0f, mProgress + engine::Time::DeltaTime() / kShapingTime);
}

void PowderingInterimStep::SpawnPowderColor(Powder powder) {
    if (_powderMixingHandler) _powderMixingHandler->SelectedPowderColor(powder);
}

void PowderingInterimStep::MixingPalette_Show() {
    if (_powderMixingHandler) _powderMixingHandler->MixingPalette_Show();
}

void PowderingInterimStep::MixingPalette_Hide() {
    if (_powderMixingHandler) _powderMixingHandler->MixingPalette_Hide();
}

void PowderingInterimStep::RemoveUsedNail() {
    mBlobExists = false;
    mReady = false;
    mProgress = 0.0f;
}
