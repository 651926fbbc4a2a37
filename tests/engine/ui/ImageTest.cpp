/*
 * Checks how an Image sizes and shapes itself without drawing: the aspect-preserving rect, native
 * size, sprite regions and the triangles of a bar fill. The first two tests ask the Image or
 * Sprite directly, while the fill test builds the whole UI mesh and adds up its triangles. Each
 * test makes its own Run, so no scene carries over.
 */
#include <gtest/gtest.h>

#include "UiTestUtil.h"

using namespace engine;

namespace {

std::shared_ptr<Sprite> Blank(int w, int h) {
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4, 255);
    return Sprite::FromPixels(w, h, px.data());
}

TEST(Image, PreserveAspectFitsTheSpriteInsideTheRect) {
    struct Case {
        glm::vec2 sprite, rect;
        UiRect expected;  // relative to a rect centred on the origin
    };
    // Scale is the smaller of the two ratios: for the first case min(400 / 200, 400 / 100) = 2,
    // giving 400 x 200 centred in the square.
    for (Case c : {Case{{200, 100}, {400, 400}, {-200, -100, 400, 200}},
                   Case{{100, 200}, {400, 400}, {-100, -200, 200, 400}},
                   Case{{100, 100}, {600, 300}, {-150, -150, 300, 300}}}) {
        uitest::Run run;
        Image& img = run.AddImage("img", c.rect);
        img.sprite = Blank(static_cast<int>(c.sprite.x), static_cast<int>(c.sprite.y));
        UiRect full{-c.rect.x / 2, -c.rect.y / 2, c.rect.x, c.rect.y};
        EXPECT_FLOAT_EQ(img.DrawRect(full).width, c.rect.x) << "off by default";
        img.preserveAspect = true;
        UiRect r = img.DrawRect(full);
        EXPECT_FLOAT_EQ(r.x, c.expected.x);
        EXPECT_FLOAT_EQ(r.y, c.expected.y);
        EXPECT_FLOAT_EQ(r.width, c.expected.width);
        EXPECT_FLOAT_EQ(r.height, c.expected.height);
    }
}

TEST(Image, NativeSizeFollowsPixelsPerUnit) {
    uitest::Run run;
    Image& img = run.AddImage("img", {10, 10});
    auto s = Blank(64, 32);
    s->pixelsPerUnit = 0.5f;
    img.sprite = s;
    img.SetNativeSize();
    // 64 / 0.5 = 128 and 32 / 0.5 = 64: fewer pixels per unit make the image larger.
    EXPECT_EQ(img.rectTransform().sizeDelta, glm::vec2(128, 64));
    auto region = Sprite::Region(s->texture, {16, 0, 16, 32});
    EXPECT_EQ(region->pixelSize(), glm::vec2(16, 32));
    // The region runs from pixel 16 to pixel 32 of 64, hence 0.25 and 0.5.
    EXPECT_FLOAT_EQ(region->uvLowerLeft().x, 0.25f);
    EXPECT_FLOAT_EQ(region->uvUpperRight().x, 0.5f);
    EXPECT_EQ(Sprite::FromBitmap(Bitmap{}), nullptr);
}

TEST(Image, FillAmountSharesTheMesh) {
    // Without GL: the triangles of a bar fill cover the asked share of its rect (radial fills are
    // cut by the shader; the render tests check them).
    uitest::Run run;
    Image& img = run.AddImage("img", {400, 400});
    img.type = Image::Type::Filled;
    for (auto method : {Image::FillMethod::Horizontal, Image::FillMethod::Vertical}) {
        for (float amount : {0.1f, 0.5f, 0.8f, 1.0f}) {
            img.fillMethod = method;
            img.fillAmount = amount;
            const UiMesh& mesh = run.ui.BuildMesh();
            double area = 0;
            const auto& v = mesh.vertices();
            const auto& idx = mesh.indices();
            for (size_t i = 0; i + 2 < idx.size(); i += 3) {
                glm::vec2 a = v[idx[i]].position, b = v[idx[i + 1]].position, c = v[idx[i + 2]].position;
                area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5;
            }
            // Mesh positions are in game-view pixels, where 400 canvas units take 200, so an
            // amount of 0.5 must cover 20000.
            EXPECT_NEAR(area, 200.0 * 200.0 * amount, 1.0) << static_cast<int>(method) << " " << amount;
        }
    }
    // An empty fill must leave out its triangles altogether, not emit ones of zero area.
    img.fillAmount = 0.0f;
    EXPECT_TRUE(run.ui.BuildMesh().indices().empty());
}

}  // namespace
