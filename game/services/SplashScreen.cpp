#include "game/services/SplashScreen.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/Ui.h"
#include "game/assets/Palette.h"
#include "game/assets/UiSprites.h"
#include "game/base/DebugLogger.h"
#include "game/services/GameServices.h"
#include "game/services/LocalizedText.h"
#include "game/services/RemoteConfigHelper.h"

namespace {
constexpr const char* kSplashScreenClass = "SplashScreen";
}

void SplashScreen::Awake() {
    mReady = Lumo_RemoteConfigHelper::OnRemoteReady.Subscribe([this] { OnRemoteReady(); });
}

void SplashScreen::Start() {
    // The report may have come before this scene was built.
    if (Lumo_RemoteConfigHelper::Instance().triggered) OnRemoteReady();
}

void SplashScreen::OnDestroy() { mReady.Reset(); }

void SplashScreen::OnRemoteReady() {
    if (mLoading) return;
    mLoading = true;
    DebugLogger::Log(kSplashScreenClass, "OnRemoteReady -> loading", "scene", kNextScene);
    engine::SceneManager::LoadScene(kNextScene);
}

void SplashScreen::Update() {
    // The loading dots breathe one after another.
    mClock += engine::Time::DeltaTime();
    engine::GameObject* dots = gameObject().FindChild("Canvas/Dots");
    if (!dots) return;
    int i = 0;
    for (engine::Transform* dot : dots->transform().children()) {
        float s = 0.7f + 0.3f * (0.5f + 0.5f * std::sin(static_cast<float>(mClock) * 5.0f - 0.9f * static_cast<float>(i++)));
        dot->SetLocalScale({s, s, 1.0f});
    }
}

void RegisterSplashScene(engine::Runtime& runtime) { runtime.RegisterScene(SplashScreen::kSceneName, [] { BuildSplashScene(); }); }

void BuildSplashScene() {
    engine::Runtime* rt = engine::Runtime::Current();
    GameServices::Start();
    engine::UiSystem::Install(*rt);

    engine::GameObject& root = rt->scene().CreateObject("Splash");
    engine::GameObject& canvasObj = rt->scene().CreateObject("Canvas", &root.transform());
    canvasObj.AddComponent<engine::Canvas>();

    auto& bg = engine::CreateUiObject("Background", &canvasObj.transform());
    bg.StretchToParent();
    bg.gameObject().AddComponent<engine::Image>().color = Palette::PinkLight;

    // Soft circles in the corners.
    const struct {
        glm::vec2 anchor, size, offset;
        glm::vec4 color;
    } blobs[] = {
        {{0.0f, 1.0f}, {700.0f, 700.0f}, {-160.0f, 140.0f}, Palette::Rgb(255, 190, 214, 255)},
        {{1.0f, 0.0f}, {820.0f, 820.0f}, {220.0f, -200.0f}, Palette::Rgb(214, 200, 255, 255)},
        {{1.0f, 1.0f}, {360.0f, 360.0f}, {80.0f, -260.0f}, Palette::Rgb(255, 232, 170, 255)},
    };
    for (const auto& b : blobs) {
        auto& blob = engine::CreateUiObject("Blob", &canvasObj.transform());
        blob.AnchorAt(b.anchor, b.size, b.offset);
        auto& img = blob.gameObject().AddComponent<engine::Image>();
        img.color = b.color;
        img.cornerRadius = b.size.x * 0.5f;
    }

    auto& badge = engine::CreateUiObject("Badge", &canvasObj.transform());
    badge.CenterIn({360.0f, 360.0f}, {0.0f, 260.0f});
    auto& badgeImg = badge.gameObject().AddComponent<engine::Image>();
    badgeImg.color = Palette::White;
    badgeImg.cornerRadius = 180.0f;
    badgeImg.shadow = {.color = Palette::Shadow, .offset = {0.0f, -14.0f}, .blur = 36.0f};
    auto& icon = engine::CreateUiObject("Icon", &badge.transform());
    icon.CenterIn({230.0f, 230.0f});
    auto& iconImg = icon.gameObject().AddComponent<engine::Image>();
    iconImg.sprite = UiSprites::Get(UiSprites::Icon::Polish);
    iconImg.preserveAspect = true;

    auto& title = engine::CreateUiObject("Title", &canvasObj.transform());
    title.StretchHorizontally(0.5f, 180.0f, -20.0f, 60.0f, 60.0f);
    auto& titleText = title.gameObject().AddComponent<engine::Text>();
    titleText.text = "Nail Salon";
    titleText.fontSize = 130.0f;
    titleText.bold = true;
    titleText.color = Palette::PinkDark;
    titleText.bestFit = true;
    titleText.shadow = {.color = glm::vec4(1.0f, 1.0f, 1.0f, 0.9f), .offset = {0.0f, -6.0f}};
    LocalizedText::Attach(titleText, "game_title").Apply();

    auto& loading = engine::CreateUiObject("Loading", &canvasObj.transform());
    loading.StretchHorizontally(0.0f, 80.0f, 330.0f, 60.0f, 60.0f);
    auto& loadingText = loading.gameObject().AddComponent<engine::Text>();
    loadingText.fontSize = 48.0f;
    loadingText.color = Palette::PlumSoft;
    LocalizedText::Attach(loadingText, "loading").Apply();

    auto& dots = engine::CreateUiObject("Dots", &canvasObj.transform());
    dots.AnchorAt({0.5f, 0.0f}, {220.0f, 60.0f}, {0.0f, 240.0f});
    const glm::vec4 dotColors[] = {Palette::Pink, Palette::Lavender, Palette::Mint};
    for (int i = 0; i < 3; ++i) {
        auto& dot = engine::CreateUiObject("Dot", &dots.transform());
        dot.CenterIn({44.0f, 44.0f}, {-70.0f + 70.0f * static_cast<float>(i), 0.0f});
        auto& img = dot.gameObject().AddComponent<engine::Image>();
        img.color = dotColors[i];
        img.cornerRadius = 22.0f;
    }

    root.AddComponent<SplashScreen>();
}
