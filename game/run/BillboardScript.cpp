#include "game/run/BillboardScript.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextRenderer.h"
#include "game/run/LevelManager.h"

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

    // The board, and the distance written on it: in the world, so whatever
    // passes in front of the sign hides its text too.
    auto* board = qe::GameObject::Create("Board");
    board->transform()->SetParent(transform(), false);
    board->transform()->SetLocalPosition({0, 0.64f, 0.6f});
    auto* sprite = board->AddComponent<qe::SpriteRenderer>();
    sprite->sprite = qe::Sprite::Load("Textures/sign_board");
    sprite->castShadows = false;

    // Centred on the wooden part of the board (0.64 to 1.22 up, 1.15 wide),
    // a little nearer the camera than the board.
    auto* textGo = qe::GameObject::Create("Distance");
    textGo->transform()->SetParent(transform(), false);
    textGo->transform()->SetLocalPosition({0, 0.93f, 0.59f});
    auto* text = textGo->AddComponent<qe::TextRenderer>();
    text->text = distanceText;
    text->font = "DejaVuSans-Bold";
    text->color = {0.98f, 0.96f, 0.90f, 1};
    text->outlineColor = {0.16f, 0.09f, 0.03f, 1};
    text->outlineWidth = 0.018f;
    // Long distances shrink to keep a margin inside the board.
    text->fontSize = 0.3f;
    float width = text->PixelSize().x / qe::TextRenderer::kLayoutPixels * text->fontSize;
    const float room = 0.92f;
    if (width > room) text->fontSize *= room / width;
}

}  // namespace qx
