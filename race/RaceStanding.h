#pragma once

#include <cstdint>

enum RaceState : int32_t {
    Countdown = 0,
    Racing = 1,
    Results = 2,
};

// One player's progress in the race.
struct RaceStanding {
    int32_t lapCounter = 0;     // net crossings of the start line in the racing direction
    int32_t lapsReached = 0;    // highest lapCounter so far
    float lapTime = 0.0f;
    float bestLap = 0.0f;       // 0 while there is none
    float raceTime = 0.0f;
    int32_t side = 0;           // 0 outside the start zone, 1 before the line, 2 past it
    int32_t previousSide = 0;
    int32_t finished = 0;
    float timeSinceFinish = 0.0f;
    int32_t player = 0;
};
