#pragma once

#include "physics/Float2.h"
#include "physics/OutlineEdge.h"

#include <cstdint>
#include <vector>

struct FixedStepTimer;
struct Mesh;

// The velocity of a point on a body and the perpendicular lever that gives it.
struct PointVelocity {
    Float2 velocity;
    Float2 lever;   // (-r.b, r.a) for the lever r from the body's position
};

// A rigid body moving in the ground plane with a heading and a collision outline.
struct RigidBody {
    FixedStepTimer* timer = nullptr;   // shared physics timer, not owned
    Float2 position;
    float heading = 0.0f;
    Float2 renderPosition;
    float renderHeading = 0.0f;
    Float2 previousPosition;
    float previousHeading = 0.0f;
    Float2 velocity;
    float angularVelocity = 0.0f;
    float mass = 0.0f;
    float inertia = 0.0f;
    Float2 force;
    float torque = 0.0f;
    uint8_t directionStale = 1;
    Float2 cachedDirection;
    std::vector<OutlineEdge> outline;       // body frame
    std::vector<OutlineEdge> worldOutline;  // placed by every CollisionWorld::resolve
    uint32_t outlineCount = 0;
    uint8_t testAgain = 0;
    uint8_t collided = 0;

    RigidBody() = default;
    // Copies would keep next links into the source's outlines; moves keep the buffers.
    RigidBody(const RigidBody&) = delete;
    RigidBody& operator=(const RigidBody&) = delete;
    RigidBody(RigidBody&&) = default;
    RigidBody& operator=(RigidBody&&) = default;

    void init(Float2 startPosition, float startHeading, Float2 startVelocity,
              float startAngularVelocity, float bodyMass, float bodyInertia,
              FixedStepTimer* stepTimer, const Mesh& mesh);

    void applyForce(Float2 worldForce);
    void applyForce(Float2 worldForce, Float2 worldPoint);
    void applyLocalForce(Float2 localForce);
    void applyLocalForce(Float2 localForce, Float2 localPoint);

    Float2 direction();
    float forwardSpeed() const;
    PointVelocity pointVelocity(Float2 worldPoint) const;

    void applyFriction(float mu);
    void applyAngularFriction(float mu, float radius);

    // commit: one step of length timer->interval; otherwise the render pose
    // moved on by timer->accumulated.
    void integrate(bool commit);
};

// Shortens vector by 10 * a * b, to (0, 0) if it is not longer.
void applyFrictionTo(Float2& vector, float a, float b);
