#include "game/run/BillboardScript.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/run/LevelManager.h"
#include "game/ui/UiBuilder.h"

namespace qx {

QE_REGISTER_COMPONENT(BillboardScript);

void BillboardScript::Fields(qe::FieldVisitor& v) {
    Behaviour::Fields(v);
    QE_FIELD(v, levelManager);
    QE_FIELD(v, precision);
}

std::string BillboardScript::Text(float metersLeft, float precision) {
    if (precision <= 0) precision = 1;
    double shown = std::ceil(metersLeft / precision) * precision;
    return std::to_string(static_cast<long long>(shown)) + "m";
}

void BillboardScript::Start() {
    if (!levelManager) {
        qe::Log::Error(gameObject()->name + ": Level Manager is missing!");
        return;
    }
    distanceText = Text(levelManager->Length() - levelManager->PositionInMeters(transform()->position().x), precision);

    // The board, and the distance written on it by the UI (which has the
    // shaped text), kept over the board wherever the camera looks.
    auto* board = qe::GameObject::Create("Board");
    board->transform()->SetParent(transform(), false);
    board->transform()->SetLocalPosition({0, 0.64f, 0.6f});
    auto* sprite = board->AddComponent<qe::SpriteRenderer>();
    sprite->sprite = qe::Sprite::Load("Textures/sign_board");
    sprite->castShadows = false;

    auto* canvasGo = UiBuilder::Child(gameObject(), "SignText");
    UiBuilder::ScreenCanvas(canvasGo, -10);  // under the HUD
    auto* textGo = UiBuilder::Child(canvasGo, "Distance");
    UiBuilder::Place(textGo, {0, 0}, {0, 0}, {0, 0}, {160, 40});
    auto* text = UiBuilder::Label(textGo, distanceText, 26, qe::TextAlign::MiddleCenter, true);
    text->color = {0.98f, 0.96f, 0.90f, 1};
    text->outlineWidth = 1.5f;
    text->wrap = false;
    label_ = textGo;
    labelRect_ = textGo->GetComponent<qe::RectTransform>();
    canvasRect_ = canvasGo->GetComponent<qe::RectTransform>();
}

void BillboardScript::LateUpdate() {
    if (!label_ || !labelRect_ || !canvasRect_) return;
    qe::Camera* camera = qe::Camera::main();
    if (!camera) return;
    glm::vec3 board = transform()->TransformPoint({0, 0.96f, 0.6f});
    glm::vec3 viewport = camera->WorldToViewportPoint(board);
    bool seen = viewport.z > 0 && viewport.x > -0.2f && viewport.x < 1.2f && viewport.y > -0.2f && viewport.y < 1.2f;
    if (label_->activeSelf() != seen) label_->SetActive(seen);
    if (!seen) return;
    // Viewport units (0 to 1 from the bottom left) times the canvas's size.
    labelRect_->anchoredPosition = glm::vec2(viewport.x, viewport.y) * canvasRect_->rect().size();
}

}  // namespace qx
