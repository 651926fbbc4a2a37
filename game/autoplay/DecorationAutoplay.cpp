#include "game/autoplay/DecorationAutoplay.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/progress/Progress.h"
#include "game/nailart/Accessory.h"
#include "game/nailart/StencilBrushPainter.h"
#include "game/nailart/StencilPeelView.h"
#include "game/phases/InputManager.h"
#include "game/nailart/StencilStepHandler.h"
#include "game/services/VeskManager.h"

namespace {
// The visible, clickable entries under a container.
std::vector<engine::GameObject*> Entries(engine::Scene& scene, std::string_view container) {
    // The result keeps the order of the children, and callers rely on it: index 0 has a special
    // meaning in the colour and charm lists. A container that is not visible gives an empty list.
    std::vector<engine::GameObject*> out;
    engine::GameObject* root = AutoplayView::Visible(scene, container);
    if (!root) return out;
    for (int i = 0; i < root->transform().childCount(); ++i) {
        engine::GameObject& e = root->transform().GetChild(i)->gameObject();
        // An entry marked for destruction may still be active, so being active is not enough to
        // make it a target.
        if (e.activeInHierarchy() && !e.destroyRequested()) out.push_back(&e);
    }
    return out;
}

// Centre of the object's rectangle on screen. Null, or an object without a RectTransform, gives
// nullopt, so a lookup result can be passed in unchecked.
std::optional<glm::vec2> PointOf(engine::GameObject* obj) {
    if (!obj) return std::nullopt;
    auto* rt = obj->GetComponent<engine::RectTransform>();
    if (!rt) return std::nullopt;
    return rt->screenRect().center();
}

// Reads the button on the object itself; null or an object without a Button counts as not
// clickable.
bool Clickable(engine::GameObject* obj) {
    auto* b = obj ? obj->GetComponent<engine::Button>() : nullptr;
    return b && b->interactable;
}

// A swipe down the middle of the screen, as a player paints or peels.
Gesture SwipeDown() {
    // Fractions of the screen, with y counted from the bottom: on a 1000 x 2000 screen the finger
    // goes from (500, 1240) to (520, 640).
    const float w = static_cast<float>(engine::Screen::Width()), h = static_cast<float>(engine::Screen::Height());
    return Gesture::Drag({{w * 0.5f, h * 0.62f}, {w * 0.52f, h * 0.32f}}, 30).Then(Gesture::Wait(6));
}

// True when a fading panel is open (its group shown and taking touches).
bool PanelOpen(engine::Scene& scene, std::string_view path) {
    // A group still fading can already be visible, so alpha must be above 0.9 as well, which keeps
    // touches off a panel in mid-fade.
    engine::GameObject* panel = AutoplayView::Visible(scene, path);
    auto* group = panel ? panel->GetComponent<engine::CanvasGroup>() : nullptr;
    return group && group->blocksRaycasts && group->alpha > 0.9f;
}

// Strokes back and forth over the nail as a player colours it in: screen points of the nail's
// outline from its base to its tip.
Gesture Scribble(AutoplayContext& context, const StencilStepHandler& step) {
    if (!step.nailModel) return Gesture::Wait(10);
    const engine::Transform& nail = step.nailModel->transform();
    std::vector<glm::vec2> path;
    const int rows = 6;
    // Seven rows with z from 0.25 to 3.05, each crossing the nail from side to -side. The sign
    // flips per row, so row 0 ends on the negative side and row 1 starts there, which makes one
    // snaking line without long jumps back. The half width varies a little per row, from 0.75
    // upwards.
    for (int r = 0; r <= rows; ++r) {
        const float z = 0.25f + 2.8f * static_cast<float>(r) / rows;
        const float side = (r % 2 == 0 ? 1.0f : -1.0f) * (0.75f + 0.1f * static_cast<float>(context.Range(0, 2)));
        // A point that has no place on screen is left out, so the path can be shorter than 14
        // points.
        if (auto p = AutoplayView::WorldPoint(nail.TransformPoint({side, 0.3f, z}))) path.push_back(*p);
        if (auto p = AutoplayView::WorldPoint(nail.TransformPoint({-side, 0.3f, z}))) path.push_back(*p);
    }
    if (path.size() < 2) return Gesture::Wait(10);
    return Gesture::Drag(path, 60).Then(Gesture::Wait(6));
}
}  // namespace

std::optional<Gesture> DecorationAutoplay::Next(AutoplayContext& context) {
    engine::Scene& scene = context.scene;
    if (!AutoplayView::Visible(scene, "DesignPanel")) {
        mPatternPicked = false;
        mStrokes = 0;
        mForcedTaps = 0;
        mForcedWaitSince = -1.0;
        mForcedRefused = false;
        return std::nullopt;
    }
    // A video on screen (a design offered for one): wait for it to end.
    if (VeskManager::Instance().IsAdPlaying()) return std::nullopt;

    // Free painting: a colour now and then, strokes over the nail, then done; then blend.
    if (PanelOpen(scene, "DesignPanel/PaintColors")) {
        auto* step = scene.FindObjectOfType<StencilStepHandler>();
        if (mStrokes >= 3 || !step) {
            mStrokes = 0;
            if (auto done = AutoplayView::UiPoint(scene, "DesignPanel/PaintColors/btn_finish")) return Gesture::Tap(*done).Then(Gesture::Wait(20));
            return std::nullopt;
        }
        ++mStrokes;
        auto bottles = Entries(scene, "DesignPanel/PaintColors/ColorRow");
        Gesture g;
        if (!bottles.empty() && context.Chance(0.6))
            if (auto at = PointOf(bottles[static_cast<size_t>(context.Range(0, static_cast<int>(bottles.size()) - 1))]))
                g = Gesture::Tap(*at).Then(Gesture::Wait(8));
        return g.Then(Scribble(context, *step));
    }
    if (PanelOpen(scene, "DesignPanel/BlurPanel")) return SwipeDown();

    // A charm waits beside the nail: drag it onto its spot.
    if (auto* step = scene.FindObjectOfType<StencilStepHandler>()) {
        for (engine::GameObject* a : step->isAccessories ? (Progress::Instance().IS_VIP_LEVEL() ? step->accessories_vip : step->accessories)
                                                         : std::vector<engine::GameObject*>{}) {
            if (!a || !a->activeInHierarchy()) continue;
            auto* accessory = a->GetComponent<nailart::Accessory>();
            if (!accessory || accessory->isTargetFound() || !accessory->targetPos) continue;
            auto from = AutoplayView::WorldPoint(a->transform().position());
            auto to = AutoplayView::WorldPoint(accessory->targetPos->position());
            if (!from || !to) continue;
            return Gesture::Drag({*from, (*from + *to) * 0.5f, *to}, 36).Then(Gesture::Wait(20));
        }
        // The brush is in and the hint shows: swipe; a lifted stencil is peeled the same way.
        if (step->tutorialHand && step->tutorialHand->activeInHierarchy()) return SwipeDown();
        if (step->stencilBrushParent && step->stencilBrushParent->activeInHierarchy()) {
            // Once the brush is ready, keep stroking until the colour is on.
            const bool ready = InputManager::inst && InputManager::inst->IS_READY_TO_MOVE;
            if (ready && step->stencilBrush && !step->stencilBrush->done() && !step->stencilBrush->autocompleting())
                return SwipeDown();
            return std::nullopt;
        }
    }

    if (AutoplayView::Visible(scene, "DesignPanel/panel_choices")) {
        engine::GameObject* stencil = AutoplayView::Visible(scene, "DesignPanel/panel_choices/row/btn_stencil");
        engine::GameObject* charms = AutoplayView::Visible(scene, "DesignPanel/panel_choices/row/accessories_panle");
        engine::GameObject* painting = AutoplayView::Visible(scene, "DesignPanel/panel_choices/row/freePaintingSlot");
        engine::GameObject* marble = AutoplayView::Visible(scene, "DesignPanel/panel_choices/row/marblePaintSlot");
        // Each open design about as often: stencil, charms, free painting, marble.
        std::vector<engine::GameObject*> open;
        for (engine::GameObject* d : {stencil, charms, painting, marble})
            if (Clickable(d)) open.push_back(d);
        if (open.empty()) return Gesture::Wait(5);
        const std::pair<const char*, engine::GameObject*> named[] = {
            {"stencil", stencil}, {"charms", charms}, {"painting", painting}, {"marble", marble}};
        // The asked-for design: its card (none when not offered), and whether it can be had.
        bool asked = false;
        engine::GameObject* askedCard = nullptr;
        for (const auto& [name, card] : named)
            if (design == name) asked = true, askedCard = card;
        engine::GameObject* forced = nullptr;
        std::string refusal;
        if (asked && !mForcedRefused) {
            if (!askedCard || !Clickable(askedCard)) {
                // Its slot may still be setting itself up; a card that stays locked is not on offer.
                if (mForcedWaitSince < 0.0) mForcedWaitSince = context.time;
                if (context.time - mForcedWaitSince < kCardWaitSeconds) return Gesture::Wait(5);
                refusal = askedCard ? "its card stays locked" : "it is not offered at this level";
            } else if (mForcedTaps > 0) {
                refusal = "its video was declined";  // tapped, and the choice is still on screen
            } else {
                forced = askedCard;
            }
        }
        if (!refusal.empty()) {
            mForcedRefused = true;
            open.erase(std::remove(open.begin(), open.end(), askedCard), open.end());
            if (open.empty()) return Gesture::Wait(5);
        }
        engine::GameObject* pick = forced ? forced : open[static_cast<size_t>(context.Range(0, static_cast<int>(open.size()) - 1))];
        if (forced) ++mForcedTaps;
        if (!refusal.empty())
            for (const auto& [name, card] : named)
                if (card == pick) context.Note(design + " could not be opened (" + refusal + "), took " + name);
        if (auto at = PointOf(pick)) return Gesture::Tap(*at).Then(Gesture::Wait(20));
        return std::nullopt;
    }
    if (!AutoplayView::Visible(scene, "DesignPanel/panel_pickers")) return std::nullopt;

    if (AutoplayView::Visible(scene, "DesignPanel/panel_pickers/panel_pattern")) {
        if (!mPatternPicked) {
            auto patterns = Entries(scene, "DesignPanel/panel_pickers/panel_pattern/pattern_content");
            if (patterns.empty()) return std::nullopt;
            mPatternPicked = true;
            if (auto at = PointOf(patterns[static_cast<size_t>(context.Range(0, static_cast<int>(patterns.size()) - 1))]))
                return Gesture::Tap(*at).Then(Gesture::Wait(12));
        }
        if (auto next = AutoplayView::UiPoint(scene, "DesignPanel/panel_pickers/panel_pattern/btn_next"))
            return Gesture::Tap(*next).Then(Gesture::Wait(12));
        return std::nullopt;
    }
    if (AutoplayView::Visible(scene, "DesignPanel/panel_pickers/panel_color")) {
        auto colours = Entries(scene, "DesignPanel/panel_pickers/panel_color/color_content");
        if (colours.empty()) return std::nullopt;
        // Mostly a colour (the first ones include the requested one), now and then none.
        size_t index = context.Chance(0.15) ? 0 : static_cast<size_t>(context.Range(1, static_cast<int>(colours.size()) - 1));
        if (auto at = PointOf(colours[std::min(index, colours.size() - 1)])) return Gesture::Tap(*at).Then(Gesture::Wait(20));
        return std::nullopt;
    }
    for (const char* list : {"DesignPanel/panel_pickers/panel_accessory/content_normalAccessories",
                             "DesignPanel/panel_pickers/panel_accessory_vip/content_vipAccessories"}) {
        auto charms = Entries(scene, list);
        if (charms.empty()) continue;
        // The requested charm is listed first: take it most of the time.
        size_t index = context.Chance(0.7) ? 0 : static_cast<size_t>(context.Range(0, static_cast<int>(charms.size()) - 1));
        if (auto at = PointOf(charms[index])) return Gesture::Tap(*at).Then(Gesture::Wait(20));
    }
    return std::nullopt;
}
