#include <glm/gtc/epsilon.hpp>

#include "engine/core/Engine.h"
#include "support/EngineFixture.h"

namespace {

class TransformTest : public qxtest::EngineFixture {};

bool Near(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
    return glm::all(glm::epsilonEqual(a, b, eps));
}

TEST_F(TransformTest, EulerAnglesApplyZThenXThenY) {
    auto* t = qe::GameObject::Create("T")->transform();
    t->SetEulerAngles({0, 0, 90});
    EXPECT_TRUE(Near(t->TransformDirection({1, 0, 0}), {0, 1, 0}));  // z turns x toward y
    t->SetEulerAngles({0, 90, 0});
    EXPECT_TRUE(Near(t->TransformDirection({1, 0, 0}), {0, 0, -1}));
    // z first, then x, then y: x axis -> (z 90) y axis -> (x 90) z axis -> (y 90) x axis
    t->SetEulerAngles({90, 90, 90});
    EXPECT_TRUE(Near(t->TransformDirection({1, 0, 0}), {1, 0, 0}));
    for (glm::vec3 e : {glm::vec3(10, 20, 30), glm::vec3(0, 0, 275), glm::vec3(350, 5, 180)}) {
        t->SetEulerAngles(e);
        EXPECT_TRUE(Near(t->eulerAngles(), e, 1e-2f)) << e.x << "," << e.y << "," << e.z;
    }
}

TEST_F(TransformTest, HierarchyConvertsBetweenLocalAndWorld) {
    auto* parent = qe::GameObject::Create("P")->transform();
    auto* child = qe::GameObject::Create("C")->transform();
    parent->SetPosition({10, 0, 0});
    parent->SetEulerAngles({0, 0, 90});
    parent->SetLocalScale({2, 2, 2});
    child->SetParent(parent, false);
    child->SetLocalPosition({1, 0, 0});
    EXPECT_TRUE(Near(child->position(), {10, 2, 0}));
    EXPECT_TRUE(Near(parent->InverseTransformPoint(child->position()), {1, 0, 0}));
    // Re-parenting keeps the world pose by default.
    child->SetParent(nullptr);
    EXPECT_TRUE(Near(child->position(), {10, 2, 0}));
    EXPECT_TRUE(Near(child->eulerAngles(), {0, 0, 90}, 1e-3f));
    EXPECT_TRUE(Near(child->localScale(), {2, 2, 2}));
    // A parent cannot become its own descendant.
    child->SetParent(parent);
    parent->SetParent(child);
    EXPECT_EQ(parent->parent(), nullptr);
}

}  // namespace
