// The powdering phase's choice panel: shows the customer's request, lists the nail shapes and
// then the powders (the requested one first, locked ones with their unlock day and a video try),
// offers the glow and mixing tabs behind rewarded videos, and on a pick tells the powder step
// which nail to make, adding one to the level's star counter for each choice that matches the
// request. VIP levels list everything unlocked, without the request panel or the mixing tab.
//
// Lives on the phase's panel object; its life is the panel's (enabled when the phase starts,
// disabled when it ends). The step calls OpenNailPanel / OpenPowderPanel when its intro ends
// and the phase calls ShowEndMessage at completion; everything else is bound to buttons.
// Scene references are wired by game/phases/PowderingScene.cpp before the object is enabled.
#pragma once

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "game/progress/Records.h"
#include "game/services/RewardedVideoOffers.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Material;
class RectTransform;
class ScrollRect;
class Sprite;
class Text;
}  // namespace engine
class PlayPhasesConductor;
class PowderingStep;

class PowderingUiHandler : public engine::Component {
public:
    // The six powders of the glow tab.
    static const std::vector<Powder>& GlowingPowders();
    static bool IsGlowingPowder(Powder powder);

    // The rewarded-video placements of the panel.
    static RvPlacement NailTryPlacement(NailShape nail);
    static RvPlacement PowderTryPlacement(Powder powder);
    static const RvPlacement kGlowTabPlacement;
    static const RvPlacement kGlowButtonPlacement;
    static const RvPlacement kMixingTabPlacement;

    // ---- Scene references ---------------------------------------------------------------------
    PlayPhasesConductor* _playPhasesControl = nullptr;
    PowderingStep* powderStepHandler = nullptr;

    engine::GameObject* contentPanel = nullptr;            // the powder list
    engine::ResourceRegistry::PrefabBuilder pf_powder;     // one powder item
    engine::GameObject* GlowNailContainer = nullptr;       // the powder list the tabs filter
    engine::ScrollRect* powderScroll = nullptr;            // the powder list's scroll view
    engine::GameObject* nailShapeContentPanel = nullptr;   // the nail-shape list
    engine::ResourceRegistry::PrefabBuilder pf_nailShape;  // one nail-shape item
    engine::ScrollRect* nailScroll = nullptr;

    engine::GameObject* powderSelectionPanel = nullptr;
    engine::GameObject* nailSelectionPanel = nullptr;
    engine::GameObject* endMessagesParent = nullptr;
    engine::GameObject* customerRequestPanel = nullptr;  // children img_nail, img_powder, img_accessory, img_mixing
    engine::GameObject* avoidTouchPanel = nullptr;

    // Tab look.
    glm::vec4 NormalActive_col{1.0f}, NormalDeactive_col{1.0f};
    glm::vec4 GlowActiv_col{1.0f}, GlowDeactive_col{1.0f};
    glm::vec4 MixingActiv_col{1.0f}, MixingDeactive_col{1.0f};
    glm::vec4 NormalPanle_col{1.0f}, GlowPanle_col{1.0f}, MixingPanle_col{1.0f};
    engine::Image* PowderPanle_img = nullptr;
    engine::Button* glow_btn = nullptr;
    engine::Button* normal_btn = nullptr;
    engine::Button* mixing_btn = nullptr;
    engine::Button* glowTabBadge = nullptr;    // the video badge of the glow tab
    engine::Button* mixingTabBadge = nullptr;  // the video badge of the mixing tab
    engine::GameObject* buttonContainer = nullptr;
    engine::Text* containerHeadTxt = nullptr;

    engine::Button* glowPowder_btn = nullptr;  // a random glowing powder; child 0 is its video mark

    engine::RectTransform* customerRequestPanelPositionForMixingColor = nullptr;
    engine::GameObject* colorRequestParent = nullptr;
    std::vector<std::shared_ptr<engine::Sprite>> ColorNum_1, ColorNum_2, ColorNum_3, ColorNum_4;

    engine::GameObject* applyMixColorBtn = nullptr;
    engine::RectTransform* applyColorMixBtnTransform = nullptr;
    std::shared_ptr<engine::Material> mixColorMaterial;

    // ---- State --------------------------------------------------------------------------------
    bool glowtab = false;
    bool mixingTabActive = false;
    bool GlowTabRvWatched = false;
    bool MixingTabRvWatched = false;
    std::vector<std::string> glowpowderUnlock;
    struct RvPowder {
        std::string name;
        engine::Handle<engine::GameObject> item;
        engine::Handle<engine::Button> videoButton;
        engine::Handle<engine::Text> label;
    };
    std::vector<RvPowder> listRvPowders;
    CustomerRequestColorMixTest requestMixingColor;
    Powder selectedPowder = Powder::Peach;
    glm::vec3 customerRequestPanelOriginalPosition{0.0f};
    glm::vec2 applyColorMixBtnOriginalPosition{0.0f};

    // Raised after every pick that hands a nail to the powder step (for the phase and tests).
    engine::Event<> OnNailSpawnRequested;

    // ---- Called by the step and the phase -----------------------------------------------------
    void OpenNailPanel();
    void OpenPowderPanel();
    void ShowEndMessage();
    // The mixing palette took its first colour: the apply button slides in.
    void ShowApplyColorMixBtn();

    // ---- Bound to buttons ---------------------------------------------------------------------
    void SelectPowderNail(engine::Text* txt_id);
    void SelectPowderColor(engine::Text* txt_id);
    void TryLockedNail(engine::Text* txt_id);
    void TryLockedPowder(engine::Text* txt_id);
    void ChangePowderTab(int i);
    void GetGlowPowderTab();
    void GetMixingPowderTab();
    void GetGlowPowder();
    void ApplyColorMixHandler();

    // The picks themselves (the buttons above read the item's name and call these).
    void SelectNail(const std::string& name);
    void SelectPowder(const std::string& name, bool glow);

    // The offered video buttons, for the readiness rule (and tests).
    const RewardedVideoOffers& offers() const { return mOffers; }

    void OnEnable() override;
    void OnDisable() override;

private:
    void VipSetUp();
    void OrdinarySetUp();
    void ClearLists();
    void SetColorChips(const std::vector<glm::vec4>& colors);
    void DisableColorChips();
    engine::GameObject* CreateNailItem(NailShape nail);
    engine::GameObject* CreatePowderItem(Powder powder);
    // Locked look of a listed item: not selectable, unlock label with the day, video try offered.
    void LockItem(engine::GameObject& item, int32_t unlockDay, const RvPlacement& placement);
    void OfferGlowTab();
    void OfferMixingTab();
    void CloseSpecialTabs();
    void ResetPowderItems();
    void HideMixingPalette();
    void ColourTabs(glm::vec4 normal, glm::vec4 glow, glm::vec4 mixing, glm::vec4 panel);
    void SetRequestPanelShown(bool shown);
    bool IsOrdinary() const;
    bool RequestIsPowderOrMix() const;
    std::string UnlockLabel(int32_t day) const;

    RewardedVideoOffers mOffers;
    engine::Subscriptions mItemClicks;
    engine::Subscriptions mFixedClicks;
    bool mFixedBound = false;
};
