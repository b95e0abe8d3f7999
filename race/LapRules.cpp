/*
 * Turns a car's pose into a side of the start line, counts side changes as laps, and supplies the
 * HUD texts, the caption position and the results order. The frame code calls startLineSide and
 * then countCrossing on each physics step.
 */
#include "race/LapRules.h"

#include "physics/CollisionWorld.h"
#include "physics/RigidBody.h"

#include <algorithm>

int startLineSide(RigidBody& body, StartLine line, bool reversed)
{
    const Float2 p = body.position;
    // The timed zone runs 15 either way along a and 5 either way along b from the line point.
    // Outside it the side is 0, and no crossing is counted against a 0.
    if (!(p.a > line.a - 15.0f && p.a < line.a + 15.0f && p.b > line.b - 5.0f && p.b < line.b + 5.0f))
        return 0;
    placeWorldOutline(body);
    const size_t n = std::min(body.outline.size(), body.worldOutline.size());
    // The running extreme starts at +-100, not at infinity.
    if (reversed) {
        float m = 100.0f;
        for (size_t k = 0; k < n; ++k)
            m = std::min(m, body.worldOutline[k].point.a);
        // Reversed cars race toward smaller a. The car is wholly before the line only while its
        // lowest outline a is still above line.a. With line.a 40 and a lowest point of 41, the
        // side is 1; with 39.5 it is 2.
        return m > line.a ? 1 : 2;
    }
    float m = -100.0f;
    for (size_t k = 0; k < n; ++k)
        m = std::max(m, body.worldOutline[k].point.a);
    return m < line.a ? 1 : 2;
}

bool countCrossing(RaceStanding& standing, int side)
{
    standing.side = side;
    if (standing.previousSide == 1 && side == 2) {
        ++standing.lapCounter;
        // Backing over the line lowers lapCounter. A car that reverses and then drives over the
        // line again gets back to its old count, and lapsReached does not grow.
        if (standing.lapCounter > standing.lapsReached) {
            standing.lapsReached = standing.lapCounter;
            return true;
        }
    } else if (standing.previousSide == 2 && side == 1) {
        --standing.lapCounter;
    }
    return false;
}

const char* positionText(int n, int players)
{
    switch (n) {
    case 1:
        return players == 1 ? "Finished" : "1st";
    case 2:
        return "2nd";
    case 3:
        return "3rd";
    case 4:
        return "4th";
    default:
        return "";
    }
}

float lapCaptionX(size_t counterLength)
{
    if (counterLength <= 3)
        return 15.9f;
    return counterLength == 4 ? 14.6f : 13.3f;
}

bool compareStandings(const RaceStanding& a, const RaceStanding& b)
{
    const bool aDone = a.finished != 0;
    const bool bDone = b.finished != 0;
    if (aDone && bDone)
        return a.raceTime < b.raceTime;
    if (aDone != bDone)
        return aDone;
    return a.lapsReached > b.lapsReached;
}
