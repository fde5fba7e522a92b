#pragma once
#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

namespace qx {

// The coin balance with the coin doubler's remaining time: the balance
// follows the state-changed notification; the doubler timer is checked
// every 15th frame.
class Coins : public qe::Behaviour {
    QE_COMPONENT(Coins)

    qe::Ref<qe::Text> text;
    qe::Ref<qe::GameObject> coinDoublerTimer;
    qe::Ref<qe::Text> coinDoublerTimerText;
    qe::Ref<qe::GameObject> coinDoublerButton;
    int64_t _coinDoublerValidTime = 0;

    void Awake() override;
    void OnDestroy() override;
    void Update() override;
    // Shows the balance again (state change or a new language).
    void Refresh();
    void Fields(qe::FieldVisitor& v) override;

private:
    int handler_ = 0;
};

}  // namespace qx
