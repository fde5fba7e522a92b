#pragma once
#include <functional>
#include <string>

#include "engine/core/Behaviour.h"

namespace qx {

class DriverStyle;

// The driver's look: the mesh (content path) each of the ten body parts
// shows. The renderer listens through `onMeshChanged` and swaps the part's
// shared mesh.
class Driver final : public qe::Behaviour {
    QE_COMPONENT(Driver)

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

    // Called with the part's field name and its new mesh.
    std::function<void(const std::string& part, const std::string& mesh)> onMeshChanged;

    // Shows the style's meshes; nothing happens without a style. A part the
    // style leaves empty keeps its mesh.
    void SetStyle(const DriverStyle* style);

    void Fields(qe::FieldVisitor& v) override;
};

}  // namespace qx
