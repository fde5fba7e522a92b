#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "game/core/VehicleDescriptor.h"
#include "game/vehicles/CarScript.h"
#include "game/vehicles/HeadCollisionScript.h"
#include "game/vehicles/HovercraftScript.h"
#include "game/vehicles/RustyScript.h"
#include "support/EngineFixture.h"

namespace {

using VehicleContentTest = qxtest::EngineFixture;

TEST_F(VehicleContentTest, EveryVehicleRecordNamesADrivableTemplate) {
    for (const char* id : {"rusty", "hovercraft"}) {
        SCOPED_TRACE(id);
        auto record = qx::VehicleDescriptor::Load(id);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->identifier().value_or(""), id);
        qe::GameObject* tpl = record->vehicleTemplate.get();
        ASSERT_NE(tpl, nullptr);
        auto* car = tpl->GetComponent<qx::CarScript>();
        ASSERT_NE(car, nullptr);
        EXPECT_NE(car->chassis.get(), nullptr);
        EXPECT_NE(car->character.get(), nullptr);
        EXPECT_EQ(car->characterJoints.size(), 5u);
        for (auto& joint : car->characterJoints) EXPECT_NE(joint.get(), nullptr);
        EXPECT_NE(qe::AudioClip::Load(car->engineIdle), nullptr);
        EXPECT_NE(qe::AudioClip::Load(car->engineHighRev), nullptr);
        auto* head = tpl->GetComponentInChildren<qx::HeadCollisionScript>(true);
        ASSERT_NE(head, nullptr);
        EXPECT_NE(head->hatPosition.get(), nullptr);
        EXPECT_NE(head->headSmash, nullptr);
        EXPECT_NE(head->headSmashFX.get(), nullptr);
    }
    auto rusty = qx::VehicleDescriptor::Load("rusty")->vehicleTemplate.get()->GetComponent<qx::CarScript>();
    EXPECT_NE(dynamic_cast<qx::RustyScript*>(rusty), nullptr);
    // The free vehicle is owned from the start; its catalogue price sets its upgrade prices.
    EXPECT_GT(rusty->upgradePriceBase(), 0);
    auto hover = qx::VehicleDescriptor::Load("hovercraft")->vehicleTemplate.get()->GetComponent<qx::CarScript>();
    auto* craft = dynamic_cast<qx::HovercraftScript*>(hover);
    ASSERT_NE(craft, nullptr);
    EXPECT_GT(craft->price, 0);
    EXPECT_EQ(craft->cushions.size(), 3u);
    EXPECT_NE(craft->propeller.get(), nullptr);
}

}  // namespace
