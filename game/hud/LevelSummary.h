#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/hud/Stars.h"

namespace qx {

// The panel with the selected level's best ride: its name, its stars, its
// distance and time, and its leaderboard.
class LevelSummary : public qe::Behaviour {
    QE_COMPONENT(LevelSummary)

    qe::Ref<qe::GameObject> leaderboard;
    qe::Ref<qe::Text> title;
    qe::Ref<Stars> stars;
    qe::Ref<qe::Text> distance;
    qe::Ref<qe::Text> time;

    void OnEnable() override;
    void Fields(qe::FieldVisitor& v) override;
};

}  // namespace qx
