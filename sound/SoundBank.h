#pragma once

#include <AL/al.h>

#include <cstddef>
#include <cstdint>
#include <vector>

// Every OpenAL source and buffer name the game creates, in order of creation.
// Nothing is removed before exit, where the sources are deleted first.
extern std::vector<ALuint> soundSources;
extern std::vector<ALuint> soundBuffers;

// Makes one plain source at the origin (pitch 1, gain 1, no looping), appends
// it to soundSources and attaches buffer unless it is 0.
ALuint createSource(ALuint buffer);

// Replaces the first and last value of a looping sample by blends of the
// second and second-to-last, so the loop wraps without a click. Fewer than
// two values are left as they are.
void smoothLoopSeam(int16_t* values, std::size_t n);

// Length in values of the lap-record jingle after the remix.
constexpr std::size_t jingleLength = 1041574;

// Lays the n input values down twice into out (outLength values), the second
// copy outLength - n values later, summing the overlap with saturation. False,
// with out all zeros, unless n is within outLength / 2 .. outLength.
bool remixJingle(const int16_t* in, std::size_t n, int16_t* out, std::size_t outLength);

// Generates a buffer, appends it to soundBuffers and fills it from the data
// file name as 16-bit mono at 22050 Hz, smoothing the loop seam when asked.
// A missing file or one too short to smooth gives an empty buffer.
ALuint loadMonoSample(const char* name, bool smoothSeam);

// The game's fixed samples and the sources of the race, 28 OpenAL names in a
// fixed slot order: the crash voices are addressed as a run from slot 12.
struct SoundBank {
    ALuint skidSources[4]{};      // slots 0..3
    ALuint idleSources[4]{};      // slots 4..7, made at a player's first race
    ALuint driveSources[4]{};     // slots 8..11, made at a player's first race
    ALuint crashSources[10]{};    // slots 12..16 crash buffer 0, 17..21 crash buffer 1
    ALuint previewSource{};       // slot 22
    ALuint skidBuffer{};          // slot 23
    ALuint crashBuffers[2]{};     // slots 24, 25
    ALuint lapRecordSource{};     // slot 26
    ALuint lapRecordBuffer{};     // slot 27

    // Once at start-up, after the OpenAL context exists.
    void load();
    void setEngineBuffers(unsigned player, ALuint idleBuffer, ALuint driveBuffer);
    void playLapRecord(float volume);
    void playPreview(float gain);
};

static_assert(sizeof(SoundBank) == 28 * sizeof(ALuint), "the sound bank is 28 names");
static_assert(offsetof(SoundBank, crashSources) == 12 * sizeof(ALuint), "crash voices start at slot 12");
static_assert(offsetof(SoundBank, lapRecordBuffer) == 27 * sizeof(ALuint), "jingle buffer is slot 27");
