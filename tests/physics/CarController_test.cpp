/*
 * Unit tests for the car controller, each run on a fresh fixture in which the controller drives a
 * rigid body of mass 1255 with a timer of 0.01 s. A test sets the body's velocity or the
 * controller's steering fields directly, calls one controller method, and checks the forces, flags
 * or angles it leaves. Braking tests alternate integrate and stopBrakedMotion step by step.
 * Expected values are exact float results, so several cases pin particular bit patterns rather
 * than rounded decimals.
 */
#include "physics/CarController.h"

#include "graphics/Mesh.h"

#include "physics/FixedStepTimer.h"
#include "physics/RigidBody.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Used both to set up the body and to scale the expected forces, so each expected force reads as
// an acceleration times kMass.
const float kMass = 1255.0f;

struct CarTest : ::testing::Test {
    FixedStepTimer timer;
    RigidBody body;
    CarController car;

    // The timer must be set up before the body that holds it, and the body before the car that
    // holds it; 1.24, -1.14 and ±0.58 come back below as wheel positions.
    void SetUp() override
    {
        timer.init(0.01f);
        body.init({}, 0.0f, {}, 0.0f, kMass, 3000.0f, &timer, Mesh{});
        car.init(1.24f, 0.58f, -1.14f, 0.58f, &body);
    }
};

TEST_F(CarTest, InitStartsNeutral)
{
    EXPECT_EQ(car.pitch, 1.0f);
    EXPECT_EQ(car.body, &body);
    EXPECT_EQ(car.rearAxle, -1.14f);
    EXPECT_EQ(car.steerInput, 0.0f);
    EXPECT_EQ(car.driving, 0);
}

TEST_F(CarTest, DriveAndReverseFactorsFallWithSpeed)
{
    // Bands end at speeds 1, 10, 18, 28 and 40, each band including its upper end (speed 1 still
    // gives 12); reverse gives nothing above 10, and both give 0 above 40.
    const struct {
        float speed;
        float drive;
        float back;
    } cases[] = {
        {0.0f, 12.0f, 10.0f},        {1.0f, 12.0f, 10.0f},   {1.001f, 9.0f, 3.0f},
        {10.0f, 9.0f, 3.0f},         {10.01f, 2.3400002f, 0.0f}, {18.0f, 2.3400002f, 0.0f},
        {18.01f, 1.8f, 0.0f},        {28.0f, 1.8f, 0.0f},    {28.01f, 1.0799999f, 0.0f},
        {40.0f, 1.0799999f, 0.0f},   {40.01f, 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        // Speed is the length of the velocity, whatever its direction.
        body.velocity = {c.speed * 0.6f, -c.speed * 0.8f};
        // Rescales to exactly c.speed; for speed 0 the length is 0, fmax avoids a division by
        // zero, and the velocity becomes zero.
        body.velocity = body.velocity * (c.speed / std::fmax(length(body.velocity), 1e-30f));
        EXPECT_EQ(car.throttleFactor(), c.drive) << c.speed;
        EXPECT_EQ(car.reverseFactor(), c.back) << c.speed;
    }
    // The expected factors are neighbouring floats of the decimals, so the decimals themselves
    // would fail the exact checks.
    EXPECT_NE(1.0799999f, 1.08f);
    EXPECT_NE(2.3400002f, 2.34f);
}

TEST_F(CarTest, ThrottleAndReversePushAtTheRearWithoutTorque)
{
    car.throttle();
    EXPECT_EQ(car.driving, 1);
    EXPECT_EQ(car.braking, 0);
    // The left and right wheel pushes are equal and parallel, so no side force or torque remains.
    EXPECT_FLOAT_EQ(body.force.a, 12.0f * kMass);
    EXPECT_EQ(body.force.b, 0.0f);
    EXPECT_EQ(body.torque, 0.0f);
    body.integrate(true);

    // At forward speed 0 reverse pushes too.
    body.velocity = {};
    car.reverse();
    EXPECT_EQ(car.driving, 1);
    EXPECT_FLOAT_EQ(body.force.a, -10.0f * kMass);
    EXPECT_EQ(body.torque, 0.0f);
    const LocalForce left = car.leftReverseForce();
    EXPECT_EQ(left.point.a, -1.14f);
    EXPECT_EQ(left.point.b, 0.58f);
    EXPECT_EQ(car.rightDriveForce().point.b, -0.58f);
}

TEST_F(CarTest, ThrottleWhileRollingBackBrakesToExactlyZero)
{
    body.velocity = {-0.5f, 0.0f};
    int steps = 0;
    while (body.velocity.a < 0.0f && steps < 100) {
        car.throttle();
        EXPECT_EQ(car.braking, 1);
        EXPECT_EQ(car.driving, 0);
        body.integrate(true);
        car.stopBrakedMotion();
        EXPECT_LE(body.velocity.a, 0.0f);
        ++steps;
    }
    // Braking removes 5 * 2.6065 * 0.01 = 0.130325 per step: 0.5 falls to 0.369675, 0.23935,
    // 0.109025, and the fourth step would pass zero, which stopBrakedMotion clamps to exactly 0.
    EXPECT_EQ(steps, 4);  // 0.130325 per step
    EXPECT_EQ(body.velocity.a, 0.0f);
    EXPECT_EQ(body.velocity.b, 0.0f);

    // Once stopped, the same pedal drives instead of braking.
    car.throttle();
    EXPECT_EQ(car.driving, 1);
    EXPECT_EQ(car.braking, 0);
    body.integrate(true);
    car.stopBrakedMotion();
    EXPECT_GT(body.velocity.a, 0.0f);
}

TEST_F(CarTest, BrakeAtRestHoldsTheCar)
{
    car.brake();
    EXPECT_EQ(body.force.a, 0.0f);
    EXPECT_EQ(body.force.b, 0.0f);
    // Something else pushes and turns the car in the same step.
    body.applyForce({100.0f, 50.0f}, {1.0f, 1.0f});
    body.integrate(true);
    // Braking at rest ends the step with no motion at all, cancelling the push and the spin from
    // the other force.
    car.stopBrakedMotion();
    EXPECT_EQ(body.velocity.a, 0.0f);
    EXPECT_EQ(body.velocity.b, 0.0f);
    EXPECT_EQ(body.angularVelocity, 0.0f);

    // A moving car is braked against its motion with 5 * 2.6065 per unit mass,
    // the float constant's product kept unrounded: the 64-bit 2.6065 would
    // give other bits in a here.
    body.velocity = {3.0f, 4.0f};
    car.brake();
    // The speed of (3, 4) is 5, so the opposing force splits into 3/5 and 4/5 of its size.
    const double force = 5.0 * kMass * 2.6065f;
    EXPECT_EQ(body.force.a, static_cast<float>(-force * 3.0 / 5.0));
    EXPECT_EQ(body.force.b, static_cast<float>(-force * 4.0 / 5.0));
    EXPECT_NE(body.force.a, static_cast<float>(-5.0 * kMass * 2.6065 * 3.0 / 5.0));
    car.release();
    EXPECT_EQ(car.braking, 0);
}

TEST_F(CarTest, SteeringRates)
{
    car.steerInput = -1.0f;
    car.smoothedSteer = -1.0f;
    car.steerLeft();
    // From full right the input jumps past zero to one step of 0.008, while the smoothed value
    // moves only 0.08 per call.
    EXPECT_FLOAT_EQ(car.steerInput, 0.008f);
    EXPECT_FLOAT_EQ(car.smoothedSteer, -0.92f);
    for (int i = 0; i < 20; ++i) {
        car.steerLeft();
        EXPECT_LE(car.smoothedSteer, car.steerInput);
    }
    // 21 calls of 0.008 give 0.168; the smoothed value, rising 0.08 a call, catches up and never
    // passes the input.
    EXPECT_FLOAT_EQ(car.steerInput, 0.168f);
    EXPECT_EQ(car.smoothedSteer, car.steerInput);

    // Full lock after 1.25 s.
    car.steerInput = car.smoothedSteer = 0.0f;
    int steps = 0;
    while (car.steerInput < 1.0f && steps < 200) {
        car.steerLeft();
        ++steps;
    }
    // 1 / 0.008 = 125 calls, 1.25 s at 0.01 s; one call either way allows for summed rounding.
    EXPECT_NEAR(steps, 125, 1);
    EXPECT_EQ(car.steerInput, 1.0f);

    car.steerRight();
    EXPECT_FLOAT_EQ(car.steerInput, -0.008f);
    EXPECT_FLOAT_EQ(car.smoothedSteer, 0.92f);

    const struct {
        float from;
        float to;
    } centre[] = {{0.05f, 0.0f}, {-0.05f, 0.0f}, {0.5f, 0.42f}, {-0.5f, -0.42f}, {0.0f, 0.0f}};
    for (const auto& c : centre) {
        car.steerInput = 0.7f;
        car.smoothedSteer = c.from;
        // Centring zeroes the input and moves the smoothed value 0.08 toward 0, snapping to 0 when
        // it is closer than that (0.05 gives 0, 0.5 gives 0.42).
        car.centreSteering();
        EXPECT_EQ(car.steerInput, 0.0f);
        EXPECT_FLOAT_EQ(car.smoothedSteer, c.to) << c.from;
        EXPECT_EQ(car.frontLeftAngle, 0.0f);
    }
}

TEST_F(CarTest, SteeringLockNarrowsWithSpeed)
{
    const struct {
        float speed;
        float lock;
        float tolerance;
    } cases[] = {
        {0.0f, 0.66191f, 2e-5f},
        {10.0f, 0.49859f, 2e-5f},
        {40.0f, 0.28270f, 2e-5f},
        {99.5f, 0.09817477f, 0.0f},
        {300.0f, 0.09817477f, 0.0f},
    };
    for (const auto& c : cases) {
        // Velocity along b only, so the lock follows the speed and not only its forward part.
        body.velocity = {0.0f, c.speed};
        car.steerInput = 1.0f;
        car.smoothedSteer = -0.5f;
        car.updateSteerLock();
        EXPECT_NEAR(car.frontLeftAngle, c.lock, c.tolerance) << c.speed;
        EXPECT_EQ(car.frontRightAngle, car.frontLeftAngle);
        // The drawn wheel angle comes out as the lock times -0.5, the value given to smoothedSteer
        // above.
        EXPECT_EQ(car.shownWheelAngle, car.frontLeftAngle * -0.5f);
    }
}

TEST_F(CarTest, TyreForcesAreCappedByGrip)
{
    Float2 f;
    // At rest there is no slip: no force, and 0 returned.
    EXPECT_EQ(car.wheelSideForce(f, {1.24f, 0.58f}, 1.3f, 0.2f), 0.0f);
    EXPECT_EQ(f.a, 0.0f);
    EXPECT_EQ(f.b, 0.0f);

    // Slow sideways creep: under the cap, against the motion.
    body.velocity = {0.0f, 0.001f};
    EXPECT_EQ(car.wheelSideForce(f, {-1.14f, 0.58f}, 1.3065f, 0.0f), 0.0f);
    EXPECT_LT(f.b, 0.0f);
    // Near 0.001: sqrt(0.001) * 1255 * 30 ≈ 1190, well under the cap, so nothing is returned as
    // excess.
    EXPECT_NEAR(f.b, -std::sqrt(0.001f) * kMass * 3000.0f / 100.0f, 1.0f);

    // Fast slide: exactly the cap, the rest is the excess.
    body.velocity = {0.0f, 20.0f};
    // 0.25 * 1255 * 10 * 1.3 = 4078.75, against a raw 168373 for a slide at 20.
    const float cap = 0.25f * kMass * 10.0f * 1.3f;
    const float raw = std::sqrt(20.0f) * kMass * 3000.0f / 100.0f;
    const float excess = car.frontRightSideForce(f);
    EXPECT_NEAR(length(f), cap, 0.01f);
    EXPECT_NEAR(excess, raw - cap, 1.0f);

    const float largest = car.applyTyreForces();
    EXPECT_NEAR(largest, raw - cap, 1.0f);
    // Two wheels capped with 1.3 and two with 1.3065: 2 * 2.5 * 1.3 + 2 * 2.5 * 1.3065 = 13.0325
    // per unit mass.
    EXPECT_NEAR(body.force.b, -13.0325f * kMass, 0.05f);
    EXPECT_NEAR(body.force.a, 0.0f, 1e-3f);
}

TEST_F(CarTest, EnginePitchBands)
{
    const struct {
        float forward;
        float pitch;
    } cases[] = {
        {0.0f, 1.0f},  {5.0f, 1.2f},  {10.0f, 1.4f}, {14.0f, 1.2f}, {18.0f, 1.4f}, {18.5f, 1.02f},
        {28.0f, 1.4f}, {34.0f, 1.2f}, {40.0f, 1.4f}, {55.0f, 1.4f}, {-5.0f, 1.2f}, {-15.0f, 1.4f},
    };
    car.driving = 1;
    for (const auto& c : cases) {
        body.velocity = {c.forward, 0.0f};
        EXPECT_FLOAT_EQ(car.enginePitch(), c.pitch) << c.forward;
        // Reading the pitch while driving also stores it.
        EXPECT_FLOAT_EQ(car.pitch, c.pitch) << c.forward;
    }
    body.velocity = {18.001f, 0.0f};
    EXPECT_GT(car.enginePitch(), 1.0f);
    EXPECT_LT(car.pitch, 1.001f);

    // No pedal: the stored pitch, sinking slowly toward 1.
    car.pitch = 1.4f;
    car.driving = 0;
    // Without the pedal the stored pitch is divided by the factor on each call.
    car.decayEnginePitch(1.00015f);
    EXPECT_FLOAT_EQ(car.enginePitch(), 1.4f / 1.00015f);
    car.pitch = 1.00001f;
    car.decayEnginePitch(1.00015f);
    // 1.00001 / 1.00015 falls below 1, so the pitch is held at 1.
    EXPECT_EQ(car.pitch, 1.0f);
}

}  // namespace
