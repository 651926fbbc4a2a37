// The game's fixed camera shots: the virtual cameras of the play steps and of the salon, turned
// on and off only from here (each operation turns one shot off and another on, and the camera
// rig blends the main camera to the most recently activated live shot). Also sets the target
// frame rate when it starts. Placements of the shots come from the scene (StageLayout.h).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine {
class GameObject;
class RectTransform;
}

class CameraManager : public engine::Component {
public:
    // The target frame rate set when the manager starts.
    static constexpr int kTargetFrameRate = 60;
    // Blend time of the two salon shots, seconds.
    static constexpr float kSalonBlendTime = 1.0f;

    engine::GameObject* cam1 = nullptr;               // main play shot
    engine::GameObject* cam2 = nullptr;               // a further play shot, only ever turned off
    engine::GameObject* cam3 = nullptr;               // first filing side view / decoration close-up
    engine::GameObject* cam4 = nullptr;               // second filing side view
    engine::GameObject* cam5 = nullptr;               // after the decoration step
    engine::GameObject* cam5_1 = nullptr;             // celebration
    engine::GameObject* cam6 = nullptr;               // scoring
    engine::GameObject* camPainting = nullptr;        // polish painting
    engine::GameObject* camMarblePainting = nullptr;  // marble painting
    engine::GameObject* character_cam1 = nullptr;     // salon, customer standing
    engine::GameObject* character_cam2 = nullptr;     // salon, customer seated
    engine::GameObject* mainCamera = nullptr;         // the main camera with the rig's brain

    // Filing, first side: cam1 off, cam3 on.
    void FilingCamera1();
    // Filing, second side: cam3 off, cam4 on.
    void FilingCamera2();
    // End of filing: cam4 off, cam3 on.
    void EndFiling();
    // The stencil brush comes in: cam3 off, cam1 on.
    void EndStencilPattern();
    // The decoration phase ends: cam3 off, cam5 on.
    void EndStencilColor();
    // The celebration begins: cam5 off, cam5_1 on.
    void CelebrationScreen();
    // The celebration ends: cam5_1 off, cam6 on.
    void EndCelebrationCam();
    // The scoring ends: cam6 off, cam1 on.
    void EndScoringCam();
    // The customer sat down: default blend 1 s, character_cam1 off, character_cam2 on.
    void CharacterSittingCam();
    // A customer walks out: default blend 1 s, character_cam2 off, character_cam1 on.
    void CharacterStandingCam();
    // Turns off every play shot (not cam5_1 and not the salon shots).
    void DeactivateAllCameras();

    // Listeners of the decoration steps' events (subscribed when those steps exist in the scene).
    // Polish painting starts: all play shots off, camPainting on.
    void OnPaintingStartRequested();
    // Blurring starts: all play shots off, cam3 on.
    void OnBluringStartRequested();
    // Marble sub-step values as the marble painting step numbers them.
    static constexpr int kMarblePouring = 1;
    static constexpr int kMarbleDipping = 2;
    // A marble sub-step started: for pouring, all play shots off and camMarblePainting on.
    void OnMarbleStepStarted(int subState);
    // A marble sub-step finished: for dipping, all play shots off and cam3 on.
    void OnMarbleStepFinished(int subState);

    // Listeners added when the manager starts, removed when it goes (set by the scene wiring).
    engine::Subscriptions listeners;

    void Start() override;
    void OnDestroy() override;

private:
    void Switch(const char* operation, engine::GameObject* off, engine::GameObject* on);
};

// Stays alive across scene loads and keeps the background image behind the banner.
class BackgroundController : public engine::Component {
public:
    // The live controller, or nullptr.
    static BackgroundController* Instance();

    // The background image object (set by the scene).
    engine::GameObject* backgroundImage = nullptr;
    // Its rectangle, taken when the controller is set up.
    engine::RectTransform* backgroundRect = nullptr;
    // The last banner height received.
    int lastBannerHeight = 0;

    // Listener of the banner's status changes; keeps the height and does nothing else.
    void ShowBannersBackground(int adHeight);

    void Awake() override;
    void OnDestroy() override;

private:
    engine::Subscription mBannerSub;
};

// Makes the one background controller with its background image (a strip along the bottom of
// the view, behind the banner; no height while there is no banner), the image set before the
// controller wakes so that it takes its rectangle. Returns the live controller.
BackgroundController* BuildBackgroundController();

// Marks the salon scene's root; carries no data and no behaviour.
class CameraState : public engine::Component {};
