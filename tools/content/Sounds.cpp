#include "tools/content/ContentParts.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

// The game's sounds, synthesised: headerless little-endian signed 16-bit PCM.
// Loops are built from whole cycles of every partial over the loop length, so
// they wrap without a jump; noise is filtered around the loop for the same
// reason. Everything is seeded, so the files are the same on every run.

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr int monoRate = 22050;
constexpr int jingleRate = 48000;

// Small deterministic generator, independent of the C library.
struct Noise {
    uint32_t state;
    double next()  // -1 .. 1
    {
        state = state * 1664525u + 1013904223u;
        return static_cast<double>(state >> 8) / 8388608.0 - 1.0;
    }
};

int16_t toSample(double v)
{
    double s = std::round(v * 32767.0);
    if (s > 32767.0)
        s = 32767.0;
    if (s < -32768.0)
        s = -32768.0;
    return static_cast<int16_t>(s);
}

bool writeRaw(const std::string& dir, const char* name, const std::vector<double>& values)
{
    const std::string path = dir + "/" + name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "Cannot write %s\n", path.c_str());
        return false;
    }
    std::vector<unsigned char> bytes;
    bytes.reserve(values.size() * 2);
    for (const double v : values) {
        const uint16_t s = static_cast<uint16_t>(toSample(v));
        bytes.push_back(static_cast<unsigned char>(s & 0xff));
        bytes.push_back(static_cast<unsigned char>(s >> 8));
    }
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (std::fclose(f) != 0 || !ok) {
        std::fprintf(stderr, "Cannot write %s\n", path.c_str());
        std::remove(path.c_str());
        return false;
    }
    return true;
}

// Scales the block so its loudest value has the given peak.
void normalise(std::vector<double>& v, double peak)
{
    double most = 0.0;
    for (const double x : v)
        most = std::fmax(most, std::fabs(x));
    if (most > 0.0)
        for (double& x : v)
            x *= peak / most;
}

// Low-pass filtered noise that wraps seamlessly: the one-pole filter runs
// over the loop twice and only the second, settled pass is kept.
std::vector<double> loopNoise(std::size_t n, double smoothing, uint32_t seed)
{
    Noise noise{seed};
    std::vector<double> raw(n);
    for (double& x : raw)
        x = noise.next();
    std::vector<double> out(n);
    double y = 0.0;
    for (int pass = 0; pass < 2; ++pass)
        for (std::size_t i = 0; i < n; ++i) {
            y += smoothing * (raw[i] - y);
            out[i] = y;
        }
    return out;
}

struct EngineVoice {
    double fundamental;     // Hz, a whole number of cycles over the loop
    double harmonics[6];    // strength of harmonics 1..6
    double firingDepth;     // how strongly the cylinder pulses shape the hum
    int firingMultiple;     // pulses per fundamental cycle
    double rumble;          // filtered noise share
    uint32_t seed;
};

// Two-second loop: partials are multiples of 0.5 Hz, so they all close.
std::vector<double> engineLoop(const EngineVoice& e)
{
    const std::size_t n = 2 * monoRate;
    std::vector<double> out(n);
    const std::vector<double> rumble = loopNoise(n, 0.08, e.seed);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / monoRate;
        double hum = 0.0;
        for (int h = 0; h < 6; ++h)
            hum += e.harmonics[h] * std::sin(2.0 * pi * e.fundamental * (h + 1) * t + h * 0.7);
        const double pulse = 0.5 + 0.5 * std::cos(2.0 * pi * e.fundamental * e.firingMultiple * t);
        const double shaped = hum * (1.0 - e.firingDepth + e.firingDepth * pulse * pulse);
        // A slow 0.5 Hz swell keeps the loop from sounding frozen.
        const double swell = 1.0 + 0.05 * std::sin(2.0 * pi * 0.5 * t);
        out[i] = (shaped + e.rumble * rumble[i]) * swell;
    }
    normalise(out, 0.6);
    return out;
}

std::vector<double> skidLoop()
{
    const std::size_t n = 2 * monoRate;
    std::vector<double> out(n);
    const std::vector<double> hiss = loopNoise(n, 0.5, 0x5eed0001u);
    const std::vector<double> low = loopNoise(n, 0.05, 0x5eed0002u);
    double phase = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / monoRate;
        // A squeal around 860 Hz with a 3 Hz wobble: the phase advance sums
        // to a whole number of cycles over the loop.
        const double freq = 860.0 + 40.0 * std::sin(2.0 * pi * 3.0 * t);
        const double squeal = std::sin(phase) + 0.3 * std::sin(2.0 * phase);
        phase += 2.0 * pi * freq / monoRate;
        out[i] = 0.35 * squeal + 0.6 * (hiss[i] - low[i]);
    }
    normalise(out, 0.7);
    return out;
}

// A thump: a falling low tone and a short noise burst, plus metal for clank.
std::vector<double> crash(double startHz, double endHz, double seconds, double metal, uint32_t seed)
{
    const std::size_t n = static_cast<std::size_t>(seconds * monoRate);
    Noise noise{seed};
    std::vector<double> out(n);
    double phase = 0.0;
    double burst = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / monoRate;
        const double freq = endHz + (startHz - endHz) * std::exp(-t * 12.0);
        phase += 2.0 * pi * freq / monoRate;
        burst += 0.3 * (noise.next() - burst);
        const double body = std::sin(phase) * std::exp(-t * 7.0);
        const double crack = burst * std::exp(-t * 25.0);
        const double clank = metal * std::exp(-t * 9.0) *
            (std::sin(2.0 * pi * 523.0 * t) + 0.7 * std::sin(2.0 * pi * 1247.0 * t) +
             0.4 * std::sin(2.0 * pi * 2213.0 * t));
        // Short fades, so neither end clicks.
        const double attack = std::fmin(1.0, t * 400.0);
        const double release = std::fmin(1.0, static_cast<double>(n - i) / (0.03 * monoRate));
        out[i] = attack * release * (body + 0.8 * crack + clank);
    }
    normalise(out, 0.9);
    return out;
}

// The lap-record jingle: a bright rising arpeggio and a held chord. The
// game lays the file over itself once when loading, so a file of the full
// jingle length comes out as one copy at twice the level: it is written at
// just under half scale.
std::vector<double> jingle()
{
    constexpr std::size_t frames = 520787;  // the full jingle length in stereo frames
    std::vector<double> out(frames * 2, 0.0);
    struct Note {
        double start, length, hz, pan;
    };
    const Note notes[] = {
        {0.00, 0.16, 523.25, 0.3}, {0.14, 0.16, 659.25, 0.5}, {0.28, 0.16, 783.99, 0.7},
        {0.42, 0.30, 1046.50, 0.5}, {0.66, 0.12, 783.99, 0.4}, {0.78, 1.40, 1046.50, 0.5},
        {0.78, 1.40, 659.25, 0.3},  {0.78, 1.40, 783.99, 0.7}, {0.00, 0.40, 130.81, 0.5},
        {0.42, 0.36, 196.00, 0.5},  {0.78, 1.40, 261.63, 0.5},
    };
    for (const Note& note : notes) {
        const std::size_t first = static_cast<std::size_t>(note.start * jingleRate);
        const std::size_t count = static_cast<std::size_t>(note.length * jingleRate);
        for (std::size_t k = 0; k < count && first + k < frames; ++k) {
            const double t = static_cast<double>(k) / jingleRate;
            const double envelope = std::fmin(1.0, t * 200.0) * std::exp(-t * 3.0 / note.length) *
                                    std::fmin(1.0, (note.length - t) * 100.0);
            const double w = 2.0 * pi * note.hz * t;
            const double tone = std::sin(w) + 0.35 * std::sin(2.0 * w) + 0.15 * std::sin(3.0 * w);
            const double v = 0.12 * envelope * tone;
            out[(first + k) * 2] += v * (1.0 - note.pan);
            out[(first + k) * 2 + 1] += v * note.pan;
        }
    }
    normalise(out, 0.45);
    return out;
}

}  // namespace

bool writeSounds(const std::string& dir)
{
    const EngineVoice engines[3][2] = {
        // A smooth four-cylinder.
        {{38.0, {1.0, 0.55, 0.30, 0.18, 0.10, 0.05}, 0.45, 2, 0.20, 0xe0a1u},
         {61.5, {1.0, 0.70, 0.45, 0.30, 0.20, 0.12}, 0.35, 2, 0.25, 0xe0a2u}},
        // A deeper, lumpier big engine.
        {{29.0, {1.0, 0.80, 0.25, 0.35, 0.08, 0.12}, 0.65, 1, 0.30, 0xe1a1u},
         {47.0, {1.0, 0.90, 0.50, 0.40, 0.25, 0.15}, 0.50, 1, 0.35, 0xe1a2u}},
        // A buzzy, high-revving small engine.
        {{46.5, {0.8, 1.0, 0.60, 0.45, 0.35, 0.25}, 0.30, 3, 0.15, 0xe2a1u},
         {78.0, {0.7, 1.0, 0.75, 0.55, 0.45, 0.30}, 0.25, 3, 0.20, 0xe2a2u}},
    };
    bool ok = writeRaw(dir, "crash0.raw", crash(120.0, 45.0, 0.6, 0.0, 0xc0a5u));
    ok = writeRaw(dir, "crash1.raw", crash(180.0, 70.0, 0.5, 0.25, 0xc1a5u)) && ok;
    ok = writeRaw(dir, "skid.raw", skidLoop()) && ok;
    ok = writeRaw(dir, "laprecord.raw", jingle()) && ok;
    for (int car = 0; car < 3; ++car) {
        char name[32];
        std::snprintf(name, sizeof name, "engine%d_idle.raw", car);
        ok = writeRaw(dir, name, engineLoop(engines[car][0])) && ok;
        std::snprintf(name, sizeof name, "engine%d_drive.raw", car);
        ok = writeRaw(dir, name, engineLoop(engines[car][1])) && ok;
    }
    return ok;
}
