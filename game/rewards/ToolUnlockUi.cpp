/*
 * Presents one tool and lets the player claim it for a video or leave. Opening the screen resets
 * the flags and starts the skip timer, while ShowData supplies the tool, its picture and the
 * offer; WatchAd and Placement both read the tool that ShowData stored. Claiming and skipping each
 * set mEnded before raising PhaseEndRequested, so a second press in the same opening does nothing.
 */
#include "game/rewards/ToolUnlockUi.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/progress/Progress.h"
#include "game/rewards/Shake.h"
#include "game/services/AudioController.h"
#include "game/base/DebugLogger.h"
#include "game/services/HapticsManager.h"
#include "game/base/LocalizationLookup.h"
#include "game/services/SoundBank.h"

namespace {
constexpr const char* kToolUnlockUiClass = "ToolUnlockUi";

struct Kind {
    const char* iconPath;
    const char* awardType;
    const char* labelKey;
    const char* labelFallback;
};
// Keeps a family's icon folder, award type and label together. A new family needs a case here and
// a look at ShowData, where whatever is neither filer nor sticker is treated as a machine.
Kind KindOf(ToolFamily family) {
    switch (family) {
        case ToolFamily::Filer: return {"Prefab/Tools/FilerIcons/", "filerClaim", "nail_filer", "Nail File"};
        case ToolFamily::Sticker: return {"Prefab/Tools/StickerIcons/", "stickerClaim", "sticker", "Sticker"};
        case ToolFamily::Machine: return {"Prefab/Tools/MachineIcons/", "machineClaim", "buffer", "Buffer"};
    }
    return {"", "", "", ""};
}
}  // namespace

void ToolUnlockUi::Awake() {
    if (btn_watchAd) mClicks += btn_watchAd->onClick.Subscribe([this] { WatchAd(); });
    if (btn_skip) mClicks += btn_skip->onClick.Subscribe([this] { OnSkipClicked(); });
}

void ToolUnlockUi::OnEnable() {
    mOffers.OnShown();
    mWatching = false;
    mEnded = false;
    if (btn_skip) btn_skip->gameObject().SetActive(false);
    CancelInvoke("ShowSkip");
    Invoke("ShowSkip", kSkipDelay, [this] {
        if (btn_skip && gameObject().activeInHierarchy()) btn_skip->gameObject().SetActive(true);
    });
}

void ToolUnlockUi::OnDisable() {
    mOffers.OnHidden();
    CancelInvoke("ShowSkip");
}

// Built afresh from unlockedTool on each call, so the offer made in ShowData and the video started
// in WatchAd describe the same tool. The location equals the tip jar's; awardType and awardName
// tell the two apart.
RvPlacement ToolUnlockUi::Placement() const {
    const auto family = unlockedTool.Family();
    return RvPlacement{.awardType = family ? KindOf(*family).awardType : "",
                       .awardName = std::string(unlockedTool.Name()),
                       .location = "endOfDayJarClaim"};
}

void ToolUnlockUi::ShowData(const Tool& tool) {
    unlockType = 0;
    unlockedTool = tool;
    if (const auto family = tool.Family()) {
        const Kind kind = KindOf(*family);
        currentToolIndex = tool.Id();
        // A filer gives 1, a sticker 2 and the remaining family 3; the 0 set at the top stays when
        // the tool has no family.
        unlockType = *family == ToolFamily::Filer ? 1 : *family == ToolFamily::Sticker ? 2 : 3;
        auto icon = engine::Resources::Load<engine::Sprite>(std::string(kind.iconPath) + std::string(tool.Name()));
        // Filers have their own picture object, while stickers and machines share img_sticker.
        // Each branch hides the other object, so a picture from an earlier call does not stay
        // beside the new one.
        if (*family == ToolFamily::Filer) {
            if (img_filer) {
                img_filer->SetActive(true);
                if (engine::GameObject* img = img_filer->FindChild("img"))
                    if (auto* image = img->GetComponent<engine::Image>()) image->sprite = icon;
            }
            if (img_sticker) img_sticker->gameObject().SetActive(false);
        } else {
            if (img_filer) img_filer->SetActive(false);
            if (img_sticker) {
                img_sticker->gameObject().SetActive(true);
                img_sticker->sprite = icon;
            }
        }
        if (txt_unlockedTool) txt_unlockedTool->SetText(LocalizationLookup::GetOr(kind.labelKey, kind.labelFallback));
        if (btn_watchAd) {
            btn_watchAd->gameObject().SetActive(true);
            btn_watchAd->interactable = true;
            SetStopShake(btn_watchAd, false);
        }
        mOffers.Offer(btn_watchAd, Placement());
    } else {
        DebugLogger::Log(kToolUnlockUiClass, "ShowData without a tool");
    }
    if (vibration) vibration->TriggerHeavyImpact();
    if (AudioController::instance) AudioController::instance->PlayAudio2(SoundBank::Unlock);
}

void ToolUnlockUi::WatchAd() {
    if (mWatching || mEnded || !unlockedTool.IsValid()) return;
    mWatching = true;
    mOffers.Watch(Placement(), [this] {
        mWatching = false;
        if (mEnded) return;
        if (btn_watchAd) btn_watchAd->interactable = false;
        SetStopShake(btn_watchAd, true);
        mOffers.Untrack(btn_watchAd);
        // Tool level + 1, claimed, flagged and equipped, in that order.
        Progress::Instance().ClaimTool(unlockedTool);
        // The tool is claimed before the event goes out, so listeners already find it in the
        // player's progress.
        mEnded = true;
        PhaseEndRequested.Raise(false);
    }, [this] { mWatching = false; });
}

void ToolUnlockUi::OnSkipClicked() {
    // Leaving is refused while a video is running, so a reward cannot arrive after the skip has
    // ended the phase.
    if (mEnded || mWatching) return;
    mEnded = true;
    PhaseEndRequested.Raise(false);
}
