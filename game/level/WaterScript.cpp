/*
 * Sets up a box of water once, in Awake: the drawn mesh, an area effector that pushes and slows,
 * and the trigger box that feeds it. After that it only reacts to entries, which go to the splash
 * handler shared with the oil pool.
 */
#include "game/level/WaterScript.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/physics/AreaEffector2D.h"
#include "engine/physics/BoxCollider2D.h"
#include "game/level/LevelBoxMesh.h"
#include "game/level/LiquidSplash.h"
#include "game/run/LevelManager.h"

namespace qx {

QE_REGISTER_COMPONENT(WaterScript);

void WaterScript::Fields(qe::FieldVisitor& v) {
    Behaviour::Fields(v);
    QE_FIELD(v, rect);
    QE_FIELD(v, width);
    QE_FIELD(v, material);
    QE_FIELD(v, forceMagnitude);
    QE_FIELD(v, drag);
    QE_FIELD(v, waterSplashFX);
    QE_FIELD(v, sfx);
    QE_FIELD(v, levelManager);
    QE_FIELD(v, timeSinceSplash);
    QE_FIELD(v, impactThreshold);
}

void WaterScript::Awake() {
    mesh_ = LevelBoxMesh::Show(gameObject(), rect, width, material, true);
    // Components already on the object are reused, but their settings are overwritten from the
    // fields here.
    auto* effector = gameObject()->GetComponent<qe::AreaEffector2D>();
    if (!effector) effector = gameObject()->AddComponent<qe::AreaEffector2D>();
    effector->useColliderMask = false;
    // The angle is measured in the object's own frame, so 90 degrees pushes along its local up,
    // even when it is tilted.
    effector->useGlobalAngle = false;
    effector->forceAngle = 90.0f;
    effector->forceMagnitude = forceMagnitude;
    effector->drag = drag;
    effector->forceTarget = qe::EffectorSelection2D::Collider;
    auto* box = gameObject()->GetComponent<qe::BoxCollider2D>();
    if (!box) box = gameObject()->AddComponent<qe::BoxCollider2D>();
    box->SetIsTrigger(true);
    box->SetUsedByEffector(true);
}

void WaterScript::OnTriggerEnter2D(qe::Collider2D* other) {
    LiquidSplash::OnEnter(*this, other, rect, impactThreshold, timeSinceSplash, waterSplashFX, sfx, levelManager.get());
}

}  // namespace qx
