/*
 * Drives the widgets of one star. The criterion setters each choose an icon through SetIcon and
 * format their value with HudText, while the state setters switch the filled star and the outline
 * separately. Widget references may be unset, and that part is then skipped.
 */
#include "game/hud/Star.h"

#include "engine/core/ComponentRegistry.h"
#include "game/hud/HudImages.h"
#include "game/hud/HudText.h"
#include "game/hud/Stars.h"

namespace qx {

QE_REGISTER_COMPONENT(Star);

void Star::SetStarState(bool value, bool animate) {
    if (star) {
        star->SetActive(value);
        // Without the animation the star sits at its resting size.
        if (!animate) star->transform()->SetLocalScale({1, 1, 1});
    }
    if (animator) {
        // Switched off for an unanimated change, so the animator does not write over the scale
        // reset above.
        animator->SetEnabled(animate);
        // The parameter is checked first because an animator's controller may lack "On".
        if (animate && animator->HasParameter("On")) animator->SetBool("On", value);
    }
}

void Star::SetPreviousStarState(bool value) {
    if (starOutline) starOutline->SetActive(value);
}

void Star::SetIcon(const std::string& sprite) {
    HudImages::SetSprite(image.get(), sprite);
}

void Star::SetFinish(float value) {
    SetIcon(finishSprite);
    if (text) text->text = HudText::Distance(value);
}

void Star::SetCheckpoint(float value) {
    SetIcon(checkpointSprite);
    if (text) text->text = HudText::Distance(value);
}

void Star::SetTime(float value) {
    SetIcon(timeSprite);
    if (text) text->text = HudText::MinutesSeconds(value);
}

void Star::SetCoins(int32_t value) {
    SetIcon(coinsSprite);
    if (text) text->text = HudText::Coins(value);
}

void Star::OnAnimationEvent(const qe::AnimationEvent& e) {
    // Only the event's integer is handed to the parent row; a star outside a Stars row drops the
    // event.
    if (auto* row = GetComponentInParent<Stars>()) row->OnAnimationEvent(e.intParameter);
}

void Star::Fields(qe::FieldVisitor& v) {
    Behaviour::Fields(v);
    QE_FIELD(v, starOutline);
    QE_FIELD(v, star);
    QE_FIELD(v, animator);
    QE_FIELD(v, image);
    QE_FIELD(v, text);
    QE_FIELD(v, finishSprite);
    QE_FIELD(v, checkpointSprite);
    QE_FIELD(v, timeSprite);
    QE_FIELD(v, coinsSprite);
}

}  // namespace qx
