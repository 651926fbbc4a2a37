/*
 * Plays one choice sheet at a time by turning what is visible into a single gesture per call. Next
 * finds the open sheet, resets the per-sheet state when it changes and holds back until the look
 * time is over, then hands over to OnSheet. OnSheet rolls a plan once per visit and keeps it in
 * mPlan; a plan that leads to a video starts a wait, and both that wait and a plan with nothing to
 * tap end in a plain card pick. Returning no gesture means there is nothing to do yet.
 */
#include "game/autoplay/PowderPanelAutoplay.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/services/VeskManager.h"

namespace {
constexpr const char* kPowderPanel = "PowderingUi/powderingUiPanel";
constexpr int kPowderAfterTap = 20;  // frames to let the panel answer a tap
constexpr double kVideoPatience = 1.5;  // seconds to wait for a video's outcome before going on

// False also when the viewport is hidden or has no RectTransform, so nothing is tapped on a sheet
// whose list can't be located.
bool InView(engine::Scene& scene, const std::string& viewport, glm::vec2 p) {
    engine::GameObject* view = AutoplayView::Visible(scene, viewport);
    auto* rt = view ? view->GetComponent<engine::RectTransform>() : nullptr;
    if (!rt) return false;
    engine::Ui::UpdateLayout();
    return rt->screenRect().Contains(p);
}

// The clickable buttons named `name` below `root`, with their screen centres, in order.
struct Target {
    engine::Button* button;
    glm::vec2 at;
};
// With lockedVideo the target is the card's active "btn_rv" child, otherwise the card's own
// button. Cards keep their child order, which the pick in OnSheet relies on. Only the centre has
// to be inside the scroll area: a card cut off at the edge still counts while its middle shows.
std::vector<Target> Cards(engine::Scene& scene, const std::string& sheet, bool lockedVideo) {
    std::vector<Target> out;
    engine::GameObject* content = AutoplayView::Visible(scene, sheet + "/scroll/content");
    if (!content) return out;
    engine::Ui::UpdateLayout();
    for (engine::Transform* c : content->transform().children()) {
        engine::GameObject& card = c->gameObject();
        if (!card.activeInHierarchy() || card.destroyRequested()) continue;
        engine::Button* b = nullptr;
        if (lockedVideo) {
            engine::Transform* rv = card.transform().Find("btn_rv");
            if (rv && rv->gameObject().activeInHierarchy()) b = rv->gameObject().GetComponent<engine::Button>();
        } else {
            b = card.GetComponent<engine::Button>();
        }
        if (!b || !b->IsInteractable()) continue;
        auto* rt = b->gameObject().GetComponent<engine::RectTransform>();
        if (!rt) continue;
        const glm::vec2 at = rt->screenRect().center();
        if (InView(scene, sheet + "/scroll", at)) out.push_back({b, at});
    }
    return out;
}

// Empty when the object is hidden, has no button or the button is not interactable; OnSheet then
// falls through to a plain card.
std::optional<glm::vec2> ClickablePoint(engine::Scene& scene, std::string_view path) {
    engine::GameObject* obj = AutoplayView::Visible(scene, path);
    auto* b = obj ? obj->GetComponent<engine::Button>() : nullptr;
    if (!b || !b->IsInteractable()) return std::nullopt;
    return AutoplayView::UiPoint(scene, path);
}
}  // namespace

// The first matching argument wins, and 17 is the length of the prefix. The value is clamped, so
// "autoplay-request=3" gives 1.0; text that is not a number reads as 0.0.
double PowderPanelAutoplay::RequestChanceFromArgs(const std::vector<std::string>& gameArgs) {
    for (const std::string& arg : gameArgs)
        if (arg.rfind("autoplay-request=", 0) == 0) return std::clamp(std::atof(arg.c_str() + 17), 0.0, 1.0);
    return kRequestChance;
}

std::optional<Gesture> PowderPanelAutoplay::Next(AutoplayContext& context) {
    if (VeskManager::Instance().IsAdPlaying()) return std::nullopt;  // a video covers the game
    const char* sheet = nullptr;
    bool powders = false;
    if (AutoplayView::Visible(context.scene, std::string(kPowderPanel) + "/nailSelectionPanel")) {
        sheet = "nailSelectionPanel";
    } else if (AutoplayView::Visible(context.scene, std::string(kPowderPanel) + "/powderSelectionPanel")) {
        sheet = "powderSelectionPanel";
        powders = true;
    }
    // Forgetting the name makes the same sheet count as new when it opens again, with a fresh look
    // and a fresh plan.
    if (!sheet) {
        mSheet.clear();
        return std::nullopt;
    }
    // A direct change from one sheet to the other must also drop a pending video wait, or it would
    // carry over to the new sheet.
    if (mSheet != sheet) {
        mSheet = sheet;
        mSheetSince = context.time;
        mPlan = Plan::Undecided;
        mWaitingForVideo = false;
    }
    if (context.time - mSheetSince < kLookTime) return std::nullopt;
    return OnSheet(context, sheet, powders);
}

std::optional<Gesture> PowderPanelAutoplay::OnSheet(AutoplayContext& context, const char* sheetName, bool powders) {
    engine::Scene& scene = context.scene;
    const std::string sheet = std::string(kPowderPanel) + "/" + sheetName;
    // The mixing palette is out: MixingAutoplay mixes.
    if (AutoplayView::Visible(scene, "mixingPack")) return std::nullopt;

    // Next returns early while a video plays, so this point is reached only before one starts or
    // after it has ended.
    if (mWaitingForVideo) {
        // A declined or missing video changes nothing on the sheet: go on with a plain pick.
        if (context.time - mVideoTappedAt < kVideoPatience) return std::nullopt;
        mWaitingForVideo = false;
        mPlan = Plan::Card;
    }
    // What the bubble asks for: the first card of this sheet is then the request.
    const bool mixingRequest = AutoplayView::Visible(scene, std::string(kPowderPanel) + "/customerRequestPanel/img_mixing") != nullptr;
    const bool requestListed =
        AutoplayView::Visible(scene, std::string(kPowderPanel) + (powders ? "/customerRequestPanel/img_powder" : "/customerRequestPanel/img_nail")) != nullptr;
    if (mPlan == Plan::Undecided) {
        // One roll is shared by all the bands, so their order matters. On the powder sheet without
        // a mixing request, 0.10 tries a video, 0.20 the glow tab, 0.27 the glow button and 0.50 a
        // card. With a mixing request and a chance of 0.85, everything below 0.85 goes to mixing
        // and the rest to a card. The nail sheet knows only the video try and the card.
        const double roll = std::uniform_real_distribution<double>(0.0, 1.0)(context.random);
        if (powders && mixingRequest && roll < requestChance)
            mPlan = Plan::Mixing;
        else if (roll < 0.15)
            mPlan = Plan::VideoTry;
        else if (powders && roll < 0.25)
            mPlan = Plan::GlowTab;
        else if (powders && roll < 0.3)
            mPlan = Plan::GlowButton;
        else
            mPlan = Plan::Card;
    }

    // Starts the wait together with the tap, so the next call on this sheet holds back instead of
    // tapping again.
    auto videoTap = [&](glm::vec2 at) {
        mWaitingForVideo = true;
        mVideoTappedAt = context.time;
        return Gesture::Tap(at).Then(Gesture::Wait(kPowderAfterTap));
    };

    switch (mPlan) {
        case Plan::VideoTry: {
            std::vector<Target> locked = Cards(scene, sheet, true);
            // An empty list must leave here, since the range below would otherwise end at -1.
            if (locked.empty()) break;
            return videoTap(locked[static_cast<size_t>(context.Range(0, static_cast<int>(locked.size()) - 1))].at);
        }
        case Plan::GlowTab:
            if (auto badge = ClickablePoint(scene, sheet + "/buttonContainer/glow_btn/rv_badge")) return videoTap(*badge);
            break;
        case Plan::GlowButton:
            if (auto b = ClickablePoint(scene, sheet + "/glowPowder_btn")) return videoTap(*b);
            break;
        case Plan::Mixing:
            if (auto badge = ClickablePoint(scene, sheet + "/buttonContainer/mixing_btn/rv_badge")) return videoTap(*badge);
            // A tab already watched opens with a tap on the tab itself.
            if (auto tab = ClickablePoint(scene, sheet + "/buttonContainer/mixing_btn")) return videoTap(*tab);
            break;
        default: break;
    }
    // Reached by the card plan and by plans that found nothing to tap; fixing the plan keeps later
    // calls from trying the offer again.
    mPlan = Plan::Card;
    std::vector<Target> cards = Cards(scene, sheet, false);
    if (cards.empty()) return std::nullopt;
    // The first card is the request when the customer asked for one; a player mostly takes it,
    // and otherwise any card (another one than the request).
    size_t pick = 0;
    // Without a listed request the fixed default applies, so the game argument changes only how
    // often real requests are taken. With four cards and a request, a miss picks from index 1 to
    // 3; a lone card is picked either way.
    if (!context.Chance(requestListed ? requestChance : kRequestChance)) {
        const int first = requestListed && cards.size() > 1 ? 1 : 0;
        pick = static_cast<size_t>(context.Range(first, static_cast<int>(cards.size()) - 1));
    }
    return Gesture::Tap(cards[pick].at).Then(Gesture::Wait(kPowderAfterTap));
}
