/*
 * Builds level maps in memory and checks the balloons hung at the finish and at both checkpoints:
 * their number, the hinges of their ropes, the freeze that lasts until they are seen, and what
 * happens when the templates cannot be loaded. Map describes the run and Build turns it into a
 * scene and returns its manager, whose balloon systems the tests read after a few steps. The rope
 * checks rest on a template segment 0.5 units high, which one test pins down. The content root and
 * its cache outlive a test, so the test that swaps them has to put them back.
 */
#include <cmath>
#include <filesystem>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/platform/ContentStore.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "game/level/LevelMap.h"
#include "game/run/BalloonScript.h"
#include "game/run/BalloonSystem.h"
#include "game/run/LevelLoader.h"
#include "game/run/LevelManager.h"
#include "support/EngineFixture.h"

namespace qxtest {
namespace {

// Works through the real level builder, so the counts and ropes under test are those a map
// produces.
class BalloonTest : public EngineFixture {
protected:
    // A flat run with the finish and both checkpoints far from the camera.
    static qx::LevelMap Map(const nlohmann::json& finishBalloons, const nlohmann::json& checkpointBalloons) {
        qx::LevelMap map;
        map.name = "balloons";
        // Ids run from 1 in the order of the calls, and the objects share one size.
        auto add = [&](const char* type, glm::vec2 at, int index, const nlohmann::json& balloons) {
            qx::LevelMap::Object o;
            o.id = static_cast<int>(map.objects.size()) + 1;
            o.type = type;
            o.position = at;
            o.size = {1, 4};
            // An index of 0 stands for no index, so Start and Finish carry no such property.
            if (index) o.properties["index"] = index;
            // Null leaves the property out and so asks for the default number. A 0 is not null: it
            // is written down and means no balloons.
            if (!balloons.is_null()) o.properties["balloons"] = balloons;
            map.objects.push_back(o);
        };
        add("Start", {0, 1}, 0, nullptr);
        add("Checkpoint", {100, 4}, 1, checkpointBalloons);
        add("Checkpoint", {200, 4}, 2, nullptr);
        add("Finish", {300, 4}, 0, finishBalloons);
        return map;
    }
    // The manager is looked up by type in whatever scene is active, so a second build in one test
    // needs a Restart first, or the lookup could find the earlier manager. The result may be null,
    // so callers check it before use.
    static qx::LevelManager* Build(const qx::LevelMap& map) {
        qx::LevelLoader::Build(*qe::SceneManager::GetActiveScene(), map);
        return qe::FindObjectOfType<qx::LevelManager>();
    }
    // Both conditions must hold, so a body that is merely kinematic, or merely taken out of the
    // simulation, does not count as frozen.
    static bool Frozen(const qe::Rigidbody2D* body) {
        return body->bodyType() == qe::RigidbodyType2D::Kinematic && !body->simulated();
    }
};

// The rope hangs from its start: the balloon's hinge holds the top segment,
// each segment's hinge the one below, and the bottom one is pinned to the world.
void ExpectChain(qx::BalloonScript* balloon) {
    // A failed ASSERT leaves this helper but not its caller, so the caller still goes on to its
    // own checks for the same balloon.
    ASSERT_TRUE(balloon->ropeStart);
    ASSERT_FALSE(balloon->rbRopeSegment.empty());
    // The -1 is the height handed back when there is nothing to measure. It can give no sensible
    // count below, so a rope template without a picture shows up as a failure.
    float height = qx::BalloonScript::SegmentHeight(balloon->rope.get(), -1);
    // The rope ends at the knot, which is the balloon's position less its offset. With segments of
    // 0.5, the shortest length allowed, 2.4, needs ceil(4.8) = 5 of them and the longest, 4.0,
    // needs 8.
    float length = glm::length(balloon->Position() - balloon->offset - balloon->ropeStart->position());
    EXPECT_EQ(balloon->rbRopeSegment.size(), static_cast<size_t>(std::ceil(length / height)));
    EXPECT_GE(length, 2.4f);
    EXPECT_LE(length, 4.0f);
    // Walks down the rope: the joint starts as the balloon's hinge, and each round checks that it
    // holds the current segment before moving on to that segment's own hinge. After the loop it is
    // the hinge of the bottom segment, which must have no connected body.
    auto* joint = balloon->GetComponent<qe::HingeJoint2D>();
    ASSERT_NE(joint, nullptr);
    EXPECT_EQ(joint->connectedAnchor, glm::vec2(0, 0.5f));
    for (auto& body : balloon->rbRopeSegment) {
        ASSERT_TRUE(body);
        ASSERT_NE(joint, nullptr);
        EXPECT_EQ(joint->connectedBody.get(), body.get());
        joint = body->GetComponent<qe::HingeJoint2D>();
    }
    ASSERT_NE(joint, nullptr);
    EXPECT_FALSE(joint->connectedBody.assigned());
    EXPECT_NEAR(glm::distance(balloon->rbRopeSegment.back()->transform()->position(), balloon->ropeStart->position()),
                0.0f, 1e-4f);
}

// The first case writes no counts and gets the defaults, 5 at the finish and 3 at a checkpoint.
// The second shows that written counts win, 2 and 0. Checkpoint 2 has no property in either case
// and keeps its 3.
TEST_F(BalloonTest, CelebrationsGetTheirBalloonsOnFrozenRopes) {
    struct Case {
        nlohmann::json finishProperty, checkpointProperty;
        size_t finish, checkpoint1;
    };
    for (const Case& c : {Case{nullptr, nullptr, 5, 3}, Case{2, 0, 2, 0}}) {
        Restart();
        qe::LogCapture log;
        qx::LevelManager* manager = Build(Map(c.finishProperty, c.checkpointProperty));
        ASSERT_NE(manager, nullptr);
        Advance(2);
        ASSERT_TRUE(manager->balloonSystem && manager->checkpoint1 && manager->checkpoint2);
        EXPECT_EQ(manager->balloonSystem->balloonsScript.size(), c.finish);
        EXPECT_EQ(manager->checkpoint1->balloonsScript.size(), c.checkpoint1);
        EXPECT_EQ(manager->checkpoint2->balloonsScript.size(), 3u);
        // These two have balloons in both cases. Checkpoint 1 is left out because the second case
        // gives it none.
        for (qx::BalloonSystem* system : {manager->balloonSystem.get(), manager->checkpoint2.get()}) {
            EXPECT_TRUE(system->confetti.get());
            EXPECT_TRUE(system->sfxFireworks);
            for (auto& balloon : system->balloonsScript) {
                ASSERT_TRUE(balloon);
                // Failures inside ExpectChain point at the helper's lines, so the balloon's name
                // is added to tell which one failed.
                SCOPED_TRACE(balloon->gameObject()->name);
                ExpectChain(balloon.get());
                EXPECT_TRUE(Frozen(balloon->GetComponent<qe::Rigidbody2D>()));
                for (auto& body : balloon->rbRopeSegment) EXPECT_TRUE(Frozen(body.get()));
            }
        }
        EXPECT_FALSE(log.Contains(qe::LogLevel::Warning, "balloon"));
    }
}

// Once seen, the balloons float up on taut ropes that stay pinned at their
// start, and right themselves after a push.
TEST_F(BalloonTest, SeenBalloonsFloatOnTheirRopes) {
    qx::LevelManager* manager = Build(Map(nullptr, nullptr));
    Advance(2);
    auto& balloons = manager->balloonSystem->balloonsScript;
    ASSERT_FALSE(balloons.empty());
    for (auto& b : balloons) {
        // Called by hand, as the finish lies far outside the camera's view. It comes before the
        // push because a frozen body takes no part in the simulation.
        b->OnBecameVisible();
        b->GetComponent<qe::Rigidbody2D>()->SetVelocity({1.5f, 0});
    }
    for (auto& b : balloons) {
        EXPECT_FALSE(Frozen(b->GetComponent<qe::Rigidbody2D>()));
        for (auto& body : b->rbRopeSegment) EXPECT_FALSE(Frozen(body.get()));
    }
    Advance(200);
    for (auto& b : balloons) {
        glm::vec3 start = b->ropeStart->position();
        glm::vec3 knot = b->Position() - b->offset;
        // The 0.5 is the template's segment height. A rope of 6 segments is 3.0 long, so its knot
        // must hang more than 2.7 above the start and less than 3.1 away from it.
        float rope = 0.5f * static_cast<float>(b->rbRopeSegment.size());
        EXPECT_NEAR(glm::distance(b->rbRopeSegment.back()->transform()->position(), start), 0.0f, 0.05f);
        EXPECT_GT(knot.y - start.y, 0.9f * rope);
        EXPECT_LT(glm::distance(knot, start), rope + 0.1f);
        EXPECT_NEAR(knot.x, start.x, 0.3f);
    }
}

TEST_F(BalloonTest, RopeSegmentCountFollowsTheTemplateHeight) {
    ASSERT_FLOAT_EQ(qx::BalloonScript::SegmentHeight(qe::ContentStore::LoadPrefab("Prefabs/Level/rope_segment"), -1), 0.5f);
    for (auto [length, segments] : {std::pair{0.3f, 1}, {1.2f, 3}, {3.0f, 6}, {3.1f, 7}}) {
        auto* parent = qe::GameObject::Create("Celebration");
        auto* start = qe::GameObject::Create("RopeStart");
        start->transform()->SetParent(parent->transform(), false);
        start->transform()->SetPosition({4, 1, 0});
        qe::GameObject* go = qe::Instantiate(qe::ContentStore::LoadPrefab("Prefabs/Level/balloon"), parent->transform());
        auto* balloon = go->GetComponent<qx::BalloonScript>();
        balloon->ropeStart = start->transform();
        // Adding the offset puts the knot, not the balloon's centre, exactly the wanted length
        // above the start. Start and position are both set before the step below, since the rope
        // is measured from them.
        go->transform()->SetPosition(glm::vec3(4, 1 + length, 0) + balloon->offset);
        Advance(1);
        EXPECT_EQ(balloon->rbRopeSegment.size(), static_cast<size_t>(segments)) << length;
        // The step after Destroy lets the old balloon go before the next length is tried.
        qe::Destroy(parent);
        Advance(1);
    }
    // Nothing drawn to measure: the set height.
    auto* bare = qe::GameObject::Create("Bare");
    EXPECT_FLOAT_EQ(qx::BalloonScript::SegmentHeight(bare, 0.25f), 0.25f);
    auto* visual = qe::GameObject::Create("Visual");
    visual->transform()->SetParent(bare->transform(), false);
    visual->transform()->SetLocalScale({1, 2, 1});
    visual->AddComponent<qe::SpriteRenderer>()->sprite = qe::Sprite::Create(nullptr, {0, 0, 10, 30});
    // The sprite is 30 pixels high and its object is scaled by 2, so 60 pixels at 100 to the unit
    // make 0.6. The fallback of 0.25 must not be used here.
    EXPECT_NEAR(qx::BalloonScript::SegmentHeight(bare, 0.25f), 0.6f, 1e-5f);
}

// Without the templates the celebration still cheers, with a warning instead of balloons.
TEST_F(BalloonTest, MissingTemplatesLeaveTheCelebrationWithoutBalloons) {
    auto saved = qe::ContentStore::root();
    auto empty = dataDir().parent_path() / "no-content";
    std::filesystem::create_directories(empty);
    qe::ContentStore::SetRoot(empty);
    // Templates kept from earlier loads would hide the empty folder, so the cache is dropped along
    // with the root, and once more when the root is put back.
    qe::ContentStore::ClearCache();
    qe::LogCapture log;
    qx::LevelManager* manager = Build(Map(nullptr, nullptr));
    Advance(2);
    // Restored before the first ASSERT: a failed one returns at once and would leave later tests
    // with the empty folder.
    qe::ContentStore::SetRoot(saved);
    qe::ContentStore::ClearCache();
    ASSERT_NE(manager, nullptr);
    EXPECT_TRUE(manager->balloonSystem->balloonsScript.empty());
    EXPECT_TRUE(manager->checkpoint1->balloonsScript.empty());
    EXPECT_TRUE(log.Contains(qe::LogLevel::Warning, "the finish: the balloon template is missing"));
    // Nothing is compared afterwards; the check is that a celebration with an empty balloon list
    // runs through.
    manager->balloonSystem->Celebrate();
    Advance(5);
}

}  // namespace
}  // namespace qxtest
