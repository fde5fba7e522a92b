/*
 * Turns a contact of the head into a crash: the driver is released, the hat drops, and a hard
 * enough hit adds an effect and a sound. SetHat mounts a hat with its colliders off and DetachHat
 * turns them on again, so the two must stay in step. While a hat instance exists, Update derives
 * its wobble from the head's vertical speed.
 */
#include "game/vehicles/HeadCollisionScript.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/audio/AudioManager.h"
#include "game/vehicles/CarScript.h"
#include "game/vehicles/Headgear.h"
#include "game/vehicles/VehicleLayers.h"

namespace qx {

QE_REGISTER_COMPONENT(HeadCollisionScript);

void HeadCollisionScript::Awake() {
    script_ = car ? car->GetComponent<CarScript>() : nullptr;
    body_ = GetComponent<qe::Rigidbody2D>();
}

void HeadCollisionScript::SetHat(const Headgear* headgear) {
    if (hatPosition) {
        // Off the head at once; the object itself goes at the end of the frame.
        std::vector<qe::Transform*> old = hatPosition->children();
        // Walks a copy of the child list, because unparenting a child changes the list itself. A
        // fallen hat is cleared here too, since DetachHat leaves it under hatPosition.
        for (qe::Transform* child : old) {
            child->gameObject()->SetActive(false);
            child->SetParent(nullptr, true);
            qe::Destroy(child->gameObject());
        }
    }
    hatInstance_ = nullptr;
    hatWobble_ = 0.0f;
    qe::GameObject* hat = headgear ? headgear->headgear.get() : nullptr;
    if (!hat || !hatPosition) return;
    hatDetached_ = false;
    qe::GameObject* copy = qe::Instantiate(hat, hatPosition.get());
    if (!copy) return;
    copy->transform()->SetLocalPosition({0.0f, 0.0f, 0.0f});
    // Worn, the hat is no part of the head's shape; it collides once it falls off.
    for (auto* collider : copy->GetComponentsInChildren<qe::Collider2D>(true)) collider->SetEnabled(false);
    hatInstance_ = copy;
}

void HeadCollisionScript::DetachHat() {
    // Set even on a bare head, so later contacts don't come back here until SetHat mounts a new
    // hat.
    hatDetached_ = true;
    qe::GameObject* hat = hatInstance_.get();
    if (!hat) return;
    for (auto* collider : hat->GetComponentsInChildren<qe::Collider2D>(true)) collider->SetEnabled(true);
    auto* rb = hat->GetComponent<qe::Rigidbody2D>();
    if (!rb) rb = hat->AddComponent<qe::Rigidbody2D>();
    rb->SetMass(0.01f);
    rb->SetLinearDrag(1.0f);
    rb->SetAngularDrag(0.5f);
}

void HeadCollisionScript::OnCollisionEnter2D(const qe::Collision2D& collision) {
    qe::GameObject* other = collision.gameObject;
    if (!other || other->layer() == VehicleLayers::NoHeadCrash || other->CompareTag(DontKillTag) ||
        collision.contacts.empty())
        return;
    if (script_) script_->ReleaseCharacter();
    if (!hatDetached_) DetachHat();

    const glm::vec2 rv = collision.relativeVelocity;
    const float s = glm::dot(rv, rv);
    // Release and hat loss come before this test, so a soft touch causes them too. The first hit
    // needs any speed above zero; after it the squared speed must exceed 20, about 4.5 units per
    // second.
    if (s <= impact_) return;
    impact_ = 20.0f;

    if (qe::GameObject* fx = headSmashFX.get()) {
        const glm::vec2 v = body_ ? body_->velocity() : glm::vec2(0.0f);
        const glm::vec3 head = transform()->eulerAngles();
        const glm::vec3 euler(head.x, head.y, std::atan2(v.x, v.y) * 57.29578f);
        const glm::vec2 p = collision.contacts.front().point;
        // A short burst; the object goes once it has played.
        if (qe::GameObject* copy = qe::Instantiate(fx, glm::vec3(p, 0.0f), qe::Transform::QuatFromEuler(euler)))
            qe::Destroy(copy, 3.0f);
    }
    if (playSoundFx_ && headSmash) {
        // Volume follows the squared speed: 80 gives 0.8, while anything up to 60 stays at 0.6.
        // The flag then mutes further hits for 0.2 seconds.
        AudioManager::PlaySfxClip(headSmash, std::clamp(s / 100.0f, 0.6f, 1.0f));
        playSoundFx_ = false;
        StartCoroutine(EnableSoundAfterDelay());
    }
}

qe::Routine HeadCollisionScript::EnableSoundAfterDelay() {
    co_await qe::WaitForSeconds{0.2f};
    playSoundFx_ = true;
}

void HeadCollisionScript::Update() {
    if (!hatInstance_) return;
    // Falling gives a positive weight: 5 units per second down yields 60. At 8 it is 96, past 90,
    // so a random amount is taken off each frame and the hat flutters.
    float weight = body_ ? -12.0f * body_->velocity().y : 0.0f;
    if (weight > 90.0f) weight += static_cast<float>(qe::Random::Range(-20, 0));
    hatWobble_ = weight;
}

void HeadCollisionScript::Fields(qe::FieldVisitor& v) {
    Behaviour::Fields(v);
    QE_FIELD(v, car);
    QE_FIELD(v, headSmashFX);
    QE_FIELD(v, headSmash);
    QE_FIELD(v, hatPosition);
}

}  // namespace qx
