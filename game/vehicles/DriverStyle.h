#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/ContentStore.h"

namespace qx {

// A look of the driver ("Driver Styles/<identifier>"): the mesh each of the
// ten body parts shows, named by content path. Parts left empty keep the mesh
// they have.
class DriverStyle final : public qe::Asset {
    QE_ASSET(DriverStyle)
    static constexpr const char* Path = "Driver Styles/";

    std::string head;
    std::string body;
    std::string rightUpperArm;
    std::string rightForearm;
    std::string leftUpperArm;
    std::string leftForearm;
    std::string rightThigh;
    std::string rightShank;
    std::string leftThigh;
    std::string leftShank;

    // The style stored under `identifier`; null when there is none.
    static std::shared_ptr<DriverStyle> Load(const std::string& identifier);
    // Every style, ordered by identifier.
    static std::vector<std::shared_ptr<DriverStyle>> LoadAll();

    void Fields(qe::FieldVisitor& v) override {
        QE_FIELD(v, head);
        QE_FIELD(v, body);
        QE_FIELD(v, rightUpperArm);
        QE_FIELD(v, rightForearm);
        QE_FIELD(v, leftUpperArm);
        QE_FIELD(v, leftForearm);
        QE_FIELD(v, rightThigh);
        QE_FIELD(v, rightShank);
        QE_FIELD(v, leftThigh);
        QE_FIELD(v, leftShank);
    }
};

}  // namespace qx
