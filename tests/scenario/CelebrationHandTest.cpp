// The celebration's finished hand under the finger: a drag across the hand slides it with the
// finger (the celebrity brush), no further than a little from its place; a tap on a button does
// not move it; and the next celebration shows it back in its place.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "RewardTestKit.h"
#include "engine/render/Camera.h"
#include "game/phases/CelebrityBursh.h"
#include "game/phases/InputManager.h"

namespace {
using rewardtest::At;

bool Visible(GameHarness& game, const std::string& path) {
    engine::GameObject* obj = game.Find(path);
    return obj && obj->activeInHierarchy();
}

glm::vec2 ScreenOf(glm::vec3 world) {
    const glm::vec3 p = engine::Camera::main()->WorldToScreenPoint(world);
    return {p.x, p.y};
}
}  // namespace

TEST(CelebrationHand, TheFinishedHandSlidesWithTheFingerAndComesBackToItsPlace) {
    GameHarness game({.storedProgress = R"({"currentLevel":5})"});
    game.Start();
    rewardtest::FinishLevelSteps(game);
    ASSERT_TRUE(game.WaitUntil([&] { return Visible(game, At("CelebrationUi", "btn_next")); }, 10.0));
    engine::GameObject* hand = game.Find("handModelAllFingers");
    ASSERT_TRUE(hand && hand->activeInHierarchy());
    auto* slide = hand->GetComponent<CelebrityBursh>();
    ASSERT_NE(slide, nullptr);
    EXPECT_TRUE(InputManager::inst->IS_READY_TO_MOVE);
    const glm::vec3 placed = hand->transform().position();

    // A small drag across the palm: the hand's middle stays under the finger.
    const glm::vec2 from = ScreenOf(placed);
    const glm::vec2 to = from + glm::vec2(40.0f, 25.0f);
    game.Drag(from, to, 0.3);
    EXPECT_LT(glm::distance(ScreenOf(hand->transform().position()), to), 4.0f);
    EXPECT_NEAR(hand->transform().position().y, placed.y, 1e-4f);

    // A long drag stops a little way from its place; a button's tap moves nothing.
    game.Drag(to, to + glm::vec2(400.0f, 0.0f), 0.5);
    const glm::vec3 far = hand->transform().position();
    EXPECT_NEAR(glm::length(glm::vec2(far.x - placed.x, far.z - placed.z)), slide->reach, 1e-3f);
    ASSERT_TRUE(game.TapUi(At("CelebrationUi", "btn_next")));
    EXPECT_EQ(hand->transform().position(), far);

    // Through the rewards and into the next level's celebration: the hand is back in its place.
    auto* rewards = rewardtest::Rewards(game);
    while (rewards->running()) rewards->_OnPhaseComplete();
    ASSERT_TRUE(game.WaitUntil([&] { return game.Flow()->CurrentStateId() != GameState::Play; }, 10.0));
    rewardtest::FinishLevelSteps(game);
    ASSERT_TRUE(game.WaitUntil([&] { return Visible(game, At("CelebrationUi", "btn_next")); }, 10.0));
    EXPECT_LT(glm::distance(hand->transform().position(), placed), 1e-4f);
}
