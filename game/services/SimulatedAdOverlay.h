// What the player sees of the embedded SDK: a full-screen simulated video (a small animated
// advert for the salon, a countdown, a progress bar and a skip control; skipping a rewarded
// video gives no reward) and the small notices of the rating prompt and the privacy and policy
// pages (a card at the bottom that closes itself or on a tap). Built on the 2D interface as one
// top canvas kept across scene loads, made by GameServices::Start. The SDK drives it through the
// SdkPresenter interface; nothing else calls it.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/services/EmbeddedSdk.h"

namespace engine {
class Button;
class CanvasGroup;
class GameObject;
class Image;
class RectTransform;
class Text;
}  // namespace engine

// The overlay's scene side: the objects and their animation. One per run.
class SimulatedAdOverlayView : public engine::Component {
public:
    // Name of the overlay's root object.
    static constexpr const char* kObjectName = "SimulatedAdOverlay";
    // Sort order of its canvas: above every screen of the game.
    static constexpr int kSortOrder = 1000;

    // The run's view; built (hidden) under a new root object kept across scene loads when
    // there is none yet. Call outside interface callbacks (GameServices::Start does).
    static SimulatedAdOverlayView& FindOrCreate();

    // Covers the game with the video for `seconds`; the skip control calls `onSkip`.
    void ShowVideo(SdkPresenter::VideoKind kind, double seconds, std::function<void()> onSkip);
    // Shows the seconds left on the countdown and the progress bar.
    void UpdateVideo(double remaining);
    // Takes the video away.
    void HideVideo();
    // Shows the notice card for `seconds` (a tap closes it sooner).
    void ShowNotice(const std::string& title, const std::string& body, double seconds);
    // Takes the notice away.
    void HideNotice();

    // ---- For tests and tools ----
    bool videoShown() const;
    bool noticeShown() const;
    // The skip (or close) control of the video.
    engine::Button* skipButton() const { return mSkip.Get(); }
    // The notice card, which closes on a tap.
    engine::Button* noticeButton() const { return mNoticeButton.Get(); }
    // The countdown as shown ("Reward in 3").
    std::string countdownText() const;
    // The notice's title and body, one line break between.
    std::string noticeText() const;

    void Update() override;

private:
    void Build();

    engine::Handle<engine::GameObject> mVideo, mNotice;
    engine::Handle<engine::Text> mCountdown, mSkipLabel, mHeadline, mTagline, mNoticeTitle, mNoticeBody;
    engine::Handle<engine::Image> mProgress, mHero, mHalo;
    engine::Handle<engine::RectTransform> mHeroRect, mSparkles;
    engine::Handle<engine::Button> mSkip, mNoticeButton;
    engine::Handle<engine::CanvasGroup> mNoticeGroup;
    engine::Subscription mSkipClick, mNoticeClick;
    std::function<void()> mOnSkip;
    SdkPresenter::VideoKind mKind = SdkPresenter::VideoKind::Rewarded;
    double mTotal = 1.0, mRemaining = 0.0, mNoticeLeft = 0.0, mClock = 0.0;
};
