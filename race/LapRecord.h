#pragma once

#include <cstdint>

// One ghost sample: ground position, body heading and drawn steering angle.
struct GhostSample {
    float a = 0.0f;
    float b = 0.0f;
    float heading = 0.0f;
    float steering = 0.0f;
};

// The best lap of one track and direction with its ghost samples, as stored
// in the per-user folder.
struct LapRecord {
    uint32_t magic = 0;      // 104
    int32_t track = 0;
    uint32_t reversed = 0;
    uint32_t car = 0;
    uint32_t paint = 0;
    float seconds = 0.0f;
    int32_t capacity = 0;    // 1800 with a sample buffer
    int32_t count = 0;
    GhostSample* samples = nullptr;  // owned, capacity entries, or null
};
