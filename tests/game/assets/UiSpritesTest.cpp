// The interface pictures: the colour chip slices of a mixing request tile their circle.
#include <gtest/gtest.h>

#include "engine/ui/Sprite.h"
#include "game/assets/UiSprites.h"

namespace {
float Alpha(const engine::Sprite& s, int x, int y) {
    return static_cast<float>(s.texture->pixels()[(static_cast<size_t>(y) * static_cast<size_t>(s.texture->width()) +
                                                   static_cast<size_t>(x)) * 4 + 3]) /
           255.0f;
}
}  // namespace

TEST(UiSprites, TheSlicesOfAChipCoverItsCircleOnceEach) {
    for (int count = 1; count <= 4; ++count) {
        auto first = UiSprites::ColorSlice(count, 0);
        const int w = first->texture->width();
        int covered = 0, overlapping = 0, inside = 0;
        for (int y = 0; y < w; ++y)
            for (int x = 0; x < w; ++x) {
                const float dx = static_cast<float>(x) + 0.5f - w * 0.5f, dy = static_cast<float>(y) + 0.5f - w * 0.5f;
                if (dx * dx + dy * dy > 44.0f * 44.0f) continue;  // well inside the chip, away from the slice gaps' ends
                if (std::abs(dx) < 4 || std::abs(dy) < 4) continue;  // and away from the gaps themselves
                ++inside;
                int hits = 0;
                for (int i = 0; i < count; ++i) hits += Alpha(*UiSprites::ColorSlice(count, i), x, y) > 0.5f ? 1 : 0;
                covered += hits >= 1;
                overlapping += hits > 1;
            }
        EXPECT_GT(static_cast<float>(covered) / static_cast<float>(inside), 0.97f) << count;
        EXPECT_EQ(overlapping, 0) << count;
    }
}
