#include "game/vehicles/HeadlightsOnOff.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/physics/Collider2D.h"
#include "game/vehicles/RustyScript.h"

namespace qx {

QE_REGISTER_COMPONENT(HeadlightsOnOff);

RustyScript* HeadlightsOnOff::rustyScript() const { return rustyScript_.get(); }

void HeadlightsOnOff::OnTriggerEnter2D(qe::Collider2D* other) {
    if (lightsChanged_) return;
    // The vehicle is found once and remembered; other things entering (coins,
    // props) are looked at until a vehicle comes.
    if (!rustyScript_ && other) rustyScript_ = other->GetComponentInParent<RustyScript>();
    if (!rustyScript_) return;
    rustyScript_->EnableHeadlights(turnLightsOn);
    lightsChanged_ = true;
}

void HeadlightsOnOff::OnTriggerExit2D(qe::Collider2D*) { lightsChanged_ = false; }

void HeadlightsOnOff::Fields(qe::FieldVisitor& v) {
    Behaviour::Fields(v);
    QE_FIELD(v, turnLightsOn);
}

}  // namespace qx
