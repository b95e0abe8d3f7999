#pragma once

#include <cmath>
#include <cstdint>

// Deterministic hash noise for the generated pictures (fixed seeds, so the
// same source always gives the same files).
inline uint32_t noiseHash(uint32_t x)
{
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

inline float latticeValue(int x, int y, uint32_t seed)
{
    const uint32_t h = noiseHash(uint32_t(x) * 0x9e3779b1U ^ noiseHash(uint32_t(y) + seed * 0x85ebca6bU));
    return float(h & 0xffffff) / float(0x1000000);
}

// Smooth value noise in 0..1 that repeats every `period` lattice cells.
inline float valueNoise(float x, float y, int period, uint32_t seed)
{
    const float fx = std::floor(x), fy = std::floor(y);
    const int ix = int(fx), iy = int(fy);
    float tx = x - fx, ty = y - fy;
    tx = tx * tx * (3.0f - 2.0f * tx);
    ty = ty * ty * (3.0f - 2.0f * ty);
    auto at = [&](int cx, int cy) {
        cx %= period;
        cy %= period;
        if (cx < 0) cx += period;
        if (cy < 0) cy += period;
        return latticeValue(cx, cy, seed);
    };
    const float a = at(ix, iy) + (at(ix + 1, iy) - at(ix, iy)) * tx;
    const float b = at(ix, iy + 1) + (at(ix + 1, iy + 1) - at(ix, iy + 1)) * tx;
    return a + (b - a) * ty;
}

// Several octaves of value noise over a picture of `size` pixels that tiles.
inline float tiledNoise(float px, float py, int size, int baseCells, int octaves, uint32_t seed)
{
    float sum = 0.0f, weight = 0.0f, amplitude = 1.0f;
    int cells = baseCells;
    for (int o = 0; o < octaves; ++o) {
        sum += amplitude * valueNoise(px * cells / size, py * cells / size, cells, seed + uint32_t(o) * 1013U);
        weight += amplitude;
        amplitude *= 0.5f;
        cells *= 2;
    }
    return sum / weight;
}

// Sequence of pseudo-random numbers for placing scenery.
class NoiseRandom {
public:
    explicit NoiseRandom(uint32_t seed) : state_(seed) {}
    uint32_t next() { return state_ = noiseHash(state_ + 0x6d2b79f5U); }
    float uniform() { return float(next() & 0xffffff) / float(0x1000000); }
    float range(float lo, float hi) { return lo + (hi - lo) * uniform(); }

private:
    uint32_t state_;
};
