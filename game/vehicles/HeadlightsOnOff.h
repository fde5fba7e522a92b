#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "game/vehicles/RustyScript.h"

namespace qx {


// A level trigger zone (a tunnel, a night stretch) that switches the wheeled
// vehicle's headlights on or off when the vehicle drives in. The vehicle's
// many colliders entering one after another change the lights once; leaving
// the zone arms it again.
class HeadlightsOnOff final : public qe::Behaviour {
    QE_COMPONENT(HeadlightsOnOff)

    bool turnLightsOn = true;

    bool lightsChanged() const { return lightsChanged_; }
    RustyScript* rustyScript() const;

    void OnTriggerEnter2D(qe::Collider2D* other) override;
    void OnTriggerExit2D(qe::Collider2D* other) override;
    void Fields(qe::FieldVisitor& v) override;

private:
    bool lightsChanged_ = false;
    qe::Ref<RustyScript> rustyScript_;
};

}  // namespace qx
