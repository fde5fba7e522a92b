#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/hud/Coins.h"

namespace qx {

// Tells whether the coin doubler (double coins from runs for a while) is on:
// an invitation while it is off, the balance with the time left while it is on.
class CoinDoublerPanel : public qe::Behaviour {
    QE_COMPONENT(CoinDoublerPanel)

    qe::Ref<qe::Text> description;
    qe::Ref<qe::Text> period;
    qe::Ref<Coins> coins;

    // Opens the panel as a modal dialog under `parent` (over everything without one).
    static CoinDoublerPanel* Show(qe::GameObject* parent);
    // Sets the texts for the doubler's state; run each time before showing.
    void Setup();
    bool active() const { return active_; }

private:
    bool active_ = false;
};

}  // namespace qx
