#pragma once

#include "physics/Float2.h"

#include <cstdint>

struct RigidBody;

// A force in the body frame and the body-frame point it acts at.
struct LocalForce {
    Float2 force;
    Float2 point;
};

// The driving model of one car: pedal and steering operations once per step,
// turned into forces on the car's body, plus the shown wheel angle and the
// engine-sound pitch.
struct CarController {
    float frontAxle = 0.0f;
    float frontHalfTrack = 0.0f;
    float rearAxle = 0.0f;
    float rearHalfTrack = 0.0f;
    float frontLeftAngle = 0.0f;
    float frontRightAngle = 0.0f;
    float steerInput = 0.0f;       // -1 full right .. +1 full left
    float smoothedSteer = 0.0f;
    float shownWheelAngle = 0.0f;
    uint8_t driving = 0;
    uint8_t braking = 0;
    Float2 brakeVelocity;
    float brakeSpin = 0.0f;
    RigidBody* body = nullptr;     // not owned
    float pitch = 1.0f;

    void init(float frontAxleA, float frontHalfTrackB, float rearAxleA, float rearHalfTrackB,
              RigidBody* carBody);

    void throttle();
    void brake();
    void reverse();
    void release();

    void steerLeft();
    void steerRight();
    void centreSteering();
    void updateSteerLock();

    // Applies the four tyre side forces; the largest amount by which a tyre
    // exceeded its grip (0 or more).
    float applyTyreForces();
    void stopBrakedMotion();

    float enginePitch();
    void decayEnginePitch(float factor);

    float throttleFactor() const;
    float reverseFactor() const;
    LocalForce leftDriveForce() const;
    LocalForce rightDriveForce() const;
    LocalForce leftReverseForce() const;
    LocalForce rightReverseForce() const;
    // Side force of the wheel at body point wheel, capped by its grip; returns the excess.
    float wheelSideForce(Float2& forceOut, Float2 wheel, float grip, float angle);
    float frontRightSideForce(Float2& forceOut);
};
