/*
 * Builds the menu's scenery in code and returns the camera that draws it. Build hangs every sprite
 * under one root and places the layers by depth, from the far hills at z 70 to the meadow at 1.5
 * and the rocks and bushes at 1. Positions, sizes and textures of the woods come from Jitter, so
 * nothing is stored. The camera starts at x 6.9, the same x that MenuScript::OnScroll gives for
 * scroll position 0.
 */
#include "game/menu/MenuBackdrop.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/platform/ContentStore.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "game/ui/AspectRatioZoomFix.h"

namespace qx {

namespace {

qe::GameObject* Sprite(qe::Transform* parent, const std::string& texture, glm::vec3 position, float scale,
                       glm::vec4 color = glm::vec4(1)) {
    // A missing texture leaves a gap in the scenery and no error; Build ignores the returned
    // pointer, so null does no harm there.
    if (!qe::ContentStore::Exists(texture)) return nullptr;
    auto* go = qe::GameObject::Create("Scenery");
    go->transform()->SetParent(parent, false);
    go->transform()->SetPosition(position);
    go->transform()->SetLocalScale({scale, scale, 1});
    auto* renderer = go->AddComponent<qe::SpriteRenderer>();
    renderer->sprite = qe::Sprite::Load(texture);
    renderer->color = color;
    renderer->castShadows = false;
    renderer->receiveShadows = false;
    return go;
}

// A small fixed sequence, so the woods look the same at every visit.
float Jitter(int i) {
    // Unsigned multiplication wraps by definition, and 16 bits of the product become a value from
    // 0 to 1, both included. Index 0 gives exactly 0.
    unsigned h = static_cast<unsigned>(i) * 2654435761u;
    return static_cast<float>((h >> 8) & 0xFFFF) / 65535.0f;
}

}  // namespace

qe::Camera* MenuBackdrop::Build() {
    auto* root = qe::GameObject::Create("MenuScenery");
    auto* cameraObject = qe::GameObject::Create("MenuCamera");
    cameraObject->transform()->SetPosition({6.9f, 1.2f, -10});
    auto* camera = cameraObject->AddComponent<qe::Camera>();
    camera->fieldOfView = 50;
    camera->depth = -20;
    camera->backgroundColor = {0.47f, 0.71f, 0.93f, 1};
    cameraObject->AddComponent<AspectRatioZoomFix>()->zoom16_9 = -6;

    qe::Transform* t = root->transform();
    const float from = -40, to = 150;
    // Far and near hill rows; the perspective moves the far row more slowly.
    for (float x = from - 60; x <= to + 80; x += 10.24f * 14)
        Sprite(t, "Textures/Sky/hills_far", {x, -4.5f, 70}, 14, {0.86f, 0.92f, 1.0f, 1});
    for (float x = from - 20; x <= to + 40; x += 10.24f * 7) Sprite(t, "Textures/Sky/hills_near", {x, -5.0f, 32}, 7);
    // Woods behind the meadow.
    int i = 0;
    // The gap to the next tree is 1.6 to 4 units and uses the old i, since ++i runs after it.
    for (float x = from; x <= to; x += 1.6f + 2.4f * Jitter(i), ++i) {
        float z = 6 + 8 * Jitter(i + 101);
        bool pine = Jitter(i + 7) < 0.62f;
        float scale = 1.6f + 1.1f * Jitter(i + 13);
        Sprite(t, pine ? "Textures/pine" : "Textures/birch", {x, -3.0f + 1.28f * scale * 0.5f + z * 0.02f, z}, scale);
        if (Jitter(i + 29) < 0.45f) Sprite(t, "Textures/bush", {x + 0.9f, -3.35f, z - 1.5f}, 1.4f);
    }
    // The meadow along the front.
    for (float x = from; x <= to; x += 2.56f * 1.5f) Sprite(t, "Textures/Ground/grass", {x, -5.6f, 1.5f}, 1.5f);
    for (int k = 0; k < 30; ++k) {
        float x = from + (to - from) * Jitter(k + 300);
        Sprite(t, Jitter(k + 400) < 0.5f ? "Textures/rock" : "Textures/bush", {x, -3.35f, 1.0f}, 1.1f);
    }
    return camera;
}

}  // namespace qx
