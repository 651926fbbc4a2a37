/*
 * Runs the splash scene and draws the app icon's scene. The builders registered with the runtime
 * create the UI objects, and the component added to the splash's root then waits for two
 * conditions, the remote-configuration report and the end of the warm-up. Both the report handler
 * and the frame update end in LoadWhenReady, which asks for the next scene once, whichever
 * condition is met last. The component reaches its bar and dots by object path, so the names given
 * in the builder and the paths looked up in Awake and Update must agree.
 */
#include "game/services/SplashScreen.h"

#include <chrono>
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

// The list outlives any one SplashScreen, so it can be filled before the scene exists. Being a
// function-local static, it is constructed on first use, whatever order the program's other
// statics start in.
std::vector<std::function<void()>>& WarmUpSteps() {
    static std::vector<std::function<void()>> steps;
    return steps;
}
}  // namespace

// Replaces the whole list. Awake decides from it whether there is a warm-up, so it must be set by
// then. The count of finished pieces lives in the component, so another splash built in the same
// process runs every piece again.
void SplashScreen::SetWarmUp(std::vector<std::function<void()>> steps) { WarmUpSteps() = std::move(steps); }

void SplashScreen::Awake() {
    engine::Runtime* rt = engine::Runtime::Current();
    // Decided once: without a runtime, in a headless run or with an empty list there is no
    // warm-up, and only the remote report holds back the load.
    mWarmUp = rt && !rt->platform().Headless() && !WarmUpSteps().empty();
    if (engine::GameObject* bar = gameObject().FindChild("Canvas/Bar")) bar->SetActive(mWarmUp);
    // The handler captures this, so the subscription is kept in mReady and dropped in OnDestroy;
    // otherwise a later report would call into a destroyed component.
    mReady = Lumo_RemoteConfigHelper::OnRemoteReady.Subscribe([this] { OnRemoteReady(); });
}

void SplashScreen::Start() {
    // The report may have come before this scene was built.
    if (Lumo_RemoteConfigHelper::Instance().triggered) OnRemoteReady();
}

void SplashScreen::OnDestroy() { mReady.Reset(); }

// May run more than once, from the event and from Start's check; setting the flag again is
// harmless, and mLoading stops a second load.
void SplashScreen::OnRemoteReady() {
    mRemoteReady = true;
    LoadWhenReady();
}

void SplashScreen::LoadWhenReady() {
    // With 12 pieces and 5 done, a report only sets mRemoteReady and returns here; the load then
    // follows from Update after the twelfth piece.
    if (mLoading || !mRemoteReady || (mWarmUp && mWarmedUp < WarmUpSteps().size())) return;
    mLoading = true;
    DebugLogger::Log(kSplashScreenClass, "OnRemoteReady -> loading", "scene", kNextScene);
    engine::SceneManager::LoadScene(kNextScene);
}

void SplashScreen::Update() {
    // A piece of the warm-up at least, and more while the frame has time for it.
    const auto& steps = WarmUpSteps();
    if (mWarmUp && mWarmedUp < steps.size()) {
        const auto start = std::chrono::steady_clock::now();
        // The time is checked after a piece, never during it, so a long piece can overrun the
        // budget but progress is made every frame. With pieces of 10 ms and the budget of 25 ms,
        // the checks at 10 and 20 ms go on and the one at 30 ms stops, which makes three pieces a
        // frame.
        do {
            steps[mWarmedUp++]();
        } while (mWarmedUp < steps.size() &&
                 std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() < kWarmUpSecondsPerFrame);
        // The fill's right anchor is the finished share of the pieces: 3 of 12 gives 0.25, a
        // quarter of the track. The cast to float comes before the division, which would otherwise
        // give 0 until the last piece.
        if (engine::GameObject* fill = gameObject().FindChild("Canvas/Bar/Fill"))
            if (auto* rect = fill->GetComponent<engine::RectTransform>())
                rect->anchorMax.x = static_cast<float>(mWarmedUp) / static_cast<float>(steps.size());
        // The remote report may have come while pieces were left, and nothing else would try the
        // load again after the last one.
        LoadWhenReady();
    }

    // The loading dots breathe one after another.
    mClock += engine::Time::DeltaTime();
    engine::GameObject* dots = gameObject().FindChild("Canvas/Dots");
    if (!dots) return;
    int i = 0;
    for (engine::Transform* dot : dots->transform().children()) {
        // The sine is brought to 0..1 and then to a scale of 0.7..1.0. At 5 radians a second a
        // breath takes about 1.26 s, and each dot trails the one before it by 0.9 radians, or 0.18
        // s. At clock 0 the first dot stands at 0.85.
        float s = 0.7f + 0.3f * (0.5f + 0.5f * std::sin(static_cast<float>(mClock) * 5.0f - 0.9f * static_cast<float>(i++)));
        dot->SetLocalScale({s, s, 1.0f});
    }
}

namespace {
// The white badge with the polish bottle: the splash's emblem, and the app's icon.
void Badge(engine::Transform& parent, float diameter, glm::vec2 offset) {
    // Every measure is a share of the diameter, so the emblem looks the same at any size: at 360
    // the corner radius is 180, which makes the square a circle, and the icon is 230.4 wide.
    auto& badge = engine::CreateUiObject("Badge", &parent);
    badge.CenterIn({diameter, diameter}, offset);
    auto& badgeImg = badge.gameObject().AddComponent<engine::Image>();
    badgeImg.color = Palette::White;
    badgeImg.cornerRadius = diameter * 0.5f;
    badgeImg.shadow = {.color = Palette::Shadow, .offset = {0.0f, -diameter * 0.04f}, .blur = diameter * 0.1f};
    auto& icon = engine::CreateUiObject("Icon", &badge.transform());
    icon.CenterIn({diameter * 0.64f, diameter * 0.64f});
    auto& iconImg = icon.gameObject().AddComponent<engine::Image>();
    iconImg.sprite = UiSprites::Get(UiSprites::Icon::Polish);
    iconImg.preserveAspect = true;
}
}  // namespace

void RegisterSplashScene(engine::Runtime& runtime) {
    runtime.RegisterScene(SplashScreen::kSceneName, [] { BuildSplashScene(); });
    runtime.RegisterScene(kAppIconScene, [] { BuildAppIconScene(); });
}

// Only a canvas, a background and the badge: neither GameServices nor the SplashScreen component
// is started here, so the picture stays still and leads to no other scene.
void BuildAppIconScene() {
    engine::Runtime* rt = engine::Runtime::Current();
    engine::UiSystem::Install(*rt);
    engine::GameObject& canvasObj = rt->scene().CreateObject("Canvas");
    canvasObj.AddComponent<engine::Canvas>();
    auto& bg = engine::CreateUiObject("Background", &canvasObj.transform());
    bg.StretchToParent();
    bg.gameObject().AddComponent<engine::Image>().color = Palette::PinkLight;
    // The square in the middle of the 9:16 view is the icon: the badge fills 62 % of it, inside
    // the circle a launcher may cut a maskable icon to.
    Badge(canvasObj.transform(), 1080.0f * 0.62f, {0.0f, 0.0f});
}

void BuildSplashScene() {
    engine::Runtime* rt = engine::Runtime::Current();
    GameServices::Start();
    engine::UiSystem::Install(*rt);

    // FindChild paths such as "Canvas/Bar/Fill" start from this object. A renamed child would not
    // be found, and the null checks in Awake and Update would pass over it silently.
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
        // Half the width makes a circle only because each blob's size is square.
        img.cornerRadius = b.size.x * 0.5f;
    }

    Badge(canvasObj.transform(), 360.0f, {0.0f, 260.0f});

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
        // Centres at -70, 0 and 70 leave 26 units between dots 44 wide.
        dot.CenterIn({44.0f, 44.0f}, {-70.0f + 70.0f * static_cast<float>(i), 0.0f});
        auto& img = dot.gameObject().AddComponent<engine::Image>();
        img.color = dotColors[i];
        img.cornerRadius = 22.0f;
    }

    // How far the warm-up got (shown only when there is one, see SplashScreen::Awake).
    auto& bar = engine::CreateUiObject("Bar", &canvasObj.transform());
    bar.AnchorAt({0.5f, 0.0f}, {460.0f, 24.0f}, {0.0f, 170.0f});
    auto& track = bar.gameObject().AddComponent<engine::Image>();
    track.color = Palette::White;
    track.cornerRadius = 12.0f;
    auto& fill = engine::CreateUiObject("Fill", &bar.transform());
    fill.StretchToParent();
    // Starts empty, to match no pieces done; Update moves this anchor towards 1.
    fill.anchorMax.x = 0.0f;
    auto& fillImg = fill.gameObject().AddComponent<engine::Image>();
    fillImg.color = Palette::Pink;
    fillImg.cornerRadius = 12.0f;

    // Added after the whole tree is built, because Awake looks up the bar and switches it on or
    // off.
    root.AddComponent<SplashScreen>();
}
