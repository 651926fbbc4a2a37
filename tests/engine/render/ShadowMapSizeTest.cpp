// The shadow map's size follows the quality and the view: sized to the view by default, small
// at low quality, the largest at high.
#include <gtest/gtest.h>

#include "engine/render/Renderer.h"

using engine::GraphicsQuality;
using engine::Renderer;

TEST(ShadowMapSize, FollowsTheQualityAndTheView) {
    struct Case { GraphicsQuality quality; int width, height, size; };
    const Case cases[] = {
        {GraphicsQuality::Default, 540, 960, 1024},  {GraphicsQuality::Default, 180, 320, 1024},
        {GraphicsQuality::Default, 1080, 1920, 2048}, {GraphicsQuality::Default, 2160, 3840, Renderer::kShadowMapSize},
        {GraphicsQuality::Low, 540, 960, 512},        {GraphicsQuality::Low, 1080, 1920, 512},
        {GraphicsQuality::High, 540, 960, Renderer::kShadowMapSize},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Renderer::ShadowMapSizeFor(c.quality, c.width, c.height), c.size) << c.width << "x" << c.height;
}
