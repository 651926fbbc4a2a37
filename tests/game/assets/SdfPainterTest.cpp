// The painter behind the item pictures: coverage, compositing and a few shapes.
#include <gtest/gtest.h>

#include "game/assets/SdfPainter.h"

TEST(SdfPainter, FillsInsideBlendsOverAndLeavesTheRestClear) {
    art::Canvas c(64, 64);
    c.Fill(art::sdf::Circle({32, 32}, 16), art::Paint::Solid({1, 0, 0, 1}));
    c.Fill(art::sdf::RoundBox({32, 32}, {8, 8}, 2), art::Paint::Solid({0, 0, 1, 0.5f}));
    EXPECT_EQ(c.Pixel(2, 2).a, 0.0f);
    EXPECT_NEAR(c.Pixel(32, 20).r, 1.0f, 1e-5f);  // inside the circle only
    glm::vec4 mixed = c.Pixel(32, 32);             // half-transparent blue over red
    EXPECT_NEAR(mixed.r, 0.5f, 1e-3f);
    EXPECT_NEAR(mixed.b, 0.5f, 1e-3f);
    EXPECT_NEAR(mixed.a, 1.0f, 1e-5f);
    // The edge is soft: a pixel centred on the outline is half covered.
    art::Canvas edge(64, 64);
    edge.Fill(art::sdf::Circle({32.0f, 32.5f}, 15.5f), art::Paint::Solid({1, 1, 1, 1}));
    EXPECT_NEAR(edge.Pixel(47, 32).a, 0.5f, 0.02f);
    EXPECT_GT(edge.Pixel(46, 32).a, 0.95f);
    EXPECT_LT(edge.Pixel(48, 32).a, 0.05f);
}

TEST(SdfPainter, AHeartAndAPieSliceHaveTheirInsideWhereExpected) {
    auto heart = art::sdf::Heart({50, 50}, 30);
    EXPECT_LT(heart({50, 50}), 0.0f);  // centre
    EXPECT_LT(heart({50, 60}), 0.0f);  // towards the tip, below the centre (y down)
    EXPECT_GT(heart({50, 70}), 0.0f);  // past the tip
    EXPECT_LT(heart({40, 38}), 0.0f);  // a lobe
    EXPECT_GT(heart({50, 25}), 0.0f);  // above the lobes
    EXPECT_GT(heart({30, 62}), 0.0f);  // beside the tip
    auto slice = art::sdf::PieSlice({50, 50}, 40, 0, 90);  // from up, clockwise to the right
    EXPECT_LT(slice({60, 40}), 0.0f);
    EXPECT_GT(slice({40, 40}), 0.0f);
    EXPECT_GT(slice({60, 60}), 0.0f);
}
