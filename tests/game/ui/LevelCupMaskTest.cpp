/*
 * Drives a cup mask through progress values below, inside and above the range 0 to 1 and checks
 * the resulting height, with the width unchanged.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/LevelCupMask.h"
#include "support/EngineFixture.h"

namespace qxtest {
namespace {

class LevelCupMaskTest : public EngineFixture {};

TEST_F(LevelCupMaskTest, HeightFollowsProgressWithDistinctEnds) {
    auto* go = qe::GameObject::Create("Mask");
    auto* rect = go->AddComponent<qe::RectTransform>();
    rect->sizeDelta = {64, 0};
    auto* mask = go->AddComponent<qx::LevelCupMask>();
    mask->height0 = 0;
    mask->height1 = 10;
    mask->height99 = 59.0f;
    mask->height100 = 64;

    // Heights rise linearly from 10 at 0.01 to 59 at 0.99, or 50 per unit: 0.985 gives 10 + 0.975
    // * 50 = 58.75. Exactly 0 and 1 have their own heights.
    struct Case {
        float progress, height;
    } cases[] = {
        {-0.5f, 0},    {0.0f, 0},   {0.005f, 10}, {0.01f, 10}, {0.5f, 34.5f},  // halfway between height1 and height99
        {0.985f, 58.75f}, {0.99f, 59}, {0.999f, 59}, {1.0f, 64},  {1.5f, 64},
    };
    for (const Case& c : cases) {
        mask->SetProgress(c.progress);
        EXPECT_NEAR(rect->sizeDelta.y, c.height, 1e-4f) << "progress " << c.progress;
        EXPECT_EQ(rect->sizeDelta.x, 64) << "the width is kept";
    }
}

}  // namespace
}  // namespace qxtest
