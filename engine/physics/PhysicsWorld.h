#pragma once
#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Object.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Subsystem.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/RaycastHit2D.h"

class b2World;
class b2Body;
class b2Fixture;
class b2Contact;
class b2Joint;

namespace qe {

class Collider2D;
class Rigidbody2D;
class Joint2D;
class Effector2D;
class Behaviour;

// The 2D physics world of the running engine (Box2D; 1 unit = 1 metre).
// PhysicsStep applies pending changes, steps the simulation and writes the
// bodies' poses to their transforms; AfterPhysicsStep breaks overloaded
// joints and delivers the queued contact, trigger and joint-break callbacks.
// Callbacks go to every behaviour of the collider's object (and of its
// body's object), enabled or not, while that object is active. A contact
// whose other collider was destroyed before delivery is dropped, so no
// callback ever sees a dead collider; disabling a collider ends its contacts
// with the usual exit callbacks.
class PhysicsWorld final : public Subsystem {
public:
    static constexpr uint32_t AllLayers = 0xFFFFFFFFu;

    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The running engine's world (created on first use).
    static PhysicsWorld& Get();

    void PhysicsStep(float dt) override;
    void AfterPhysicsStep() override;
    void OnSceneUnloaded(Scene*) override {}
    int order() const override { return -100; }

    glm::vec2 gravity() const;
    void SetGravity(const glm::vec2& g);
    int velocityIterations = 8;
    int positionIterations = 3;

    // Layer collision matrix. New worlds start from the defaults, which the
    // game sets once at start-up (its project settings).
    void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    bool GetIgnoreLayerCollision(int layerA, int layerB) const;
    // The layers that `layer` collides with.
    uint32_t GetLayerCollisionMask(int layer) const;
    void SetLayerCollisionMask(int layer, uint32_t mask);
    static void IgnoreDefaultLayerCollision(int layerA, int layerB, bool ignore = true);
    static uint32_t GetDefaultLayerCollisionMask(int layer);

    // Queries see trigger colliders too. A ray that starts inside a collider
    // hits it at distance 0 (normal against the ray).
    RaycastHit2D Raycast(const glm::vec2& origin, const glm::vec2& direction,
                         float distance = std::numeric_limits<float>::infinity(), uint32_t layerMask = AllLayers);
    Collider2D* OverlapPoint(const glm::vec2& point, uint32_t layerMask = AllLayers);
    Collider2D* OverlapCircle(const glm::vec2& center, float radius, uint32_t layerMask = AllLayers);
    std::vector<Collider2D*> OverlapCircleAll(const glm::vec2& center, float radius, uint32_t layerMask = AllLayers);
    std::vector<Collider2D*> OverlapBoxAll(const glm::vec2& center, const glm::vec2& size, float angleDegrees,
                                           uint32_t layerMask = AllLayers);

    // Applies pending collider/joint builds and transforms moved by code.
    void SyncTransforms();
    int stepCount() const { return stepCount_; }

    // Engine use.
    b2World& world() { return *world_; }
    b2Body* groundBody() const { return ground_; }
    void AddBody(Rigidbody2D* rb);
    void RemoveBody(Rigidbody2D* rb);
    void MarkDirty(Collider2D* c);
    void RemoveCollider(Collider2D* c);
    void MarkDirty(Joint2D* j);
    void RemoveJoint(Joint2D* j);
    void AddEffector(Effector2D* e);
    void RemoveEffector(Effector2D* e);
    void RefreshBody(Rigidbody2D* rb);
    void UpdateMass(Rigidbody2D* rb);
    void UpdateConstraints(Rigidbody2D* rb);
    bool ShouldCollide(const b2Fixture* a, const b2Fixture* b) const;

    // Contact bookkeeping from the Box2D listener (engine use).
    void OnBeginContact(b2Contact* contact);
    void OnEndContact(b2Contact* contact);
    void OnPreSolve(b2Contact* contact);
    void OnFixtureGone(b2Fixture* fixture);
    void OnJointGone(b2Joint* joint);

private:
    class Listener;
    struct Pair {
        Collider2D* a = nullptr;
        Collider2D* b = nullptr;
        Ref<Collider2D> refA, refB;
        std::vector<b2Contact*> contacts;
        bool trigger = false;
        bool fresh = true;
    };
    struct Event {
        enum Kind { Enter, Stay, Exit } kind = Enter;
        bool trigger = false;
        Ref<Collider2D> a, b;
        std::vector<ContactPoint2D> points;  // normal from a to b
        glm::vec2 relativeVelocity{0.0f};    // velocity of b relative to a
    };

    void RebuildCollider(Collider2D* c);
    void DestroyFixtures(Collider2D* c);
    void BuildJoint(Joint2D* j);
    void DestroyJoint(Joint2D* j);
    void Refilter(int layerA, int layerB);
    void Deliver(const Event& e);
    void DeliverTo(Collider2D* receiver, Collider2D* other, const Event& e, bool flip);
    // Whether a behaviour of the collider's object or of its body's implements `callback`.
    static bool Listens(Collider2D* c, uint32_t callback);
    // Adds the behaviours of `go` that implement `callback` to receivers_.
    void CollectReceivers(GameObject* go, uint32_t callback);
    Event& PushEvent(Event::Kind kind, const Pair& p);
    void FillPoints(const Pair& p, Event& e) const;
    glm::vec2 RelativeVelocity(const Pair& p, const Event& e) const;
    Pair* FindPair(Collider2D* a, Collider2D* b);
    Pair& AddPair();
    void RemovePair(Pair* p);
    uint64_t PoseStamp(const class Transform* t) const;
    void SortBodies();
    void WriteBodyPose(Rigidbody2D* rb);
    void SyncBodyFromTransform(Rigidbody2D* rb);
    Collider2D* InsideCollider(const glm::vec2& point, uint32_t layerMask);
    static bool LayerInMask(const Collider2D* c, uint32_t mask);

    std::unique_ptr<b2World> world_;
    std::unique_ptr<Listener> listener_;
    b2Body* ground_ = nullptr;
    std::array<uint32_t, 32> masks_{};
    std::vector<Rigidbody2D*> bodies_;
    bool bodiesSorted_ = true;
    uint64_t sortedHierarchy_ = ~0ull;  // Transform::hierarchyVersion() at the last sort
    std::vector<Collider2D*> colliders_;
    std::vector<Collider2D*> dirtyColliders_;
    std::vector<Collider2D*> staticColliders_;
    std::vector<Joint2D*> joints_;
    std::vector<Joint2D*> dirtyJoints_;
    std::vector<Rigidbody2D*> massDirty_;
    std::vector<Effector2D*> effectors_;
    // Slots past pairCount_ are spare, kept with their capacity.
    std::vector<Pair> pairs_;
    size_t pairCount_ = 0;
    std::vector<Event> events_;
    size_t eventCount_ = 0;
    std::vector<Event> delivering_;
    std::vector<Ref<Behaviour>> receivers_;
    Collision2D collision_;
    std::vector<Ref<Joint2D>> brokenJoints_;
    float lastDt_ = 0.02f;
    int stepCount_ = 0;
    bool stepping_ = false;
    bool syncing_ = false;
};

}  // namespace qe
