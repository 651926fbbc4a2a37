#include "game/autoplay/MixingAutoplay.h"

#include <algorithm>
#include <limits>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/phases/ColorMixingController.h"
#include "game/services/VeskManager.h"

namespace {
constexpr const char* kMixingPanel = "PowderingUi/powderingUiPanel";
constexpr int kMixingAfterTap = 24;
constexpr double kApplySettle = 1.4;  // the apply button slides in over 1 s
constexpr double kBrushTrip = 2.6;    // the brush carries a colour over and back in 2.5 s

std::string Path(const char* rest) { return std::string(kMixingPanel) + rest; }

// The tin whose colour is nearest to a chip's colour.
Powder NearestTin(glm::vec4 chip) {
    Powder best = Powder::Peach;
    float bestDistance = std::numeric_limits<float>::max();
    for (const auto& [powder, color] : ColorMixingController::colorMap()) {
        const glm::vec3 d = glm::vec3(color) - glm::vec3(chip);
        const float distance = glm::dot(d, d);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = powder;
        }
    }
    return best;
}

// The colours of the goal chips shown in the request bubble.
std::vector<glm::vec4> GoalChips(engine::Scene& scene) {
    std::vector<glm::vec4> out;
    engine::GameObject* chips = AutoplayView::Visible(scene, Path("/customerRequestPanel/img_mixing/colorRequestParent"));
    if (!chips) return out;
    for (int i = 0; i < chips->transform().childCount(); ++i) {
        auto* image = chips->transform().GetChild(i)->gameObject().GetComponent<engine::Image>();
        if (image && image->enabled()) out.push_back(image->color);
    }
    return out;
}
}  // namespace

std::optional<Gesture> MixingAutoplay::Next(AutoplayContext& context) {
    engine::Scene& scene = context.scene;
    if (VeskManager::Instance().IsAdPlaying()) return std::nullopt;
    const std::string sheet = Path("/powderSelectionPanel");
    if (!AutoplayView::Visible(scene, "mixingPack") || !AutoplayView::Visible(scene, sheet)) {
        mActive = false;
        return std::nullopt;
    }
    if (!mActive) {
        mActive = true;
        mAdded = 0;
        mWanted.clear();
        for (glm::vec4 chip : GoalChips(scene)) mWanted.push_back(NearestTin(chip));
        if (mWanted.empty()) mWanted.push_back(Powder::Pink);  // no goal shown: any colour will do
        // Now and then a player slips and takes a wrong tin in place of one.
        if (context.Chance(0.1)) mWanted.back() = static_cast<Powder>(context.Range(0, EnumCount<Powder>() - 1));
        mLastAddAt = context.time;
        return Gesture::Wait(30);  // the palette slides in
    }

    if (mAdded >= static_cast<int>(mWanted.size())) {
        if (context.time - mLastAddAt < std::max(kApplySettle, kBrushTrip)) return std::nullopt;
        if (auto apply = AutoplayView::UiPoint(scene, Path("/applyMixColorBtn")))
            return Gesture::Tap(*apply).Then(Gesture::Wait(kMixingAfterTap));
        return std::nullopt;
    }

 // A player watches the brush carry each colour before tapping the next.
    if (mAdded > 0 && context.time - mLastAddAt < kBrushTrip) return std::nullopt;
    const std::string tin = "powder_" + std::string(EnumName(mWanted[static_cast<size_t>(mAdded)]));
    engine::GameObject* card = AutoplayView::Visible(scene, tin);
    auto* viewObj = AutoplayView::Visible(scene, sheet + "/scroll");
    auto* view = viewObj ? viewObj->GetComponent<engine::RectTransform>() : nullptr;
    auto* rt = card ? card->GetComponent<engine::RectTransform>() : nullptr;
    if (!rt || !view) return std::nullopt;
    engine::Ui::UpdateLayout();
    const engine::UiRect area = view->screenRect();
    const glm::vec2 at = rt->screenRect().center();
    const float margin = rt->screenRect().width * 0.5f;
    if (at.x < area.xMin() + margin || at.x > area.xMax() - margin) {
        // Out of view: slide the list towards it.
        const float dx = at.x > area.xMax() - margin ? -area.width * 0.45f : area.width * 0.45f;
        const glm::vec2 from = area.center();
        return Gesture::Drag({from, from + glm::vec2(dx, 0.0f)}, 24).Then(Gesture::Wait(40));
    }
    ++mAdded;
    mLastAddAt = context.time;
    return Gesture::Tap(at).Then(Gesture::Wait(kMixingAfterTap));
}
