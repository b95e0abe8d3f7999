#pragma once

#include "sound/CarSound.h"

struct LapRecord;
struct Mesh;

// The per-step choices for one car in a race step.

enum class Pedal { Brake, Throttle, Reverse, Release };
// A finished car drives itself: throttle for 0.5 s, brake until 3.5 s, then roll.
Pedal choosePedal(bool accelerate, bool brake, bool finished, float timeSinceFinish);

enum class Steering { Left, Right, Centre };
Steering chooseSteering(bool left, bool right);

// Skid loudness 0 to 1 from the largest tyre force excess.
float skidIntensity(float excess);

// Degrees of wheel roll per unit of travel, 360 / (2 pi r) with r the height
// of the rear wheels' pivot; 0 for a model without a usable rear wheel, so
// such a car turns no wheels instead of spreading NaN into the matrices.
float wheelSpinFactor(const Mesh& carModel);
// The one wheel-roll factor of a run: the first car whose wheels turn fixes
// it from its model (0 when that model has no usable rear wheel, or none), and
// every car of every later race uses it.
struct RunWheelSpinFactor {
    bool fixed = false;
    float value = 0.0f;
    float forCar(const Mesh* carModel);
};
// Wheel roll after turning by degrees, kept within -360 to 360.
float turnWheel(float spin, float degrees);

EngineSoundMode engineMode(float speedKmh, bool driving);

// Whether this step appends a ghost sample to the running lap's recording.
bool ghostSampleDue(int stepCounter, int lapsReached, const LapRecord& recording);
// Steering angle of a recorded lap at lap time t, between its samples; 0
// past the last sample pair.
float ghostSteeringAt(const LapRecord& record, float lapTime);
