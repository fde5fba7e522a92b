#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

namespace qx {

// For store screenshots: late every frame it overwrites the HUD's coin,
// distance and time texts and places the progress bar's vehicle image.
class OverrideGameUI : public qe::Behaviour {
    QE_COMPONENT(OverrideGameUI)

    std::string coinCount = "20";
    std::string distanceDriven = "400";
    std::string time = "24.3";
    float distanceImagePos = 450;

    void LateUpdate() override;
    void Fields(qe::FieldVisitor& v) override;

    // The first object of that name in any loaded scene, or null.
    static qe::GameObject* FindObject(const std::string& name);

private:
    qe::Ref<qe::GameObject> coinCount_, distance_, time_, vehicleImage_;
};

}  // namespace qx
