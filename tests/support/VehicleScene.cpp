/*
 * Places tilted ground boxes and vehicle copies for driving tests, turning angles in degrees into
 * engine transforms.
 */
#include "support/VehicleScene.h"

#include <cmath>

#include "engine/physics/BoxCollider2D.h"
#include "engine/platform/ContentStore.h"

namespace qxtest {

qe::GameObject* VehicleScene::Ground(const glm::vec2& topCenter, float length, float angleDegrees, int layer,
                                     bool trigger) {
    constexpr float thickness = 2.0f;
    const float a = glm::radians(angleDegrees);
    // Unit vector pointing from the top surface into the box. At 0 degrees it is (0, -1); at 30 it
    // is (0.5, -0.87), so a top centre at the origin puts the box centre there, half the thickness
    // of 2 away.
    const glm::vec2 down(std::sin(a), -std::cos(a));
    auto* go = qe::GameObject::Create("Ground");
    go->SetLayer(layer);
    go->transform()->SetPosition(glm::vec3(topCenter + down * (thickness * 0.5f), 0.0f));
    go->transform()->SetEulerAngles({0.0f, 0.0f, angleDegrees});
    auto* box = go->AddComponent<qe::BoxCollider2D>();
    box->SetSize({length, thickness});
    box->SetIsTrigger(trigger);
    return go;
}

qe::GameObject* VehicleScene::Spawn(const std::string& templatePath, const glm::vec2& position, float angleDegrees) {
    qe::GameObject* prefab = qe::ContentStore::LoadPrefab(templatePath);
    // A template that fails to load comes back as null for the caller to check.
    if (!prefab) return nullptr;
    return qe::Instantiate(prefab, glm::vec3(position, 0.0f), qe::Transform::QuatFromEuler({0.0f, 0.0f, angleDegrees}));
}

}  // namespace qxtest
