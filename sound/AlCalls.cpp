/*
 * The restore copy and the live table both start with the real OpenAL functions.
 */
#include "sound/AlCalls.h"

namespace {
constexpr AlCalls realCalls = {
    alGenSources, alGenBuffers, alBufferData, alSourcef, alSource3f,
    alSourcei, alSourcePlay, alSourceStop, alSourceRewind,
};
}

const AlCalls openAlCalls = realCalls;
AlCalls alCalls = realCalls;
