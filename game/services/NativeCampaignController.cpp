/*
 * Builds a dimmed full-screen overlay that starts hidden, and keeps one controller per run. Create
 * assembles the canvas, background and picture and hands the last two to the controller as
 * handles; Awake claims the shared instance or removes the newcomer, Start hides the background
 * again, and disabling goes through Hide_NC.
 */
#include "game/services/NativeCampaignController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/ui/Ui.h"
#include "game/base/DebugLogger.h"

namespace {
constexpr const char* kNativeCampaignControllerClass = "NativeCampaignController";
constexpr int kSortOrder = 900;
}  // namespace

NativeCampaignController& NativeCampaignController::Create() {
    engine::Runtime* rt = engine::Runtime::Current();
    engine::UiSystem::Install(*rt);
    engine::GameObject& root = rt->scene().CreateObject(kObjectName);
    rt->scene().DontDestroyOnLoad(root);
    root.AddComponent<engine::Canvas>().sortOrder = kSortOrder;
    auto& bg = engine::CreateUiObject("NativeCampaignBg", &root.transform());
    bg.StretchToParent();
    bg.gameObject().AddComponent<engine::Image>().color = glm::vec4(0.0f, 0.0f, 0.0f, 0.6f);
    auto& picture = engine::CreateUiObject("NativeCampaignRawImage", &bg.transform());
    picture.CenterIn({900.0f, 1400.0f});
    auto& image = picture.gameObject().AddComponent<engine::Image>();
    auto& nc = root.AddComponent<NativeCampaignController>();
    // Awake uses neither handle, since they are filled only after AddComponent returns.
    nc.NativeCampaignBg = &bg.gameObject();
    nc.NativeCampaignRawImage = &image;
    bg.gameObject().SetActive(false);
    return nc;
}

void NativeCampaignController::Awake() {
    if (instance && instance != this) {
        DebugLogger::Log(kNativeCampaignControllerClass, "Awake: an overlay exists already, removing this one");
        engine::Destroy(this);
        return;
    }
    instance = this;
    // Only the controller that claimed the instance sets this, so a rejected duplicate leaves the
    // pointer alone in OnDestroy.
    mIsInstance = true;
}

void NativeCampaignController::Start() {
    if (auto* bg = NativeCampaignBg.Get()) bg->SetActive(false);
}

void NativeCampaignController::Hide_NC() {
    DebugLogger::Log(kNativeCampaignControllerClass, "Hide_NC");
    // The alpha stays 0 afterwards; showing the background again does not bring the picture back.
    if (auto* img = NativeCampaignRawImage.Get()) img->color.a = 0.0f;
    if (auto* bg = NativeCampaignBg.Get()) bg->SetActive(false);
}

void NativeCampaignController::OnDisable() { Hide_NC(); }

void NativeCampaignController::OnDestroy() {
    if (mIsInstance) instance = nullptr;
}
