// Rides through shipped levels with the shipped vehicle templates, started as
// the start screen starts them and driven through the HUD's controls frame by
// frame in the real engine loop; they check what the player sees: speeds,
// angles, the ghost's pose, saved progress and the end screen.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/core/GameManager.h"
#include "game/core/GameSettings.h"
#include "game/core/VehicleDescriptor.h"
#include "game/ghosts/GhostManager.h"
#include "game/ghosts/GhostVehiclePlayer.h"
#include "game/ghosts/GhostVehicleRecorder.h"
#include "game/hud/UIScript.h"
#include "game/run/Autopilot.h"
#include "game/run/BalloonSystem.h"
#include "game/run/CollectableScript.h"
#include "game/run/LevelManager.h"
#include "game/vehicles/CarScript.h"
#include "game/vehicles/RustyScript.h"
#include "support/EngineFixture.h"
#include "support/RenderFixture.h"

namespace qxtest {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

float Wrap(float degrees) {
    degrees = std::fmod(degrees + 180.0f, 360.0f);
    if (degrees < 0) degrees += 360.0f;
    return degrees - 180.0f;
}

struct Controls {
    bool go = false, stop = false, tiltForwards = false, tiltBackwards = false;
};

template <class Base>
class RideFixture : public Base {
protected:
    // Starts `levelId` as the start screen does, with `vehicleId` (the free
    // vehicle when empty) at upgrade level `upgrade` everywhere, and runs
    // until the HUD has the controls.
    qx::LevelManager* Ride(const std::string& levelId, const std::string& vehicleId = "", int upgrade = 1) {
        auto settings = qx::GameManager::settings();
        EXPECT_TRUE(settings);
        if (!settings) return nullptr;
        std::shared_ptr<qx::Level> level;
        for (auto& l : settings->levels)
            if (l && l->identifier == levelId) level = l;
        EXPECT_TRUE(level) << levelId;
        qe::Component* vehicle = nullptr;
        if (vehicleId.empty()) {
            vehicle = qx::GameManagerImpl::FindVehicle(settings->freeVehicle.get());
        } else if (auto descriptor = qx::VehicleDescriptor::Load(vehicleId)) {
            vehicle = qx::GameManagerImpl::FindVehicle(descriptor->vehicleTemplate.get());
        }
        auto* identity = dynamic_cast<const qx::VehicleIdentity*>(vehicle);
        EXPECT_TRUE(identity) << vehicleId;
        if (!level || !identity) return nullptr;
        qx::GameManager::SelectLevel(level);
        qx::GameManager::SelectVehicle(vehicle);
        for (int i = 0; i < 4; ++i) qx::GameManager::SetUpgradeLevel(identity->vehicleIdentifier(), i, upgrade, false);
        qe::SceneManager::LoadScene(qx::GameManager::StartGame());
        qe::Ref<qx::LevelManager> previous(manager);
        manager = nullptr;
        this->AdvanceUntil(
            [&] {
                manager = qe::FindObjectOfType<qx::LevelManager>();
                return manager && !previous && manager->ui;
            },
            600, kFrame);
        EXPECT_TRUE(manager && manager->ui) << levelId;
        return manager && manager->ui ? manager : nullptr;
    }

    // Holds the controls for `seconds` of game time.
    void Hold(const Controls& c, float seconds) {
        const int frames = static_cast<int>(std::lround(seconds / kFrame));
        for (int i = 0; i < frames; ++i) Frame(c);
    }
    void Frame(const Controls& c) {
        if (manager && manager->ui) {
            manager->ui->go = c.go;
            manager->ui->stop = c.stop;
            manager->ui->tiltForwards = c.tiltForwards;
            manager->ui->tiltBackwards = c.tiltBackwards;
        }
        this->Advance(1, kFrame);
    }

    qx::CarScript* car() const { return manager ? manager->carScript.get() : nullptr; }
    qe::Rigidbody2D* chassis() const {
        return car() && car()->chassis ? car()->chassis->template GetComponent<qe::Rigidbody2D>() : nullptr;
    }
    // Moves every body of the vehicle by `by`, keeping its speed along x but
    // stopping its fall and its turning.
    void Lift(const glm::vec2& by) {
        for (auto* body : car()->gameObject()->template GetComponentsInChildren<qe::Rigidbody2D>()) {
            body->SetPosition(body->position() + by);
            body->SetVelocity({body->velocity().x, 0});
            body->SetAngularVelocity(0);
        }
    }

    qx::LevelManager* manager = nullptr;
};

using RideScenarioTest = RideFixture<EngineFixture>;
using RideWindowTest = RideFixture<RenderFixture>;

// Released at speed on the flat stretch after the start, rusty rolls on: its
// wheels do not rub its own body.
TEST_F(RideScenarioTest, RustyRollsOnWhenTheGasIsReleased) {
    ASSERT_TRUE(Ride("forest01"));
    Hold({.go = true}, 1.2f);
    const float released = chassis()->velocity().x;
    EXPECT_GT(released, 4.0f) << "rusty's pace after 1.2 s of gas from rest";
    Hold({}, 0.5f);
    const float coasting = chassis()->velocity().x;
    EXPECT_GT(coasting, released * 0.9f) << "coasting on the flat from " << released;
    EXPECT_LT(manager->currentPosition, 25.0f * 1.5f) << "still on the flat stretch";
}

// In the air (lifted high over the flat start) go raises the nose and stop
// lowers it; on the ground the same stop brakes. The ground test is the
// wheels' contact, not the chassis touching its own wheels.
TEST_F(RideScenarioTest, InTheAirGoRaisesTheNoseAndStopLowersIt) {
    ASSERT_TRUE(Ride("forest01"));
    Hold({.go = true}, 1.0f);  // moving, so stop would brake on the ground
    const glm::vec2 start = chassis()->position();
    // Each control from the same height, speed and angle.
    auto turn = [&](const Controls& c) {
        Lift(start + glm::vec2(0, 12) - chassis()->position());
        Hold({}, 0.05f);
        const float before = chassis()->rotation();
        Hold(c, 0.3f);
        EXPECT_FALSE(static_cast<qx::RustyScript*>(car())->vehicleOnGround);
        return chassis()->rotation() - before;
    };
    const float coast = turn({});
    const float up = turn({.go = true});
    const float down = turn({.stop = true});
    EXPECT_GT(up - coast, 5.0f) << "go in the air lifts the nose";
    EXPECT_LT(down - coast, -5.0f) << "stop in the air tilts the nose down";
    EXPECT_GT(chassis()->velocity().x, 1.0f) << "stop in the air does not brake";
}

// From a standstill at the start, a held brake reverses the free car at
// upgrade level 1 and keeps it going back.
TEST_F(RideScenarioTest, RustyReversesFromAStandstill) {
    ASSERT_TRUE(Ride("forest01"));
    const float x0 = chassis()->position().x;
    Hold({.stop = true}, 3.0f);
    const float back = x0 - chassis()->position().x;
    EXPECT_GT(back, 3.0f) << "reversed in 3 s";
    EXPECT_LT(chassis()->velocity().x, -1.0f) << "still reversing while the brake is held";
    EXPECT_GT(car()->remainingFuel, 0.8f);
}

// Both vehicles start resting on the ground, not dropping onto it.
TEST_F(RideScenarioTest, VehiclesStartRestingOnTheGround) {
    for (const char* vehicle : {"rusty", "hovercraft"}) {
        SCOPED_TRACE(vehicle);
        ASSERT_TRUE(Ride("forest01", vehicle));
        float lowest = 1e9f, highest = -1e9f, fastest = 0;
        for (int i = 0; i < 60; ++i) {
            Frame({});
            const float y = chassis()->position().y;
            lowest = std::min(lowest, y);
            highest = std::max(highest, y);
            fastest = std::max(fastest, std::abs(chassis()->velocity().y));
        }
        EXPECT_LT(highest - lowest, 0.05f) << "no drop, no bouncing";
        EXPECT_LT(fastest, 0.3f);
    }
}

// The hovercraft held on brake from the start backs into the wall behind the
// start and stays on the level; the run does not end.
TEST_F(RideScenarioTest, HovercraftBackingFromTheStartStaysOnTheLevel) {
    ASSERT_TRUE(Ride("forest01", "hovercraft"));
    float leftmost = 1e9f;
    for (int i = 0; i < 15 * 60; ++i) {
        Frame({.stop = true});
        leftmost = std::min(leftmost, chassis()->position().x);
    }
    EXPECT_GT(leftmost, -25.0f) << "the ground ends at -24";
    EXPECT_GT(chassis()->position().y, -1.0f);
    EXPECT_TRUE(manager->playing);
    EXPECT_FALSE(car()->driverDown);
}

// A vehicle below the level's lowest ground has left the level: the ride
// ends as a crash.
TEST_F(RideScenarioTest, FallingBelowTheLowestGroundEndsAsACrash) {
    ASSERT_TRUE(Ride("forest01"));
    Hold({.go = true}, 0.5f);
    Lift({0, -40});
    for (int i = 0; i < 6 * 60 && manager->playing; ++i) Frame({.go = true});
    EXPECT_TRUE(car()->driverDown);
    EXPECT_FALSE(manager->playing) << "the ride is over";
    auto best = qx::GameManager::bestScores();
    ASSERT_TRUE(best.count("forest01"));
    EXPECT_FALSE(best["forest01"].Completed);
}

// forest01 driven past the first checkpoint, then crashed: the checkpoint's
// flag and balloons stay and celebrate, the ride counts as completed (saved
// with the first star) and the end screen offers the next level.
TEST_F(RideScenarioTest, Forest01CrashAfterTheFirstCheckpointCompletesTheLevel) {
    ASSERT_TRUE(Ride("forest01"));
    qe::Ref<qx::BalloonSystem> flag(manager->checkpoint1.get());
    ASSERT_TRUE(flag);
    const size_t balloons = flag->balloonsScript.size();
    ASSERT_GT(balloons, 0u);
    const int32_t checkpoint = manager->checkpoint1Distance;
    qx::Autopilot autopilot;
    autopilot.ReadGround();
    for (int i = 0; i < 60 * 60 && manager->meters < checkpoint + 10; ++i) {
        auto c = autopilot.Drive(*manager);
        Frame({c.go, c.stop, c.tiltForwards, c.tiltBackwards});
    }
    ASSERT_GE(manager->meters, checkpoint + 10) << "the ride reached the checkpoint";
    EXPECT_TRUE(manager->completed);
    ASSERT_TRUE(flag) << "the flag is still there";
    EXPECT_GT(flag->count, 0) << "its balloons burst";

    // Over it goes: thrown up and spun, the driver lands on his head.
    chassis()->SetVelocity({0, 7});
    chassis()->SetAngularVelocity(500);
    for (int i = 0; i < 10 * 60 && manager->playing; ++i) Frame({});
    EXPECT_TRUE(car()->driverDown);
    ASSERT_FALSE(manager->playing);
    ASSERT_TRUE(flag);
    EXPECT_GE(flag->count, static_cast<int32_t>(balloons)) << "every balloon burst";
    ASSERT_TRUE(manager->ui->nextButton);
    EXPECT_TRUE(manager->ui->nextButton->activeSelf()) << "the end screen offers NEXT";

    Restart();  // the saved progress, as the next start of the game reads it
    auto best = qx::GameManager::bestScores();
    ASSERT_TRUE(best.count("forest01"));
    EXPECT_TRUE(best["forest01"].Completed);
    EXPECT_TRUE(best["forest01"].Star1);
    EXPECT_FALSE(best["forest01"].Star2);
}

// Past the finish the vehicle brakes and stays in the picture through the
// whole celebration, up to the end screen.
TEST_F(RideScenarioTest, TheVehicleStaysInViewThroughTheFinishCelebration) {
    ASSERT_TRUE(Ride("forest01", "", 11));
    ASSERT_FALSE(manager->collectables.empty()) << "the run knows its coins and fuel cans";
    qx::Autopilot autopilot;
    autopilot.ReadGround();
    for (int i = 0; i < 90 * 60 && !manager->finished; ++i) {
        auto c = autopilot.Drive(*manager);
        Frame({c.go, c.stop, c.tiltForwards, c.tiltBackwards});
    }
    ASSERT_TRUE(manager->finished);
    auto* view = manager->camera->GetComponent<qe::Camera>();
    ASSERT_NE(view, nullptr);
    const float finishSpeed = chassis()->velocity().x;
    EXPECT_GT(finishSpeed, 5.0f);
    float widest = 0;
    for (int i = 0; i < 4 * 60 && manager->playing; ++i) {
        Frame({});
        const glm::vec3 p = view->WorldToViewportPoint(chassis()->transform()->position());
        widest = std::max(widest, p.x);
        ASSERT_GT(p.x, 0.05f) << "frame " << i;
        ASSERT_LT(p.x, 0.95f) << "frame " << i << ", the finish was passed at " << finishSpeed;
        ASSERT_GT(p.y, 0.05f);
        ASSERT_LT(p.y, 0.95f);
    }
    EXPECT_FALSE(manager->playing) << "the end screen came";
    EXPECT_TRUE(qe::FindObjectsOfType<qx::CollectableScript>().empty()) << "what was left is cleared away";
    EXPECT_LT(std::abs(chassis()->velocity().x), 0.5f) << "it stands braked";
}

// Going to the background during a ride opens the pause panel and stops the
// game; coming back leaves it paused for the player to resume.
TEST_F(RideWindowTest, GoingToTheBackgroundOpensThePausePanel) {
    QX_REQUIRE_GRAPHICS();
    ASSERT_TRUE(Ride("intro01"));
    Hold({.go = true}, 0.5f);
    ASSERT_TRUE(manager->racing);
    qx::UIScript* ui = manager->ui.get();
    ASSERT_TRUE(ui->pausePanel);
    EXPECT_FALSE(ui->pausePanel->activeSelf());
    SDL_Event e{};
    e.type = SDL_APP_WILLENTERBACKGROUND;
    SDL_PushEvent(&e);
    Hold({}, 3 * kFrame);
    EXPECT_TRUE(ui->pausePanel->activeSelf());
    EXPECT_TRUE(manager->paused);
    EXPECT_EQ(qe::Time::timeScale(), 0.0f);
    e.type = SDL_APP_DIDENTERFOREGROUND;
    SDL_PushEvent(&e);
    Hold({}, 3 * kFrame);
    EXPECT_TRUE(ui->pausePanel->activeSelf());
    EXPECT_EQ(qe::Time::timeScale(), 0.0f);
}

// Recorded once and raced as a ghost: the ghost's chassis follows the
// recorded poses, also where the angle crosses 0/360 (a car at rest leans
// just below 0), and its wheels stay at their axles.
TEST_F(RideScenarioTest, AGhostReplaysTheRecordedRide) {
    struct Pose {
        int64_t step;
        glm::vec2 position;
        float angle;
    };
    auto record = [&](qe::Rigidbody2D* body, int64_t start, std::vector<Pose>& out) {
        out.push_back({qe::PhysicsWorld::Get().stepCount() - start, body->position(), body->rotation()});
    };
    // The recorded ride: gas, a roll, gas again over the first hills.
    ASSERT_TRUE(Ride("intro01"));
    std::vector<Pose> recorded;
    const float startAngle = Wrap(chassis()->rotation());
    int64_t start = -1;
    auto script = [](int frame) {
        return Controls{.go = frame < 150 || (frame >= 210 && frame < 480), .stop = frame >= 150 && frame < 175};
    };
    for (int frame = 0; frame < 540; ++frame) {
        Frame(script(frame));
        if (start < 0 && manager->racing) start = qe::PhysicsWorld::Get().stepCount() - 1;
        if (start >= 0) record(chassis(), start, recorded);
    }
    auto file = manager->ghostRecorder->file;
    ASSERT_TRUE(file);
    float lowest = 1e9f, highest = -1e9f;
    for (const Pose& p : recorded) {
        lowest = std::min(lowest, Wrap(p.angle));
        highest = std::max(highest, Wrap(p.angle));
    }
    EXPECT_NEAR(startAngle, 0.0f, 1.0f);
    EXPECT_LT(lowest, -2.0f) << "the ride turns across 0/360";
    EXPECT_GT(highest, 2.0f);

    qx::GhostMetadata metadata;
    metadata.ride = qe::Guid::NewGuid();
    metadata.level = "intro01";
    metadata.personalBest = true;
    ASSERT_TRUE(qx::GhostManager::AddGhost(metadata, *file));

    // The race against it: the player's car only has to start the clock.
    ASSERT_TRUE(Ride("intro01"));
    ASSERT_TRUE(manager->LoadGhost(metadata.ride, manager->car->transform()->position()));
    qx::GhostVehiclePlayer* ghost = manager->ghostPlayer.get();
    ASSERT_NE(ghost, nullptr);
    auto* ghostCar = ghost->gameObject()->GetComponent<qx::CarScript>();
    auto* body = ghostCar->chassis->GetComponent<qe::Rigidbody2D>();
    std::vector<Pose> shown;
    start = -1;
    for (int frame = 0; frame < 540; ++frame) {
        Frame({.tiltBackwards = frame < 2});
        if (start < 0 && manager->racing) start = qe::PhysicsWorld::Get().stepCount() - 1;
        if (start < 0) continue;
        record(body, start, shown);
        // The wheels hang at their axles, left and right of the chassis's middle.
        for (auto [wheel, side] : {std::pair{ghostCar->rearWheel.get(), -1.0f}, {ghostCar->frontWheel.get(), 1.0f}}) {
            const glm::vec3 local = ghostCar->chassis->transform()->InverseTransformPoint(wheel->transform()->position());
            ASSERT_GT(local.x * side, 0.6f) << "frame " << frame;
            ASSERT_LT(local.y, -0.2f) << "frame " << frame;
        }
    }
    ASSERT_FALSE(shown.empty());
    // Every shown pose is near a recorded pose a few steps around it (the
    // ghost runs up to one record ahead of the recording).
    int compared = 0;
    for (const Pose& s : shown) {
        if (s.step + 10 > recorded.back().step) break;  // the recording ends there
        ++compared;
        float best = 1e9f, angleError = 0;
        for (const Pose& r : recorded) {
            if (r.step < s.step - 2 || r.step > s.step + 10) continue;
            const float d = glm::length(r.position - s.position);
            if (d < best) {
                best = d;
                angleError = std::abs(Wrap(r.angle - s.angle));
            }
        }
        ASSERT_LT(best, 0.25f) << "step " << s.step;
        ASSERT_LT(angleError, 6.0f) << "step " << s.step;
    }
    EXPECT_GT(compared, 400);
}

}  // namespace
}  // namespace qxtest
