// Shared by the powdering tests: the phase's room as the game builds it, with a powder step that
// records what the panel asks of it (and hands powders to the real mixing palette), in a
// headless run without drawing.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Ui.h"
#include "game/assets/ItemSprites.h"
#include "game/flow/PlayPhasesControl.h"
#include "game/nailart/PolishingState.h"
#include "game/phases/ColorMixingController.h"
#include "game/phases/ColorMixingPalette.h"
#include "game/phases/FillingState.h"
#include "game/phases/InputManager.h"
#include "game/phases/PowderingScene.h"
#include "game/phases/PowderingState.h"
#include "game/phases/PowderingStep.h"
#include "game/phases/PowderingUiHandler.h"
#include "game/phases/SandingState.h"
#include "game/progress/Progress.h"
#include "game/services/AbTest.h"
#include "game/services/AnalyticsSink.h"
#include "game/services/LocalizationManager.h"
#include "game/services/VeskManager.h"
#include "game/services/ServicesTestKit.h"

namespace powdertest {

// A powder step that remembers every request of the panel.
class RecordingStep : public PowderingStep {
public:
    // Which fields count depends on `mixed`. A powder taken from a tin fills `powder` and `glow`
    // and leaves `mixColor` at zero. A mix fills `mixColor`, and its `powder` is only the filler
    // value Peach, so check `mixed` before reading `powder`.
    struct Spawn {
        Powder powder;
        NailShape nail;
        bool glow;
        bool mixed;
        glm::vec4 mixColor;
    };
    std::vector<Spawn> spawns;
    // Not owned. It stays null until Room has built the powdering room and sets it; until then the
    // three palette calls below do nothing.
    PowderMixingHandler* mixing = nullptr;

    void SpawnPowderNail(Powder powder, NailShape nailShape, bool glow) override {
        // The braces fill Spawn in declaration order, so reordering its fields means changing both
        // spawn methods.
        spawns.push_back({powder, nailShape, glow, false, glm::vec4(0.0f)});
    }
    void SpawnPowderNailMix(std::shared_ptr<engine::Material> material, NailShape nailShape) override {
        // The colour is read at the moment of the call, so later changes to the material do not
        // alter the record. A null material is recorded as a zero colour instead of failing.
        spawns.push_back({Powder::Peach, nailShape, false, true, material ? material->GetColor("_Color") : glm::vec4(0.0f)});
    }
    void SpawnPowderColor(Powder powder) override {
        // A colour for the palette is not a nail: it goes to the real mixing handler and adds
        // nothing to `spawns`.
        if (mixing) mixing->SelectedPowderColor(powder);
    }
    void MixingPalette_Show() override {
        if (mixing) mixing->MixingPalette_Show();
    }
    void MixingPalette_Hide() override {
        if (mixing) mixing->MixingPalette_Hide();
    }
    // The blob as the test sets it, and the finishing cues the phase gave.
    bool selected = false;
    bool ready = false;
    float progress = 0.0f;
    // Counters rather than flags, so a test can tell a cue given once from one given twice.
    int stops = 0, completes = 0, markersHidden = 0, glitters = 0, driveOuts = 0, stickerOuts = 0, removes = 0;

    bool IsPowderSelected() const override { return selected; }
    void SetPowderSelected(bool s) override { selected = s; }
    bool BlobReadyForPowder() const override { return ready; }
    void StopBlobShaping() override {
        // Stopping also takes the blob out of its ready state. A test that wants to show that a
        // finished phase ignores a ready blob has to set `ready` to true again itself.
        ready = false;
        ++stops;
    }
    float BlobProgress() const override { return progress; }
    void CompleteNail() override { ++completes; }
    void DisableMarker() override { ++markersHidden; }
    void ShowGlitterEffect() override { ++glitters; }
    void DriveToolOut() override { ++driveOuts; }
    void PlayStickerOut() override { ++stickerOuts; }
    void RemoveUsedNail() override { ++removes; }
};

// The room of the powdering phase for a stored record, its panel enabled as the phase does
// (unless `enablePanel` is false: the phase itself is then entered by the test).
class Room {
public:
    // Builds everything in a fixed order: runtime, stored record, services, phases, then the room
    // that needs both the phase control and the step. `progress` is the JSON record, such as
    // {"currentLevel":5}, and `gameArgs` are start arguments such as "language=ja".
    explicit Room(const std::string& progress, std::vector<std::string> gameArgs = {}, AdMode ads = AdMode::Instant,
                  bool enablePanel = true) {
        rt = servicestest::MakeRuntime({.gameArgs = std::move(gameArgs)});
        engine::UiSystem::Install(*rt);
        // Stored before any game object is created, so whatever reads the record while the room is
        // being built already finds this level.
        engine::PlayerPrefs::SetString("progress", progress);
        // The mode belongs to a shared instance, so each room sets its own instead of relying on
        // what an earlier room chose.
        VeskManager::Instance().SetAdMode(ads);
        ItemSprites::RegisterAll();
        engine::CreateGameObject("LocalizationManager").AddComponent<LocalizationManager>();
        engine::CreateGameObject("ColorMixingController").AddComponent<ColorMixingController>();
        AbTest::Instance();
        auto& phases = engine::CreateGameObject("PlayPhases");
        // Held inactive while the phases are added and the room is wired; it is switched on only
        // once the room is built and the step knows its palette.
        phases.SetActive(false);
        phases.AddComponent<SandingState>();
        phases.AddComponent<PowderingState>();
        phases.AddComponent<FillingState>();
        phases.AddComponent<PolishingState>();
        control = &phases.AddComponent<PlayPhasesControl>();
        auto& stage = engine::CreateGameObject("Stage");
        // The phase and the panel talk to a recording step.
        auto& stepObject = engine::CreateGameObject("RecordingStep", &stage.transform());
        stepObject.SetActive(false);
        step = &stepObject.AddComponent<RecordingStep>();
        // Takes the control and step created above and returns the panel and palette handles, so
        // `step->mixing` can be set only after this call.
        room = BuildPowderingRoom({.playPhases = control, .playStage = &stage.transform(), .step = step});
        step->mixing = room.mixing;
        state = phases.GetComponent<PowderingState>();
        phases.SetActive(true);
        engine::CreateGameObject("InputManager").AddComponent<InputManager>();
        // With `enablePanel` false the panel is left as it was built, so that a test calling
        // `control->OnEnter()` can see the phase itself switch it on.
        if (!enablePanel) return;
        ui().gameObject().SetActive(true);
    }

    PowderingUiHandler& ui() { return *room.ui; }

    // The cards of a list, by the name they carry, in order.
    std::vector<std::string> Names(engine::GameObject* list, bool shownOnly = false) const {
        std::vector<std::string> out;
        for (engine::Transform* c : list->transform().children()) {
            engine::GameObject& card = c->gameObject();
            // A card marked for destruction can still be among the children, so it is skipped and
            // a rebuilt list does not show old entries. `shownOnly` looks at the card's own active
            // flag, so names can be read even while the sheet around it is closed.
            if (card.destroyRequested() || (shownOnly && !card.activeSelf())) continue;
            out.push_back(Id(card));
        }
        return out;
    }
    std::vector<std::string> Nails() const { return Names(room.ui->nailShapeContentPanel); }
    std::vector<std::string> Powders(bool shownOnly = false) const { return Names(room.ui->contentPanel, shownOnly); }

    // Finds hidden cards too, and returns null when no live card has the name. Selectable accepts
    // that null; Video, Label, IdText and Press need a real card.
    engine::GameObject* Card(engine::GameObject* list, const std::string& name) const {
        for (engine::Transform* c : list->transform().children())
            if (!c->gameObject().destroyRequested() && Id(c->gameObject()) == name) return &c->gameObject();
        return nullptr;
    }
    engine::GameObject* NailCard(const std::string& name) const { return Card(room.ui->nailShapeContentPanel, name); }
    engine::GameObject* PowderCard(const std::string& name) const { return Card(room.ui->contentPanel, name); }
    static bool Selectable(engine::GameObject* card) {
        return card && card->GetComponent<engine::Button>()->interactable;
    }
    static engine::Button* Video(engine::GameObject* card) {
        return card->transform().Find("btn_rv")->gameObject().GetComponent<engine::Button>();
    }
    static bool VideoShown(engine::GameObject* card) { return Video(card)->gameObject().activeSelf(); }
    static std::string Label(engine::GameObject* card) {
        // The text object being off is reported as an empty string, whatever text it holds, so an
        // unlocked card compares equal to "".
        engine::Transform* t = card->transform().Find("txt_unlock");
        return t->gameObject().activeSelf() ? t->gameObject().GetComponent<engine::Text>()->text : std::string();
    }
    static engine::Text* IdText(engine::GameObject* card) {
        return card->transform().Find("id")->gameObject().GetComponent<engine::Text>();
    }
    // Presses a card as its button does.
    static void Press(engine::GameObject* card) { card->GetComponent<engine::Button>()->onClick.Invoke(); }

    static std::vector<AnalyticsRecord> Events(const char* name) { return AnalyticsSink::Instance().EventsNamed(name); }

    // Declared first and therefore destroyed last, after `room`. The raw pointers below own
    // nothing and are valid only while this runtime lives.
    std::unique_ptr<engine::Runtime> rt;
    PlayPhasesControl* control = nullptr;
    PowderingState* state = nullptr;
    PowderingRoom room;
    RecordingStep* step = nullptr;

private:
    // The name is the text of the card's "id" child, so it is the same string that the panel's own
    // handlers are given.
    static std::string Id(engine::GameObject& card) { return IdText(&card)->text; }
};

}  // namespace powdertest
