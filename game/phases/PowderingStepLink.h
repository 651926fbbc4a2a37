// Puts the dipping step on the hand (PowderStepHandler) behind the powder step interface that the
// powdering phase and its panel use, and hands the step the panel's calls and the mixing palette.
// Added by game/phases/PowderingScene.cpp to the step's own object.
#pragma once

#include "game/phases/PowderingStep.h"

class PowderMixingHandler;
class PowderStepHandler;
class PowderingUiHandler;

class PowderingStepLink : public PowderingStep {
public:
    PowderStepHandler* step = nullptr;

    // Wires the step's calls to the panel and the palette.
    void Connect(PowderStepHandler& handler, PowderingUiHandler& ui, PowderMixingHandler& mixing);

    bool IsPowderSelected() const override;
    void SetPowderSelected(bool selected) override;
    void SpawnPowderNail(Powder powder, NailShape nailShape, bool glow) override;
    void SpawnPowderNailMix(std::shared_ptr<engine::Material> material, NailShape nailShape) override;
    void SpawnPowderColor(Powder powder) override;
    void MixingPalette_Show() override;
    void MixingPalette_Hide() override;
    bool BlobReadyForPowder() const override;
    void StopBlobShaping() override;
    float BlobProgress() const override;
    void CompleteNail() override;
    void DisableMarker() override;
    void ShowGlitterEffect() override;
    void DriveToolOut() override;
    void PlayStickerOut() override;
    void RemoveUsedNail() override;
};
