/*
 * Checks how a ghost renderer restyles a vehicle's hierarchy. The first test builds renderers by
 * hand with shared, null and inactive material slots, adds the component, and compares the slots
 * with source pointers it kept. The second lets the ghost player bring in the renderer, then
 * clones the object to check that the clone has one renderer and materials of its own.
 */
#include <gtest/gtest.h>

#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Projector.h"
#include "engine/render/SpriteRenderer.h"
#include "game/ghosts/GhostRenderer.h"
#include "game/ghosts/GhostVehiclePlayer.h"
#include "support/EngineFixture.h"

namespace {
using qx::GhostRenderer;

class GhostLook : public qxtest::EngineFixture {
protected:
    qe::GameObject* Child(qe::GameObject* parent, const char* name) {
        auto* go = qe::GameObject::Create(name);
        go->transform()->SetParent(parent->transform());
        return go;
    }
};

TEST_F(GhostLook, GhostCopiesReplaceEveryMaterialOnce) {
    auto paint = qe::Material::Create("Sprites/Default");
    paint->name = "Paint";
    paint->SetColor({1.0f, 0.0f, 0.0f, 1.0f});
    auto tyres = qe::Material::Create("Sprites/Default");

    auto* vehicle = qe::GameObject::Create("Ghost");
    auto* body = vehicle->AddComponent<qe::SpriteRenderer>();
    body->materials = {paint};
    auto* wheel = Child(vehicle, "Wheel")->AddComponent<qe::MeshRenderer>();
    // The null entry checks that an empty slot stays in place, so the indices of its neighbours do
    // not shift.
    wheel->materials = {tyres, nullptr, paint};
    qe::GameObject* spare = Child(vehicle, "Spare");
    auto* spareRenderer = spare->AddComponent<qe::SpriteRenderer>();
    spareRenderer->materials = {tyres};
    // Deactivated before the ghost renderer is added, so the search for renderers has to include
    // inactive objects.
    spare->SetActive(false);
    qe::GameObject* dust = Child(vehicle, "Dust");
    dust->AddComponent<qe::ParticleSystem>()->materials = {paint};
    auto* shadow = Child(vehicle, "Shadow")->AddComponent<qe::Projector>();

    // Added last because the hierarchy must be complete: the checks below run without advancing a
    // frame, so the materials are replaced while the component is being added.
    auto* look = vehicle->AddComponent<GhostRenderer>();
    // Four filled slots on the sprite and mesh renderers hold two distinct sources, which gives
    // two copies. The dust also uses the paint and adds no third.
    ASSERT_EQ(look->ghostMaterials().size(), 2u);
    const auto& ghostPaint = body->materials[0];
    const auto& ghostTyres = wheel->materials[0];
    EXPECT_NE(ghostPaint, paint);
    EXPECT_EQ(wheel->materials[2], ghostPaint);  // shared by every user of the source
    EXPECT_EQ(wheel->materials[1], nullptr);
    EXPECT_EQ(spareRenderer->materials[0], ghostTyres);  // inactive renderers too
    for (const auto& m : look->ghostMaterials()) {
        EXPECT_EQ(m->shader()->name(), "Sprites/Ghost");
        EXPECT_EQ(m->renderQueue(), 2450);
    }
    // A copy keeps the source's properties; the source is untouched.
    EXPECT_EQ(ghostPaint->color(), glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(ghostPaint->name, "Paint (Ghost)");
    EXPECT_EQ(paint->shader()->name(), "Sprites/Default");
    // Writing the opacity to the source instead of the copy would leave this property behind on
    // it.
    EXPECT_FALSE(paint->HasProperty("_Alpha"));

    EXPECT_FALSE(dust->activeSelf());
    EXPECT_FALSE(shadow->enabled());
    EXPECT_FALSE(body->castShadows);

    // The opacity follows `alpha` after the frame's updates.
    look->alpha = 0.3f;
    Advance(1);
    for (const auto& m : look->ghostMaterials()) EXPECT_EQ(m->GetFloat("_Alpha"), 0.3f);
}

TEST_F(GhostLook, PlayerGivesTheGhostItsLookOnce) {
    auto paint = qe::Material::Create("Sprites/Default");
    auto* vehicle = qe::GameObject::Create("Ghost");
    vehicle->AddComponent<qe::SpriteRenderer>()->materials = {paint};
    auto* player = vehicle->AddComponent<qx::GhostVehiclePlayer>();
    ASSERT_TRUE(player->renderer());
    EXPECT_EQ(vehicle->GetComponents<GhostRenderer>().size(), 1u);

    // The vehicle already carries a ghost renderer here, so a cloned player that added another
    // would leave the clone with two.
    qe::GameObject* copy = qe::Instantiate(vehicle);
    auto* copiedPlayer = copy->GetComponent<qx::GhostVehiclePlayer>();
    ASSERT_TRUE(copiedPlayer);
    EXPECT_EQ(copy->GetComponents<GhostRenderer>().size(), 1u);
    // The clone's player has to refer to the renderer on its own object, not to the one on the
    // source vehicle.
    EXPECT_EQ(copiedPlayer->renderer(), copy->GetComponent<GhostRenderer>());
    // The copy's materials are its own.
    EXPECT_NE(copy->GetComponent<qe::SpriteRenderer>()->materials[0],
              vehicle->GetComponent<qe::SpriteRenderer>()->materials[0]);
}

}  // namespace
