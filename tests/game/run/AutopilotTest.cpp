// The autopilot's picture of the ground: the highest piece wins where pieces
// overlap, gaps have no ground, and slopes have the right sign.
#include <gtest/gtest.h>

#include "game/run/Autopilot.h"

namespace qxtest {
namespace {

TEST(AutopilotGround, HeightsAcrossPiecesAndGaps) {
    qx::Autopilot pilot;
    // Given right to left: the outline is put in order.
    pilot.AddGround({{10, 5}, {0, 0}});
    // A raised ledge over part of the first piece, then a gap, then a last piece.
    pilot.AddGround({{4, 3}, {6, 3}});
    pilot.AddGround({{14, -2}, {20, -2}});

    struct Case {
        float x, height;
    } cases[] = {{0, 0}, {2, 1}, {5, 3}, {8, 4}, {10, 5}, {17, -2}};
    for (const Case& c : cases) EXPECT_NEAR(pilot.GroundHeight(c.x), c.height, 1e-4f) << "x=" << c.x;
    for (float x : {-1.0f, 12.0f, 21.0f}) EXPECT_EQ(pilot.GroundHeight(x), qx::Autopilot::noGround) << "x=" << x;

    EXPECT_NEAR(pilot.GroundSlope(2), 26.565f, 0.01f);  // atan(0.5)
    EXPECT_NEAR(pilot.GroundSlope(17), 0.0f, 1e-4f);
    // Over a gap the slope is taken as level rather than as a cliff.
    EXPECT_EQ(pilot.GroundSlope(12), 0.0f);

    qx::Autopilot down;
    down.AddGround({{0, 10}, {10, 0}});
    EXPECT_NEAR(down.GroundSlope(5), -45.0f, 0.01f);
}

TEST(AutopilotGround, CeilingsAreSeenAheadButAreNotGround) {
    qx::Autopilot pilot;
    pilot.AddGround({{0, 0}, {40, 0}});
    // A rock roof given right to left, hanging over [10, 20].
    pilot.AddCeiling({{20, 4}, {15, 4.5f}, {10, 4}});
    EXPECT_NEAR(pilot.GroundHeight(15), 0.0f, 1e-4f) << "the roof is not the ground under it";

    struct Case {
        float from, to;
        bool near;
    } cases[] = {{0, 9.9f, false}, {0, 10, true}, {12, 14, true}, {19, 30, true}, {20.1f, 30, false}, {5, 25, true}};
    for (const Case& c : cases) EXPECT_EQ(pilot.CeilingNear(c.from, c.to), c.near) << c.from << ".." << c.to;
    EXPECT_FALSE(qx::Autopilot().CeilingNear(-100, 100)) << "no roof at all";
}

}  // namespace
}  // namespace qxtest
