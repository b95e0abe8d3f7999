/*
 * Checks the per-step race rules as free functions with no game or GL state: pedal and steering
 * from held keys, skid intensity from tyre excess, the wheel spin factor and angle wrap, the
 * engine sound mode, and when ghost samples are taken and how they are read back. Most tests feed
 * a table of cases and compare exact results. RunWheelSpinFactor is the one helper with state,
 * since its first car fixes the factor for the run. The Record helper wires a fixed buffer of 1800
 * samples into a LapRecord for the ghost tests.
 */
#include "race/StepRules.h"

#include "graphics/Mesh.h"
#include "race/LapRecord.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(StepRules, PedalsByControlsAndByTimeSinceFinish)
{
    struct Case {
        bool accelerate, brake, finished;
        float sinceFinish;
        Pedal pedal;
    };
    // While racing, both pedals give Brake, throttle alone Throttle, brake alone Reverse and none
    // Release. Once finished the keys are ignored: Throttle before 0.5 s, Brake from 0.5 s up to
    // but not including 3.5 s, then Release.
    const Case cases[] = {
        {true, true, false, 0.0f, Pedal::Brake},     {true, false, false, 0.0f, Pedal::Throttle},
        {false, true, false, 0.0f, Pedal::Reverse},  {false, false, false, 0.0f, Pedal::Release},
        // A finished car ignores its player.
        {false, true, true, 0.0f, Pedal::Throttle},  {false, false, true, 0.49f, Pedal::Throttle},
        {true, false, true, 0.5f, Pedal::Brake},     {false, false, true, 3.49f, Pedal::Brake},
        {true, false, true, 3.5f, Pedal::Release},   {false, false, true, 60.0f, Pedal::Release},
    };
    // The keys print as 0 or 1 in the failure message.
    for (const Case& c : cases)
        EXPECT_EQ(choosePedal(c.accelerate, c.brake, c.finished, c.sinceFinish), c.pedal)
            << c.accelerate << c.brake << c.finished << " " << c.sinceFinish;
}

TEST(StepRules, SteeringByHeldKeys)
{
    EXPECT_EQ(chooseSteering(true, false), Steering::Left);
    EXPECT_EQ(chooseSteering(false, true), Steering::Right);
    // Both keys held cancel out, the same as none.
    EXPECT_EQ(chooseSteering(true, true), Steering::Centre);
    EXPECT_EQ(chooseSteering(false, false), Steering::Centre);
}

TEST(StepRules, SkidIntensityFromTyreExcess)
{
    // The cases fit a ramp from 0 at 40000 up to 1 at 80000: 60000 lies halfway and gives 0.5,
    // values above 80000 stay at 1, and NaN gives 0.
    const float cases[][2] = {{0.0f, 0.0f},       {40000.0f, 0.0f}, {60000.0f, 0.5f},
                              {80000.0f, 1.0f},   {90000.0f, 1.0f}, {NAN, 0.0f}};
    for (const auto& c : cases)
        EXPECT_EQ(skidIntensity(c[0]), c[1]) << c[0];
}

TEST(StepRules, WheelSpinFactorAndWrap)
{
    Mesh car;
    // Only pivot 4 is given a position, and it is read as the rear wheel: a height of 0.3 expects
    // 360 / (2 pi 0.3), about 191 degrees per unit travelled, one full turn per wheel
    // circumference.
    car.pivots = {{}, {}, {}, {}, {0.0f, 0.3f, -1.14f}};
    EXPECT_NEAR(wheelSpinFactor(car), 360.0 / (2.0 * M_PI * 0.3), 1e-3);
    // No usable rear wheel: no spin, never an infinite or NaN factor.
    for (float height : {0.0f, -0.3f, NAN}) {
        car.pivots[4].y = height;
        EXPECT_EQ(wheelSpinFactor(car), 0.0f) << height;
    }
    // With fewer than five pivots there is no rear wheel to read, and a mesh without pivots gives
    // 0 too.
    car.pivots.resize(4);
    EXPECT_EQ(wheelSpinFactor(car), 0.0f);
    EXPECT_EQ(wheelSpinFactor(Mesh{}), 0.0f);

    // Each case is angle, change and result. 350 + 20 wraps to 10, yet 359 + 1 stays at 360 and 10
    // - 30 stays at -20, so only sums beyond plus or minus 360 wrap; 300 + 500 gives 440, because
    // 360 is taken off just once.
    const float cases[][3] = {
        {350.0f, 20.0f, 10.0f}, {-350.0f, -20.0f, -10.0f}, {359.0f, 1.0f, 360.0f},
        {-359.0f, -1.0f, -360.0f}, {10.0f, -30.0f, -20.0f}, {300.0f, 500.0f, 440.0f},  // one wrap only
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(turnWheel(c[0], c[1]), c[2]) << c[0] << " + " << c[1];
}

TEST(StepRules, OneWheelSpinFactorForTheWholeRun)
{
    // Builds a mesh that differs from the others only in the height of pivot 4.
    const auto car = [](float rearWheelHeight) {
        Mesh m;
        m.pivots = {{}, {}, {}, {}, {0.0f, rearWheelHeight, -1.14f}};
        return m;
    };
    const Mesh low = car(0.3f);
    const Mesh high = car(0.5f);
    const Mesh flat = car(0.0f);
    const float lowFactor = wheelSpinFactor(low);
    struct Case {
        const char* what;
        std::vector<const Mesh*> carsInTurn;  // the cars whose wheels turn, in order
        float factor;                         // what every one of them gets
    } const cases[] = {
        {"a second race with another car model keeps the first car's factor", {&low, &high, &low}, lowFactor},
        {"a first car without a usable rear wheel gives no spin for the run", {&flat, &low, &high}, 0.0f},
        {"a first car without a model gives no spin for the run", {nullptr, &low}, 0.0f},
    };
    for (const Case& c : cases) {
        // A fresh run per case: its first forCar call fixes the factor, and every later car gets
        // that same value whatever its model, so a flat or null first car leaves the whole run
        // without spin.
        RunWheelSpinFactor run;
        for (const Mesh* model : c.carsInTurn)
            EXPECT_EQ(run.forCar(model), c.factor) << c.what;
    }
}

TEST(StepRules, EngineModeBelowTwoKilometresAnHour)
{
    // The threshold of 2.0 counts as moving. Below it the second argument is ignored; at or above
    // it, true gives Driving and false Coasting.
    EXPECT_EQ(engineMode(1.99f, true), EngineStanding);
    EXPECT_EQ(engineMode(0.0f, false), EngineStanding);
    EXPECT_EQ(engineMode(2.0f, true), EngineDriving);
    EXPECT_EQ(engineMode(2.0f, false), EngineCoasting);
    EXPECT_EQ(engineMode(120.0f, false), EngineCoasting);
}

// A LapRecord backed by a buffer of 1800 samples that lives inside the same object.
struct Record {
    GhostSample samples[1800];
    LapRecord record;
    Record()
    {
        record.capacity = 1800;
        record.samples = samples;
    }
    // The destructor body runs before record's own destructor, so record is destroyed holding no
    // pointer to the array.
    ~Record() { record.samples = nullptr; }
};

TEST(StepRules, GhostSamplingCadenceAndLimits)
{
    Record r;
    r.record.count = 5;
    // The first argument is a step count and the second the laps reached: samples are due at steps
    // 0, 10 and 30, not at 9 or 31, and never at lap 0.
    EXPECT_TRUE(ghostSampleDue(0, 1, r.record));
    EXPECT_TRUE(ghostSampleDue(30, 2, r.record));
    EXPECT_FALSE(ghostSampleDue(31, 2, r.record));
    EXPECT_FALSE(ghostSampleDue(9, 2, r.record));
    EXPECT_FALSE(ghostSampleDue(0, 0, r.record)) << "before the first crossing";
    r.record.count = 1799;
    // Sample 1800 is still taken at count 1799; at count 1800 the buffer is full and no sample is
    // due.
    EXPECT_TRUE(ghostSampleDue(10, 1, r.record));
    r.record.count = 1800;
    EXPECT_FALSE(ghostSampleDue(10, 1, r.record)) << "full";
    // A default LapRecord, with no buffer wired in, never takes a sample.
    LapRecord headerOnly;
    EXPECT_FALSE(ghostSampleDue(0, 1, headerOnly));
}

TEST(StepRules, GhostSteeringReadsOnlySamplesTheRecordHolds)
{
    Record r;
    // Sample k steers 0.01 k, so every value read back tells which samples it came from.
    for (int k = 0; k < 1800; ++k)
        r.samples[k].steering = 0.01f * static_cast<float>(k);
    r.record.count = 4;
    // Samples lie 0.1 s apart: 0.15 s falls halfway between samples 1 and 2 and gives 0.015, and
    // 0.29 s gives 0.029.
    EXPECT_NEAR(ghostSteeringAt(r.record, 0.0f), 0.0f, 1e-6f);
    EXPECT_NEAR(ghostSteeringAt(r.record, 0.15f), 0.015f, 1e-5f);
    EXPECT_NEAR(ghostSteeringAt(r.record, 0.29f), 0.029f, 1e-5f);
    // From sample 3 on there is no sample k + 1 in the record, whatever lies beyond.
    EXPECT_EQ(ghostSteeringAt(r.record, 0.3f), 0.0f);
    EXPECT_EQ(ghostSteeringAt(r.record, 500.0f), 0.0f);
    EXPECT_EQ(ghostSteeringAt(r.record, 1e30f), 0.0f);
    EXPECT_EQ(ghostSteeringAt(r.record, NAN), 0.0f);
    r.record.count = 0;
    EXPECT_EQ(ghostSteeringAt(r.record, 0.0f), 0.0f);
    // With the count held to 1800, 179.8 s reads samples 1798 and 1799 and gives 17.98, while
    // 179.95 s would need sample 1800 and gives 0.
    r.record.count = 5000;  // a count beyond the buffer is held to its capacity
    EXPECT_EQ(ghostSteeringAt(r.record, 179.95f), 0.0f);
    EXPECT_NEAR(ghostSteeringAt(r.record, 179.8f), 17.98f, 1e-3f);
}

}  // namespace
