#pragma once

#include "core/Float2.h"

#include <AL/al.h>

#include <cstdint>

// What the race frame says the car's engine is doing.
enum EngineSoundMode : int32_t {
    EngineStanding = 0,  // slower than 2 km/h
    EngineDriving = 1,   // a throttle or reverse force was applied in the last step
    EngineCoasting = 2,  // moving without such a force
};

// Engine idle, engine drive and tyre skid loops of one car. The sources
// belong to the sound bank; this only drives them.
struct CarSound {
    ALuint skidSource{};
    ALuint idleSource{};
    ALuint driveSource{};
    int idlePlaying{};
    int drivePlaying{};
    int skidPlaying{};
    float elapsed{};         // seconds since the sources were last changed
    float interval{};        // least time between changes
    float pitchFactor{};
    float skidIntensity{};   // 0..1, set by every simulation step
    int wasAccelerating{};   // the engine stays on the drive loop while coasting
    const float* volume{};   // the game's master volume, read at each use

    void init(ALuint idle, ALuint drive, float enginePitchFactor, ALuint skid,
              int player, int playerCount);
    // velocity is the car body's; its length sets the skid pitch.
    void update(float dt, EngineSoundMode mode, float enginePitch, const Float2& velocity);
    void stop();
};
