// Fuzzes the content records read by the field reader: the first byte picks
// the record type, the rest is its JSON document. A record of any shape is
// read without a crash (fields of the wrong type keep their defaults), and
// what the game then asks of it stays defined.
#include <memory>

#include <nlohmann/json.hpp>

#include "bench/fuzz/FuzzSupport.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/JsonFieldReader.h"
#include "engine/physics/PhysicsMaterial2D.h"
#include "game/core/GameSettings.h"
#include "game/core/Level.h"
#include "game/core/VehicleDescriptor.h"
#include "game/core/World.h"
#include "game/vehicles/DriverStyle.h"
#include "game/vehicles/Headgear.h"

namespace {
using Factory = std::shared_ptr<qe::Asset> (*)();
template <class T>
std::shared_ptr<qe::Asset> Make() {
    return std::make_shared<T>();
}
// Selected by the input's first byte (modulo the count).
constexpr Factory kRecords[] = {Make<qx::GameSettings>,      Make<qx::Level>,         Make<qx::World>,
                                Make<qx::VehicleDescriptor>, Make<qx::DriverStyle>,   Make<qx::Headgear>,
                                Make<qe::AudioMixer>,        Make<qe::PhysicsMaterial2D>, Make<qe::AnimatorController>};

void UseSettings(const qx::GameSettings& s) {
    for (int32_t tier = 0; tier <= qx::GameSettings::upgradePriceTierCount + 1; ++tier)
        for (int32_t level = 0; level <= qx::GameSettings::upgradeLevelCount + 1; ++level) (void)s.UpgradePrice(tier, level);
    for (int32_t price : {0, 1, 5000, 250000, 2147483647}) {
        int32_t base = s.UpgradePriceBase(price);
        for (int32_t level = 0; level <= 12; ++level) (void)s.LevelUpgradePrice(base, level);
    }
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qxfuzz::Init();
    return 0;
}

// Reads a record the way the content store does, from the bytes instead of a file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const Factory make = kRecords[data[0] % std::size(kRecords)];
    nlohmann::json doc = nlohmann::json::parse(data + 1, data + size, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return 0;
    std::shared_ptr<qe::Asset> record = make();
    record->contentPath = "Fuzz/record";
    qe::JsonFieldReader reader(doc, record->contentPath);
    record->Fields(reader);
    record->OnLoaded();
    if (auto* settings = dynamic_cast<qx::GameSettings*>(record.get())) UseSettings(*settings);
    return 0;
}
