/*
 * Redraws one level tile from the game state: Refresh reads the best score and the price, settles
 * enabled_ from them, and derives the colours, stars, lock and arrow from that. Start has to save
 * the image colours before the first Refresh, and its subscription to state changes lasts until
 * OnDestroy.
 */
#include "game/menu/LevelButton.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/GameManager.h"
#include "game/core/Level.h"
#include "game/tutorial/Instructor.h"
#include "game/tutorial/TutorialStep.h"

namespace qx {

QE_REGISTER_COMPONENT(LevelButton);

namespace {
void Show(const qe::Ref<qe::GameObject>& go, bool on) {
    if (go && go->activeSelf() != on) go->SetActive(on);
}
}  // namespace

void LevelButton::Start() {
    // Refresh overwrites these colours, so the normal ones are kept here. A missing image gets a
    // white entry to keep the indexes aligned.
    for (auto& image : imageMaterial) colors_.push_back(image ? image->color : glm::vec4(1));
    qe::Ref<LevelButton> self(this);
    subscription_ = GameManager::OnStateChanged([self] {
        if (self) self->Refresh();
    });
    Refresh();
}

void LevelButton::OnDestroy() { GameManager::RemoveStateChanged(subscription_); }

void LevelButton::Select() { onSelect.Invoke(level); }

void LevelButton::Refresh() {
    std::optional<PlayerState::Score> score;
    if (level) {
        if (label) label->text = level->label;
        Show(wings, level->last);
        Show(underConstruction, false);
        score = GameManager::GetBestScore(level->identifier);
        // A level with a score is open already, so its price is not asked for.
        auto price = score ? std::nullopt : GameManager::GetLevelPrice(*level);
        if (score) {
            Show(badge, score->Flag);
            Show(jamsPriceTag, false);
            enabled_ = true;
        } else if (price && price->Gems > 0) {
            Show(badge, false);
            Show(jamsPriceTag, true);
            if (jamsPriceText) jamsPriceText->text = std::to_string(price->Gems);
            enabled_ = true;
        } else {
            Show(badge, false);
            Show(jamsPriceTag, false);
            enabled_ = false;
        }
    } else {
        Show(wings, false);
        Show(underConstruction, true);
        Show(badge, false);
        Show(jamsPriceTag, false);
        enabled_ = false;
    }
    if (label) label->color = enabled_ ? enabledColor : disabledColor;
    // A level on sale shows its price where the stars go.
    Show(stars, enabled_ && !(jamsPriceTag && jamsPriceTag->activeSelf()));
    Show(star1, enabled_ && score && score->Star1);
    Show(star2, enabled_ && score && score->Star2);
    Show(star3, enabled_ && score && score->Star3);
    // Without a level the tile shows the construction mark and no lock.
    Show(lockIcon, !enabled_ && level);
    for (size_t i = 0; i < imageMaterial.size() && i < colors_.size(); ++i)
        if (imageMaterial[i]) {
            glm::vec4 c = colors_[i];
            // Grey is 60% of the average: (0.9, 0.6, 0.3) averages 0.6 and turns into (0.36, 0.36,
            // 0.40), faintly blue, with its alpha kept.
            float grey = (c.r + c.g + c.b) / 3.0f * 0.6f;
            imageMaterial[i]->color = enabled_ ? c : glm::vec4(grey, grey, grey + 0.04f, c.a);
        }
    Show(arrow, enabled_ && level && GameManager::nextLevel() == level &&
                    !(tutorialStep && Instructor::IsActive(tutorialStep.get())));
}

}  // namespace qx
