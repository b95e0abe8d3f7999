/*
 * Creates and records every OpenAL buffer and source the game uses and fills buffers from raw
 * 16-bit data files. load makes the fixed samples and race sources in one pass. Engine sources are
 * made per player by setEngineBuffers on first use, and later calls only swap their buffers. Every
 * generated name is appended to soundSources or soundBuffers. The lap-record jingle is remixed to
 * jingleLength values and uploaded as 16-bit stereo at 48000 Hz, which is 520787 frames, about
 * 10.85 s.
 */
#include "sound/SoundBank.h"

#include "core/DataFile.h"
#include "sound/AlCalls.h"

#include <cmath>
#include <cstring>

std::vector<ALuint> soundSources;
std::vector<ALuint> soundBuffers;

ALuint createSource(ALuint buffer)
{
    ALuint source = 0;  // stays 0 when there is no context
    alCalls.genSources(1, &source);
    soundSources.push_back(source);
    alCalls.sourcef(source, AL_PITCH, 1.0f);
    alCalls.sourcef(source, AL_GAIN, 1.0f);
    alCalls.source3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alCalls.source3f(source, AL_VELOCITY, 0.0f, 0.0f, 0.0f);
    alCalls.sourcei(source, AL_LOOPING, AL_FALSE);
    if (buffer != 0)
        alCalls.sourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    return source;
}

void smoothLoopSeam(int16_t* values, std::size_t n)
{
    if (n < 2)
        return;
    const double a = values[1];
    const double b = values[n - 2];
    // A blend of two 16-bit values stays within 16 bits.
    values[0] = static_cast<int16_t>(std::trunc(a + 0.3 * (b - a)));
    values[n - 1] = static_cast<int16_t>(std::trunc(b + 0.3 * (a - b)));
}

bool remixJingle(const int16_t* in, std::size_t n, int16_t* out, std::size_t outLength)
{
    for (std::size_t i = 0; i < outLength; ++i)
        out[i] = 0;
    // out is zeroed before the check, so a rejected n leaves silence. n >= outLength / 2 keeps d
    // <= n, so the first loop reads only inside in.
    if (n < outLength / 2 || n > outLength)
        return false;
    // For outLength 10 and n 8, d is 2. out[0..1] are in[0..1], out[2..7] are in[i] + in[i-2]
    // saturated, and out[8..9] are in[6..7].
    const std::size_t d = outLength - n;
    for (std::size_t i = 0; i < d; ++i)
        out[i] = in[i];
    for (std::size_t i = d; i < n; ++i) {
        // The sum is formed in int, so two large 16-bit values cannot wrap before the clamp.
        int sum = in[i] + in[i - d];
        if (sum > 32767)
            sum = 32767;
        else if (sum < -32768)
            sum = -32768;
        out[i] = static_cast<int16_t>(sum);
    }
    for (std::size_t i = n; i < outLength; ++i)
        out[i] = in[i - d];
    return true;
}

ALuint loadMonoSample(const char* name, bool smoothSeam)
{
    ALuint buffer = 0;  // stays 0 when there is no context
    alCalls.genBuffers(1, &buffer);
    // The buffer is recorded even when the file turns out to be missing.
    soundBuffers.push_back(buffer);
    std::vector<int16_t> values;
    if (dataFile.open(name, "rb")) {
        // A trailing odd byte is not a whole value and is left out.
        values.resize(dataFile.size() / 2);
        if (!values.empty())
            std::memcpy(values.data(), dataFile.data(), values.size() * 2);
        dataFile.close();
    }
    // A single value is treated like none.
    if (values.size() < 2)
        values.clear();  // nothing to smooth or play: an empty, silent buffer
    if (smoothSeam)
        smoothLoopSeam(values.data(), values.size());
    // With no values, null and size 0 are passed.
    alCalls.bufferData(buffer, AL_FORMAT_MONO16, values.empty() ? nullptr : values.data(),
                       static_cast<ALsizei>(values.size() * 2), 22050);
    return buffer;
}

void SoundBank::load()
{
    crashBuffers[0] = loadMonoSample("crash0.raw", false);
    crashBuffers[1] = loadMonoSample("crash1.raw", false);
    skidBuffer = loadMonoSample("skid.raw", true);

    for (ALuint& source : skidSources)
        source = createSource(skidBuffer);
    // Voices 0..4 use crash buffer 0 and voices 5..9 use buffer 1, which matches CrashSounds'
    // sample * 5 + voice indexing.
    for (int voice = 0; voice < 5; ++voice)
        crashSources[voice] = createSource(crashBuffers[0]);
    for (int voice = 5; voice < 10; ++voice)
        crashSources[voice] = createSource(crashBuffers[1]);
    // The preview source reuses crash buffer 0.
    previewSource = createSource(crashBuffers[0]);

    std::vector<int16_t> block(jingleLength);
    bool haveJingle = false;
    if (dataFile.open("laprecord.raw", "rb")) {
        const std::size_t n = dataFile.size() / 2;
        // The same bounds as in remixJingle, checked first so a misfit file is never copied.
        if (n >= jingleLength / 2 && n <= jingleLength) {
            std::vector<int16_t> in(n);
            std::memcpy(in.data(), dataFile.data(), n * 2);
            haveJingle = remixJingle(in.data(), n, block.data(), jingleLength);
        }
        dataFile.close();
    }
    lapRecordBuffer = 0;
    alCalls.genBuffers(1, &lapRecordBuffer);
    soundBuffers.push_back(lapRecordBuffer);
    // A missing or misfit jingle leaves the buffer empty and silent.
    alCalls.bufferData(lapRecordBuffer, AL_FORMAT_STEREO16, haveJingle ? block.data() : nullptr,
                       haveJingle ? static_cast<ALsizei>(jingleLength * 2) : 0, 48000);
    lapRecordSource = createSource(lapRecordBuffer);
}

void SoundBank::setEngineBuffers(unsigned player, ALuint idleBuffer, ALuint driveBuffer)
{
    if (player > 3)
        return;
    // A name of 0 counts as a source not made yet, so a nonzero one only gets its buffer replaced.
    if (idleSources[player] != 0)
        alCalls.sourcei(idleSources[player], AL_BUFFER, static_cast<ALint>(idleBuffer));
    else
        idleSources[player] = createSource(idleBuffer);
    if (driveSources[player] != 0)
        alCalls.sourcei(driveSources[player], AL_BUFFER, static_cast<ALint>(driveBuffer));
    else
        driveSources[player] = createSource(driveBuffer);
}

void SoundBank::playLapRecord(float volume)
{
    alCalls.sourcef(lapRecordSource, AL_GAIN, static_cast<float>(volume * 0.87));
    // Stopping first makes play restart the jingle from its start if it was already sounding.
    alCalls.sourceStop(lapRecordSource);
    alCalls.sourcePlay(lapRecordSource);
}

void SoundBank::playPreview(float gain)
{
    alCalls.sourceStop(previewSource);
    // Rewinding returns the preview to its start before it plays again.
    alCalls.sourceRewind(previewSource);
    alCalls.sourcef(previewSource, AL_GAIN, gain);
    alCalls.sourcePlay(previewSource);
}
