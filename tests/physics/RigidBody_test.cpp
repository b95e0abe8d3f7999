/*
 * Checks the rigid body's friction, force accumulation, integration and render-pose prediction
 * against numbers worked by hand for a 0.01 s step. A fixture gives each test a unit-mass,
 * unit-inertia body at the origin, bound to its own timer; tests write fields directly, call one
 * method and compare. integrate(true) commits a physics step, while integrate(false) only moves
 * the render pose by the timer's leftover time.
 */
#include "physics/RigidBody.h"

#include "physics/FixedStepTimer.h"
#include "tests/support/PhysicsScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

namespace {

struct BodyTest : ::testing::Test {
    FixedStepTimer timer;
    RigidBody body;

    void SetUp() override
    {
        timer.init(0.01f);
        body.init({}, 0.0f, {}, 0.0f, 1.0f, 1.0f, &timer, Mesh{});
    }
};

TEST_F(BodyTest, SlidingFriction)
{
    struct Case {
        float mu;
        Float2 v;
        Float2 expected;
    };
    const float nan = std::nanf("");
    // Speed drops by mu × 10 × dt: 0.12 × 10 × 0.01 = 0.012, so a unit speed scales by 0.988. The
    // 0.0119 case is below that drop and must stop, not reverse.
    const Case cases[] = {
        {0.12f, {0.6f, 0.8f}, {0.6f * 0.988f, 0.8f * 0.988f}},
        {0.12f, {-3.0f, 0.0f}, {-2.988f, 0.0f}},
        {0.12f, {0.0119f * 0.6f, 0.0119f * 0.8f}, {0.0f, 0.0f}},
        {0.12f, {0.0f, 0.0f}, {0.0f, 0.0f}},
        {0.12f, {nan, 1.0f}, {0.0f, 0.0f}},
        {0.0f, {0.5f, -0.25f}, {0.5f, -0.25f}},
    };
    for (const Case& c : cases) {
        body.velocity = c.v;
        body.applyFriction(c.mu);
        EXPECT_NEAR(body.velocity.a, c.expected.a, 1e-6f) << c.v.a << "," << c.v.b;
        EXPECT_NEAR(body.velocity.b, c.expected.b, 1e-6f) << c.v.a << "," << c.v.b;
        // The tolerance would accept a tiny residue, so stopped cases must also be exactly zero.
        if (c.expected.a == 0.0f && c.expected.b == 0.0f) {
            EXPECT_EQ(body.velocity.a, 0.0f);
            EXPECT_EQ(body.velocity.b, 0.0f);
        }
    }

    Float2 v{0.0f, 2.0f};
    applyFrictionTo(v, 0.88f, 0.01f);
    EXPECT_NEAR(v.b, 1.912f, 1e-6f);
    EXPECT_EQ(v.a, 0.0f);
    // A drop of 100 × 10 × 0.01 = 10 exceeds the speed of 1.912, so the speed clamps to zero.
    applyFrictionTo(v, 100.0f, 0.01f);
    EXPECT_EQ(v.b, 0.0f);
}

TEST_F(BodyTest, SpinFriction)
{
    body.mass = 2.0f;
    // Mu 0.5, mass 2, a factor of 10, two thirds and the argument 1.0 give about 6.667. Over dt
    // 0.01 and inertia 1 the change per step, d, is about 0.0667, and any omega within d of zero
    // ends at exactly zero.
    const float k = static_cast<float>(0.5 * 2.0 * 10.0 * 0.66667 * 1.0);
    const float d = k / 1.0f * 0.01f;
    const float nan = std::nanf("");
    const struct {
        float omega;
        float expected;
    } cases[] = {{1.0f, 1.0f - d}, {-1.0f, -1.0f + d}, {d, 0.0f}, {-d, 0.0f}, {0.5f * d, 0.0f}, {nan, 0.0f}};
    for (const auto& c : cases) {
        body.angularVelocity = c.omega;
        body.applyAngularFriction(0.5f, 1.0f);
        EXPECT_EQ(body.angularVelocity, c.expected) << c.omega;
    }
}

TEST_F(BodyTest, ForcesAndTorques)
{
    // The first argument is the force and the second the lever, so a zero force at (3, 4) adds
    // nothing.
    body.applyForce({0.0f, 0.0f}, {3.0f, 4.0f});
    EXPECT_EQ(body.torque, 0.0f);
    EXPECT_EQ(body.force.a, 0.0f);

    body.applyForce({0.0f, 2.0f}, {1.5f, 0.0f});
    // Torque is the cross product of lever and force: 1.5 × 2 − 0 × 0 = 3.
    EXPECT_FLOAT_EQ(body.torque, 3.0f);
    body.applyForce({1.0f, 0.0f});
    EXPECT_FLOAT_EQ(body.torque, 3.0f);
    EXPECT_FLOAT_EQ(body.force.a, 1.0f);
    EXPECT_FLOAT_EQ(body.force.b, 2.0f);

    RigidBody turned;
    turned.init({5.0f, 5.0f}, 1.5707964f, {}, 0.0f, 1.0f, 1.0f, &timer, Mesh{});
    // At heading pi/2 the local force (1, 0) becomes world (0, 1). The torque from local lever (0,
    // 1) is 0 × 0 − 1 × 1 = −1.
    turned.applyLocalForce({1.0f, 0.0f}, {0.0f, 1.0f});
    EXPECT_NEAR(turned.force.a, 0.0f, 1e-6f);
    EXPECT_NEAR(turned.force.b, 1.0f, 1e-6f);
    EXPECT_FLOAT_EQ(turned.torque, -1.0f);
    turned.applyLocalForce({0.0f, 0.0f}, {0.0f, 1.0f});
    EXPECT_FLOAT_EQ(turned.torque, -1.0f);

    body.position = {1.0f, 1.0f};
    body.velocity = {1.0f, 1.0f};
    body.angularVelocity = 2.0f;
    // The offset (1, 0) gives the perpendicular lever (−0, 1). The velocity adds angularVelocity
    // times it: (1, 1) + 2 × (0, 1) = (1, 3).
    const PointVelocity pv = body.pointVelocity({2.0f, 1.0f});
    EXPECT_EQ(pv.lever.a, -0.0f);
    EXPECT_EQ(pv.lever.b, 1.0f);
    EXPECT_EQ(pv.velocity.a, 1.0f);
    EXPECT_EQ(pv.velocity.b, 3.0f);
}

TEST_F(BodyTest, CommitStepIsSemiImplicit)
{
    body.mass = 4.0f;
    body.inertia = 2.0f;
    body.position = {0.0f, 2.0f};
    body.heading = 0.0f;
    body.applyForce({4.0f, 0.0f});
    body.torque = 2.0f;
    // Acceleration 4 / 4 = 1 gives velocity 0.01, and the position moves by the new velocity × dt
    // = 0.0001, which makes the step semi-implicit. Torque 2 / 2 does the same for spin and
    // heading.
    body.integrate(true);
    EXPECT_FLOAT_EQ(body.velocity.a, 0.01f);
    EXPECT_EQ(body.velocity.b, 0.0f);
    EXPECT_FLOAT_EQ(body.position.a, 0.0001f);
    EXPECT_EQ(body.position.b, 2.0f);
    EXPECT_FLOAT_EQ(body.angularVelocity, 0.01f);
    EXPECT_FLOAT_EQ(body.heading, 0.0001f);
    EXPECT_EQ(body.previousPosition.a, 0.0f);
    EXPECT_EQ(body.previousPosition.b, 2.0f);
    EXPECT_EQ(body.previousHeading, 0.0f);
    EXPECT_EQ(body.force.a, 0.0f);
    EXPECT_EQ(body.torque, 0.0f);
    EXPECT_EQ(body.directionStale, 1);
}

TEST_F(BodyTest, PredictionMovesOnlyTheRenderPose)
{
    body.position = {1.0f, 2.0f};
    body.heading = 0.25f;
    body.velocity = {2.0f, -4.0f};
    body.angularVelocity = 1.0f;
    body.integrate(true);
    const Float2 p = body.position;
    const float h = body.heading;

    body.integrate(false);
    EXPECT_EQ(body.renderPosition.a, p.a);
    EXPECT_EQ(body.renderPosition.b, p.b);
    EXPECT_EQ(body.renderHeading, h);

    timer.accumulated = 0.005f;
    // A leftover of 0.005 s moves the render pose by velocity × 0.005, which is (0.01, −0.02), and
    // moves the heading by 0.005.
    body.integrate(false);
    EXPECT_FLOAT_EQ(body.renderPosition.a, p.a + 0.01f);
    EXPECT_FLOAT_EQ(body.renderPosition.b, p.b - 0.02f);
    EXPECT_FLOAT_EQ(body.renderHeading, h + 0.005f);
    EXPECT_EQ(body.position.a, p.a);
    EXPECT_EQ(body.heading, h);
}

TEST_F(BodyTest, ZeroMassOrInertiaStaysFinite)
{
    RigidBody weightless;
    weightless.init({1.0f, 1.0f}, 0.0f, {1.0f, 0.0f}, 0.5f, 0.0f, 0.0f, &timer, boxMesh(0.5f, 0.5f));
    for (int i = 0; i < 3; ++i) {
        weightless.applyForce({10.0f, 0.0f}, {1.0f, 2.0f});
        weightless.applyAngularFriction(0.5f, 0.0f);
        weightless.integrate(i < 2);
    }
    EXPECT_TRUE(std::isfinite(weightless.position.a));
    EXPECT_TRUE(std::isfinite(weightless.position.b));
    EXPECT_TRUE(std::isfinite(weightless.heading));
    EXPECT_TRUE(std::isfinite(weightless.renderPosition.a));
    EXPECT_TRUE(std::isfinite(weightless.renderHeading));
    EXPECT_FLOAT_EQ(weightless.velocity.a, 1.0f);
}

TEST(RigidBodyOutline, WorldOutlineLinksStayInsideAfterMove)
{
    FixedStepTimer timer;
    timer.init(0.01f);
    RigidBody b;
    b.init({3.0f, 4.0f}, 0.5f, {1.0f, 2.0f}, 0.25f, 10.0f, 20.0f, &timer, boxMesh(2.0f, 1.0f));
    EXPECT_EQ(b.position.a, 3.0f);
    EXPECT_EQ(b.renderPosition.b, 4.0f);
    EXPECT_EQ(b.renderHeading, 0.5f);
    EXPECT_EQ(b.testAgain, 1);
    ASSERT_EQ(b.outlineCount, 4u);
    // Each link in the moved world outline must keep the local outline's index offset, so the
    // links point into the moved body's own array.
    RigidBody moved = std::move(b);
    ASSERT_EQ(moved.worldOutline.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(moved.worldOutline[i].next - moved.worldOutline.data(),
                  moved.outline[i].next - moved.outline.data());
    }

    RigidBody empty;
    empty.init({}, 0.0f, {}, 0.0f, 1.0f, 1.0f, &timer, Mesh{});
    EXPECT_EQ(empty.outlineCount, 0u);
    EXPECT_TRUE(empty.worldOutline.empty());
}

}  // namespace
