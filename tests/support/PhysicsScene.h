/*
 * Builds small 2D physics scenes and keeps a log of what the engine reports from them. The Make
 * helpers create a named object at a position on a layer and attach its collider, with a rigid
 * body for boxes and balls. A PhysicsRecorder on such an object appends a Call per collision,
 * trigger or joint-break callback, in order of arrival, and tests query that log by its kind
 * string.
 */
#pragma once
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/physics/Joint2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"

namespace qxtest {

// Records the physics callbacks its object receives.
class PhysicsRecorder final : public qe::Behaviour {
    QE_COMPONENT(PhysicsRecorder)
    struct Call {
        // Matched by exact text in Count and First, so a misspelt kind reads as zero calls rather
        // than as an error.
        std::string kind;
        // Stays null for JointBreak; otherwise a plain pointer that does not keep the collider
        // alive.
        qe::Collider2D* other = nullptr;
        std::vector<qe::ContactPoint2D> contacts;
        glm::vec2 relativeVelocity{0.0f};
    };
    std::vector<Call> calls;

    void OnCollisionEnter2D(const qe::Collision2D& c) override { Add("CollisionEnter", c); }
    void OnCollisionStay2D(const qe::Collision2D& c) override { Add("CollisionStay", c); }
    void OnCollisionExit2D(const qe::Collision2D& c) override { Add("CollisionExit", c); }
    void OnTriggerEnter2D(qe::Collider2D* o) override { calls.push_back({"TriggerEnter", o, {}, {}}); }
    void OnTriggerStay2D(qe::Collider2D* o) override { calls.push_back({"TriggerStay", o, {}, {}}); }
    void OnTriggerExit2D(qe::Collider2D* o) override { calls.push_back({"TriggerExit", o, {}, {}}); }
    void OnJointBreak2D(qe::Joint2D*) override { calls.push_back({"JointBreak", nullptr, {}, {}}); }

    int Count(const std::string& kind) const {
        int n = 0;
        for (auto& c : calls) n += c.kind == kind;
        return n;
    }
    // The result points into the vector, so a later callback that grows it can leave the pointer
    // dangling; null when nothing matches.
    const Call* First(const std::string& kind) const {
        for (auto& c : calls)
            if (c.kind == kind) return &c;
        return nullptr;
    }

private:
    void Add(const char* kind, const qe::Collision2D& c) {
        calls.push_back({kind, c.collider, c.contacts, c.relativeVelocity});
    }
};

inline qe::GameObject* MakeObject(const std::string& name, glm::vec2 pos, int layer = 0) {
    auto* go = qe::GameObject::Create(name);
    go->transform()->SetPosition({pos.x, pos.y, 0.0f});
    go->SetLayer(layer);
    return go;
}

// A dynamic body with a box collider.
inline qe::Rigidbody2D* MakeBox(const std::string& name, glm::vec2 pos, glm::vec2 size = {1, 1}, int layer = 0) {
    auto* go = MakeObject(name, pos, layer);
    auto* rb = go->AddComponent<qe::Rigidbody2D>();
    go->AddComponent<qe::BoxCollider2D>()->SetSize(size);
    return rb;
}

inline qe::Rigidbody2D* MakeBall(const std::string& name, glm::vec2 pos, float radius = 0.5f, int layer = 0) {
    auto* go = MakeObject(name, pos, layer);
    auto* rb = go->AddComponent<qe::Rigidbody2D>();
    go->AddComponent<qe::CircleCollider2D>()->SetRadius(radius);
    return rb;
}

// Static ground: an edge from (-50, y) to (50, y).
inline qe::EdgeCollider2D* MakeGround(float y = 0.0f, int layer = 0) {
    // Edge points are local to the object, so the height comes from its position: y = 2 gives an
    // edge from (-50, 2) to (50, 2).
    auto* go = MakeObject("Ground", {0.0f, y}, layer);
    auto* edge = go->AddComponent<qe::EdgeCollider2D>();
    edge->SetPoints({{-50.0f, 0.0f}, {50.0f, 0.0f}});
    return edge;
}

inline glm::vec2 Pos(const qe::GameObject* go) {
    glm::vec3 p = go->transform()->position();
    return {p.x, p.y};
}

}  // namespace qxtest
