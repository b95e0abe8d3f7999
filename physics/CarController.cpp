/*
 * Turns one car's pedal and steering commands into forces on its RigidBody, reading mass,
 * velocity, heading and step interval through the body pointer, so init must run before anything
 * else. Throttle and reverse push at the two rear wheel points along the body's a axis, with a
 * size set by speed bands. Brake pulls against the velocity and saves it, so that stopBrakedMotion
 * can zero motion the brake has turned round. The steering commands move steerInput and
 * smoothedSteer, and updateSteerLock turns them into the wheel angles that applyTyreForces uses
 * for its grip-capped side forces. enginePitch maps the same speed bands to a sound pitch.
 */
#include "physics/CarController.h"

#include "physics/FixedStepTimer.h"
#include "physics/RigidBody.h"

#include <algorithm>
#include <cmath>

// Precision as in the rigid body: 32-bit floats, except that products named
// unrounded and expressions with 64-bit constants are formed in double and
// narrowed once.

namespace {

const float kFrontGrip = 1.3f;
const float kRearGrip = 1.3065f;
const float kBrakeFactor = 2.6065f;   // per unit mass, times 5
const float kSteerRate = 8.0f;

float speedOf(const RigidBody& body)
{
    return length(body.velocity);
}

}  // namespace

void CarController::init(float frontAxleA, float frontHalfTrackB, float rearAxleA, float rearHalfTrackB,
                         RigidBody* carBody)
{
    *this = CarController{};
    frontAxle = frontAxleA;
    frontHalfTrack = frontHalfTrackB;
    rearAxle = rearAxleA;
    rearHalfTrack = rearHalfTrackB;
    body = carBody;
}

float CarController::throttleFactor() const
{
    const float s = speedOf(*body);
    // The push steps down as speed rises and is cut above 40. Example: mass 1000 at speed 20 gives
    // factor 1.8, so 900 on each rear wheel and 1800 in all.
    if (s > 40.0f)
        return 0.0f;
    if (s > 28.0f)
        return 1.0799999f;
    if (s > 18.0f)
        return 1.8f;
    if (s > 10.0f)
        return 2.3400002f;
    if (s > 1.0f)
        return 9.0f;
    return 12.0f;
}

float CarController::reverseFactor() const
{
    const float s = speedOf(*body);
    if (s > 10.0f)
        return 0.0f;
    if (s > 1.0f)
        return 3.0f;
    return 10.0f;
}

LocalForce CarController::leftDriveForce() const
{
    // Left and right differ only in the sign of the half-track, so two equal pushes along a give
    // moments that cancel.
    return {{throttleFactor() * body->mass * 0.5f, 0.0f}, {rearAxle, rearHalfTrack}};
}

LocalForce CarController::rightDriveForce() const
{
    return {{throttleFactor() * body->mass * 0.5f, 0.0f}, {rearAxle, -rearHalfTrack}};
}

LocalForce CarController::leftReverseForce() const
{
    return {{reverseFactor() * -body->mass * 0.5f, 0.0f}, {rearAxle, rearHalfTrack}};
}

LocalForce CarController::rightReverseForce() const
{
    return {{reverseFactor() * -body->mass * 0.5f, 0.0f}, {rearAxle, -rearHalfTrack}};
}

void CarController::throttle()
{
    braking = 0;
    // Throttle while rolling backwards brakes instead; braking is cleared first, so only the brake
    // branch leaves it set.
    if (body->forwardSpeed() >= 0.0f) {
        const LocalForce left = leftDriveForce();
        body->applyLocalForce(left.force, left.point);
        const LocalForce right = rightDriveForce();
        body->applyLocalForce(right.force, right.point);
        driving = 1;
    } else {
        brake();
        driving = 0;
    }
}

void CarController::reverse()
{
    braking = 0;
    // Mirror of throttle: reverse brakes while the car still rolls forward.
    if (body->forwardSpeed() <= 0.0f) {
        const LocalForce left = leftReverseForce();
        body->applyLocalForce(left.force, left.point);
        const LocalForce right = rightReverseForce();
        body->applyLocalForce(right.force, right.point);
        driving = 1;
    } else {
        brake();
        driving = 0;
    }
}

void CarController::brake()
{
    brakeVelocity = body->velocity;
    brakeSpin = body->angularVelocity;
    braking = 1;
    driving = 0;
    // Exact in double: 3 + 24 + 24 significant bits.
    const double a = 5.0 * body->mass * kBrakeFactor;
    const double va = body->velocity.a;
    const double vb = body->velocity.b;
    const double len = std::sqrt(va * va + vb * vb);
    body->applyForce(Float2{finiteOrZero(-a * va / len), finiteOrZero(-a * vb / len)});
}

void CarController::release()
{
    driving = 0;
    braking = 0;
}

void CarController::stopBrakedMotion()
{
    if (!braking)
        return;
    // A velocity now pointing against the one saved at brake time is zeroed, so braking ends at
    // rest rather than reversing the car. A zero saved velocity or spin makes the product 0, so
    // braking from rest holds the car still on each call.
    if (dot(brakeVelocity, body->velocity) <= 0.0f)
        body->velocity = Float2{};
    if (brakeSpin * body->angularVelocity <= 0.0f)
        body->angularVelocity = 0.0f;
}

void CarController::steerLeft()
{
    const float h = body->timer->interval;
    if (steerInput < 0.0f)
        steerInput = 0.0f;
    // Pressing left after right restarts from 0. The input then grows by 0.8 per second up to 1,
    // e.g. 125 steps of 0.01 to reach full lock. smoothedSteer moves at up to kSteerRate per
    // second, and only toward the input when the input is beyond it.
    steerInput = std::min(1.0f, static_cast<float>(steerInput + 0.8 * h));
    if (steerInput > smoothedSteer)
        smoothedSteer = std::min(steerInput, smoothedSteer + kSteerRate * h);
    updateSteerLock();
}

void CarController::steerRight()
{
    const float h = body->timer->interval;
    if (steerInput > 0.0f)
        steerInput = 0.0f;
    steerInput = std::max(-1.0f, static_cast<float>(steerInput - 0.8 * h));
    if (steerInput < smoothedSteer)
        smoothedSteer = std::max(steerInput, smoothedSteer - kSteerRate * h);
    updateSteerLock();
}

void CarController::centreSteering()
{
    const float h = body->timer->interval;
    steerInput = 0.0f;
    // The input drops to 0 at once, while the smoothed value returns to 0 at kSteerRate per second
    // without overshooting.
    if (smoothedSteer > 0.0f)
        smoothedSteer = std::max(0.0f, smoothedSteer - kSteerRate * h);
    else if (smoothedSteer < 0.0f)
        smoothedSteer = std::min(0.0f, smoothedSteer + kSteerRate * h);
    updateSteerLock();
}

void CarController::updateSteerLock()
{
    const float s = speedOf(*body);
    const float x = static_cast<float>((s * 0.02 + 0.2) * 0.8);
    // The lock shrinks with speed. Speed 0 gives x = 0.16, e ≈ 0.968 and lock ≈ 0.662; speed 40
    // gives x = 0.8 and lock ≈ 0.283. e falls below 0.25 only above speed ≈ 99.4, and the fixed
    // value equals the formula at e = 0.25, so the lock stays continuous.
    const float e = static_cast<float>((0.56 - std::log(static_cast<double>(x))) * 0.3 + 0.25);
    const float lock = e < 0.25f ? 0.09817477f : static_cast<float>((e - 0.125) * 0.7853981633974483);
    // Both front wheels use the raw input for the physics; only the shown angle uses the smoothed
    // one.
    frontLeftAngle = frontRightAngle = lock * steerInput;
    shownWheelAngle = lock * smoothedSteer;
}

float CarController::wheelSideForce(Float2& forceOut, Float2 wheel, float grip, float angle)
{
    const Float2 d = body->direction();
    // r is the wheel point rotated into world axes, and w is the world velocity of that point: the
    // body velocity plus the spin's part, omega × r.
    const Float2 r{d.a * wheel.a - d.b * wheel.b, d.b * wheel.a + d.a * wheel.b};
    const Float2 v = body->velocity;
    const float omega = body->angularVelocity;
    const Float2 w{v.a - omega * r.b, v.b + omega * r.a};
    const float phi = static_cast<float>(std::atan2(static_cast<double>(w.b), static_cast<double>(w.a)));
    // sigma is the sine of the angle between the wheel's world heading and the point's direction
    // of travel. At rest atan2(0, 0) is 0, and the size below is 0 anyway.
    const float sigma = std::sin(static_cast<float>(static_cast<double>(angle) + body->heading - phi));
    const double wa = w.a;
    const double wb = w.b;
    // The size grows with sigma times the square root of the point's speed and with mass times
    // inertia. The force lies along (-sin angle, cos angle), perpendicular to the wheel in body
    // axes.
    const float big = static_cast<float>(static_cast<double>(sigma) * std::sqrt(std::sqrt(wa * wa + wb * wb))
                                         * body->mass * body->inertia / 100.0);
    Float2 f{-big * std::sin(angle), big * std::cos(angle)};
    const float g = length(f);
    const float cap = 0.25f * body->mass * 10.0f * grip;
    // The cap is 2.5 × mass × grip, e.g. 3250 for mass 1000 on a front wheel. Scaling keeps the
    // direction, and the amount above the cap is returned.
    if (g > cap)
        f = Float2{f.a * cap / g, f.b * cap / g};
    forceOut = f;
    return g > cap ? g - cap : 0.0f;
}

float CarController::frontRightSideForce(Float2& forceOut)
{
    // The same force that the second entry of applyTyreForces computes.
    return wheelSideForce(forceOut, Float2{frontAxle, -frontHalfTrack}, kFrontGrip, frontRightAngle);
}

float CarController::applyTyreForces()
{
    struct Wheel {
        Float2 point;
        float grip;
        float angle;
    };
    const Wheel wheels[4] = {
        {{frontAxle, frontHalfTrack}, kFrontGrip, frontLeftAngle},
        {{frontAxle, -frontHalfTrack}, kFrontGrip, frontRightAngle},
        {{rearAxle, rearHalfTrack}, kRearGrip, 0.0f},
        {{rearAxle, -rearHalfTrack}, kRearGrip, 0.0f},
    };
    float largest = 0.0f;
    for (const Wheel& wheel : wheels) {
        Float2 f;
        const float excess = wheelSideForce(f, wheel.point, wheel.grip, wheel.angle);
        body->applyLocalForce(f, wheel.point);
        // Each force is applied as soon as it is computed; the result is the largest single
        // excess, not a sum.
        largest = std::max(largest, excess);
    }
    return largest;
}

float CarController::enginePitch()
{
    // With no pedal in effect the last pitch is kept, so only decayEnginePitch lowers it.
    if (!driving && !braking)
        return pitch;
    const float s = speedOf(*body);
    float p;
    // Going forward, each band raises the pitch from 1 to 1.4, and it drops back at the next band,
    // matching the throttleFactor bands; e.g. speed 23 gives 1.2. In reverse it rises by 0.04 per
    // unit of speed, and the min below caps it at 1.4.
    if (body->forwardSpeed() < 0.0f)
        p = 1.0f + 0.4f * s / 10.0f;
    else if (s > 40.0f)
        p = 1.4f;
    else if (s > 28.0f)
        p = 1.0f + 0.4f * (s - 28.0f) / 12.0f;
    else if (s > 18.0f)
        p = 1.0f + 0.4f * (s - 18.0f) / 10.0f;
    else if (s > 10.0f)
        p = 1.0f + 0.4f * (s - 10.0f) * 0.125f;
    else
        p = 1.0f + 0.4f * s / 10.0f;
    pitch = std::min(p, 1.4f);
    return pitch;
}

void CarController::decayEnginePitch(float factor)
{
    // A factor above 1 lowers the pitch, never below 1.
    pitch = std::max(1.0f, pitch / factor);
}
