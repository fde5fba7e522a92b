/*
 * Gives its object a drawn box mesh and a box collider with the chosen physics material, both set
 * up in Awake.
 */
#include "game/level/IceScript.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider2D.h"
#include "game/level/LevelBoxMesh.h"

namespace qx {

QE_REGISTER_COMPONENT(IceScript);

void IceScript::Fields(qe::FieldVisitor& v) {
    Behaviour::Fields(v);
    QE_FIELD(v, rect);
    QE_FIELD(v, width);
    QE_FIELD(v, material);
    QE_FIELD(v, physicsMaterial);
}

void IceScript::Awake() {
    mesh_ = LevelBoxMesh::Show(gameObject(), rect, width, material);
    auto* box = gameObject()->GetComponent<qe::BoxCollider2D>();
    // A collider already on the object is reused, with its size and offset left alone.
    if (!box) box = gameObject()->AddComponent<qe::BoxCollider2D>();
    box->SetSharedMaterial(physicsMaterial);
}

}  // namespace qx
