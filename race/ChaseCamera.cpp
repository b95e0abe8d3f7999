#include "race/ChaseCamera.h"

#include "physics/CollisionWorld.h"
#include "physics/FixedStepTimer.h"

#include <GL/gl.h>

#include <cmath>

namespace {

constexpr float followRate = 1.5f;
constexpr double pi = 3.141592653589793;
constexpr double twoPi = 6.283185307179586;
constexpr float sideOffset = 0.15f;
constexpr float degreesPerRadian = 57.29578f;

// from moved toward to by rate x sqrt(gap) x time, never past to.
float follow(float from, float to, float time)
{
    if (from < to) {
        const float moved = from + followRate * std::sqrt(to - from) * time;
        return moved > to ? to : moved;
    }
    if (from > to) {
        const float moved = from - followRate * std::sqrt(from - to) * time;
        return moved < to ? to : moved;
    }
    return from;
}

}  // namespace

void ChaseCamera::init(float wantedDistance, float eyeHeight, float startHeading, float pitchDegrees,
                       const float* committedHeading, const float* drawnHeading, const float* drawnPosition,
                       const FixedStepTimer* stepTimer, const CollisionWorld* collisionWorld)
{
    desiredDistance = wantedDistance;
    height = eyeHeight;
    smoothedHeading = startHeading;
    yaw = startHeading;
    pitch = pitchDegrees;
    followedHeading = committedHeading;
    renderHeading = drawnHeading;
    renderPosition = drawnPosition;
    timer = stepTimer;
    world = collisionWorld;
    wallGap = 0.1f;
}

void ChaseCamera::update(bool step)
{
    if (step) {
        const float h = *followedHeading;
        float s = follow(smoothedHeading, h, timer->interval);
        // The move above never looks for the shorter way round; this keeps
        // the lag within half a turn.
        if (s > h + pi)
            s = float(s - twoPi);
        else if (s < h - pi)
            s = float(s + twoPi);
        smoothedHeading = s;
        return;
    }

    yaw = follow(smoothedHeading, *renderHeading, timer->accumulated);
    distance = desiredDistance;
    if (!world)
        return;

    const float length = desiredDistance + wallGap;
    const float p = renderPosition[0];
    const float q = renderPosition[1];
    const float c = std::cos(yaw);
    const float s = std::sin(yaw);
    const Float2 ray{-length * c, -length * s};
    const Float2 starts[2] = {{p - sideOffset * s, q + sideOffset * c}, {p + sideOffset * s, q - sideOffset * c}};

    // Samples along the centre line, no further apart than one grid margin
    // twice over, so every cell the rays cross is looked at. A tiny margin
    // asks for very many: a million still finds every wall of a sane grid.
    constexpr double mostSamples = 1.0e6;
    const double wanted = std::floor(double(length) / (2.0 * double(world->margin))) + 1.0;
    const int samples = wanted > mostSamples ? int(mostSamples) : wanted >= 1.0 ? int(wanted) : 1;

    bool hit = false;
    float nearest = 0.0f;
    int32_t previousCell = -1;
    for (int k = 0; k < samples; ++k) {
        const float d = (float(k) + 0.5f) * length / float(samples);
        const int32_t cell = world->cellAt(Float2{p - d * c, q - d * s});
        const bool skip = cell < 0 || cell == previousCell;
        previousCell = cell;
        if (skip)
            continue;
        const GridCell& gridCell = world->cells[size_t(cell)];
        for (uint32_t i = 0; i < gridCell.edgeCount && i < gridCell.edges.size(); ++i) {
            const OutlineEdge& edge = *gridCell.edges[i];
            const float denominator = cross(edge.vector, ray);
            if (denominator == 0.0f)
                continue;
            for (const Float2& start : starts) {
                const Float2 offset = start - edge.point;
                const float f = cross(offset, ray) / denominator;
                const float w = cross(offset, edge.vector) / denominator;
                if (f >= 0.0f && f <= 1.0f && w >= 0.0f && w <= 1.0f && (!hit || w < nearest)) {
                    hit = true;
                    nearest = w;
                }
            }
        }
    }
    // No lower bound: a wall right behind the car puts the eye in front of it.
    if (hit)
        distance = nearest * length - wallGap;
}

void ChaseCamera::apply() const
{
    const float p = renderPosition[0];
    const float q = renderPosition[1];
    glLoadIdentity();
    glRotatef(-pitch, 1.0f, 0.0f, 0.0f);
    glTranslatef(0.0f, 0.0f, -distance);
    glRotatef(180.0f - yaw * degreesPerRadian, 0.0f, 1.0f, 0.0f);
    glTranslatef(-q, -height, -p);
}
