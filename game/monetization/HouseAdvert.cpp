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

namespace qx {

QE_REGISTER_COMPONENT(HouseAdvert);

namespace {

qe::RectTransform* Place(qe::GameObject* go, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 position,
                         glm::vec2 size) {
    auto* rt = go->GetComponent<qe::RectTransform>();
    if (!rt) rt = go->AddComponent<qe::RectTransform>();
    rt->anchorMin = anchorMin;
    rt->anchorMax = anchorMax;
    rt->anchoredPosition = position;
    rt->sizeDelta = size;
    return rt;
}

qe::GameObject* Child(qe::GameObject* parent, const char* name) {
    auto* go = qe::GameObject::Create(name);
    go->transform()->SetParent(parent->transform(), false);
    return go;
}

qe::Text* Words(qe::GameObject* parent, const char* name, const std::string& text, float size, bool bold,
                glm::vec2 position) {
    auto* go = Child(parent, name);
    Place(go, {0, 0.5f}, {1, 0.5f}, position, {-40, size * 1.6f});
    auto* label = go->AddComponent<qe::Text>();
    label->text = text;
    label->fontSize = size;
    label->font = bold ? "DejaVuSans-Bold" : "DejaVuSans";
    label->alignment = qe::TextAlign::MiddleCenter;
    label->raycastTarget = false;
    return label;
}

}  // namespace

void HouseAdvert::Start() {
    started = qe::Time::unscaledTime();
    BuildCard();
}

void HouseAdvert::BuildCard() {
    Place(gameObject(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
    auto* canvas = gameObject()->AddComponent<qe::Canvas>();
    canvas->referenceResolution = {1280, 720};
    canvas->matchWidthOrHeight = 0.5f;
    canvas->sortingOrder = 1000;
    // Dims the game and takes every touch while the advert shows.
    gameObject()->AddComponent<qe::Image>()->color = {0, 0, 0, 0.82f};
    auto* card = Child(gameObject(), "Card");
    Place(card, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 10}, {760, 420});
    card->AddComponent<qe::Image>()->color = {0.33f, 0.62f, 0.92f, 1};
    auto* hill = Child(card, "Hill");
    Place(hill, {0, 0}, {1, 0.3f}, {0, 0}, {0, 0});
    hill->AddComponent<qe::Image>()->color = {0.33f, 0.66f, 0.24f, 1};
    Words(card, "Brand", "QUARRIX", 72, true, {0, 110})->outlineWidth = 2;
    Words(card, "Title", Localization::GetText("houseAd.title"), 34, true, {0, 20});
    Words(card, "Subtitle", Localization::GetText("houseAd.subtitle"), 24, false, {0, -30});
    countdown_ = Words(card, "Countdown", "", 22, false, {0, -150});

    auto* skip = Child(gameObject(), "Skip");
    Place(skip, {1, 1}, {1, 1}, {-130, -50}, {200, 56});
    auto* image = skip->AddComponent<qe::Image>();
    image->color = {0.1f, 0.1f, 0.1f, 0.9f};
    auto* button = skip->AddComponent<qe::Button>();
    button->targetGraphic = image;
    Words(skip, "Label", Localization::GetText("houseAd.skip") + " \u25B6", 24, true, {0, 0});
    button->onClick.AddListener([this] { Skip(); });
    skip->SetActive(false);
    skipButton_ = skip;
}

float HouseAdvert::elapsed() const { return qe::Time::unscaledTime() - started; }

void HouseAdvert::Update() {
    if (elapsed() >= duration) {
        Finish(qe::AdvertResult::Finished);
        return;
    }
    if (countdown_) {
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
    if (done_) return;
    done_ = true;
    if (onFinish) onFinish(result);
    qe::Destroy(gameObject());
}

}  // namespace qx
