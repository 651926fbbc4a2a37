// The background controller of the main scene holds its background image from the start.
#include <gtest/gtest.h>

#include "engine/core/Core.h"
#include "engine/ui/RectTransform.h"
#include "game/stage/CameraManager.h"
#include "support/CoreTestRuntime.h"

TEST(BackgroundController, TheBuiltControllerHasItsImageAndItsRectangle) {
    auto rt = coretest::MakeRuntime();
    BackgroundController* controller = BuildBackgroundController();
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(BackgroundController::Instance(), controller);
    ASSERT_NE(controller->backgroundImage, nullptr);
    EXPECT_EQ(controller->backgroundRect, controller->backgroundImage->GetComponent<engine::RectTransform>());
    EXPECT_NE(controller->backgroundRect, nullptr);
    // Built again (a second scene load): the first controller stays.
    EXPECT_EQ(BuildBackgroundController(), controller);
}
