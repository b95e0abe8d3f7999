#include "race/ParticleSystem.h"

#include <cmath>

bool Particle::update(float dt)
{
    for (int i = 0; i < 3; ++i)
        position[i] += dt * velocity[i];
    const float speed = std::sqrt(velocity[0] * velocity[0] + velocity[1] * velocity[1] +
                                  velocity[2] * velocity[2]);
    float d[3] = {velocity[0] / speed, velocity[1] / speed, velocity[2] / speed};
    // A standing puff has no direction of its own: it starts drifting along -z.
    if (!std::isfinite(d[0]) || !std::isfinite(d[1]) || !std::isfinite(d[2])) {
        d[0] = 0.0f;
        d[1] = 0.0f;
        d[2] = 1.0f;
    }
    for (int i = 0; i < 3; ++i)
        velocity[i] -= dt * d[i];
    size += dt * growth;
    if (size > position[1])
        position[1] = size;
    life -= dt * fade;
    return life > 0.0f;
}

void ParticleSystem::init()
{
    particles.clear();
    particles.reserve(50);
}

void ParticleSystem::update(float dt)
{
    size_t i = 0;
    while (i < particles.size()) {
        if (particles[i].update(dt)) {
            ++i;
            continue;
        }
        // The last puff moves into the slot and is advanced there in turn.
        particles[i] = particles.back();
        particles.pop_back();
    }
    ++updates;
}

void ParticleSystem::add(const Particle& particle)
{
    particles.push_back(particle);
}
