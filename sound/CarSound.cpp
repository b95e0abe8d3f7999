/*
 * Drives one car's three looping sources through the swappable alCalls table. init sets looping,
 * staggered start offsets and gains. update switches between the idle and drive loops and sets the
 * skid gain and pitch, at most once per interval, and stop halts all three. The playing flags
 * record what this code last asked of each source, so start and halt only send play or stop when
 * the state changes. volume must point at the master volume before init, since every gain reads
 * it.
 */
#include "sound/CarSound.h"

#include "sound/AlCalls.h"

#include <cmath>

void CarSound::init(ALuint idle, ALuint drive, float enginePitchFactor, ALuint skid,
                    int player, int playerCount)
{
    idleSource = idle;
    driveSource = drive;
    skidSource = skid;
    pitchFactor = enginePitchFactor;
    skidIntensity = 0.0f;
    elapsed = 0.0f;
    interval = 0.01f;
    alCalls.sourcei(idleSource, AL_LOOPING, AL_TRUE);
    alCalls.sourcei(driveSource, AL_LOOPING, AL_TRUE);
    alCalls.sourcei(skidSource, AL_LOOPING, AL_TRUE);
    // Spread the players' loops so they do not start in unison.
    const float offset = static_cast<float>(player * 32000) / static_cast<float>(playerCount);
    alCalls.sourcef(idleSource, AL_SAMPLE_OFFSET, offset);
    alCalls.sourcef(driveSource, AL_SAMPLE_OFFSET, offset);
    alCalls.sourcef(skidSource, AL_SAMPLE_OFFSET, offset);
    alCalls.sourcef(idleSource, AL_GAIN, 0.5f * *volume);
    alCalls.sourcef(driveSource, AL_GAIN, 0.75f * *volume);
    // The flags start cleared, so the first update sends play to whichever loops it picks.
    idlePlaying = 0;
    drivePlaying = 0;
    skidPlaying = 0;
    wasAccelerating = 0;
}

namespace {

void start(ALuint source, int& playing)
{
    if (!playing) {
        alCalls.sourcePlay(source);
        playing = 1;
    }
}

void halt(ALuint source, int& playing)
{
    if (playing) {
        alCalls.sourceStop(source);
        playing = 0;
    }
}

}  // namespace

void CarSound::update(float dt, EngineSoundMode mode, float enginePitch, const Float2& velocity)
{
    elapsed += dt;
    if (elapsed < interval)
        return;
    elapsed = 0.0f;  // the surplus is dropped: one change per call at most

    // The coasting mode stays on the drive loop, at gain 0.5, only after the engine was driving.
    // From standing, or coasting without earlier drive, it falls back to idle. Standing always
    // clears the latch.
    if (mode == EngineStanding || (mode == EngineCoasting && wasAccelerating == 0)) {
        wasAccelerating = 0;
        alCalls.sourcef(idleSource, AL_GAIN, 0.5f * *volume);
        start(idleSource, idlePlaying);
        halt(driveSource, drivePlaying);
    } else {
        float factor = 0.5f;
        if (mode == EngineDriving) {
            factor = 0.75f;
            wasAccelerating = 1;
        }
        alCalls.sourcef(driveSource, AL_GAIN, factor * *volume);
        alCalls.sourcef(driveSource, AL_PITCH, enginePitch * pitchFactor);
        start(driveSource, drivePlaying);
        halt(idleSource, idlePlaying);
    }

    // Any positive intensity keeps the skid loop going, with its gain scaled by the intensity.
    if (skidIntensity <= 0.0f) {
        halt(skidSource, skidPlaying);
    } else {
        alCalls.sourcef(skidSource, AL_GAIN, skidIntensity * *volume);
        const float speed = std::sqrt(velocity.a * velocity.a + velocity.b * velocity.b);
        // Speed 6 or less gives 0.8 and speed 24 reaches 1.1, the cap. Speed 30 would give 1.2
        // before the clamp.
        float pitch = (speed - 6.0f) / 24.0f * 0.4f + 0.8f;
        if (pitch < 0.8f)
            pitch = 0.8f;
        else if (pitch > 1.1f)
            pitch = 1.1f;
        alCalls.sourcef(skidSource, AL_PITCH, pitch);
        start(skidSource, skidPlaying);
    }
}

void CarSound::stop()
{
    // Stops every source unconditionally, whatever the flags say, then marks all three as stopped.
    alCalls.sourceStop(idleSource);
    alCalls.sourceStop(driveSource);
    alCalls.sourceStop(skidSource);
    idlePlaying = 0;
    drivePlaying = 0;
    skidPlaying = 0;
}
