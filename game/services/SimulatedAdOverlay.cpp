/*
 * Draws a simulated video advert and a timed notice on a canvas of their own, on behalf of the
 * SDK. The SDK side holds an OverlayPresenter, which finds or builds one SimulatedAdOverlayView
 * and forwards calls to it. Build creates both panels hidden and stores handles to the parts that
 * change; the Show methods fill and activate them, and Update animates whatever is visible. The
 * video's remaining time comes from the caller through UpdateVideo, while the notice counts itself
 * down in Update.
 */
#include "game/services/SimulatedAdOverlay.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/Ui.h"
#include "game/assets/Palette.h"
#include "game/assets/UiSprites.h"
#include "game/base/DebugLogger.h"
#include "game/base/LocalizationLookup.h"

namespace {
constexpr const char* kSimulatedAdOverlayClass = "SimulatedAdOverlay";

engine::RectTransform& Node(const std::string& name, engine::Transform& parent) { return engine::CreateUiObject(name, &parent); }

// A radius of half the height gives rounded ends: the 78-high tag uses 39, and the 470 by 470 halo
// becomes a circle with 235.
engine::Image& Panel(engine::RectTransform& rt, glm::vec4 color, float radius = 0.0f) {
    auto& img = rt.gameObject().AddComponent<engine::Image>();
    img.color = color;
    img.cornerRadius = radius;
    return img;
}

// Text that does not fit may shrink to half its given size, so a long translation of the 84
// headline can go down to 42.
engine::Text& Label(engine::RectTransform& rt, const std::string& text, float size, glm::vec4 color, bool bold = false,
                    engine::TextAnchor align = engine::TextAnchor::MiddleCenter) {
    auto& t = rt.gameObject().AddComponent<engine::Text>();
    t.text = text;
    t.fontSize = size;
    t.color = color;
    t.bold = bold;
    t.alignment = align;
    t.bestFit = true;
    t.bestFitMinSize = size * 0.5f;
    return t;
}

std::string Tr(const char* key, const char* fallback) { return LocalizationLookup::GetOr(key, fallback); }

// The presenter the SDK holds: builds the view on first use and forwards to it.
class OverlayPresenter final : public SdkPresenter {
public:
    void ShowVideo(VideoKind kind, const std::string& location, double seconds, std::function<void()> onSkip) override {
        // With no Runtime there is no view and the call does nothing. The placement name is not
        // shown.
        if (auto* v = View()) v->ShowVideo(kind, seconds, std::move(onSkip));
    }
    void UpdateVideo(double remaining) override {
        // Updating and hiding use the stored view directly, so they never build one just to change
        // something unseen.
        if (auto* v = mView.Get()) v->UpdateVideo(remaining);
    }
    void HideVideo() override {
        if (auto* v = mView.Get()) v->HideVideo();
    }
    void ShowNotice(const std::string& title, const std::string& body, double seconds) override {
        if (auto* v = View()) v->ShowNotice(title, body, seconds);
    }

private:
    // The view GameServices::Start made; made here only when a run skipped that.
    SimulatedAdOverlayView* View() {
        // The handle empties if the view is destroyed, and the next Show call then looks for it or
        // makes it again.
        if (!mView && engine::Runtime::Current()) mView = &SimulatedAdOverlayView::FindOrCreate();
        return mView.Get();
    }
    engine::Handle<SimulatedAdOverlayView> mView;
};
}  // namespace

std::unique_ptr<SdkPresenter> CreateSimulatedAdOverlay() { return std::make_unique<OverlayPresenter>(); }

SimulatedAdOverlayView& SimulatedAdOverlayView::FindOrCreate() {
    engine::Runtime* rt = engine::Runtime::Current();
    // The search covers inactive objects too, so a switched-off overlay is reused and not doubled.
    if (engine::GameObject* existing = rt->scene().FindIncludingInactive(kObjectName))
        if (auto* view = existing->GetComponent<SimulatedAdOverlayView>()) return *view;
    engine::UiSystem::Install(*rt);
    engine::GameObject& root = rt->scene().CreateObject(kObjectName);
    rt->scene().DontDestroyOnLoad(root);
    auto& canvas = root.AddComponent<engine::Canvas>();
    canvas.sortOrder = kSortOrder;
    auto& view = root.AddComponent<SimulatedAdOverlayView>();
    // Build must run once per view: it adds its nodes without looking for earlier ones, and the
    // Show methods rely on the handles it stores.
    view.Build();
    return view;
}

void SimulatedAdOverlayView::Build() {
    engine::Transform& root = transform();

    // ---- The video: a dimmed screen with a card that plays a little advert for the salon ----
    auto& video = Node("Video", root);
    video.StretchToParent();
    mVideo = &video.gameObject();
    Panel(video, glm::vec4(0.16f, 0.09f, 0.19f, 0.94f));  // takes every touch while shown

    auto& card = Node("Card", video.transform());
    card.CenterIn({880.0f, 1240.0f}, {0.0f, -20.0f});
    auto& cardImg = Panel(card, Palette::Cream, 56.0f);
    cardImg.shadow = {.color = glm::vec4(0.0f, 0.0f, 0.0f, 0.35f), .offset = {0.0f, -18.0f}, .blur = 40.0f};

    auto& stage = Node("Stage", card.transform());
    // The 880 by 1240 card less these insets leaves a stage of 800 by 950; the 250 at the bottom
    // is room for the progress track and the skip pill.
    stage.StretchToParent({.left = 40.0f, .right = 40.0f, .top = 40.0f, .bottom = 250.0f});
    auto& stageImg = Panel(stage, Palette::PinkLight, 40.0f);
    stageImg.borderWidth = 6.0f;
    stageImg.borderColor = Palette::White;

    auto& tag = Node("Tag", stage.transform());
    tag.AnchorAt({0.0f, 1.0f}, {230.0f, 78.0f}, {28.0f, -28.0f});
    Panel(tag, Palette::Pink, 39.0f);
    auto& tagIcon = Node("Icon", tag.transform());
    tagIcon.AnchorAt({0.0f, 0.5f}, {52.0f, 52.0f}, {18.0f, 0.0f});
    auto& tagIconImg = tagIcon.gameObject().AddComponent<engine::Image>();
    tagIconImg.sprite = UiSprites::Get(UiSprites::Icon::Video);
    tagIconImg.preserveAspect = true;
    // Decoration ignores touches so that they reach the panel behind it.
    tagIconImg.raycastTarget = false;
    auto& tagText = Node("Label", tag.transform());
    tagText.StretchToParent({.left = 76.0f, .right = 14.0f});
    // Fixed labels like this one are looked up once, during Build, so the texts must be loaded
    // before the view is made; ShowVideo and UpdateVideo look theirs up on each call.
    Label(tagText, Tr("ad_video", "Video"), 36.0f, Palette::White, true);

    auto& countdown = Node("Countdown", stage.transform());
    countdown.AnchorAt({1.0f, 1.0f}, {380.0f, 78.0f}, {-28.0f, -28.0f});
    Panel(countdown, glm::vec4(1.0f, 1.0f, 1.0f, 0.85f), 39.0f);
    auto& countdownText = Node("Text", countdown.transform());
    countdownText.StretchToParent({.left = 16.0f, .right = 16.0f});
    mCountdown = &Label(countdownText, "", 34.0f, Palette::Plum, true);

    // The advert: a glowing polish bottle that bobs, with sparkles turning around it.
    auto& halo = Node("Halo", stage.transform());
    // Halo, sparkles and bottle share the centre (0, 110), so the ring of sparkles turns around
    // the bottle.
    halo.CenterIn({470.0f, 470.0f}, {0.0f, 110.0f});
    mHalo = &Panel(halo, glm::vec4(1.0f, 1.0f, 1.0f, 0.75f), 235.0f);
    mHalo->raycastTarget = false;
    auto& sparkles = Node("Sparkles", stage.transform());
    sparkles.CenterIn({600.0f, 600.0f}, {0.0f, 110.0f});
    // Update turns this parent node alone, and the five sparkles follow.
    mSparkles = &sparkles;
    const glm::vec2 sparkleAt[] = {{-250.0f, 90.0f}, {230.0f, 170.0f}, {180.0f, -220.0f}, {-190.0f, -200.0f}, {20.0f, 280.0f}};
    const float sparkleSize[] = {70.0f, 54.0f, 62.0f, 44.0f, 40.0f};
    for (int i = 0; i < 5; ++i) {
        auto& s = Node("Sparkle", sparkles.transform());
        s.CenterIn({sparkleSize[i], sparkleSize[i]}, sparkleAt[i]);
        auto& img = s.gameObject().AddComponent<engine::Image>();
        img.sprite = UiSprites::Get(UiSprites::Icon::Sparkle);
        img.preserveAspect = true;
        img.raycastTarget = false;
        img.color = i % 2 == 0 ? Palette::Gold : Palette::Pink;
    }
    auto& hero = Node("Hero", stage.transform());
    hero.CenterIn({300.0f, 300.0f}, {0.0f, 110.0f});
    mHeroRect = &hero;
    mHero = &hero.gameObject().AddComponent<engine::Image>();
    mHero->sprite = UiSprites::Get(UiSprites::Icon::Polish);
    mHero->preserveAspect = true;
    mHero->raycastTarget = false;

    auto& headline = Node("Headline", stage.transform());
    headline.StretchHorizontally(0.0f, 110.0f, 230.0f, 40.0f, 40.0f);
    mHeadline = &Label(headline, Tr("game_title", "Nail Salon"), 84.0f, Palette::PinkDark, true);
    mHeadline->shadow = {.color = glm::vec4(1.0f, 1.0f, 1.0f, 0.9f), .offset = {0.0f, -4.0f}};
    auto& tagline = Node("Tagline", stage.transform());
    tagline.StretchHorizontally(0.0f, 70.0f, 140.0f, 40.0f, 40.0f);
    mTagline = &Label(tagline, Tr("ad_demo_line", "Your salon, your style"), 46.0f, Palette::Plum);

    // Progress of the video.
    auto& track = Node("Track", card.transform());
    track.StretchHorizontally(0.0f, 30.0f, 175.0f, 70.0f, 70.0f);
    Panel(track, Palette::PinkLight, 15.0f);
    auto& fill = Node("Fill", track.transform());
    fill.StretchToParent();
    mProgress = &Panel(fill, Palette::Pink, 15.0f);
    // The fill keeps the full track width; only fillAmount, from 0 to 1, decides how much of it is
    // drawn.
    mProgress->type = engine::Image::Type::Filled;
    mProgress->fillMethod = engine::Image::FillMethod::Horizontal;
    mProgress->fillAmount = 0.0f;
    mProgress->raycastTarget = false;

    // The skip control, a pill under the video.
    auto& skip = Node("Skip", card.transform());
    skip.AnchorAt({0.5f, 0.0f}, {560.0f, 100.0f}, {0.0f, 45.0f});
    auto& skipImg = Panel(skip, Palette::Plum, 50.0f);
    skipImg.shadow = {.color = Palette::Shadow, .offset = {0.0f, -6.0f}, .blur = 12.0f};
    mSkip = &skip.gameObject().AddComponent<engine::Button>();
    auto& skipText = Node("Label", skip.transform());
    skipText.StretchToParent({.left = 24.0f, .right = 24.0f});
    mSkipLabel = &Label(skipText, "", 40.0f, Palette::White, true);
    mSkipClick = mSkip->onClick.Subscribe([this] {
        DebugLogger::Log(kSimulatedAdOverlayClass, "skip pressed");
        // The callback is copied first, because it may lead to HideVideo, which clears mOnSkip
        // while the call is still running. Skipping does not hide the video by itself; that is
        // left to whoever set the callback.
        if (auto cb = mOnSkip) cb();
    });
    video.gameObject().SetActive(false);

    // ---- The notice: a card at the bottom ----
    auto& notice = Node("Notice", root);
    notice.StretchHorizontally(0.0f, 400.0f, 330.0f, 70.0f, 70.0f);
    mNotice = &notice.gameObject();
    mNoticeGroup = &notice.gameObject().AddComponent<engine::CanvasGroup>();
    auto& noticeImg = Panel(notice, Palette::Cream, 44.0f);
    noticeImg.borderWidth = 5.0f;
    noticeImg.borderColor = Palette::PinkLight;
    noticeImg.shadow = {.color = glm::vec4(0.25f, 0.1f, 0.2f, 0.35f), .offset = {0.0f, -14.0f}, .blur = 30.0f};
    mNoticeButton = &notice.gameObject().AddComponent<engine::Button>();
    mNoticeButton->pressedScale = 0.98f;
    mNoticeClick = mNoticeButton->onClick.Subscribe([this] { HideNotice(); });
    auto& heart = Node("Icon", notice.transform());
    heart.AnchorAt({0.0f, 1.0f}, {84.0f, 84.0f}, {36.0f, -34.0f});
    auto& heartImg = heart.gameObject().AddComponent<engine::Image>();
    heartImg.sprite = UiSprites::Get(UiSprites::Icon::Heart);
    heartImg.preserveAspect = true;
    heartImg.raycastTarget = false;
    auto& title = Node("Title", notice.transform());
    title.StretchHorizontally(1.0f, 90.0f, -40.0f, 140.0f, 40.0f);
    mNoticeTitle = &Label(title, "", 50.0f, Palette::Plum, true, engine::TextAnchor::MiddleLeft);
    auto& body = Node("Body", notice.transform());
    body.StretchToParent({.left = 50.0f, .right = 50.0f, .top = 140.0f, .bottom = 70.0f});
    mNoticeBody = &Label(body, "", 36.0f, Palette::PlumSoft, false, engine::TextAnchor::UpperLeft);
    auto& hint = Node("Hint", notice.transform());
    hint.StretchHorizontally(0.0f, 50.0f, 45.0f, 50.0f, 50.0f);
    Label(hint, Tr("tap_to_close", "Tap to close"), 30.0f, Palette::Pink, false, engine::TextAnchor::MiddleRight);
    notice.gameObject().SetActive(false);
}

void SimulatedAdOverlayView::ShowVideo(SdkPresenter::VideoKind kind, double seconds, std::function<void()> onSkip) {
    mKind = kind;
    // UpdateVideo divides by this, so a zero or negative length becomes 1: with 0 seconds the bar
    // gets 1 - 0 / 1 and shows full.
    mTotal = seconds > 0.0 ? seconds : 1.0;
    mOnSkip = std::move(onSkip);
    if (auto* t = mSkipLabel.Get())
        t->text = kind == SdkPresenter::VideoKind::Rewarded ? Tr("ad_skip_no_reward", "Skip (no reward)") : Tr("close", "Close");
    if (auto* v = mVideo.Get()) v->SetActive(true);
    // Runs last because it needs mKind for the wording and mTotal for the bar; it also replaces
    // the countdown left by the previous video.
    UpdateVideo(seconds);
}

void SimulatedAdOverlayView::UpdateVideo(double remaining) {
    mRemaining = remaining;
    // Rounds up, so 4.2 seconds left reads 5 and 0 appears only at the end. The small subtraction
    // keeps a value a hair above a whole number, such as 5.0000001, from reading 6.
    int secs = static_cast<int>(std::ceil(remaining - 1e-6));
    const char* key = mKind == SdkPresenter::VideoKind::Rewarded ? "ad_reward_in" : "ad_closes_in";
    const char* fallback = mKind == SdkPresenter::VideoKind::Rewarded ? "Reward in {0}" : "Closes in {0}";
    if (auto* t = mCountdown.Get()) t->text = LocalizationLookup::Format(Tr(key, fallback), {std::to_string(secs)});
    // With 30 seconds in total and 7.5 left, the bar is filled to 1 - 0.25 = 0.75.
    if (auto* p = mProgress.Get()) p->fillAmount = static_cast<float>(1.0 - remaining / mTotal);
}

void SimulatedAdOverlayView::HideVideo() {
    // Drops the callback and whatever it captured, so a press after the video has nothing to call.
    mOnSkip = nullptr;
    if (auto* v = mVideo.Get()) v->SetActive(false);
}

void SimulatedAdOverlayView::ShowNotice(const std::string& title, const std::string& body, double seconds) {
    if (auto* t = mNoticeTitle.Get()) t->text = title;
    if (auto* t = mNoticeBody.Get()) t->text = body;
    // A second notice replaces the first and restarts the time; there is no queue. A value of 0 or
    // less never starts the countdown, so such a notice stays until it is tapped.
    mNoticeLeft = seconds;
    if (auto* g = mNoticeGroup.Get()) g->alpha = 1.0f;
    if (auto* n = mNotice.Get()) n->SetActive(true);
}

void SimulatedAdOverlayView::HideNotice() {
    mNoticeLeft = 0.0;
    if (auto* n = mNotice.Get()) n->SetActive(false);
}

bool SimulatedAdOverlayView::videoShown() const { return mVideo && mVideo->activeSelf(); }
bool SimulatedAdOverlayView::noticeShown() const { return mNotice && mNotice->activeSelf(); }
std::string SimulatedAdOverlayView::countdownText() const { return mCountdown ? mCountdown->text : std::string(); }
std::string SimulatedAdOverlayView::noticeText() const {
    // The texts outlast hiding, so this still returns the last notice; before the first one it is
    // just the line break.
    return (mNoticeTitle ? mNoticeTitle->text : std::string()) + "\n" + (mNoticeBody ? mNoticeBody->text : std::string());
}

// Runs on the root object, which this code leaves active, so the notice can count down while the
// video panel is hidden.
void SimulatedAdOverlayView::Update() {
    double dt = engine::Time::DeltaTime();
    mClock += dt;
    if (videoShown()) {
        float t = static_cast<float>(mClock);
        if (auto* r = mHeroRect.Get()) {
            // Scale swings between 0.94 and 1.06, about once every 2 seconds; the tilt below goes
            // 6 degrees either way at a slower rate, so the two drift apart.
            float bob = 1.0f + 0.06f * std::sin(t * 3.2f);
            r->transform().SetLocalScale({bob, bob, 1.0f});
            r->transform().SetLocalEulerAngles({0.0f, 0.0f, 6.0f * std::sin(t * 1.7f)});
        }
        if (auto* s = mSparkles.Get()) s->transform().SetLocalEulerAngles({0.0f, 0.0f, t * 25.0f});
        // Alpha moves between 0.55 and 0.80: the inner part maps the sine from -1..1 to 0..1.
        if (auto* h = mHalo.Get()) h->color.a = 0.55f + 0.25f * (0.5f + 0.5f * std::sin(t * 2.4f));
    }
    if (noticeShown() && mNoticeLeft > 0.0) {
        mNoticeLeft -= dt;
        // Opaque until the last 0.4 seconds, then fading in step with the time: 0.2 left gives
        // 0.5.
        if (auto* g = mNoticeGroup.Get()) g->alpha = static_cast<float>(std::min(1.0, mNoticeLeft / 0.4));
        if (mNoticeLeft <= 0.0) HideNotice();
    }
}
