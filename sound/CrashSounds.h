#pragma once

#include <AL/al.h>

// One-shot crash sounds: each crash sample has a few voices taken in turn,
// so a new crash cuts off the oldest one of its sample.
struct CrashSounds {
    int sampleCount{2};
    int voicesPerSample{5};
    const ALuint* sources{};  // voice v of sample s is sources[s * voicesPerSample + v]
    int nextVoice[10]{};
    const float* volume{};    // the game's master volume, read at each use

    void setSources(const ALuint* firstVoice);
    // Plays a crash of the contact impulse; weak or non-finite ones are silent.
    void play(float impulse);
};
