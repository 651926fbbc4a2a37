// What the powdering phase and its choice panel ask of the powder step on the hand: create the
// chosen nail and powder (or a mixed colour) and dip the finger, hand powders to the mixing
// palette, report the shaping progress of the blob, and finish the nail off. PowderingStepLink
// puts the dipping step on the hand (PowderStepHandler) behind it; tests put a recording step.
// Put exactly one on the step's object.
//
// Call order within one phase: the phase activates the step's object; the step opens a panel
// (PowderingUiHandler::OpenNailPanel / OpenPowderPanel) or, on the very first level, spawns the
// requested nail itself; the panel calls one Spawn*; the step dips, sets the powder selected and,
// when the blob can be shaped, BlobReadyForPowder() turns true; the phase polls BlobProgress()
// and at completion calls the finishing cues; it calls RemoveUsedNail() when it leaves.
#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "game/progress/Enums.h"

namespace engine {
class Material;
}

class PowderingStep : public engine::Component {
public:
    // A powder (or the finger) has been chosen or dipped (the step's isPowderSelected); the panel
    // sets it on a pick and the phase reads it.
    virtual bool IsPowderSelected() const = 0;
    virtual void SetPowderSelected(bool selected) = 0;

    // ---- Called by the choice panel ---------------------------------------------------------
    // Creates the nail of `nailShape` in `powder` (its glowing material when `glow`) and dips.
    virtual void SpawnPowderNail(Powder powder, NailShape nailShape, bool glow) = 0;
    // The same with a mixed colour's material for the blob and the tin.
    virtual void SpawnPowderNailMix(std::shared_ptr<engine::Material> material, NailShape nailShape) = 0;
    // Hands a powder to the mixing palette.
    virtual void SpawnPowderColor(Powder powder) = 0;
    // Slides the mixing palette in or out.
    virtual void MixingPalette_Show() = 0;
    virtual void MixingPalette_Hide() = 0;

    // ---- Called by the powdering phase ------------------------------------------------------
    // True while a blob exists and may be shaped (its IS_READY_FOR_POWDER).
    virtual bool BlobReadyForPowder() const = 0;
    // Clears the blob's readiness (the phase does so at completion).
    virtual void StopBlobShaping() = 0;
    // The blob's shaping progress, 0 to 1.
    virtual float BlobProgress() const = 0;
    // The blob takes its exact target shape at once.
    virtual void CompleteNail() = 0;
    // Hides the brush's contact marker.
    virtual void DisableMarker() = 0;
    // Sparkles along the finished nail.
    virtual void ShowGlitterEffect() = 0;
    // The tool starts driving out of view.
    virtual void DriveToolOut() = 0;
    // The step's closing animation ("sticketOut").
    virtual void PlayStickerOut() = 0;
    // Removes the blob and its stand-by copy (the phase leaves).
    virtual void RemoveUsedNail() = 0;
};
