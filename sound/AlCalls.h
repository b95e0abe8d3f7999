#pragma once

#include <AL/al.h>

// The OpenAL entry points the sound code calls, gathered in one table so a
// test can put a recorder in place of the library and check the update logic
// call by call. It starts out holding the real OpenAL functions.
struct AlCalls {
    void (*genSources)(ALsizei n, ALuint* names);
    void (*genBuffers)(ALsizei n, ALuint* names);
    void (*bufferData)(ALuint buffer, ALenum format, const ALvoid* data, ALsizei size, ALsizei rate);
    void (*sourcef)(ALuint source, ALenum param, ALfloat value);
    void (*source3f)(ALuint source, ALenum param, ALfloat a, ALfloat b, ALfloat c);
    void (*sourcei)(ALuint source, ALenum param, ALint value);
    void (*sourcePlay)(ALuint source);
    void (*sourceStop)(ALuint source);
    void (*sourceRewind)(ALuint source);
};

extern AlCalls alCalls;

// The table of the real library, for restoring alCalls.
extern const AlCalls openAlCalls;
