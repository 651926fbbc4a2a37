// Camera maths in the left-handed world (+z forward) and the choice of the main camera.
#include <gtest/gtest.h>

#include "RenderFixture.h"

using namespace engine;

namespace {

Camera& MakeCam(const char* name, glm::vec3 pos, const char* tag = "Untagged") {
    auto& go = CreateGameObject(name);
    go.tag = tag;
    go.transform().SetPosition(pos);
    return go.AddComponent<Camera>();
}

}  // namespace

TEST(Camera, WorldToScreenFollowsTheLeftHandedConvention) {
    rendertest::CpuRun run;  // 540 x 960 game view
    Camera& cam = MakeCam("Cam", {0, 0, -10});
    glm::vec3 centre = cam.WorldToScreenPoint({0, 0, 0});
    EXPECT_NEAR(centre.x, 270.0f, 1e-3f);
    EXPECT_NEAR(centre.y, 480.0f, 1e-3f);
    EXPECT_NEAR(centre.z, 10.0f, 1e-4f);
    // +x is to the right on screen and +y up, from the bottom left.
    EXPECT_GT(cam.WorldToScreenPoint({1, 0, 0}).x, 270.0f);
    EXPECT_GT(cam.WorldToScreenPoint({0, 1, 0}).y, 480.0f);
    // A point at the top edge of the vertical field of view lands on the top row.
    float top = 10.0f * std::tan(glm::radians(cam.fieldOfView * 0.5f));
    EXPECT_NEAR(cam.WorldToScreenPoint({0, top, 0}).y, 960.0f, 0.05f);
    // The camera's turn is respected: turned right by 90 degrees, +x is straight ahead.
    cam.transform().SetEulerAngles({0, 90, 0});
    cam.transform().SetPosition({0, 0, 0});
    glm::vec3 ahead = cam.WorldToScreenPoint({5, 0, 0});
    EXPECT_NEAR(ahead.x, 270.0f, 1e-3f);
    EXPECT_NEAR(ahead.z, 5.0f, 1e-4f);
}

TEST(Camera, ScreenToWorldAndRaysInvertTheProjection) {
    rendertest::CpuRun run;
    Camera& cam = MakeCam("Cam", {1, 2, -3});
    cam.transform().SetEulerAngles({20, -35, 5});
    cam.fieldOfView = 45.0f;
    const glm::vec3 points[] = {{0, 0, 0}, {1.5f, -0.5f, 2}, {-2, 3, 4}};
    for (glm::vec3 p : points) {
        glm::vec3 s = cam.WorldToScreenPoint(p);
        glm::vec3 back = cam.ScreenToWorldPoint(s);
        EXPECT_NEAR(glm::length(back - p), 0.0f, 1e-3f);
        // The ray through the point's pixel passes through the point.
        Ray ray = cam.ScreenPointToRay({s.x, s.y});
        EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
        glm::vec3 toP = p - ray.origin;
        EXPECT_NEAR(glm::length(glm::cross(toP, ray.direction)), 0.0f, 1e-3f);
        EXPECT_GT(glm::dot(toP, ray.direction), 0.0f);
    }
    Ray centre = cam.ScreenPointToRay({270, 480});
    EXPECT_GT(glm::dot(centre.direction, cam.transform().forward()), 0.9999f);
}

TEST(Camera, OrthographicAndTargetTextureAspect) {
    rendertest::CpuRun run;
    Camera& cam = MakeCam("Cam", {0, 0, -1});
    cam.orthographic = true;
    cam.orthographicSize = 2.0f;
    cam.targetTexture = RenderTexture::Create({.width = 200, .height = 100});
    EXPECT_FLOAT_EQ(cam.aspect(), 2.0f);
    glm::vec3 corner = cam.WorldToScreenPoint({4, 2, 5});
    EXPECT_NEAR(corner.x, 200.0f, 1e-3f);
    EXPECT_NEAR(corner.y, 100.0f, 1e-3f);
    Ray r = cam.ScreenPointToRay({0, 0});
    EXPECT_GT(glm::dot(r.direction, glm::vec3(0, 0, 1)), 0.9999f);
    EXPECT_NEAR(r.origin.x, -4.0f, 1e-3f);
}

TEST(Camera, MainIsTheTaggedEnabledCameraElseTheFirst) {
    rendertest::CpuRun run;
    EXPECT_EQ(Camera::main(), nullptr);
    Camera& a = MakeCam("A", {0, 0, 0});
    Camera& b = MakeCam("B", {0, 0, 0}, "MainCamera");
    EXPECT_EQ(Camera::main(), &b);
    b.gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), &a);
    b.gameObject().SetActive(true);
    EXPECT_EQ(Camera::main(), &b);
    b.SetEnabled(false);
    EXPECT_EQ(Camera::main(), &a);
    Destroy(&a.gameObject());
    run.rt.Step();
    EXPECT_EQ(Camera::main(), nullptr);
}

// On a view taller than 9:16 the shot keeps its sides: what touched the left and right edges at
// 9:16 still does, and more of the scene shows above and below. A camera drawing into a texture,
// or one with the framing turned off, keeps its own field of view.
TEST(Camera, ATallerViewKeepsTheFramedSidesAndShowsMoreAboveAndBelow) {
    rendertest::CpuRun run;  // 540 x 960
    Camera& cam = MakeCam("Cam", {0, 0, -10});
    cam.fieldOfView = 50.0f;
    const float halfHeight = 10.0f * std::tan(glm::radians(25.0f));
    const glm::vec3 side{halfHeight * 9.0f / 16.0f, 0.0f, 0.0f};
    const glm::vec3 top{0.0f, halfHeight, 0.0f};
    EXPECT_NEAR(cam.WorldToViewportPoint(side).x, 1.0f, 1e-4f);
    EXPECT_NEAR(cam.WorldToViewportPoint(top).y, 1.0f, 1e-4f);

    Screen::SetSize(540, 1170);  // 9:19.5
    EXPECT_NEAR(cam.WorldToViewportPoint(side).x, 1.0f, 1e-4f);
    const float topNow = cam.WorldToViewportPoint(top).y;
    EXPECT_NEAR(topNow, 0.5f + 0.5f * 960.0f / 1170.0f, 1e-4f);
    EXPECT_GT(cam.drawnFieldOfView(), 50.0f);
    // Screen and world still invert each other through the opened lens.
    const glm::vec3 p{1.0f, -2.5f, 3.0f};
    EXPECT_NEAR(glm::length(cam.ScreenToWorldPoint(cam.WorldToScreenPoint(p)) - p), 0.0f, 1e-3f);
    // The same for an orthographic camera.
    cam.orthographic = true;
    cam.orthographicSize = 4.0f;
    EXPECT_NEAR(cam.WorldToViewportPoint({4.0f * 9.0f / 16.0f, 0.0f, 0.0f}).x, 1.0f, 1e-4f);
    cam.orthographic = false;

    cam.framedAspect = 0.0f;
    EXPECT_FLOAT_EQ(cam.drawnFieldOfView(), 50.0f);
    EXPECT_GT(cam.WorldToViewportPoint(side).x, 1.0f + 1e-3f);  // the sides are cut off
    cam.framedAspect = kPortraitAspect;
    // A view at 9:16 or wider is drawn with the field of view as set.
    Screen::SetSize(540, 960);
    EXPECT_FLOAT_EQ(cam.drawnFieldOfView(), 50.0f);
}
