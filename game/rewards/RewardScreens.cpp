// The reward screens' objects, in the game's one look (UiKit): rounded cream cards with a pink
// rim, a ribbon title, gold video buttons with a film icon, soft "No, thanks" links, and ray
// bursts behind prizes. Everything starts hidden; the reward phases show the screens.
#include "game/rewards/RewardScreens.h"

#include <cmath>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/assets/Palette.h"
#include "game/assets/RewardSprites.h"
#include "game/assets/ToolSprites.h"
#include "game/assets/UiSprites.h"
#include "game/uikit/Pulse.h"
#include "game/uikit/UiKit.h"
#include "game/rewards/CelebrationUi.h"
#include "game/rewards/CoinFlight.h"
#include "game/rewards/ImagePreview.h"
#include "game/rewards/ItemUnlockUi.h"
#include "game/rewards/MiniShopUi.h"
#include "game/rewards/Rays.h"
#include "game/rewards/ScoringUi.h"
#include "game/rewards/SpinWheelUi.h"
#include "game/rewards/StorePopupUi.h"
#include "game/rewards/TipJarUi.h"
#include "game/rewards/ToolUnlockUi.h"
#include "game/services/SoundBank.h"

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

// Above the hub and its screens, under the popups, the coin counter and the fade.
constexpr int kRewardOrder = 30;
// Where the coin counter's coin sits, in the reward screens' centred space (1080 x 1920).
constexpr vec2 kCoinTarget{219, 848};

// Gives the game object behind a rect, which the builders need for adding components, for
// SetActive and for the pointers they store in the screen components.
GameObject& Go(RectTransform& rt) { return rt.gameObject(); }

// A white flash that fades out each time it is shown (the scoring screen's camera flash).
class FlashFade : public engine::Component {
public:
    // The image to fade. It is assigned after AddComponent has returned, so Apply must cope with
    // it still being null.
    engine::Image* image = nullptr;
    // Time from full flash to clear, in seconds. Zero or less keeps the image fully transparent,
    // because Apply then skips the division.
    float seconds = 0.45f;
    // Each activation restarts the fade from its peak, and Apply runs at once so that the first
    // frame does not show the alpha left by the last flash. The component does not switch its
    // object off when the fade ends, so a new flash needs the object deactivated and activated
    // again.
    void OnEnable() override { mLeft = seconds; Apply(); }
    void Update() override {
        // Clamped at zero so that a long frame cannot drive the alpha negative. With the default
        // 0.45 s, a frame of 0.15 s leaves 0.30 s.
        mLeft = std::max(0.0f, mLeft - engine::Time::DeltaTime());
        Apply();
    }

private:
    void Apply() {
        // The alpha falls in a straight line from 0.85 to 0 with the time left: 0.30 s of 0.45 s
        // gives 0.85 × 0.30 / 0.45, about 0.57. Only the alpha is written, so the colour set by
        // the builder stays.
        if (image) image->color.a = seconds > 0 ? 0.85f * mLeft / seconds : 0.0f;
    }
    // Seconds of the fade still to run, from `seconds` down to 0.
    float mLeft = 0.0f;
};

// A soft full-screen backdrop for the screens that stand on their own.
void Backdrop(RectTransform& screen, vec4 top, vec4 bottom) {
    // The backdrop is a child of its own and not an image on the screen object. The builders call
    // this before they add other children, so the backdrop comes first among the siblings and the
    // rest is drawn over it.
    auto& back = Fill("backdrop", &screen.transform());
    auto& img = Go(back).AddComponent<engine::Image>();
    img.sprite = RewardSprites::Backdrop(top, bottom);
}

// Lays the cream panel on an existing rect, so position and size are the caller's choice. The
// caller may pass another rim to match the ribbon, as the store popup does with sky blue and the
// wheel's result with lavender.
engine::Image& Card(RectTransform& rt, vec4 rim = Palette::PinkLight) {
    auto& panel = UiKit::Panel(rt, Palette::Cream, 70, true);
    panel.borderWidth = 8;
    panel.borderColor = rim;
    return panel;
}

engine::Text& Ribbon(Transform* parent, const std::string& text, vec4 color, vec4 dark, vec2 pos = {0, 54}, vec2 size = {680, 128}) {
    auto& ribbon = Element("ribbon", parent, {0.5f, 1}, size, pos);
    // Half the height as corner radius gives fully round ends at whatever size is passed: the
    // default height of 128 gives 64.
    auto& img = UiKit::Panel(ribbon, color, size.y * 0.5f, true);
    img.borderWidth = 6;
    img.borderColor = Palette::White;
    // The ribbon is decoration and lies over other parts of the screen, so it must not catch
    // touches meant for them.
    img.raycastTarget = false;
    auto& t = Fill("text", &ribbon.transform(), {34, 34, 12, 12});
    return Label(t, text, LabelStyle{.size = 66, .color = Palette::White, .outline = dark, .outlineWidth = 4, .shadow = true});
}

// A gold pill with the film icon: the look of every video offer.
engine::Button& VideoButton(RectTransform& rt, const std::string& text, vec4 color = Palette::Gold) {
    // The text size follows the height of the rect, so the rect must have its size before this is
    // called. A button 170 high gets text of about 71.
    auto& button = UiKit::PillButton(rt, text, color, rt.sizeDelta.y * 0.42f, UiSprites::Get(Icon::Video));
    Go(rt).AddComponent<Pulse>().amount = 0.03f;
    return button;
}

// A dismiss link ("No, thanks").
engine::Button& TextLink(RectTransform& rt, const std::string& text) { return UiKit::TextLink(rt, text); }

// Builds two ray pictures in one holder and hands their transforms to the caller's Rays component,
// which sits on the screen or panel and not on the holder. Call it before building the prize,
// because later siblings are drawn on top of the rays.
RectTransform& RaysBehind(Transform* parent, vec2 pos, float size, Rays& rays, bool perFixedStep = false) {
    auto& holder = Element("rays", parent, {0.5f, 0.5f}, {size, size}, pos);
    auto& blue = Fill("raysBlue", &holder.transform());
    UiKit::Picture(blue, RewardSprites::Rays(), Palette::Rgb(170, 214, 255, 200));
    // Inset by 60 on each side, so the purple rays are smaller than the blue ones and both stay
    // visible: in a holder of 1000 they measure 880.
    auto& purple = Fill("raysPurple", &holder.transform(), {60, 60, 60, 60});
    UiKit::Picture(purple, RewardSprites::Rays(), Palette::Rgb(214, 180, 255, 190));
    rays.raysBlue = &blue.transform();
    rays.raysPurple = &purple.transform();
    // False for the item unlock, the tool unlock and the wheel's result; the tip jar is the one
    // screen that passes true.
    rays.perFixedStep = perFixedStep;
    return holder;
}

// A coin picture with an amount beside it, on a butter pill.
engine::Text& CoinPill(Transform* parent, const char* name, vec2 anchor, vec2 size, vec2 pos, GameObject*& out) {
    // All inner measures scale with the pill's height. At 130 the coin is 143 across and starts 26
    // left of the pill's edge, the text begins 130 from that edge, and its size is 78. The amount
    // text is returned, while the pill's object goes out through `out`, so that the screen can
    // show or hide the whole pill.
    auto& pill = Element(name, parent, anchor, size, pos);
    auto& img = UiKit::Panel(pill, Palette::Rgb(255, 244, 214), size.y * 0.5f, true);
    img.borderWidth = 6;
    img.borderColor = Palette::Butter;
    img.raycastTarget = false;
    auto& coin = Element("coin", &pill.transform(), {0, 0.5f}, {size.y * 1.1f, size.y * 1.1f}, {-size.y * 0.2f, 0});
    // With the pivot on the coin's left edge, the negative x offset is exactly how far the coin
    // sticks out of the pill.
    coin.pivot = {0, 0.5f};
    UiKit::Picture(coin, UiSprites::Get(Icon::Coin));
    auto& amount = Fill("txt_coins", &pill.transform(), {size.y * 1.0f, 30, 6, 6});
    out = &Go(pill);
    return Label(amount, "0", LabelStyle{.size = size.y * 0.6f, .color = Palette::GoldDark, .outline = Palette::White, .outlineWidth = 3});
}

CoinFlight& Flight(RectTransform& screen, vec2 spawn) {
    // Start and end of the flight are bare rects with no picture; CoinFlight is given them as
    // positions. Both are anchored to the centre of a full-size screen, so the spawn point and
    // kCoinTarget are offsets from the middle. If the coin counter moves, kCoinTarget must move
    // with it.
    auto& from = Element("coinsSpawnPos", &screen.transform(), {0.5f, 0.5f}, {10, 10}, spawn);
    auto& to = Element("coinTargetPosition", &screen.transform(), {0.5f, 0.5f}, {10, 10}, kCoinTarget);
    auto& flight = Go(screen).AddComponent<CoinFlight>();
    flight.coinsSpawnPos = &from;
    flight.coinTargetPosition = &to;
    flight.coinSprite = UiSprites::Get(Icon::Coin);
    return flight;
}

// ---- Celebration ------------------------------------------------------------------------------

CelebrationUi& BuildCelebration(Transform* root, ImagePreview* preview) {
    auto& screen = Fill("CelebrationUi", root);
    // Every screen is switched off before its component is added, so it is wired up while hidden.
    // Keep this order when adding to a builder.
    Go(screen).SetActive(false);
    auto& ui = Go(screen).AddComponent<CelebrationUi>();
    // The preview lives on an object of its own outside this screen, so it must already exist when
    // this builder runs and it outlasts the screen's hiding.
    ui.imageCapture = preview;

    // A few sparkles around the edges, clear of the finished hand in the middle.
    const struct { vec2 anchor, pos; float size; vec4 tint; } kSparkles[] = {
        {{0, 1}, {90, -470}, 90, Palette::Butter},   {{1, 1}, {-110, -450}, 120, Palette::PinkLight},
        {{0, 1}, {200, -560}, 60, Palette::White},   {{1, 1}, {-230, -590}, 70, Palette::Butter},
        {{0, 0}, {110, 640}, 80, Palette::PinkLight}, {{1, 0}, {-110, 680}, 100, Palette::White},
    };
    for (const auto& sp : kSparkles) {
        auto& rt = Element("sparkle", &screen.transform(), sp.anchor, {sp.size, sp.size}, sp.pos);
        UiKit::Picture(rt, UiSprites::Get(Icon::Sparkle), sp.tint);
        auto& twinkle = Go(rt).AddComponent<Pulse>();
        twinkle.amount = 0.18f;
        // The speed depends on the size, so that the sparkles do not beat in step: size 60 gives
        // 3.2 and size 120 gives 4.4.
        twinkle.speed = 2.0f + sp.size * 0.02f;
    }

    auto& bubble = Element("txt_response", &screen.transform(), {0.5f, 1}, {800, 200}, {0, -56});
    // The radius of 115 is more than half the bubble's height of 200, so the ends are meant to be
    // fully round.
    auto& bubbleImg = UiKit::Panel(bubble, Palette::Cream, 115, true);
    bubbleImg.borderWidth = 8;
    bubbleImg.borderColor = Palette::PinkLight;
    bubbleImg.raycastTarget = false;
    auto& heart = Element("heart", &bubble.transform(), {0, 0.5f}, {130, 130}, {34, 0});
    heart.pivot = {0, 0.5f};
    UiKit::Picture(heart, UiSprites::Get(Icon::Heart));
    auto& text = Fill("text", &bubble.transform(), {180, 50, 26, 26});
    // Two localized lines joined by a line break. The text is fixed when the screen is built, so a
    // later change of language does not reach it by itself.
    Label(text, UiKit::Text("perfect", "Perfect!") + "\n" + UiKit::Text("customer_request", "I'd love this!"),
          LabelStyle{.size = 58, .color = Palette::Plum});
    auto& pulse = Go(bubble).AddComponent<Pulse>();
    pulse.amount = 0.035f;
    // Unlike the other pulses built here, this one starts disabled: showing the bubble is not
    // enough to make it beat, the component has to be enabled as well.
    pulse.SetEnabled(false);
    Go(bubble).SetActive(false);
    ui.txt_response = &Go(bubble);

    auto& next = Element("btn_next", &screen.transform(), {0.5f, 0}, {620, 180}, {0, 300});
    ui.btn_next = &UiKit::PillButton(next, UiKit::Text("continue", "Continue"), Palette::Pink, 80);
    Go(next).AddComponent<Pulse>();
    // The continue button starts hidden inside its screen, so activating the celebration does not
    // yet offer the way on.
    Go(next).SetActive(false);

    // The snapshot and light buttons sit in the row of the continue button, at its sides, so the
    // hand above has the whole width of the screen.
    auto& snap = Element("btn_snapshot", &screen.transform(), {0, 0}, {170, 170}, {30, 305});
    ui.btn_snapshot = &UiKit::IconButton(snap, RewardSprites::Camera(), Palette::Sky, UiKit::Text("snapshot", "Snap!"));
    // The day and night buttons have the same corner, size and offset and both start hidden. They
    // are two states of one place, so at most one of them should be active at a time; with both
    // on, the later one would cover the other.
    auto& day = Element("day_btn", &screen.transform(), {1, 0}, {170, 170}, {-30, 305});
    ui.day_btn = &UiKit::IconButton(day, RewardSprites::Sun(), Palette::Butter);
    Go(day).SetActive(false);
    auto& night = Element("night_btn", &screen.transform(), {1, 0}, {170, 170}, {-30, 305});
    ui.night_btn = &UiKit::IconButton(night, RewardSprites::Moon(), Palette::LavenderDark);
    Go(night).SetActive(false);

    auto& note = Element("snapshotNote", &screen.transform(), {0.5f, 0}, {820, 130}, {0, 800});
    auto& noteImg = UiKit::Panel(note, Palette::Rgb(255, 255, 255, 240), 65, true);
    noteImg.borderWidth = 5;
    noteImg.borderColor = Palette::Sky;
    noteImg.raycastTarget = false;
    auto& noteText = Fill("text", &note.transform(), {40, 40, 10, 10});
    // The note starts empty and hidden. The screen keeps its text and its object separately,
    // because the text must be set and the whole panel shown.
    ui.txt_snapshotNote = &Label(noteText, "", LabelStyle{.size = 46, .color = Palette::Plum});
    Go(note).SetActive(false);
    ui.snapshotNote = &Go(note);
    return ui;
}

// ---- Scoring ------------------------------------------------------------------------------------

ScoringUi& BuildScoring(Transform* root, const RewardScreensSetup& setup) {
    auto& screen = Fill("ScoringUi", root);
    Go(screen).SetActive(false);
    auto& dim = Go(screen).AddComponent<engine::Image>();
    // A tint with an alpha of 90 out of 255, in place of a solid backdrop, lets the scene behind
    // stay visible around the card.
    dim.color = Palette::Rgb(90, 40, 80, 90);
    auto& ui = Go(screen).AddComponent<ScoringUi>();
    // These come from the setup and are handed on as they are; the builder does not create them.
    ui.coinsObj = setup.coinsObj;
    ui.vibration = setup.vibration;

    auto& card = Element("card", &screen.transform(), {0.5f, 0.5f}, {920, 1180}, {0, 60});
    Card(card);
    Transform* c = &card.transform();

    // The regular panel: stars and the unlock bar.
    auto& normal = Fill("normalPanel", c);
    Ribbon(&normal.transform(), UiKit::Text("great_job", "Great job!"), Palette::Pink, Palette::PinkDark);
    for (int i = 0; i < 3; ++i) {
        const bool middle = i == 1;
        const float size = middle ? 250.0f : 200.0f;
        // The offsets are (i − 1) × 240, so the stars stand at −240, 0 and 240. The middle one is
        // 250 wide instead of 200 and hangs 40 higher, which gives the row its arch.
        auto& holder = Element("starHolder" + std::to_string(i), &normal.transform(), {0.5f, 1}, {size, size},
                               {static_cast<float>(i - 1) * 240.0f, middle ? -110.0f : -150.0f});
        UiKit::Picture(holder, RewardSprites::StarSlot());
        auto& star = Fill("star", &holder.transform());
        UiKit::Picture(star, RewardSprites::Star());
        // The earned star is a hidden child of its slot, so switching it on fills the slot and an
        // unearned star leaves the empty slot visible. With a result of two stars, one slot stays
        // empty.
        Go(star).SetActive(false);
        ui.stars[static_cast<size_t>(i)] = &Go(star);
    }
    auto& progress = Element("progress", &normal.transform(), {0.5f, 1}, {800, 190}, {0, -372});
    auto& row = UiKit::Panel(progress, Palette::White, 50, false);
    row.borderWidth = 4;
    row.borderColor = Palette::PinkLight;
    row.raycastTarget = false;
    auto& disc = Element("disc", &progress.transform(), {0, 0.5f}, {160, 160}, {16, 0});
    disc.pivot = {0, 0.5f};
    // A radius of 80 on a square of 160 makes a circle.
    auto& discImg = UiKit::Panel(disc, Palette::Cream, 80, false);
    discImg.borderWidth = 5;
    discImg.borderColor = Palette::PinkLight;
    discImg.raycastTarget = false;
    // The nail and the tin picture lie in the same disc and both start without a sprite. They show
    // the two kinds of next item, so one has to be hidden when the other is given its picture.
    auto& nail = Fill("img_nail", &disc.transform(), {16, 16, 16, 16});
    ui.img_nail = &UiKit::Picture(nail, nullptr);
    auto& tin = Fill("img_powder", &disc.transform(), {14, 14, 14, 14});
    ui.img_powder = &UiKit::Picture(tin, nullptr);
    auto& caption = Element("caption", &progress.transform(), {0, 1}, {560, 50}, {200, -14});
    Label(caption, UiKit::Text("next_unlock", "Next unlock"), LabelStyle{.size = 34, .color = Palette::PlumSoft, .bold = false,
                                                                          .alignment = engine::TextAnchor::MiddleLeft});
    auto& name = Element("txt_itemName", &progress.transform(), {0, 1}, {560, 60}, {200, -58});
    ui.txt_itemName = &Label(name, "", LabelStyle{.size = 46, .color = Palette::Plum, .alignment = engine::TextAnchor::MiddleLeft});
    auto& bar = Element("bar", &progress.transform(), {0, 0}, {560, 50}, {200, 22});
    auto& barBack = UiKit::Panel(bar, Palette::PinkLight, 25, false);
    barBack.raycastTarget = false;
    auto& fill = Fill("progressBar", &bar.transform(), {6, 6, 6, 6});
    auto& filler = Go(fill).AddComponent<engine::Image>();
    filler.color = Palette::Pink;
    // The bar is 50 high and the fill is inset by 6, which leaves 38; a radius of 19 is half of
    // that, so the fill's ends run parallel to those of the bar, whose radius is 25.
    filler.cornerRadius = 19;
    // As a horizontally filled image the bar grows through fillAmount, from 0 to 1, while its rect
    // keeps its size. A step of 0.02, as UnlockBarSteps makes, therefore adds one fiftieth of the
    // full width.
    filler.type = engine::Image::Type::Filled;
    filler.fillMethod = engine::Image::FillMethod::Horizontal;
    filler.raycastTarget = false;
    filler.fillAmount = 0;
    ui.progressBar = &filler;
    // Created after the fill and spread over the whole bar, so the percentage stays centred and
    // readable on top while the fill grows beneath it.
    auto& pct = Fill("txt_percentage", &bar.transform());
    ui.txt_percentage = &Label(pct, "0%", LabelStyle{.size = 34, .color = Palette::White, .outline = Palette::PinkDark, .outlineWidth = 3});
    ui.progress = &Go(progress);
    ui.normalPanel = &Go(normal);

    // The VIP panel.
    auto& vip = Fill("vipPanel", c);
    Ribbon(&vip.transform(), UiKit::Text("vip_reward", "VIP reward"), Palette::Gold, Palette::GoldDark);
    // The crown and the VIP message are children of the card and not of vipPanel. Hiding vipPanel
    // does not hide them, so each of the three objects has to be switched when the screen changes
    // between regular and VIP.
    auto& crown = Element("vipBonusIcon", c, {0.5f, 1}, {300, 300}, {0, -130});
    UiKit::Picture(crown, UiSprites::Get(Icon::Crown));
    auto& vipMessage = Element("vipMessage", c, {0.5f, 1}, {800, 130}, {0, -440});
    Label(vipMessage, UiKit::Text("vip_customer", "VIP Customer!"), LabelStyle{.size = 60, .color = Palette::GoldDark});
    ui.vipPanel = &Go(vip);
    ui.vipBonusIcon = &Go(crown);
    ui.vipMessage = &Go(vipMessage);

    // Coins and likes.
    ui.txt_coins = &CoinPill(c, "coin_panel", {0.5f, 0}, {440, 130}, {30, 470}, ui.coin_panel);
    auto& likes = Element("likes", c, {0.5f, 0}, {440, 80}, {0, 380});
    auto& likeHeart = Element("heart", &likes.transform(), {0, 0.5f}, {80, 80}, {70, 0});
    likeHeart.pivot = {0, 0.5f};
    UiKit::Picture(likeHeart, UiSprites::Get(Icon::Heart));
    auto& likeText = Fill("instaLikes", &likes.transform(), {170, 40, 0, 0});
    ui.instaLikes = &Label(likeText, "0", LabelStyle{.size = 50, .color = Palette::PinkDark, .alignment = engine::TextAnchor::MiddleLeft});
    auto& likeCaption = Element("caption", &likes.transform(), {1, 0.5f}, {150, 60}, {-10, 0});
    Label(likeCaption, UiKit::Text("likes", "Likes"), LabelStyle{.size = 38, .color = Palette::PlumSoft, .bold = false});

    // Buttons.
    auto& watch = Element("btn_watchAd", &normal.transform(), {0.5f, 0}, {700, 170}, {0, 170});
    ui.btn_watchAd = &VideoButton(watch, UiKit::Text("double_coins", "x2 Coins"));
    auto& watchVip = Element("btn_VipWatchAd", &vip.transform(), {0.5f, 0}, {700, 170}, {0, 170});
    ui.btn_VipWatchAd = &VideoButton(watchVip, "x10 " + UiKit::Text("coins", "Coins"));
    // The free button hangs on the card in the place of the two video buttons and starts hidden.
    // Before it is shown, the video button of the current panel has to go, or the two overlap.
    auto& free = Element("btn_watchFree", c, {0.5f, 0}, {500, 140}, {0, 170});
    ui.btn_watchFree = &UiKit::PillButton(free, UiKit::Text("free", "Free"), Palette::Mint, 60);
    Go(free).SetActive(false);
    auto& skip = Element("btn_skip", &screen.transform(), {0.5f, 0}, {520, 110}, {0, 190});
    ui.btn_skip = &TextLink(skip, UiKit::Text("no_thanks", "No, thanks"));
    Go(skip).SetActive(false);
    // An empty object with the rect of the skip link and no picture, text or button. The link
    // itself starts hidden, while this one is active from the start.
    auto& skipPlaceholder = Element("skip_btn", &screen.transform(), {0.5f, 0}, {520, 110}, {0, 190});
    ui.skip_btn = &Go(skipPlaceholder);

    ui.coinFlight = &Flight(screen, {0, -290});
    // The vibration service goes to the flight as well as to the screen, because the two are
    // separate components with a pointer each.
    ui.coinFlight->vibration = setup.vibration;
    return ui;
}

// ---- Item and tool unlock -----------------------------------------------------------------------

ItemUnlockUi& BuildItemUnlock(Transform* root, const RewardScreensSetup& setup) {
    auto& screen = Fill("ItemUnlockUi", root);
    Go(screen).SetActive(false);
    Backdrop(screen, Palette::Rgb(255, 226, 240), Palette::Rgb(238, 226, 255));
    auto& ui = Go(screen).AddComponent<ItemUnlockUi>();
    ui.vibration = setup.vibration;
    Ribbon(&screen.transform(), UiKit::Text("new_item", "New item unlocked!"), Palette::Pink, Palette::PinkDark, {0, -220}, {800, 140});
    auto& rays = Go(screen).AddComponent<Rays>();
    RaysBehind(&screen.transform(), {0, 180}, 1000, rays);
    auto& disc = Element("img_nail", &screen.transform(), {0.5f, 0.5f}, {520, 520}, {0, 180});
    auto& discImg = UiKit::Panel(disc, Palette::Cream, 260, true);
    discImg.borderWidth = 10;
    discImg.borderColor = Palette::PinkLight;
    discImg.raycastTarget = false;
    auto& nailImg = Fill("img", &disc.transform(), {70, 70, 70, 70});
    UiKit::Picture(nailImg, nullptr);
    // The screen keeps the disc and not the picture inside it, so hiding img_nail takes the cream
    // circle away too. The sprite belongs on the child named "img", which starts without one.
    ui.img_nail = &Go(disc);
    // The tin has the centre and size of the disc but no circle behind it, and here the screen
    // keeps the image itself. Disc and tin would cover each other, so one item shows one of them.
    auto& tin = Element("img_powder", &screen.transform(), {0.5f, 0.5f}, {520, 520}, {0, 180});
    ui.img_powder = &UiKit::Picture(tin, nullptr);
    auto& name = Element("txt_unlockedItem", &screen.transform(), {0.5f, 0.5f}, {900, 130}, {0, -200});
    ui.txt_unlockedItem = &Label(name, "", LabelStyle{.size = 84, .color = Palette::Plum, .outline = Palette::White, .outlineWidth = 5});
    auto& next = Element("btn_continue", &screen.transform(), {0.5f, 0}, {620, 180}, {0, 300});
    ui.btn_continue = &UiKit::PillButton(next, UiKit::Text("continue", "Continue"), Palette::Pink, 80);
    Go(next).AddComponent<Pulse>();
    return ui;
}

ToolUnlockUi& BuildToolUnlock(Transform* root, const RewardScreensSetup& setup) {
    auto& screen = Fill("ToolUnlockUi", root);
    Go(screen).SetActive(false);
    Backdrop(screen, Palette::Rgb(255, 236, 220), Palette::Rgb(226, 244, 255));
    auto& ui = Go(screen).AddComponent<ToolUnlockUi>();
    ui.vibration = setup.vibration;
    Ribbon(&screen.transform(), UiKit::Text("new_tool", "New tool unlocked!"), Palette::Peach, Palette::Rgb(226, 130, 96), {0, -220}, {800, 140});
    auto& rays = Go(screen).AddComponent<Rays>();
    RaysBehind(&screen.transform(), {0, 200}, 1000, rays);
    auto& disc = Element("img_filer", &screen.transform(), {0.5f, 0.5f}, {520, 520}, {0, 200});
    auto& discImg = UiKit::Panel(disc, Palette::Cream, 260, true);
    discImg.borderWidth = 10;
    discImg.borderColor = Palette::Peach;
    discImg.raycastTarget = false;
    auto& fileImg = Fill("img", &disc.transform(), {60, 60, 60, 60});
    UiKit::Picture(fileImg, nullptr);
    // As on the item screen, the pointer is to the disc, so the file's picture and its circle are
    // shown and hidden together, and the sprite goes on the child "img".
    ui.img_filer = &Go(disc);
    // The sticker has no disc and is a little smaller, 460 against 520, around the same centre. It
    // must not be shown together with the file's disc.
    auto& sticker = Element("img_sticker", &screen.transform(), {0.5f, 0.5f}, {460, 460}, {0, 200});
    ui.img_sticker = &UiKit::Picture(sticker, nullptr);
    auto& label = Element("txt_unlockedTool", &screen.transform(), {0.5f, 0.5f}, {900, 130}, {0, -180});
    ui.txt_unlockedTool = &Label(label, "", LabelStyle{.size = 84, .color = Palette::Plum, .outline = Palette::White, .outlineWidth = 5});
    auto& watch = Element("btn_watchAd", &screen.transform(), {0.5f, 0}, {700, 170}, {0, 440});
    ui.btn_watchAd = &VideoButton(watch, UiKit::Text("claim", "Claim"));
    auto& skip = Element("btn_skip", &screen.transform(), {0.5f, 0}, {520, 110}, {0, 290});
    ui.btn_skip = &TextLink(skip, UiKit::Text("no_thanks", "No, thanks"));
    // The way to decline starts hidden, so at first the video button is the only choice on the
    // screen.
    Go(skip).SetActive(false);
    return ui;
}

// ---- Tip jar ---------------------------------------------------------------------------------------

TipJarUi& BuildTipJar(Transform* root, const RewardScreensSetup& setup) {
    auto& screen = Fill("TipJarUi", root);
    Go(screen).SetActive(false);
    Backdrop(screen, Palette::Rgb(255, 232, 242), Palette::Rgb(255, 244, 222));
    auto& ui = Go(screen).AddComponent<TipJarUi>();
    Ribbon(&screen.transform(), UiKit::Text("tip_jar", "Tip Jar"), Palette::Mint, Palette::MintDark, {0, -200}, {680, 140});
    auto& day = Element("txt_dayNumber", &screen.transform(), {0.5f, 1}, {940, 130}, {0, -380});
    ui.txt_dayNumber = &Label(day, "", LabelStyle{.size = 80, .color = Palette::PinkDark, .outline = Palette::White, .outlineWidth = 5, .shadow = true});
    auto& rays = Go(screen).AddComponent<Rays>();
    // The rays get the jar's centre and are built before it, so the jar stands in front of them.
    // The last argument selects the Rays component's per-fixed-step mode.
    RaysBehind(&screen.transform(), {0, 170}, 980, rays, true);
    auto& jar = Element("jar", &screen.transform(), {0.5f, 0.5f}, {440, 495}, {0, 170});
    UiKit::Picture(jar, RewardSprites::TipJar());
    auto& message = Element("message", &screen.transform(), {0.5f, 0.5f}, {900, 90}, {0, -130});
    Label(message, UiKit::Text("tip_jar_message", "Your customers left you tips!"), LabelStyle{.size = 48, .color = Palette::Plum, .bold = false});
    ui.txt_coins = &CoinPill(&screen.transform(), "coin_panel", {0.5f, 0.5f}, {400, 130}, {30, -260}, ui.coin_panel);
    auto& watch = Element("btn_watchAd", &screen.transform(), {0.5f, 0}, {700, 170}, {0, 420});
    ui.btn_watchAd = &VideoButton(watch, UiKit::Text("claim", "Claim"));
    auto& skip = Element("btn_skip", &screen.transform(), {0.5f, 0}, {520, 110}, {0, 270});
    ui.btn_skip = &TextLink(skip, UiKit::Text("no_thanks", "No, thanks"));
    Go(skip).SetActive(false);
    // The coins start at −260, the height of the coin pill, so they seem to leave the amount that
    // is being paid.
    ui.coinFlight = &Flight(screen, {0, -260});
    ui.coinFlight->vibration = setup.vibration;
    return ui;
}

// ---- Spin wheel ---------------------------------------------------------------------------------

SpinWheelUi& BuildSpinWheel(Transform* root) {
    auto& screen = Fill("SpinWheelUi", root);
    Go(screen).SetActive(false);
    Backdrop(screen, Palette::Rgb(236, 226, 255), Palette::Rgb(255, 228, 240));
    auto& ui = Go(screen).AddComponent<SpinWheelUi>();
    // Set before the wheel is built, because both the prize loop and the result card below read
    // the sprite from the screen component.
    ui.coinSprite = UiSprites::Get(Icon::Coin);
    Ribbon(&screen.transform(), UiKit::Text("lucky_wheel", "Lucky Wheel"), Palette::Lavender, Palette::LavenderDark, {0, -180}, {720, 140});

    // The wheel and its six prizes, segment i placed so that turning the wheel by 60 × i brings it
    // to the top, under the pointer.
    auto& panel = Fill("spinWheel_panle", &screen.transform());
    auto& wheel = Element("spinWheel", &panel.transform(), {0.5f, 0.5f}, {860, 860}, {0, 110});
    UiKit::Picture(wheel, RewardSprites::WheelFace());
    // The prizes are children of this transform, so turning it carries them round. The pointer is
    // a child of the panel instead and stays still.
    ui.spinWheel = &wheel.transform();
    for (int i = 0; i < RewardRules::kSegmentCount; ++i) {
        auto& seg = engine::CreateUiObject("prize" + std::to_string(i), &wheel.transform());
        seg.AnchorAt({0.5f, 0.5f}, {200, 260});
        // Segment i is turned clockwise by 60 × i and moved 255 out from the hub. Segment 1 gets
        // −60° and lands at about (221, 128), to the upper right; turning the wheel by +60° brings
        // it to the top. This matches the target angle in SpinDraw: segment 2 with 3 turns is 120
        // + 1080 = 1200°. The 60 is kAnglePerItem written out, so it has to change along with
        // kSegmentCount.
        const glm::quat turn = glm::angleAxis(glm::radians(-60.0f * static_cast<float>(i)), glm::vec3(0, 0, 1));
        const glm::vec3 out = turn * glm::vec3(0, 255, 0);
        seg.anchoredPosition = {out.x, out.y};
        // The prize takes the same rotation as its position, so its top points outwards and it
        // stands upright when it reaches the pointer.
        seg.transform().SetLocalRotation(turn);
        auto& img = Element("img", &seg.transform(), {0.5f, 0.5f}, {150, 150}, {0, 30});
        UiKit::Picture(img, ui.coinSprite);
        auto& label = Element("amount", &seg.transform(), {0.5f, 0.5f}, {200, 70}, {0, -72});
        // Each prize starts as coins, including the machine and sticker segments 3 and 5, which
        // pay 500 unless they show a tool.
        Label(label, std::to_string(RewardRules::SegmentCoins(i)),
              LabelStyle{.size = 52, .color = Palette::Plum, .outline = Palette::White, .outlineWidth = 4});
        ui.prize[static_cast<size_t>(i)] = &Go(seg);
    }
    ui.toolIconSize = 190.0f;
    ui.coinIconSize = 110.0f;
    // The wheel's centre is at 110 and its radius is 430, so its rim reaches 540 at the top. The
    // pointer is centred at 560 and 162 high, so it covers 479 to 641 and its lower end reaches
    // about 61 into the wheel. Moving or resizing the wheel means moving the pointer too.
    auto& pointer = Element("pointer", &panel.transform(), {0.5f, 0.5f}, {130, 162}, {0, 560});
    UiKit::Picture(pointer, RewardSprites::WheelPointer());
    auto& spin = Element("firstSpin_btn", &panel.transform(), {0.5f, 0}, {620, 180}, {0, 260});
    ui.firstSpin_btn = &UiKit::PillButton(spin, UiKit::Text("spin", "Spin!"), Palette::Pink, 84);
    Go(spin).AddComponent<Pulse>();
    ui.spinWheel_panle = &Go(panel);

    // The result.
    auto& reward = Fill("rewardPopUp_panle", &screen.transform());
    auto& card = Element("card", &reward.transform(), {0.5f, 0.5f}, {860, 860}, {0, 110});
    Card(card, Palette::Lavender);
    auto& won = Element("title", &card.transform(), {0.5f, 1}, {760, 110}, {0, -50});
    Label(won, UiKit::Text("you_won", "You won!"), LabelStyle{.size = 80, .color = Palette::LavenderDark});
    // The Rays component sits on the result panel, not on the screen, so it belongs to the part
    // that is shown after a spin.
    auto& rays = Go(reward).AddComponent<Rays>();
    RaysBehind(&card.transform(), {0, 10}, 640, rays);
    // The coin and the tool result share the middle of the card. One of the two panels has to be
    // off, or the amount and the tool caption, which have the same offset, print over each other.
    auto& coinPanel = Fill("rewardCoinPopUp_panle", &card.transform());
    auto& coin = Element("coin", &coinPanel.transform(), {0.5f, 0.5f}, {300, 300}, {0, 40});
    UiKit::Picture(coin, ui.coinSprite);
    auto& amount = Element("txt_coins", &coinPanel.transform(), {0.5f, 0}, {700, 130}, {0, 60});
    ui.txt_coins = &Label(amount, "", LabelStyle{.size = 96, .color = Palette::GoldDark, .outline = Palette::White, .outlineWidth = 5});
    auto& ticket = Fill("rewardTicketPopup_panle", &card.transform());
    // A half-transparent white picture of 340 behind the tool picture of 300 leaves an edge of 20
    // on each side. Both start without a sprite and both need one when a tool is won: index 0 is
    // the back, index 1 the front.
    auto& toolBack = Element("rewardImageBack", &ticket.transform(), {0.5f, 0.5f}, {340, 340}, {0, 40});
    ui.rewardImage[0] = &UiKit::Picture(toolBack, nullptr, Palette::Rgb(255, 255, 255, 90));
    auto& tool = Element("rewardImage", &ticket.transform(), {0.5f, 0.5f}, {300, 300}, {0, 40});
    ui.rewardImage[1] = &UiKit::Picture(tool, nullptr);
    auto& newTool = Element("caption", &ticket.transform(), {0.5f, 0}, {700, 110}, {0, 60});
    Label(newTool, UiKit::Text("new_tool_won", "New tool!"), LabelStyle{.size = 76, .color = Palette::PinkDark, .outline = Palette::White, .outlineWidth = 5});

    auto& again = Element("spinAgain_btn", &reward.transform(), {0.5f, 0}, {700, 170}, {0, 400});
    ui.spinAgain_btn = &VideoButton(again, UiKit::Text("spin_again", "Spin again"));
    // Child 1 of the spin-again button: the note that no video is ready (its face is child 1 of the
    // pill, so the note goes in that place).
    auto& noVideo = Element("noVideo", &again.transform(), {0.5f, 0}, {700, 60}, {0, -58});
    Label(noVideo, UiKit::Text("no_video", "No video right now"), LabelStyle{.size = 36, .color = Palette::PlumSoft, .bold = false});
    // This has to come after VideoButton, which adds the pill's own children; the note then takes
    // index 1 and the children from there on move up by one. Adding or reordering children of this
    // button later would break a lookup by index.
    noVideo.transform().SetSiblingIndex(1);
    Go(noVideo).SetActive(false);
    // The dismiss link and the continue button below share one place at the bottom, so only one of
    // them can be visible at a time: the link beside the offer of another spin, or the button when
    // there is none.
    auto& noThanks = Element("noThanksButton", &reward.transform(), {0.5f, 0}, {520, 110}, {0, 250});
    ui.noThanksButton = &TextLink(noThanks, UiKit::Text("no_thanks", "No, thanks"));
    auto& skip = Element("skip_btn", &reward.transform(), {0, 1}, {136, 136}, {40, -56});
    ui.skip_btn = &UiKit::IconButton(skip, UiSprites::Get(Icon::Close), Palette::PinkDark);
    auto& cont = Element("countinue_btn", &reward.transform(), {0.5f, 0}, {620, 170}, {0, 250});
    ui.countinue_btn = &UiKit::PillButton(cont, UiKit::Text("continue", "Continue"), Palette::Pink, 72);
    ui.rewardPopUp_panle = &Go(reward);
    ui.rewardCoinPopUp_panle = &Go(coinPanel);
    ui.rewardTicketPopup_panle = &Go(ticket);
    return ui;
}

// ---- Mini shop and store popup ------------------------------------------------------------------

UnlockableItem ShopSlot(Transform* parent, int index, bool coins, const std::string& rvText) {
    // The slot is a plain set of pointers to the objects made here, so returning it by value
    // copies the pointers and not the objects.
    UnlockableItem slot;
    // The offsets are (index − 1) × 310, so slots 0 to 2 stand at −310, 0 and 310. With a width of
    // 290 that leaves gaps of 20, and the three take 910 of the row's 960.
    auto& rt = Element("slot" + std::to_string(index), parent, {0.5f, 0.5f}, {290, 470}, {static_cast<float>(index - 1) * 310.0f, 0});
    auto& panel = UiKit::Panel(rt, Palette::White, 48, true);
    panel.borderWidth = 5;
    panel.borderColor = Palette::PinkLight;
    panel.raycastTarget = false;
    auto& group = Element("itemObject", &rt.transform(), {0.5f, 1}, {230, 230}, {0, -30});
    UiKit::Panel(group, Palette::PinkLight, 115, false).raycastTarget = false;
    auto& img = Fill("image", &group.transform(), {8, 8, 8, 8});
    slot.image = &UiKit::Picture(img, nullptr);
    slot.itemObject = &Go(group);
    auto& coinsRt = Element("coins_button", &rt.transform(), {0.5f, 0}, {256, 110}, {0, 40});
    // The price text comes from the constant, so the label follows when kToolPrice changes.
    slot.coins_button = &UiKit::PillButton(coinsRt, std::to_string(MiniShopUi::kToolPrice), Palette::Gold, 50, UiSprites::Get(Icon::Coin));
    // Without coin prices the button is hidden but still built, so coins_button is a valid pointer
    // in both shops.
    if (!coins) Go(coinsRt).SetActive(false);
    // The coin, video and claimed buttons share one rect. With `coins` true the first two both
    // leave here active, so the shop has to hide one of them for each slot; the claimed button
    // replaces both once the tool is taken.
    auto& rvRt = Element("rv_button", &rt.transform(), {0.5f, 0}, {256, 110}, {0, 40});
    slot.rv_button = &UiKit::PillButton(rvRt, rvText, Palette::Mint, 46, UiSprites::Get(Icon::Video));
    auto& claimedRt = Element("claimed_button", &rt.transform(), {0.5f, 0}, {256, 110}, {0, 40});
    slot.claimed_button = &UiKit::PillButton(claimedRt, UiKit::Text("claimed", "Claimed"), Palette::Lavender, 40, UiSprites::Get(Icon::Check));
    Go(claimedRt).SetActive(false);
    return slot;
}

MiniShopUi& BuildMiniShop(Transform* root) {
    auto& screen = Fill("MiniShopUi", root);
    Go(screen).SetActive(false);
    auto& dim = Go(screen).AddComponent<engine::Image>();
    dim.color = Palette::Rgb(70, 30, 60, 150);
    auto& ui = Go(screen).AddComponent<MiniShopUi>();
    ui.clip = SoundBank::Get(SoundBank::Upgrade);
    auto& card = Element("card", &screen.transform(), {0.5f, 0.5f}, {1000, 900}, {0, 40});
    Card(card);
    Ribbon(&card.transform(), UiKit::Text("mini_shop", "Mini Shop"), Palette::Pink, Palette::PinkDark);
    auto& row = Element("items", &card.transform(), {0.5f, 0.5f}, {960, 470}, {0, 20});
    // Slot order in the array is the order from left to right. These slots have the coin button,
    // unlike those of the store popup.
    for (int i = 0; i < 3; ++i) ui.items[static_cast<size_t>(i)] = ShopSlot(&row.transform(), i, true, UiKit::Text("free", "Free"));
    auto& reshuffle = Element("reshuffleButton", &card.transform(), {0.5f, 0}, {560, 140}, {0, 50});
    ui.reshuffleButton = &UiKit::PillButton(reshuffle, UiKit::Text("reshuffle", "Reshuffle") + "  " + std::to_string(MiniShopUi::kReshufflePrice),
                                            Palette::Lavender, 50, UiSprites::Get(Icon::Coin));
    // Same place as the coin reshuffle button, and both are active after building, so the shop
    // must show the one that applies and hide the other.
    auto& reshuffleRv = Element("reshuffleButtonRV", &card.transform(), {0.5f, 0}, {560, 140}, {0, 50});
    ui.reshuffleButtonRV = &UiKit::PillButton(reshuffleRv, UiKit::Text("reshuffle", "Reshuffle"), Palette::Mint, 50, UiSprites::Get(Icon::Video));
    auto& close = Element("btn_close", &card.transform(), {1, 1}, {120, 120}, {30, 30});
    ui.closeButton = &UiKit::IconButton(close, UiSprites::Get(Icon::Close), Palette::PinkDark);
    return ui;
}

StorePopupUi& BuildStorePopup(Transform* root) {
    auto& screen = Fill("StorePopupUi", root);
    Go(screen).SetActive(false);
    auto& dim = Go(screen).AddComponent<engine::Image>();
    dim.color = Palette::Rgb(70, 30, 60, 150);
    auto& ui = Go(screen).AddComponent<StorePopupUi>();
    ui.clip = SoundBank::Get(SoundBank::Upgrade);
    auto& card = Element("card", &screen.transform(), {0.5f, 0.5f}, {1000, 760}, {0, 40});
    Card(card, Palette::Sky);
    Ribbon(&card.transform(), UiKit::Text("store_title", "New Tools"), Palette::Sky, Palette::Rgb(70, 140, 210));
    auto& row = Element("items", &card.transform(), {0.5f, 0.5f}, {960, 470}, {0, -20});
    // The slots are the mini shop's with the coin button hidden, so here a tool is offered through
    // the video button.
    for (int i = 0; i < 3; ++i) ui.items[static_cast<size_t>(i)] = ShopSlot(&row.transform(), i, false, UiKit::Text("get", "Get"));
    auto& close = Element("btn_close", &card.transform(), {1, 1}, {120, 120}, {30, 30});
    ui.closeButton = &UiKit::IconButton(close, UiSprites::Get(Icon::Close), Palette::PinkDark);
    return ui;
}
}  // namespace

RewardScreens BuildRewardScreens(const RewardScreensSetup& setup) {
    // The tool sprites are registered before any screen is built, so the names are known by the
    // time a screen asks for one.
    ToolSprites::RegisterAll();
    RewardScreens out;
    // The snapshot taker stays active, so a picture still being written is reported after the
    // celebration has closed.
    auto& previewObj = engine::CreateGameObject("ImagePreview");
    // Created before the canvas and passed to BuildCelebration below, so this has to stay ahead of
    // that call. It is not a child of the canvas root, which is why hiding the root leaves it
    // running.
    out.imagePreview = &previewObj.AddComponent<ImagePreview>();

    auto& canvas = UiKit::MakeCanvas("RewardCanvas", kRewardOrder);
    auto& root = Fill("RewardUi", &canvas.transform());
    Transform* r = &root.transform();
    // The screens become siblings under one root, in this order, so a later one is drawn over an
    // earlier one if two are ever active together.
    out.celebrationUi = &BuildCelebration(r, out.imagePreview);
    out.scoringUi = &BuildScoring(r, setup);
    out.itemUnlockUi = &BuildItemUnlock(r, setup);
    out.toolUnlockUi = &BuildToolUnlock(r, setup);
    out.tipJarUi = &BuildTipJar(r, setup);
    out.spinWheelUi = &BuildSpinWheel(r);
    out.miniShopUi = &BuildMiniShop(r);
    out.storePopupUi = &BuildStorePopup(r);

    // Added after the screens so that the flash covers whichever of them is showing.
    auto& flash = Fill("cameraFlash", r);
    auto& flashImg = Go(flash).AddComponent<engine::Image>();
    flashImg.color = Palette::White;
    // The flash fills the whole screen and stays active after it has faded, so as a touch target
    // it would block the buttons under it.
    flashImg.raycastTarget = false;
    Go(flash).AddComponent<FlashFade>().image = &flashImg;
    Go(flash).SetActive(false);
    out.cameraFlash = &Go(flash);

    // The root is switched off on top of the screens' own hidden state. A screen is visible only
    // when both the root and the screen itself are active, and the flash likewise needs the root
    // on.
    Go(root).SetActive(false);
    out.rewardUi = &Go(root);
    return out;
}
