// Full-surface draws through materials and compute kernels over render textures, as the
// painting and fluid layers use them.
#include "RenderFixture.h"

using namespace engine;
using rendertest::GlRender;

// Draws into small render textures through Blit and through a compute kernel, then reads the
// pixels back to the CPU and compares them with values worked out by hand. The blit test chains
// its passes: an uploaded 2 x 2 image is copied into one target, and that target feeds a material
// pass into a second. The compute tests skip themselves below GL 4.3. Both drawing tests finish by
// searching the captured log for GL errors, so a bad call fails even when the pixels match.
TEST_F(GlRender, BlitCopiesAndRunsAFullSurfaceShader) {
    // RGBA texels in row order: red, green, then blue, white. Blue is expected back at (0, 1), so
    // upload, Blit and ReadPixels must agree on which row comes first.
    const uint8_t px[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    auto src = Texture2D::FromPixels(2, 2, px, {.filter = FilterMode::Point});
    auto dst = RenderTexture::Create({.width = 2, .height = 2, .filter = FilterMode::Point});
    ASSERT_TRUE(Graphics::Blit(src.get(), dst.get()));
    Bitmap copy = dst->ReadPixels();
    EXPECT_EQ(copy.Pixel(0, 0), glm::u8vec4(255, 0, 0, 255));
    EXPECT_EQ(copy.Pixel(1, 0), glm::u8vec4(0, 255, 0, 255));
    EXPECT_EQ(copy.Pixel(0, 1), glm::u8vec4(0, 0, 255, 255));

    // A registered full-surface shader with no vertex stage of its own: inverts and scales by _Amount.
    Shaders::Register("Test/Invert", {.fragment = R"(
precision highp float;
in vec2 vUV;
out vec4 fragColor;
uniform sampler2D _MainTex;
uniform float _Amount;
void main() { fragColor = vec4((1.0 - texture(_MainTex, vUV).rgb) * _Amount, 1.0); }
)"});
    Material invert("Test/Invert");
    invert.SetFloat("_Amount", 0.5f);
    auto dst2 = RenderTexture::Create({.width = 2, .height = 2, .filter = FilterMode::Point});
    // The source texture reaches the shader as _MainTex; the test sets only _Amount on the
    // material.
    ASSERT_TRUE(Graphics::Blit(dst.get(), dst2.get(), &invert));
    Bitmap inv = dst2->ReadPixels();
    // Red (1, 0, 0) inverts to (0, 1, 1) and halves to (0, 0.5, 0.5). Since 0.5 * 255 = 127.5 may
    // round either way, a difference of 1 is allowed.
    EXPECT_NEAR(inv.Pixel(0, 0).r, 0, 1);
    EXPECT_NEAR(inv.Pixel(0, 0).g, 128, 1);
    EXPECT_NEAR(inv.Pixel(1, 1).b, 0, 1);
    // Drawing a texture into itself is refused.
    EXPECT_FALSE(Graphics::Blit(dst.get(), dst.get()));
    EXPECT_FALSE(Log::CapturedContains("GL: error"));
}

TEST_F(GlRender, ComputeKernelWritesARandomWriteTexture) {
    if (rt->platform().GlVersion() < 43) GTEST_SKIP() << "compute needs GL 4.3";
    auto tex = RenderTexture::Create({.width = 16, .height = 8, .format = RenderTextureFormat::RGBA32F, .randomWrite = true});
    auto kernel = ShaderProgram::CompileCompute("Test/Fill", R"(
layout(local_size_x = 8, local_size_y = 8) in;
layout(rgba32f, binding = 0) uniform writeonly highp image2D uOut;
uniform float uScale;
void main() {
    ivec2 p = ivec2(gl_GlobalInvocationID.xy);
    if (p.x >= 16 || p.y >= 8) return;
    imageStore(uOut, p, vec4(float(p.x) * uScale, float(p.y), 2.5, 1.0));
}
)");
    ASSERT_NE(kernel, nullptr);
    kernel->Use();
    kernel->SetFloat("uScale", 0.5f);
    // Unit 0 matches binding = 0 in the kernel, and the texture's RGBA32F format matches the
    // rgba32f layout there.
    ShaderProgram::BindImage(0, tex->glId(), tex->glInternalFormat(), 0x88B9 /* GL_WRITE_ONLY */);
    // Two 8 x 8 groups side by side cover the 16 x 8 texture exactly.
    kernel->Dispatch(2, 1);
    auto f = tex->ReadPixelsFloat();
    ASSERT_EQ(f.size(), 16u * 8u * 4u);
    // Four floats per pixel, 16 pixels per row: at(7, 3, 0) reads index (3 * 16 + 7) * 4 = 220.
    auto at = [&](int x, int y, int c) { return f[(static_cast<size_t>(y) * 16 + x) * 4 + c]; };
    EXPECT_FLOAT_EQ(at(7, 3, 0), 3.5f);
    EXPECT_FLOAT_EQ(at(7, 3, 1), 3.0f);
    // The last pixel of the texture, written by the second group, so a dispatch of one group would
    // fail here.
    EXPECT_FLOAT_EQ(at(15, 7, 2), 2.5f);
    EXPECT_FALSE(Log::CapturedContains("GL: error"));
}

TEST_F(GlRender, BrokenComputeKernelIsLoggedNotFatal) {
    if (rt->platform().GlVersion() < 43) GTEST_SKIP() << "compute needs GL 4.3";
    EXPECT_EQ(ShaderProgram::CompileCompute("Test/Broken", "not a kernel"), nullptr);
    EXPECT_TRUE(Log::CapturedContains("Test/Broken"));
}
