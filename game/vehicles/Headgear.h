#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/ContentStore.h"

namespace qx {

// A hat the driver can wear ("Headgear/<identifier>"): the template of the hat
// object mounted on the driver's head.
class Headgear final : public qe::Asset {
    QE_ASSET(Headgear)
    static constexpr const char* Path = "Headgear/";

    qe::PrefabRef headgear;

    // The item stored under `identifier`; null when there is none.
    static std::shared_ptr<Headgear> Load(const std::string& identifier);
    // Every item, ordered by identifier.
    static std::vector<std::shared_ptr<Headgear>> LoadAll();

    void Fields(qe::FieldVisitor& v) override { QE_FIELD(v, headgear); }
};

}  // namespace qx
