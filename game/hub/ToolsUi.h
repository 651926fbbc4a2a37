// The tools screen: nail files, stickers and drilling machines on three tabs. Each tab lists one
// slot per tool in value order: an owned tool can be equipped (tap its slot), an available one
// is claimed with a rewarded video (its claim button, clickable while a video is ready), a
// locked one says on which day it comes. A counter per kind shows owned/slots. "rvImpression" is
// sent once per kind each time the screen is shown. The scene builds the slots (Kind::slots)
// before the object wakes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "game/progress/Tool.h"
#include "game/services/RewardedVideoOffers.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine

class ToolsUi : public engine::Component {
public:
    // Rewarded-video locations of the three kinds.
    static constexpr const char* ClaimFilerLocation = "claimFiler";
    static constexpr const char* StickerClaimLocation = "stickerClaim";
    static constexpr const char* ClaimMachineLocation = "claimMachine";

    // One tool's slot.
    struct Slot {
        engine::Button* button = nullptr;    // the slot itself (equips an owned tool)
        engine::Image* img = nullptr;        // the icon
        engine::Text* id = nullptr;          // the tool id, as text
        engine::Text* text = nullptr;        // the unlock note of a locked tool
        engine::Button* btn_claim = nullptr; // the claim button of an available tool
        engine::GameObject* equiped = nullptr;  // the equipped mark
        engine::GameObject* locked = nullptr;   // the padlock shown over a locked tool (may be null)
    };
    // One kind of tool: its page, tab highlight, counter and slots.
    struct Kind {
        engine::GameObject* panel = nullptr;      // the tab page
        engine::GameObject* tabActive = nullptr;  // the tab's highlight
        engine::GameObject* progress = nullptr;   // the counter: child "text" and fill image "progress"
        std::vector<Slot> slots;                  // one per enumeration value, in order
        int32_t shownCount = 0;                   // owned tools counted at the last refresh
        bool impressionSent = false;
    };
    Kind filer, sticker, machine;

    engine::Event<> OnBackClicked;

    // The tab buttons.
    void FilerTab();
    void StickerTab();
    void machineTab();
    // A slot's claim button; `id` is the slot's "id" text.
    void ClaimFiler(const std::string& id);
    void ClaimSticker(const std::string& id);
    void ClaimMachine(const std::string& id);
    // Equips from a slot (same argument); nothing when the tool is not owned.
    void EquipeFiler(const std::string& id);
    void EquipeSticker(const std::string& id);
    void EquipeMachine(const std::string& id);
    // Bound to the back button.
    void _OnBackClicked();

    // Redraws one kind's page: slots, counter, claim offers.
    void RefreshPage(ToolFamily family);
    // The kind of a family.
    Kind& KindOf(ToolFamily family);
    // The tab open now.
    ToolFamily OpenTab() const { return mOpenTab; }
    // The claim buttons whose clickability follows the SDK's readiness.
    const RewardedVideoOffers& offers() const { return mOffers; }
    // A slot's "id" text as a tool id (16-bit); 0 and a log line when it is not a number.
    static int32_t ParseId(const std::string& id);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OpenTabOf(ToolFamily family);
    void Claim(ToolFamily family, const std::string& id);
    void Equip(ToolFamily family, const std::string& id);
    static RvPlacement Placement(ToolFamily family, int32_t toolId);

    ToolFamily mOpenTab = ToolFamily::Sticker;
    RewardedVideoOffers mOffers;
};
