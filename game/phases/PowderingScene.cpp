/*
 * Builds the objects of the powdering phase in code and hands their pointers to the handlers that
 * run them. BuildPowderingRoom makes the panel first, then the palette, and then connects both
 * with the given powder step and with the PowderingState found on the play phases' object. The
 * builders store pointers to the parts in the handlers' fields as they go, so a part is usually
 * wired right where it is created. Creation order matters, because later siblings lie over earlier
 * ones. The panel, its sheets and the palette's tray start hidden, and nothing here shows them.
 */
#include "game/phases/PowderingScene.h"

#include <string>

#include "engine/core/Core.h"
#include "engine/paint/Paint.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ProceduralMesh.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/assets/Palette.h"
#include "game/assets/UiSprites.h"
#include "game/states/PlayPhasesConductor.h"
#include "game/uikit/Pulse.h"
#include "game/uikit/UiKit.h"
#include "game/phases/ColorMixingPalette.h"
#include "game/phases/PowderingState.h"
#include "game/phases/PowderingStep.h"
#include "game/phases/PowderingUiHandler.h"
#include "game/progress/ProgressUtils.h"
#include "game/base/DebugLogger.h"
#include "game/stage/StageKit.h"
#include "game/stage/StageLayout.h"

namespace {
using engine::GameObject;
using engine::RectTransform;
using engine::Transform;
using glm::vec2;
using glm::vec3;
using glm::vec4;
using Palette::Rgb;
using UiKit::Element;
using UiKit::Fill;
using UiKit::Label;
using UiKit::LabelStyle;
using Icon = UiSprites::Icon;

constexpr int kPanelOrder = 25;  // over the step dots, under the popups

// Tab and sheet colours: a rose sheet for the classic powders, a night-blue one for the glowing
// powders and a lilac one for mixing; the open tab is the bright one.
constexpr vec4 kNormalActive = Rgb(255, 116, 168);
constexpr vec4 kNormalIdle = Rgb(255, 196, 218);
constexpr vec4 kGlowActive = Rgb(96, 92, 214);
constexpr vec4 kGlowIdle = Rgb(186, 184, 246);
constexpr vec4 kMixingActive = Rgb(160, 110, 232);
constexpr vec4 kMixingIdle = Rgb(214, 196, 250);
constexpr vec4 kNormalSheet = Rgb(255, 238, 244);
constexpr vec4 kGlowSheet = Rgb(66, 62, 140);
constexpr vec4 kMixingSheet = Rgb(240, 232, 255);

GameObject& Go(RectTransform& rt) { return rt.gameObject(); }

std::string Tr(const char* key, const char* fallback) { return UiKit::Text(key, fallback); }

// A small padlock drawn from rounded shapes: the shackle ring and the body.
void Padlock(RectTransform& rt) {
    // Sizes follow the lock's own, so it can be drawn at any scale. Shackle and body are 0.66 and
    // 0.62 of the height, more than the whole, so they overlap: at 44 x 56 they are about 37 and
    // 35 high and share about 16. The body comes later and hides the shackle's lower end.
    auto& shackle = Element("shackle", &rt.transform(), {0.5f, 1.0f}, {rt.sizeDelta.x * 0.62f, rt.sizeDelta.y * 0.66f},
                            {0, 0});
    // A clear fill with a border leaves just the ring. The radius is half the shackle's width
    // (0.31 of 0.62), which makes its ends fully round.
    auto& ring = UiKit::Panel(shackle, vec4(0.0f), rt.sizeDelta.x * 0.31f, false);
    ring.borderWidth = rt.sizeDelta.x * 0.12f;
    ring.borderColor = Palette::PlumSoft;
    ring.raycastTarget = false;
    auto& body = Element("body", &rt.transform(), {0.5f, 0.0f}, {rt.sizeDelta.x, rt.sizeDelta.y * 0.62f}, {0, 0});
    auto& img = UiKit::Panel(body, Palette::PlumSoft, rt.sizeDelta.x * 0.2f, false);
    img.raycastTarget = false;
    // The radius is half the side, so this square is drawn as a round keyhole.
    auto& hole = Element("hole", &body.transform(), {0.5f, 0.5f}, {rt.sizeDelta.x * 0.18f, rt.sizeDelta.x * 0.18f});
    UiKit::Panel(hole, Palette::Cream, rt.sizeDelta.x * 0.09f, false).raycastTarget = false;
}

// A list card: the card face is the pick button; "id" holds the item's name (hidden), "img" its
// picture, "txt_name" its shown name, "lock", "txt_unlock" and "btn_rv" the locked look.
RectTransform& ItemCard(Transform* parent, const char* name) {
    // The same card serves nail shapes and powders. It is built blank and in its unlocked look;
    // picture, name and lock state are filled in afterwards through the child names, so renaming a
    // child here breaks whoever looks it up.
    auto& card = engine::CreateUiObject(name, parent);
    card.sizeDelta = {220, 300};
    // The row that holds the cards sizes itself from these preferred values, so they must stay
    // equal to sizeDelta above.
    auto& layout = Go(card).AddComponent<engine::LayoutElement>();
    layout.preferredWidth = 220;
    layout.preferredHeight = 300;
    auto& face = UiKit::Panel(card, Palette::Cream, 40, true);
    face.borderWidth = 5;
    face.borderColor = Rgb(255, 214, 229);
    auto& button = Go(card).AddComponent<engine::Button>();
    // A locked card keeps its colours; its own look says it is locked.
    button.disabledTint = vec4(1.0f);

    // Pure data: the label carries the item's name as text and its object stays off, so it is
    // never drawn.
    auto& id = Element("id", &card.transform(), {0.5f, 0.5f}, {10, 10});
    Label(id, "");
    Go(id).SetActive(false);
    auto& img = Element("img", &card.transform(), {0.5f, 1.0f}, {176, 176}, {0, -18});
    UiKit::Picture(img, nullptr);
    auto& title = Element("txt_name", &card.transform(), {0.5f, 0.0f}, {200, 60}, {0, 26});
    Label(title, "", LabelStyle{.size = 34, .color = Palette::Plum});
    // The lock, the unlock text and the video button are separate children that start off, so each
    // part of the locked look can be turned on by itself.
    auto& lock = Element("lock", &card.transform(), {1.0f, 1.0f}, {44, 56}, {-18, -18});
    Padlock(lock);
    Go(lock).SetActive(false);
    auto& unlock = Element("txt_unlock", &card.transform(), {0.5f, 0.0f}, {206, 64}, {0, 86});
    Label(unlock, "", LabelStyle{.size = 28, .color = Palette::PlumSoft}).wrap = false;
    Go(unlock).SetActive(false);
    auto& rv = Element("btn_rv", &card.transform(), {0.5f, 0.0f}, {180, 74}, {0, 12});
    UiKit::PillButton(rv, Tr("try_it", "Try it"), Palette::Mint, 36, UiSprites::Get(Icon::Video));
    // One line: a longer word shrinks to fit rather than breaking.
    if (auto* label = rv.transform().Find("face/label")) label->gameObject().GetComponent<engine::Text>()->wrap = false;
    Go(rv).SetActive(false);
    return card;
}

GameObject& NailShapeItem(Transform* parent) { return Go(ItemCard(parent, "pf_nailShape")); }

// Starts from the common card and adds the halo after its children. Until it is moved to the
// front, the halo would lie over the tin's picture instead of behind it.
GameObject& PowderItem(Transform* parent) {
    auto& card = ItemCard(parent, "pf_powder");
    // The glow marker: a warm halo under the tin, the template's last child (it is moved first).
    auto& glow = Element("glow", &card.transform(), {0.5f, 1.0f}, {190, 190}, {0, -12});
    // A radius of 95 on a 190 square gives a disc. Its shadow has no offset, so the blur spreads
    // evenly around it and reads as light rather than as depth.
    auto& halo = UiKit::Panel(glow, Rgb(255, 246, 170, 200), 95, false);
    halo.shadow = engine::UiShadow{.color = Rgb(255, 226, 90, 190), .offset = {0, 0}, .blur = 34, .spread = 6};
    halo.raycastTarget = false;
    auto& spark = Element("sparkle", &glow.transform(), {1.0f, 1.0f}, {64, 64}, {-4, -4});
    UiKit::Picture(spark, UiSprites::Get(Icon::Sparkle));
    Go(glow).SetActive(false);
    return Go(card);
}

// A horizontal scroll list filling `area`; returns the content holding the items.
RectTransform& ScrollList(RectTransform& area, engine::ScrollRect*& scrollOut) {
    // The area itself becomes the viewport: it scrolls, clips and catches drags, while the cards
    // go into the content child. The scroll component is handed back through scrollOut because the
    // caller needs it as well as the content.
    auto& scroll = Go(area).AddComponent<engine::ScrollRect>();
    scroll.horizontal = true;
    scroll.vertical = false;
    Go(area).AddComponent<engine::RectMask>();
    auto& hit = Go(area).AddComponent<engine::Image>();  // takes the drags between cards
    hit.color = vec4(0.0f);
    auto& content = engine::CreateUiObject("content", &area.transform());
    // The content is pinned to the left edge and stretched over the area's full height. With its
    // pivot on the left it grows to the right as cards are added, so the first card stays at the
    // start of the list.
    content.anchorMin = {0.0f, 0.0f};
    content.anchorMax = {0.0f, 1.0f};
    content.pivot = {0.0f, 0.5f};
    content.sizeDelta = {0.0f, 0.0f};
    content.anchoredPosition = {0.0f, 0.0f};
    // Width comes from the cards: four take 24 + 4 x 220 + 3 x 26 + 24 = 1006 and still fit the
    // 1016 wide area of a 1040 sheet, while five take 1252 and have to be scrolled.
    auto& row = Go(content).AddComponent<engine::HorizontalLayoutGroup>();
    row.spacing = 26;
    row.padding = {24, 24, 14, 14};
    row.childAlignment = engine::TextAnchor::MiddleLeft;
    auto& fit = Go(content).AddComponent<engine::ContentSizeFitter>();
    // Only the width is fitted. The height is left to the anchors, which already tie it to the
    // area.
    fit.horizontalFit = engine::ContentSizeFitter::FitMode::PreferredSize;
    fit.verticalFit = engine::ContentSizeFitter::FitMode::Unconstrained;
    scroll.content = &content;
    scrollOut = &scroll;
    return content;
}

// A bottom sheet with a heading.
RectTransform& Sheet(Transform* parent, const char* name, vec2 size, vec4 color, engine::Image*& faceOut,
                     engine::Text*& headOut, const std::string& heading) {
    // Face and heading are returned through the reference arguments, so a caller can keep them and
    // recolour the sheet or change its title later. The sheet stands 36 above the bottom edge.
    auto& sheet = Element(name, parent, {0.5f, 0.0f}, size, {0, 36});
    auto& face = UiKit::Panel(sheet, color, 64, true);
    face.borderWidth = 6;
    face.borderColor = Palette::White;
    faceOut = &face;
    auto& head = Element("txt_head", &sheet.transform(), {0.5f, 1.0f}, {size.x - 80, 80}, {0, -26});
    headOut = &Label(head, heading,
                     LabelStyle{.size = 52, .color = Palette::White, .outline = Palette::PinkDark, .outlineWidth = 5.0f,
                                .shadow = true});
    return sheet;
}

// Makes one tab of fixed size for the row layout and returns its button. The badge is a second
// button on top of the tab, made only when the caller passes a place to store it; the classic tab
// passes nullptr and gets none.
engine::Button& Tab(Transform* row, const char* name, const std::string& caption, vec4 color, Icon icon,
                    engine::Button** badgeOut) {
    auto& tab = engine::CreateUiObject(name, row);
    tab.sizeDelta = {300, 112};
    auto& layout = Go(tab).AddComponent<engine::LayoutElement>();
    layout.preferredWidth = 300;
    layout.preferredHeight = 112;
    auto& face = UiKit::Panel(tab, color, 40, true);
    face.borderWidth = 5;
    face.borderColor = Palette::White;
    auto& button = Go(tab).AddComponent<engine::Button>();
    auto& ic = Element("icon", &tab.transform(), {0.0f, 0.5f}, {66, 66}, {22, 2});
    ic.pivot = {0.0f, 0.5f};
    UiKit::Picture(ic, UiSprites::Get(icon));
    // The icon covers 22 to 88 of the tab's 300 width. The label is 190 wide around 150 + 34 =
    // 184, so it begins at 89, just past the icon.
    auto& label = Element("label", &tab.transform(), {0.5f, 0.5f}, {190, 80}, {34, 0});
    Label(label, caption, LabelStyle{.size = 44, .color = Palette::White, .outline = Palette::Plum, .outlineWidth = 3.0f}).wrap = false;
    if (badgeOut) {
        // The video badge: a round play chip on the tab's corner that starts the video.
        auto& badge = Element("rv_badge", &tab.transform(), {1.0f, 1.0f}, {84, 84}, {10, 22});
        // With the pivot in the middle, the offset places the chip's centre near the corner, so it
        // juts out over the tab's edge.
        badge.pivot = {0.5f, 0.5f};
        auto& b = UiKit::IconButton(badge, UiSprites::Get(Icon::Video), Palette::Mint);
        *badgeOut = &b;
    }
    return button;
}

// The request bubble of the phase: the four pictures and the colour chips of a mixing request.
GameObject& RequestBubble(Transform* root, PowderingUiHandler& ui) {
    // Fills the handler's slice lists and colorRequestParent as well as building the bubble, so it
    // needs a fresh handler: the lists are appended to and not cleared first.
    auto& bubble = Element("customerRequestPanel", root, {0.5f, 0.5f}, {300, 268}, {-330, 420});
    auto& back = Fill("backgrnd", &bubble.transform());
    UiKit::Picture(back, UiSprites::Bubble());
    // The four pictures share one place and size, so they would cover each other if shown
    // together; each starts off and without a sprite.
    auto picture = [&](const char* name) -> RectTransform& {
        auto& rt = Element(name, &bubble.transform(), {0.5f, 0.5f}, {186, 186}, {10, 20});
        UiKit::Picture(rt, nullptr);
        Go(rt).SetActive(false);
        return rt;
    };
    picture("img_nail");
    picture("img_powder");
    picture("img_accessory");
    auto& mixing = picture("img_mixing");
    // The mixing picture gets its blob at once, with a gloss layer and the chips as children, so
    // they appear and vanish together with it.
    Go(mixing).GetComponent<engine::Image>()->sprite = UiSprites::MixingBlob();
    auto& gloss = Fill("gloss", &mixing.transform());
    UiKit::Picture(gloss, UiSprites::MixingGloss());
    auto& chips = Element("colorRequestParent", &mixing.transform(), {1.0f, 0.0f}, {104, 104}, {-2, 6});
    chips.pivot = {0.5f, 0.5f};
    auto& ring = UiKit::Panel(chips, Palette::White, 52, true);
    ring.borderWidth = 5;
    ring.borderColor = Palette::PinkLight;
    ring.raycastTarget = false;
    // Four slice images stacked in the same spot. Only the image component is disabled, not the
    // object, so a slice is shown by enabling its image.
    for (int i = 0; i < 4; ++i) {
        auto& slice = Fill("chip" + std::to_string(i), &chips.transform(), {8, 8, 8, 8});
        UiKit::Picture(slice, UiSprites::ColorSlice(4, i)).SetEnabled(false);
    }
    // List n gets the n slices that make up a full disc: one for ColorNum_1, up to four for
    // ColorNum_4. Index i in a list is the slice for the i-th colour of a request with that many
    // colours.
    for (int n = 1; n <= 4; ++n) {
        auto& list = n == 1 ? ui.ColorNum_1 : n == 2 ? ui.ColorNum_2 : n == 3 ? ui.ColorNum_3 : ui.ColorNum_4;
        for (int i = 0; i < n; ++i) list.push_back(UiSprites::ColorSlice(n, i));
    }
    // The pulse sits on the backdrop alone. The pictures are its siblings, not its children, so
    // they do not move with it.
    auto& breathe = Go(back).AddComponent<Pulse>();
    breathe.amount = 0.025f;
    breathe.speed = 2.4f;
    ui.colorRequestParent = &Go(chips);
    return Go(bubble);
}

// Builds the closing words as children msg0 to msg4, stacked in one place and all off. The handler
// gets only their parent, so a message is reached through its children, and adding a text to the
// list is enough to add a message.
void EndMessages(Transform* root, PowderingUiHandler& ui) {
    auto& parent = Element("endMessagesParent", root, {0.5f, 0.5f}, {900, 220}, {0, 330});
    const std::string texts[] = {Tr("perfect", "Perfect!"), Tr("end_gorgeous", "Gorgeous!"),
                                 Tr("end_stunning", "Stunning!"), Tr("great_job", "Great job!"),
                                 Tr("end_love_it", "She loves it!")};
    int i = 0;
    for (const std::string& text : texts) {
        auto& msg = Fill("msg" + std::to_string(i++), &parent.transform());
        Label(msg, text,
              LabelStyle{.size = 120, .color = Palette::White, .outline = Palette::Pink, .outlineWidth = 9.0f, .shadow = true});
        auto& pulse = Go(msg).AddComponent<Pulse>();
        pulse.amount = 0.06f;
        pulse.speed = 5.0f;
        Go(msg).SetActive(false);
    }
    ui.endMessagesParent = &Go(parent);
}

// Returns the coloured filler, not the bar, because the filler's fillAmount is what the phase
// state drives from 0 to 1.
engine::Image* ProgressBar(Transform* root) {
    // At the foot of the view, clear of the tin and the hand; the sheets cover it while choosing.
    auto& bar = Element("ProgressBar", root, {0.5f, 0.0f}, {620, 54}, {30, 150});
    auto& back = UiKit::Panel(bar, Palette::Cream, 27, true);
    back.borderWidth = 5;
    back.borderColor = Palette::White;
    // The inset of 9 leaves a strip 54 - 18 = 36 high. The filler's corner radius of 18 is half of
    // that, and also 27 - 9, so its round ends run parallel to the bar's.
    auto& fillArea = Fill("fillArea", &bar.transform(), {9, 9, 9, 9});
    auto& fill = Go(fillArea).AddComponent<engine::Image>();
    fillArea.gameObject().name = "ProgressFiller";
    fill.color = Palette::Pink;
    fill.cornerRadius = 18;
    // The fill type must be Filled, or fillAmount would not cut the image.
    fill.type = engine::Image::Type::Filled;
    fill.fillMethod = engine::Image::FillMethod::Horizontal;
    fill.fillAmount = 0.0f;
    fill.raycastTarget = false;
    auto& icon = Element("icon", &bar.transform(), {0.0f, 0.5f}, {96, 96}, {-40, 0});
    icon.pivot = {0.5f, 0.5f};
    UiKit::Picture(icon, UiSprites::Get(Icon::Sparkle));
    return &fill;
}

// Builds the whole panel under one root, from back to front: blocker, progress bar, bubble,
// sheets, apply button, end messages. Moving a block changes what covers what and which element
// gets a touch first.
void BuildPanel(PowderingUiHandler& ui, GameObject& panel, engine::Image*& progressOut) {
    Transform* root = &panel.transform();

    // Keeps touches off the hand while choosing; the step hides it once the powder is on.
    auto& blocker = Fill("avoidTouchPanel", root);
    // Fully clear, yet still an image, so it takes touches. As the first child it lies under
    // everything else and stops only those that miss the sheets and buttons.
    Go(blocker).AddComponent<engine::Image>().color = vec4(0.0f);
    ui.avoidTouchPanel = &Go(blocker);

    progressOut = ProgressBar(root);
    ui.customerRequestPanel = &RequestBubble(root, ui);
    // An empty marker; only its position is used, as the bubble's place during mixing.
    auto& mixPos = Element("requestPositionForMixing", root, {0.5f, 0.5f}, {10, 10}, {380, 500});
    ui.customerRequestPanelPositionForMixingColor = &mixPos;

    // Nail shapes.
    engine::Image* nailFace = nullptr;
    engine::Text* nailHead = nullptr;
    auto& nailSheet = Sheet(root, "nailSelectionPanel", {1040, 500}, kNormalSheet, nailFace, nailHead,
                            Tr("choose_nail_shape", "CHOOSE A NAIL SHAPE"));
    auto& nailArea = Fill("scroll", &nailSheet.transform(), {12, 12, 110, 28});
    ui.nailShapeContentPanel = &Go(ScrollList(nailArea, ui.nailScroll));
    // Stands in for a prefab: each call builds a new card under the given parent and returns it.
    ui.pf_nailShape = [](Transform* parent) -> GameObject& { return NailShapeItem(parent); };
    ui.nailSelectionPanel = &Go(nailSheet);
    Go(nailSheet).SetActive(false);

    // Powders, with the tab row on top of the sheet.
    engine::Image* powderFace = nullptr;
    // Unlike the nail sheet, this one keeps its face and heading in the handler, because the same
    // sheet serves the classic, glow and mixing tabs with different colours.
    auto& powderSheet = Sheet(root, "powderSelectionPanel", {1040, 610}, kNormalSheet, powderFace, ui.containerHeadTxt,
                              Tr("choose_powder_color", "CHOOSE A POWDER COLOR"));
    ui.PowderPanle_img = powderFace;
    auto& tabs = Element("buttonContainer", &powderSheet.transform(), {0.5f, 1.0f}, {1000, 120}, {0, 96});
    auto& tabRow = Go(tabs).AddComponent<engine::HorizontalLayoutGroup>();
    // Three tabs take 3 x 300 + 2 x 30 = 960 of the row's 1000. The layout centres whichever tabs
    // are on, so hiding the special ones leaves the classic tab in the middle.
    tabRow.spacing = 30;
    tabRow.childAlignment = engine::TextAnchor::MiddleCenter;
    // The starting colours show the classic tab as open, in step with the classic sheet colour
    // given above.
    ui.normal_btn = &Tab(&tabs.transform(), "normal_btn", Tr("tab_classic", "Classic"), kNormalActive, Icon::Polish, nullptr);
    ui.glow_btn = &Tab(&tabs.transform(), "glow_btn", Tr("tab_glow", "Glow"), kGlowIdle, Icon::Sparkle, &ui.glowTabBadge);
    ui.mixing_btn = &Tab(&tabs.transform(), "mixing_btn", Tr("tab_mixing", "Mix"), kMixingIdle, Icon::Heart, &ui.mixingTabBadge);
    ui.buttonContainer = &Go(tabs);
    // The special tabs show when the powder sheet offers them.
    ui.glow_btn->gameObject().SetActive(false);
    ui.mixing_btn->gameObject().SetActive(false);

    // The bottom inset of 138 keeps the list clear of the glow button, which reaches up to 22 +
    // 104 = 126. The taller sheet makes up for it: 610 - 110 - 138 and the nail sheet's 500 - 110
    // - 28 both leave 362 for the cards.
    auto& powderArea = Fill("scroll", &powderSheet.transform(), {12, 12, 110, 138});
    ui.contentPanel = &Go(ScrollList(powderArea, ui.powderScroll));
    // Both fields name the same row, so cards added or cleared through one are added or cleared
    // for the other.
    ui.GlowNailContainer = ui.contentPanel;
    ui.pf_powder = [](Transform* parent) -> GameObject& { return PowderItem(parent); };

    auto& glowButton = Element("glowPowder_btn", &powderSheet.transform(), {0.5f, 0.0f}, {470, 104}, {0, 22});
    // Child 0: the video mark on the button's corner, hidden once the video was watched.
    auto& mark = Element("rv_mark", &glowButton.transform(), {0.0f, 1.0f}, {76, 76}, {12, -2});
    mark.pivot = {0.5f, 0.5f};
    auto& markFace = UiKit::Panel(mark, Palette::Mint, 38, true);
    markFace.borderWidth = 5;
    markFace.borderColor = Palette::White;
    markFace.raycastTarget = false;
    auto& markIcon = Fill("icon", &mark.transform(), {12, 12, 12, 12});
    UiKit::Picture(markIcon, UiSprites::Get(Icon::Video));
    ui.glowPowder_btn = &UiKit::PillButton(glowButton, Tr("glow_surprise", "Surprise Glow"), kGlowActive, 46,
                                           UiSprites::Get(Icon::Sparkle));
    // PillButton puts its own children on the same object, so the mark is moved to the front
    // afterwards to hold index 0 whatever was added in between.
    Go(mark).transform().SetAsFirstSibling();
    ui.powderSelectionPanel = &Go(powderSheet);
    Go(powderSheet).SetActive(false);

    // The apply button of a mix, above the sheet; it slides in with the first colour.
    auto& apply = Element("applyMixColorBtn", root, {0.5f, 0.0f}, {420, 130}, {0, 860});
    // The powder sheet ends at 36 + 610 = 646 and its tabs rise 96 above that, to 742, so a button
    // at 860 clears both.
    UiKit::PillButton(apply, Tr("apply_mix", "Apply"), Palette::Mint, 60, UiSprites::Get(Icon::Check));
    ui.applyMixColorBtn = &Go(apply);
    ui.applyColorMixBtnTransform = &apply;
    Go(apply).SetActive(false);

    EndMessages(root, ui);

    // The handler gets the same constants the tabs and sheets were built with, so switching back
    // to a tab restores exactly its first look.
    ui.NormalActive_col = kNormalActive;
    ui.NormalDeactive_col = kNormalIdle;
    ui.GlowActiv_col = kGlowActive;
    ui.GlowDeactive_col = kGlowIdle;
    ui.MixingActiv_col = kMixingActive;
    ui.MixingDeactive_col = kMixingIdle;
    ui.NormalPanle_col = kNormalSheet;
    ui.GlowPanle_col = kGlowSheet;
    ui.MixingPanle_col = kMixingSheet;
    // One material belongs to the handler for the mixed colour. Only its gloss is set here, not
    // its colour.
    ui.mixColorMaterial = std::make_shared<engine::Material>("Lit");
    ui.mixColorMaterial->SetFloat("_Glossiness", 0.8f);
}

// Makes a new material on each call, so recolouring one part leaves the others alone even where
// they share a mesh.
std::shared_ptr<engine::Material> Glossy(vec4 color, float gloss = 0.7f, const char* shader = "Lit") {
    auto m = std::make_shared<engine::Material>(shader);
    m->SetColor("_Color", color);
    m->SetFloat("_Glossiness", gloss);
    return m;
}

// The mixing palette: a rounded white tray with four small wells in a row, the round mixing
// well in front, and a little brush resting over it.
void BuildPalette(Transform* stepRoot, PowderMixingHandler& mixing) {
    using namespace engine::ProceduralMesh;
    // The target node marks where the tray is to stop, above the play nail. The tray itself starts
    // 0.32 to the side, tilted and at 0.8 scale, and the mixing handler gets both objects to move
    // one to the other.
    const vec3 shown = StageLayout::kPlayNail + vec3(0.0f, 0.11f, -0.02f);
    auto& target = StageKit::Node("mixingPackTargetPos", stepRoot, shown);
    auto& pack = StageKit::Node("mixingPack", stepRoot, shown + vec3(0.32f, 0.0f, 0.0f), {-18.0f, 0.0f, 0.0f}, vec3(0.8f));
    auto tray = StageKit::Shared("MixingPaletteTray", [] { return RoundedBox({.size = {0.13f, 0.012f, 0.085f}, .radius = 0.006f}); });
    StageKit::Part("tray", &pack.transform(), tray, Glossy(Rgb(255, 250, 252), 0.85f));
    auto rim = StageKit::Shared("MixingPaletteRim", [] {
        return Cylinder({.radiusTop = 0.0105f, .radiusBottom = 0.0095f, .height = 0.006f, .segments = 28, .bevel = 0.002f});
    });
    auto fill = StageKit::Shared("MixingPaletteWell", [] {
        return Cylinder({.radiusTop = 0.0085f, .radiusBottom = 0.0085f, .height = 0.002f, .segments = 28});
    });
    for (int i = 0; i < PowderMixingHandler::kWells; ++i) {
        // Four wells land at x = -0.045, -0.015, 0.015 and 0.045, centred on the tray. The start
        // value fits that count only, so changing kWells means changing it too.
        const float x = -0.045f + 0.03f * static_cast<float>(i);
        StageKit::Part("wellRim" + std::to_string(i), &pack.transform(), rim, Glossy(Rgb(255, 224, 236), 0.8f),
                       {x, 0.008f, 0.022f});
        // Each small well has its own transparent material with alpha 0, so it stays unseen until
        // it is given a colour and can be tinted separately. Index i in selectedColors is the i-th
        // well along x.
        auto& well = StageKit::Part("well" + std::to_string(i), &pack.transform(), fill,
                                    Glossy(vec4(1.0f, 1.0f, 1.0f, 0.0f), 0.5f, "LitTransparent"), {x, 0.0115f, 0.022f});
        mixing.selectedColors[static_cast<size_t>(i)] = StageKit::RendererOf(well);
    }
    auto bigRim = StageKit::Shared("MixingPaletteBigRim", [] {
        return Cylinder({.radiusTop = 0.021f, .radiusBottom = 0.02f, .height = 0.006f, .segments = 40, .bevel = 0.002f});
    });
    auto bigFill = StageKit::Shared("MixingPaletteBigWell", [] {
        return Cylinder({.radiusTop = 0.0185f, .radiusBottom = 0.0185f, .height = 0.002f, .segments = 40});
    });
    StageKit::Part("resultRim", &pack.transform(), bigRim, Glossy(Rgb(255, 224, 236), 0.8f), {0.0f, 0.008f, -0.014f});
    // The large well is opaque and starts white, the same white its paint texture starts from.
    auto& result = StageKit::Part("resultWell", &pack.transform(), bigFill, Glossy(vec4(1.0f), 0.75f), {0.0f, 0.0115f, -0.014f});
    mixing.resultColor = StageKit::RendererOf(result);

    // The brush: a lilac handle with a gold ferrule and a soft tip, resting over the result well.
    auto& brush = StageKit::Node("paintTool", &pack.transform(), {0.012f, 0.03f, -0.014f}, {0.0f, 0.0f, -28.0f});
    auto handle = StageKit::Shared("MixingBrushHandle", [] { return Capsule({.radius = 0.0028f, .height = 0.06f, .segments = 16}); });
    auto ferrule = StageKit::Shared("MixingBrushFerrule", [] {
        return Cylinder({.radiusTop = 0.0032f, .radiusBottom = 0.0032f, .height = 0.008f, .segments = 16});
    });
    auto tip = StageKit::Shared("MixingBrushTip", [] { return Cylinder({.radiusTop = 0.003f, .radiusBottom = 0.0008f, .height = 0.012f, .segments = 16}); });
    // The parts join along the brush's y axis: the tip spans -0.008 to 0.004, the ferrule 0.004 to
    // 0.012, and the handle starts inside the ferrule so no gap shows.
    StageKit::Part("handle", &brush.transform(), handle, Glossy(Palette::Lavender, 0.8f), {0.0f, 0.038f, 0.0f});
    StageKit::Part("ferrule", &brush.transform(), ferrule, Glossy(Palette::Gold, 0.9f), {0.0f, 0.008f, 0.0f});
    auto& tipPart = StageKit::Part("tip", &brush.transform(), tip, Glossy(Rgb(250, 240, 246), 0.4f), {0.0f, -0.002f, 0.0f});

    mixing.mixingPackObj = &pack;
    mixing.mixingPackTargetPosObj = &target;
    mixing.paintToolObj = &brush;
    // The mixing well is painted: the brush tip carries a soft sphere of the current mix and
    // paints wherever it touches the well, so each colour it brings back swirls into the middle.
    auto& surface = result.AddComponent<engine::Paintable>();
    auto& wellTexture = result.AddComponent<engine::PaintableTexture>();
    wellTexture.SetSize(256, 256);
    wellTexture.color = vec4(1.0f);
    wellTexture.useMaterialTexture = false;
    (void)surface;
    auto& sphere = tipPart.AddComponent<engine::PaintSphere>();
    // The brush radius is a little larger than the well's 0.0185, so one touch in the middle
    // reaches the rim.
    sphere.radius = 0.02f;
    sphere.hardness = 1.6f;
    sphere.color = vec4(0.0f);
    auto& hitter = tipPart.AddComponent<engine::HitPosition>();
    // Painting stays off until SetPainting(true); otherwise the tip could mark the well while the
    // tray is only moving.
    hitter.SetEnabled(false);
    auto& follower = pack.AddComponent<ColorMixingBrush>();
    follower.tool = &brush;

    engine::MeshRenderer* tipRenderer = StageKit::RendererOf(tipPart);
    engine::PaintSphere* painter = &sphere;
    engine::PaintableTexture* texture = &wellTexture;
    // These three functions are the handler's whole access to the paint parts. They hold plain
    // pointers to parts under the palette root, which also carries the handler, so they must not
    // be kept beyond its life. A colour with alpha 0 means a bare brush: nothing to paint with,
    // and the tip returns to its own pale tint.
    mixing.paint.SetBrushColor = [painter, tipRenderer](vec4 c) {
        painter->color = c;
        if (tipRenderer)
            if (auto m = tipRenderer->material()) m->SetColor("_Color", c.a > 0.0f ? c : Rgb(250, 240, 246));
    };
    mixing.paint.Clear = [texture] { texture->Clear(); };
    engine::HitPosition* swirl = &hitter;
    mixing.paint.SetPainting = [swirl](bool on) { swirl->SetEnabled(on); };
    pack.SetActive(false);
}
}  // namespace

// Makes the room and returns pointers to its main parts; the scene objects are not owned by the
// returned struct. The step is optional, but playStage is used as the palette's parent without a
// check.
PowderingRoom BuildPowderingRoom(const PowderingSceneSetup& setup) {
    PowderingRoom room;

    auto& canvas = UiKit::MakeCanvas("PowderingUi", kPanelOrder);
    auto& panelRt = Fill("powderingUiPanel", &canvas.transform());
    GameObject& panel = Go(panelRt);
    // Turned off before the handler is added, so the handler is filled in while its panel is
    // inactive. PowderingState turns the panel on when the phase begins.
    panel.SetActive(false);
    auto& ui = panel.AddComponent<PowderingUiHandler>();
    BuildPanel(ui, panel, room.progress);
    ui._playPhasesControl = setup.playPhases;

    // The palette stands on the play stage by itself, so that it can slide in whichever step
    // object the phase turns on.
    auto& paletteRoot = StageKit::Node("MixingPalette", setup.playStage);
    // The root is off while the handler is added and wired, and goes on only when wells, brush and
    // ui are set. The tray inside stays off, so nothing is seen yet.
    paletteRoot.SetActive(false);
    auto& mixing = paletteRoot.AddComponent<PowderMixingHandler>();
    BuildPalette(&paletteRoot.transform(), mixing);
    mixing.powderingUiHandler = &ui;
    paletteRoot.SetActive(true);

    PowderingStep* step = setup.step;
    // Without a step the room is still built, and the null is passed on to the handler, the state
    // and the result.
    engine::GameObject* stepObject = step ? &step->gameObject() : nullptr;
    if (!step) DebugLogger::Log("PowderingScene", "BuildPowderingRoom -> no powder step given; the panel has nothing to dip");
    ui.powderStepHandler = step;

    if (setup.playPhases)
        if (auto* state = setup.playPhases->gameObject().GetComponent<PowderingState>()) {
            // The state gets the step's object, not the component; it looks the component up
            // itself each time the phase is entered. If the play phases carry no PowderingState,
            // this wiring is skipped and the room is still returned.
            state->powderingStep = stepObject;
            state->powderingUiPanel = &panel;
            state->progress = room.progress;
        }

    room.powderingStep = stepObject;
    room.mixingPalette = &paletteRoot;
    room.powderingUiPanel = &panel;
    room.ui = &ui;
    room.mixing = &mixing;
    room.step = step;
    return room;
}
