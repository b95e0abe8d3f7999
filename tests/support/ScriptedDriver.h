#pragma once

#include "physics/Float2.h"
#include "physics/RigidBody.h"

#include <string>
#include <vector>

// Drives a race car round a generated track by its centre line: steers for a
// point ahead on the line, keeps the throttle down except before bends, and
// backs off when it is stuck. One call per 0.01 s step. Shared by the race
// benchmark and the scripted-race test.
struct ScriptedDriver {
    // One control set, 0 or 1 each.
    struct Keys {
        unsigned char left = 0, right = 0, brake = 0, accelerate = 0;
    };

    std::vector<Float2> path;  // from the start line in the racing direction
    size_t nearest = 0;
    int stuck = 0;      // steps below 1 m/s
    int reversing = 0;  // steps of backing off left

    // The line the content generator wrote beside a track model ("speedway.3dm"),
    // turned round for a reversed race; false when it is missing.
    bool load(const std::string& contentDir, const std::string& trackModel, bool reversed);
    Keys drive(RigidBody& body);

private:
    size_t ahead(float distance) const;  // the path point that far on from the nearest
};
