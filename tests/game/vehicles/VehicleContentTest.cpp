/*
 * Checks that the shipped vehicle records and their templates are complete enough to drive, sell
 * and draw, without spawning a vehicle or stepping the world. Each record is loaded by id and its
 * template's components are read in place. The first test applies the same checks to all five
 * vehicles and then looks at the free car and the hovercraft; the second compares the bought
 * wheeled vehicles with the free car and checks the parts peculiar to them.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "game/core/VehicleDescriptor.h"
#include "engine/platform/ContentStore.h"
#include "game/vehicles/AmphibiousHull.h"
#include "game/vehicles/BoatAnimControl.h"
#include "game/vehicles/CarScript.h"
#include "game/vehicles/DirtBikeScript.h"
#include "game/vehicles/HeadCollisionScript.h"
#include "game/vehicles/HovercraftScript.h"
#include "game/vehicles/RustyScript.h"
#include "support/EngineFixture.h"

namespace {

using VehicleContentTest = qxtest::EngineFixture;

TEST_F(VehicleContentTest, EveryVehicleRecordNamesADrivableTemplate) {
    // A new vehicle id has to be added to this list by hand to be covered.
    for (const char* id : {"rusty", "hovercraft", "dirtbike", "amphibian", "truck"}) {
        SCOPED_TRACE(id);
        auto record = qx::VehicleDescriptor::Load(id);
        ASSERT_NE(record, nullptr);
        // A record without an identifier falls back to the empty string, which matches none of the
        // ids and so fails here.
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
    // The lookup asks for the shared CarScript base; the cast then proves which kind of vehicle
    // script the template really carries.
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

TEST_F(VehicleContentTest, TheBoughtWheeledVehiclesCarryTheirOwnPartsAndPrices) {
    auto car = [](const char* id) -> qx::RustyScript* {
        auto record = qx::VehicleDescriptor::Load(id);
        // Gives null when the record is missing, when it has no template, or when its script is
        // not a RustyScript. The checks run in that order, so nothing null is dereferenced.
        return record && record->vehicleTemplate.get()
                   ? dynamic_cast<qx::RustyScript*>(record->vehicleTemplate.get()->GetComponent<qx::CarScript>())
                   : nullptr;
    };
    qx::RustyScript* rusty = car("rusty");
    ASSERT_NE(rusty, nullptr);
    for (const char* id : {"dirtbike", "amphibian", "truck"}) {
        SCOPED_TRACE(id);
        qx::RustyScript* v = car(id);
        ASSERT_NE(v, nullptr);
        // Sold for coins after the first worlds, with gems for early access;
        // dearer than the free car, so its upgrades cost more too.
        EXPECT_GT(v->price, rusty->price);
        EXPECT_EQ(v->priceGems, 0);
        EXPECT_GT(v->earlyAccessPrice, 0);
        EXPECT_GT(v->upgradePriceBase(), rusty->upgradePriceBase());
        // The picture is found by name, for example Textures/Vehicles/truck_body, so renaming an
        // id means renaming its texture. Only its presence is checked.
        EXPECT_TRUE(qe::ContentStore::Exists(std::string("Textures/Vehicles/") + id + "_body")) << "its card picture";
    }
    // The bike's extra script sits on the chassis, whereas the amphibian's hull script sits beside
    // the car script on the template's root.
    auto* bike = car("dirtbike")->chassis->GetComponent<qx::DirtBikeScript>();
    ASSERT_NE(bike, nullptr);
    EXPECT_NE(bike->rearWheelHandle.get(), nullptr);
    // The two sides come from separate loads, so this holds only if loading an id twice gives the
    // same template object. The hull comparison below relies on the same thing.
    EXPECT_EQ(bike->rearWheel.get(), car("dirtbike")->rearWheel.get());
    auto* hull = car("amphibian")->GetComponent<qx::AmphibiousHull>();
    ASSERT_NE(hull, nullptr);
    EXPECT_EQ(hull->hull.get(), car("amphibian")->chassis.get());
    // An ASSERT, because the next line reads the splash effect through this pointer.
    ASSERT_NE(hull->boat.get(), nullptr);
    EXPECT_NE(hull->boat->splashFX.get(), nullptr);
    EXPECT_LT(car("truck")->fuelConsumptionActive, rusty->fuelConsumptionActive) << "the truck's big tank lasts longer";
}

}  // namespace
