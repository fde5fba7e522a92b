#pragma once
#include "engine/core/Behaviour.h"

namespace qx {

// A sign with the track's number, shown only when the server numbers the worlds.
class TrackNumberSign final : public qe::Behaviour {
    QE_COMPONENT(TrackNumberSign)

    void Start() override;
};

}  // namespace qx
