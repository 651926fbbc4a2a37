// The guiding pictures: the hint hand's fingertip is where its pivot says, so a hint points at
// the very spot it means; and, with NAILSALON_SHOTS_DIR set, every picture written out to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/render/Bitmap.h"
#include "engine/ui/Sprite.h"
#include "game/assets/GuideSprites.h"

namespace {
float Alpha(const engine::Sprite& s, int x, int y) {
    const int w = s.texture->width(), h = s.texture->height();
    if (x < 0 || y < 0 || x >= w || y >= h) return 0.0f;
    return static_cast<float>(s.texture->pixels()[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4 + 3]) /
           255.0f;
}

void Write(const engine::Sprite& s, const std::filesystem::path& file) {
    engine::Bitmap b;
    b.width = s.texture->width();
    b.height = s.texture->height();
    b.rgba = s.texture->pixels();
    // Shown over a light card, as the game shows them.
    for (size_t i = 0; i + 3 < b.rgba.size(); i += 4)
        for (int k = 0; k < 3; ++k) b.rgba[i + k] = static_cast<uint8_t>(b.rgba[i + k] + (255 - b.rgba[i + 3]) * 250 / 255);
    for (size_t i = 3; i < b.rgba.size(); i += 4) b.rgba[i] = 255;
    ASSERT_TRUE(engine::SavePng(b, file));
}
}  // namespace

TEST(GuideSprites, TheHandsPivotSitsOnItsFingertip) {
    auto hand = GuideSprites::PointingHand();
    ASSERT_NE(hand, nullptr);
    const int w = hand->texture->width(), h = hand->texture->height();
    const int x = static_cast<int>(GuideSprites::kHandTip.x * static_cast<float>(w));
    const int y = static_cast<int>(GuideSprites::kHandTip.y * static_cast<float>(h));
    // Solid a little below the tip, inside the finger; clear a little above it and to either side.
    EXPECT_GT(Alpha(*hand, x, y - 8), 0.9f);
    EXPECT_LT(Alpha(*hand, x, y + 10), 0.1f);
    EXPECT_LT(Alpha(*hand, x - 40, y - 8), 0.1f);
    EXPECT_LT(Alpha(*hand, x + 40, y - 8), 0.1f);
}

TEST(GuideSprites, Gallery) {
    const char* out = std::getenv("NAILSALON_SHOTS_DIR");
    if (!out) GTEST_SKIP() << "set NAILSALON_SHOTS_DIR to write the pictures";
    const std::filesystem::path dir = std::filesystem::path(out) / "guide";
    std::filesystem::create_directories(dir);
    Write(*GuideSprites::PointingHand(), dir / "hand.png");
    Write(*GuideSprites::TouchRing(), dir / "ring.png");
    Write(*GuideSprites::VideoBadge(), dir / "video_badge.png");
    Write(*GuideSprites::TicketBadge(), dir / "ticket_badge.png");
    const char* names[] = {"stencil", "charms", "marble", "painting"};
    for (int d = 0; d < 4; ++d)
        Write(*GuideSprites::DesignArt(static_cast<GuideSprites::Design>(d)), dir / (std::string("design_") + names[d] + ".png"));
    Write(*GuideSprites::CustomerPortrait({0.96f, 0.8f, 0.7f, 1}, {0.35f, 0.22f, 0.16f, 1}, {0.5f, 0.8f, 0.9f, 1}), dir / "portrait_light.png");
    Write(*GuideSprites::CustomerPortrait({0.44f, 0.29f, 0.21f, 1}, {0.1f, 0.07f, 0.06f, 1}, {1.0f, 0.6f, 0.7f, 1}), dir / "portrait_deep.png");
}
