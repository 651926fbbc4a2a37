/*
 * Keeps up to four picked powders as wells and as a list of colours, and mixes the whole list
 * again after each pick. A pick fills the next well, updates the brush colour and the controller's
 * active mix, then sends the brush to the well and back; its return starts a short burst of
 * painting. Wells, list and index are cleared together, on Awake and once the palette has slid
 * out. A second class moves a tool to the points reported by the screen hitter.
 */
#include "game/phases/ColorMixingPalette.h"

#include <string>

#include "engine/anim/Tween.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/paint/Hitters.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/phases/ColorMixingController.h"
#include "game/phases/PowderingUiHandler.h"
#include "game/base/DebugLogger.h"

namespace {
constexpr const char* kColorMixingPaletteClass = "PowderMixingHandler";
// Tween durations; one brush trip takes 1 + 0.5 + 1 = 2.5.
constexpr float kShowTime = 1.0f;
constexpr float kHideTime = 0.1f;
constexpr float kBrushTravel = 1.0f;
constexpr float kBrushPause = 0.5f;
}  // namespace

void PowderMixingHandler::Awake() {
    ResetAllSelectedColors();
    // MixingPalette_Hide slides back to this place, so it is recorded before any slide moves the
    // palette.
    if (mixingPackObj) mixingPackOriginalPos = mixingPackObj->transform().position();
}

bool PowderMixingHandler::IsShown() const { return mixingPackObj && mixingPackObj->activeSelf(); }

void PowderMixingHandler::MixingPalette_Show() {
    if (!mixingPackObj) return;
    DebugLogger::Log(kColorMixingPaletteClass, "MixingPalette_Show");
    engine::Transform& pack = mixingPackObj->transform();
    // A slide still under way is stopped first, or two tweens would pull the palette to different
    // places.
    engine::Tween::KillTweensOf(&pack);
    mixingPackObj->SetActive(true);
    const glm::vec3 target = mixingPackTargetPosObj ? mixingPackTargetPosObj->transform().position() : pack.position();
    engine::Tween::Move(pack, target, kShowTime).SetEase(engine::Ease::OutQuad).OnComplete([this] {
        // The brush's rest place is taken once. If a tap has already worked it out, the brush may
        // be over a well now, and its position would be the wrong one to keep.
        if (isPaintToolPosSet || !paintToolObj) return;
        isPaintToolPosSet = true;
        paintToolInGamePos = paintToolObj->transform().position();
    });
}

void PowderMixingHandler::MixingPalette_Hide() {
    if (!mixingPackObj) return;
    DebugLogger::Log(kColorMixingPaletteClass, "MixingPalette_Hide");
    engine::Transform& pack = mixingPackObj->transform();
    engine::Tween::KillTweensOf(&pack);
    engine::Tween::Move(pack, mixingPackOriginalPos, kHideTime).OnComplete([this] {
        if (mixingPackObj) mixingPackObj->SetActive(false);
        // The wells are emptied at the end of the slide, so the picks stay visible while the
        // palette leaves.
        ResetAllSelectedColors();
    });
}

void PowderMixingHandler::ResetAllSelectedColors() {
    // Empty wells turn transparent (alpha 0), while the result well below goes to opaque white.
    for (engine::MeshRenderer* well : selectedColors)
        if (well)
            if (auto m = well->material()) m->SetColor("_Color", glm::vec4(1.0f, 1.0f, 1.0f, 0.0f));
    if (resultColor)
        if (auto m = resultColor->material()) m->SetColor("_Color", glm::vec4(1.0f));
    if (paint.Clear) paint.Clear();
    if (paint.SetBrushColor) paint.SetBrushColor(glm::vec4(0.0f));
    if (paint.SetPainting) paint.SetPainting(false);
    // Painting is already off; a stop left pending could cut short the swirl of a later pick.
    CancelInvoke("StopPainting");
    currentColorIndex = 0;
    selectedColorsForMixing.clear();
}

void PowderMixingHandler::DressWell(engine::MeshRenderer* well, Powder powder) {
    auto dest = well ? well->material() : nullptr;
    const std::string path = "Prefab/PowderColor/" + std::string(EnumName(powder));
    std::shared_ptr<engine::Material> source = engine::Resources::Registry().Has<engine::Material>(path)
                                                   ? engine::Resources::Load<engine::Material>(path)
                                                   : nullptr;
    // Only a missing destination ends the dressing; a missing source falls through to the table
    // colour. The caller counts the pick in the mix either way.
    if (!dest) {
        DebugLogger::Log(kColorMixingPaletteClass, "Source and/or destination materials are not assigned.");
        return;
    }
    const glm::vec4 tableColor = ColorMixingController::GetColor(powder);
    if (source) {
        // The two floats are set on a copy, which leaves the loaded material as it is.
        auto copy = source->Clone();
        copy->SetFloat("_Metallic", 0.01f);
        copy->SetFloat("_Glossiness", 0.519f);
        // The detail texture decides the kind of powder. A well may have held the other kind
        // before, so each branch sets both texture slots and the keyword.
        if (auto detail = copy->GetTexture("_DetailAlbedoMap")) {
            // A glittering powder: its table colour under the glitter.
            dest->SetColor("_Color", tableColor);
            dest->SetTexture("_DetailAlbedoMap", detail);
            dest->SetTextureScale("_DetailAlbedoMap", copy->GetTextureScale("_DetailAlbedoMap"));
            dest->EnableKeyword("_DETAIL_MULX2");
            dest->SetTexture("_MainTex", nullptr);
        } else {
            // A plain powder: its colour, and its picture where the colour is painted in one.
            dest->SetColor("_Color", copy->GetColor("_Color", tableColor));
            dest->SetTexture("_MainTex", copy->GetTexture("_MainTex"));
            dest->SetTexture("_DetailAlbedoMap", nullptr);
            dest->DisableKeyword("_DETAIL_MULX2");
        }
        dest->SetFloat("_Metallic", 0.01f);
        dest->SetFloat("_Glossiness", 0.519f);
    } else {
        // Without the powder's own material the well shows its table colour.
        DebugLogger::Log(kColorMixingPaletteClass, "DressWell -> no material at " + path + "; the well takes the powder's colour");
        dest->SetColor("_Color", tableColor);
    }
    glm::vec4 c = dest->GetColor("_Color", tableColor);
    // A filled well is opaque whatever alpha the powder's colour carries; alpha 0 is the look of
    // an empty one.
    c.a = 1.0f;
    dest->SetColor("_Color", c);
}

void PowderMixingHandler::SelectedPowderColor(Powder powder) {
    if (currentColorIndex >= kWells) {
        DebugLogger::Log(kColorMixingPaletteClass, "Cannot add more than four colors.");
        return;
    }
    DebugLogger::Log(kColorMixingPaletteClass, "SelectedPowderColor", "powder", EnumName(powder));
    engine::MeshRenderer* well = selectedColors[static_cast<size_t>(currentColorIndex)];
    DressWell(well, powder);
    // The mix uses the table colour, not the material's. A powder picked twice is listed twice.
    selectedColorsForMixing.push_back(ColorMixingController::GetColor(powder));
    UpdateResultColor(selectedColorsForMixing);

    if (paintToolObj && well) {
        engine::Transform& brush = paintToolObj->transform();
        if (!isPaintToolPosSet) {
            // Tapped while the palette still slides in: the brush's place once it stands.
            isPaintToolPosSet = true;
            paintToolInGamePos = brush.position();
            // Adds the way the palette still has to go: with the target at x = 2 and the palette
            // at 0.5, the rest place lies 1.5 further on.
            if (mixingPackObj && mixingPackTargetPosObj)
                paintToolInGamePos += mixingPackTargetPosObj->transform().position() - mixingPackObj->transform().position();
        }
        // A count, not a flag: a second tap during a trip makes it 2, and IsBrushMoving stays true
        // until both trips have ended.
        ++mBrushTrips;
        engine::Sequence::Create()
            .Append(engine::Tween::Move(brush, well->transform().position() + glm::vec3(0.0f, 0.012f, 0.0f), kBrushTravel))
            .AppendInterval(kBrushPause)
            .Append(engine::Tween::Move(brush, paintToolInGamePos, kBrushTravel))
            .AppendCallback([this] {
                --mBrushTrips;
                // Back over the mixing well: a short swirl paints the new mix into it.
                if (paint.SetPainting) paint.SetPainting(true);
                // ResetAllSelectedColors cancels this call by its name, so the two strings must
                // stay the same.
                Invoke("StopPainting", kSwirlTime, [this] {
                    if (paint.SetPainting) paint.SetPainting(false);
                });
                OnBrushBack.Raise();
            })
            .SetLink(*paintToolObj);
    }
    ++currentColorIndex;
    // Tested after the increment, so 1 means the first pick: a single powder is enough to offer
    // the apply button.
    if (currentColorIndex == 1 && powderingUiHandler) powderingUiHandler->ShowApplyColorMixBtn();
}

void PowderMixingHandler::UpdateResultColor(const std::vector<glm::vec4>& colors) {
    const glm::vec4 mix = ColorMixingController::MixColors(colors);
    if (paint.SetBrushColor) paint.SetBrushColor(mix);
    if (ColorMixingController* c = ColorMixingController::Instance()) c->SetActiveMixColor(mix);
}

void ColorMixingBrush::Awake() {
    mHits = engine::HitScreen::HitPainted.Subscribe([this](const engine::PaintHit& hit) { OnHit(hit.point); });
}

// The handler captures this object, so it must not stay subscribed after the object is gone.
void ColorMixingBrush::OnDestroy() { mHits.Reset(); }

void ColorMixingBrush::OnHit(glm::vec3 worldPoint) {
    // The subscription lasts while the object is inactive, so hits arriving then are dropped here.
    if (tool && gameObject().activeInHierarchy()) tool->transform().SetPosition(worldPoint);
}
