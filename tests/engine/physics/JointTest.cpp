/*
 * Builds small scenes of bodies tied by hinge, spring and fixed joints, steps them with Advance
 * and compares the resulting poses, speeds and reactions with hand-computed values. A joint is set
 * up by writing its plain fields after AddComponent, and the simulation takes those settings up
 * when it next steps, so checks come after an Advance. One step is 0.02 seconds and angles are in
 * degrees. The wheel tests share one scene, a motionless axle with a wheel hinged on it.
 */
#include <gtest/gtest.h>

#include "engine/physics/FixedJoint2D.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/physics/SpringJoint2D.h"
#include "support/EngineFixture.h"
#include "support/PhysicsScene.h"

using namespace qxtest;

namespace {

class JointTest : public EngineFixture {
protected:
    // A kinematic axle with a wheel hinged to it at the wheel's centre.
    qe::HingeJoint2D* MakeWheel(qe::Rigidbody2D*& wheel) {
        // The axle is kinematic, so neither gravity nor the motor's reaction moves it, and the
        // wheel's own speed and angle equal those of the joint.
        qe::Rigidbody2D* axle = MakeBox("Axle", {0.0f, 0.0f}, {0.2f, 0.2f});
        axle->SetBodyType(qe::RigidbodyType2D::Kinematic);
        wheel = MakeBall("Wheel", {0.0f, 0.0f}, 0.5f);
        // Drag would pull the wheel's speed away from the motor speed the tests compare it with.
        wheel->SetAngularDrag(0.0f);
        auto* hinge = axle->gameObject()->AddComponent<qe::HingeJoint2D>();
        hinge->connectedBody = wheel;
        return hinge;
    }
};

}  // namespace

TEST_F(JointTest, HingeMotorTurnsTheConnectedBody) {
    qe::Rigidbody2D* wheel;
    qe::HingeJoint2D* hinge = MakeWheel(wheel);
    hinge->useMotor = true;
    hinge->motor = {-360.0f, 1000.0f};  // clockwise, one turn a second
    Advance(25);
    EXPECT_NEAR(wheel->angularVelocity(), -360.0f, 1.0f);
    EXPECT_NEAR(hinge->jointSpeed(), -360.0f, 1.0f);
    EXPECT_NEAR(wheel->position().y, 0.0f, 1e-3f);  // held on the axle against gravity
    hinge->motor.motorSpeed = 180.0f;
    Advance(5);
    EXPECT_NEAR(wheel->angularVelocity(), 180.0f, 1.0f);  // settings apply on the next step

    // A joint made anew (disabled, then enabled) is given the settings again.
    hinge->SetEnabled(false);
    Advance(1);
    // Stopping the wheel first means the 180 measured below must come from the motor of the new
    // joint, not from spin left over.
    wheel->SetAngularVelocity(0.0f);
    hinge->SetEnabled(true);
    Advance(5);
    EXPECT_NEAR(wheel->angularVelocity(), 180.0f, 1.0f);
}

TEST_F(JointTest, HingeMotorTorqueIsLimited) {
    qe::Rigidbody2D* wheel;
    qe::HingeJoint2D* hinge = MakeWheel(wheel);
    wheel->SetMass(10.0f);
    hinge->useMotor = true;
    // A solid disc of mass 10 and radius 0.5 has inertia 1.25, so a torque of 1 gives 0.8 rad/s^2.
    // After 0.2 s that is about 9 degrees a second, far short of the 3600 asked for but clearly
    // more than nothing.
    hinge->motor = {-3600.0f, 1.0f};
    Advance(10);
    EXPECT_GT(wheel->angularVelocity(), -3600.0f * 0.5f);
    EXPECT_LT(wheel->angularVelocity(), -1.0f);
}

TEST_F(JointTest, HingeLimitsHoldTheAngle) {
    qe::Rigidbody2D* wheel;
    qe::HingeJoint2D* hinge = MakeWheel(wheel);
    hinge->useMotor = true;
    hinge->motor = {200.0f, 1000.0f};
    hinge->useLimits = true;
    hinge->limits = {-10.0f, 45.0f};
    // At 200 degrees a second the limit of 45 is reached after about 12 steps; for the rest of the
    // second the motor keeps pushing against it.
    Advance(50);
    EXPECT_NEAR(hinge->jointAngle(), 45.0f, 1.0f);
    EXPECT_NEAR(wheel->rotation(), 45.0f, 1.0f);
}

TEST_F(JointTest, HingeToTheWorldWithHandSetAnchors) {
    qe::Rigidbody2D* plank = MakeBox("Plank", {0.0f, 0.0f}, {2.0f, 0.2f});
    auto* hinge = plank->gameObject()->AddComponent<qe::HingeJoint2D>();
    // With no connected body the hinge pins to the world. Automatic set-up is off so that the
    // connected anchor written below is kept.
    hinge->autoConfigureConnectedAnchor = false;
    hinge->anchor = {-1.0f, 0.0f};           // left end of the plank
    hinge->connectedAnchor = {-1.0f, 0.0f};  // world point
    Advance(20);
    // Swings down about the pin at its left end.
    EXPECT_LT(plank->rotation(), -20.0f);
    // The plank's local left end, mapped to world space, shows how far the pin has drifted while
    // the plank swung.
    glm::vec2 pin = plank->GetRelativePoint({-1.0f, 0.0f});
    EXPECT_NEAR(pin.x, -1.0f, 0.02f);
    EXPECT_NEAR(pin.y, 0.0f, 0.02f);
}

TEST_F(JointTest, SpringSettlesAtStretchedLength) {
    qe::Rigidbody2D* anchor = MakeBox("Anchor", {0.0f, 0.0f});
    anchor->SetBodyType(qe::RigidbodyType2D::Static);
    qe::Rigidbody2D* weight = MakeBall("Weight", {0.0f, -1.0f}, 0.1f);
    auto* spring = anchor->gameObject()->AddComponent<qe::SpringJoint2D>();
    spring->connectedBody = weight;
    spring->frequency = 2.0f;
    spring->dampingRatio = 1.0f;
    Advance(300);
    EXPECT_NEAR(spring->distance, 1.0f, 1e-4f);  // measured at creation
    // Static stretch g / (2 pi f)^2.
    float stretch = 9.81f / (4.0f * 3.14159265f * 3.14159265f * 4.0f);
    // With f = 2 the stretch is 9.81 / 157.9, about 0.062, so the weight rests near y = -1.062.
    // The mass cancels out because the stiffness is given as a frequency.
    EXPECT_NEAR(weight->position().y, -1.0f - stretch, 0.01f);
}

TEST_F(JointTest, RigidSpringAndFixedJointHoldTheirPose) {
    qe::Rigidbody2D* a = MakeBox("A", {0.0f, 0.0f});
    a->SetBodyType(qe::RigidbodyType2D::Static);
    qe::Rigidbody2D* b = MakeBox("B", {2.0f, 0.0f});
    auto* fixed = b->gameObject()->AddComponent<qe::FixedJoint2D>();
    fixed->connectedBody = a;
    qe::Rigidbody2D* c = MakeBall("C", {0.0f, -3.0f}, 0.2f);
    auto* rod = c->gameObject()->AddComponent<qe::SpringJoint2D>();
    rod->connectedBody = a;
    // A frequency of 0 makes the spring a rigid rod. Its length is the starting distance of 3, and
    // the sideways push below makes the ball swing on it.
    rod->frequency = 0.0f;
    c->SetVelocity({3.0f, 0.0f});
    Advance(100);
    EXPECT_NEAR(b->position().x, 2.0f, 0.02f);
    EXPECT_NEAR(b->position().y, 0.0f, 0.05f);
    EXPECT_NEAR(b->rotation(), 0.0f, 1.0f);
    EXPECT_NEAR(glm::length(c->position()), 3.0f, 0.02f);
}

TEST_F(JointTest, OverloadedJointBreaksAfterTheStep) {
    qe::Rigidbody2D* anchor = MakeBox("Anchor", {0.0f, 0.0f}, {0.2f, 0.2f});
    anchor->SetBodyType(qe::RigidbodyType2D::Static);
    qe::Rigidbody2D* weight = MakeBall("Weight", {0.0f, -1.0f}, 0.2f);
    weight->SetMass(10.0f);
    auto* recorder = weight->gameObject()->AddComponent<PhysicsRecorder>();
    auto* hinge = weight->gameObject()->AddComponent<qe::HingeJoint2D>();
    hinge->connectedBody = anchor;
    hinge->breakForce = 200.0f;  // holds the 98 N weight
    // The raw pointer must not be used once the joint has broken, so the test asks this reference,
    // which turns false when the component is destroyed.
    qe::Ref<qe::HingeJoint2D> ref = hinge;
    Advance(20);
    EXPECT_EQ(recorder->Count("JointBreak"), 0);
    EXPECT_NEAR(glm::length(hinge->reactionForce()), 98.1f, 1.0f);
    weight->AddForce({0.0f, -5000.0f});
    Advance(2);
    EXPECT_EQ(recorder->Count("JointBreak"), 1);
    EXPECT_FALSE(ref);  // the joint component is gone
    float y = weight->position().y;
    Advance(10);
    EXPECT_LT(weight->position().y, y - 0.1f);  // falls free
}

TEST_F(JointTest, ConnectedBodyAndAnchorsCanChangeAfterCreation) {
    qe::Rigidbody2D* weight = MakeBall("Weight", {0.0f, -1.0f}, 0.2f);
    auto* hinge = weight->gameObject()->AddComponent<qe::HingeJoint2D>();
    Advance(1);  // pinned to the world where it stands
    qe::Rigidbody2D* other = MakeBox("Other", {5.0f, 0.0f}, {0.2f, 0.2f});
    other->SetBodyType(qe::RigidbodyType2D::Static);
    hinge->autoConfigureConnectedAnchor = false;
    // The fields change while a joint to the world already exists, so that joint has to be
    // replaced. The anchor is in the other body's space: (5, 0) plus (0, -1) puts the weight at
    // (5, -1).
    hinge->connectedBody = other;
    hinge->connectedAnchor = {0.0f, -1.0f};  // below the other body
    Advance(100);
    EXPECT_NEAR(weight->position().x, 5.0f, 0.05f);
    EXPECT_NEAR(weight->position().y, -1.0f, 0.05f);
}

TEST_F(JointTest, JointWaitsForAnInactiveConnectedBody) {
    qe::Rigidbody2D* weight = MakeBall("Weight", {0.0f, -1.0f}, 0.2f);
    auto* anchorGo = MakeObject("Anchor", {0.0f, 0.0f});
    anchorGo->SetActive(false);
    auto* anchor = anchorGo->AddComponent<qe::Rigidbody2D>();
    anchor->SetBodyType(qe::RigidbodyType2D::Static);
    auto* hinge = weight->gameObject()->AddComponent<qe::HingeJoint2D>();
    hinge->connectedBody = anchor;
    Advance(10);
    // An inactive connected body must not be mistaken for none, which would pin the weight to the
    // world. In ten steps it falls about 0.2.
    EXPECT_EQ(hinge->joint(), nullptr);
    EXPECT_LT(weight->position().y, -1.1f);  // nothing holds it yet
    weight->SetVelocity({0.0f, 0.0f});
    anchorGo->SetActive(true);
    Advance(1);
    EXPECT_NE(hinge->joint(), nullptr);
    // Read after the joint exists, because the hinge holds the weight where it had fallen to, not
    // at its first height.
    float y = weight->position().y;
    Advance(50);
    EXPECT_NEAR(weight->position().y, y, 0.05f);
}

// Props park their pieces as kinematic bodies while they are off screen.
TEST_F(JointTest, SpringBetweenBodiesTurnedKinematicStaysFinite) {
    qe::Rigidbody2D* pole = MakeBox("Pole", {0.0f, 0.0f}, {0.2f, 1.0f});
    qe::Rigidbody2D* cloth = MakeBox("Cloth", {0.5f, 0.5f}, {0.5f, 0.3f});
    auto* spring = cloth->gameObject()->AddComponent<qe::SpringJoint2D>();
    spring->connectedBody = pole;
    spring->frequency = 3.0f;
    spring->dampingRatio = 0.5f;
    Advance(10);
    // Kinematic bodies have zero inverse mass in Box2D, so a spring between two of them has no
    // effective mass to divide by. A NaN arising here would stay in the bodies, which is why they
    // are checked again after turning dynamic.
    pole->SetBodyType(qe::RigidbodyType2D::Kinematic);
    cloth->SetBodyType(qe::RigidbodyType2D::Kinematic);
    Advance(10);
    EXPECT_TRUE(std::isfinite(cloth->position().x) && std::isfinite(cloth->position().y));
    pole->SetBodyType(qe::RigidbodyType2D::Dynamic);
    cloth->SetBodyType(qe::RigidbodyType2D::Dynamic);
    Advance(10);
    EXPECT_TRUE(std::isfinite(cloth->position().x) && std::isfinite(cloth->position().y));
}
