/*
 * Checks how vehicles look on three levels: the loaded prefabs, spawned vehicles stepped through
 * the simulation, and frames that are really drawn. Small helpers walk the transform tree, so a
 * test can go from a vehicle to its driver, on to a named part, and end at the name of the texture
 * shown there. The prefab checks need no spawning; the scene tests put a vehicle on a ground and
 * advance frames before they measure. The last test reads pixels back and so needs graphics.
 */
#include <cstdlib>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/platform/ContentStore.h"
#include "engine/render/Screen.h"
#include "engine/render/SpriteRenderer.h"
#include "game/camera/CameraScript.h"
#include "game/vehicles/CarScript.h"
#include "game/vehicles/Driver.h"
#include "game/vehicles/DriverSprites.h"
#include "game/vehicles/DriverStyle.h"
#include "support/RenderFixture.h"
#include "support/VehicleScene.h"

namespace {

const char* const kVehicles[] = {"Prefabs/Vehicles/rusty", "Prefabs/Vehicles/hovercraft"};
const char* const kParts[] = {"head", "body", "rightUpperArm", "rightForearm", "leftUpperArm",
                              "leftForearm", "rightThigh", "rightShank", "leftThigh", "leftShank"};

// Visits the object first, then its children depth first. Inactive objects are not filtered out,
// so a caller that cares must test for that itself.
void ForEach(qe::GameObject* go, const std::function<void(qe::GameObject*)>& f) {
    f(go);
    for (qe::Transform* c : go->transform()->children()) ForEach(c->gameObject(), f);
}

// A missing renderer, sprite or texture gives an empty name instead of a crash, so a comparison
// with an expected path fails and shows what was missing.
std::string Picture(const qe::SpriteRenderer* r) {
    return r && r->sprite && r->sprite->texture ? r->sprite->texture->name() : std::string();
}

// The part must be a direct child of the driver, but its renderer may sit deeper and may be
// inactive. Null means the part is absent or has nothing to draw. The car must hold a Driver,
// since the search starts from its transform.
qe::SpriteRenderer* PartRenderer(qe::GameObject* car, const std::string& part) {
    auto* driver = car->GetComponentInChildren<qx::Driver>(true);
    for (qe::Transform* c : driver->transform()->children())
        if (c->gameObject()->name == part) return c->gameObject()->GetComponentInChildren<qe::SpriteRenderer>(true);
    return nullptr;
}

using VehicleLookTest = qxtest::EngineFixture;

// Works on the templates themselves. A picture with its own collider or body would take part in
// the simulation beside the vehicle's real ones, so an object with a SpriteRenderer must have
// neither.
TEST_F(VehicleLookTest, TemplatesDrawEveryPartWithPicturesAndNoExtraPhysics) {
    for (const char* path : {"Prefabs/Vehicles/rusty", "Prefabs/Vehicles/hovercraft", "Prefabs/Vehicles/Hats/cap",
                             "Prefabs/Vehicles/Hats/helmet"}) {
        SCOPED_TRACE(path);
        qe::GameObject* tpl = qe::ContentStore::LoadPrefab(path);
        ASSERT_NE(tpl, nullptr);
        int sprites = 0;
        ForEach(tpl, [&](qe::GameObject* go) {
            auto* r = go->GetComponent<qe::SpriteRenderer>();
            if (!r) return;
            ++sprites;
            SCOPED_TRACE(go->name);
            EXPECT_TRUE(qe::ContentStore::Exists(Picture(r))) << Picture(r);
            EXPECT_EQ(go->GetComponent<qe::Collider2D>(), nullptr);
            EXPECT_EQ(go->GetComponent<qe::Rigidbody2D>(), nullptr);
        });
        // Without this, a template with no renderers would pass, because the checks inside the
        // walk would never run.
        EXPECT_GT(sprites, 0);
        // Templates without a Driver are done here; the ten body parts are only looked for where
        // there is one.
        if (!tpl->GetComponentInChildren<qx::Driver>(true)) continue;
        for (const char* part : kParts) EXPECT_NE(PartRenderer(tpl, part), nullptr) << part;
    }
}

class VehicleSceneLookTest : public qxtest::EngineFixture {
protected:
    qe::GameObject* SpawnOnGround(const char* path) {
        qxtest::VehicleScene::Ground({0, 0}, 60.0f);
        qe::GameObject* car = qxtest::VehicleScene::Spawn(path, {0, 0.05f});
        EXPECT_NE(car, nullptr);
        return car;
    }
    // Follows a path one name at a time through direct children, starting below the root:
    // "chassis/axle_rear" finds chassis under the root, then axle_rear under chassis. A missing
    // step gives null, and among children of the same name the last one wins.
    static qe::GameObject* Find(qe::GameObject* root, const std::string& path) {
        qe::Transform* t = root->transform();
        size_t from = 0;
        while (t && from <= path.size()) {
            const size_t slash = path.find('/', from);
            const std::string name = path.substr(from, slash == std::string::npos ? std::string::npos : slash - from);
            qe::Transform* next = nullptr;
            for (qe::Transform* c : t->children())
                if (c->gameObject()->name == name) next = c;
            t = next;
            if (slash == std::string::npos) break;
            from = slash + 1;
        }
        return t ? t->gameObject() : nullptr;
    }
};

// The picture hangs below a pivot and should reach from there to the wheel, so its centre must lie
// halfway between the two. Only x and y are compared; depth may differ.
TEST_F(VehicleSceneLookTest, AxlesAndSpringsSpanFromTheirPivotToTheWheel) {
    qe::GameObject* car = SpawnOnGround("Prefabs/Vehicles/rusty");
    ASSERT_NE(car, nullptr);
    Advance(90);  // settled on its springs
    for (const char* side : {"rear", "front"}) {
        SCOPED_TRACE(side);
        const glm::vec3 wheel = Find(car, std::string("wheel_") + side)->transform()->position();
        for (const char* part : {"axle_", "spring_"}) {
            qe::GameObject* pivot = Find(car, std::string("chassis/") + part + side);
            ASSERT_NE(pivot, nullptr) << part;
            auto* r = pivot->GetComponentInChildren<qe::SpriteRenderer>();
            ASSERT_NE(r, nullptr);
            glm::vec3 mid = (pivot->transform()->position() + wheel) * 0.5f;
            EXPECT_LT(glm::distance(glm::vec2(r->transform()->position()), glm::vec2(mid)), 0.02f) << part;
        }
    }
}

TEST_F(VehicleSceneLookTest, StyleChangesSwapThePartPictures) {
    qe::GameObject* car = SpawnOnGround("Prefabs/Vehicles/rusty");
    ASSERT_NE(car, nullptr);
    Advance(1);
    for (const char* part : kParts) EXPECT_EQ(Picture(PartRenderer(car, part)), std::string("Textures/Driver/classic/") + part);
    auto racer = qx::DriverStyle::Load("racer");
    ASSERT_NE(racer, nullptr);
    auto* driver = car->GetComponentInChildren<qx::Driver>(true);
    // The driver is handed a plain pointer, while racer keeps the style alive to the end of the
    // test.
    driver->SetStyle(racer.get());
    for (const char* part : kParts) EXPECT_EQ(Picture(PartRenderer(car, part)), std::string("Textures/Driver/racer/") + part);

    // A style naming a mesh without a picture keeps the part as it was and says so.
    qx::DriverStyle odd;
    // The picture is looked up under Textures in place of Meshes, so this path becomes
    // Textures/Driver/nobody/head, the name expected in the log below.
    odd.head = "Meshes/Driver/nobody/head";
    // The capture must exist before SetStyle runs, or the message would be missed.
    qe::LogCapture log;
    driver->SetStyle(&odd);
    EXPECT_EQ(Picture(PartRenderer(car, "head")), "Textures/Driver/racer/head");
    EXPECT_TRUE(log.Contains("Textures/Driver/nobody/head"));
}

TEST_F(VehicleSceneLookTest, TheCameraFramesTheWholeVehicleAtTheStart) {
    // The screen size is shared state, so it is remembered here and put back after the last case.
    const glm::ivec2 screen{qe::Screen::width(), qe::Screen::height()};
    for (float aspect : {16.0f / 9.0f, 4.0f / 3.0f, 2.0f}) {
        for (const char* path : kVehicles) {
            SCOPED_TRACE(std::string(path) + " at " + std::to_string(aspect));
            // The height stays 900, so the three aspects give widths of 1600, 1200 and 1800.
            qe::Screen::SetSize(static_cast<int>(900 * aspect), 900);
            qe::GameObject* car = SpawnOnGround(path);
            ASSERT_NE(car, nullptr);
            auto* cam = qe::GameObject::Create("Camera")->AddComponent<qx::CameraScript>();
            cam->player = car->GetComponentInChildren<qx::CarScript>(true)->player();
            cam->endPosition = {1000, 0, 0};
            Advance(60);
            ForEach(car, [&](qe::GameObject* go) {
                auto* r = go->GetComponent<qe::SpriteRenderer>();
                glm::vec3 corners[4];
                // Only pictures that can be seen count: objects without a renderer, inactive ones
                // and those that report no corners are passed over.
                if (!r || !go->activeInHierarchy() || !r->WorldCorners(corners)) return;
                for (const glm::vec3& c : corners) {
                    // Viewport coordinates run from 0 to 1 across the screen. At 1600 by 900 the
                    // limits below keep each corner between 48 and 1552 pixels across and between
                    // 90 and 810 up.
                    const glm::vec3 v = cam->camera()->WorldToViewportPoint(c);
                    EXPECT_GT(v.x, 0.03f) << go->name;
                    EXPECT_LT(v.x, 0.97f) << go->name;
                    EXPECT_GT(v.y, 0.1f) << go->name;
                    EXPECT_LT(v.y, 0.9f) << go->name;
                }
            });
            // Camera and car go before the next case, which would otherwise run with the old ones
            // still in the scene.
            qe::DestroyImmediate(cam->gameObject());
            qe::DestroyImmediate(car);
        }
    }
    qe::Screen::SetSize(screen.x, screen.y);
}

using VehiclePictureTest = qxtest::RenderFixture;

TEST_F(VehiclePictureTest, VehiclesAreDrawnWithTheirOwnPictures) {
    QX_REQUIRE_GRAPHICS();
    for (const char* path : kVehicles) {
        SCOPED_TRACE(path);
        qxtest::VehicleScene::Ground({0, 0}, 60.0f);
        qe::GameObject* car = qxtest::VehicleScene::Spawn(path, {0, 0.05f});
        ASSERT_NE(car, nullptr);
        qe::Camera* cam = MakeCamera({0.0f, 0.9f, -6.0f}, 30.0f);
        // In bytes this is 128, 191, 242, the colour the middle pixel must differ from; change
        // both together.
        cam->backgroundColor = {0.5f, 0.75f, 0.95f, 1.0f};
        Advance(30);
        const qe::Bitmap img = DrawFrame();
        // Pictures are saved for a look by eye only when the variable names a folder; the checks
        // do not depend on it.
        if (const char* dir = std::getenv("QX_PICTURE_DIR"))
            img.SavePng(std::string(dir) + "/" + car->name + ".png");
        // The body covers the middle of the picture, and no part fell back to
        // the missing-picture magenta.
        EXPECT_FALSE(qxtest::Near(At(img, kWidth / 2, kHeight / 2), {128, 191, 242, 255}, 12));
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                // The limits leave some room around pure magenta for blending. ASSERT stops at the
                // first such pixel, so a bad picture gives one message and not thousands.
                const glm::ivec4 c = At(img, x, y);
                ASSERT_FALSE(c.r > 240 && c.g < 20 && c.b > 240) << "magenta at " << x << ", " << y;
            }
        qe::DestroyImmediate(cam->gameObject());
        qe::DestroyImmediate(car);
    }
}

}  // namespace
