#pragma once

#include <cstdint>
#include <vector>

// One smoke puff.
struct Particle {
    float position[3] = {};   // offset from the car's drawn ground position, GL frame
    float velocity[3] = {};
    int32_t sprite = 0;       // quarter turns of the smoke texture
    float size = 0.0f;        // half size of the quad
    float growth = 0.0f;
    float life = 0.0f;        // also the alpha
    float fade = 0.0f;
};

// The smoke puffs of one player slot.
struct ParticleSystem {
    std::vector<Particle> particles;
    uint32_t updates = 0;
};
