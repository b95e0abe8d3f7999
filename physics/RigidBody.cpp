#include "physics/RigidBody.h"

#include "physics/FixedStepTimer.h"

#include <cmath>

// Precision: arithmetic is in 32-bit floats. Where a product is used unrounded
// or a constant is a 64-bit one, the expression is formed in double and
// narrowed once where it is stored. Keep it so: the physics must give the same
// bits in every build.

namespace {

// Torque of force f with lever arm r, as |f| times the guarded signed arm, so
// a zero force adds none.
float torqueOf(Float2 r, Float2 f)
{
    const float len = length(f);
    return len * finiteOrZero(cross(r, f) / len);
}

// Sliding friction that takes d off the vector's length, or stops it. The
// squared length, its root and the quotients are taken in double.
void slowDown(Float2& v, double d)
{
    const double va = v.a;
    const double vb = v.b;
    if (va * va + vb * vb > d * d) {
        const double len = std::sqrt(va * va + vb * vb);
        v.a -= finiteOrZero(d * (va / len));
        v.b -= finiteOrZero(d * (vb / len));
    } else {
        v = Float2{};
    }
}

}  // namespace

void RigidBody::init(Float2 startPosition, float startHeading, Float2 startVelocity,
                     float startAngularVelocity, float bodyMass, float bodyInertia,
                     FixedStepTimer* stepTimer, const Mesh& mesh)
{
    position = renderPosition = startPosition;
    heading = renderHeading = startHeading;
    velocity = startVelocity;
    angularVelocity = startAngularVelocity;
    mass = bodyMass;
    inertia = bodyInertia;
    timer = stepTimer;
    directionStale = 1;
    force = Float2{};
    torque = 0.0f;

    outline = buildOutline(mesh);
    outlineCount = static_cast<uint32_t>(outline.size());
    worldOutline.assign(outline.size(), OutlineEdge{});
    for (size_t i = 0; i < outline.size(); ++i)
        worldOutline[i].next = worldOutline.data() + (outline[i].next - outline.data());
    testAgain = 1;
}

void RigidBody::applyForce(Float2 worldForce)
{
    force = force + worldForce;
}

void RigidBody::applyForce(Float2 worldForce, Float2 worldPoint)
{
    force = force + worldForce;
    torque += torqueOf(worldPoint - position, worldForce);
}

void RigidBody::applyLocalForce(Float2 localForce)
{
    const Float2 d = direction();
    force = force + Float2{d.a * localForce.a - d.b * localForce.b,
                           d.b * localForce.a + d.a * localForce.b};
}

void RigidBody::applyLocalForce(Float2 localForce, Float2 localPoint)
{
    applyLocalForce(localForce);
    torque += torqueOf(localPoint, localForce);
}

Float2 RigidBody::direction()
{
    if (directionStale) {
        cachedDirection = Float2{std::cos(heading), std::sin(heading)};
        directionStale = 0;
    }
    return cachedDirection;
}

float RigidBody::forwardSpeed() const
{
    return std::cos(heading) * velocity.a + std::sin(heading) * velocity.b;
}

PointVelocity RigidBody::pointVelocity(Float2 worldPoint) const
{
    const Float2 r = worldPoint - position;
    const Float2 lever{-r.b, r.a};
    return {velocity + lever * angularVelocity, lever};
}

void RigidBody::applyFriction(float mu)
{
    slowDown(velocity, 10.0 * mu * timer->interval);
}

void applyFrictionTo(Float2& vector, float a, float b)
{
    slowDown(vector, 10.0 * a * b);
}

void RigidBody::applyAngularFriction(float mu, float radius)
{
    const float k = static_cast<float>(static_cast<double>(mu) * mass * 10.0 * 0.66667 * radius);
    const float d = k / inertia * timer->interval;
    if (std::fabs(angularVelocity) > d) {
        if (angularVelocity >= 0.0f)
            angularVelocity -= d;
        else
            angularVelocity += d;
    } else {
        angularVelocity = 0.0f;
    }
}

void RigidBody::integrate(bool commit)
{
    // A body of zero mass or inertia (an object of radius 0) takes no
    // acceleration rather than a NaN pose.
    const Float2 accel{finiteOrZero(force.a / mass), finiteOrZero(force.b / mass)};
    const float spinAccel = finiteOrZero(torque / inertia);
    if (commit) {
        const float h = timer->interval;
        previousPosition = position;
        previousHeading = heading;
        velocity = velocity + accel * h;
        angularVelocity += spinAccel * h;
        position = position + velocity * h;
        heading += angularVelocity * h;
    } else {
        const float t = timer->accumulated;
        renderPosition = position + (velocity + accel * t) * t;
        renderHeading = heading + (angularVelocity + spinAccel * t) * t;
    }
    force = Float2{};
    torque = 0.0f;
    directionStale = 1;
}
