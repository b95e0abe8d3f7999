// What the game actually plays: OpenAL Soft's wave-file output records the
// mix, and the loudest value of the recording shows whether and how loud a
// sound came out.

#include "core/DataFile.h"
#include "core/Random.h"
#include "sound/CarSound.h"
#include "sound/CrashSounds.h"
#include "sound/SoundBank.h"
#include "tests/support/TestArchive.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// The process id keeps parallel test processes from sharing a configuration or recording file.
const std::string tag = std::to_string(getpid());
const std::string confPath = "/tmp/kavrel-sound-" + tag + ".conf";
const std::string wavePath = "/tmp/kavrel-sound-" + tag + ".wav";

// OpenAL Soft reads its configuration once, at its first use in the process,
// so the wave output is chosen before any test runs. Mono 16-bit at the
// samples' own rate keeps the recorded level equal to the played one.
struct WaveOutput {
    // The configuration is written before the variables that point OpenAL Soft at it are set; if
    // the file cannot be opened, the variables are still set.
    WaveOutput()
    {
        if (std::FILE* f = std::fopen(confPath.c_str(), "w")) {
            std::fprintf(f, "[general]\nchannels = mono\nsample-type = int16\nfrequency = 22050\n"
                            "[wave]\nfile = %s\n", wavePath.c_str());
            std::fclose(f);
        }
        setenv("ALSOFT_DRIVERS", "wave", 1);
        setenv("ALSOFT_CONF", confPath.c_str(), 1);
    }
    // Runs at static destruction, after every test, and removes both files.
    ~WaveOutput()
    {
        std::remove(confPath.c_str());
        std::remove(wavePath.c_str());
    }
} waveOutput;

// Makes values 16-bit values, written byte by byte in little-endian order. i / channels makes both
// values of a stereo frame equal, and the sine repeats every 50 frames, so the peak is close to
// amplitude, e.g. 20000 for the crash samples.
std::string tone(std::size_t values, int amplitude, int channels)
{
    std::string bytes(values * 2, '\0');
    for (std::size_t i = 0; i < values; ++i) {
        const double t = static_cast<double>(i / channels);
        const auto v = static_cast<int16_t>(std::lround(amplitude * std::sin(t * 2.0 * 3.14159265358979 / 50.0)));
        const auto u = static_cast<uint16_t>(v);
        bytes[2 * i] = static_cast<char>(u & 0xff);
        bytes[2 * i + 1] = static_cast<char>(u >> 8);
    }
    return bytes;
}

// The loudest value of the data chunk of the recording, or -1.
int recordedPeak()
{
    std::FILE* f = std::fopen(wavePath.c_str(), "rb");
    if (!f)
        return -1;
    std::vector<unsigned char> d;
    unsigned char buf[4096];
    // The whole recording is read into memory before its chunks are walked.
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;)
        d.insert(d.end(), buf, buf + n);
    std::fclose(f);
    auto u32 = [&](std::size_t at) {
        return static_cast<uint32_t>(d[at] | d[at + 1] << 8 | d[at + 2] << 16 | d[at + 3] << 24);
    };
    // Chunk walking starts after the 12-byte RIFF header; each chunk is a 4-byte id and a 4-byte
    // size followed by its data, and the walk stops at the first "data" chunk.
    for (std::size_t at = 12; at + 8 <= d.size();) {
        const uint32_t size = u32(at + 4);
        if (std::memcmp(&d[at], "data", 4) == 0) {
            int peak = 0;
            // Reading is bounded both by the chunk's stated size and by the bytes actually present
            // in the file.
            for (std::size_t i = at + 8; i + 1 < d.size() && i < at + 8 + size; i += 2) {
                const auto v = static_cast<int16_t>(d[i] | d[i + 1] << 8);
                peak = std::max(peak, std::abs(static_cast<int>(v)));
            }
            return peak;
        }
        at += 8 + size;
    }
    return -1;
}

// volume is shared through pointers by crashes and car, so a scene that changes it changes the
// gain of both.
struct Rig {
    SoundBank bank{};
    CrashSounds crashes{};
    CarSound car{};
    float volume = 1.0f;
};

struct Scene {
    const char* what;
    std::function<void(Rig&)> play;
    int peak;  // expected loudest value; 0 for silence, -1 for clearly audible
};

TEST(SoundOutput, WhatTheGamePlaysIsHeardAtItsGain)
{
    // The expected peaks follow the tone amplitudes: crash samples are 20000, so the half crash,
    // the quarter volume and the 0.5 preview expect 10000, 5000 and 10000.
    const Scene scenes[] = {
        {"nothing", [](Rig&) {}, 0},
        {"hard crash", [](Rig& r) { r.crashes.play(24000.0f); }, 20000},
        {"half crash", [](Rig& r) { r.crashes.play(6000.0f); }, 10000},
        {"crash at a quarter volume", [](Rig& r) { r.volume = 0.25f; r.crashes.play(24000.0f); }, 5000},
        {"weak crash", [](Rig& r) { r.crashes.play(400.0f); }, 0},
        {"volume preview", [](Rig& r) { r.bank.playPreview(0.5f); }, 10000},
        {"lap-record jingle", [](Rig& r) { r.bank.playLapRecord(1.0f); }, -1},
        {"engine standing",
         [](Rig& r) {
             r.bank.setEngineBuffers(0, loadMonoSample("idle.raw", true), loadMonoSample("drive.raw", true));
             r.car.init(r.bank.idleSources[0], r.bank.driveSources[0], 1.0f, r.bank.skidSources[0], 0, 1);
             const Float2 still{};
             r.car.update(0.02f, EngineStanding, 1.0f, still);
         },
         8000},
        {"engine driving",
         [](Rig& r) {
             r.bank.setEngineBuffers(0, loadMonoSample("idle.raw", true), loadMonoSample("drive.raw", true));
             r.car.init(r.bank.idleSources[0], r.bank.driveSources[0], 1.0f, r.bank.skidSources[0], 0, 1);
             const Float2 moving{20.0f, 0.0f};
             r.car.update(0.02f, EngineDriving, 1.0f, moving);
         },
         12000},
        {"skid alone",
         [](Rig& r) {
             r.bank.setEngineBuffers(0, 0, 0);
             r.car.init(r.bank.idleSources[0], r.bank.driveSources[0], 1.0f, r.bank.skidSources[0], 0, 1);
             r.car.skidIntensity = 0.5f;
             const Float2 moving{3.0f, 0.0f};
             r.car.update(0.02f, EngineCoasting, 1.0f, moving);
         },
         5000},
    };
    TestArchive archive({
        {"crash0.raw", tone(11025, 20000, 1)},
        {"crash1.raw", tone(11025, 20000, 1)},
        {"skid.raw", tone(44100, 10000, 1)},
        {"laprecord.raw", tone(jingleLength, 6000, 2)},
        {"idle.raw", tone(44100, 16000, 1)},
        {"drive.raw", tone(44100, 16000, 1)},
    });
    ASSERT_TRUE(archive.ok());
    ASSERT_TRUE(archive.use());
    setRandomSource([] { return 0; });  // crash sample 0 at pitch 0.88

    for (const Scene& s : scenes) {
        // Each scene gets a fresh device, and the device is closed before its recording is read.
        ALCdevice* device = alcOpenDevice(nullptr);
        ASSERT_NE(device, nullptr);
        ALCcontext* context = alcCreateContext(device, nullptr);
        ASSERT_NE(context, nullptr);
        alcMakeContextCurrent(context);
        {
            Rig rig;
            rig.bank.load();
            rig.crashes.setSources(rig.bank.crashSources);
            rig.crashes.volume = &rig.volume;
            rig.car.volume = &rig.volume;
            s.play(rig);
            // A quarter second of playback goes into the recording; the rig leaves its scope
            // before its names are deleted.
            usleep(250000);
        }
        // No AlContext is in use here, so the names the load created are deleted by hand.
        for (const ALuint n : soundSources)
            alDeleteSources(1, &n);
        for (const ALuint n : soundBuffers)
            alDeleteBuffers(1, &n);
        soundSources.clear();
        soundBuffers.clear();
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context);
        alcCloseDevice(device);

        const int peak = recordedPeak();
        ASSERT_GE(peak, 0) << "no recording for " << s.what;
        if (s.peak == 0)
            EXPECT_LT(peak, 50) << s.what;  // the output's dither is all there is
        else if (s.peak < 0)
            EXPECT_GT(peak, 2000) << s.what;
        else
            EXPECT_NEAR(peak, s.peak, s.peak * 0.12) << s.what;
    }
    // Restores the random source, which the other tests share.
    setRandomSource(nullptr);
}

}  // namespace
