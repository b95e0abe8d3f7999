/*
 * Plays crash one-shots on a ring of voices per sample. The sample is picked at random, and the
 * gain is scaled from the impulse. setSources must run before play, which indexes the voice array
 * and the master volume pointer.
 */
#include "sound/CrashSounds.h"

#include "core/Random.h"
#include "sound/AlCalls.h"

#include <cmath>

void CrashSounds::setSources(const ALuint* firstVoice)
{
    sources = firstVoice;
}

void CrashSounds::play(float impulse)
{
    if (!std::isfinite(impulse) || impulse <= 400.0f)
        return;
    // An impulse of 12000 or more plays at full gain, and 6000 plays at 0.5.
    float gain = impulse / 12000.0f;
    if (gain > 1.0f)
        gain = 1.0f;
    const int sample = randomInt(sampleCount);
    const int voice = nextVoice[sample];
    nextVoice[sample] = (voice + 1) % voicesPerSample;
    const ALuint source = sources[sample * voicesPerSample + voice];
    alCalls.sourceStop(source);
    alCalls.sourceRewind(source);
    alCalls.sourcef(source, AL_GAIN, gain * *volume);
    alCalls.sourcef(source, AL_PITCH, static_cast<float>(randomInt(240) * 0.001 + 0.88f));
    alCalls.sourcePlay(source);
}
