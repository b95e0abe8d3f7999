/*
 * Steers a car along a centre line read from a ".path" fixture file. load fills path and resets
 * nearest. Each drive call then moves nearest forward by a short search and aims at a point ahead
 * whose distance grows with speed. It also picks a target speed from the bend further on, and
 * counts slow steps in stuck to start a fixed spell of reversing. ahead walks the path as a closed
 * loop from nearest, so drive depends on the path load produced.
 */
#include "tests/support/ScriptedDriver.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Signed angle from u to w, taken as atan2 of the cross and dot products, so its sign follows the
// cross product and its size stays within pi.
float angleBetween(Float2 u, Float2 w)
{
    return std::atan2(cross(u, w), dot(u, w));
}

}  // namespace

bool ScriptedDriver::load(const std::string& contentDir, const std::string& trackModel, bool reversed)
{
    path.clear();
    nearest = 0;
    // "speedway.3dm" gives "speedway"; with no dot, rfind returns npos and substr keeps the whole
    // name.
    const std::string stem = trackModel.substr(0, trackModel.rfind('.'));
    FILE* file = std::fopen((contentDir + "/fixtures/" + stem + ".path").c_str(), "r");
    if (!file)
        return false;
    char line[256];
    while (std::fgets(line, sizeof line, file)) {
        Float2 p;
        float width = 0.0f;
        // Lines starting with '#' are skipped, and a line counts only when all three numbers
        // parse; the width is read and dropped.
        if (line[0] != '#' && std::sscanf(line, "%f %f %f", &p.a, &p.b, &width) == 3)
            path.push_back(p);
    }
    std::fclose(file);
    if (reversed && !path.empty())
        std::reverse(path.begin() + 1, path.end());  // still from the start line
    // Fewer than 10 points is reported as failure, but path keeps what was read.
    return path.size() >= 10;
}

size_t ScriptedDriver::ahead(float distance) const
{
    size_t i = nearest;
    // Walks the path as a loop, wrapping with the modulo, and stops at the first point where the
    // summed segment lengths reach distance.
    for (float d = 0.0f; d < distance;) {
        const size_t next = (i + 1) % path.size();
        d += length(path[next] - path[i]);
        i = next;
    }
    return i;
}

ScriptedDriver::Keys ScriptedDriver::drive(RigidBody& body)
{
    Keys keys;
    if (path.empty()) {
        keys.accelerate = 1;
        return keys;
    }
    const Float2 p = body.position;
    const size_t n = path.size();
    // Only the next 11 points are checked, so nearest moves forward by at most 11 points a step
    // and cannot jump to a distant part of the track that passes close by.
    for (size_t k = 1; k < 12; ++k) {
        const size_t i = (nearest + k) % n;
        if (length(path[i] - p) < length(path[nearest] - p))
            nearest = i;
    }
    const float speed = length(body.velocity);
    // The aim point lies 7 m plus half a second of travel ahead: at 10 m/s that is 12 m.
    const float error = angleBetween(body.direction(), path[ahead(7.0f + 0.5f * speed)] - p);

    // Stuck against a wall or another car: back off, steering the other way.
    stuck = speed < 1.0f ? stuck + 1 : 0;
    // 150 steps of 0.01 s is 1.5 s below 1 m/s before backing off for 100 steps.
    if (stuck > 150 && reversing == 0)
        reversing = 100;
    if (reversing > 0) {
        --reversing;
        stuck = 0;
        keys.brake = 1;
        // Left and right take the opposite signs to forward driving. Clearing stuck keeps it from
        // building up while backing off.
        keys.left = error < 0.0f;
        keys.right = error > 0.0f;
        return keys;
    }

    // Full throttle, lifting before bends: the sharper the bend ahead, the lower the speed.
    const size_t far = ahead(20.0f + 1.2f * speed);
    const size_t next = (nearest + 1) % n;
    // The bend is the angle between the path direction at nearest and at far; for example 0.6 rad
    // selects 12 m/s.
    const float bend = std::fabs(angleBetween(path[next] - path[nearest], path[(far + 1) % n] - path[far]));
    const float wanted = bend > 0.9f ? 9.0f : bend > 0.5f ? 12.0f : bend > 0.25f ? 17.0f : 1000.0f;
    // Between wanted and wanted + 1.5 neither key is set, which gives a band where the car coasts
    // instead of switching every step.
    if (speed > wanted + 1.5f) {
        keys.accelerate = 1;
        keys.brake = 1;
    } else if (speed < wanted) {
        keys.accelerate = 1;
    }
    // The 0.02 rad dead zone stops small errors from flipping the steering each step.
    keys.left = error > 0.02f;
    keys.right = error < -0.02f;
    return keys;
}
