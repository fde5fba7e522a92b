/*
 * Runs the ghost recorder and player against each other without a level. The test moves a chassis
 * frame by frame while the recorder is enabled, passes the recorded file as bytes to a player on a
 * second vehicle, and lets it play until it disables itself. Enabling is what starts both
 * components, so the chassis and file fields have to be set before that. The second test leaves
 * them unset or invalid and expects a warning and a disabled component.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "game/ghosts/GhostVehiclePlayer.h"
#include "game/ghosts/GhostVehicleRecorder.h"
#include "support/EngineFixture.h"

namespace {
using qx::GhostVehiclePlayer;
using qx::GhostVehicleRecorder;

// The components on a vehicle object whose chassis is a child.
class GhostVehicleComponents : public qxtest::EngineFixture {
protected:
    // Returns the chassis, not the root; callers reach the root, where the components go, through
    // parent().
    qe::Transform* MakeVehicle(const char* name, glm::vec3 at) {
        auto* root = qe::GameObject::Create(name);
        auto* chassis = qe::GameObject::Create("Chassis");
        chassis->transform()->SetParent(root->transform());
        chassis->transform()->SetPosition(at);
        return chassis->transform();
    }
};

TEST_F(GhostVehicleComponents, RecordedRunPlaysBackOnAGhostCopy) {
    qe::Transform* chassis = MakeVehicle("Player", {2.0f, 1.0f, 0.0f});
    auto* rec = chassis->parent()->gameObject()->AddComponent<GhostVehicleRecorder>();
    rec->chassisTransform = chassis;
    rec->vehicleIdentifier = "kart";
    EXPECT_FALSE(rec->enabled());  // waits for the first control press
    // Frames that pass while the recorder is disabled must not be counted.
    Advance(3);
    EXPECT_EQ(rec->frame, 0);

    rec->SetEnabled(true);
    // The origin is held in hundredths of a unit: x 2.0 becomes 200 and y 1.0 becomes 100.
    EXPECT_EQ(rec->file->OriginX, 200);
    EXPECT_EQ(rec->file->OriginY, 100);
    // Each frame moves the chassis 0.05 and turns it one degree, so after 40 frames x is 2.0 + 40
    // * 0.05 = 4.0.
    for (int i = 1; i <= 40; ++i) {
        chassis->SetPosition({2.0f + 0.05f * static_cast<float>(i), 1.0f, 0.0f});
        chassis->SetEulerAngles({0.0f, 0.0f, 1.0f * static_cast<float>(i)});
        Advance(1);
    }
    EXPECT_EQ(rec->frame, 40);
    rec->SetEnabled(false);
    Advance(5);
    EXPECT_EQ(rec->frame, 40);
    ASSERT_GT(rec->file->recordBytes(), 0u);
    EXPECT_EQ(rec->file->Vehicle, "kart");
    EXPECT_NEAR(rec->position().x, 4.0f, 1e-5f);

    qe::Transform* ghostChassis = MakeVehicle("Ghost", {0.0f, 0.0f, 0.0f});
    qe::GameObject* ghost = ghostChassis->parent()->gameObject();
    auto* player = ghost->AddComponent<GhostVehiclePlayer>();
    EXPECT_EQ(ghost->layer(), GhostVehiclePlayer::GhostLayer);
    EXPECT_EQ(ghostChassis->gameObject()->layer(), GhostVehiclePlayer::GhostLayer);
    EXPECT_EQ(ghost->transform()->position().z, 1.0f);
    player->chassisTransform = ghostChassis;
    // Going through bytes gives the player a file object of its own, so nothing is shared with the
    // recorder and the serialised form is tested too.
    auto bytes = rec->file->bytes();
    player->file = std::make_shared<qx::GhostFile>();
    ASSERT_TRUE(player->file->ReadBytes(bytes.data(), bytes.size()));
    player->SetEnabled(true);
    // Enabling alone puts the chassis on the recorded start, before a frame has passed. Depth
    // stays at the ghost's own z of 1, though the run was driven at 0.
    EXPECT_NEAR(ghostChassis->position().x, 2.0f, 1e-5f);
    EXPECT_NEAR(ghostChassis->position().y, 1.0f, 1e-5f);
    EXPECT_EQ(ghostChassis->position().z, 1.0f);

    ASSERT_TRUE(AdvanceUntil([&] { return !player->enabled(); }, 200));
    EXPECT_EQ(player->savedPosition, rec->savedPosition);
    EXPECT_NEAR(ghostChassis->position().x, player->restoredPosition.x, 1e-6f);
    // Adding 360 before the remainder brings a negative angle into the range of the Euler angle:
    // -10 becomes 350, while 40 stays 40.
    EXPECT_NEAR(ghostChassis->eulerAngles().z, std::fmod(player->restoredRotation + 360.0f, 360.0f), 1e-3f);
    glm::vec3 frozen = ghostChassis->position();
    Advance(10);
    EXPECT_EQ(ghostChassis->position(), frozen);
    // The shown pose runs one record ahead, so it stops a record's motion past the end.
    EXPECT_GT(player->position().x, 4.0f);
    // At 0.05 a frame, 4.3 allows at most six frames of motion past the recorded end at 4.0.
    EXPECT_LT(player->position().x, 4.3f);
}

TEST_F(GhostVehicleComponents, MissingChassisOrGhostDisablesWithAWarning) {
    qe::LogCapture log;
    auto* rec = qe::GameObject::Create("Player")->AddComponent<GhostVehicleRecorder>();
    rec->SetEnabled(true);
    EXPECT_FALSE(rec->enabled());
    EXPECT_TRUE(log.Contains(qe::LogLevel::Warning, "has no chassis to record"));

    auto* player = qe::GameObject::Create("Ghost")->AddComponent<GhostVehiclePlayer>();
    // This player has no chassis either, yet the warning expected below is the one about the
    // ghost.
    player->file = std::make_shared<qx::GhostFile>();  // not a valid ghost
    player->SetEnabled(true);
    EXPECT_FALSE(player->enabled());
    EXPECT_TRUE(log.Contains(qe::LogLevel::Warning, "has no valid ghost to play"));
    Advance(2);
    EXPECT_EQ(player->frame, 0);
}

}  // namespace
