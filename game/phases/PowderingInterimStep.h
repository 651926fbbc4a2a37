// Stands in for the powder step on the hand (the dip and the blob) until that step is in the
// scene: it opens the choice panel when its short intro ends (or, on the very first level, takes
// the requested nail at once), "dips" the chosen nail, and then lets the blob's shaping fill up
// by itself over a few seconds, so that a level plays through the powdering phase with its
// panel, stars, videos and mixing. It draws nothing on the hand and takes no touches.
#pragma once

#include <memory>

#include "game/phases/PowderingStep.h"

namespace engine {
class GameObject;
}
class PowderMixingHandler;
class PowderingUiHandler;

class PowderingInterimStep : public PowderingStep {
public:
    static constexpr float kIntroTime = 1.0f;    // entry to the panel
    static constexpr float kDipTime = 0.8f;      // pick to the finger in the powder
    static constexpr float kReturnTime = 1.6f;   // pick to the blob on the nail
    static constexpr float kShapingTime = 3.0f;  // the blob fills from 0 to 1 in this time

    PowderingUiHandler* _powderUiHandler = nullptr;
    PowderMixingHandler* _powderMixingHandler = nullptr;
    engine::GameObject* avoidTouchPanel = nullptr;

    // Cues of the step's timeline.
    void ActivatePowderUi();
    void PowderDipped();
    void ActivateMainPowder();

    void SpawnPowderNail(Powder powder, NailShape nailShape, bool glow) override;
    void SpawnPowderNailMix(std::shared_ptr<engine::Material> material, NailShape nailShape) override;
    void SpawnPowderColor(Powder powder) override;
    void MixingPalette_Show() override;
    void MixingPalette_Hide() override;
    bool IsPowderSelected() const override { return isPowderSelected; }
    void SetPowderSelected(bool selected) override { isPowderSelected = selected; }
    bool BlobReadyForPowder() const override { return mBlobExists && mReady; }
    void StopBlobShaping() override { mReady = false; }
    float BlobProgress() const override { return mProgress; }
    void CompleteNail() override { mProgress = 1.0f; }
    void DisableMarker() override {}
    void ShowGlitterEffect() override {}
    void DriveToolOut() override {}
    void PlayStickerOut() override {}
    void RemoveUsedNail() override;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void Dip();
    bool isPowderSelected = false;
    bool mBlobExists = false;
    bool mReady = false;
    float mProgress = 0.0f;
};
