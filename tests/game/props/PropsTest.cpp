/*
 * Exercises level props and small helper components: breaking on hits, reacting to the camera's
 * view, following the camera, and replacing or removing objects. The breakage tests build a prop
 * in code, advance a frame so that it starts, then call its collision or trigger handler directly
 * instead of waiting for physics to bring about a contact. Results are read after another frame,
 * through references that turn false once their object is destroyed. Breakage effects are counted
 * as copies of one template in the scene, and a main camera is made where being in view matters.
 */
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/SpringJoint2D.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "game/level/WaterSplashFX.h"
#include "game/props/AlpineSkiingFlag.h"
#include "game/props/CowScript.h"
#include "game/props/CrushableBgObject.h"
#include "game/props/DestroyScriptAfterTime.h"
#include "game/props/DisableOnStateMachineExit.h"
#include "game/props/ExplodeOnTouch.h"
#include "game/props/LeafScript.h"
#include "game/props/Lights.h"
#include "game/props/NestedTemplateScript.h"
#include "game/props/ParallaxBackground.h"
#include "game/props/PumpkinSmash.h"
#include "game/props/RotatorScript.h"
#include "game/props/SwapChildUVs.h"
#include "game/props/TrackNumberSign.h"
#include "game/props/TriggerDestroy.h"
#include "game/run/LevelManager.h"
#include "game/vehicles/VehicleLayers.h"
#include "support/EngineFixture.h"
#include "support/PhysicsScene.h"

using namespace qxtest;

namespace {

// Any content template serves as the breakage effect: its copies are counted.
constexpr const char* Effect = "Prefabs/Level/water_splash";

class PropsTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The layers must be set up before a test runs, since the mine tells a vehicle from a rock
        // by layer.
        qx::VehicleLayers::Configure();
    }
    size_t Effects() { return qe::FindObjectsOfType<qx::WaterSplashFX>().size(); }
    qe::Camera* CameraAt(glm::vec2 at) {
        auto* go = qe::GameObject::Create("Main Camera");
        go->tag = "MainCamera";
        go->transform()->SetPosition({at.x, at.y, -10});
        auto* cam = go->AddComponent<qe::Camera>();
        cam->orthographic = true;
        // The view is small: props at the origin are in it, while anything these tests put 100
        // units away is out of it.
        cam->orthographicSize = 5;
        return cam;
    }
    // A prop of type T with a sprite, a kinematic body and a collider.
    template <class T>
    T* Prop(glm::vec2 at, bool trigger = false) {
        auto* go = MakeObject("Prop", at);
        go->AddComponent<qe::SpriteRenderer>()->sprite = qe::Sprite::Load("Textures/rock");
        // Kinematic at first, so a test can see whether the prop itself turns simulation on when
        // it comes into view.
        go->AddComponent<qe::Rigidbody2D>()->SetIsKinematic(true);
        go->AddComponent<qe::BoxCollider2D>()->SetIsTrigger(trigger);
        // The prop is added last, when the sprite, body and collider it works with already exist.
        auto* prop = go->AddComponent<T>();
        return prop;
    }
    qe::Collider2D* Mover(glm::vec2 v, int layer = 0) {
        // Created far from the props near the origin and without gravity, so that it keeps its
        // velocity and stays clear of them until a test uses it.
        qe::Rigidbody2D* rb = MakeBall("Mover", {50, 50}, 0.2f, layer);
        rb->SetGravityScale(0);
        rb->SetVelocity(v);
        return rb->GetComponent<qe::Collider2D>();
    }
};

TEST_F(PropsTest, APumpkinSmashesOnOneHardHitOrTheSecondFirmOneAndOnlyInView) {
    CameraAt({0, 0});
    struct Case {
        std::vector<float> hits;
        bool smashed;
    };
    // The cases bracket two limits. A single hit breaks the pumpkin at 300 but not at 250; a hit
    // of 100 counts as firm, so the second one breaks it, while three of 30 do nothing.
    for (const Case& k : {Case{{100}, false}, Case{{100, 100}, true}, Case{{300}, true}, Case{{30, 30, 30}, false},
                          Case{{250}, false}}) {
        qe::Ref<qx::PumpkinSmash> pumpkin = Prop<qx::PumpkinSmash>({0, 0});
        pumpkin->spawnTemplate.path = Effect;
        Advance(1);
        for (float s : k.hits) pumpkin->Hit(s);
        Advance(1);
        EXPECT_EQ(!pumpkin, k.smashed) << k.hits.size() << " hits from " << k.hits[0];
        EXPECT_EQ(Effects(), k.smashed ? 1u : 0u);
        // Survivors and effects are removed at once, so the next case counts from zero.
        if (pumpkin) qe::DestroyImmediate(pumpkin->gameObject());
        for (auto* fx : qe::FindObjectsOfType<qx::WaterSplashFX>()) qe::DestroyImmediate(fx->gameObject());
    }
    // In view it simulates; a hard collision smashes it. Off screen a hard one is ignored.
    qe::Ref<qx::PumpkinSmash> seen = Prop<qx::PumpkinSmash>({0, 0});
    qe::Ref<qx::PumpkinSmash> unseen = Prop<qx::PumpkinSmash>({100, 0});
    Advance(2);
    EXPECT_FALSE(seen->GetComponent<qe::Rigidbody2D>()->isKinematic());
    EXPECT_TRUE(unseen->GetComponent<qe::Rigidbody2D>()->isKinematic());
    qe::Collision2D hard;
    // Both pumpkins get the same contact, so being in view is what separates them. The unseen one
    // must not even count it as a hit.
    hard.relativeVelocity = {20, 0};
    seen->OnCollisionEnter2D(hard);
    unseen->OnCollisionEnter2D(hard);
    Advance(1);
    EXPECT_FALSE(seen);
    EXPECT_TRUE(unseen);
    EXPECT_EQ(unseen->hits(), 0);
}

TEST_F(PropsTest, ACowBurstsOnItsEighthContact) {
    CameraAt({0, 0});
    qe::Ref<qx::CowScript> cow = Prop<qx::CowScript>({0, 0});
    cow->spawnTemplate.path = Effect;
    Advance(2);
    EXPECT_FALSE(cow->GetComponent<qe::Rigidbody2D>()->isKinematic());
    qe::Collision2D touch;
    // The same contact is repeated, so the number of contacts decides and not their force. Seven
    // leave the cow whole.
    for (int i = 0; i < 7; ++i) cow->OnCollisionEnter2D(touch);
    Advance(1);
    ASSERT_TRUE(cow);
    cow->OnCollisionEnter2D(touch);
    Advance(1);
    EXPECT_FALSE(cow);
    EXPECT_EQ(Effects(), 1u);
}

TEST_F(PropsTest, ACrushableWallBreaksOnAFastEntryOrTheSecondFirmOneAndPushesBack) {
    struct Case {
        std::vector<float> speeds;  // of each entry
        bool broken;
    };
    // Speeds are written as roots to give round squares. A square of 20 is firm and breaks the
    // wall on the second entry, 70 breaks it on the first, and 2 squared is 4, too weak even three
    // times over.
    for (const Case& k : {Case{{std::sqrt(20.0f), std::sqrt(20.0f)}, true}, Case{{std::sqrt(20.0f)}, false},
                          Case{{std::sqrt(70.0f)}, true}, Case{{2, 2, 2}, false}}) {
        qe::Ref<qx::CrushableBgObject> wall = Prop<qx::CrushableBgObject>({0, 0}, true);
        Advance(1);
        std::vector<qe::Collider2D*> movers;
        for (float v : k.speeds) {
            movers.push_back(Mover({v, 0}));
            // The movers wait at heights 5, 10 and so on, away from the wall and from one another,
            // so that the entries are the direct calls below.
            movers.back()->transform()->SetPosition({-1, 5.0f * static_cast<float>(movers.size()), 0});
        }
        Advance(1);
        qe::Collider2D* body = nullptr;
        for (size_t i = 0; i < movers.size(); ++i) {
            body = movers[i];
            // The speed is set again right before the entry, because the frame above may have
            // changed it.
            body->attachedRigidbody()->SetVelocity({k.speeds[i], 0});
            wall->OnTriggerEnter2D(body);
        }
        // Read after the entry but before the frame, because the push shows in the velocity once
        // physics has run. Here body is the last one that entered.
        const float vBefore = body->attachedRigidbody()->velocity().x;
        Advance(1);
        EXPECT_EQ(!wall, k.broken) << k.speeds.size() << " entries at " << k.speeds[0];
        // The push back: -50 x (wall - body) = (-50, 0) on the last entering body.
        if (k.broken) {
            EXPECT_LT(body->attachedRigidbody()->velocity().x, vBefore - 0.5f);
        }
        if (wall) qe::DestroyImmediate(wall->gameObject());
    }
}

TEST_F(PropsTest, ExplosivesGoOffForTheVehicleAndTriggerDestroyForAnything) {
    qe::Ref<qx::ExplodeOnTouch> mine = Prop<qx::ExplodeOnTouch>({0, 0}, true);
    mine->spawnTemplate.path = Effect;
    qe::Ref<qx::TriggerDestroy> puff = Prop<qx::TriggerDestroy>({5, 0}, true);
    Advance(1);
    qe::Collider2D* rock = Mover({0, 0});
    // The rock is on layer 0, which leaves the mine alone but is enough for the puff. The same
    // mine then goes off for a mover on the vehicle layer.
    mine->OnTriggerEnter2D(rock);
    puff->OnTriggerEnter2D(rock);
    Advance(1);
    EXPECT_TRUE(mine) << "a rock does not set a mine off";
    EXPECT_FALSE(puff);
    mine->OnTriggerEnter2D(Mover({0, 0}, qx::VehicleLayers::Vehicle));
    Advance(1);
    EXPECT_FALSE(mine);
    EXPECT_EQ(Effects(), 1u);
}

TEST_F(PropsTest, LightsGoDarkAtTheFirstKnock) {
    qe::Ref<qx::Lights> lamp = Prop<qx::Lights>({0, 0});
    auto* bulb = MakeObject("Bulb", {0, 1});
    bulb->transform()->SetParent(lamp->transform(), true);
    lamp->smashHeadlightFX.path = Effect;
    qe::Ref<qe::GameObject> bulbRef(bulb);
    Advance(1);
    lamp->OnCollisionEnter2D(qe::Collision2D{});
    EXPECT_FALSE(bulb->activeSelf());
    // This knock comes in the same frame, while the lamp still exists. The single effect counted
    // below shows that it spawns nothing more.
    lamp->OnCollisionEnter2D(qe::Collision2D{});
    Advance(1);
    EXPECT_FALSE(lamp);
    EXPECT_EQ(Effects(), 1u);
}

TEST_F(PropsTest, ALooseSkiingFlagFliesOffAndTakesItsGateAlongOffScreen) {
    qe::Camera* cam = CameraAt({0, 0});
    auto* gate = MakeObject("Gate", {0, 0});
    // Watches the gate, the root above pole and cloth, because the flag has to remove the whole of
    // it and not just itself.
    qe::Ref<qe::GameObject> gateRef(gate);
    auto* pole = MakeObject("Pole", {0, 0});
    pole->transform()->SetParent(gate->transform(), true);
    pole->AddComponent<qe::SpriteRenderer>()->sprite = qe::Sprite::Load("Textures/flag_post");
    auto* flag = pole->AddComponent<qx::AlpineSkiingFlag>();
    auto* segment = MakeObject("Cloth", {0.3f, 1});
    segment->transform()->SetParent(pole->transform(), true);
    auto* body = segment->AddComponent<qe::Rigidbody2D>();
    auto* cloth = segment->AddComponent<qe::BoxCollider2D>();
    flag->flagSegments = {qe::Ref<qe::GameObject>(segment)};
    Advance(1);
    // Either side is accepted. The check for simulation waits one more frame.
    EXPECT_TRUE(flag->sign() == -1 || flag->sign() == 1);
    Advance(1);
    EXPECT_FALSE(body->isKinematic()) << "in view it simulates";
    EXPECT_TRUE(flag->running());
    // The break is reported by hand, with null in place of a joint.
    flag->OnJointBreak2D(nullptr);
    EXPECT_TRUE(flag->flagIsLoose());
    EXPECT_EQ(flag->flagReleaseForce(), glm::vec2(3, 7)) << "never hit: the default release";
    EXPECT_TRUE(cloth->isTrigger());
    // Once loose, the gate moves in depth by 0.05 a frame toward the side given by the sign, so
    // ten frames make 0.5.
    const float z = gate->transform()->position().z;
    Advance(10);
    EXPECT_NEAR(gate->transform()->position().z, z + 0.05f * 10 * static_cast<float>(flag->sign()), 1e-4f);
    cam->transform()->SetPosition({100, 0, -10});
    Advance(2);
    EXPECT_FALSE(gateRef);

    // A hit before the break sets how it flies off.
    auto* other = MakeObject("Pole2", {0, 0});
    auto* flag2 = other->AddComponent<qx::AlpineSkiingFlag>();
    qe::Collision2D hit;
    hit.rigidbody = MakeBall("Car", {40, 40})->GetComponent<qe::Rigidbody2D>();
    // The contact's relative velocity is left unset, so the release must come from the other
    // body's own velocity. Here x stays 8 and y turns from -3 into 10.
    hit.rigidbody->SetVelocity({8, -3});
    flag2->OnCollisionEnter2D(hit);
    EXPECT_EQ(flag2->flagReleaseForce(), glm::vec2(8, 10));
}

TEST_F(PropsTest, DecorationFollowsTheCameraAndTurnsOnlyInView) {
    qe::Camera* cam = CameraAt({0, 0});
    auto* back = MakeObject("Backdrop", {0, 0});
    back->transform()->SetPosition({0, 0, 50});
    auto* near = MakeObject("Near", {0, 0});
    near->transform()->SetParent(back->transform(), false);
    near->transform()->SetLocalPosition({1, 2, 0});
    auto* far = MakeObject("Far", {0, 0});
    far->transform()->SetParent(back->transform(), false);
    auto* parallax = back->AddComponent<qx::ParallaxBackground>();
    parallax->bg1 = near->transform();
    parallax->bg2 = far->transform();
    auto* leaves = MakeObject("Leaves", {0, 0})->AddComponent<qx::LeafScript>();
    auto* wheel = MakeObject("Wheel", {0, 0});
    wheel->AddComponent<qe::SpriteRenderer>()->sprite = qe::Sprite::Load("Textures/rock");
    wheel->AddComponent<qx::RotatorScript>();
    // These frames let the layers start while the camera is at 0; the shifts checked below are
    // measured from there.
    Advance(2);
    cam->transform()->SetPosition({10, 3, -10});
    Advance(1);
    // The backdrop follows the camera in x and y but keeps its own depth of 50.
    EXPECT_EQ(back->transform()->position(), glm::vec3(10, 3, 50));
    // The camera moved 10 to the right, so the near layer shifts back by 0.3 of that, 3 units, and
    // the far one by 0.1, 1 unit. The far layer was placed at (0, 0), yet it is expected to start
    // from x 1 and y 2, which means it takes over the near layer's starting place.
    EXPECT_NEAR(near->transform()->localPosition().x, 1 - 3.0f, 1e-4f);
    EXPECT_NEAR(far->transform()->localPosition().x, 1 - 1.0f, 1e-4f);
    EXPECT_NEAR(far->transform()->localPosition().y, 2, 1e-4f);
    // The leaves keep 4 units to the right of the camera and at its height: 10 + 4 = 14.
    EXPECT_NEAR(leaves->transform()->position().x, 14, 1e-4f);
    EXPECT_NEAR(leaves->transform()->position().y, 3, 1e-4f);
    // The wheel turned -100 degrees a second while in view, and stops out of it.
    cam->transform()->SetPosition({0, 0, -10});
    Advance(1);
    const float before = wheel->transform()->eulerAngles().z;
    Advance(10);
    // Angles wrap at 360, so the difference is first folded into -180 to 180. The expected turn is
    // -100 x 10 x 0.02 = -20 degrees.
    const float turned = std::remainder(wheel->transform()->eulerAngles().z - before, 360.0f);
    EXPECT_NEAR(turned, -100 * 10 * 0.02f, 0.5f);
    cam->transform()->SetPosition({100, 0, -10});
    // The wheel gets two frames to find itself out of view before the angle to compare with is
    // taken.
    Advance(2);
    const float still = wheel->transform()->eulerAngles().z;
    Advance(10);
    EXPECT_NEAR(wheel->transform()->eulerAngles().z, still, 1e-3f);
}

TEST_F(PropsTest, HelpersSwapTextureSetsRemoveObjectsAndCopyTemplates) {
    // SwapChildUVs: a child's mesh shows its second texture set.
    auto* holder = MakeObject("Holder", {0, 0});
    // Put together while inactive, so that the child and both of its texture sets are in place
    // when the component starts.
    holder->SetActive(false);
    auto* child = MakeObject("Child", {0, 0});
    child->transform()->SetParent(holder->transform(), false);
    auto* filter = child->AddComponent<qe::MeshFilter>();
    filter->mesh->vertices = {{0, 0, 0}};
    filter->mesh->uv = {{0, 0}};
    filter->mesh->uv2 = {{0.5f, 1}};
    holder->AddComponent<qx::SwapChildUVs>();
    holder->SetActive(true);
    Advance(1);
    EXPECT_EQ(filter->mesh->uv[0], glm::vec2(0.5f, 1));

    // DestroyScriptAfterTime: gone after its time.
    auto* puff = MakeObject("Puff", {0, 0});
    qe::Ref<qe::GameObject> puffRef(puff);
    puff->SetActive(false);
    puff->AddComponent<qx::DestroyScriptAfterTime>()->timeTillDestroy = 0.5f;
    puff->SetActive(true);
    // At 0.02 seconds a frame, 20 frames make 0.4 seconds, short of the 0.5 set above. Ten more
    // make 0.6.
    Advance(20);
    EXPECT_TRUE(puffRef);
    Advance(10);
    EXPECT_FALSE(puffRef);

    // NestedTemplateScript: what it held gives way to a fresh copy of its template.
    auto* nest = MakeObject("Nest", {0, 0});
    nest->SetActive(false);
    auto* old = MakeObject("Old", {0, 0});
    old->transform()->SetParent(nest->transform(), false);
    qe::Ref<qe::GameObject> oldRef(old);
    auto* nested = nest->AddComponent<qx::NestedTemplateScript>();
    nested->templateRef.path = "Prefabs/Level/bridge_plank";
    nest->SetActive(true);
    // No frame is advanced here: the exchange has to be complete as soon as the object becomes
    // active. The single child counted below rules out leftovers beside the new copy.
    EXPECT_FALSE(oldRef);
    ASSERT_NE(nested->instance(), nullptr);
    EXPECT_EQ(nested->instance()->transform()->parent(), nest->transform());
    EXPECT_EQ(nest->transform()->childCount(), 1);

    // DisableOnStateMachineExit: the animator's object switches off.
    auto* fx = MakeObject("Fx", {0, 0});
    auto* exit = fx->AddComponent<qx::DisableOnStateMachineExit>();
    auto* animator = fx->AddComponent<qe::Animator>();
    // The handler is called directly, so the animator needs no state machine to leave.
    exit->OnStateMachineExit(animator);
    EXPECT_FALSE(fx->activeSelf());

    // TrackNumberSign: without numbered worlds in the remote configuration it hides.
    auto* sign = MakeObject("Sign", {0, 0});
    sign->AddComponent<qx::TrackNumberSign>();
    Advance(1);
    EXPECT_FALSE(sign->activeSelf());
}

}  // namespace
