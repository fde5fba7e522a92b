/*
 * Checks the integer pose arithmetic: positions in hundredths of a unit and whole degrees, with
 * one rotation range for differences and another for sums.
 */
#include <gtest/gtest.h>

#include "game/ghosts/GhostPosition.h"

namespace {
using qx::GhostPosition;

struct AngleCase {
    int64_t a, b, expected;
};

TEST(GhostPosition, DifferenceWrapsRotationIntoHalfTurn) {
    // Results lie in -180..179: 10 - 350 = -340 becomes 20, and a half turn is -180 whichever way
    // it is taken.
    const AngleCase cases[] = {
        {10, 350, 20},    {350, 10, -20}, {200, 0, -160}, {0, 180, -180}, {180, 0, -180},
        {179, 0, 179},    {0, 0, 0},
        // Reconstructed angles run down to -360 after backward flips.
        {359, -340, -21},  {350, -360, -10}, {0, -350, -10}, {10, -190, -160},
    };
    for (const auto& c : cases) {
        GhostPosition d = GhostPosition{7, -3, c.a} - GhostPosition{2, 4, c.b};
        EXPECT_EQ(d, (GhostPosition{5, -7, c.expected})) << c.a << " - " << c.b;
    }
}

TEST(GhostPosition, SumKeepsRotationWithinMinus360To359) {
    // Sums keep their sign: 370 becomes 10 and -370 becomes -10, while exactly -360 is left alone.
    const AngleCase cases[] = {
        {350, 20, 10}, {-350, -20, -10}, {340, 19, 359}, {-233, -127, -360}, {-10, -20, -30}, {100, 127, 227},
    };
    for (const auto& c : cases) {
        GhostPosition s = GhostPosition{1, 2, c.a} + GhostPosition{-4, 5, c.b};
        EXPECT_EQ(s, (GhostPosition{-3, 7, c.expected})) << c.a << " + " << c.b;
    }
}

TEST(GhostPosition, FromPoseTruncatesTowardZero) {
    // 123.9 and -123.9 lose their fraction towards zero, so the negative one is -123 and not -124.
    EXPECT_EQ(GhostPosition::FromPose(1.239, -1.239, 359.99), (GhostPosition{123, -123, 359}));
    EXPECT_EQ(GhostPosition::FromPose(0.0, 0.0, -10.5), (GhostPosition{0, 0, 349}));  // angle taken into 0..360
    EXPECT_EQ(GhostPosition::FromPose(0.0, 0.0, 720.0), (GhostPosition{0, 0, 0}));
    // Garbage stays defined.
    GhostPosition g = GhostPosition::FromPose(1e300, std::nan(""), INFINITY);
    // Converting a NaN or an out-of-range double to an integer is undefined in C++, so such values
    // must be caught before the cast.
    EXPECT_GT(g.x, 0);
    EXPECT_EQ(g.y, 0);
    EXPECT_EQ(g.r, 0);
    EXPECT_EQ((GhostPosition{250, -50, 30}).position(), glm::vec3(2.5f, -0.5f, 0.0f));
}

}  // namespace
