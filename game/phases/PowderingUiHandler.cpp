/*
 * Runs the choice of nail shape, powder and mixed colour: it fills the card lists, opens extra
 * tabs after a rewarded video and passes the pick to the PowderingStep. OnEnable reads the
 * customer's request and empties the lists; a VIP level fills both there, while other levels fill
 * each list when its panel opens. A nail pick is stored in Progress and leads to the powder panel;
 * a powder pick or an applied mix adds stars, spawns the nail and raises OnNailSpawnRequested. The
 * cards carry enum names as id text, which the click handlers turn back into values. Tab changes
 * go through ChangePowderTab, which also restores what the previous tab altered on the cards.
 */
#include "game/phases/PowderingUiHandler.h"

#include <algorithm>

#include "engine/anim/UiTweens.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/render/Material.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/states/PlayPhasesConductor.h"
#include "game/phases/ColorMixingController.h"
#include "game/phases/PowderingStep.h"
#include "game/progress/Progress.h"
#include "game/progress/ProgressUtils.h"
#include "game/services/AbTest.h"
#include "game/base/DebugLogger.h"
#include "game/base/LocalizationLookup.h"
#include "game/services/LocalizationManager.h"
#include "game/services/VeskManager.h"
#include "game/base/Switches.h"

namespace {
constexpr const char* kPowderingUiHandlerClass = "PowderingUiHandler";


// Passes a null parent through as null, so lookups can start from a panel that is not wired;
// callers have to check the result.
engine::GameObject* Child(engine::GameObject* parent, std::string_view name) {
    if (!parent) return nullptr;
    engine::Transform* t = parent->transform().Find(name);
    return t ? &t->gameObject() : nullptr;
}

template <class T>
T* ChildComponent(engine::GameObject* parent, std::string_view name) {
    engine::GameObject* c = Child(parent, name);
    return c ? c->GetComponent<T>() : nullptr;
}

std::shared_ptr<engine::Sprite> LoadSprite(const std::string& path) {
    return engine::Resources::Load<engine::Sprite>(path);
}

// The parts of a list item, found by name.
struct ItemParts {
    engine::GameObject* item = nullptr;
    engine::Text* id = nullptr;
    engine::Image* img = nullptr;
    engine::GameObject* lock = nullptr;
    engine::Button* video = nullptr;
    engine::Text* label = nullptr;
    engine::GameObject* glow = nullptr;
    engine::Button* select = nullptr;
    engine::Text* title = nullptr;
};

// Looks the parts up afresh on each call and keeps no cache, so the child names in the templates
// are a contract with this function. A part that is absent stays null, and the select button is
// the one on the item itself, not on a child.
ItemParts PartsOf(engine::GameObject* item) {
    ItemParts p;
    p.item = item;
    if (!item) return p;
    p.id = ChildComponent<engine::Text>(item, "id");
    p.img = ChildComponent<engine::Image>(item, "img");
    p.lock = Child(item, "lock");
    p.video = ChildComponent<engine::Button>(item, "btn_rv");
    p.label = ChildComponent<engine::Text>(item, "txt_unlock");
    p.glow = Child(item, "glow");
    p.select = item->GetComponent<engine::Button>();
    p.title = ChildComponent<engine::Text>(item, "txt_name");
    return p;
}

// A card that cannot be picked shows its picture faded and its unlock label in place of its name.
void SetSelectable(const ItemParts& p, bool selectable) {
    if (p.select) p.select->interactable = selectable;
    if (p.img) p.img->color = selectable ? glm::vec4(1.0f) : glm::vec4(1.0f, 1.0f, 1.0f, 0.55f);
    SetActive(p.title, selectable);
}

// The select button's interactable flag doubles as the record of whether a card is locked.
// Whatever changes that flag also changes what the glow tab remembers as locked.
bool Selectable(const ItemParts& p) { return p.select && p.select->interactable; }

// The items of a list that are not on their way out, in order.
std::vector<engine::GameObject*> Items(engine::GameObject* list) {
    std::vector<engine::GameObject*> out;
    if (!list) return out;
    for (engine::Transform* c : list->transform().children())
        if (!c->gameObject().destroyRequested()) out.push_back(&c->gameObject());
    return out;
}

// Tints the image on the button's own object, so a picture on one of its children keeps its
// colour.
void SetColor(engine::Button* button, glm::vec4 color) {
    if (!button) return;
    if (auto* img = button->gameObject().GetComponent<engine::Image>()) img->color = color;
}
}  // namespace

// The glow tab and the glow button share one award name, so the award type and the location are
// what tell the two offers apart.
const RvPlacement PowderingUiHandler::kGlowTabPlacement{
    .awardType = "Glow_powder_tab", .awardName = "Glow_Powder", .location = "glow_RV_tab", .lastMissionIdOffset = 0};
const RvPlacement PowderingUiHandler::kGlowButtonPlacement{
    .awardType = "Glow_powder_button", .awardName = "Glow_Powder", .location = "glow_RV_button", .lastMissionIdOffset = 0};
const RvPlacement PowderingUiHandler::kMixingTabPlacement{.awardType = "Mixing_powder_tab",
                                                          .awardName = "Mixing_Powder",
                                                          .location = "colorMixingTabRV",
                                                          .lastMissionIdOffset = 0};

RvPlacement PowderingUiHandler::NailTryPlacement(NailShape nail) {
    return RvPlacement{
        .awardType = "nailTry", .awardName = std::string(EnumName(nail)), .location = "tryNail", .lastMissionIdOffset = 0};
}

RvPlacement PowderingUiHandler::PowderTryPlacement(Powder powder) {
    return RvPlacement{.awardType = "powderTry",
                       .awardName = std::string(EnumName(powder)),
                       .location = "tryPowder",
                       .lastMissionIdOffset = 0};
}

// Serves both as the filter of the glow tab and as the pool for GetGlowPowder's random pick, so a
// change here affects both. It must not become empty, because the random pick indexes into it
// without a check.
const std::vector<Powder>& PowderingUiHandler::GlowingPowders() {
    static const std::vector<Powder> kGlowing{Powder::Lavender,      Powder::Copper_Glitter, Powder::Pink_Ombre,
                                              Powder::Classic_White, Powder::Astral_Pink,    Powder::Beach_Vibe};
    return kGlowing;
}

bool PowderingUiHandler::IsGlowingPowder(Powder powder) {
    const auto& g = GlowingPowders();
    return std::find(g.begin(), g.end(), powder) != g.end();
}

// ---- Life of the panel ---------------------------------------------------------------------------

void PowderingUiHandler::OnEnable() {
    DebugLogger::Log(kPowderingUiHandlerClass, "OnEnable");
    mOffers.OnShown();
    // OnEnable runs each time the panel is shown, while these subscriptions outlive a hide.
    // Without the flag a second showing would subscribe again and one click would change the tab
    // or start an offer twice.
    if (!mFixedBound) {
        // The panel's own buttons are bound once, for the life of the panel object.
        mFixedBound = true;
        // These subscriptions go into mFixedClicks and not mItemClicks, because ClearLists empties
        // mItemClicks on every set-up and would otherwise leave the tabs dead.
        auto bind = [this](engine::Button* b, std::function<void()> fn) {
            if (b) mFixedClicks += b->onClick.Subscribe(std::move(fn));
        };
        bind(normal_btn, [this] { ChangePowderTab(0); });
        bind(glow_btn, [this] { ChangePowderTab(1); });
        bind(mixing_btn, [this] { ChangePowderTab(2); });
        bind(glowTabBadge, [this] { GetGlowPowderTab(); });
        bind(mixingTabBadge, [this] { GetMixingPowderTab(); });
        bind(glowPowder_btn, [this] { GetGlowPowder(); });
        if (applyMixColorBtn)
            bind(applyMixColorBtn->GetComponent<engine::Button>(), [this] { ApplyColorMixHandler(); });
    }
    // Has to come before the set-up below, since OrdinarySetUp picks the request picture from this
    // copy and the later Open and Select calls keep reading it.
    requestMixingColor = Progress::Instance().GetNextCustomerRequestColorMixTest();
    if (Progress::Instance().IS_VIP_LEVEL())
        VipSetUp();
    else
        OrdinarySetUp();
    SetActive(avoidTouchPanel, true);
    // Hides each message from an earlier showing, so that ShowEndMessage, which only switches one
    // on, leaves a single message visible.
    if (endMessagesParent)
        for (engine::Transform* c : endMessagesParent->transform().children()) c->gameObject().SetActive(false);
    SetActive(powderSelectionPanel, false);
    SetActive(nailSelectionPanel, false);
    SetActive(customerRequestPanel, false);
    SetActive(applyMixColorBtn, false);
}

void PowderingUiHandler::OnDisable() {
    DebugLogger::Log(kPowderingUiHandlerClass, "OnDisable");
    mOffers.OnHidden();
    // Going away with the scene: the parts below are already gone.
    if (gameObject().destroyRequested()) return;
    CloseSpecialTabs();
}

// Puts the panel back to its starting tab when it is disabled. Going through ChangePowderTab(0)
// matters: it locks the cards again that the glow tab had opened, hides the palette and moves the
// request panel back.
void PowderingUiHandler::CloseSpecialTabs() {
    SetActive(buttonContainer, false);
    SetActive(glow_btn, false);
    ChangePowderTab(0);
    if (glow_btn) glow_btn->interactable = false;
    SetActive(buttonContainer, false);
    SetActive(mixing_btn, false);
    ChangePowderTab(0);
    if (mixing_btn) mixing_btn->interactable = false;
    HideMixingPalette();
}

// Reads the level kind from Progress on each call, while the lists are built for one kind in
// OnEnable. The kind therefore has to stay the same for as long as the panel is shown.
bool PowderingUiHandler::IsOrdinary() const { return !Progress::Instance().IS_VIP_LEVEL(); }

bool PowderingUiHandler::RequestIsPowderOrMix() const {
    return requestMixingColor.isPowderInRequest || requestMixingColor.isMixingColorRequest;
}

void PowderingUiHandler::SetRequestPanelShown(bool shown) { SetActive(customerRequestPanel, shown); }

// ---- Building the lists --------------------------------------------------------------------------

void PowderingUiHandler::ClearLists() {
    // The card handlers hold raw pointers to the id texts, so they are dropped before the cards
    // that own those texts are destroyed.
    mItemClicks.Clear();
    // Items returns a copy of the list, so requesting destruction does not disturb the loop. It
    // also skips cards already on their way out, which keeps a second clear from destroying them
    // twice.
    for (engine::GameObject* list : {nailShapeContentPanel, contentPanel})
        for (engine::GameObject* item : Items(list)) engine::Destroy(item);
}

// Builds an open, selectable card; LockItem is applied on top of it where needed. Returns null
// when the template or the list is not set, which the callers check before locking.
engine::GameObject* PowderingUiHandler::CreateNailItem(NailShape nail) {
    if (!pf_nailShape || !nailShapeContentPanel) return nullptr;
    engine::GameObject& item = pf_nailShape(&nailShapeContentPanel->transform());
    // The plain enum name is the card's identity: it is the id text, the picture's file name and
    // the key for the shown title. Only the title is localised, because SelectNail has to parse
    // the id back into a NailShape.
    const std::string name(EnumName(nail));
    item.name = "nail_" + name;
    ItemParts p = PartsOf(&item);
    if (p.id) p.id->SetText(name);
    if (p.img) p.img->sprite = LoadSprite("Prefab/NailShapeImages/" + name);
    if (p.title) p.title->SetText(ProgressUtils::GetLocalisedName(name));
    SetActive(p.lock, false);
    SetActive(p.video, false);
    SetActive(p.label, false);
    SetSelectable(p, true);
    if (p.select) mItemClicks += p.select->onClick.Subscribe([this, id = p.id] { SelectPowderNail(id); });
    // The video handler is bound on open cards too, but its button is hidden until LockItem shows
    // it, so locking needs no new subscription.
    if (p.video) mItemClicks += p.video->onClick.Subscribe([this, id = p.id] { TryLockedNail(id); });
    return &item;
}

// Works like CreateNailItem but for the powder list, with the glow marker switched off until the
// glow tab turns it on.
engine::GameObject* PowderingUiHandler::CreatePowderItem(Powder powder) {
    if (!pf_powder || !contentPanel) return nullptr;
    engine::GameObject& item = pf_powder(&contentPanel->transform());
    // The template's last child is its glow marker; it goes first so it sits under the tin.
    const int last = item.transform().childCount() - 1;
    // With six children, index 5 moves to 0 and the others shift up by one. The parts are found by
    // name, so the new order does not affect PartsOf; with one child or none there is nothing to
    // move.
    if (last > 0) item.transform().GetChild(last)->SetAsFirstSibling();
    const std::string name(EnumName(powder));
    item.name = "powder_" + name;
    ItemParts p = PartsOf(&item);
    if (p.id) p.id->SetText(name);
    if (p.img) p.img->sprite = LoadSprite("Prefab/PowderTins/" + name);
    if (p.title) p.title->SetText(ProgressUtils::GetLocalisedName(name));
    SetActive(p.lock, false);
    SetActive(p.video, false);
    SetActive(p.label, false);
    SetActive(p.glow, false);
    SetSelectable(p, true);
    if (p.select) mItemClicks += p.select->onClick.Subscribe([this, id = p.id] { SelectPowderColor(id); });
    if (p.video) mItemClicks += p.video->onClick.Subscribe([this, id = p.id] { TryLockedPowder(id); });
    return &item;
}

// Joins the localised text and the day with a gap that depends on the device language. For day 7 a
// table text of "Unlocks on Day " is trimmed and becomes "Unlocks on Day 7"; Japanese puts the 7
// on a new line and simplified Chinese sets it directly after the text.
std::string PowderingUiHandler::UnlockLabel(int32_t day) const {
    std::string separator = " ";
    switch (LocalizationManager::DeviceLanguage()) {
        case GameLanguage::Japanese: separator = "\n"; break;
        case GameLanguage::ChineseSimplified: separator = ""; break;
        default: break;
    }
    std::string text = LocalizationLookup::Get("unlock_on_day");
    // A lookup may give back the missing-text marker or the key itself; both count as no
    // translation and fall back to English.
    if (text == LocalizationLookup::kMissingText || text == "unlock_on_day") text = "Unlocks on Day";
    // The table's text may end in a blank of its own; the separator decides the gap.
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text + separator + std::to_string(day);
}

// Turns a finished open card into a locked one. The card itself stops reacting, but its video
// button becomes active and leads through TryLockedNail or TryLockedPowder to the same Select call
// that a normal click makes.
void PowderingUiHandler::LockItem(engine::GameObject& item, int32_t unlockDay, const RvPlacement& placement) {
    ItemParts p = PartsOf(&item);
    SetSelectable(p, false);
    SetActive(p.lock, false);
    if (p.label) {
        p.label->SetText(UnlockLabel(unlockDay));
        SetActive(p.label, true);
    }
    if (p.video) {
        SetActive(p.video, true);
        mOffers.Offer(p.video, placement);
    }
}

// A VIP level offers every shape and powder without any lock check, so the lists can be filled at
// once and the Open calls only have to show them.
void PowderingUiHandler::VipSetUp() {
    DebugLogger::Log(kPowderingUiHandlerClass, "VipSetUp");
    ClearLists();
    for (int i = 0; i < EnumCount<NailShape>(); ++i) CreateNailItem(static_cast<NailShape>(i));
    // Counts down, so the powder with the highest enum value comes first in the list.
    for (int i = EnumCount<Powder>() - 1; i >= 0; --i) CreatePowderItem(static_cast<Powder>(i));
}

// Leaves both lists empty and only prepares the customer's request picture; OpenNailPanel and
// OpenPowderPanel add the cards later.
void PowderingUiHandler::OrdinarySetUp() {
    DebugLogger::Log(kPowderingUiHandlerClass, "OrdinarySetUp");
    ClearLists();
    engine::GameObject* nail = Child(customerRequestPanel, "img_nail");
    engine::GameObject* powder = Child(customerRequestPanel, "img_powder");
    engine::GameObject* accessory = Child(customerRequestPanel, "img_accessory");
    engine::GameObject* mixing = Child(customerRequestPanel, "img_mixing");
    // Shows one of the four request pictures and hides the other three. An empty path keeps the
    // current sprite, which the mixing request uses because it tints its picture instead.
    auto only = [&](engine::GameObject* shown, const std::string& spritePath) {
        for (engine::GameObject* g : {nail, powder, accessory, mixing}) SetActive(g, g == shown);
        if (shown && !spritePath.empty())
            if (auto* img = shown->GetComponent<engine::Image>()) img->sprite = LoadSprite(spritePath);
    };
    // The flags are tested in a fixed order and the first one set decides the picture: nail,
    // powder, accessory, then mixing. Only the mixing branch shows colour chips, so the others
    // switch them off.
    const CustomerRequestColorMixTest& r = requestMixingColor;
    if (r.isNailInRequest) {
        only(nail, "Prefab/CustomerRequestNails/" + std::string(EnumName(r.nailShape)));
        DisableColorChips();
    } else if (r.isPowderInRequest) {
        only(powder, "Prefab/PowderTins/" + std::string(EnumName(r.powder)));
        DisableColorChips();
    } else if (r.isAccessoryInRequest) {
        only(accessory, "Prefab/CustomerRequestAccessory/" + std::string(EnumName(r.accessory)));
        DisableColorChips();
    } else if (r.isMixingColorRequest) {
        only(mixing, "");
        if (ColorMixingController* mix = ColorMixingController::Instance()) {
            // A run that began in this level never passed the hub, which draws the goal.
            if (mix->currentMixedColorResult.MixedPowders.empty() && !ColorMixingController::GetAllUnlockedPowders().empty())
                mix->CreateNewRandomColorGoal();
            if (mixing)
                if (auto* img = mixing->GetComponent<engine::Image>()) img->color = mix->GetCurrentColorGoal();
            SetColorChips(mix->GetCurrentColorsGoal());
        }
    }
    if (powderScroll) powderScroll->SetHorizontalNormalizedPosition(0.0f);
}

// Starts at index 1 to leave the holder's own picture visible. Passing true includes inactive
// children, so chips are reached even while the request panel is hidden.
void PowderingUiHandler::DisableColorChips() {
    if (!colorRequestParent) return;
    auto images = colorRequestParent->GetComponentsInChildren<engine::Image>(true);
    for (size_t i = 1; i < images.size(); ++i) images[i]->SetEnabled(false);
}

void PowderingUiHandler::SetColorChips(const std::vector<glm::vec4>& colors) {
    const size_t n = colors.size();
    // Each possible number of colours has its own sprite set, chosen by the size of the goal. An
    // empty goal or one with more than four colours has no set, so the chips are cleared and
    // nothing is drawn.
    const std::vector<std::shared_ptr<engine::Sprite>>* sprites = nullptr;
    switch (n) {
        case 1: sprites = &ColorNum_1; break;
        case 2: sprites = &ColorNum_2; break;
        case 3: sprites = &ColorNum_3; break;
        case 4: sprites = &ColorNum_4; break;
        default:
            DebugLogger::Log(kPowderingUiHandlerClass, "SetColorChips -> a goal needs 1 to 4 colours, not " + std::to_string(n));
            DisableColorChips();
            return;
    }
    DisableColorChips();
    if (!colorRequestParent) return;
    // The holder's own picture (its ring) comes first; the chips are the pictures below it.
    auto images = colorRequestParent->GetComponentsInChildren<engine::Image>(true);
    // For a goal of three colours, colours 0 to 2 go to images 1 to 3 and any further chip stays
    // off from the reset above. The loop also ends when the holder has fewer chips than the goal
    // has colours, and a chip without a sprite in the set keeps its old one but still gets its
    // colour.
    for (size_t i = 0; i < n && i + 1 < images.size(); ++i) {
        engine::Image* image = images[i + 1];
        if (i < sprites->size()) image->sprite = (*sprites)[i];
        image->color = colors[i];
        image->SetEnabled(true);
    }
}

// ---- The two panels ------------------------------------------------------------------------------

void PowderingUiHandler::OpenNailPanel() {
    DebugLogger::Log(kPowderingUiHandlerClass, "OpenNailPanel");
    if (IsOrdinary() && requestMixingColor.isNailInRequest) SetRequestPanelShown(true);
    SetActive(nailSelectionPanel, true);
    if (!IsOrdinary()) return;
    Progress& p = Progress::Instance();
    // The requested shape is put first and gets no lock check, so the customer's wish can be met
    // even if that shape is still locked. The loop then skips it: with shape 4 requested the order
    // is 4, 0, 1, 2, 3, 5 and so on.
    if (requestMixingColor.isNailInRequest) CreateNailItem(requestMixingColor.nailShape);
    for (int i = 0; i < EnumCount<NailShape>(); ++i) {
        const auto nail = static_cast<NailShape>(i);
        if (requestMixingColor.isNailInRequest && nail == requestMixingColor.nailShape) continue;
        engine::GameObject* item = CreateNailItem(nail);
        if (item && p.GetNailShapeStatus(nail) == ItemStatus::Locked)
            LockItem(*item, p.GetNailUnlockAtLevel(nail), NailTryPlacement(nail));
    }
    if (nailScroll) nailScroll->SetHorizontalNormalizedPosition(0.0f);
}

void PowderingUiHandler::OpenPowderPanel() {
    DebugLogger::Log(kPowderingUiHandlerClass, "OpenPowderPanel");
    // The entries point at cards of an earlier opening, so the list starts empty and is filled
    // again as locked cards are made below.
    listRvPowders.clear();
    // The tabs are offered before any ordinary card is created. Both offers select tab 0, so the
    // new cards arrive under the normal tab.
    OfferGlowTab();
    if (IsOrdinary())
        OfferMixingTab();
    else
        SetActive(mixing_btn, false);  // VIP levels have no mixing
    if (IsOrdinary() && RequestIsPowderOrMix()) SetRequestPanelShown(true);
    SetActive(powderSelectionPanel, true);
    if (!IsOrdinary()) return;
    Progress& p = Progress::Instance();
    // As in OpenNailPanel, the requested powder leads the list, is exempt from the lock check and
    // is skipped by the loop to avoid a duplicate.
    if (requestMixingColor.isPowderInRequest) CreatePowderItem(requestMixingColor.powder);
    for (int i = 0; i < EnumCount<Powder>(); ++i) {
        const auto powder = static_cast<Powder>(i);
        if (requestMixingColor.isPowderInRequest && powder == requestMixingColor.powder) continue;
        engine::GameObject* item = CreatePowderItem(powder);
        if (!item || p.GetPowderStatus(powder) != ItemStatus::Locked) continue;
        LockItem(*item, p.GetPowderUnlockAtLevel(powder), PowderTryPlacement(powder));
        ItemParts parts = PartsOf(item);
        // Keeps the parts that TryLockedPowder changes once the video has been watched. They are
        // held as handles and tested again there, because the card may be gone by the time the
        // reward arrives.
        listRvPowders.push_back(RvPowder{std::string(EnumName(powder)), engine::Handle<engine::GameObject>(item),
                                         engine::Handle<engine::Button>(parts.video),
                                         engine::Handle<engine::Text>(parts.label)});
    }
    if (powderScroll) powderScroll->SetHorizontalNormalizedPosition(0.0f);
}

// ---- Tabs ----------------------------------------------------------------------------------------

void PowderingUiHandler::OfferGlowTab() {
    // VIP levels get the glow tab without a video: setting the watched flag and hiding the badge
    // makes it an ordinary tab.
    if (!IsOrdinary()) {
        GlowTabRvWatched = true;
        if (glow_btn) glow_btn->interactable = true;
        SetActive(glowTabBadge, false);
        SetActive(buttonContainer, true);
        SetActive(glow_btn, true);
        ChangePowderTab(0);
        return;
    }
    RewardedVideoOffers::SendImpression(kGlowTabPlacement);
    SetActive(buttonContainer, true);
    SetActive(glow_btn, true);
    ChangePowderTab(0);
    SetActive(glowTabBadge, true);
    // The reward covers one opening of the panel, so the flag is reset here and ChangePowderTab(1)
    // refuses until GetGlowPowderTab sets it again.
    GlowTabRvWatched = false;
    mOffers.Track(glow_btn);
    mOffers.Track(glowTabBadge);
}

// Follows the ordinary branch of OfferGlowTab and has no VIP branch, because OpenPowderPanel hides
// the mixing button on those levels instead of calling it.
void PowderingUiHandler::OfferMixingTab() {
    RewardedVideoOffers::SendImpression(kMixingTabPlacement);
    SetActive(buttonContainer, true);
    SetActive(mixing_btn, true);
    ChangePowderTab(0);
    SetActive(mixingTabBadge, true);
    MixingTabRvWatched = false;
    mOffers.Track(mixing_btn);
    mOffers.Track(mixingTabBadge);
}

void PowderingUiHandler::ColourTabs(glm::vec4 normal, glm::vec4 glow, glm::vec4 mixing, glm::vec4 panel) {
    SetColor(normal_btn, normal);
    SetColor(glow_btn, glow);
    SetColor(mixing_btn, mixing);
    if (PowderPanle_img) PowderPanle_img->color = panel;
}

// Undoes the glow tab: cards whose names are in glowpowderUnlock are locked again, and cards
// hidden by the filter come back. On VIP levels nothing is locked, whatever the list holds.
void PowderingUiHandler::ResetPowderItems() {
    const bool ordinary = IsOrdinary();
    for (engine::GameObject* item : Items(GlowNailContainer)) {
        ItemParts p = PartsOf(item);
        const std::string name = p.id ? p.id->text : std::string();
        if (ordinary && std::find(glowpowderUnlock.begin(), glowpowderUnlock.end(), name) != glowpowderUnlock.end()) {
            SetActive(p.lock, true);
            SetActive(p.video, true);
            SetActive(p.label, true);
            SetSelectable(p, false);
        }
        SetActive(p.glow, false);
        item->SetActive(true);
    }
    // Cleared only after the loop has used the names, so the next visit to the glow tab records
    // the locked cards afresh.
    glowpowderUnlock.clear();
}

// Switches between normal (0), glow (1) and mixing (2). Each tab first undoes the effects of the
// others, so the tabs can be changed in any order; an unknown number is only logged.
void PowderingUiHandler::ChangePowderTab(int i) {
    const std::string chooseText = LocalizationLookup::GetOr("choose_powder_color", "CHOOSE A POWDER COLOR");
    switch (i) {
        case 0:
            ColourTabs(NormalActive_col, GlowDeactive_col, MixingDeactive_col, NormalPanle_col);
            if (containerHeadTxt) containerHeadTxt->SetText(chooseText);
            glowtab = false;
            HideMixingPalette();
            ResetPowderItems();
            break;
        case 1: {
            // Returns before anything is changed, so a click on a tab that is not yet earned
            // leaves the current tab as it was.
            if (IsOrdinary() && !GlowTabRvWatched) return;
            DebugLogger::Log(kPowderingUiHandlerClass, "ChangePowderTab -> glow");
            ColourTabs(NormalDeactive_col, GlowActiv_col, MixingDeactive_col, GlowPanle_col);
            if (containerHeadTxt) containerHeadTxt->SetText(chooseText);
            glowtab = true;
            HideMixingPalette();
            for (engine::GameObject* item : Items(GlowNailContainer)) {
                ItemParts p = PartsOf(item);
                const std::string name = p.id ? p.id->text : std::string();
                const std::optional<Powder> powder = EnumFromName<Powder>(name);
                if (!powder || !IsGlowingPowder(*powder)) {
                    item->SetActive(false);
                    continue;
                }
                // Records a locked card before SetSelectable opens it below, since afterwards it
                // looks like any open card. On a second click on the glow tab these cards are
                // already selectable, so no name is added twice and the first record stays valid.
                if (!Selectable(p)) glowpowderUnlock.push_back(name);
                SetActive(p.glow, true);
                SetActive(p.lock, false);
                SetActive(p.video, false);
                SetActive(p.label, false);
                SetSelectable(p, true);
            }
            if (powderScroll) powderScroll->SetHorizontalNormalizedPosition(0.0f);
            break;
        }
        case 2: {
            if (IsOrdinary() && !MixingTabRvWatched) return;
            DebugLogger::Log(kPowderingUiHandlerClass, "ChangePowderTab -> mixing");
            ColourTabs(NormalDeactive_col, GlowDeactive_col, MixingActiv_col, MixingPanle_col);
            if (containerHeadTxt)
                containerHeadTxt->SetText(LocalizationLookup::GetOr("create_powder_color", "CREATE THE POWDER COLOR"));
            glowtab = false;
            ResetPowderItems();
            // Opening again would store the shifted position of the request panel as its original
            // one, and HideMixingPalette could then never move it back.
            if (mixingTabActive) break;  // already open: the palette stays as it is
            mixingTabActive = true;
            if (auto* rt = customerRequestPanel ? customerRequestPanel->GetComponent<engine::RectTransform>() : nullptr) {
                customerRequestPanelOriginalPosition = glm::vec3(rt->anchoredPosition, 0.0f);
                if (customerRequestPanelPositionForMixingColor)
                    rt->anchoredPosition = customerRequestPanelPositionForMixingColor->anchoredPosition;
            }
            if (powderStepHandler) powderStepHandler->MixingPalette_Show();
            break;
        }
        default: DebugLogger::Log(kPowderingUiHandlerClass, "ChangePowderTab -> no tab", "i", i); break;
    }
}

void PowderingUiHandler::HideMixingPalette() {
    // The stored position is only valid after the mixing tab has been opened. Without this check a
    // plain switch to tab 0 would move the request panel to a position that was never recorded.
    if (!mixingTabActive) return;
    mixingTabActive = false;
    if (auto* rt = customerRequestPanel ? customerRequestPanel->GetComponent<engine::RectTransform>() : nullptr)
        rt->anchoredPosition = glm::vec2(customerRequestPanelOriginalPosition);
    if (powderStepHandler) powderStepHandler->MixingPalette_Hide();
    SetActive(applyMixColorBtn, false);
}

// ---- Picks ---------------------------------------------------------------------------------------

void PowderingUiHandler::SelectPowderNail(engine::Text* txt_id) {
    if (txt_id) SelectNail(txt_id->text);
}

void PowderingUiHandler::SelectPowderColor(engine::Text* txt_id) {
    if (txt_id) SelectPowder(txt_id->text, false);
}

// A name that is no NailShape leaves the panel open and Progress unchanged, so the player can pick
// again.
void PowderingUiHandler::SelectNail(const std::string& name) {
    const std::optional<NailShape> nail = EnumFromName<NailShape>(name);
    if (!nail) {
        DebugLogger::Log(kPowderingUiHandlerClass, "SelectNail -> not a nail shape", "name", name);
        return;
    }
    DebugLogger::Log(kPowderingUiHandlerClass, "SelectNail", "nail", name);
    Progress::Instance().SelectedNailShape = *nail;
    SetActive(nailSelectionPanel, false);
    OpenPowderPanel();
    // OpenPowderPanel can only turn the request panel on. This call also turns it off, which is
    // needed after a nail request that OpenNailPanel had put on display.
    SetRequestPanelShown(IsOrdinary() && RequestIsPowderOrMix());
}

void PowderingUiHandler::SelectPowder(const std::string& name, bool glow) {
    const std::optional<Powder> powder = EnumFromName<Powder>(name);
    if (!powder) {
        DebugLogger::Log(kPowderingUiHandlerClass, "SelectPowder -> not a powder", "name", name);
        return;
    }
    // With the palette open a pick is an ingredient and not the final choice. It returns before
    // the stars, the record in Progress and the closing of the panel, so more powders can follow
    // until ApplyColorMixHandler ends the mix.
    if (mixingTabActive) {
        DebugLogger::Log(kPowderingUiHandlerClass, "SelectPowder -> into the mix", "powder", name);
        selectedPowder = *powder;
        if (powderStepHandler) {
            powderStepHandler->SpawnPowderColor(selectedPowder);
            powderStepHandler->SetPowderSelected(true);
        }
        return;
    }
    Progress& p = Progress::Instance();
    // A card click passes false, so the open glow tab is what makes it a glowing pick;
    // GetGlowPowder passes true and needs no tab.
    glow = glow || glowtab;
    if (glow && AbTest::Exists()) AbTest::Instance().pickedGlowPoder = true;
    selectedPowder = *powder;
    p.SelectedPowder = selectedPowder;
    const CustomerRequestColorMixTest& r = requestMixingColor;
    // Each flag is tested on its own and adds one star when the choice matches. A request for a
    // powder alone gives 1 for that powder and 0 for any other.
    int stars = 0;
    if (r.isPowderInRequest && r.powder == selectedPowder) ++stars;
    if (r.isNailInRequest && r.nailShape == p.SelectedNailShape) ++stars;
    if (r.isAccessoryInRequest && r.accessory == p.SelectedAccessory) ++stars;
    if (_playPhasesControl) _playPhasesControl->starRatingCounter += stars;
    DebugLogger::Log(kPowderingUiHandlerClass, "SelectPowder", "powder", name + (glow ? " (glow)" : "") + ", stars +" + std::to_string(stars));
    if (powderStepHandler) powderStepHandler->SpawnPowderNail(selectedPowder, p.SelectedNailShape, glow);
    SetActive(powderSelectionPanel, false);
    if (powderStepHandler) powderStepHandler->SetPowderSelected(true);
    SetRequestPanelShown(false);
    // Raised last, when the nail has been requested, the panel is closed and the step is marked as
    // selected, so listeners find the pick complete.
    OnNailSpawnRequested.Raise();
}

// Ends a mix: the colour on the palette becomes the nail's material and a match with the goal adds
// one star. Without a ColorMixingController the nail is white and no star is given.
void PowderingUiHandler::ApplyColorMixHandler() {
    ColorMixingController* mix = ColorMixingController::Instance();
    const glm::vec4 active = mix ? mix->ActiveMixColor : glm::vec4(1.0f);
    const bool match = mix && requestMixingColor.isMixingColorRequest &&
                       ColorMixingController::IsSameColor(mix->ActiveMixColor, mix->MixColorGoal);
    DebugLogger::Log(kPowderingUiHandlerClass, "ApplyColorMixHandler", "match", match);
    if (match && _playPhasesControl) _playPhasesControl->starRatingCounter += 1;
    // One material is created on first use and recoloured on later mixes, so whoever still holds
    // the pointer sees the new colour as well.
    if (!mixColorMaterial) mixColorMaterial = std::make_shared<engine::Material>("Lit");
    mixColorMaterial->SetColor("_Color", active);
    if (powderStepHandler) powderStepHandler->SpawnPowderNailMix(mixColorMaterial, Progress::Instance().SelectedNailShape);
    SetActive(powderSelectionPanel, false);
    if (powderStepHandler) powderStepHandler->SetPowderSelected(true);
    SetRequestPanelShown(false);
    HideMixingPalette();
    OnNailSpawnRequested.Raise();
}

void PowderingUiHandler::ShowApplyColorMixBtn() {
    if (!applyMixColorBtn || !applyColorMixBtnTransform) return;
    engine::Tween::KillTweensOf(applyColorMixBtnTransform, true);
    // The resting position is read before x is set to -2000, because it is the target the button
    // slides back to within one second.
    applyColorMixBtnOriginalPosition = applyColorMixBtnTransform->anchoredPosition;
    applyColorMixBtnTransform->anchoredPosition.x = -2000.0f;
    applyMixColorBtn->SetActive(true);
    engine::AnchorPos(*applyColorMixBtnTransform, applyColorMixBtnOriginalPosition, 1.0f);
}

void PowderingUiHandler::ShowEndMessage() {
    if (!endMessagesParent || endMessagesParent->transform().childCount() == 0) return;
    const int n = endMessagesParent->transform().childCount();
    // The child count is passed as the upper limit and the result is used as an index, so this
    // relies on Range leaving the upper limit out. The check above keeps the range from being
    // empty.
    endMessagesParent->transform().GetChild(engine::Random::Range(0, n))->gameObject().SetActive(true);
}

// ---- Video offers --------------------------------------------------------------------------------

void PowderingUiHandler::TryLockedNail(engine::Text* txt_id) {
    if (!txt_id) return;
    // The name is copied out of the label and captured by value, because the callback may run
    // after the card has changed or gone. SelectNail is then called directly, as the locked card's
    // own button does not react.
    const std::string name = txt_id->text;
    const std::optional<NailShape> nail = EnumFromName<NailShape>(name);
    if (!nail) return;
    // Only this level gets the shape; the record stays as it is.
    mOffers.Watch(NailTryPlacement(*nail), [this, name] { SelectNail(name); });
}

void PowderingUiHandler::TryLockedPowder(engine::Text* txt_id) {
    if (!txt_id) return;
    const std::string name = txt_id->text;
    const std::optional<Powder> powder = EnumFromName<Powder>(name);
    if (!powder) return;
    // After the video the card is opened in the list as well as picked. This shows when the mixing
    // tab is open, since SelectPowder then keeps the panel up and the card can be used again.
    mOffers.Watch(PowderTryPlacement(*powder), [this, name] {
        for (RvPowder& entry : listRvPowders) {
            if (entry.name != name) continue;
            if (engine::GameObject* item = entry.item.Get()) SetSelectable(PartsOf(item), true);
            if (engine::Button* b = entry.videoButton.Get()) b->gameObject().SetActive(false);
            if (engine::Text* t = entry.label.Get()) t->gameObject().SetActive(false);
        }
        SelectPowder(name, false);
    });
}

void PowderingUiHandler::GetGlowPowderTab() {
    mOffers.Watch(kGlowTabPlacement, [this] {
        mOffers.Untrack(glow_btn);
        // Must be set before ChangePowderTab(1), which returns at once on an ordinary level while
        // the flag is false.
        GlowTabRvWatched = true;
        if (glow_btn) glow_btn->interactable = true;
        SetActive(glowTabBadge, false);
        ChangePowderTab(1);
    });
}

// The counterpart of GetGlowPowderTab: the watched flag again comes before the tab change, which
// then slides the palette in.
void PowderingUiHandler::GetMixingPowderTab() {
    mOffers.Watch(kMixingTabPlacement, [this] {
        mOffers.Untrack(mixing_btn);
        MixingTabRvWatched = true;
        if (mixing_btn) mixing_btn->interactable = true;
        SetActive(mixingTabBadge, false);
        ChangePowderTab(2);
    });
}

void PowderingUiHandler::GetGlowPowder() {
    // Shared by both paths below, and copied into the video callback because this function has
    // returned by the time the reward arrives.
    auto pickRandom = [this] {
        const auto& glowing = GlowingPowders();
        const Powder powder = glowing[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(glowing.size())))];
        SelectPowder(std::string(EnumName(powder)), true);
    };
    // VIP levels get the random glowing powder at once, with no video.
    if (!IsOrdinary()) {
        pickRandom();
        return;
    }
    mOffers.Watch(kGlowButtonPlacement, [this, pickRandom] {
        if (glowPowder_btn) {
            glowPowder_btn->interactable = true;
            if (glowPowder_btn->transform().childCount() > 0)
                glowPowder_btn->transform().GetChild(0)->gameObject().SetActive(false);
        }
        pickRandom();
    });
}
