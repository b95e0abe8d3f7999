/*
 * Emits exhaust smoke for one player's car. Each call advances that player's particle system by
 * one fixed step and may add one puff at the car's exhaust, turned by the car's heading and
 * jittered by random draws. Puffs come more regularly and live longer while the controller is
 * driving.
 */
#include "core/Random.h"
#include "race/Game.h"

#include <cmath>

namespace {

// Smoke steps run on the effects timer at the physics step length.
const float smokeInterval = 0.01f;

}  // namespace

void Game::smokeStep(int player)
{
    if (player < 0 || size_t(player) >= smoke.size())
        return;
    ParticleSystem& system = smoke[size_t(player)];
    system.update(smokeInterval);
    // Drawn before the checks below, so each call takes one random value even when no puff is
    // emitted.
    const int r0 = randomValue();

    const size_t p = size_t(player);
    if (p >= carBodies.size() || p >= controllers.size() || playerCars[p] < 0 ||
        size_t(playerCars[p]) >= carDefs.size())
        return;
    const bool driving = controllers[p].driving != 0;
    // Driving emits when the update count is a multiple of 5; otherwise a puff needs the first
    // draw below 3276.7, a tenth of 32767.
    const bool emit = driving ? system.updates % 5 == 0 : r0 < 3276.7;
    if (!emit)
        return;

    const CarDef& car = carDefs[size_t(playerCars[p])];
    const float heading = carBodies[p].heading;
    const float c = std::cos(heading);
    const float s = std::sin(heading);
    const float* point = car.exhaustPoint;
    const float* dir = car.exhaustDirection;
    // The turn of glRotatef(heading in degrees, 0, 1, 0).
    const float exhaust[3] = {point[0] * c + point[2] * s, point[1], -point[0] * s + point[2] * c};
    const float direction[3] = {dir[0] * c + dir[2] * s, dir[1], -dir[0] * s + dir[2] * c};

    const float speed = driving ? 1.1f : 0.9f;
    const float lifeFactor = driving ? 1.0f : 0.5f;

    const int r1 = randomValue();
    const int r2 = randomValue();
    const int r3 = randomValue();
    const int r4 = randomValue();
    const int r5 = randomValue();

    Particle puff;
    // Each axis is the turned direction times speed, plus r * 0.2 / 32767 - 0.1, so a draw of 0
    // gives -0.1 and a draw of 32767 gives +0.1.
    puff.velocity[2] = float(direction[2] * speed - 0.1 + r3 * 0.2 / 32767);
    puff.velocity[1] = float(direction[1] * speed - 0.1 + r4 * 0.2 / 32767);
    puff.velocity[0] = float(direction[0] * speed - 0.1 + r5 * 0.2 / 32767);
    for (int i = 0; i < 3; ++i)
        puff.position[i] = exhaust[i] + 0.04f * puff.velocity[i];
    puff.sprite = r2 % 4;
    puff.size = 0.04f;
    puff.growth = 0.3f;
    puff.life = float((0.55 + r1 * 0.1 / 32767) * lifeFactor);
    puff.fade = driving ? 0.6f : 0.3f;
    system.add(puff);
}
