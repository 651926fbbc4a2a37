/*
 * Moves the view between fixed shots by switching camera objects on and off, and keeps one
 * background controller alive across scene loads. The play operations form a chain in which each
 * turns off only the shot the step before it left on, so they rely on being called in play order.
 * The decoration listeners rely on no such order, because they clear the play shots first. The
 * background controller wakes once its image is in place, then records each banner height it is
 * told.
 */
#include "game/stage/CameraManager.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/base/DebugLogger.h"
#include "game/services/VeskManager.h"
#include "game/stage/CameraRig.h"
#include "game/base/Switches.h"

namespace {
// Set in Awake and cleared in OnDestroy by the same controller, so a rejected duplicate never
// disturbs it.
BackgroundController* gBackground = nullptr;
}  // namespace

void CameraManager::Start() {
    // The desktop platform paces frames by the display; the wanted rate is logged for the record.
    DebugLogger::Log("CameraManager", "Start", "targetFrameRate", kTargetFrameRate);
}

// Drops the scene's listeners so that no event calls into a destroyed manager.
void CameraManager::OnDestroy() { listeners.Clear(); }

// Turns off only `off`, without checking that it was the live shot; any other active shot stays
// on. Filing, for example, runs cam1 to cam3, cam3 to cam4, then cam4 back to cam3.
void CameraManager::Switch(const char* operation, engine::GameObject* off, engine::GameObject* on) {
    DebugLogger::Log("CameraManager", operation);
    SetActive(off, false);
    SetActive(on, true);
}

void CameraManager::FilingCamera1() { Switch("FilingCamera1", cam1, cam3); }
void CameraManager::FilingCamera2() { Switch("FilingCamera2", cam3, cam4); }
void CameraManager::EndFiling() { Switch("EndFiling", cam4, cam3); }
void CameraManager::EndStencilPattern() { Switch("EndStencilPattern", cam3, cam1); }
void CameraManager::EndStencilColor() { Switch("EndStencilColor", cam3, cam5); }
void CameraManager::CelebrationScreen() { Switch("CelebrationScreen", cam5, cam5_1); }
void CameraManager::EndCelebrationCam() { Switch("EndCelebrationCam", cam5_1, cam6); }
void CameraManager::EndScoringCam() { Switch("EndScoringCam", cam6, cam1); }

void CameraManager::CharacterSittingCam() {
    // Set before the switch so that the blend it triggers already takes 1 s. The value remains the
    // brain's default until something sets another.
    CameraRig::SetDefaultBlendTime(mainCamera, kSalonBlendTime);
    Switch("CharacterSittingCam", character_cam1, character_cam2);
}

void CameraManager::CharacterStandingCam() {
    CameraRig::SetDefaultBlendTime(mainCamera, kSalonBlendTime);
    Switch("CharacterStandingCam", character_cam2, character_cam1);
}

void CameraManager::DeactivateAllCameras() {
    DebugLogger::Log("CameraManager", "DeactivateAllCameras");
    for (engine::GameObject* cam : {cam1, cam2, cam3, cam4, cam5, cam6, camPainting, camMarblePainting})
        SetActive(cam, false);
}

void CameraManager::OnPaintingStartRequested() {
    DeactivateAllCameras();
    SetActive(camPainting, true);
}

void CameraManager::OnBluringStartRequested() {
    DeactivateAllCameras();
    SetActive(cam3, true);
}

void CameraManager::OnMarbleStepStarted(int subState) {
    // Other sub-steps return before anything is turned off, so the current shot stays: a start
    // with 2 (dipping) changes nothing here, and only the finish of 2 brings cam3 back.
    if (subState != kMarblePouring) return;
    DeactivateAllCameras();
    SetActive(camMarblePainting, true);
}

void CameraManager::OnMarbleStepFinished(int subState) {
    if (subState != kMarbleDipping) return;
    DeactivateAllCameras();
    SetActive(cam3, true);
}

BackgroundController* BackgroundController::Instance() { return gBackground; }

void BackgroundController::Awake() {
    // A second controller leaves before it takes the rectangle or subscribes, so the first stays
    // the only listener.
    if (gBackground && gBackground != this) {
        DebugLogger::Log("BackgroundController", "Awake -> another controller exists; this one goes");
        engine::Destroy(&gameObject());
        return;
    }
    gBackground = this;
    if (!gameObject().transform().parent()) gameObject().scene().DontDestroyOnLoad(gameObject());
    if (backgroundImage) backgroundRect = backgroundImage->GetComponent<engine::RectTransform>();
    mBannerSub = VeskBanners::OnStatusChangeEvent().Subscribe([this](int height) { ShowBannersBackground(height); });
}

void BackgroundController::OnDestroy() {
    // The listener captures `this`, so it must go before the controller does.
    mBannerSub.Reset();
    if (gBackground == this) gBackground = nullptr;
}

void BackgroundController::ShowBannersBackground(int adHeight) {
    DebugLogger::Log("BackgroundController", "ShowBannersBackground", "adHeight", adHeight);
    lastBannerHeight = adHeight;
}

BackgroundController* BuildBackgroundController() {
    auto& go = engine::CreateGameObject("BackgroundController");
    // Kept inactive while it is put together, because Awake reads backgroundImage; activating it
    // at the end wakes it with the field set.
    go.SetActive(false);
    engine::RectTransform::Of(go);
    go.AddComponent<engine::Canvas>().sortOrder = 0;
    auto& image = engine::CreateUiObject("img_background", &go.transform());
    image.StretchHorizontally(0.0f, 0.0f);
    // With the pivot on the bottom edge, added height extends the strip upward.
    image.pivot = {0.5f, 0.0f};
    auto& img = image.gameObject().AddComponent<engine::Image>();
    img.color = {1.0f, 0.925f, 0.95f, 1.0f};
    img.raycastTarget = false;
    auto& controller = go.AddComponent<BackgroundController>();
    controller.backgroundImage = &image.gameObject();
    go.SetActive(true);
    // Awake may have rejected the new controller, so this returns the registered one, which can be
    // an older object.
    return BackgroundController::Instance();
}
