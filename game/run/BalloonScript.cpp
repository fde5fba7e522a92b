#include "game/run/BalloonScript.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/physics/HingeJoint2D.h"

namespace qx {

QE_REGISTER_COMPONENT(BalloonScript);

void BalloonScript::Fields(qe::FieldVisitor& v) {
    Behaviour::Fields(v);
    QE_FIELD(v, rope);
    QE_FIELD(v, ropeStart);
    QE_FIELD(v, offset);
    QE_FIELD(v, segmentHeight);
}

namespace {
void Freeze(qe::Rigidbody2D* body, bool frozen) {
    if (!body) return;
    body->SetBodyType(frozen ? qe::RigidbodyType2D::Kinematic : qe::RigidbodyType2D::Dynamic);
    body->SetSimulated(!frozen);
}
}  // namespace

void BalloonScript::Start() {
    auto* joint = gameObject()->GetComponent<qe::HingeJoint2D>();
    if (joint) {
        joint->autoConfigureConnectedAnchor = false;
        joint->connectedAnchor = {0, 0.5f};
    }
    qe::GameObject* tpl = rope.get();
    if (tpl && ropeStart && segmentHeight > 0) {
        glm::vec3 start = ropeStart->position();
        float ropeLength = glm::length((transform()->position() - offset) - start);
        int n = static_cast<int>(std::ceil(ropeLength / segmentHeight));
        qe::Transform* parent = transform()->parent();
        qe::HingeJoint2D* current = joint;
        for (int k = n - 1; k >= 0; --k) {
            qe::GameObject* segment = qe::Instantiate(tpl, parent);
            segment->transform()->SetPosition(start + glm::vec3(0, segmentHeight * static_cast<float>(k), 0));
            segment->transform()->SetRotation(glm::quat(1, 0, 0, 0));
            auto* body = segment->GetComponent<qe::Rigidbody2D>();
            if (current && body) current->connectedBody = body;
            current = segment->GetComponent<qe::HingeJoint2D>();
            ropeSegment.push_back(segment);
            rbRopeSegment.push_back(body);
        }
    }
    Freeze(gameObject()->GetComponent<qe::Rigidbody2D>(), true);
    for (auto& body : rbRopeSegment) Freeze(body.get(), true);
}

void BalloonScript::OnBecameVisible() {
    if (unfrozen_) return;
    unfrozen_ = true;
    Freeze(gameObject()->GetComponent<qe::Rigidbody2D>(), false);
    for (auto& body : rbRopeSegment) Freeze(body.get(), false);
}

void BalloonScript::DestroyBalloon() { qe::Destroy(gameObject()); }

glm::vec3 BalloonScript::Position() const { return transform()->position(); }

}  // namespace qx
