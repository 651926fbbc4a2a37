// The salon screen after the last level of a day: the camera blends into the salon's view from
// inside the room, never through its back wall and the polish bottles on its shelves.
#include <gtest/gtest.h>

#include "engine/camera/CameraRig.h"
#include "engine/core/Core.h"
#include "engine/render/Camera.h"
#include "game/flow/GameFlow.h"
#include "game/stage/StageLayout.h"
#include "support/game/GameHarness.h"

TEST(SalonCamera, AfterTheDaysLastLevelTheCameraComesIntoTheSalonFromInsideTheRoom) {
    // Level 5 is the last of the second day.
    GameHarness game({.storedProgress = R"({"currentLevel":5})", .gameArgs = {"autoplay", "autoplay-vip=0", "autoplay-rv=0"}});
    game.Start();
    ASSERT_TRUE(game.WaitUntil([&] { return game.Flow()->CurrentStateId() == GameState::Play; }, 30.0));
    ASSERT_TRUE(game.WaitUntil([&] { return game.Flow()->CurrentStateId() == GameState::Salon; }, 300.0));
    engine::Camera* cam = engine::Camera::main();
    ASSERT_NE(cam, nullptr);
    auto* brain = cam->gameObject().GetComponent<engine::CameraBrain>();
    ASSERT_NE(brain, nullptr);
    int frames = 0, outside = 0;
    glm::vec3 worst(0.0f);
    game.WaitUntil(
        [&] {
            // The pose the camera is drawn from this frame.
            const glm::vec3 p = cam->transform().position();
            ++frames;
            if (!StageLayout::InsideRoom(p)) ++outside, worst = p;
            return game.Flow()->CurrentStateId() != GameState::Salon || (frames > 2 && !brain->IsBlending());
        },
        5.0);
    EXPECT_GT(frames, 30) << "the blend into the salon should take a while";
    EXPECT_EQ(outside, 0) << "the camera was outside the room at " << worst.x << ", " << worst.y << ", " << worst.z;
}
