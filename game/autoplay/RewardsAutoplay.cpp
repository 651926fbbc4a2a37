/*
 * Picks the next tap on whichever reward screen is up. Next waits out videos, finds the shown
 * screen, lets TakesVideo settle the path for this visit, and then looks for that screen's
 * buttons. A button that cannot be pressed yields no gesture, and the search is made again on the
 * next call. The choice of path lasts until another screen shows or none does.
 */
#include "game/autoplay/RewardsAutoplay.h"

#include <algorithm>
#include <cstdlib>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "game/services/VeskManager.h"

namespace {
constexpr const char* kRoot = "RewardCanvas/RewardUi/";
// The order is the priority: if two screens are visible at once, the earlier one is played.
constexpr const char* kScreens[] = {"CelebrationUi", "ScoringUi", "ItemUnlockUi", "ToolUnlockUi",
                                    "TipJarUi",      "SpinWheelUi", "MiniShopUi",  "StorePopupUi"};

std::string PathOf(const std::string& screen, const char* element) { return std::string(kRoot) + screen + "/" + element; }

// The centre of a button the player can press now: shown and clickable.
std::optional<glm::vec2> Pressable(engine::Scene& scene, const std::string& path) {
    engine::GameObject* obj = AutoplayView::Visible(scene, path);
    if (!obj) return std::nullopt;
    auto* button = obj->GetComponent<engine::Button>();
    // Only a button that refuses clicks is ruled out; a visible object without a Button on it
    // still counts.
    if (button && !button->IsInteractable()) return std::nullopt;
    return AutoplayView::UiPoint(scene, path);
}

std::optional<Gesture> TapThen(std::optional<glm::vec2> at) {
    if (!at) return std::nullopt;
    return Gesture::Tap(*at).Then(Gesture::Wait(RewardsAutoplay::kSettleFrames));
}
}  // namespace

double RewardsAutoplay::VideoChanceFromArgs(const std::vector<std::string>& gameArgs) {
    // The prefix is 12 characters long. A value of 3 is clamped to 1, and text that is no number
    // reads as 0.
    for (const std::string& arg : gameArgs)
        if (arg.rfind("autoplay-rv=", 0) == 0) return std::clamp(std::atof(arg.c_str() + 12), 0.0, 1.0);
    return 0.5;
}

std::string RewardsAutoplay::ShownScreen(engine::Scene& scene) const {
    for (const char* screen : kScreens)
        if (AutoplayView::Visible(scene, std::string(kRoot) + screen)) return screen;
    return {};
}

bool RewardsAutoplay::TakesVideo(AutoplayContext& context, const std::string& screen) {
    // Rolls once on arrival, as a roll on each call would let the player waver between the paths.
    // Next clears mScreen when no screen shows, so a later visit to the same screen rolls again.
    if (screen != mScreen) {
        mScreen = screen;
        mVideo = context.Chance(videoChance);
        mSpunAgain = false;
    }
    return mVideo;
}

std::optional<Gesture> RewardsAutoplay::Next(AutoplayContext& context) {
    engine::Scene& scene = context.scene;
    // A video on screen: wait for it to end.
    if (VeskManager::Instance().IsAdPlaying()) return std::nullopt;
    const std::string screen = ShownScreen(scene);
    if (screen.empty()) {
        mScreen.clear();
        return std::nullopt;
    }
    const bool video = TakesVideo(context, screen);
    auto tap = [&](const char* element) { return Pressable(scene, PathOf(screen, element)); };
    // One video try per screen: when it was declined (or skipped) the screen is still here, and
    // the player goes on the free way.
    auto watch = [&](const char* element) -> std::optional<glm::vec2> {
        auto at = tap(element);
        // Spent only when there is a button to tap; a video that is not ready yet can still be
        // taken on a later call.
        if (at) mVideo = false;
        return at;
    };

    if (screen == "CelebrationUi" || screen == "ItemUnlockUi")
        return TapThen(screen == "CelebrationUi" ? tap("btn_next") : tap("btn_continue"));
    if (screen == "ScoringUi") {
        if (video) {
            if (auto at = watch("card/normalPanel/btn_watchAd")) return TapThen(at);
            if (auto at = watch("card/vipPanel/btn_VipWatchAd")) return TapThen(at);
        }
        return TapThen(tap("btn_skip"));
    }
    if (screen == "ToolUnlockUi" || screen == "TipJarUi") {
        if (video)
            if (auto at = watch("btn_watchAd")) return TapThen(at);
        return TapThen(tap("btn_skip"));
    }
    if (screen == "SpinWheelUi") {
        if (auto at = tap("spinWheel_panle/firstSpin_btn")) return TapThen(at);
        // This offer is limited by mSpunAgain instead of `watch`. A video visit goes first spin,
        // spin again, no thanks; a free one skips the middle step.
        if (video && !mSpunAgain)
            if (auto at = tap("rewardPopUp_panle/spinAgain_btn")) {
                mSpunAgain = true;
                return TapThen(at);
            }
        return TapThen(tap("rewardPopUp_panle/noThanksButton"));
    }
    // The shops: close.
    return TapThen(tap("card/btn_close"));
}
