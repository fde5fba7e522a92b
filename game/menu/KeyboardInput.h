#pragma once
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/ui/Button.h"

namespace qx {

// Holds a button down while one of `keys` is held: the button looks pressed
// (and its hold handlers run) as if a finger were on it.
class KeyboardInput : public qe::Behaviour {
    QE_COMPONENT(KeyboardInput)

    qe::Ref<qe::Button> target;
    std::vector<std::string> keys;

    KeyboardInput() = default;
    KeyboardInput(const KeyboardInput& o) : qe::Behaviour(o), target(o.target), keys(o.keys) {}

    bool down() const { return down_; }
    void Update() override;
    void OnDisable() override;
    void Fields(qe::FieldVisitor& v) override;

private:
    void SetDown(bool down);
    bool down_ = false;
};

}  // namespace qx
