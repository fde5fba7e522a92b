#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Transform.h"
#include "engine/render/Renderer.h"

namespace qx {

// The nodding oil pump of oil fields: its motor turns, the balance beam rocks
// and the handle swings, faster through the lower half of the cycle; pumps
// further back are smaller and use a more distant texture set. It moves only
// while on screen (its own renderer, or any of its parts').
class OilPump final : public qe::Behaviour {
    QE_COMPONENT(OilPump)

    qe::Ref<qe::Transform> balast;
    qe::Ref<qe::Transform> handle;
    qe::Ref<qe::Transform> motor;
    // How far back the pump stands: 0 to 4.
    int32_t distanceIndex = 0;

    // The phase after one frame of `frameTime` from `time` (radians).
    static float Advance(float time, float frameTime);

    void Fields(qe::FieldVisitor& v) override;
    void Start() override;
    void Update() override;
    void OnBecameVisible() override { running_ = true; }
    void OnBecameInvisible() override { running_ = false; }

    float time() const { return time_; }
    bool running() const { return running_; }

private:
    // Whether any part of the pump is on screen (its parts carry the renderers).
    bool Seen() const;
    std::vector<qe::Ref<qe::Renderer>> renderers_;
    float time_ = 0.0f;
    bool running_ = false;
};

}  // namespace qx
