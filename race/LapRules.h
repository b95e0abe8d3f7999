#pragma once

#include "race/RaceStanding.h"

#include <cstddef>

struct RigidBody;

// The start line a = lineA at b = lineB; cars are timed where they cross it.
struct StartLine {
    float a = 0.0f;
    float b = 0.0f;
};

// Side of the start line the car's outline is on, from its committed pose:
// 0 outside the start zone, 1 wholly before the line, 2 on or past it.
// Places the body's world outline as the collision pass does.
int startLineSide(RigidBody& body, StartLine line, bool reversed);

// Counts a change from standing.previousSide to side: 1 to 2 is a crossing
// in the racing direction, 2 to 1 backs over the line. Stores side; true
// when lapsReached grew (a new lap starts in this step). previousSide is
// left for the caller to move on after the lap's bookkeeping.
bool countCrossing(RaceStanding& standing, int side);

// "1st" to "4th" for n players at or beyond this lap, "Finished" alone.
const char* positionText(int n, int players);

// Where the "Lap" caption stands left of a lap counter text of this length.
float lapCaptionX(size_t counterLength);

// Results order: finished players by race time, then the rest by laps reached.
bool compareStandings(const RaceStanding& a, const RaceStanding& b);
