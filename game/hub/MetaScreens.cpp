// The tools, settings and collection screens as the player sees them: a soft pink backdrop, a
// title ribbon and a back button, tab pills with a filled highlight for the open tab, a counter
// bar, and cards on a cream sheet. Building code only.
#include "game/hub/MetaScreens.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/assets/Palette.h"
#include "game/assets/UiSprites.h"
#include "game/hub/CollectionUi.h"
#include "game/hub/SettingsUi.h"
#include "game/hub/ToolsUi.h"
#include "game/uikit/UiKit.h"
#include "game/progress/ProgressUtils.h"

namespace MetaScreens {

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

// Shortcut from a layout rect to the object that carries it, as components and SetActive belong to
// the object.
GameObject& Go(RectTransform& rt) { return rt.gameObject(); }

// The frame every full screen shares: backdrop, title ribbon, back button.
RectTransform& Frame(const char* name, Transform* parent, const std::string& title, vec4 color, engine::Button*& back) {
    // Each builder calls this first, so the backdrop and ribbon come before its tabs and sheets
    // among the children. The back button leaves through the reference with no click action,
    // because the component that handles it does not exist yet; the builder binds it at its end.
    auto& screen = Fill(name, parent);
    auto& backdrop = Go(screen).AddComponent<engine::Image>();
    backdrop.color = Palette::Rgb(255, 240, 246, 240);
    auto& ribbon = Element("title", &screen.transform(), {0.5f, 1}, {640, 128}, {0, -60});
    auto& ribbonImg = UiKit::Panel(ribbon, color, 64, true);
    ribbonImg.borderWidth = 6;
    ribbonImg.borderColor = Palette::White;
    ribbonImg.raycastTarget = false;
    auto& text = Fill("text", &ribbon.transform(), {40, 40, 12, 12});
    Label(text, title, LabelStyle{.size = 64, .color = Palette::White, .outline = Palette::Plum, .outlineWidth = 4, .shadow = true});
    auto& backRt = Element("btn_back", &screen.transform(), {0, 1}, {136, 136}, {40, -56});
    back = &UiKit::IconButton(backRt, UiSprites::Get(Icon::Close), Palette::PinkDark);
    return screen;
}

// A tab pill: a white pill with the label, and its highlight (a filled pill) as a child, hidden.
engine::Button& Tab(Transform* parent, const char* name, const std::string& label, vec4 color, float x, float width,
                    GameObject*& highlight) {
    // The label exists twice, once on the white pill and once on the highlight, because the
    // highlight covers the whole pill when it is shown. Opening a tab therefore needs only the
    // highlight switched on, with no recolouring. The radius 58 is half the height of 116, which
    // gives fully round ends.
    auto& rt = Element(name, parent, {0.5f, 1}, {width, 116}, {x, -220});
    auto& pill = UiKit::Panel(rt, Palette::White, 58, true);
    pill.borderWidth = 5;
    pill.borderColor = Palette::PinkLight;
    auto& text = Fill("label", &rt.transform(), {24, 24, 10, 10});
    Label(text, label, LabelStyle{.size = 46, .color = Palette::PlumSoft});
    auto& on = Fill("active", &rt.transform());
    auto& onImg = UiKit::Panel(on, color, 58, false);
    onImg.borderWidth = 5;
    onImg.borderColor = Palette::White;
    // The highlight lies over the pill, so it must let touches through to the button underneath.
    onImg.raycastTarget = false;
    auto& onText = Fill("label", &on.transform(), {24, 24, 10, 10});
    Label(onText, label, LabelStyle{.size = 46, .color = Palette::White, .outline = Palette::Plum, .outlineWidth = 3});
    Go(on).SetActive(false);
    highlight = &Go(on);
    return Go(rt).AddComponent<engine::Button>();
}

// A counter bar: child "text" and fill image "progress", with an icon at its left.
GameObject& Counter(Transform* parent, const char* name, std::shared_ptr<engine::Sprite> icon) {
    // The place is fixed, so counters built under one root lie exactly on top of each other. The
    // children keep the names "progress" and "text", and only the bar itself is returned, so its
    // users have to reach them from there.
    auto& rt = Element(name, parent, {0.5f, 1}, {640, 76}, {30, -372});
    auto& back = UiKit::Panel(rt, Palette::White, 38, true);
    back.borderWidth = 5;
    back.borderColor = Palette::PinkLight;
    back.raycastTarget = false;
    // The inset of 8 on each side leaves a fill 76 - 16 = 60 high, and its radius 30 is half of
    // that, so its ends stay round inside the bar's own radius of 38.
    auto& fillRt = Fill("progress", &rt.transform(), {8, 8, 8, 8});
    auto& fill = Go(fillRt).AddComponent<engine::Image>();
    fill.color = Palette::Pink;
    fill.cornerRadius = 30;
    fill.type = engine::Image::Type::Filled;
    fill.fillMethod = engine::Image::FillMethod::Horizontal;
    fill.raycastTarget = false;
    auto& text = Fill("text", &rt.transform());
    Label(text, "0/0", LabelStyle{.size = 44, .color = Palette::White, .outline = Palette::PinkDark, .outlineWidth = 4});
    auto& ic = Element("icon", &rt.transform(), {0, 0.5f}, {110, 110}, {-96, 0});
    // With the pivot on its left edge, the icon starts 96 left of the bar and, being 110 wide,
    // overlaps it by 14.
    ic.pivot = {0, 0.5f};
    UiKit::Picture(ic, std::move(icon));
    return Go(rt);
}

// The cream sheet the cards sit on, below the counter.
RectTransform& Sheet(Transform* parent, const char* name) {
    // The margins run left, right, top, bottom: the 470 at the top keeps the title, tabs and
    // counter clear. Pages of one screen use the same margins and so cover the same area.
    auto& sheet = Fill(name, parent, {40, 40, 470, 70});
    auto& img = UiKit::Panel(sheet, Palette::Cream, 64, true);
    img.borderWidth = 8;
    img.borderColor = Palette::PinkLight;
    return sheet;
}

// Sets up a grid with a fixed number of columns, so further items add rows and never widen it. The
// caller chooses the space above the first row; the space below the last one is 30 for every grid.
engine::GridLayoutGroup& Grid(RectTransform& rt, vec2 cell, int columns, vec2 spacing, float top) {
    auto& grid = Go(rt).AddComponent<engine::GridLayoutGroup>();
    grid.cellSize = cell;
    grid.spacing = spacing;
    grid.constraint = engine::GridLayoutGroup::Constraint::FixedColumnCount;
    grid.constraintCount = columns;
    grid.childAlignment = engine::TextAnchor::UpperCenter;
    grid.padding = {0, 0, top, 30};
    return grid;
}

// A white card with a soft border (the slot of a tool, powder or shape).
engine::Image& Card(RectTransform& rt) {
    // Returns the image so that the caller can decide about touches: ToolSlot turns them off
    // because a separate image takes them there, while the other slots use the card itself.
    auto& img = UiKit::Panel(rt, Palette::White, 44, true);
    img.borderWidth = 5;
    img.borderColor = Palette::PinkLight;
    return img;
}

// Built visible; showing or hiding it is left to the screen. The tool slot keeps the returned
// object, while ItemSlot drops it, which leaves the name "lock" and the child position to find it
// by. Touches on the disc pass through to the slot.
GameObject& LockMark(Transform* parent, vec2 pos) {
    auto& lock = Element("lock", parent, {0.5f, 0.5f}, {92, 92}, pos);
    auto& disc = UiKit::Panel(lock, Palette::Rgb(160, 140, 175, 230), 46, false);
    disc.raycastTarget = false;
    auto& ic = Fill("icon", &lock.transform(), {20, 20, 18, 22});
    UiKit::Picture(ic, UiSprites::Get(Icon::Lock));
    return Go(lock);
}

// ---- Tools -------------------------------------------------------------------------------------

ToolsUi::Slot ToolSlot(Transform* parent, const std::string& name, bool markBehind) {
    // Builds one slot with empty picture and texts and returns pointers to its parts. The scene
    // objects own those parts, so copying the slot copies only the pointers. The flag picks the
    // look of the equipped mark: true gives the ring with its tag, false the tick badge.
    ToolsUi::Slot slot;
    auto& rt = engine::CreateUiObject(name, parent);
    rt.sizeDelta = {290, 330};
    // Stickers: the equipped mark is a pink ring with a tag round the card; files and machines: a
    // tick badge at the corner. Both are drawn over the card.
    GameObject* mark = nullptr;
    auto& card = Fill("card", &rt.transform());
    Card(card).raycastTarget = false;
    auto& img = Element("img", &rt.transform(), {0.5f, 1}, {210, 210}, {0, -22});
    slot.img = &UiKit::Picture(img, nullptr);
    // A text that is never seen: its object is switched off at once, so the tiny size does not
    // matter. It stays reachable through the slot as a place to keep a string.
    auto& id = Element("id", &rt.transform(), {0, 0}, {10, 10});
    slot.id = &Label(id, "", LabelStyle{.size = 10});
    Go(id).SetActive(false);
    auto& text = Element("text", &rt.transform(), {0.5f, 0}, {276, 90}, {0, 10});
    slot.text = &Label(text, "", LabelStyle{.size = 32, .color = Palette::PlumSoft});
    slot.text->wrap = false;
    slot.locked = &LockMark(&rt.transform(), {0, 40});
    auto& claimRt = Element("btn_claim", &rt.transform(), {0.5f, 0}, {250, 92}, {0, 14});
    slot.btn_claim = &UiKit::ButtonFace(claimRt, Palette::Gold, 46);
    // The icon hangs on the child "face", which ButtonFace has just made under the claim button.
    // ButtonFace must therefore run first, and the lookup depends on that exact name.
    auto& video = Element("video", claimRt.transform().Find("face"), {0, 0.5f}, {70, 70}, {14, 0});
    video.pivot = {0, 0.5f};
    UiKit::Picture(video, UiSprites::Get(Icon::Video), Palette::White);
    // The left margin of 84 is the icon's offset of 14 plus its width of 70, so the label starts
    // where the icon ends.
    auto& claimText = Fill("label", claimRt.transform().Find("face"), {84, 14, 8, 8});
    Label(claimText, UiKit::Text("claim", "Claim"),
          LabelStyle{.size = 40, .color = Palette::White, .outline = Palette::GoldDark, .outlineWidth = 3});
    if (!markBehind) {
        auto& badge = Element("equiped", &rt.transform(), {1, 1}, {84, 84}, {14, 14});
        // The pivot is the badge's centre, placed 14 beyond the card's top right corner. Of its 84
        // units, 42 + 14 = 56 stick out on each axis and 28 lie over the card.
        badge.pivot = {0.5f, 0.5f};
        auto& b = UiKit::Panel(badge, Palette::Mint, 42, true);
        b.borderWidth = 5;
        b.borderColor = Palette::White;
        b.raycastTarget = false;
        auto& tick = Fill("tick", &badge.transform(), {18, 18, 18, 18});
        UiKit::Picture(tick, UiSprites::Get(Icon::Check));
        mark = &Go(badge);
    } else {
        // Negative margins make the ring 8 larger than the card on every side, 306 by 346 round a
        // card of 290 by 330. Its radius follows: the card's 44 plus 8 is 52, so both corners run
        // parallel. The panel colour is fully transparent and only the border shows.
        auto& ring = Fill("equiped", &rt.transform(), {-8, -8, -8, -8});
        auto& r = UiKit::Panel(ring, vec4(0.0f), 52, false);
        r.borderWidth = 10;
        r.borderColor = Palette::Pink;
        r.raycastTarget = false;
        mark = &Go(ring);
        // A ribbon over the card's top edge says which sticker is on.
        auto& tag = Element("tag", &mark->transform(), {0.5f, 1}, {200, 56}, {0, 20});
        UiKit::Panel(tag, Palette::PinkDark, 28, false).raycastTarget = false;
        auto& t = Fill("label", &tag.transform(), {10, 10, 4, 4});
        Label(t, UiKit::Text("equipped", "Equipped"), LabelStyle{.size = 32, .color = Palette::White});
    }
    // Both looks end in the same pointer, so the screen can switch the mark without knowing which
    // kind it is. It starts hidden until an item is known to be equipped.
    slot.equiped = mark;
    mark->SetActive(false);
    // The slot takes the touches; a locked slot only fades a little.
    auto& hit = Go(rt).AddComponent<engine::Image>();
    // Fully transparent: this image is there to be touched, not seen, since the card beneath the
    // picture ignores touches.
    hit.color = vec4(0.0f);
    auto& button = Go(rt).AddComponent<engine::Button>();
    button.pressedScale = 0.96f;
    button.disabledTint = {0.96f, 0.94f, 0.97f, 1.0f};
    slot.button = &button;
    return slot;
}

// Builds one tool page with a slot for each value of the enum E. The values have to run from 0
// without gaps, because the loop casts its counter to E; in return, the slot at index v belongs to
// value v. Slots are appended, so the kind must come in with an empty list.
template <class E>
void ToolPage(Transform* screen, const char* panelName, const char* prefix, const char* iconFolder, bool markBehind,
              ToolsUi::Kind& kind) {
    auto& sheet = Sheet(screen, panelName);
    auto& content = Fill("content", &sheet.transform(), {30, 30, 0, 0});
    Grid(content, {290, 330}, 3, {26, 30}, 40);
    for (int v = 0; v < EnumCount<E>(); ++v) {
        // The enum value's name doubles as the sprite's file name: a value called FilingA loads
        // "Prefab/Tools/FilerIcons/FilingA". Renaming a value without its picture breaks the load.
        // The object names count from 1 instead, so value 0 becomes "pf_filer_1".
        const std::string name(EnumName(static_cast<E>(v)));
        ToolsUi::Slot slot = ToolSlot(&content.transform(), std::string(prefix) + std::to_string(v + 1), markBehind);
        slot.img->sprite = engine::Resources::Load<engine::Sprite>(std::string(iconFolder) + name);
        kind.slots.push_back(slot);
    }
    kind.panel = &Go(sheet);
}
}  // namespace

// Builds the whole tools screen and returns its component. The component is added early because
// Tab and ToolPage write their pointers straight into it. The screen is still hidden on return,
// and the caller or the game's flow has to show it.
ToolsUi& BuildTools(Transform* parent) {
    engine::Button* back = nullptr;
    auto& screen = Frame("ToolsUi", parent, UiKit::Text("tools_title", "Your Tools"), Palette::Peach, back);
    // Switched off before the component is added, so the component does not wake until the screen
    // is first shown, when all the references below are set. Moving this line down would let it
    // wake with null pointers.
    Go(screen).SetActive(false);
    auto& ui = Go(screen).AddComponent<ToolsUi>();
    Transform* root = &screen.transform();
    // The tabs stand 320 apart and are 300 wide, which leaves gaps of 20.
    auto& filerTab = Tab(root, "tab_filer", UiKit::Text("tab_files", "Files"), Palette::Peach, -320, 300, ui.filer.tabActive);
    auto& stickerTab =
        Tab(root, "tab_sticker", UiKit::Text("tab_stickers", "Stickers"), Palette::Pink, 0, 300, ui.sticker.tabActive);
    auto& machineTab =
        Tab(root, "tab_machine", UiKit::Text("tab_machines", "Drills"), Palette::Lavender, 320, 300, ui.machine.tabActive);
    // The lambdas refer to the component itself and not to a local of this function, so they stay
    // valid after it returns. Buttons and component belong to the same screen.
    UiKit::OnClick(filerTab, [&ui] { ui.FilerTab(); });
    UiKit::OnClick(stickerTab, [&ui] { ui.StickerTab(); });
    UiKit::OnClick(machineTab, [&ui] { ui.machineTab(); });
    ui.filer.progress = &Counter(root, "progress_filer", engine::Resources::Load<engine::Sprite>("Prefab/Tools/FilerIcons/FilingA"));
    ui.sticker.progress =
        &Counter(root, "progress_sticker", engine::Resources::Load<engine::Sprite>("Prefab/Tools/StickerIcons/StickerA"));
    ui.machine.progress =
        &Counter(root, "progress_machine", engine::Resources::Load<engine::Sprite>("Prefab/Tools/MachineIcons/MachineA"));
    // The enum given to each call decides how many slots the page gets. All three pages cover the
    // same area and are built active with every tab highlight off; nothing here picks the open
    // one.
    ToolPage<Filing>(root, "panel_filer", "pf_filer_", "Prefab/Tools/FilerIcons/", false, ui.filer);
    ToolPage<Sticker>(root, "panel_sticker", "pf_sticker_", "Prefab/Tools/StickerIcons/", true, ui.sticker);
    ToolPage<Machine>(root, "panel_machine", "pf_machine_", "Prefab/Tools/MachineIcons/", false, ui.machine);
    UiKit::OnClick(*back, [&ui] { ui._OnBackClicked(); });
    return ui;
}

// ---- Settings ----------------------------------------------------------------------------------

namespace {
// One switch row: icon, label and a pill switch whose "on" mark is returned.
GameObject& SwitchRow(Transform* parent, const char* name, const std::string& label, Icon icon, vec4 color, float y,
                      engine::Button*& button) {
    // The whole row is the button, not just the switch. The state is shown by one object: with
    // "on" active, its pink track and right knob cover the grey track and left knob, so a toggle
    // only has to switch that object.
    auto& row = Element(name, parent, {0.5f, 1}, {860, 170}, {0, y});
    auto& card = Card(row);
    (void)card;
    auto& disc = Element("icon", &row.transform(), {0, 0.5f}, {124, 124}, {26, 0});
    disc.pivot = {0, 0.5f};
    UiKit::Panel(disc, color, 62, false).raycastTarget = false;
    auto& ic = Fill("img", &disc.transform(), {24, 24, 24, 24});
    UiKit::Picture(ic, UiSprites::Get(icon));
    // The label starts at 176, which leaves 26 after the icon (26 + 124 = 150), the same gap as
    // the icon has to the row's edge.
    auto& text = Element("label", &row.transform(), {0, 0.5f}, {440, 110}, {176, 0});
    text.pivot = {0, 0.5f};
    Label(text, label, LabelStyle{.size = 54, .color = Palette::Plum, .alignment = engine::TextAnchor::MiddleLeft});
    // The switch: a lilac track with its knob on the left; the "on" mark covers it in pink with the knob on the right.
    auto& track = Element("switch", &row.transform(), {1, 0.5f}, {200, 100}, {-34, 0});
    track.pivot = {1, 0.5f};
    UiKit::Panel(track, Palette::Rgb(222, 214, 232), 50, false).raycastTarget = false;
    // The knob is 80 high in a track of 100, so an offset of 10 from the end gives it the same
    // margin on all sides. The knob of the "on" mark mirrors this from the right edge.
    auto& offKnob = Element("knob", &track.transform(), {0, 0.5f}, {80, 80}, {10, 0});
    offKnob.pivot = {0, 0.5f};
    UiKit::Panel(offKnob, Palette::White, 40, true).raycastTarget = false;
    auto& on = Fill("on", &track.transform());
    UiKit::Panel(on, Palette::Pink, 50, false).raycastTarget = false;
    auto& onKnob = Element("knob", &on.transform(), {1, 0.5f}, {80, 80}, {-10, 0});
    onKnob.pivot = {1, 0.5f};
    UiKit::Panel(onKnob, Palette::White, 40, true).raycastTarget = false;
    button = &Go(row).AddComponent<engine::Button>();
    button->pressedScale = 0.97f;
    return Go(on);
}

// Takes the action by value and moves it into the button, so the caller may pass a temporary
// lambda. The returned object lets the caller keep the link for later; the terms link below has no
// such need and drops it.
GameObject& LinkButton(Transform* parent, const char* name, const std::string& label, Icon icon, vec4 color, float y,
                       std::function<void()> click) {
    auto& rt = Element(name, parent, {0.5f, 1}, {760, 140}, {0, y});
    auto& button = UiKit::PillButton(rt, label, color, 50, UiSprites::Get(icon));
    UiKit::OnClick(button, std::move(click));
    return Go(rt);
}
}  // namespace

// Builds the settings screen and returns its component, still hidden. Unlike the tools screen, the
// rows come before the component, as SwitchRow returns its marks and buttons through locals that
// are handed over afterwards.
SettingsUi& BuildSettings(Transform* parent) {
    engine::Button* back = nullptr;
    auto& screen = Frame("SettingsUi", parent, UiKit::Text("settings_title", "Settings"), Palette::Lavender, back);
    Go(screen).SetActive(false);
    Transform* root = &screen.transform();
    auto& sheet = Element("sheet", root, {0.5f, 1}, {960, 1100}, {0, -250});
    auto& sheetImg = UiKit::Panel(sheet, Palette::Cream, 64, true);
    sheetImg.borderWidth = 8;
    sheetImg.borderColor = Palette::PinkLight;
    Transform* s = &sheet.transform();

    // The marks are set before the screen's component wakes, so it sees them. The game's two sound
    // switches: SFXStatus runs the background music, SoundStatus the sound effects.
    engine::Button *haptics = nullptr, *music = nullptr, *sound = nullptr;
    // Rows are 170 high and 200 apart, which leaves 30 between them. Each call also fills in the
    // button pointer declared above, so the clicks can only be bound after these three lines.
    GameObject& hapticsOn = SwitchRow(s, "btnHaptics", UiKit::Text("haptics", "Vibration"), Icon::Vibrate, Palette::Peach, -50, haptics);
    GameObject& musicOn = SwitchRow(s, "btnMusic", UiKit::Text("music", "Music"), Icon::Music, Palette::Sky, -250, music);
    GameObject& soundOn = SwitchRow(s, "btnSound", UiKit::Text("sound", "Sound"), Icon::Speaker, Palette::Mint, -450, sound);

    auto& ui = Go(screen).AddComponent<SettingsUi>();
    ui.img_hapticsActive = &hapticsOn;
    // Mark and click must stay paired: the Music row gives its mark to img_sfxActive and calls
    // SFXToggle, the Sound row uses img_soundActive and SoundToggle. Changing only one half of a
    // pair would make a row show one switch and toggle another.
    ui.img_sfxActive = &musicOn;
    ui.img_soundActive = &soundOn;
    ui.btnHaptics = &haptics->gameObject();
    UiKit::OnClick(*haptics, [&ui] { ui.HapticsToggle(); });
    UiKit::OnClick(*music, [&ui] { ui.SFXToggle(); });
    UiKit::OnClick(*sound, [&ui] { ui.SoundToggle(); });

    // Privacy settings and privacy policy sit on the same spot, y -720, so they are alternatives.
    // Both are stored in the component so that it can tell them apart, while the terms link has
    // its own place at -900.
    ui.privacySettings = &LinkButton(s, "privacySettings", UiKit::Text("privacy_settings", "Privacy Settings"), Icon::Shield,
                                     Palette::Lavender, -720, [&ui] { ui.ShowPrivacySettings(); });
    ui.privacyPolicy = &LinkButton(s, "privacyPolicy", UiKit::Text("privacy_policy", "Privacy Policy"), Icon::Shield,
                                   Palette::Lavender, -720, [&ui] { ui.ShowPrivacyPolicy(); });
    LinkButton(s, "termsOfUse", UiKit::Text("terms_of_use", "Terms of Use"), Icon::Page, Palette::Sky, -900,
               [&ui] { ui.ShowTermsOfUse(); });
    // A signature under the sheet: the game's name between two hearts.
    auto& footer = Element("footer", root, {0.5f, 0}, {760, 110}, {0, 300});
    Label(footer, UiKit::Text("game_title", "Nail Salon"),
          LabelStyle{.size = 60, .color = Palette::PinkDark, .outline = Palette::White, .outlineWidth = 4});
    // One pass for each side: x is -1 and then 1, which puts the hearts 300 left and 300 right of
    // the middle.
    for (float x : {-1.0f, 1.0f}) {
        auto& heart = Element("heart", &footer.transform(), {0.5f, 0.5f}, {80, 80}, {x * 300.0f, 0});
        UiKit::Picture(heart, UiSprites::Get(Icon::Heart));
    }
    UiKit::OnClick(*back, [&ui] { ui._OnBackClicked(); });
    return ui;
}

// ---- Collection --------------------------------------------------------------------------------

namespace {
// Each size is used twice, for the grid's cells and for the slots created later, so the two cannot
// drift apart. Four powder cells with gaps of 18 take 4 * 224 + 3 * 18 = 950, three nail cells 3 *
// 290 + 2 * 18 = 906.
constexpr vec2 kPowderCell{224, 290};
constexpr vec2 kNailCell{290, 330};

// Builds one collection slot, with its label set and its picture and lower text empty. The order
// of the children matters: a nail shape has no glow, so its picture is child 0, while a powder's
// is child 1.
GameObject& ItemSlot(Transform* parent, const char* name, bool powder, const std::string& label, vec2 size) {
    auto& rt = engine::CreateUiObject(name, parent);
    rt.sizeDelta = size;
    if (powder) {
        // Child 0: a glow kept hidden; child 1: the tin.
        auto& glow = Fill("glow", &rt.transform(), {-10, -10, -10, -10});
        UiKit::Panel(glow, Palette::PinkLight, 50, false).raycastTarget = false;
    }
    Card(rt);
    // The picture is a square 70 narrower than the card: 154 for a powder, 220 for a nail shape.
    const float picture = size.x - 70.0f;
    auto& img = Element(powder ? "tin" : "img", &rt.transform(), {0.5f, 1}, {picture, picture}, {0, -16});
    UiKit::Picture(img, nullptr);
    auto& nameRt = Element("name", &rt.transform(), {0.5f, 0}, {size.x - 20.0f, 56}, {0, 66});
    // One line: a long name shrinks instead of wrapping.
    Label(nameRt, label, LabelStyle{.size = 34, .color = Palette::Plum}).wrap = false;
    auto& text = Element("text", &rt.transform(), {0.5f, 0}, {size.x - 16.0f, 56}, {0, 12});
    Label(text, "", LabelStyle{.size = 30, .color = Palette::PinkDark}).wrap = false;
    // Centres the lock on the picture, measured from the card's middle: half the height, less the
    // 16 above the picture, less half the picture. A powder gives 145 - 16 - 77 = 52, a nail shape
    // 165 - 16 - 110 = 39.
    LockMark(&rt.transform(), {0, size.y * 0.5f - 16.0f - picture * 0.5f});
    auto& button = Go(rt).AddComponent<engine::Button>();
    // A scale of 1 means that the slot does not shrink when pressed, unlike the tool slots.
    button.pressedScale = 1.0f;
    button.disabledTint = {0.96f, 0.94f, 0.97f, 1.0f};
    return Go(rt);
}

// Builds an empty snapshot card; its 300 by 640 must match the cell size of the snapshot grid
// below. The picture area of 270 by 480 has the proportions 9:16, and its pale pink stands in
// until a sprite is set.
GameObject& SnapSlot(Transform* parent) {
    auto& rt = engine::CreateUiObject("pf_snaps", parent);
    rt.sizeDelta = {300, 640};
    Card(rt);
    auto& img = Element("img", &rt.transform(), {0.5f, 1}, {270, 480}, {0, -15});
    auto& picture = UiKit::Picture(img, nullptr, Palette::Rgb(255, 226, 236));
    picture.cornerRadius = 24;
    auto& path = Element("filePath", &rt.transform(), {0, 0}, {10, 10});
    Label(path, "", LabelStyle{.size = 10});
    // Keeps a string with the card without drawing it, like the id of a tool slot.
    Go(path).SetActive(false);
    auto& saveRt = Element("btn_save", &rt.transform(), {0.5f, 0}, {250, 100}, {0, 18});
    UiKit::PillButton(saveRt, UiKit::Text("save_to_gallery", "Save"), Palette::Sky, 44, UiSprites::Get(Icon::Save));
    return Go(rt);
}

// A message pill near the bottom of the screen. It ignores touches, so it does not block what lies
// beneath. Its place is fixed, so two notes under one root cover each other, and it is built
// active: showing and hiding are up to the user of the returned object.
GameObject& Note(Transform* parent, const char* name, const std::string& text, vec4 color, Icon icon) {
    auto& rt = Element(name, parent, {0.5f, 0}, {820, 140}, {0, 230});
    auto& pill = UiKit::Panel(rt, color, 70, true);
    pill.borderWidth = 6;
    pill.borderColor = Palette::White;
    pill.raycastTarget = false;
    auto& ic = Element("icon", &rt.transform(), {0, 0.5f}, {90, 90}, {30, 0});
    ic.pivot = {0, 0.5f};
    UiKit::Picture(ic, UiSprites::Get(icon));
    auto& label = Fill("text", &rt.transform(), {130, 30, 14, 14});
    Label(label, text, LabelStyle{.size = 48, .color = Palette::White, .outline = Palette::Plum, .outlineWidth = 3});
    return Go(rt);
}

// Gives back two objects: the sheet, which is the page to show or hide, and through the reference
// the grid, which is the parent for the slots. The grid starts without children, and the slot
// makers in BuildCollection rely on that.
RectTransform& ItemPage(Transform* screen, const char* name, GameObject*& content, vec2 cell, int columns) {
    auto& sheet = Sheet(screen, name);
    auto& grid = Fill("content", &sheet.transform(), {24, 24, 0, 0});
    Grid(grid, cell, columns, {18, 20}, 30);
    content = &Go(grid);
    return sheet;
}
}  // namespace

// Builds the collection screen and returns its component, still hidden. Everything is made first
// and collected in locals, then handed to the component in one block. The powder and nail grids
// stay empty here; the component gets functions that make their slots.
CollectionUi& BuildCollection(Transform* parent) {
    engine::Button* back = nullptr;
    auto& screen = Frame("CollectionUi", parent, UiKit::Text("collection_title", "Collection"), Palette::Sky, back);
    Go(screen).SetActive(false);
    Transform* root = &screen.transform();
    GameObject *snapTab = nullptr, *powderTab = nullptr, *nailTab = nullptr;
    auto& snaps = Tab(root, "tab_snaps", UiKit::Text("tab_snapshots", "Snapshots"), Palette::Sky, -330, 310, snapTab);
    auto& powders = Tab(root, "tab_powder", UiKit::Text("tab_powders", "Powders"), Palette::Pink, 0, 310, powderTab);
    auto& nails = Tab(root, "tab_nail", UiKit::Text("tab_nail_shapes", "Nail Shapes"), Palette::Lavender, 330, 310, nailTab);

    // The snapshot counter: the likes, with a heart.
    auto& likes = Element("progress_snap", root, {0.5f, 1}, {520, 86}, {0, -368});
    auto& likesImg = UiKit::Panel(likes, Palette::White, 43, true);
    likesImg.borderWidth = 5;
    likesImg.borderColor = Palette::PinkLight;
    likesImg.raycastTarget = false;
    auto& heart = Element("icon", &likes.transform(), {0, 0.5f}, {100, 100}, {-20, 0});
    heart.pivot = {0, 0.5f};
    UiKit::Picture(heart, UiSprites::Get(Icon::Heart));
    // The left margin of 90 clears the heart, which starts 20 outside the bar and is 100 wide, so
    // it ends at 80.
    auto& likesText = Fill("text", &likes.transform(), {90, 150, 6, 6});
    Label(likesText, "0", LabelStyle{.size = 50, .color = Palette::PinkDark});
    auto& likesLabel = Element("label", &likes.transform(), {1, 0.5f}, {150, 70}, {-20, 0});
    likesLabel.pivot = {1, 0.5f};
    Label(likesLabel, UiKit::Text("likes", "Likes"), LabelStyle{.size = 40, .color = Palette::PlumSoft, .bold = false});

    GameObject* powderCounter = &Counter(root, "progress_powder", engine::Resources::Load<engine::Sprite>("Prefab/PowderTins/Pink"));
    GameObject* nailCounter = &Counter(root, "progress_nail", engine::Resources::Load<engine::Sprite>("Prefab/NailShapeImages/Oval"));

    // The snapshot page: a scrolling grid on its sheet.
    auto& snapSheet = Sheet(root, "panel_snaps");
    // The viewport is the window onto the snapshots: the mask cuts off cards outside it, and the
    // transparent image gives the scroll area a surface to touch between the cards.
    auto& viewport = Fill("viewport", &snapSheet.transform(), {20, 20, 20, 20});
    Go(viewport).AddComponent<engine::Image>().color = vec4(0.0f);
    Go(viewport).AddComponent<engine::RectMask>();
    auto& scroll = Go(viewport).AddComponent<engine::ScrollRect>();
    auto& content = engine::CreateUiObject("content_snaps", &viewport.transform());
    content.StretchHorizontally(1.0f, 0.0f);
    // Pivoted at the top edge, so the content grows downwards as rows are added and the first row
    // keeps its place.
    content.pivot = {0.5f, 1.0f};
    Grid(content, {300, 640}, 3, {24, 28}, 24);
    // Fits the content to its cells so that the scroll range follows the number of snapshots.
    // Seven of them make three rows: 24 + 3 * 640 + 2 * 28 + 30 = 2030 high.
    Go(content).AddComponent<engine::ContentSizeFitter>();
    scroll.content = &content;
    scroll.viewport = &viewport;
    // Hangs on the sheet, not in the viewport, so it neither scrolls nor gets clipped and can be
    // shown while the viewport is hidden.
    auto& empty = Element("emptySnaps", &snapSheet.transform(), {0.5f, 0.5f}, {760, 560}, {0, 40});
    auto& emptyIcon = Element("icon", &empty.transform(), {0.5f, 1}, {260, 260}, {0, 0});
    UiKit::Panel(emptyIcon, Palette::Sky, 130, true).raycastTarget = false;
    auto& emptyPic = Fill("img", &emptyIcon.transform(), {60, 60, 60, 60});
    UiKit::Picture(emptyPic, UiSprites::Get(Icon::Collection));
    auto& emptyText = Element("text", &empty.transform(), {0.5f, 0}, {760, 220}, {0, 20});
    Label(emptyText, UiKit::Text("no_snapshots", "Take a snapshot of your finished nails!"),
          LabelStyle{.size = 50, .color = Palette::PlumSoft});
    Go(empty).SetActive(false);

    GameObject* powderContent = nullptr;
    GameObject* nailContent = nullptr;
    // Thirteen powders in four columns, seven shapes in three: every item fits on its sheet.
    auto& powderPage = ItemPage(root, "panel_powder", powderContent, kPowderCell, 4);
    auto& nailPage = ItemPage(root, "panel_nail", nailContent, kNailCell, 3);

    // Made after the pages so that the notes are drawn over them.
    auto& saved = Note(root, "confirmationPopup", UiKit::Text("saved_to_gallery", "Saved to your gallery!"), Palette::Mint,
                       Icon::Check);
    auto& failed = Note(root, "failurePopup", UiKit::Text("save_failed", "The picture could not be saved"),
                        Palette::Rgb(255, 130, 150), Icon::Close);

    auto& ui = Go(screen).AddComponent<CollectionUi>();
    // The names need care: panel_snaps is only the scrolling viewport, and backgrnd_snaps is the
    // sheet that holds it together with the empty note. Hiding the first keeps the sheet visible,
    // hiding the second takes everything away.
    ui.panel_snaps = &Go(viewport);
    ui.backgrnd_snaps = &Go(snapSheet);
    ui.panel_powder = &Go(powderPage);
    ui.panel_nail = &Go(nailPage);
    ui.snapTab_active = snapTab;
    ui.powderTab_active = powderTab;
    ui.nailTab_active = nailTab;
    ui.progress_snap = &Go(likes);
    ui.progress_powder = powderCounter;
    ui.progress_nail = nailCounter;
    ui.content_powder = powderContent;
    ui.content_nail = nailContent;
    ui.content_snaps = &Go(content);
    ui.snapsScroll = &scroll;
    ui.emptySnaps = &Go(empty);
    ui.confirmationPopup = &saved;
    ui.failurePopup = &failed;
    // Works out which powder to build from the number of children already there: the first call
    // sees 0 and makes value 0, the next sees 1. It must be called once per powder, in enum order,
    // on a parent holding nothing but these slots; an extra child would shift every later name.
    ui.pf_powder = [](Transform* p) -> GameObject& {
        const int index = p->childCount();
        const std::string name(EnumName(static_cast<Powder>(index)));
        return ItemSlot(p, "pf_powder", true, ProgressUtils::GetLocalisedName(name), kPowderCell);
    };
    // Follows the same counting rule as the powders, over the nail shapes, so each kind needs its
    // own parent.
    ui.pf_nail = [](Transform* p) -> GameObject& {
        const int index = p->childCount();
        const std::string name(EnumName(static_cast<NailShape>(index)));
        return ItemSlot(p, "pf_nail", false, ProgressUtils::GetLocalisedName(name), kNailCell);
    };
    // Snapshot cards are all built alike, so this one does not depend on the parent's child count.
    ui.pf_snaps = [](Transform* p) -> GameObject& { return SnapSlot(p); };
    UiKit::OnClick(snaps, [&ui] { ui.SnapTab(); });
    UiKit::OnClick(powders, [&ui] { ui.PowderTab(); });
    UiKit::OnClick(nails, [&ui] { ui.NailTab(); });
    UiKit::OnClick(*back, [&ui] { ui._OnBackClicked(); });
    return ui;
}

}  // namespace MetaScreens
