/*
 * Shows the coin balance and the time left on the coin doubler. Refresh rewrites the balance when
 * GameManager reports a state change, through a handler registered in Awake and removed in
 * OnDestroy, while Update polls the doubler. _coinDoublerValidTime holds the result of the last
 * poll, so the timer text is rewritten only when the remaining time has changed.
 */
#include "game/hud/Coins.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "game/core/GameManager.h"
#include "game/hud/HudText.h"

namespace qx {

QE_REGISTER_COMPONENT(Coins);

void Coins::Awake() {
    qe::Ref<Coins> self(this);
    handler_ = GameManager::OnStateChanged([self] {
        if (self) self->Refresh();
    });
}

void Coins::OnDestroy() {
    if (handler_) GameManager::RemoveStateChanged(handler_);
    handler_ = 0;
}

void Coins::Refresh() {
    if (text && qe::Application::isPlaying()) text->text = HudText::Coins(GameManager::coins());
}

void Coins::Update() {
    if (qe::Time::frameCount() % 15 != 0 || !qe::Application::isPlaying()) return;
    int64_t left = GameManager::CoinDoublerValidTime();
    if (left > 0 && left != _coinDoublerValidTime) {
        // More time than at the last poll means that a doubler has started or been extended.
        if (left > _coinDoublerValidTime) {
            if (coinDoublerTimer) coinDoublerTimer->SetActive(true);
            if (coinDoublerButton) coinDoublerButton->SetActive(false);
        }
        if (coinDoublerTimerText)
            coinDoublerTimerText->text = HudText::Get("coinDoubler.for", "Coin doubler for") + " " + HudText::Duration(left);
    } else if (left == 0) {
        if (coinDoublerTimer) coinDoublerTimer->SetActive(false);
    }
    _coinDoublerValidTime = left;
}

void Coins::Fields(qe::FieldVisitor& v) {
    Behaviour::Fields(v);
    QE_FIELD(v, text);
    QE_FIELD(v, coinDoublerTimer);
    QE_FIELD(v, coinDoublerTimerText);
    QE_FIELD(v, coinDoublerButton);
}

}  // namespace qx
