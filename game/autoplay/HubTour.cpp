#include "game/autoplay/HubTour.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/services/DebugLogger.h"

std::vector<std::string> HubTour::DefaultSteps() {
    return {
        "btn_salon",
        "ScreensCanvas/SalonUi/btn_back",
        "btn_tools",
        "ScreensCanvas/ToolsUi/tab_filer",
        "ScreensCanvas/ToolsUi/tab_machine",
        "ScreensCanvas/ToolsUi/btn_back",
        "btn_collection",
        "ScreensCanvas/CollectionUi/tab_powder",
        "ScreensCanvas/CollectionUi/tab_nail",
        "ScreensCanvas/CollectionUi/btn_back",
        "btn_settings",
        "ScreensCanvas/SettingsUi/btn_back",
    };
}

HubTour::HubTour(std::vector<std::string> steps) : mSteps(std::move(steps)) {}

std::optional<glm::vec2> HubTour::Target(const engine::Scene& scene, const std::string& path) {
    engine::GameObject* obj = scene.Find(path);
    if (!obj || !obj->activeInHierarchy()) return std::nullopt;
    auto* rt = obj->GetComponent<engine::RectTransform>();
    if (!rt) return std::nullopt;
    if (auto* button = obj->GetComponent<engine::Button>(); button && !button->IsInteractable()) return std::nullopt;
    const engine::UiRect r = rt->screenRect();
    if (r.width <= 0.0f || r.height <= 0.0f) return std::nullopt;
    return r.center();
}

std::optional<glm::vec2> HubTour::NextTap(const engine::Scene& scene) {
    if (Done()) return std::nullopt;
    std::optional<glm::vec2> at = Target(scene, mSteps[mNext]);
    if (!at) {
        mSettled = 0;
        // The last tap did not take (the screen never changed): tap that button again.
        if (mNext > 0 && ++mWaiting > kRetryFrames) {
            mWaiting = 0;
            if (auto again = Target(scene, mSteps[mNext - 1])) {
                DebugLogger::Log("HubTour", "NextTap -> tapping again", "target", mSteps[mNext - 1]);
                return again;
            }
        }
        return std::nullopt;
    }
    mWaiting = 0;
    if (++mSettled < kSettleFrames) return std::nullopt;
    mSettled = 0;
    DebugLogger::Log("HubTour", "NextTap", "target", mSteps[mNext]);
    ++mNext;
    return at;
}

bool HubTourPlayer::Requested(const std::vector<std::string>& gameArgs) {
    return std::find(gameArgs.begin(), gameArgs.end(), HubTour::kGameArg) != gameArgs.end();
}

void HubTourPlayer::Update() {
    engine::Runtime* rt = engine::Runtime::Current();
    if (!rt) return;
    if (mPressedAt) {
        rt->QueuePointer({engine::PointerEvent::Kind::Release, *mPressedAt});
        mPressedAt.reset();
        return;
    }
    if (std::optional<glm::vec2> at = tour.NextTap(gameObject().scene())) {
        rt->QueuePointer({engine::PointerEvent::Kind::Press, *at});
        mPressedAt = at;
        return;
    }
    if (tour.Done() && !mReported) {
        mReported = true;
        DebugLogger::Log("HubTour", "every hub screen visited");
    }
}
