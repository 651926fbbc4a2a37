// The progress spinner turns its image about the world axis (0, 0, -1) at its speed.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "game/progress/ProgressController.h"
#include "support/CoreTestRuntime.h"

namespace {
// Compares with a tolerance because rotating through quaternions leaves small rounding errors.
void ExpectNear(const glm::vec3& a, const glm::vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
    EXPECT_NEAR(a.z, b.z, 1e-3f);
}
}  // namespace

TEST(ProgressController, TurnsItsImageBySpeedTimesFrameTimeAboutMinusZ) {
    // The fixed frame of 0.1 s makes each Step turn 120 * 0.1 = 12 degrees.
    auto rt = coretest::MakeRuntime({.frameTime = 0.1});
    auto& image = rt->scene().CreateObject("img_spinner");
    auto& spinner = rt->scene().CreateObject("spinner").AddComponent<ProgressController>();
    spinner.progressImageTransform = &image.transform();
    EXPECT_FLOAT_EQ(spinner.animationSpeed, 120.0f);
    for (int i = 0; i < 5; ++i) rt->Step();  // 0.5 s: 60 degrees
    // A positive turn about -z takes +x towards -y.
    ExpectNear(image.transform().rotation() * glm::vec3(1, 0, 0), glm::vec3(0.5f, -0.8660254f, 0));
}

TEST(ProgressController, TurnIsAboutTheWorldAxisNotTheImagesOwn) {
    glm::quat tipped = glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0));
    // The tipped image's own z axis no longer matches the world's, so the two readings differ. A
    // turn about its own axis would send +y to (1, 0, 0) instead of leaving it at (0, 0, 1).
    glm::quat turned = ProgressController::Turn(tipped, 90.0f);
    ExpectNear(turned * glm::vec3(0, 1, 0), glm::vec3(0, 0, 1));
    ExpectNear(turned * glm::vec3(1, 0, 0), glm::vec3(0, -1, 0));
}

TEST(ProgressController, WithoutAnImageNothingTurnsAndAnImageGivenLaterTurnsFromThen) {
    auto rt = coretest::MakeRuntime({.frameTime = 0.1});
    auto& holder = rt->scene().CreateObject("spinner");
    auto& spinner = holder.AddComponent<ProgressController>();
    auto& image = rt->scene().CreateObject("img_spinner");
    for (int i = 0; i < 5; ++i) rt->Step();
    // The spinner's own object and the unset image stand still.
    ExpectNear(holder.transform().rotation() * glm::vec3(1, 0, 0), glm::vec3(1, 0, 0));
    ExpectNear(image.transform().rotation() * glm::vec3(1, 0, 0), glm::vec3(1, 0, 0));
    // Given the image, it turns only for the time since: 0.3 s at 100 degrees a second is 30.
    spinner.progressImageTransform = &image.transform();
    spinner.animationSpeed = 100.0f;
    for (int i = 0; i < 3; ++i) rt->Step();
    ExpectNear(image.transform().rotation() * glm::vec3(1, 0, 0), glm::vec3(0.8660254f, -0.5f, 0));
    ExpectNear(holder.transform().rotation() * glm::vec3(1, 0, 0), glm::vec3(1, 0, 0));
}
