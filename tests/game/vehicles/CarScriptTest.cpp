/*
 * Checks what vehicles have in common: turning upgrade levels into strengths, burning fuel,
 * switching headlights and deriving the base price of upgrades. The tests use a car with no
 * physics, set its public fields as the controls would, and then either call a method directly or
 * let Advance run the car's own step. The parked flag has to be cleared before fuel is burnt.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "game/vehicles/CarScript.h"
#include "support/EngineFixture.h"

namespace {

// The smallest vehicle: no physics, only the shared controls, fuel and upgrades.
class BareCar final : public qx::CarScript {
    QE_COMPONENT(BareCar)
    void SetParticleColor(const glm::vec4&) override {}
    void Unleash() override { parked = false; }
    void Stop() override {}
};

class CarScriptTest : public qxtest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        car = qe::GameObject::Create("Car")->AddComponent<BareCar>();
    }
    BareCar* car = nullptr;
};

TEST_F(CarScriptTest, UpgradeLevelsAreClampedAndBecomeTenths) {
    // Levels are held to 1..11 and become (level - 1) / 10: 0 is raised to 1 and gives 0, 12 is
    // lowered to 11 and gives 1, and 6 gives 0.5.
    car->SetUpgradeLevels(0, 12, 6, 11);
    EXPECT_EQ(car->upgradeLevels, (std::vector<int32_t>{1, 11, 6, 11}));
    EXPECT_FLOAT_EQ(car->engineUpdate, 0.0f);
    EXPECT_FLOAT_EQ(car->suspensionUpdate, 1.0f);
    EXPECT_FLOAT_EQ(car->tiresUpdate, 0.5f);
    EXPECT_FLOAT_EQ(car->fwdUpdate, 1.0f);
}

TEST_F(CarScriptTest, SlotPartsDecideWhatAnUpgradeChanges) {
    // Fuel economy in place of four-wheel drive; an unknown code does nothing.
    car->upgradeParts = {4, 1, 9, 0};
    car->maxFuelConsumptionRatio = 1.0f;
    car->minFuelConsumptionRatio = 0.5f;
    // Each level goes to the part named by its slot, not to a fixed upgrade: 11 goes to fuel, 6 to
    // suspension, 11 to the unknown code 9 and is dropped, and 3 to the engine as 0.2.
    car->SetUpgradeLevels(11, 6, 11, 3);
    EXPECT_FLOAT_EQ(car->fuelConsumptionRatio(), 0.5f);
    EXPECT_FLOAT_EQ(car->suspensionUpdate, 0.5f);
    EXPECT_FLOAT_EQ(car->tiresUpdate, 0.0f);
    EXPECT_FLOAT_EQ(car->fwdUpdate, 0.0f);
    EXPECT_FLOAT_EQ(car->engineUpdate, 0.2f);
    car->SetUpgradeLevels(6, 1, 1, 1);
    // Level 6 is halfway, so the ratio lies midway between the maximum 1.0 and the minimum 0.5.
    EXPECT_FLOAT_EQ(car->fuelConsumptionRatio(), 0.75f);
}

TEST_F(CarScriptTest, FuelRates) {
    struct Case { bool go, stop, fwd, back; float perSecond; };
    // Go, stop and leaning forwards cost the full rate, while leaning backwards costs no more than
    // idling.
    for (const Case& c : {Case{true, false, false, false, 0.04f}, Case{false, true, false, false, 0.04f},
                          Case{false, false, true, false, 0.04f}, Case{false, false, false, true, 0.01f},
                          Case{false, false, false, false, 0.01f}}) {
        car->parked = false;
        car->Refuel();
        car->go = c.go, car->stop = c.stop, car->tiltForwards = c.fwd, car->tiltBackwards = c.back;
        // Fifty steps of 0.02 make one second, so the fuel lost equals the rate per second.
        for (int i = 0; i < 50; ++i) car->ConsumeFuel(0.02f);
        EXPECT_NEAR(1.0f - car->remainingFuel, c.perSecond, 1e-5f) << c.go << c.stop << c.fwd << c.back;
    }
    // The fuel upgrade lowers the rate.
    car->upgradeParts = {4, 1, 2, 3};
    car->minFuelConsumptionRatio = 0.5f;
    car->SetUpgradeLevels(11, 1, 1, 1);
    car->Refuel();
    // The last case above left the four controls false, so go alone sets the rate: 0.04 times the
    // ratio 0.5 is 0.02.
    car->go = true;
    for (int i = 0; i < 50; ++i) car->ConsumeFuel(0.02f);
    EXPECT_NEAR(1.0f - car->remainingFuel, 0.02f, 1e-5f);
}

TEST_F(CarScriptTest, ParkedBurnsNothingAndTheTankNeverGoesNegative) {
    car->go = true;
    Advance(100);
    EXPECT_FLOAT_EQ(car->remainingFuel, 1.0f);
    car->parked = false;
    // At 0.04 per second a step of 0.02 s burns 0.0008, so the second step would pass zero and the
    // tank has to stop there.
    car->remainingFuel = 0.001f;
    EXPECT_FALSE(car->outOfFuel());
    Advance(5);
    EXPECT_FLOAT_EQ(car->remainingFuel, 0.0f);
    EXPECT_TRUE(car->outOfFuel());
    car->Refuel();
    EXPECT_FLOAT_EQ(car->remainingFuel, 1.0f);
}

TEST_F(CarScriptTest, HeadlightsSwitchTogether) {
    auto* a = qe::GameObject::Create("LightA");
    auto* b = qe::GameObject::Create("LightB");
    // The null entry stands for an unset light and must be skipped without ending the loop, or the
    // second lamp would stay as it was.
    car->vehicleLights = {a, nullptr, b};
    car->EnableHeadlights(false);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_FALSE(b->activeSelf());
    car->EnableHeadlights(true);
    EXPECT_TRUE(a->activeSelf() && b->activeSelf());
}

TEST_F(CarScriptTest, UpgradePriceBaseTruncates) {
    // A hundredth of the price, cut towards zero: 99 gives 0, and -250 gives -2 rather than -3.
    for (auto [p, base] : {std::pair{0, 0}, {99, 0}, {12345, 123}, {-250, -2}}) {
        car->price = p;
        EXPECT_EQ(car->upgradePriceBase(), base) << p;
    }
}

}  // namespace
