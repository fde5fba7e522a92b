// A vehicle wading through oil or water is drawn inside it: the pool's top
// surface behind the vehicle's sprites, its front face over their lower part.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/MeshRenderer.h"
#include "game/level/OilScript.h"
#include "game/level/WaterScript.h"
#include "support/RenderFixture.h"

namespace qxtest {
namespace {

class LiquidDrawOrderTest : public RenderFixture {
protected:
    // A pool with its surface at y = 0 in an opaque dark brown, and the car
    // body: a white transparent-queue quad at the pool's middle depth, half in
    // and half out, sorted like the vehicle's sprites.
    template <class Pool>
    void ExpectTheCarInside(const char* what) {
        qe::Camera* cam = MakeCamera({0, 0, -10});
        auto* go = qe::GameObject::Create(what);
        go->SetActive(false);
        go->AddComponent<qe::BoxCollider2D>()->SetSize({6, 2});
        auto* pool = go->AddComponent<Pool>();
        pool->rect = {-3, -2, 6, 2};
        pool->material = Colored("Unlit/Transparent", {0.4f, 0.2f, 0.0f, 1.0f});
        go->SetActive(true);
        qe::GameObject* car = MakeQuad("Car", {0, 0, 0}, {1.0f, 2.0f}, Colored("Unlit/Transparent", {1, 1, 1, 1}));
        car->GetComponent<qe::MeshRenderer>()->sortingOrder = 20;

        const qe::Bitmap img = DrawFrame();
        auto pixel = [&](glm::vec3 world) {
            const glm::vec3 s = cam->WorldToScreenPoint(world);
            return At(img, static_cast<int>(s.x), static_cast<int>(s.y));
        };
        const glm::ivec4 poolColour{102, 51, 0, 255};
        EXPECT_TRUE(Near(pixel({0, -0.7f, 0}), poolColour)) << what << ": the car's lower part is behind the front face";
        EXPECT_TRUE(Near(pixel({0, 0.7f, 0}), {255, 255, 255, 255})) << what << ": its upper part shows above";
        EXPECT_TRUE(Near(pixel({2, -1.0f, 0}), poolColour)) << what << ": the pool beside the car";
    }
};

TEST_F(LiquidDrawOrderTest, TheFrontFaceCoversWhatIsInTheOilAndNothingAboveIt) {
    QX_REQUIRE_GRAPHICS();
    ExpectTheCarInside<qx::OilScript>("Oil");
}

TEST_F(LiquidDrawOrderTest, TheFrontFaceCoversWhatIsInTheWaterAndNothingAboveIt) {
    QX_REQUIRE_GRAPHICS();
    ExpectTheCarInside<qx::WaterScript>("Water");
}

}  // namespace
}  // namespace qxtest
