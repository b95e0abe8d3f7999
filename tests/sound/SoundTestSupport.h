/*
 * Gives sound tests two ways to run the sound code. AlContext makes a real OpenAL context and
 * clears the global soundSources and soundBuffers lists when it starts and when it ends; on
 * destruction it deletes every name they hold, so each test owns only what it created. The small
 * query helpers read one source or buffer property back. AlRecorder instead swaps the alCalls
 * function table for lambdas that hand out fake names and log each source call as an AlCall,
 * restoring openAlCalls when destroyed.
 */
#pragma once

#include "sound/AlCalls.h"
#include "sound/SoundBank.h"

#include <AL/alc.h>

#include <string>
#include <vector>

// An OpenAL context on the default device (the null output under ctest).
// Every source and buffer the code under test made is deleted again.
class AlContext {
public:
    AlContext()
    {
        // Cleared first so the destructor deletes only names created during this object's life.
        soundSources.clear();
        soundBuffers.clear();
        device_ = alcOpenDevice(nullptr);
        if (device_)
            context_ = alcCreateContext(device_, nullptr);
        if (context_)
            alcMakeContextCurrent(context_);
    }
    ~AlContext()
    {
        for (const ALuint s : soundSources)
            alDeleteSources(1, &s);
        for (const ALuint b : soundBuffers)
            alDeleteBuffers(1, &b);
        soundSources.clear();
        soundBuffers.clear();
        alcMakeContextCurrent(nullptr);
        if (context_)
            alcDestroyContext(context_);
        if (device_)
            alcCloseDevice(device_);
    }
    AlContext(const AlContext&) = delete;
    AlContext& operator=(const AlContext&) = delete;
    // False when either the device or the context could not be made.
    bool ok() const { return context_ != nullptr; }

private:
    ALCdevice* device_ = nullptr;
    ALCcontext* context_ = nullptr;
};

inline float sourceFloat(ALuint source, ALenum param)
{
    // Preset to -1, so a failed query, which leaves it unwritten, reads as -1.
    ALfloat v = -1.0f;
    alGetSourcef(source, param, &v);
    return v;
}

inline int sourceInt(ALuint source, ALenum param)
{
    ALint v = -1;
    alGetSourcei(source, param, &v);
    return v;
}

inline int bufferInt(ALuint buffer, ALenum param)
{
    ALint v = -1;
    alGetBufferi(buffer, param, &v);
    return v;
}

// Stands in for OpenAL and writes down every source call, in order.
struct AlCall {
    enum Op { Gain, Pitch, Offset, Looping, Buffer, Play, Stop, Rewind, Other } op;
    ALuint source;
    float value;
};

class AlRecorder {
public:
    AlRecorder()
    {
        calls().clear();
        // Names count up from 1000 and are never reset between recorders, so sources and buffers
        // never share a name.
        alCalls.genSources = [](ALsizei n, ALuint* names) {
            for (ALsizei i = 0; i < n; ++i)
                names[i] = nextName()++;
        };
        alCalls.genBuffers = [](ALsizei n, ALuint* names) {
            for (ALsizei i = 0; i < n; ++i)
                names[i] = nextName()++;
        };
        // Buffer data is discarded: nothing is played.
        alCalls.bufferData = [](ALuint, ALenum, const ALvoid*, ALsizei, ALsizei) {};
        alCalls.sourcef = [](ALuint s, ALenum p, ALfloat v) {
            const AlCall::Op op = p == AL_GAIN ? AlCall::Gain
                                : p == AL_PITCH ? AlCall::Pitch
                                : p == AL_SAMPLE_OFFSET ? AlCall::Offset
                                : AlCall::Other;
            calls().push_back({op, s, v});
        };
        alCalls.source3f = [](ALuint s, ALenum, ALfloat, ALfloat, ALfloat) {
            calls().push_back({AlCall::Other, s, 0.0f});
        };
        alCalls.sourcei = [](ALuint s, ALenum p, ALint v) {
            const AlCall::Op op = p == AL_LOOPING ? AlCall::Looping
                                : p == AL_BUFFER ? AlCall::Buffer
                                : AlCall::Other;
            calls().push_back({op, s, static_cast<float>(v)});
        };
        alCalls.sourcePlay = [](ALuint s) { calls().push_back({AlCall::Play, s, 0.0f}); };
        alCalls.sourceStop = [](ALuint s) { calls().push_back({AlCall::Stop, s, 0.0f}); };
        alCalls.sourceRewind = [](ALuint s) { calls().push_back({AlCall::Rewind, s, 0.0f}); };
    }
    // Puts the real OpenAL calls back in place of every recording lambda.
    ~AlRecorder() { alCalls = openAlCalls; }
    AlRecorder(const AlRecorder&) = delete;
    AlRecorder& operator=(const AlRecorder&) = delete;

    static std::vector<AlCall>& calls()
    {
        // A function-local static, shared by all recorders and cleared by each new one.
        static std::vector<AlCall> list;
        return list;
    }
    // The calls of one kind on one source, in order.
    static std::vector<AlCall> on(ALuint source, AlCall::Op op)
    {
        std::vector<AlCall> out;
        for (const AlCall& c : calls())
            if (c.source == source && c.op == op)
                out.push_back(c);
        return out;
    }

private:
    static ALuint& nextName()
    {
        static ALuint name = 1000;
        return name;
    }
};
