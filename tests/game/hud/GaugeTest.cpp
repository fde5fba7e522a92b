/*
 * Checks how a fuel or value gauge turns a number into lit segments. Each case writes the gauge's
 * value, runs one frame so the script can react, then counts the active objects.
 */
#include <vector>

#include <gtest/gtest.h>

#include "game/hud/FuelGaugeScript.h"
#include "game/hud/GaugeScript.h"
#include "support/EngineFixture.h"

namespace qxtest {
namespace {

class GaugeTest : public EngineFixture {
protected:
    static int Shown(const std::vector<qe::Ref<qe::GameObject>>& items) {
        int n = 0;
        for (auto& i : items) n += i->activeSelf() ? 1 : 0;
        return n;
    }
};

TEST_F(GaugeTest, SegmentsAndAlarmFollowTheValue) {
    auto* gauge = qe::GameObject::Create("Gauge")->AddComponent<qx::GaugeScript>();
    for (int i = 0; i < 10; ++i) gauge->indicators.emplace_back(qe::GameObject::Create("Segment"));
    for (int i = 0; i < 3; ++i) gauge->alarmIndicators.emplace_back(qe::GameObject::Create("Alarm"));
    struct Case {
        float value;
        int lit, alarms;
    };
    // With ten segments a started tenth counts in full: 0.31 lights 4, while 0.3 lights exactly 3.
    // The alarms stay off at 4 lit and match the lit count from 3 down. Values below 0 or above 1
    // end at 0 or 10 segments.
    for (const Case& c : {Case{1, 10, 0}, Case{0.31f, 4, 0}, Case{0.3f, 3, 3}, Case{0.11f, 2, 2}, Case{0.01f, 1, 1},
                          Case{0, 0, 0}, Case{-2, 0, 0}, Case{7, 10, 0}}) {
        gauge->value = c.value;
        Advance(1);
        EXPECT_EQ(Shown(gauge->indicators), c.lit) << c.value;
        EXPECT_EQ(Shown(gauge->alarmIndicators), c.alarms) << c.value;
    }
}

TEST_F(GaugeTest, FuelGaugeTakesItsChildren) {
    auto* go = qe::GameObject::Create("Fuel");
    go->SetActive(false);
    for (int i = 0; i < 4; ++i) qe::GameObject::Create("Bar")->transform()->SetParent(go->transform(), false);
    auto* gauge = go->AddComponent<qx::FuelGaugeScript>();
    go->SetActive(true);
    ASSERT_EQ(gauge->indicators.size(), 4u);
    gauge->value = 0.5f;
    Advance(1);
    EXPECT_EQ(Shown(gauge->indicators), 2);
    // Four bars at 0.5 give exactly 2; 0.51 gives 2.04, which starts a third bar.
    gauge->value = 0.51f;
    Advance(1);
    EXPECT_EQ(Shown(gauge->indicators), 3);
}

}  // namespace
}  // namespace qxtest
