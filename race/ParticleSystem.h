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

    // Advances the puff by dt seconds; true while it lives.
    bool update(float dt);
};

// The smoke puffs of one player slot.
struct ParticleSystem {
    std::vector<Particle> particles;
    uint32_t updates = 0;

    // Empty, with room for 50 puffs.
    void init();
    // Advances every puff, drops the dead ones (the last takes a dead one's
    // slot) and counts the call.
    void update(float dt);
    void add(const Particle& particle);
};
