// The progress spinner turns about the world axis (0, 0, -1) at its speed.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "game/progress/ProgressController.h"

namespace {
void ExpectNear(const glm::vec3& a, const glm::vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}
}  // namespace

TEST(ProgressController, TurnsBySpeedTimesFrameTimeAboutMinusZ) {
    ProgressController spinner;
    EXPECT_FLOAT_EQ(spinner.animationSpeed, 120.0f);
    spinner.Update(0.25f);
    spinner.Update(0.25f);  // 60 degrees in all
    // A positive turn about -z takes +x towards -y.
    ExpectNear(spinner.Rotation() * glm::vec3(1, 0, 0), glm::vec3(0.5f, -0.8660254f, 0));

    spinner.animationSpeed = -60.0f;
    spinner.Update(1.0f);  // back by 60 degrees
    ExpectNear(spinner.Rotation() * glm::vec3(1, 0, 0), glm::vec3(1, 0, 0));
}

TEST(ProgressController, TurnIsAboutTheWorldAxisNotTheImagesOwn) {
    ProgressController spinner;
    spinner.SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0)));  // image tipped over
    spinner.animationSpeed = 90.0f;
    spinner.Update(1.0f);
    // The image's up (y) points along world z after the tip; a world z turn leaves it there.
    ExpectNear(spinner.Rotation() * glm::vec3(0, 1, 0), glm::vec3(0, 0, 1));
    ExpectNear(spinner.Rotation() * glm::vec3(1, 0, 0), glm::vec3(0, -1, 0));
}

TEST(ProgressController, ZeroFrameTimeLeavesTheRotation) {
    ProgressController spinner;
    spinner.Update(0.0f);
    ExpectNear(spinner.Rotation() * glm::vec3(1, 0, 0), glm::vec3(1, 0, 0));
}
