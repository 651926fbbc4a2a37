/*
 * Runs the 2D side of the decoration phase, from the choice of design through pattern, colour and
 * accessory to the report that the phase is done. OnEnable draws the customer's request first,
 * because the lists, the request panel and the star check read it. Taps pass through an entry's id
 * text to a Select method, which updates Progress or the panel's own selection and tells the
 * stencil step handler what to show in 3D. The handler answers through events: a finished painting
 * leads to the accessory panel or to the end, and a placed accessory leads to the end. VIP levels
 * use their own lists and open designs without ads or tickets.
 */
#include "game/nailart/StencilUiHandler.h"

#include <algorithm>
#include <cstdlib>

#include "engine/anim/Animator.h"
#include "engine/core/Core.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/states/PlayPhasesConductor.h"
#include "game/nailart/StencilStepHandler.h"
#include "game/progress/Progress.h"
#include "game/progress/ProgressUtils.h"
#include "game/services/AbTest.h"
#include "game/base/DebugLogger.h"
#include "game/services/VeskAnalyticsManager.h"
#include "game/services/VeskManager.h"
#include "game/base/Switches.h"

const RvPlacement StencilUiHandler::kAccessoryPlacement{.awardType = "showAccessory", .awardName = "showAccessory",
                                                        .location = "openAccessories", .lastMissionIdOffset = 0};
const RvPlacement StencilUiHandler::kPaintingPlacement{.awardType = "freePainting", .awardName = "freePainting",
                                                       .location = "openfreePainting", .lastMissionIdOffset = 0};
const RvPlacement StencilUiHandler::kMarblePlacement{.awardType = "marblePaint", .awardName = "marblePaint",
                                                     .location = "openMarble", .lastMissionIdOffset = 0};

namespace {
constexpr const char* kStencilUiHandlerClass = "StencilUiHandler";


// Accepts a null object and returns null when the name is not found, so lookups can be nested in
// SetActive calls without separate checks.
engine::GameObject* Named(engine::GameObject* obj, std::string_view name) {
    if (!obj) return nullptr;
    engine::Transform* t = obj->transform().Find(name);
    return t ? &t->gameObject() : nullptr;
}

void SetIcon(engine::GameObject* slot, const std::shared_ptr<engine::Sprite>& sprite) {
    if (engine::GameObject* icon = ChildAt(slot, 0))
        if (auto* image = icon->GetComponent<engine::Image>()) image->sprite = sprite;
}

engine::Button* ButtonOf(engine::GameObject* obj) { return obj ? obj->GetComponent<engine::Button>() : nullptr; }

// Writes an entry's "id" text and "img" picture.
void SetEntry(engine::GameObject* entry, int id, const std::shared_ptr<engine::Sprite>& sprite) {
    // The id text is more than a label: EntryId reads it back when the entry is tapped, so it is
    // where an entry's identity is stored.
    if (engine::GameObject* text = Named(entry, "id"))
        if (auto* t = text->GetComponent<engine::Text>()) t->SetText(std::to_string(id));
    if (engine::GameObject* img = Named(entry, "img"))
        if (auto* image = img->GetComponent<engine::Image>()) image->sprite = sprite;
}

// An entry without an id text yields "-1", which SelectColor treats as choosing no colour.
std::string EntryId(engine::GameObject* entry) {
    if (engine::GameObject* text = Named(entry, "id"))
        if (auto* t = text->GetComponent<engine::Text>()) return t->text;
    return "-1";
}

bool IsVip() { return Progress::Instance().IS_VIP_LEVEL(); }
}  // namespace

void StencilUiHandler::Awake() {
    if (stencilStepHandler) {
        mHandlerEvents += stencilStepHandler->OnPaintingDone.Subscribe([this] { OnPaintingDone(); });
        mHandlerEvents += stencilStepHandler->OnAccessoryPlaced.Subscribe([this] { OnAccessoryPlaced(); });
        mHandlerEvents += stencilStepHandler->OnDisableFTUE.Subscribe([this] { SetActive(ftue_accessories, false); });
    }
    // Remembered because GetAccessoryPanel moves the panel for the accessory request, and
    // OnAccessoryPlaced puts it back here.
    if (customerRequestPanel) customerRequestPos = customerRequestPanel->transform().localPosition();
    // Every fixed colour entry and accessory entry reports its own id when tapped.
    auto bindEntries = [this](engine::GameObject* container, std::function<void(const std::string&)> select) {
        if (!container) return;
        // The id is read at the moment of the tap, not now, so the fill methods can renumber the
        // entries later without binding them again. Pattern entries are created at run time and
        // get their listener in FillPatternList.
        for (int i = 0; i < container->transform().childCount(); ++i) {
            engine::GameObject* entry = ChildAt(container, i);
            if (engine::Button* b = ButtonOf(entry))
                mButtonClicks.push_back(b->onClick.Subscribe([entry, select] { select(EntryId(entry)); }));
        }
    };
    bindEntries(color_content, [this](const std::string& id) { SelectColor(id); });
    bindEntries(content_normalAccessories, [this](const std::string& id) { SelectAccessories(id); });
    bindEntries(content_vipAccessories, [this](const std::string& id) { SelectVipAccessories(id); });
}

// These callbacks capture this panel, so their subscriptions are dropped along with it.
void StencilUiHandler::OnDestroy() {
    mHandlerEvents.Clear();
    mButtonClicks.clear();
}

// Starts the panel afresh for one customer: step flags and selections are reset, the request is
// drawn, and then either the choice of designs or, on level 1, the accessory design opens.
void StencilUiHandler::OnEnable() {
    mOffers.OnShown();
    Progress& p = Progress::Instance();
    p.SetIsStencilStep(false);
    p.SetIsAccessoriesStep(false);
    if (stencilStepHandler) stencilStepHandler->isAccessories = false;
    selectedColor = 1;
    selectedColorIndex = 0;
    selectedStencilIndex = 0;
    SetActive(customerRequestPanel, false);

    ChangeTab(1);
    // Index 0 lays the plain sheet, matching the selection that was just reset.
    if (stencilStepHandler) stencilStepHandler->GetStencil(0);
    SetActive(panel_accessory, false);
    SetActive(panel_accessory_vip, false);
    SetActive(panel_pickers, false);
    // Removes the pattern entries of the last visit; FillPatternList makes new ones. Counting
    // upwards relies on Destroy leaving the child list intact during the loop.
    if (pattern_content)
        for (int i = 0; i < pattern_content->transform().childCount(); ++i) engine::Destroy(ChildAt(pattern_content, i));

    // Has to come before the lists are filled, since the requested charm and colour are placed
    // into them.
    requestMixingColor = p.GetNextCustomerRequestColorMixTest();
    FillAccessoryLists();
    SetActive(panel_choices, true);

    // The first level has no choice of designs and goes directly to the accessory design, so the
    // slots are not set up.
    if (p.OverallLevel() == 1) {
        OpenAccessoryDesign();
        SetActive(panel_choices, false);
    } else {
        SetUpSlots();
        if (marblePaintSlot) {
            // Moves the slot along x and keeps the y and z it already has.
            glm::vec3 at = marblePaintSlot->transform().localPosition();
            marblePaintSlot->transform().SetLocalPosition({kMarbleSlotX, at.y, at.z});
        }
        SetActive(freePaintingSlot, paintingDesignAvailable);
    }
    SetActive(coins.Get(), true);
}

void StencilUiHandler::OnDisable() {
    SetActive(coins.Get(), false);
    mOffers.OnHidden();
}

// Gives the accessory and painting slots one of three looks: free on a VIP level, a ticket if one
// is owned, or a video offer. The children are addressed by position, so their order under each
// slot matters.
void StencilUiHandler::SetUpSlots() {
    const bool vip = IsVip();
    // Accessories.
    const bool accessoryTicket = engine::PlayerPrefs::GetInt(kAccessoryTicket) > 0;
    if (vip) {
        SetActive(btn_vid_accessory, false);
        SetActive(btn_text_accessory, true);
        SetActive(ChildAt(accessories_panle, 1), false);  // no video ring left from an earlier level
        SetActive(ChildAt(accessories_panle, 3), false);
    } else {
        SetActive(btn_vid_accessory, true);
        SetActive(btn_text_accessory, false);
        SetActive(acessoryCoinBtn, false);
        if (accessoryTicket) {
            // The ticket pictures are ordered accessory, painting, marble (0, 1, 2). A missing
            // picture gives a null sprite instead of reading past the list.
            SetIcon(accessories_panle, tickets.size() > 0 ? tickets[0] : nullptr);
            SetActive(ChildAt(accessories_panle, 1), false);
            SetActive(ChildAt(accessories_panle, 3), true);
            // With a ticket the button is enabled directly; in the video case below it is handed
            // to mOffers together with its placement.
            if (engine::Button* b = ButtonOf(btn_accessories)) b->interactable = true;
        } else {
            SetIcon(accessories_panle, video);
            SetActive(ChildAt(accessories_panle, 1), true);
            SetActive(ChildAt(accessories_panle, 3), false);
            mOffers.Offer(ButtonOf(btn_accessories), kAccessoryPlacement);
        }
    }
    // Free painting.
    if (paintingDesignAvailable) {
        const bool paintingTicket = engine::PlayerPrefs::GetInt(kPaintingTicket) > 0;
        if (vip) {
            SetActive(ChildAt(freepainting_panle, 0), false);
            SetActive(ChildAt(freepainting_panle, 1), false);
            SetActive(ChildAt(freepainting_panle, 3), false);
            SetActive(ChildAt(freepainting_panle, 2), true);
            if (engine::Button* b = ButtonOf(btn_freePainting)) b->interactable = true;
        } else {
            // Children 0 and 1 are switched on again here because an earlier VIP level may have
            // hidden them; the ticket case then hides child 1.
            SetActive(ChildAt(freepainting_panle, 0), true);
            SetActive(ChildAt(freepainting_panle, 1), true);
            SetActive(ChildAt(freepainting_panle, 2), false);
            SetActive(paintingCoinBtn, false);
            if (paintingTicket) {
                SetIcon(freepainting_panle, tickets.size() > 1 ? tickets[1] : nullptr);
                SetActive(ChildAt(freepainting_panle, 1), false);
                SetActive(ChildAt(freepainting_panle, 3), true);
                if (engine::Button* b = ButtonOf(btn_freePainting)) b->interactable = true;
            } else {
                SetIcon(freepainting_panle, video);
                SetActive(ChildAt(freepainting_panle, 3), false);
                mOffers.Offer(ButtonOf(btn_freePainting), kPaintingPlacement);
            }
        }
    }
    SetActive(marblePaintSlot, marbleDesignAvailable);
    if (marbleDesignAvailable) SetUpMarbleSlot(vip);
}

// The VIP look is complete at once. The regular look starts locked, and a short delayed step then
// chooses between ticket and video.
void StencilUiHandler::SetUpMarbleSlot(bool vip) {
    if (vip) {
        if (engine::Button* b = ButtonOf(btn_marblePaint)) b->interactable = true;
        SetActive(marble_anim, true);
        SetActive(img_marbleLock, false);
        SetActive(txt_marbleProgress, false);
        SetActive(Named(marlble_ribbon, "Text2"), true);
        SetActive(Named(marlble_ribbon, "video"), false);
        SetActive(Named(marlble_ribbon, "Text1"), false);
        // Free: the crown instead of a price.
        SetActive(ChildAt(marble_panle, 0), false);
        SetActive(ChildAt(marble_panle, 1), false);
        SetActive(ChildAt(marble_panle, 2), true);
        SetActive(ChildAt(marble_panle, 3), false);
        return;
    }
    SetActive(ChildAt(marble_panle, 0), true);
    SetActive(ChildAt(marble_panle, 2), false);
    SetActive(marbleCoinBtn, false);
    SetActive(img_marbleLock, true);
    SetActive(txt_marbleProgress, true);
    if (engine::Button* b = ButtonOf(btn_marblePaint)) b->interactable = false;
    SetActive(marble_anim, false);
    if (img_marbleLock) {
        glm::vec3 s = img_marbleLock->transform().localScale();
        // A height of zero makes the lock invisible while its object stays active; width and depth
        // are kept.
        img_marbleLock->transform().SetLocalScale({s.x, 0.0f, s.z});
    }
    // Until this runs, 0.05 seconds later, the button cannot be pressed. The ticket count is read
    // then, not when the slot was set up.
    Invoke("MarbleSlot", 0.05f, [this] {
        SetActive(Named(marlble_ribbon, "video"), true);
        SetActive(Named(marlble_ribbon, "Text1"), true);
        SetActive(Named(marlble_ribbon, "Text2"), false);
        if (txt_marbleProgress)
            if (auto* t = txt_marbleProgress->GetComponent<engine::Text>()) t->SetText("");
        if (engine::PlayerPrefs::GetInt(kMarbleTicket) > 0) {
            SetIcon(marble_panle, tickets.size() > 2 ? tickets[2] : nullptr);
            SetActive(ChildAt(marble_panle, 1), false);
            SetActive(ChildAt(marble_panle, 3), true);
            SetActive(marble_anim, true);
            if (engine::Button* b = ButtonOf(btn_marblePaint)) b->interactable = true;
        } else {
            SetIcon(marble_panle, video);
            SetActive(ChildAt(marble_panle, 1), true);
            SetActive(ChildAt(marble_panle, 3), false);
            mOffers.Offer(ButtonOf(btn_marblePaint), kMarblePlacement);
            // The slot's animation runs if a reward ad is ready at this moment; the answer is
            // taken once and not updated here.
            SetActive(marble_anim, VeskManager::Instance().IsRewardAdReady());
        }
    });
}

// Returns a number from lo up to but not including hiExclusive and adds it to randomOption, so the
// list must be cleared before a new series. With 0 and 2 already listed, DrawDistinct(0, 3) can
// give just 1.
int StencilUiHandler::DrawDistinct(int lo, int hiExclusive) {
    if (hiExclusive <= lo) return lo;
    // Draws again while the number is already listed; the caller never asks for more numbers
    // than the range holds.
    for (int guard = 0; guard < 10000; ++guard) {
        // The number of tries is capped, so a range that is already used up ends in the fallback
        // below instead of looping for ever.
        const int n = engine::Random::Range(lo, hiExclusive);
        if (std::find(randomOption.begin(), randomOption.end(), n) == randomOption.end()) {
            randomOption.push_back(n);
            return n;
        }
    }
    // This fallback is not recorded in randomOption and may repeat a number already given.
    return lo;
}

// Fills both charm lists in random order; in the regular list the customer's charm is moved to the
// front.
void StencilUiHandler::FillAccessoryLists() {
    auto fill = [this](engine::GameObject* container, const std::vector<std::shared_ptr<engine::Sprite>>& icons, bool requestFirst) {
        if (!container) return;
        randomOption.clear();
        // Six entries and ten icons give a count of 6, so the numbers 0 to 5 are dealt out once
        // each and further icons are not used. With more entries than icons, the spare entries are
        // hidden.
        const int count = std::min(container->transform().childCount(), static_cast<int>(icons.size()));
        for (int i = 0; i < container->transform().childCount(); ++i) SetActive(ChildAt(container, i), i < count);
        for (int i = 0; i < count; ++i) {
            int number;
            const int requested = ProgressUtils::GetAccessoryKey(requestMixingColor.accessory);
            // If the requested number is not below the count, the first entry is drawn like the
            // others.
            if (requestFirst && i == 0 && requested < count) {
                // The requested charm itself, never a stand-in: what she asked for is what is listed.
                number = requested;
                // Recorded so that the draws for the remaining entries cannot list this charm a
                // second time.
                randomOption.push_back(number);
            } else {
                number = DrawDistinct(0, count);
            }
            SetEntry(ChildAt(container, i), number, icons[static_cast<size_t>(number)]);
        }
    };
    fill(content_normalAccessories, normal_accessoriesIcon, true);
    fill(content_vipAccessories, vip_accessoriesIcon, false);
}

// Entry 0 is the "None" choice with id -1. VIP levels show a fixed row, while regular levels mix
// the requested colour with random ones.
void StencilUiHandler::FillColorList() {
    if (!color_content) return;
    randomOption.clear();
    auto entry = [this](int i) { return ChildAt(color_content, i); };
    SetEntry(entry(0), -1, engine::Resources::Load<engine::Sprite>("Prefab/Stencil/BottleImages/None"));
    SetActive(entry(0), true);
    if (IsVip()) {
        // Entry number and id differ by one: entry 3 gets id 2, the third VipStencilColor.
        // SelectVip ids therefore start at 0, unlike the regular colours drawn from 1.
        for (int i = 1; i <= 8; ++i) {
            auto c = static_cast<VipStencilColor>(i - 1);
            SetEntry(entry(i), i - 1, engine::Resources::Load<engine::Sprite>("Prefab/Stencil/VipBottleImages/" + std::string(EnumName(c))));
            SetActive(entry(i), true);
        }
        SetActive(entry(9), false);
        return;
    }
    // The first position still to be filled at random. It becomes 2 when the requested colour
    // takes entry 1.
    int next = 1;
    if (requestMixingColor.stencilColor != StencilColor::None) {
        const int requested = static_cast<int>(requestMixingColor.stencilColor);
        SetEntry(entry(1), requested,
                 engine::Resources::Load<engine::Sprite>("Prefab/Stencil/BottleImages/" + std::string(EnumName(requestMixingColor.stencilColor))));
        // Keeps the requested colour from being drawn again. If it is 19, it lies outside the
        // range drawn below anyway.
        randomOption.push_back(requested);
        next = 2;
    }
    for (int i = next; i < kColorEntries; ++i) {
        // Colours 1 to 18: Red_White (19) comes only as the requested colour.
        const int n = DrawDistinct(1, 19);
        SetEntry(entry(i), n, engine::Resources::Load<engine::Sprite>("Prefab/Stencil/BottleImages/" + std::string(EnumName(static_cast<StencilColor>(n)))));
        SetActive(entry(i), true);
    }
    // Shown again explicitly, because the VIP branch hides this entry.
    SetActive(entry(9), true);
}

// Creates an entry per pattern sprite, with the plain one first and marked as selected. Nothing is
// made without a container, a template and at least one sprite, as sprite 0 is read
// unconditionally.
void StencilUiHandler::FillPatternList() {
    if (!pattern_content || !pf_pattern || pattern_sprites.empty()) return;
    randomOption.clear();
    auto add = [this](int index, bool selected) {
        engine::GameObject& item = pf_pattern(&pattern_content->transform());
        SetEntry(&item, index, pattern_sprites[static_cast<size_t>(index)]);
        SetActive(ChildAt(&item, 0), selected);
        if (engine::Button* b = ButtonOf(&item)) {
            engine::GameObject* itemPtr = &item;
            // The entry's id is looked up on the tap, through the item that owns the button.
            b->onClick.AddListener([this, itemPtr] { SelectPattern(EntryId(itemPtr)); });
        }
    };
    add(0, true);
    randomOption.push_back(0);
    // With five sprites this draws four times from 1 to 4, so each pattern appears once, in
    // shuffled order.
    for (size_t i = 1; i < pattern_sprites.size(); ++i) add(DrawDistinct(1, static_cast<int>(pattern_sprites.size())), false);
}

// Tab 1 shows the patterns; other values show the colours. The four objects are set together, so
// the tabs cannot both be open.
void StencilUiHandler::ChangeTab(int tab_id) {
    const bool patterns = tab_id == 1;
    SetActive(tab1, patterns);
    SetActive(panel_pattern, patterns);
    SetActive(tab2, !patterns);
    SetActive(panel_color, !patterns);
}

// The whole opening is packed in one function. On a VIP level it runs at once; otherwise it is
// passed to the interstitial call as its continuation, so counters and flags change when the
// design opens and not on the tap.
void StencilUiHandler::ShowStencilPanel() {
    auto open = [this] {
        Progress& p = Progress::Instance();
        p.SetCurrentMiniLevel(p.CurrentMiniLevel() + 1);
        if (mPlayPhasesControl) mPlayPhasesControl->SendAnalyticsEvent("miniLevelStarted", "stencilpaint");
        // The value 1 stands for the stencil design and 2 for the accessory design; SelectColor
        // reads it on VIP levels.
        p.SetSelectedLevelInPolishing(1);
        if (stencilStepHandler) {
            stencilStepHandler->isAccessories = false;
            stencilStepHandler->isStencil = true;
        }
        SetActive(panel_choices, false);
        SetActive(panel_pickers, true);
        p.SetIsStencilStep(true);
        FillColorList();
        FillPatternList();
        ChangeTab(1);
    };
    if (IsVip()) open();
    else VeskManager::Instance().ShowInterstitialAd("stencilsSelected", open);
}

// Moves the selection mark by comparing id texts, lays the sheet for the chosen pattern and makes
// the next button bounce.
void StencilUiHandler::SelectPattern(const std::string& text) {
    if (pattern_content)
        for (int i = 0; i < pattern_content->transform().childCount(); ++i) {
            engine::GameObject* item = ChildAt(pattern_content, i);
            // An entry whose destruction has been requested may still be among the children, so it
            // is passed over.
            if (item && !item->destroyRequested()) SetActive(ChildAt(item, 0), EntryId(item) == text);
        }
    selectedStencilIndex = std::atoi(text.c_str());
    if (stencilStepHandler) stencilStepHandler->GetStencil(selectedStencilIndex);
    if (btn_next)
        if (auto* animator = btn_next->GetComponent<engine::Animator>()) animator->SetBool("bounce", true);
}

// Goes on to the colours and, on regular levels from the second one on, shows the customer's
// requested colours if the request includes a stencil colour.
void StencilUiHandler::GoToPickColor() {
    if (selectedStencilIndex == 0 && stencilStepHandler) stencilStepHandler->GetStencil(0);
    ChangeTab(2);
    Progress& p = Progress::Instance();
    if (!IsVip() && p.OverallLevel() >= 2 && requestMixingColor.stencilColor != StencilColor::None && customerRequestContent &&
        pf_customerRequest) {
        // Clears the swatches first, since this container is filled anew on each visit.
        for (int i = 0; i < customerRequestContent->transform().childCount(); ++i)
            engine::Destroy(ChildAt(customerRequestContent, i));
        const PowderGradientColor powder = p.GetPowderGradientColor(requestMixingColor.powder);
        stanColors = p.GetStencilGradientColor(requestMixingColor.stencilColor);
        auto make = [this](glm::vec4 a, glm::vec4 b, float scale) {
            engine::GameObject& item = pf_customerRequest(&customerRequestContent->transform());
            item.transform().SetLocalScale(glm::vec3(scale));
            if (engine::GameObject* top = Named(&item, "top"))
                if (auto* img = top->GetComponent<engine::Image>()) img->color = a;
            if (engine::GameObject* bottom = Named(&item, "bottom"))
                if (auto* img = bottom->GetComponent<engine::Image>()) img->color = b;
        };
        // The powder swatch is made first at 0.7 scale and the stencil colour second at 1.1, so
        // the colour to be picked now stands out.
        make(powder.top_color, powder.bottom_color, 0.7f);
        make(stanColors.top_color, stanColors.bottom_color, 1.1f);
        SetActive(customerRequestPanel, true);
        // The same panel also serves the accessory request, so the two pictures are switched
        // against each other here and in GetAccessoryPanel.
        SetActive(Named(customerRequestPanel, "img_nail"), true);
        SetActive(Named(customerRequestPanel, "img_accessory"), false);
    }
}

// Turns a tapped id into an enumerator name, which is the key for the brush, the nail layer and
// the sheet. The id -1 skips painting altogether.
void StencilUiHandler::SelectColor(const std::string& text) {
    selectedColorIndex = std::atoi(text.c_str());
    Progress& p = Progress::Instance();
    const bool vip = IsVip();
    if (selectedColorIndex == -1) {
        // Without a colour the accessory design still continues to its charms; the stencil design
        // has nothing left to do and reports the phase finished.
        if (p.IsAccessoriesStep() || (vip && p.SelectedLevelInPolishing() != 1)) {
            GetAccessoryPanel();
        } else {
            SetActive(panel_pickers, false);
            ReportFinished();
        }
        return;
    }
    SetActive(customerRequestPanel, false);
    std::string name;
    if (vip) {
        vipSelectedColor = selectedColorIndex;
        // The clamp keeps the enumerator valid: an id past the end gives the last colour. The
        // stored selection keeps the number as tapped.
        name = EnumName(static_cast<VipStencilColor>(std::clamp(selectedColorIndex, 0, EnumCount<VipStencilColor>() - 1)));
    } else {
        selectedColor = selectedColorIndex;
        name = EnumName(static_cast<StencilColor>(std::clamp(selectedColorIndex, 0, EnumCount<StencilColor>() - 1)));
    }
    if (stencilStepHandler) stencilStepHandler->GetBrushIn(name);
    SetActive(panel_pickers, false);

    const std::string folder = vip ? "Prefab/Stencil/VipStencilColors/" : "Prefab/Stencil/StencilColor/";
    auto colour = engine::Resources::Load<engine::Material>(folder + name);
    if (!colour || !stencilStepHandler) return;
    if (engine::MeshRenderer* layer = stencilStepHandler->NailLayer()) {
        auto m = colour->Clone();
        // The coat is set up hidden, with the pattern as its mask, so choosing a colour does not
        // show it on the nail yet.
        m->SetFloat("_Amount", 1.0f);
        m->SetTexture("_StencilAlpha", engine::Resources::Load<engine::Texture2D>("Prefab/Textures/New/" + std::to_string(selectedStencilIndex)));
        const NailTilingOffset t = p.GetTilingOffset(p.SelectedNailShape);
        // The plain choice 0 keeps the material's own tiling; a pattern has to be scaled and
        // shifted to suit the nail shape.
        if (selectedStencilIndex != 0) {
            m->SetTextureScale("_StencilAlpha", {t.tiling_x, t.tiling_y});
            m->SetTextureOffset("_StencilAlpha", {t.offset_x, t.offset_y});
        }
        layer->SetSharedMaterial(m);
    }
    // The sheet needs the colour too, with the PaintableArea mask of the same pattern number. The
    // plain sheet is left without it.
    if (selectedStencilIndex != 0)
        if (engine::GameObject* sheet = stencilStepHandler->newSelectedSTencil.Get())
            if (auto* r = sheet->GetComponent<engine::MeshRenderer>()) {
                auto m = colour->Clone();
                m->SetTexture("_StencilAlpha",
                              engine::Resources::Load<engine::Texture2D>("Prefab/Stencil/PaintableArea/" + std::to_string(selectedStencilIndex)));
                m->SetFloat("_Amount", 1.0f);
                const NailTilingOffset t = p.GetTilingOffset(p.SelectedNailShape);
                m->SetTextureScale("_StencilAlpha", {t.tiling_x, t.tiling_y});
                m->SetTextureOffset("_StencilAlpha", {t.offset_x, t.offset_y});
                std::shared_ptr<engine::Material> first = r->sharedMaterial(0);
                // Slot 0 keeps the sheet's own material and slot 1 takes the colour. Building the
                // list anew means another choice replaces the colour and does not add a third
                // slot.
                r->materials = {first, m};
            }
}

// Tries the ways in by order: free on a VIP level, then a ticket, then a video. The design opens
// within this call in the first two cases, and from the callback in the last.
void StencilUiHandler::ShowAccessoryPanel() {
    if (IsVip()) {
        OpenAccessoryDesign();
        SetActive(panel_choices, false);
        return;
    }
    if (const int tickets = engine::PlayerPrefs::GetInt(kAccessoryTicket); tickets > 0) {
        // One ticket is used up per opening, so with two in hand the next visit still finds one.
        engine::PlayerPrefs::SetInt(kAccessoryTicket, tickets - 1);
        OpenAccessoryDesign();
        SetActive(panel_choices, false);
        return;
    }
    mOffers.Watch(kAccessoryPlacement, [this] {
        OpenAccessoryDesign();
        SetActive(panel_choices, false);
    });
}

void StencilUiHandler::ShowAcessoryPanelCoins() {
    Progress& p = Progress::Instance();
    // Logged before the price is taken off, so the reported balance is the one before the
    // purchase.
    VeskAnalyticsManager::LogCustomEvent("decoratoinPurchased",
                                         AnalyticsParams{{"missionID", static_cast<int64_t>(p.OverallLevel())},
                                                         {"decorationType", std::string("Accesories")},
                                                         {"balance", static_cast<int64_t>(p.Currency())}});
    OpenAccessoryDesign();
    SetActive(panel_choices, false);
    p.SetCurrency(p.Currency() - kAccessoryCoinPrice);
    SetActive(coins.Get(), false);
}

// The common entry for level 1, VIP, ticket, video and coins. It starts a mini level and normally
// begins with the colour list, the charms following after the painting.
void StencilUiHandler::OpenAccessoryDesign() {
    Progress& p = Progress::Instance();
    p.SetCurrentMiniLevel(p.CurrentMiniLevel() + 1);
    if (mPlayPhasesControl) mPlayPhasesControl->SendAnalyticsEvent("miniLevelStarted", "accessory");
    p.SetSelectedLevelInPolishing(2);
    if (stencilStepHandler) {
        stencilStepHandler->isAccessories = true;
        stencilStepHandler->isStencil = false;
    }
    // This flag steers what comes later: with it set, both SelectColor with -1 and OnPaintingDone
    // lead to the charms instead of ending the phase.
    p.SetIsAccessoriesStep(true);
    SetActive(panel_pattern, false);
    // When pickedGlowPoder is set, the colour stage is left out and the charms open directly.
    if (AbTest::Instance().pickedGlowPoder) {
        GetAccessoryPanel();
        return;
    }
    FillColorList();
    // The colour sheet comes up with its own title from its first frame.
    ChangeTab(2);
    SetActive(panel_pickers, true);
    // The colour tab is already visible by now; the delayed call adds the customer's swatches and
    // lays the plain sheet again if no pattern was chosen.
    Invoke("GoToPickColor", kGoToColorDelay, [this] { GoToPickColor(); });
}

// Shows the requested charm, if the request has one, and then the charm list for the level type.
// The picture is found by the accessory's enumerator name.
void StencilUiHandler::GetAccessoryPanel() {
    if (requestMixingColor.isAccessoryInRequest && customerRequestPanel) {
        if (customerRequestContent)
            for (int i = 0; i < customerRequestContent->transform().childCount(); ++i)
                engine::Destroy(ChildAt(customerRequestContent, i));
        SetActive(customerRequestPanel, true);
        // Moves the shared request panel to its place for charms; the position saved in Awake is
        // restored once the accessory is placed.
        if (accessoryPositionForCustomerRequest)
            customerRequestPanel->transform().SetLocalPosition(accessoryPositionForCustomerRequest->localPosition());
        SetActive(Named(customerRequestPanel, "img_nail"), false);
        if (engine::GameObject* img = Named(customerRequestPanel, "img_accessory")) {
            img->SetActive(true);
            if (auto* image = img->GetComponent<engine::Image>())
                image->sprite = engine::Resources::Load<engine::Sprite>(std::string(IsVip() ? "Prefab/CustomerRequestAccessory/Vip/"
                                                                                   : "Prefab/CustomerRequestAccessory/") +
                                                                        std::string(EnumName(requestMixingColor.accessory)));
        }
    }
    SetActive(panel_pickers, true);
    SetActive(panel_color, false);
    SetActive(tab1, false);
    SetActive(tab2, false);
    SetActive(panel_pattern, false);
    const bool vip = IsVip();
    // Both lists are set from the same flag, so the list from an earlier level of the other type
    // is closed.
    SetActive(panel_accessory_vip, vip);
    SetActive(panel_accessory, !vip);
}

// The same text serves twice: converted to a request id for the later comparison with the
// customer's wish, and as the index of the 3D charm to show.
void StencilUiHandler::SelectAccessories(const std::string& text) {
    Progress::Instance().SelectedAccessory = ProgressUtils::GetAccessoryRequestID(text);
    if (stencilStepHandler) stencilStepHandler->GetAccessoriesIn(std::atoi(text.c_str()));
    SetActive(panel_pickers, false);
    SetActive(ftue_accessories, true);
}

void StencilUiHandler::SelectVipAccessories(const std::string& text) {
    // The VIP charms carry the regular numbers (each is the jewelled edition of its regular
    // charm), so a VIP guest who asks for a charm is served by its edition and the pick counts.
    Progress::Instance().SelectedAccessory = ProgressUtils::GetAccessoryRequestID(text);
    if (stencilStepHandler) stencilStepHandler->GetVipAccessoriesIn(std::atoi(text.c_str()));
    SetActive(panel_pickers, false);
    SetActive(ftue_accessories, true);
}

// Runs when PaintDone raises its event. In the stencil design the end is held back by
// kFinishDelay, while the accessory design moves on to the charms at once.
void StencilUiHandler::OnPaintingDone() {
    if (Progress::Instance().IsAccessoriesStep()) {
        GetAccessoryPanel();
        return;
    }
    Invoke("Finish", kFinishDelay, [this] { ReportFinished(); });
}

void StencilUiHandler::OnAccessoryPlaced() {
    if (customerRequestPanel) customerRequestPanel->transform().SetLocalPosition(customerRequestPos);
    SetActive(customerRequestPanel, false);
    Progress& p = Progress::Instance();
    // A star is added when the placed charm is the requested one. This must happen before
    // ReportFinished hands control to the phase conductor.
    if (requestMixingColor.isAccessoryInRequest && requestMixingColor.accessory == p.SelectedAccessory && mPlayPhasesControl)
        ++mPlayPhasesControl->starRatingCounter;
    SetActive(ftue_accessories, false);
    ReportFinished();
}

// The shared way out of this panel: skipped colours, finished paintings and placed accessories all
// end here, and the conductor takes over.
void StencilUiHandler::ReportFinished() {
    DebugLogger::Log(kStencilUiHandlerClass, "ReportFinished");
    if (mPlayPhasesControl) mPlayPhasesControl->_OnPhaseFinished();
}
