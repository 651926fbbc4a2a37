/*
 * Assembles the hub's interface in code: five canvases, filled with nested rectangles, pictures,
 * labels and buttons. The Build functions share a pattern: make the objects, wire clicks to
 * methods of the screen's component, then store raw pointers in that component and in the
 * HubScreens result, which owns nothing. The hub screen and the popup manager are put together
 * while inactive and switched on once their fields are set, because waking reads those fields.
 * Names and child order matter, since HubUi finds several objects by path or index. What is on
 * view later is decided by the components, not here.
 */
#include "game/hub/HubScreens.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/assets/Palette.h"
#include "game/assets/ToolSprites.h"
#include "game/assets/UiSprites.h"
#include "game/uikit/FadeIn.h"
#include "game/hub/HubUiEvents.h"
#include "game/uikit/PopupManager.h"
#include "game/hub/CollectionUi.h"
#include "game/hub/ConfirmationUi.h"
#include "game/hub/HeaderUi.h"
#include "game/hub/HubUi.h"
#include "game/hub/ItemsPopupUi.h"
#include "game/hub/MetaScreens.h"
#include "game/uikit/Pulse.h"
#include "game/hub/SalonUi.h"
#include "game/hub/SettingsUi.h"
#include "game/hub/ToolsUi.h"
#include "game/uikit/UiKit.h"

namespace {
using engine::GameObject;
using engine::RectTransform;
using engine::Transform;
using glm::vec2;
using glm::vec4;
using UiKit::Element;
using UiKit::Fill;
using UiKit::Label;
using UiKit::LabelStyle;
using Icon = UiSprites::Icon;

// Sort orders of the canvases (higher draws on top).
constexpr int kHubOrder = 10;
// Layering follows these numbers, not the order in which the canvases are made: 10 hub, 20 full
// screens, 40 popups, 45 coins, 50 fade. A canvas between two layers needs a number between
// theirs.
constexpr int kScreenOrder = 20;
constexpr int kHeaderOrder = 45;  // the coins stay readable over the popups
constexpr int kPopupOrder = 40;
// Highest of all, so the fade overlay covers the coins too.
constexpr int kFadeOrder = 50;

GameObject& Go(RectTransform& rt) { return rt.gameObject(); }

// ---- Coin counter ---------------------------------------------------------------------------

void BuildHeader(HubScreens& out) {
    auto& canvas = UiKit::MakeCanvas("HeaderCanvas", kHeaderOrder);
    // The pill's coin overhangs its left end by 30; the day card ends left of both.
    auto& coins = Element("coinsObj", &canvas.transform(), {1, 1}, {300, 104}, {-40, -60});
    // The corner radius of 52 is half the height of 104, which makes the ends full half circles;
    // the two numbers have to change together.
    auto& pill = UiKit::Panel(coins, Palette::Cream, 52, true);
    pill.borderWidth = 5;
    pill.borderColor = Palette::Rgb(255, 214, 120);
    // This canvas lies above the popups, so a pill that took raycasts would catch touches meant
    // for them.
    pill.raycastTarget = false;
    auto& icon = Element("coin", &coins.transform(), {0, 0.5f}, {118, 118}, {-30, 0});
    // With the pivot at its left middle, the 118 wide coin runs from -30 to 88 in the pill, so the
    // text's inset of 96 begins 8 past it.
    icon.pivot = {0, 0.5f};
    UiKit::Picture(icon, UiSprites::Get(Icon::Coin));
    auto& amount = Fill("amount", &coins.transform(), {96, 30, 8, 8});
    auto& text = Label(amount, "0", LabelStyle{.size = 58, .color = Palette::Plum, .alignment = engine::TextAnchor::MiddleRight});
    auto& header = Go(coins).AddComponent<HeaderUi>();
    header.mCurrencyText = &text;
    // The component may wake inside AddComponent, before mCurrencyText is set, and Refresh then
    // writes nothing. This call fills in the amount in any case.
    header.Refresh();
    // Starts hidden; whoever holds coinsObj turns it on.
    Go(coins).SetActive(false);
    out.coinsObj = &Go(coins);
    out.header = &header;
}

// ---- Hub screen -----------------------------------------------------------------------------

GameObject& NavButton(Transform* parent, const char* name, Icon icon, vec4 color, const std::string& caption, vec2 pos,
                      HubUiEvents& events, void (HubUiEvents::*action)(), bool badge) {
    auto& rt = Element(name, parent, {0.5f, 0}, {196, 196}, pos);
    if (badge) UiKit::Badge(&rt.transform());
    auto& button = UiKit::IconButton(rt, UiSprites::Get(icon), color, caption);
    // The handler comes in as a pointer to a HubUiEvents method and is called on the one events
    // object, so the navigation buttons can share this code. The lambda keeps a reference to
    // events, which must live as long as the button; both sit under the same screen object.
    UiKit::OnClick(button, [&events, action] { (events.*action)(); });
    return Go(rt);
}

// Makes one mark of the day card's row, standing for one level. The done picture must stay child 0
// and start hidden: HubUi::UpdateLevelText fetches it by that index and turns it on for levels
// already passed.
engine::GameObject& DayHand(Transform* parent) {
    auto& mark = engine::CreateUiObject("pf_dayHand", parent);
    mark.sizeDelta = {58, 58};
    UiKit::Picture(mark, UiSprites::DayMark());
    auto& done = Fill("done", &mark.transform());
    UiKit::Picture(done, UiSprites::DayMarkDone());
    Go(done).SetActive(false);
    return Go(mark);
}

// Builds the customer's request bubble with one picture per kind of request. HubUi::UpdateRequest
// finds the pictures by path from customerRequest, for example backgrnd/img_powder, so renaming or
// reparenting one breaks the lookup. They start hidden, and UpdateRequest hides all four before it
// shows one.
void BuildRequestBubble(Transform* root, HubUi& ui) {
    auto& bubble = Element("customerRequest", root, {0.5f, 0.5f}, {380, 338}, {200, 300});
    auto& back = Fill("backgrnd", &bubble.transform());
    UiKit::Picture(back, UiSprites::Bubble());
    // The four pictures sit in the bubble's round part, above its tail.
    auto picture = [&](const char* name) -> RectTransform& {
        auto& rt = Element(name, &back.transform(), {0.5f, 0.5f}, {236, 236}, {14, 24});
        // No sprite yet: this creates the Image that UpdateRequest later gives its sprite.
        UiKit::Picture(rt, nullptr);
        Go(rt).SetActive(false);
        return rt;
    };
    picture("img_nail");
    picture("img_powder");
    picture("img_accessory");
    auto& mixing = picture("img_mixing");
    // Unlike the other three, this picture has a fixed sprite, and UpdateRequest changes just its
    // colour. The gloss is a separate image on top, so the tint leaves it alone.
    mixing.gameObject().GetComponent<engine::Image>()->sprite = UiSprites::MixingBlob();
    auto& gloss = Fill("gloss", &mixing.transform());
    UiKit::Picture(gloss, UiSprites::MixingGloss());

    // The colour chip of a mixing request: its own ring, then one slice per powder.
    auto& chip = Element("colorRequestParent", &mixing.transform(), {1, 0}, {128, 128}, {-6, 10});
    chip.pivot = {0.5f, 0.5f};
    // The ring's image belongs to the chip object itself, not to a child. HubUi::DisableColorDots
    // counts on that: it skips the first image found, the ring, and switches off the rest.
    auto& ring = UiKit::Panel(chip, Palette::White, 64, true);
    ring.borderWidth = 6;
    ring.borderColor = Palette::PinkLight;
    ring.raycastTarget = false;
    // These four have to be children 0 to 3 of the chip, as LayOutColorDots picks them by index.
    // Their objects stay active with the image disabled, and the quarter slices set here are
    // replaced by the set that fits the goal.
    for (int i = 0; i < 4; ++i) {
        auto& slice = Fill("dot" + std::to_string(i), &chip.transform(), {10, 10, 10, 10});
        UiKit::Picture(slice, UiSprites::ColorSlice(4, i)).SetEnabled(false);
    }
    // Fills the lists so that ColorNum_n holds the n slices of a circle cut into n parts, ten
    // sprites in all. A goal of three colours then uses slices (3, 0), (3, 1) and (3, 2). The
    // lists are appended to, so running this twice on one HubUi would double them.
    for (int n = 1; n <= 4; ++n) {
        auto& list = n == 1 ? ui.ColorNum_1 : n == 2 ? ui.ColorNum_2 : n == 3 ? ui.ColorNum_3 : ui.ColorNum_4;
        for (int i = 0; i < n; ++i) list.push_back(UiSprites::ColorSlice(n, i));
    }
    // Placed on backgrnd, the parent of the pictures and the chip, so that one Pulse serves the
    // whole bubble.
    auto& breathe = Go(back).AddComponent<Pulse>();
    breathe.amount = 0.025f;
    breathe.speed = 2.4f;
    ui.customerRequest = &Go(bubble);
    ui.colorRequestParent = &Go(chip);
}

// Builds the four parts of the VIP offer, hidden from the start. HubUi keeps a pointer to each and
// switches them as a group: UpdateRequest shows them on a VIP level, and HideVipOffer puts them
// away.
void BuildVipOffer(Transform* root, HubUi& ui) {
    auto& head = Element("vipHead", root, {0.5f, 0.5f}, {250, 250}, {-250, 360});
    UiKit::Picture(head, UiSprites::VipHead());
    Go(head).SetActive(false);

    auto& message = Element("vipMessage", root, {0.5f, 0.5f}, {560, 250}, {140, 360});
    auto& panel = UiKit::Panel(message, Palette::Cream, 60, true);
    panel.borderWidth = 6;
    panel.borderColor = Palette::Gold;
    panel.raycastTarget = false;
    auto& crown = Element("crown", &message.transform(), {0.5f, 1}, {110, 110}, {0, 50});
    UiKit::Picture(crown, UiSprites::Get(Icon::Crown));
    auto& title = Element("title", &message.transform(), {0.5f, 1}, {500, 70}, {0, -46});
    Label(title, UiKit::Text("vip_customer", "VIP Customer!"), LabelStyle{.size = 56, .color = Palette::GoldDark});
    auto& body = Element("body", &message.transform(), {0.5f, 0}, {500, 110}, {0, 24});
    Label(body, UiKit::Text("vip_message", "Watch a video to serve me and earn a big tip!"),
          LabelStyle{.size = 38, .color = Palette::Plum, .bold = false});
    Go(message).SetActive(false);

    // The video button: child 0 the rim, 1 the face, 2 the label.
    auto& rv = Element("btn_rvVIP", root, {0.5f, 0}, {640, 180}, {0, 430});
    auto& button = UiKit::ButtonFace(rv, Palette::Gold, 90);
    // The label must be added right after ButtonFace: HubUi::OnEnable writes the bonus into child
    // 2, and another child made in between would take that index.
    auto& label = Fill("label", &rv.transform(), {170, 34, 14, 20});
    Label(label, "+Bonus $0", LabelStyle{.size = 70, .color = Palette::White, .outline = Palette::GoldDark, .outlineWidth = 5,
                                         .shadow = true})
        .wrap = false;
    auto& video = Element("video", rv.transform().Find("face"), {0, 0.5f}, {120, 120}, {44, 0});
    // With this pivot the icon covers 44 to 164 from the face's left edge, and the label's inset
    // of 170 leaves it that room.
    video.pivot = {0, 0.5f};
    UiKit::Picture(video, UiSprites::Get(Icon::Video), Palette::White);
    Go(rv).AddComponent<Pulse>();
    UiKit::OnClick(button, [&ui] { ui.OnVipClicked(); });
    Go(rv).SetActive(false);

    auto& skip = Element("btn_skipVIP", root, {0.5f, 0}, {460, 104}, {0, 310});
    UiKit::OnClick(UiKit::TextLink(skip, UiKit::Text("no_thanks", "No, thanks")), [&ui] { ui.OnVipSkipClicked(); });
    Go(skip).SetActive(false);

    ui.vipHead = &Go(head);
    ui.vipMessage = &Go(message);
    ui.btn_rvVIP = &Go(rv);
    ui.btn_skipVIP = &Go(skip);
}

// Builds the group for the next unlock: a disc with the item's picture, its name, and a bar with a
// percentage. HubUi::UpdateUnlockProgress fills them, and the group stays hidden when the next
// item is neither a nail shape nor a powder.
void BuildUnlockProgress(Transform* root, HubUi& ui, HubUiEvents& events) {
    // Below the settings button and the day card, clear of both.
    auto& group = Element("progress", root, {0, 1}, {520, 150}, {36, -296});
    // The whole group opens the list of upcoming items.
    auto& hit = Go(group).AddComponent<engine::Image>();
    // Alpha 0 makes this image invisible; it is there to give the button a touch area over the
    // full 520 by 150 group, gaps between the parts included.
    hit.color = vec4(0.0f);
    UiKit::OnClick(Go(group).AddComponent<engine::Button>(), [&events] { events.NailShapesClicked(); });

    auto& disc = Element("disc", &group.transform(), {0, 0.5f}, {150, 150}, {0, 0});
    disc.pivot = {0, 0.5f};
    auto& discImg = UiKit::Panel(disc, Palette::Cream, 75, true);
    discImg.borderWidth = 6;
    discImg.borderColor = Palette::PinkLight;
    discImg.raycastTarget = false;
    auto& nail = Fill("img_nextNailToUnlock", &disc.transform(), {14, 14, 14, 14});
    auto& tin = Fill("img_nextTinToUnlock", &disc.transform(), {16, 16, 16, 16});
    // Nail and tin share the disc, and UpdateUnlockProgress shows one and hides the other. Their
    // sprites are loaded there, so both start with none.
    ui.img_nextNailToUnlock = &UiKit::Picture(nail, nullptr);
    ui.img_nextTinToUnlock = &UiKit::Picture(tin, nullptr);

    auto& name = Element("mUnlockItemName", &group.transform(), {0, 1}, {360, 64}, {168, -8});
    ui.mUnlockItemName = &Label(name, "", LabelStyle{.size = 46, .color = HubUi::kNameOnLightWall,
                                                     .alignment = engine::TextAnchor::MiddleLeft});
    auto& bar = Element("bar", &group.transform(), {0, 0}, {340, 50}, {168, 24});
    auto& barBack = UiKit::Panel(bar, Palette::Rgb(255, 255, 255, 220), 25, true);
    barBack.borderWidth = 4;
    barBack.borderColor = Palette::White;
    barBack.raycastTarget = false;
    auto& fillRt = Fill("mUnlockProgress_filler", &bar.transform(), {6, 6, 6, 6});
    auto& filler = fillRt.gameObject().AddComponent<engine::Image>();
    filler.color = Palette::Pink;
    // Inset by 6 on each side, the filler is 50 - 12 = 38 high, and 19 is half of that, so its
    // ends stay round inside the bar's own radius of 25.
    filler.cornerRadius = 19;
    // As a horizontal Filled image it is cut to fillAmount, which HubUi sets between 0 and 1; at
    // 0.4, two fifths of the width are drawn.
    filler.type = engine::Image::Type::Filled;
    filler.fillMethod = engine::Image::FillMethod::Horizontal;
    filler.raycastTarget = false;
    ui.mUnlockProgress_filler = &filler;
    auto& pct = Fill("mUnlockProgressPercentage", &bar.transform());
    ui.mUnlockProgressPercentage = &Label(pct, "0%", LabelStyle{.size = 34, .color = Palette::White, .outline = Palette::PinkDark,
                                                                .outlineWidth = 3});
    ui.progress = &Go(group);
}

// Builds the card with the day on its ribbon, the row of level marks and the level line. The texts
// start empty because HubUi writes them on Awake, and the row starts without marks because
// UpdateLevelText makes as many as the day has levels.
void BuildDayCard(Transform* root, HubUi& ui) {
    // A little left of the middle, so the coin pill at the top right keeps its own room.
    auto& card = Element("day", root, {0.5f, 1}, {400, 230}, {-60, -40});
    auto& panel = UiKit::Panel(card, Palette::Cream, 56, true);
    panel.borderWidth = 6;
    panel.borderColor = Palette::PinkLight;
    panel.raycastTarget = false;
    auto& ribbon = Element("ribbon", &card.transform(), {0.5f, 1}, {320, 96}, {0, 30});
    auto& ribbonImg = UiKit::Panel(ribbon, Palette::Pink, 48, true);
    ribbonImg.borderWidth = 5;
    ribbonImg.borderColor = Palette::Rgb(255, 170, 204);
    ribbonImg.raycastTarget = false;
    auto& dayText = Fill("mDayText", &ribbon.transform(), {10, 10, 6, 6});
    ui.mDayText = &Label(dayText, "", LabelStyle{.size = 60, .color = Palette::White, .outline = Palette::PinkDark,
                                                  .outlineWidth = 4, .shadow = true});
    auto& marks = Element("contentDayProgress", &card.transform(), {0.5f, 0.5f}, {360, 66}, {0, -2});
    auto& row = Go(marks).AddComponent<engine::HorizontalLayoutGroup>();
    // Five marks of 58 with four gaps of 10 take 330 of the row's 360. Six would take 398, so a
    // day with more levels needs smaller marks, less spacing or a wider row.
    row.spacing = 10;
    row.childAlignment = engine::TextAnchor::MiddleCenter;
    auto& level = Element("mCurrentLevelText", &card.transform(), {0.5f, 0}, {360, 60}, {0, 16});
    ui.mCurrentLevelText = &Label(level, "", LabelStyle{.size = 42, .color = Palette::PlumSoft});
    ui.contentDayProgress = &Go(marks);
    // HubUi gets a function that makes a mark, not a finished object to copy. The return type is
    // spelled out because the lambda would otherwise deduce a plain GameObject and return by
    // value.
    ui.pf_dayHand = [](Transform* parent) -> GameObject& { return DayHand(parent); };
}

// Builds the hub screen around one object that carries both HubUiEvents and HubUi. The order
// matters: the object goes inactive first, then come the components, characterHandler and the
// child pointers, and activation is last. Activation wakes HubUi, which subscribes to
// characterHandler, hides the controls that wait for the entry event and writes the first texts; a
// pointer set after that would miss this first pass.
void BuildHubScreen(HubScreens& out, const HubScreensSetup& setup) {
    auto& canvas = UiKit::MakeCanvas("HubCanvas", kHubOrder);
    auto& screen = Fill("HubUi", &canvas.transform());
    Go(screen).SetActive(false);
    auto& events = Go(screen).AddComponent<HubUiEvents>();
    auto& ui = Go(screen).AddComponent<HubUi>();
    ui.characterHandler = setup.characterHandler;
    Transform* root = &screen.transform();

    BuildDayCard(root, ui);
    BuildUnlockProgress(root, ui, events);
    BuildRequestBubble(root, ui);

    // Settings at the top left.
    auto& settings = Element("btn_settings", root, {0, 1}, {136, 136}, {40, -48});
    UiKit::OnClick(UiKit::IconButton(settings, UiSprites::Get(Icon::Settings), Palette::Lavender),
                   [&events] { events.SettingsClicked(); });
    ui.btn_settings = &Go(settings);

    // The start control.
    auto& play = Element("tapToStart", root, {0.5f, 0}, {620, 190}, {0, 336});
    UiKit::OnClick(UiKit::PillButton(play, UiKit::Text("play", "PLAY"), Palette::Pink, 92, UiSprites::Get(Icon::Play)),
                   [&events] { events.PlayClicked(); });
    Go(play).AddComponent<Pulse>();
    ui.tapToStart = &Go(play);

    // At x -310, 0 and 310 with a width of 196, the three buttons stand 114 apart. The last
    // argument asks for a badge, which salon and tools have and collection does not.
    ui.btn_salon = &NavButton(root, "btn_salon", Icon::Salon, Palette::Mint, UiKit::Text("salon", "Salon"), {-310, 96}, events,
                              &HubUiEvents::SalonClicked, true);
    ui.btn_tools = &NavButton(root, "btn_tools", Icon::Tools, Palette::Peach, UiKit::Text("tools", "Tools"), {0, 96}, events,
                              &HubUiEvents::ToolsClicked, true);
    ui.btn_collection = &NavButton(root, "btn_collection", Icon::Collection, Palette::Sky,
                                   UiKit::Text("collection", "Collection"), {310, 96}, events, &HubUiEvents::CollectionClicked,
                                   false);
    auto& daily = Element("btn_dailyReward", root, {1, 0.5f}, {10, 10}, {0, 0});
    ui.btn_dailyReward = &Go(daily);

    BuildVipOffer(root, ui);

    out.hubUi = &ui;
    out.hubUiEvents = &events;
    Go(screen).SetActive(true);
}

// ---- Popups -----------------------------------------------------------------------------------

ConfirmationUi& BuildConfirmation(Transform* holder) {
    // The popup object itself is left active; it stays out of sight because BuildPopups switches
    // off the holder above it.
    auto& popup = Fill("ConfirmationUi", holder);
    auto& ui = Go(popup).AddComponent<ConfirmationUi>();
    auto& card = Element("card", &popup.transform(), {0.5f, 0.5f}, {840, 620}, {0, 40});
    auto& panel = UiKit::Panel(card, Palette::Cream, 70, true);
    panel.borderWidth = 8;
    panel.borderColor = Palette::PinkLight;
    auto& heart = Element("heart", &card.transform(), {0.5f, 1}, {150, 150}, {0, 70});
    UiKit::Picture(heart, UiSprites::Get(Icon::Heart));
    auto& title = Element("title", &card.transform(), {0.5f, 1}, {720, 100}, {0, -96});
    Label(title, UiKit::Text("quit_title", "Leaving so soon?"), LabelStyle{.size = 70, .color = Palette::Plum});
    auto& text = Element("message", &card.transform(), {0.5f, 1}, {700, 130}, {0, -204});
    Label(text, UiKit::Text("quit_message", "Do you want to close the salon for today?"),
          LabelStyle{.size = 44, .color = Palette::PlumSoft, .bold = false});
    auto& yes = Element("btn_yes", &card.transform(), {0.5f, 0}, {320, 150}, {-180, 62});
    // The buttons go to _YesClicked and _NoClicked rather than to the callbacks, since those are
    // handed over anew each time ShowConfirmation opens the popup.
    UiKit::OnClick(UiKit::PillButton(yes, UiKit::Text("yes", "Yes"), Palette::Lavender, 66), [&ui] { ui._YesClicked(); });
    // Both buttons are 320 wide and their positions are 360 apart, which leaves 40 between them.
    auto& no = Element("btn_no", &card.transform(), {0.5f, 0}, {320, 150}, {180, 62});
    UiKit::OnClick(UiKit::PillButton(no, UiKit::Text("no", "No"), Palette::Pink, 66), [&ui] { ui._NoClicked(); });
    return ui;
}

// Builds the popup that lists the upcoming items. Its close button runs the function handed in
// through HubScreensSetup instead of a method of the popup, because closing also has to leave the
// items screen. The list's text starts empty and is reached through mText.
ItemsPopupUi& BuildItemsPopup(Transform* holder, const std::function<void()>& close) {
    // The items list is a screen of its own (the hub is put away meanwhile): a soft backdrop under the card.
    auto& popup = Fill("ItemsPopupUi", holder);
    auto& backdrop = Go(popup).AddComponent<engine::Image>();
    backdrop.color = Palette::Rgb(255, 236, 244);
    auto& icon = Element("icon", &popup.transform(), {0.5f, 1}, {200, 200}, {0, -36});
    UiKit::Picture(icon, UiSprites::Get(Icon::Polish));
    auto& card = Element("card", &popup.transform(), {0.5f, 0.5f}, {880, 1420}, {0, -90});
    auto& panel = UiKit::Panel(card, Palette::Cream, 70, true);
    panel.borderWidth = 8;
    panel.borderColor = Palette::PinkLight;
    auto& ribbon = Element("ribbon", &card.transform(), {0.5f, 1}, {600, 120}, {0, 50});
    auto& ribbonImg = UiKit::Panel(ribbon, Palette::Pink, 60, true);
    ribbonImg.borderWidth = 5;
    ribbonImg.borderColor = Palette::Rgb(255, 170, 204);
    auto& title = Fill("title", &ribbon.transform(), {30, 30, 10, 10});
    Label(title, UiKit::Text("items_title", "Coming soon"),
          LabelStyle{.size = 60, .color = Palette::White, .outline = Palette::PinkDark, .outlineWidth = 4});
    // After insets of 60 + 60 across and 110 + 50 down, the text has 760 by 1260 of the 880 by
    // 1420 card.
    auto& body = Fill("mText", &card.transform(), {60, 60, 110, 50});
    auto& text = Label(body, "", LabelStyle{.size = 50, .color = Palette::Plum, .bold = false,
                                            .alignment = engine::TextAnchor::UpperCenter});
    text.lineSpacing = 1.08f;
    auto& closeRt = Element("btn_close", &card.transform(), {1, 1}, {120, 120}, {30, 30});
    UiKit::OnClick(UiKit::IconButton(closeRt, UiSprites::Get(Icon::Close), Palette::PinkDark), close);
    auto& ui = Go(popup).AddComponent<ItemsPopupUi>();
    ui.mText = &text;
    return ui;
}

// Builds both popups under one holder and hands them to the manager's config. The manager object
// stays inactive until the holder and both popup pointers are filled in, so neither component
// wakes with them null. It is a sibling of the holder, not a child, so hiding the holder leaves
// the manager active.
void BuildPopups(HubScreens& out, const HubScreensSetup& setup) {
    auto& canvas = UiKit::MakeCanvas("PopupCanvas", kPopupOrder);
    auto& managerObj = engine::CreateGameObject("PopupManager", &canvas.transform());
    managerObj.SetActive(false);
    auto& holder = Fill("mHolder", &canvas.transform());
    auto& dim = Go(holder).AddComponent<engine::Image>();
    // Alpha 150 of 255 is about 59 percent: the screens below stay visible but dimmed while the
    // holder is on.
    dim.color = Palette::Rgb(70, 30, 60, 150);
    auto& confirmation = BuildConfirmation(&holder.transform());
    auto& items = BuildItemsPopup(&holder.transform(), setup.closeItems);
    Go(holder).SetActive(false);

    auto& manager = managerObj.AddComponent<PopupManager>();
    manager.mHolder = &Go(holder);
    auto& config = managerObj.AddComponent<PopupManagerConfig>();
    config.mItemsPopup = &items;
    config.mConfirmationPopup = &confirmation;
    managerObj.SetActive(true);  // the manager wakes first, then its config registers the popups
    out.popupManager = &manager;
    out.confirmationUi = &confirmation;
    out.itemsPopup = &items;
}

// ---- Meta screens ------------------------------------------------------------------------------

SalonUi::PartView SalonRow(Transform* parent, const char* name, const std::string& title, float y, Icon icon, vec4 color,
                           SalonUi& ui, void (SalonUi::*buy)(), void (SalonUi::*watch)()) {
    // Collects pointers to the parts of the row that change. The objects themselves belong to the
    // scene, so the view can be returned by value.
    SalonUi::PartView view;
    auto& row = Element(name, parent, {0.5f, 1}, {920, 170}, {0, y});
    auto& panel = UiKit::Panel(row, Palette::White, 50, true);
    panel.borderWidth = 5;
    panel.borderColor = Palette::PinkLight;
    panel.raycastTarget = false;
    auto& disc = Element("icon", &row.transform(), {0, 0.5f}, {128, 128}, {22, 0});
    disc.pivot = {0, 0.5f};
    UiKit::Panel(disc, color, 64, false).raycastTarget = false;
    auto& ic = Fill("img", &disc.transform(), {24, 24, 24, 24});
    UiKit::Picture(ic, UiSprites::Get(icon));
    auto& titleRt = Element("part", &row.transform(), {0, 1}, {400, 64}, {170, -14});
    Label(titleRt, title, LabelStyle{.size = 50, .color = Palette::Plum, .alignment = engine::TextAnchor::MiddleLeft});
    auto& nameRt = Element("name", &row.transform(), {0, 0}, {250, 56}, {170, 22});
    view.nameText = &Label(nameRt, "", LabelStyle{.size = 38, .color = Palette::PinkDark, .bold = true,
                                                  .alignment = engine::TextAnchor::MiddleLeft});
    auto& levelRt = Element("level", &row.transform(), {0, 0}, {170, 56}, {430, 22});
    view.levelText = &Label(levelRt, "", LabelStyle{.size = 36, .color = Palette::PlumSoft, .bold = false,
                                                    .alignment = engine::TextAnchor::MiddleLeft});

    // The buy button: the coin and, in "face/btn", the price.
    auto& buyRt = Element("btn_buy", &row.transform(), {1, 0.5f}, {300, 124}, {-22, 0});
    // With the pivot at the right middle, the button covers 598 to 898 of the 920 wide row.
    buyRt.pivot = {1, 0.5f};
    auto& button = UiKit::ButtonFace(buyRt, Palette::Mint, 62);
    auto& coin = Element("coin", buyRt.transform().Find("face"), {0, 0.5f}, {86, 86}, {16, 0});
    coin.pivot = {0, 0.5f};
    UiKit::Picture(coin, UiSprites::Get(Icon::Coin));
    view.buyIcon = &Go(coin);
    auto& priceRt = Fill("btn", buyRt.transform().Find("face"), {88, 26, 8, 8});
    // No pointer to the price goes into the view, so its place at face/btn is the way to reach it;
    // keep both names.
    Label(priceRt, "0", LabelStyle{.size = 54, .color = Palette::White, .outline = Palette::MintDark, .outlineWidth = 4});
    // buy and watch are pointers to SalonUi methods, so the rows share this code and each calls
    // its own pair. The lambda holds a reference to ui, which lives on the screen above the row.
    UiKit::OnClick(button, [&ui, buy] { (ui.*buy)(); });
    view.buyButton = &button;
    // The face's image and its normal colour are stored side by side, so the tint can be changed
    // and put back without asking Palette.
    view.buyTint = buyRt.transform().Find("face")->gameObject().GetComponent<engine::Image>();
    view.buyColor = Palette::Mint;
    auto& arrow = Element("bouncingArrow", &buyRt.transform(), {0.5f, 1}, {70, 70}, {0, 52});
    UiKit::Picture(arrow, UiSprites::Get(Icon::Sparkle));
    arrow.gameObject().AddComponent<Pulse>().amount = 0.12f;
    view.bouncingArrow = &Go(arrow);

    // The video button in the same place: the video mark and a short label.
    auto& adRt = Element("btn_watchAd", &row.transform(), {1, 0.5f}, {300, 124}, {-22, 0});
    adRt.pivot = {1, 0.5f};
    auto& adButton = UiKit::ButtonFace(adRt, Palette::Gold, 62);
    auto& video = Element("video", adRt.transform().Find("face"), {0, 0.5f}, {92, 92}, {16, 0});
    video.pivot = {0, 0.5f};
    UiKit::Picture(video, UiSprites::Get(Icon::Video), Palette::White);
    view.watchAdIcon = &Go(video);
    auto& freeRt = Fill("label", adRt.transform().Find("face"), {104, 22, 8, 8});
    Label(freeRt, UiKit::Text("free", "Free"),
          LabelStyle{.size = 50, .color = Palette::White, .outline = Palette::GoldDark, .outlineWidth = 4});
    UiKit::OnClick(adButton, [&ui, watch] { (ui.*watch)(); });
    view.watchAdButton = &adButton;
    view.watchAdTint = adRt.transform().Find("face")->gameObject().GetComponent<engine::Image>();
    view.watchAdColor = Palette::Gold;
    // Same size and place as the buy button, so only one of the two can be on at a time. This one
    // starts hidden.
    Go(adRt).SetActive(false);
    return view;
}

// Builds the salon screen: a sheet with one row per part of the room, a back button and the new
// day button. Unlike the hub screen it is left inactive at the end, so its pointers are in place
// before it is first opened.
void BuildSalonScreen(HubScreens& out, Transform* parent) {
    auto& screen = Fill("SalonUi", parent);
    Go(screen).SetActive(false);
    auto& ui = Go(screen).AddComponent<SalonUi>();
    auto& ribbon = Element("title", &screen.transform(), {0.5f, 1}, {640, 128}, {0, -200});
    auto& ribbonImg = UiKit::Panel(ribbon, Palette::Mint, 64, true);
    ribbonImg.borderWidth = 6;
    ribbonImg.borderColor = Palette::White;
    ribbonImg.raycastTarget = false;
    auto& title = Fill("text", &ribbon.transform(), {30, 30, 10, 10});
    Label(title, UiKit::Text("salon_title", "Decorate your salon"),
          LabelStyle{.size = 64, .color = Palette::White, .outline = Palette::MintDark, .outlineWidth = 4, .shadow = true});

    auto& sheet = Element("sheet", &screen.transform(), {0.5f, 0}, {1000, 640}, {0, 150});
    auto& sheetImg = UiKit::Panel(sheet, Palette::Cream, 70, true);
    sheetImg.borderWidth = 8;
    sheetImg.borderColor = Palette::PinkLight;
    // The rows step by 190, their height of 170 plus a gap of 20. Each gets one method to buy and
    // one to watch an ad, and the pair has to belong to the same part as the view it is stored in.
    ui.interiorView = SalonRow(&sheet.transform(), "interior", UiKit::Text("interior", "Interior"), -40, Icon::Heart, Palette::PinkLight,
                               ui, &SalonUi::_OnInteriorClicked, &SalonUi::WatchAdForInterior);
    ui.wallView = SalonRow(&sheet.transform(), "wall", UiKit::Text("wall", "Wall"), -230, Icon::Salon, Palette::Lavender, ui,
                           &SalonUi::_OnWallClicked, &SalonUi::WatchAdForWall);
    ui.floorView = SalonRow(&sheet.transform(), "floor", UiKit::Text("floor", "Floor"), -420, Icon::Sparkle, Palette::Peach, ui,
                            &SalonUi::_OnFloorClicked, &SalonUi::WatchAdForFloor);

    auto& back = Element("btn_back", &screen.transform(), {0, 1}, {136, 136}, {40, -48});
    UiKit::OnClick(UiKit::IconButton(back, UiSprites::Get(Icon::Close), Palette::PinkDark), [&ui] { ui._OnBackClicked(); });
    // Over the sheet's lower edge, so the sheet needs no room for it when it is hidden.
    auto& newDay = Element("btn_startNewDay", &sheet.transform(), {0.5f, 0}, {600, 150}, {0, -100});
    auto& newDayButton = UiKit::ButtonFace(newDay, Palette::Pink, 75);
    auto& day = Fill("Day", newDay.transform().Find("face"), {30, 30, 8, 8});
    // Empty and not stored: the label is to be found by its name, Day, under the button's face.
    Label(day, "", LabelStyle{.size = 70, .color = Palette::White, .outline = Palette::PinkDark, .outlineWidth = 4, .shadow = true});
    // Both this button and the back button leave by _OnBackClicked, so a change there affects the
    // two of them.
    UiKit::OnClick(newDayButton, [&ui] { ui._OnBackClicked(); });
    ui.btn_back = &Go(back);
    ui.btn_startNewDay = &Go(newDay);
    out.salonUi = &ui;
}

// The salon and the three meta screens share one canvas and therefore one sort order, between the
// hub and the popups.
void BuildMetaScreens(HubScreens& out) {
    auto& canvas = UiKit::MakeCanvas("ScreensCanvas", kScreenOrder);
    BuildSalonScreen(out, &canvas.transform());
    out.toolsUi = &MetaScreens::BuildTools(&canvas.transform());
    out.settingsUi = &MetaScreens::BuildSettings(&canvas.transform());
    out.collectionUi = &MetaScreens::BuildCollection(&canvas.transform());
}

// Builds a full-screen overlay on the top canvas. It takes no raycasts, so touches still reach the
// screens below while it is visible. It starts inactive and has to be switched on through fadeIn.
void BuildFadeIn(HubScreens& out) {
    auto& canvas = UiKit::MakeCanvas("FadeCanvas", kFadeOrder);
    auto& overlay = Fill("FadeIn", &canvas.transform());
    auto& img = Go(overlay).AddComponent<engine::Image>();
    img.color = Palette::Rgb(255, 236, 242);
    img.raycastTarget = false;
    Go(overlay).AddComponent<FadeIn>().overlay = &img;
    Go(overlay).SetActive(false);
    out.fadeIn = &Go(overlay);
}
}  // namespace

// Runs the builders in turn and returns pointers to what they made. BuildHubScreen switches its
// screen on before it returns, so HubUi reads Progress and subscribes to characterHandler during
// this call; both have to be ready. closeItems is wired to its button here as well, so it has to
// be set in setup beforehand.
HubScreens BuildHubScreens(const HubScreensSetup& setup) {
    HubScreens out;
    // The tool pictures the tools screen (and the tool rewards) load by path.
    ToolSprites::RegisterAll();
    BuildHubScreen(out, setup);
    BuildMetaScreens(out);
    BuildHeader(out);
    BuildPopups(out, setup);
    BuildFadeIn(out);
    return out;
}
