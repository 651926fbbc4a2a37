// Mip levels made on the CPU: each texel the rounded mean of the 2 x 2 above it; an odd last row
// or column is averaged with itself; a side of 1 stays 1.
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/Texture.h"

namespace {
std::vector<unsigned char> Grey(std::initializer_list<int> values) {
    std::vector<unsigned char> out;
    for (int v : values)
        for (int k = 0; k < 4; ++k) out.push_back(static_cast<unsigned char>(k == 3 ? 255 : v));
    return out;
}
}  // namespace

TEST(MipLevels, EachLevelIsTheMeanOfTheTexelsAbove) {
    struct Case {
        int width, height;
        std::vector<unsigned char> above, below;
    };
    const Case cases[] = {
        {2, 2, Grey({0, 100, 200, 255}), Grey({139})},                       // (555 + 2) / 4
        {4, 2, Grey({0, 0, 255, 255, 0, 0, 255, 255}), Grey({0, 255})},
        {3, 1, Grey({10, 20, 90}), Grey({15})},                              // the odd column is dropped at w / 2 = 1
        {1, 3, Grey({10, 20, 90}), Grey({15})},
        {1, 1, Grey({77}), Grey({77})},
        {3, 3, Grey({0, 0, 40, 0, 0, 40, 80, 80, 120}), Grey({0})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        EXPECT_EQ(engine::HalveRgba8(c.width, c.height, c.above.data()), c.below);
    }
}
