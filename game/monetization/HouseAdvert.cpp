/*
 * Runs one full-screen house advert from its start time to a single result. Start notes the
 * unscaled time and builds the card; from then on Update derives everything from elapsed(): the
 * countdown text, the moment the skip button appears and the end. Running out of time and skipping
 * both go through Finish, which reports the result through onFinish and destroys the game object.
 * Whoever creates the component has to set onFinish before the advert ends.
 */
#include "game/monetization/HouseAdvert.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Format.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/localization/Localization.h"
#include "game/ui/UiBuilder.h"

namespace qx {

QE_REGISTER_COMPONENT(HouseAdvert);

namespace {

// The box stretches across the parent's width less 40 units, and its height follows the font size:
// size 72 gives 115.2.
qe::Text* Words(qe::GameObject* parent, const char* name, const std::string& text, float size, bool bold,
                glm::vec2 position) {
    auto* go = UiBuilder::Child(parent, name);
    UiBuilder::Place(go, {0, 0.5f}, {1, 0.5f}, position, {-40, size * 1.6f});
    return UiBuilder::Label(go, text, size, qe::TextAlign::MiddleCenter, bold);
}

}  // namespace

void HouseAdvert::Start() {
    started = qe::Time::unscaledTime();
    BuildCard();
}

void HouseAdvert::BuildCard() {
    UiBuilder::ScreenCanvas(gameObject(), 1000);
    // Dims the game and takes every touch while the advert shows.
    gameObject()->AddComponent<qe::Image>()->color = {0, 0, 0, 0.82f};
    auto* card = UiBuilder::Child(gameObject(), "Card");
    UiBuilder::Place(card, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 10}, {760, 420});
    card->AddComponent<qe::Image>()->color = {0.33f, 0.62f, 0.92f, 1};
    auto* hill = UiBuilder::Child(card, "Hill");
    UiBuilder::Place(hill, {0, 0}, {1, 0.3f}, {0, 0}, {0, 0});
    hill->AddComponent<qe::Image>()->color = {0.33f, 0.66f, 0.24f, 1};
    Words(card, "Brand", "QUARRIX", 72, true, {0, 110})->outlineWidth = 2;
    Words(card, "Title", Localization::GetText("houseAd.title"), 34, true, {0, 20});
    Words(card, "Subtitle", Localization::GetText("houseAd.subtitle"), 24, false, {0, -30});
    countdown_ = Words(card, "Countdown", "", 22, false, {0, -150});

    auto* skip = UiBuilder::Child(gameObject(), "Skip");
    UiBuilder::Place(skip, {1, 1}, {1, 1}, {-130, -50}, {200, 56});
    auto* image = skip->AddComponent<qe::Image>();
    image->color = {0.1f, 0.1f, 0.1f, 0.9f};
    auto* button = skip->AddComponent<qe::Button>();
    button->targetGraphic = image;
    Words(skip, "Label", Localization::GetText("houseAd.skip") + " \u25B6", 24, true, {0, 0});
    button->onClick.AddListener([this] { Skip(); });
    // Hidden until Update finds that canSkip() holds; the reference kept below is how Update
    // reaches it.
    skip->SetActive(false);
    skipButton_ = skip;
}

float HouseAdvert::elapsed() const { return qe::Time::unscaledTime() - started; }

void HouseAdvert::Update() {
    // The end is tested before the skip key, so Escape pressed in the frame where time runs out
    // still counts as Finished.
    if (elapsed() >= duration) {
        Finish(qe::AdvertResult::Finished);
        return;
    }
    if (countdown_) {
        // Rounded up, so with a duration of 5 and 1.2 seconds gone it shows 4, and the last part
        // of a second shows 1 rather than 0.
        int left = static_cast<int>(std::ceil(duration - elapsed()));
        countdown_->text = qe::Format(Localization::GetText("houseAd.countdown"), left);
    }
    if (canSkip()) {
        if (skipButton_ && !skipButton_->activeSelf()) skipButton_->SetActive(true);
        if (qe::Input::GetKeyDown("escape")) Skip();
    }
}

bool HouseAdvert::Skip() {
    if (!canSkip()) return false;
    Finish(qe::AdvertResult::Skipped);
    return true;
}

void HouseAdvert::Finish(qe::AdvertResult result) {
    // Set before the callback runs, so a second Finish, even one made from inside onFinish,
    // reports nothing more.
    if (done_) return;
    done_ = true;
    if (onFinish) onFinish(result);
    qe::Destroy(gameObject());
}

}  // namespace qx
