/*
 * Pure per-step choices for one car in a race. These are the pedal and steering from input flags,
 * skid loudness from a tyre force excess, the wheel-roll factor and angle, the engine sound mode,
 * and when to sample or replay a ghost lap's steering. Only RunWheelSpinFactor keeps state: its
 * first forCar call latches a value that every later call returns.
 */
#include "race/StepRules.h"

#include "graphics/Mesh.h"
#include "race/LapRecord.h"

#include <algorithm>
#include <cmath>

// Once finished, the input flags are ignored and only the time counts: 0.2 s gives Throttle, 2.0 s
// Brake, 4.0 s Release. Before that, both pedals give Brake and brake alone gives Reverse.
Pedal choosePedal(bool accelerate, bool brake, bool finished, float timeSinceFinish)
{
    if (finished) {
        if (timeSinceFinish < 0.5f)
            return Pedal::Throttle;
        return timeSinceFinish < 3.5f ? Pedal::Brake : Pedal::Release;
    }
    if (accelerate && brake)
        return Pedal::Brake;
    if (accelerate)
        return Pedal::Throttle;
    return brake ? Pedal::Reverse : Pedal::Release;
}

Steering chooseSteering(bool left, bool right)
{
    if (left && !right)
        return Steering::Left;
    if (right && !left)
        return Steering::Right;
    return Steering::Centre;
}

float skidIntensity(float excess)
{
    // Excess 60000 gives v = 0.5. At or below 40000 the result is 0, and so is NaN, because the
    // negated test also catches it. From 80000 up it is capped at 1.
    const float v = (excess - 40000.0f) / 40000.0f;
    if (!(v > 0.0f))
        return 0.0f;
    return v < 1.0f ? v : 1.0f;
}

float wheelSpinFactor(const Mesh& carModel)
{
    // Pivot 4 is read as the rear wheel, so a model with fewer than five pivots turns no wheels.
    constexpr size_t wheelBack = 4;
    if (carModel.pivots.size() <= wheelBack)
        return 0.0f;
    const float r = carModel.pivots[wheelBack].y;
    if (!(r > 0.0f))
        return 0.0f;
    // The sum runs in double and is then narrowed: r = 0.3 gives 360 / 1.885, about 191 degrees
    // per unit.
    const float k = static_cast<float>(360.0 / (2.0 * 3.141592653589793 * r));
    return std::isfinite(k) ? k : 0.0f;
}

float RunWheelSpinFactor::forCar(const Mesh* carModel)
{
    // Only the first call's model counts, even a null one, which fixes 0 for the rest of the run.
    if (!fixed) {
        fixed = true;
        value = carModel ? wheelSpinFactor(*carModel) : 0.0f;
    }
    return value;
}

float turnWheel(float spin, float degrees)
{
    // At most one turn is taken off per call: 350 plus 20 gives 10, and -350 minus 20 gives -10.
    spin += degrees;
    if (spin > 360.0f)
        spin -= 360.0f;
    else if (spin < -360.0f)
        spin += 360.0f;
    return spin;
}

EngineSoundMode engineMode(float speedKmh, bool driving)
{
    if (speedKmh < 2.0f)
        return EngineStanding;
    return driving ? EngineDriving : EngineCoasting;
}

bool ghostSampleDue(int stepCounter, int lapsReached, const LapRecord& recording)
{
    // True on every tenth step, once a lap has been reached, while the recording has room for one
    // more sample.
    return stepCounter % 10 == 0 && lapsReached > 0 && recording.samples != nullptr
           && recording.count >= 0 && recording.count < recording.capacity;
}

float ghostSteeringAt(const LapRecord& record, float lapTime)
{
    if (!record.samples)
        return 0.0f;
    const int count = std::min(record.count, record.capacity);
    // x is the fractional sample index, for example lapTime 1.25 gives x 12.5, k 12 and f 0.5, the
    // mean of samples 12 and 13. The count is capped at capacity so k + 1 stays inside the array.
    const float x = 10.0f * lapTime;
    // k + 1 < count exactly when x < count - 1; checked before x becomes an int.
    if (!(x >= 0.0f && static_cast<double>(x) < static_cast<double>(count) - 1.0))
        return 0.0f;
    const int k = static_cast<int>(x);
    const float f = x - static_cast<float>(k);
    return (1.0f - f) * record.samples[k].steering + f * record.samples[k + 1].steering;
}
