// Shared by the charm scenarios and the decoration gallery: a level brought straight to its
// design panel from the record as it stands (the hands-on steps before it are ended through the
// play phases' own completion call; they are played in the level tests), then the charms design
// played by touch: the charms card, the no-colour entry, a charm of the list, the drag onto
// the nail; and the pictures compared with what the scene shows.
#pragma once

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Core.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/assets/CharmAssets.h"
#include "game/autoplay/Autoplay.h"
#include "game/flow/GameFlow.h"
#include "game/flow/GameplayState.h"
#include "game/flow/PlayPhasesControl.h"
#include "game/flow/RewardPhasesControl.h"
#include "game/nailart/Accessory.h"
#include "game/nailart/StencilStepHandler.h"
#include "game/progress/Progress.h"
#include "support/game/GameHarness.h"

namespace charmtest {

inline constexpr const char* kNormalList = "DesignPanel/panel_pickers/panel_accessory/content_normalAccessories";
inline constexpr const char* kVipList = "DesignPanel/panel_pickers/panel_accessory_vip/content_vipAccessories";

inline bool Visible(GameHarness& game, const std::string& path) {
    engine::GameObject* obj = game.Find(path);
    return obj && obj->activeInHierarchy();
}

// From the hub or a level's start: enters the level on the record as it stands and ends the
// steps before the decoration, until the design panel is open. In a run with autoplay, autoplay
// plays those steps instead (so the nail is as a player leaves it) and then steps aside.
inline void ReachDesignPanel(GameHarness& game) {
    auto* phases = game.FindComponent<PlayPhasesControl>(true);
    ASSERT_NE(phases, nullptr);
    if (auto* autoplay = game.FindComponent<AutoplayDriver>(true)) {
        ASSERT_TRUE(game.WaitUntil([&] { return phases->CurrentPhase() == PlayPhase::Polishing; }, 300.0));
        autoplay->SetEnabled(false);
    } else {
        if (game.Flow()->CurrentStateId() != GameState::Play) game.Flow()->_SwitchState(GameState::Play);
        ASSERT_TRUE(game.WaitUntil([&] { return phases->CurrentPhase().has_value(); }, 10.0));
        while (phases->CurrentPhase() != PlayPhase::Polishing) phases->_OnPhaseFinished();
    }
    ASSERT_TRUE(game.WaitUntil([&] { return Visible(game, "DesignPanel/panel_choices") || Visible(game, kNormalList); }, 5.0));
    game.Wait(0.2);
}

// Opens the charms from the design panel (a ticket or the free VIP look lets them open) and
// passes the base colour, until the charm list shows.
inline void OpenCharmList(GameHarness& game) {
    const bool vip = Progress::Instance().IS_VIP_LEVEL();
    const std::string list = vip ? kVipList : kNormalList;
    if (!Visible(game, list)) {
        ASSERT_TRUE(game.TapUi("DesignPanel/panel_choices/row/accessories_panle"));
        game.Wait(0.3);
        if (!Visible(game, list)) {
            ASSERT_TRUE(game.WaitUntil([&] { return Visible(game, "DesignPanel/panel_pickers/panel_color"); }, 3.0));
            game.Wait(0.2);
            ASSERT_TRUE(game.TapUi("DesignPanel/panel_pickers/panel_color/color_content/color0"));
        }
    }
    ASSERT_TRUE(game.WaitUntil([&] { return Visible(game, list); }, 5.0));
    game.Wait(0.1);
}

// The list entry showing charm `number`, or nullptr.
inline engine::GameObject* EntryOf(GameHarness& game, int number) {
    engine::GameObject* list = game.Find(Progress::Instance().IS_VIP_LEVEL() ? kVipList : kNormalList);
    if (!list) return nullptr;
    for (int i = 0; i < list->transform().childCount(); ++i) {
        engine::GameObject& entry = list->transform().GetChild(i)->gameObject();
        if (!entry.activeInHierarchy()) continue;
        engine::Transform* id = entry.transform().Find("id");
        if (id && id->gameObject().GetComponent<engine::Text>()->text == std::to_string(number)) return &entry;
    }
    return nullptr;
}

// The picture an entry shows.
inline std::shared_ptr<engine::Sprite> PictureOf(engine::GameObject& entry) {
    engine::Transform* img = entry.transform().Find("img");
    return img ? img->gameObject().GetComponent<engine::Image>()->sprite : nullptr;
}

inline void Tap(GameHarness& game, engine::GameObject& element) {
    engine::Ui::UpdateLayout();
    game.Tap(element.GetComponent<engine::RectTransform>()->screenRect().center());
}

// The draggable charm beside the nail now, or nullptr.
inline nailart::Accessory* ShownCharm(GameHarness& game) {
    auto* step = game.FindComponent<StencilStepHandler>(true);
    if (!step) return nullptr;
    for (engine::GameObject* a : Progress::Instance().IS_VIP_LEVEL() ? step->accessories_vip : step->accessories)
        if (a->activeInHierarchy()) return a->GetComponent<nailart::Accessory>();
    return nullptr;
}

inline glm::vec2 ScreenOf(glm::vec3 world) {
    const glm::vec3 p = engine::Camera::main()->WorldToScreenPoint(world);
    return {p.x, p.y};
}

// Drags the shown charm onto its spot as a finger would; true once it sits there.
inline bool DragHome(GameHarness& game, nailart::Accessory& charm) {
    if (!charm.targetPos) return false;
    game.Drag(ScreenOf(charm.transform().position()), ScreenOf(charm.targetPos->position()), 0.6);
    return game.WaitUntil([&] { return charm.isPlaced(); }, 3.0);
}

// Share of pixels whose colour clearly differs between two pictures of one size (premultiplied).
inline float Difference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    if (a.size() != b.size() || a.empty()) return 1.0f;
    size_t differing = 0;
    for (size_t i = 0; i < a.size(); i += 4) {
        int d = 0;
        for (int k = 0; k < 4; ++k) d += std::abs(static_cast<int>(a[i + k]) - static_cast<int>(b[i + k]));
        if (d > 60) ++differing;
    }
    return static_cast<float>(differing) / static_cast<float>(a.size() / 4);
}

// How far a picture is from the charm model the scene shows (0: the same picture).
inline float DifferenceFromModel(const engine::Sprite& picture, const engine::GameObject& model) {
    auto drawn = engine::Sprite::FromBitmap(CharmAssets::Portrait(model, picture.texture->width()));
    return drawn ? Difference(picture.texture->pixels(), drawn->texture->pixels()) : 1.0f;
}

// The charm model inside a draggable charm (its only child).
inline engine::GameObject& ModelOf(nailart::Accessory& charm) { return charm.transform().GetChild(0)->gameObject(); }

// Leaves the level's reward screens at once, each ended as its own control would.
inline void EndRewards(GameHarness& game) {
    auto* rewards = game.FindComponent<RewardPhasesControl>(true);
    ASSERT_NE(rewards, nullptr);
    ASSERT_TRUE(game.WaitUntil([&] { return rewards->running(); }, 10.0));
    while (rewards->running()) rewards->_OnPhaseComplete();
    ASSERT_TRUE(game.WaitUntil([&] { return game.Flow()->CurrentStateId() != GameState::Play; }, 5.0));
}

}  // namespace charmtest
