/*
 * Builds a rope of segment copies from ropeStart up towards the balloon and chains them with
 * hinges, the balloon's own joint holding the top one. Start leaves the bodies frozen, and
 * OnBecameVisible frees them. The two can come in either order: unfrozen_ records that the balloon
 * was seen, so a late Start builds the rope but does not freeze it. DestroyBalloon removes the
 * segments one by one, as they are siblings of the balloon, not its children.
 */
#include "game/run/BalloonScript.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/render/Renderer.h"

namespace qx {

QE_REGISTER_COMPONENT(BalloonScript);

namespace {
// A rope longer than this many segments is a placement mistake; it is cut short.
constexpr int MaxSegments = 64;

void Freeze(qe::Rigidbody2D* body, bool frozen) {
    if (!body) return;
    body->SetBodyType(frozen ? qe::RigidbodyType2D::Kinematic : qe::RigidbodyType2D::Dynamic);
    body->SetSimulated(!frozen);
}
}  // namespace

void BalloonScript::Fields(qe::FieldVisitor& v) {
    Behaviour::Fields(v);
    QE_FIELD(v, rope);
    QE_FIELD(v, ropeStart);
    QE_FIELD(v, offset);
    QE_FIELD(v, segmentHeight);
}

float BalloonScript::SegmentHeight(const qe::GameObject* ropeTemplate, float fallback) {
    if (!ropeTemplate) return fallback;
    bool any = false;
    float lo = 0, hi = 0;
    // Templates are inert, so their renderers count as inactive.
    for (const qe::Renderer* r : ropeTemplate->GetComponentsInChildren<qe::Renderer>(true)) {
        glm::vec3 mn, mx;
        if (!r->WorldBounds(mn, mx)) continue;
        lo = any ? std::min(lo, mn.y) : mn.y;
        hi = any ? std::max(hi, mx.y) : mx.y;
        any = true;
    }
    // The combined extent counts only if positive, so flat renderers also yield the fallback.
    return any && hi > lo ? hi - lo : fallback;
}

void BalloonScript::Start() {
    auto* joint = gameObject()->GetComponent<qe::HingeJoint2D>();
    if (joint) {
        joint->autoConfigureConnectedAnchor = false;
        joint->connectedAnchor = {0, 0.5f};
    }
    qe::GameObject* tpl = rope.get();
    float height = SegmentHeight(tpl, segmentHeight);
    if (tpl && ropeStart && height > 0) {
        glm::vec3 start = ropeStart->position();
        float ropeLength = glm::length((transform()->position() - offset) - start);
        // Rounded up so the rope is not too short: a length of 2.1 with segments of 0.25 gives
        // 8.4, so 9 segments.
        float count = std::ceil(ropeLength / height);
        // Written as a negation so that NaN, which fails this comparison, is capped too before the
        // cast to int.
        if (!(count <= MaxSegments)) {
            qe::Log::Warning("Balloon \"" + gameObject()->name + "\": its rope is too long; it gets " +
                             std::to_string(MaxSegments) + " segments");
            count = MaxSegments;
        }
        int n = static_cast<int>(count);
        qe::Transform* parent = transform()->parent();
        qe::HingeJoint2D* current = joint;
        // From the top down: each joint holds the segment below it; the
        // bottom segment's own hinge, with no body, pins the rope to the world.
        for (int k = n - 1; k >= 0; --k) {
            qe::GameObject* segment = qe::Instantiate(tpl, parent);
            if (!segment) break;
            // Pivots are at the bottom, so segment 0 sits on ropeStart; with 9 segments of 0.25
            // the top one starts 2.0 above it.
            segment->transform()->SetPosition(start + glm::vec3(0, height * static_cast<float>(k), 0));
            segment->transform()->SetRotation(glm::quat(1, 0, 0, 0));
            auto* body = segment->GetComponent<qe::Rigidbody2D>();
            // On the first pass current is the balloon's joint, later the hinge of the segment
            // above.
            if (current && body) current->connectedBody = body;
            current = segment->GetComponent<qe::HingeJoint2D>();
            ropeSegment.push_back(segment);
            // May be null; Freeze skips it.
            rbRopeSegment.push_back(body);
        }
    }
    // Seen before it started: it stays free.
    if (unfrozen_) return;
    Freeze(gameObject()->GetComponent<qe::Rigidbody2D>(), true);
    for (auto& body : rbRopeSegment) Freeze(body.get(), true);
}

void BalloonScript::OnBecameVisible() {
    if (unfrozen_) return;
    unfrozen_ = true;
    Freeze(gameObject()->GetComponent<qe::Rigidbody2D>(), false);
    for (auto& body : rbRopeSegment) Freeze(body.get(), false);
}

void BalloonScript::DestroyBalloon() {
    for (auto& segment : ropeSegment)
        if (segment) qe::Destroy(segment.get());
    qe::Destroy(gameObject());
}

glm::vec3 BalloonScript::Position() const { return transform()->position(); }

}  // namespace qx
