#pragma once

// Hands out fixed-length steps from the frame times added to it.
struct FixedStepTimer {
    float accumulated = 0.0f;  // seconds added and not yet consumed by steps
    float interval = 0.0f;     // step length in seconds

    void init(float stepLength);
    void add(float seconds);
    // Takes one interval when a whole one is due; false (and no change) otherwise,
    // NaN included.
    bool step();
};
