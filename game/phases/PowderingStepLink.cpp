/*
 * Translates the powder step interface into calls and flags on the dipping step and its blob.
 * `Connect` has to run first: until then `step` is null, commands do nothing and queries answer
 * false or 0. Methods that work on the blob ask the step for it on each call, because there may be
 * none at that moment, and then fall back in the same way.
 */
#include "game/phases/PowderingStepLink.h"

#include "engine/anim/Animator.h"
#include "game/phases/BlobShaping.h"
#include "game/phases/ColorMixingPalette.h"
#include "game/phases/DippingStep.h"
#include "game/phases/PowderingUiHandler.h"

void PowderingStepLink::Connect(PowderStepHandler& handler, PowderingUiHandler& ui, PowderMixingHandler& mixing) {
    step = &handler;
    PowderingUiHandler* panel = &ui;
    PowderMixingHandler* palette = &mixing;
    // The callbacks hold plain pointers, so the panel and the palette must outlive the handler's
    // use of them. Powders for the mix go straight to the palette, not back through the panel.
    handler._powderUiHandler = PowderPanelCalls{
        .OpenNailPanel = [panel] { panel->OpenNailPanel(); },
        .OpenPowderPanel = [panel] { panel->OpenPowderPanel(); },
        .ShowEndMessage = {},  // the phase shows it when the nail is done
        .SpawnPowderColor = [palette](Powder p) { palette->SelectedPowderColor(p); },
        .MixingPalette_Show = [palette] { palette->MixingPalette_Show(); },
        .MixingPalette_Hide = [palette] { palette->MixingPalette_Hide(); },
    };
    // Copied once, so the panel's own `avoidTouchPanel` must be set before connecting.
    handler.avoidTouchPanel = ui.avoidTouchPanel;
}

bool PowderingStepLink::IsPowderSelected() const { return step && step->isPowderSelected; }
void PowderingStepLink::SetPowderSelected(bool selected) {
    if (step) step->isPowderSelected = selected;
}
void PowderingStepLink::SpawnPowderNail(Powder powder, NailShape nailShape, bool glow) {
    if (step) step->SpawnPowderNail(powder, nailShape, glow);
}
void PowderingStepLink::SpawnPowderNailMix(std::shared_ptr<engine::Material> material, NailShape nailShape) {
    if (step) step->SpawnPowderNailMix(std::move(material), nailShape);
}
void PowderingStepLink::SpawnPowderColor(Powder powder) {
    if (step) step->SpawnPowderColor(powder);
}
void PowderingStepLink::MixingPalette_Show() {
    if (step) step->MixingPalette_Show();
}
void PowderingStepLink::MixingPalette_Hide() {
    if (step) step->MixingPalette_Hide();
}
bool PowderingStepLink::BlobReadyForPowder() const {
    ManipulateNailBlob* blob = step ? step->blob() : nullptr;
    return blob && blob->IS_READY_FOR_POWDER;
}
void PowderingStepLink::StopBlobShaping() {
    // With this flag down `BlobReadyForPowder` answers false, so later polls of the phase stop
    // before reading the progress.
    if (ManipulateNailBlob* blob = step ? step->blob() : nullptr) blob->IS_READY_FOR_POWDER = false;
}
float PowderingStepLink::BlobProgress() const { return step ? step->BlobProgress() : 0.0f; }
void PowderingStepLink::CompleteNail() {
    if (ManipulateNailBlob* blob = step ? step->blob() : nullptr) blob->CompleteNail();
}
void PowderingStepLink::DisableMarker() {
    if (ManipulateNailBlob* blob = step ? step->blob() : nullptr) blob->DisableMarker();
}
void PowderingStepLink::ShowGlitterEffect() {
    if (step) step->ShowGlitterEffect();
}
void PowderingStepLink::DriveToolOut() {
    // This just raises a flag and returns at once; the drive is not carried out here.
    if (step) step->moveMachineOut = true;
}
void PowderingStepLink::PlayStickerOut() {
    if (engine::Animator* a = step ? step->animator() : nullptr) a->SetBool("sticketOut", true);
}
void PowderingStepLink::RemoveUsedNail() {
    if (step) step->RemoveUsedNail();
}
