/*
 * Checks that a pose is read in world space as hundredths and whole degrees, and that a layer
 * reaches an object's whole subtree.
 */
#include <gtest/gtest.h>

#include "game/ghosts/GhostHelper.h"
#include "support/EngineFixture.h"

namespace {
using qx::GhostHelper;
using qx::GhostPosition;

class GhostHelperTest : public qxtest::EngineFixture {};

TEST_F(GhostHelperTest, PoseIsTakenFromTheWorldTransform) {
    auto* root = qe::GameObject::Create("Vehicle");
    auto* chassis = qe::GameObject::Create("Chassis");
    chassis->transform()->SetParent(root->transform());
    // The root is not rotated, so positions simply add: x is 10 + 1.257 = 11.257, truncated to
    // 1125 hundredths, and y is -2 + 0.5 = -1.5, giving -150. The angle is 360 - 30.4 = 329.6, cut
    // to 329.
    root->transform()->SetPosition({10.0f, -2.0f, 0.0f});
    chassis->transform()->SetLocalPosition({1.257f, 0.5f, 0.0f});
    // A chassis tipped back by 30 degrees reads as 330 (then truncated).
    chassis->transform()->SetEulerAngles({0.0f, 0.0f, -30.4f});
    GhostPosition p = GhostHelper::GetGhostPosition(*chassis->transform());
    EXPECT_EQ(p.x, 1125);
    EXPECT_EQ(p.y, -150);
    EXPECT_EQ(p.r, 329);
}

TEST_F(GhostHelperTest, SetLayerReachesEveryDescendant) {
    auto* root = qe::GameObject::Create("Ghost");
    auto* body = qe::GameObject::Create("Body");
    auto* head = qe::GameObject::Create("Head");
    body->transform()->SetParent(root->transform());
    head->transform()->SetParent(body->transform());
    // The head is both a grandchild and inactive, so the walk must go deeper than one level and
    // must not skip inactive objects.
    head->SetActive(false);
    GhostHelper::SetLayer(*root, 13);
    for (auto* o : {root, body, head}) EXPECT_EQ(o->layer(), 13) << o->name;
}

}  // namespace
