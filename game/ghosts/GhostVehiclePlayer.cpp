/*
 * Replays a recording by moving the chassis of a vehicle whose own controls are switched off.
 * Awake prepares the puppet, the first OnEnable resets to the recording's origin through
 * BeginPlayback, and each Step then has Play work out the pose and MoveChassis apply it. Play
 * reads at most one record per step and sums the records in integer ghost units; the float pose
 * shown is derived from that sum. Once the records no longer reach the current step, all bodies
 * become static and the component disables itself.
 */
#include "game/ghosts/GhostVehiclePlayer.h"

#include <cmath>

#include "engine/physics/HingeJoint2D.h"
#include "game/vehicles/CarScript.h"
#include "game/vehicles/HeadCollisionScript.h"

#include <cstdlib>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "game/ghosts/GhostHelper.h"

namespace qx {

void GhostVehiclePlayer::Awake() {
    GhostVehicle::Awake();
    GhostHelper::SetLayer(*gameObject(), GhostLayer);
    // Drawn behind the player's vehicle.
    qe::Transform* t = transform();
    t->SetPosition(t->position() + glm::vec3(0.0f, 0.0f, 1.0f));
    // A copy of a ghost already has its look.
    GhostRenderer* look = gameObject()->GetComponent<GhostRenderer>();
    renderer_ = look ? look : gameObject()->AddComponent<GhostRenderer>();
    // A puppet: no controls, motors or fuel, no crash detection, and joints
    // that do not tear when the chassis is moved by hand.
    if (vehicle) vehicle->SetEnabled(false);
    if (vehicle && vehicle->chassis) chassisBody_ = vehicle->chassis->GetComponent<qe::Rigidbody2D>();
    for (auto* head : gameObject()->GetComponentsInChildren<HeadCollisionScript>(true)) qe::DestroyImmediate(head);
    for (auto* hinge : gameObject()->GetComponentsInChildren<qe::HingeJoint2D>()) {
        if (std::isfinite(hinge->breakForce)) hinge->breakForce *= 100;
        if (std::isfinite(hinge->breakTorque)) hinge->breakTorque *= 100;
    }
}

void GhostVehiclePlayer::OnEnable() {
    // Enabling again in the middle of playback carries on from the current pose instead of jumping
    // back to the origin.
    if (playing_) return;
    if (!BeginPlayback()) {
        qe::Log::Warning("GhostVehiclePlayer on \"" + name() + "\" has no valid ghost to play");
        SetEnabled(false);
        return;
    }
    if (vehicle) vehicle->Unleash();
    if (chassisBody_) chassisBody_->SetBodyType(qe::RigidbodyType2D::Kinematic);
    MoveChassis();
}

bool GhostVehiclePlayer::BeginPlayback() {
    playing_ = false;
    if (!file || !file->Valid()) return false;
    savedPosition = {file->OriginX, file->OriginY, file->OriginR};
    savedFrame = 0;
    lastDiff = {};
    restoredPosition = savedPosition.position();
    restoredRotation = savedPosition.rotation();
    stepPosition = glm::vec3(0.0f);
    stepRotation = 0.0f;
    version2 = file->Version == 2;
    playing_ = true;
    return true;
}

bool GhostVehiclePlayer::Play(int64_t stepNumber) {
    if (!playing_) return false;
    // A record with n = 4 read at step 1 covers steps 1 to 4; the next one is read at step 5.
    if (savedFrame < stepNumber) {
        auto record = file->Get();
        // Frame counts below 1 are never written; such a record ends the ghost.
        if (record && (*record)[0] > 0) {
            int64_t n = (*record)[0];
            int64_t dx = (*record)[1], dy = (*record)[2], dr = (*record)[3];
            if (version2) {
                // After a delta of 100, a stored -100 differs by 200, so it is taken as 100.
                if (n == 4 && std::abs(dx - lastDiff.x) >= 128) dx = -dx;
                lastDiff = {dx, dy, dr};
            }
            savedPosition = savedPosition + GhostPosition{dx, dy, dr};
            savedFrame += n;
            // Starting again from the integer sum drops the rounding error that the per-step float
            // additions have built up.
            restoredPosition = savedPosition.position();
            restoredRotation = savedPosition.rotation();
            float steps = static_cast<float>(n);
            // Deltas are hundredths of a unit: 40 over 4 steps gives 40 / 400 = 0.1 units per
            // step.
            stepPosition = {static_cast<float>(dx) / (steps * 100.0f), static_cast<float>(dy) / (steps * 100.0f), 0.0f};
            stepRotation = static_cast<float>(dr) / steps;
        }
    }
    restoredPosition += stepPosition;
    restoredRotation += stepRotation;
    if (savedFrame < stepNumber) playing_ = false;
    return playing_;
}

void GhostVehiclePlayer::Step(int64_t stepNumber) {
    bool more = Play(stepNumber);
    MoveChassis();
    // Out of records: the ghost stays frozen where it ended.
    if (!more) {
        for (auto* body : gameObject()->GetComponentsInChildren<qe::Rigidbody2D>(true))
            body->SetBodyType(qe::RigidbodyType2D::Static);
        SetEnabled(false);
    }
}

void GhostVehiclePlayer::MoveChassis() {
    if (chassisBody_ && chassisBody_->isKinematic()) {
        chassisBody_->MovePosition({restoredPosition.x, restoredPosition.y});
        chassisBody_->MoveRotation(restoredRotation);
        return;
    }
    if (!chassisTransform) return;
    // Keeps the depth set in Awake, so the ghost stays behind the player's vehicle.
    float z = chassisTransform->position().z;
    chassisTransform->SetPosition({restoredPosition.x, restoredPosition.y, z});
    chassisTransform->SetRotation(qe::Transform::QuatFromEuler({0.0f, 0.0f, restoredRotation}));
}

QE_REGISTER_COMPONENT(GhostVehiclePlayer);

}  // namespace qx
