#include "game/scene/Boot.h"

#include "engine/anim/Animator.h"
#include "engine/anim/TweenSystem.h"
#include "engine/camera/CameraRig.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/PointerRaycaster.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UiSystem.h"
#include "game/assets/ItemSprites.h"
#include "game/assets/NailArtAssets.h"
#include "game/assets/Palette.h"
#include "game/assets/SalonAssets.h"
#include "game/scene/MainScene.h"
#include "game/services/SoundBank.h"
#include "game/services/SplashScreen.h"
#include "game/stage/CustomerFigure.h"

namespace game {

void Boot(engine::Runtime& runtime) {
    // The engine layers that run every frame.
    engine::Renderer::Install(runtime);
    engine::UiSystem::Install(runtime);
    engine::TweenSystem::Install(runtime);
    engine::AnimatorSystem::Install(runtime);
    engine::CameraSystem::Install(runtime);
    engine::PhysicsSystem::Install(runtime);
    engine::PointerRaycaster::Install(runtime);
    // Where a window's shape leaves room around the game view, the game's own soft pink shows.
    if (engine::GameView* view = engine::GameView::Current()) view->surroundColor = Palette::PinkLight;

    // The generated assets under their resource paths.
    SoundBank::RegisterAll();
    ItemSprites::RegisterAll();
    NailArtAssets::RegisterAll();
    SalonAssets::RegisterAll();
    CustomerFigure::RegisterPrefabs();

    // The splash scene starts the services and loads "MainScene" once the remote configuration is in.
    RegisterSplashScene(runtime);
    runtime.RegisterScene("MainScene", [] { BuildMainScene(); });
    runtime.LoadSceneNow(SplashScreen::kSceneName);
}

}  // namespace game
