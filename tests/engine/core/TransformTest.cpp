/*
 * Tests transforms in three ways: fixed angles against directions worked out by hand, one parent
 * and child converted between local and world space, and a long seeded random run over twelve
 * nodes. The first two compare through Near, because rotations round. The last compares with exact
 * equality against a small reference that walks the parent chain, so it checks the order of the
 * arithmetic as well as its result.
 */
#include <glm/gtc/epsilon.hpp>

#include "engine/core/Engine.h"
#include "support/EngineFixture.h"

namespace {

class TransformTest : public qxtest::EngineFixture {};

// True only if all three components differ by less than eps, so one axis that is off fails the
// check. The tolerance is absolute and does not grow with the values.
bool Near(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
    return glm::all(glm::epsilonEqual(a, b, eps));
}

TEST_F(TransformTest, EulerAnglesApplyZThenXThenY) {
    auto* t = qe::GameObject::Create("T")->transform();
    t->SetEulerAngles({0, 0, 90});
    EXPECT_TRUE(Near(t->TransformDirection({1, 0, 0}), {0, 1, 0}));  // z turns x toward y
    t->SetEulerAngles({0, 90, 0});
    // A quarter turn about y sends x to -z, since z becomes -sin 90 = -1.
    EXPECT_TRUE(Near(t->TransformDirection({1, 0, 0}), {0, 0, -1}));
    // z first, then x, then y: x axis -> (z 90) y axis -> (x 90) z axis -> (y 90) x axis
    t->SetEulerAngles({90, 90, 90});
    EXPECT_TRUE(Near(t->TransformDirection({1, 0, 0}), {1, 0, 0}));
    // Angles are read back in the range 0 to 360: 350 must not return as -10, nor 275 as -85. The
    // wider tolerance allows for the trip through a rotation and back.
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
    // False keeps the child's local values as they are instead of recomputing them to hold its
    // world pose.
    child->SetParent(parent, false);
    child->SetLocalPosition({1, 0, 0});
    // Scale, then turn, then shift: (1, 0, 0) doubles to (2, 0, 0), turns to (0, 2, 0) and moves
    // to (10, 2, 0).
    EXPECT_TRUE(Near(child->position(), {10, 2, 0}));
    EXPECT_TRUE(Near(parent->InverseTransformPoint(child->position()), {1, 0, 0}));
    // Re-parenting keeps the world pose by default.
    child->SetParent(nullptr);
    EXPECT_TRUE(Near(child->position(), {10, 2, 0}));
    EXPECT_TRUE(Near(child->eulerAngles(), {0, 0, 90}, 1e-3f));
    // With no parent left, the child's own local scale has to hold the 2 it used to get from the
    // parent.
    EXPECT_TRUE(Near(child->localScale(), {2, 2, 2}));
    // A parent cannot become its own descendant.
    child->SetParent(parent);
    parent->SetParent(child);
    EXPECT_EQ(parent->parent(), nullptr);
}



// World poses are cached: after any mix of edits, re-parenting and reads, every
// transform still reports exactly what walking its parent chain gives.
TEST_F(TransformTest, CachedWorldPosesMatchTheParentChainAfterAnyEdits) {
    std::vector<qe::Transform*> nodes;
    for (int i = 0; i < 12; ++i) nodes.push_back(qe::GameObject::Create("N" + std::to_string(i))->transform());
    struct Walk {
        // Climbs from t to the root, applying scale, turn and shift at each level. A null t
        // returns p unchanged, which the position check below relies on for nodes without a
        // parent.
        static glm::vec3 Point(const qe::Transform* t, glm::vec3 p) {
            for (; t; t = t->parent()) p = t->localRotation() * (t->localScale() * p) + t->localPosition();
            return p;
        }
        // The grouping matters: floating-point products are not associative, so multiplying in
        // another order could differ in the last bits and fail the exact comparison.
        static glm::quat Rotation(const qe::Transform* t) {
            return t->parent() ? Rotation(t->parent()) * t->localRotation() : t->localRotation();
        }
        static glm::vec3 Scale(const qe::Transform* t) {
            return t->parent() ? Scale(t->parent()) * t->localScale() : t->localScale();
        }
        static glm::mat4 Matrix(const qe::Transform* t) {
            return t->parent() ? Matrix(t->parent()) * t->localMatrix() : t->localMatrix();
        }
    };
    // A fixed seed makes a failing step number come up again on the next run.
    uint32_t seed = 12345;
    auto next = [&seed](int n) {
        // Unsigned overflow wraps by definition. The shift drops the low bits, which repeat
        // soonest in this kind of generator.
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int>((seed >> 8) % static_cast<uint32_t>(n));
    };
    // Draws 0 to 2000, so the result runs from -10 to 10 in steps of 0.01.
    auto value = [&next] { return static_cast<float>(next(2001) - 1000) / 100.0f; };
    for (int step = 0; step < 3000; ++step) {
        qe::Transform* t = nodes[static_cast<size_t>(next(12))];
        switch (next(9)) {
            case 0: t->SetLocalPosition({value(), value(), value()}); break;
            case 1: t->SetPosition({value(), value(), value()}); break;
            case 2: t->SetLocalEulerAngles({value() * 18, value() * 18, value() * 18}); break;
            // Gives 0.5 to 1.5, so no scale reaches zero and world poses can still be inverted
            // when re-parenting.
            case 3: t->SetLocalScale({1 + value() / 20, 1 + value() / 20, 1}); break;
            case 4: {
                // The pick may be t itself or one of its descendants. Such a parent has to be
                // refused, as a cycle would keep the walk to the root from ending.
                int p = next(13);
                t->SetParent(p == 12 ? nullptr : nodes[static_cast<size_t>(p)], next(2) == 0);
                break;
            }
            case 5: t->SetRotation(qe::Transform::QuatFromEuler({0, 0, value() * 18})); break;
            case 6:
                // Back to unturned and unscaled, where points only shift.
                t->SetLocalRotation(glm::quat(1, 0, 0, 0));
                t->SetLocalScale({1, 1, 1});
                break;
            case 7: {
                // A copy carries its original's local pose over.
                qe::GameObject* copy = qe::Instantiate(t->gameObject());
                ASSERT_EQ(copy->transform()->TransformPoint({1, 2, 3}), Walk::Point(copy->transform(), {1, 2, 3}))
                    << "step " << step;
                qe::DestroyImmediate(copy);
                break;
            }
            default: {
                // Read something so that caches fill in between edits.
                const qe::Transform* r = nodes[static_cast<size_t>(next(12))];
                (void)r->position();
                (void)r->localToWorldMatrix();
                break;
            }
        }
        // Checks all nodes after every step, since an edit high in a chain must also reach
        // descendants read the step before.
        for (const qe::Transform* n : nodes) {
            ASSERT_EQ(n->position(), Walk::Point(n->parent(), n->localPosition())) << "step " << step;
            ASSERT_EQ(n->rotation(), Walk::Rotation(n)) << "step " << step;
            ASSERT_EQ(n->lossyScale(), Walk::Scale(n)) << "step " << step;
            ASSERT_EQ(n->localToWorldMatrix(), Walk::Matrix(n)) << "step " << step;
        }
    }
}

}  // namespace
