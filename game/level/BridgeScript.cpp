/*
 * Hangs a chain of hinged planks between two points when the bridge wakes. The first plank comes
 * from the template and gets its collider material, hinge and body before the loop; each later
 * plank is a clone of the one before, moved one step on and hinged to it. So whatever is set on
 * the first plank before the loop reaches them all. segments_ keeps the planks in order from start
 * to end.
 */
#include "game/level/BridgeScript.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace qx {

QE_REGISTER_COMPONENT(BridgeScript);

void BridgeScript::Fields(qe::FieldVisitor& v) {
    Behaviour::Fields(v);
    QE_FIELD(v, start);
    QE_FIELD(v, end);
    QE_FIELD(v, segmentTemplate);
    QE_FIELD(v, segmentMaterial);
    QE_FIELD(v, segmentMass);
    QE_FIELD(v, segmentDrag);
}

void BridgeScript::Awake() {
    qe::GameObject* tpl = segmentTemplate.get();
    if (!tpl) {
        qe::Log::Error(qe::Format("Bridge \"{0}\" has no plank template", gameObject()->name));
        return;
    }
    const glm::vec2 d = glm::vec2(end - start);
    const float length = glm::length(d);
    const float a = std::atan2(d.y, d.x);

    qe::GameObject* first = qe::Instantiate(tpl, transform()->TransformPoint(start), glm::quat(1, 0, 0, 0));
    first->name = "Segment 1";
    first->transform()->SetParent(transform(), true);
    auto* box = first->GetComponent<qe::BoxCollider2D>();
    if (!box) box = first->AddComponent<qe::BoxCollider2D>();
    box->SetSharedMaterial(segmentMaterial);
    const glm::vec3 scale = first->transform()->localScale();
    const glm::vec2 size{box->size().x * scale.x, box->size().y * scale.y};
    // One plank height at right angles to the span, down to the planks' lower edge: a level bridge
    // has a = 0 and gets (0, -size.y).
    const glm::vec2 hang = size.y * glm::vec2(std::cos(a - 1.5707964f), std::sin(a - 1.5707964f));
    const glm::vec2 half = box->size() * 0.5f;
    const glm::vec2 bottomLeft = box->offset() - half;
    const glm::vec2 bottomRight = box->offset() + glm::vec2(half.x, -half.y);

    auto* hinge = first->AddComponent<qe::HingeJoint2D>();
    hinge->autoConfigureConnectedAnchor = false;
    hinge->connectedAnchor = glm::vec2(transform()->TransformPoint(start + glm::vec3(hang, 0)));
    hinge->anchor = bottomLeft;
    auto* body = first->GetComponent<qe::Rigidbody2D>();
    if (!body) body = first->AddComponent<qe::Rigidbody2D>();
    body->SetMass(segmentMass);
    body->SetLinearDrag(segmentDrag);
    body->SetAngularDrag(segmentDrag);
    body->SetBodyType(qe::RigidbodyType2D::Static);
    segments_.emplace_back(first);

    // Rounding up makes planks overlap rather than leave gaps: a span of 5 with planks 0.8 wide
    // gives 6.25, hence 7 planks about 0.71 apart. The small subtraction keeps float error from
    // adding a plank when the width divides the span evenly.
    const int n = std::max(1, static_cast<int>(std::ceil(length / std::max(size.x, 1e-3f) - 1e-4f)));
    const glm::vec2 step = d / static_cast<float>(n);
    for (int k = 2; k <= n; ++k) {
        qe::GameObject* previous = segments_.back().get();
        qe::GameObject* segment = qe::Instantiate(previous);
        const glm::vec3 at = previous->transform()->position() + glm::vec3(step, 0);
        segment->transform()->SetPosition(at);
        segment->name = "Segment " + std::to_string(k);
        segment->transform()->SetParent(transform(), true);
        // The clone's hinge still points at the world; once tied to the previous plank, its
        // connectedAnchor is in that plank's own space.
        auto* link = segment->GetComponent<qe::HingeJoint2D>();
        link->connectedBody = previous->GetComponent<qe::Rigidbody2D>();
        link->connectedAnchor = bottomRight;
        link->anchor = bottomLeft;
        segments_.emplace_back(segment);
    }
    // Added after the loop so that no clone inherits it. With a single plank, both world hinges
    // sit on that one.
    qe::GameObject* last = segments_.back().get();
    auto* endHinge = last->AddComponent<qe::HingeJoint2D>();
    endHinge->autoConfigureConnectedAnchor = false;
    endHinge->connectedAnchor = glm::vec2(transform()->TransformPoint(end + glm::vec3(hang, 0)));
    endHinge->anchor = bottomRight;
}

}  // namespace qx
