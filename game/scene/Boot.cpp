#include "game/scene/Boot.h"

#include "engine/anim/Animator.h"
#include "engine/anim/TweenSystem.h"
#include "engine/camera/CameraRig.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/PointerRaycaster.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UiSystem.h"
#include "game/assets/HandAssets.h"
#include "game/assets/ItemSprites.h"
#include "game/assets/NailArtAssets.h"
#include "game/assets/Palette.h"
#include "game/assets/RewardSprites.h"
#include "game/assets/SalonAssets.h"
#include "game/assets/ToolSprites.h"
#include "game/assets/UiSprites.h"
#include "game/scene/MainScene.h"
#include "game/services/SoundBank.h"
#include "game/services/SplashScreen.h"
#include "game/stage/CustomerFigure.h"

namespace game {

namespace {
// The generated art the main scene's build uses that takes longest to make, each piece kept once
// made: the hand's two poses, the tool icons, the reward screens' pictures, the decoration
// panel's accessories, the item pictures and the interface icons.
std::vector<std::function<void()>> MainSceneWarmUp() {
    std::vector<std::function<void()>> steps;
    steps.push_back([] { HandAssets::HandMesh(HandAssets::HandPose::Relaxed); });
    steps.push_back([] { HandAssets::HandMesh(HandAssets::HandPose::Spread); });
    for (int i = 0; i < EnumCount<Filing>(); ++i) steps.push_back([i] { ToolSprites::Icon(Tool(static_cast<Filing>(i))); });
    for (int i = 0; i < EnumCount<Sticker>(); ++i) steps.push_back([i] { ToolSprites::Icon(Tool(static_cast<Sticker>(i))); });
    for (int i = 0; i < EnumCount<Machine>(); ++i) steps.push_back([i] { ToolSprites::Icon(Tool(static_cast<Machine>(i))); });
    for (auto make : {&RewardSprites::WheelFace, &RewardSprites::Rays, &RewardSprites::TipJar, &RewardSprites::Star,
                      &RewardSprites::StarSlot, &RewardSprites::WheelPointer, &RewardSprites::Camera})
        steps.push_back([make] { make(); });
    for (int k = 0; k < NailArtAssets::kNormalAccessoryCount; ++k) steps.push_back([k] { NailArtAssets::AccessoryIcon(false, k); });
    for (int k = 0; k < NailArtAssets::kVipAccessoryCount; ++k) steps.push_back([k] { NailArtAssets::AccessoryIcon(true, k); });
    for (int i = 0; i < EnumCount<NailShape>(); ++i)
        steps.push_back([i] {
            ItemSprites::NailShapeImage(static_cast<NailShape>(i));
            ItemSprites::RequestNail(static_cast<NailShape>(i));
        });
    for (int i = 0; i < EnumCount<Powder>(); ++i) steps.push_back([i] { ItemSprites::PowderTin(static_cast<Powder>(i)); });
    for (int i = 0; i <= static_cast<int>(UiSprites::Icon::Page); ++i)
        steps.push_back([i] { UiSprites::Get(static_cast<UiSprites::Icon>(i)); });
    return steps;
}
}  // namespace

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

    // The splash scene starts the services, makes the main scene's generated art a piece a frame
    // (in a window or a browser) and loads "MainScene" once that and the remote configuration are in.
    SplashScreen::SetWarmUp(MainSceneWarmUp());
    RegisterSplashScene(runtime);
    runtime.RegisterScene("MainScene", [] { BuildMainScene(); });
    runtime.LoadSceneNow(SplashScreen::kSceneName);
}

}  // namespace game
