/*
 * Follows coins and balloons from the touch or celebration that sets them off until their objects
 * are gone. Trigger callbacks are called directly, so the outcome does not hang on where the
 * physics would make things meet. Rewards are read from the manager straight after the touch, and
 * the animations are then sampled at fixed times by stepping 0.02 s at a time. A step comes before
 * the first touch, Hide or celebration so that the new components have started.
 */
#include <set>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/platform/ContentStore.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/render/ParticleSystem.h"
#include "game/run/BalloonScript.h"
#include "game/run/BalloonSystem.h"
#include "game/run/CoinScript.h"
#include "game/run/LevelManager.h"
#include "game/vehicles/CarScript.h"
#include "support/EngineFixture.h"
#include "support/VehicleScene.h"

namespace qxtest {
namespace {

class CollectableTest : public EngineFixture {
protected:
    // The level stays inactive until its Finish is attached, so the manager does not wake without
    // one.
    qx::LevelManager* Manager() {
        auto* levelGo = qe::GameObject::Create("Level");
        levelGo->SetActive(false);
        auto* manager = levelGo->AddComponent<qx::LevelManager>();
        qe::GameObject::Create("Finish")->transform()->SetParent(levelGo->transform(), false);
        levelGo->SetActive(true);
        return manager;
    }
};

TEST_F(CollectableTest, ACoinIsTakenOnceAndOnlyByTheVehicle) {
    auto* manager = Manager();
    auto* coinGo = qe::GameObject::Create("Coin");
    coinGo->AddComponent<qe::CircleCollider2D>()->SetIsTrigger(true);
    auto* coin = coinGo->AddComponent<qx::CoinScript>();
    coin->value = 100;
    coin->levelManager = manager;
    Advance(1);

    auto* rock = qe::GameObject::Create("Rock")->AddComponent<qe::CircleCollider2D>();
    auto* vehicle = qe::GameObject::Create("Vehicle");
    // The tag sits on the root while the touching collider sits on the wheel below it, so the coin
    // has to look up from the collider to know the vehicle.
    vehicle->tag = "Player";
    auto* wheel = qe::GameObject::Create("Wheel");
    wheel->transform()->SetParent(vehicle->transform(), false);
    auto* wheelCollider = wheel->AddComponent<qe::CircleCollider2D>();

    // The rock has no tag and no tagged parent, so it must neither pay nor use up the coin.
    coin->OnTriggerEnter2D(rock);
    EXPECT_EQ(manager->coins, 0);
    coin->OnTriggerEnter2D(wheelCollider);
    coin->OnTriggerEnter2D(wheelCollider);  // two touches in one step
    // The second touch comes before the coin object is gone, so the coin itself must remember that
    // it was taken; otherwise this would read 200.
    EXPECT_EQ(manager->coins, 100);
    Advance(1);
    EXPECT_EQ(qe::FindGameObject("Coin"), nullptr);  // no pick-up animation: gone at once
}

// Hiding is no pick-up. After 0.1 s the picture has begun to shrink and the collider is off, so
// the coin can no longer be touched, and by 0.3 s the object is gone.
TEST_F(CollectableTest, HiddenCollectablesShrinkAway) {
    auto* coinGo = qe::GameObject::Create("Coin");
    coinGo->AddComponent<qe::CircleCollider2D>()->SetIsTrigger(true);
    auto* visual = qe::GameObject::Create("Visual");
    visual->transform()->SetParent(coinGo->transform(), false);
    auto* coin = coinGo->AddComponent<qx::CoinScript>();
    Advance(1);
    coin->Hide();
    Advance(5, 0.02f);
    EXPECT_LT(visual->transform()->localScale().x, 1.0f);
    EXPECT_FALSE(coin->collider->enabled());
    Advance(10, 0.02f);
    EXPECT_EQ(qe::FindGameObject("Coin"), nullptr);
}

// A shipped coin touched by the shipped car: counted at once, then it grows,
// shrinks and fades while it flies into the car, and is gone when its
// animation ends.
TEST_F(CollectableTest, ShippedCoinsPlayTheirPickUpAnimation) {
    auto* manager = Manager();
    auto* car = VehicleScene::Spawn("Prefabs/Vehicles/rusty", {0, 0});
    ASSERT_NE(car, nullptr);
    qe::GameObject* coinTemplate = qe::ContentStore::LoadPrefab("Prefabs/Level/coin_gold");
    ASSERT_NE(coinTemplate, nullptr);
    auto* coinGo = qe::Instantiate(coinTemplate);
    coinGo->transform()->SetPosition({3, 1.5f, 0});
    // Tells whether the object still exists, which the raw pointer cannot once the coin is
    // destroyed. It is checked before each later look at the coin or its picture.
    qe::Ref<qe::GameObject> alive(coinGo);
    auto* coin = coinGo->GetComponent<qx::CoinScript>();
    ASSERT_NE(coin, nullptr);
    coin->levelManager = manager;
    Advance(1);
    ASSERT_TRUE(coin->animation) << "the coin has a pick-up animation";
    qe::Transform* visual = coin->child.get();
    ASSERT_NE(visual, nullptr);
    auto* sprite = visual->gameObject()->GetComponent<qe::SpriteRenderer>();
    ASSERT_NE(sprite, nullptr);

    coin->OnTriggerEnter2D(car->GetComponentInChildren<qe::Collider2D>());
    EXPECT_EQ(manager->coins, 500);
    // The coin learns its vehicle from the touch, so this distance can be taken only after it.
    float start = glm::distance(coinGo->transform()->position(), coin->vehicle->chassisCenter());
    Advance(5, 0.02f);  // 0.1 s
    ASSERT_TRUE(alive);
    EXPECT_GT(visual->localScale().x, 1.2f) << "pops up first";
    Advance(15, 0.02f);  // 0.4 s
    ASSERT_TRUE(alive);
    EXPECT_LT(visual->localScale().x, 0.7f);
    EXPECT_LT(sprite->color.a, 0.6f);
    EXPECT_LT(glm::distance(coinGo->transform()->position(), coin->vehicle->chassisCenter()), start * 0.4f);
    // This makes 26 steps or 0.52 s since the touch, by which time the animation has run out.
    Advance(6, 0.02f);
    EXPECT_FALSE(alive);
}

// Each balloon bursts once into its own confetti, which clears itself away;
// a celebration while the first burst waits, or after, only cheers.
TEST_F(CollectableTest, BalloonsBurstOnlyTheFirstTime) {
    // One burst may hold several particle systems, so their parents are gathered in a set and each
    // burst counts once.
    auto confettiCount = [] {
        std::set<qe::GameObject*> bursts;
        for (auto* ps : qe::FindObjectsOfType<qe::ParticleSystem>())
            if (ps->transform()->parent() && ps->transform()->parent()->gameObject()->name == "Confetti(Clone)")
                bursts.insert(ps->transform()->parent()->gameObject());
        return bursts.size();
    };
    auto* systemGo = qe::GameObject::Create("Celebration");
    auto* system = systemGo->AddComponent<qx::BalloonSystem>();
    // The balloons below are bare objects without rope or picture, so the confetti is the one
    // template this test loads.
    system->confetti.path = "Prefabs/Level/confetti";
    for (int i = 0; i < 3; ++i) {
        auto* b = qe::GameObject::Create("Balloon");
        b->transform()->SetParent(systemGo->transform(), false);
        system->balloonsScript.emplace_back(b->AddComponent<qx::BalloonScript>());
    }
    Advance(1);
    system->Celebrate();
    // Must not start a second round over the same balloons, which would show as more than three
    // bursts.
    system->Celebrate();  // during the first balloon's wait
    // In 1.2 s each of the three balloons has to burst in turn and leave its parent.
    Advance(60, 0.02f);
    EXPECT_EQ(systemGo->transform()->childCount(), 0);
    EXPECT_EQ(confettiCount(), 3u);
    int count = system->count;
    system->Celebrate();  // cheers only
    Advance(10);
    EXPECT_EQ(system->count, count);
    EXPECT_EQ(confettiCount(), 3u);
    // Three more seconds let the particles die and the bursts remove themselves.
    Advance(150, 0.02f);
    EXPECT_EQ(confettiCount(), 0u);
}

}  // namespace
}  // namespace qxtest
