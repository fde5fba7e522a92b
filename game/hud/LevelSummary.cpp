/*
 * Fills the panel for the selected level whenever it is enabled, and leaves it untouched outside
 * play mode or without a level. The best score is looked up once and feeds the stars, the texts
 * and the flag check.
 */
#include "game/hud/LevelSummary.h"

#include "engine/core/ComponentRegistry.h"
#include "game/core/GameManager.h"
#include "game/hud/HudSeams.h"
#include "game/hud/HudText.h"

namespace qx {

QE_REGISTER_COMPONENT(LevelSummary);

void LevelSummary::OnEnable() {
    if (!qe::Application::isPlaying()) return;
    auto level = GameManager::level();
    if (!level) return;
    auto best = GameManager::GetBestScore(level->identifier);
    HudSeams::ShowLeaderboard(level, qe::Guid{});
    if (title) title->text = HudText::Upper(level->label.empty() ? level->identifier : level->label);
    if (stars) {
        stars->Prepare(level, std::nullopt);
        // A level with no best score shows a default-constructed one, matching the zero distance
        // and time below.
        stars->Show(best.value_or(PlayerState::Score{}));
    }
    if (distance) distance->text = HudText::Distance(best ? static_cast<float>(best->Distance) : 0.0f);
    if (time) time->text = HudText::TimeHundredths(best ? best->Time : 0.0f);
    if (best && best->Flag) HudSeams::DeleteFlag(level);
}

void LevelSummary::Fields(qe::FieldVisitor& v) {
    Behaviour::Fields(v);
    QE_FIELD(v, leaderboard);
    QE_FIELD(v, title);
    QE_FIELD(v, stars);
    QE_FIELD(v, distance);
    QE_FIELD(v, time);
}

}  // namespace qx
