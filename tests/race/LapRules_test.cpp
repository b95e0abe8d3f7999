/*
 * Tests the lap rules. startLineSide places a car body's outline and returns 0 when the car is
 * outside the start-line zone, 1 when it is wholly before the line and 2 when it is on or past it.
 * countCrossing turns a change of side into lap progress on a RaceStanding. positionText,
 * lapCaptionX and compareStandings cover results and captions. Car builds a real RigidBody from a
 * box mesh with its own fixed-step timer. countCrossing sets side, lapCounter and lapsReached but
 * leaves previousSide to the caller.
 */
#include "race/LapRules.h"

#include "physics/FixedStepTimer.h"
#include "physics/RigidBody.h"
#include "tests/support/PhysicsScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// A car 4.0 long (a from -2 to 2 about its position) and 1.8 wide.
struct Car {
    FixedStepTimer timer;
    // Half-extents of 2.0 by 0.9 give the 4.0 by 1.8 box described above.
    Mesh model = boxMesh(2.0f, 0.9f);
    RigidBody body;

    Car(float a, float b, float heading = 0.0f)
    {
        timer.init(0.01f);
        // The body is given this car's own timer and mesh.
        body.init({a, b}, heading, {}, 0.0f, 1255.0f, 3000.0f, &timer, model);
    }
};

TEST(LapRules, SideOfTheLineFromThePlacedOutline)
{
    // The zone is strictly inside X ± 15 along a and inside Z ± 5 along b. Forward, the front edge
    // (a + 2 at heading 0) is compared with X: 37.9 gives 39.9, before the line; 38.0 gives 40.0,
    // on it. Reversed at heading π, the edge facing -a is used: 42.1 - 2 = 40.1 is still before.
    // At a quarter turn the depth is 0.9: 39.0 + 0.9 = 39.9 is before, 39.2 + 0.9 = 40.1 is past.
    const StartLine line{40.0f, 12.0f};
    struct Case {
        float a, b, heading;
        bool reversed;
        int side;
    };
    const Case cases[] = {
        {37.9f, 12.0f, 0.0f, false, 1},   // front at 39.9: wholly before
        {38.0f, 12.0f, 0.0f, false, 2},   // front on the line
        {45.0f, 12.0f, 0.0f, false, 2},   // past it
        {25.0f, 12.0f, 0.0f, false, 0},   // a = X - 15 is outside (strict)
        {55.0f, 12.0f, 0.0f, false, 0},   // a = X + 15 likewise
        {37.0f, 17.0f, 0.0f, false, 0},   // b = Z + 5
        {37.0f, 7.01f, 0.0f, false, 1},
        {42.1f, 12.0f, 3.1415927f, true, 1},  // reversed: rear at 40.1, before the line
        {42.0f, 12.0f, 3.1415927f, true, 2},
        {30.0f, 12.0f, 3.1415927f, true, 2},
        // Turned across the road the car is only 0.9 deep along a.
        {39.0f, 12.0f, 1.5707964f, false, 1},
        {39.2f, 12.0f, 1.5707964f, false, 2},
    };
    for (const Case& c : cases) {
        Car car(c.a, c.b, c.heading);
        EXPECT_EQ(startLineSide(car.body, line, c.reversed), c.side)
            << "a " << c.a << " b " << c.b << " heading " << c.heading << (c.reversed ? " reversed" : "");
    }
}

TEST(LapRules, SidePlacesTheWorldOutlineLikeTheCollisionPass)
{
    Car car(38.5f, 12.0f, 0.3f);
    // Heading 0.3 makes the rotation count. startLineSide leaves its placed outline in
    // worldOutline, and placeWorldOutline must reproduce every point exactly, not just nearly.
    startLineSide(car.body, {40.0f, 12.0f}, false);
    RigidBody& b = car.body;
    std::vector<OutlineEdge> ours = b.worldOutline;
    placeWorldOutline(b);
    ASSERT_EQ(ours.size(), b.worldOutline.size());
    for (size_t k = 0; k < ours.size(); ++k) {
        EXPECT_EQ(ours[k].point.a, b.worldOutline[k].point.a);
        EXPECT_EQ(ours[k].point.b, b.worldOutline[k].point.b);
    }
}

TEST(LapRules, FarLinesReadPastTheLineForEveryCarInTheZone)
{
    // The running extreme starts at -100 (forward) or +100 (reversed).
    Car forward(-158.0f, 0.0f);
    // The car spans -160 to -156, all below the running start of -100, so the extreme stays at
    // -100. That is past the line at -150, so the result is 2 even though the car is short of the
    // line. The reversed case mirrors this.
    EXPECT_EQ(startLineSide(forward.body, {-150.0f, 0.0f}, false), 2);
    Car reversed(158.0f, 0.0f, 3.1415927f);
    EXPECT_EQ(startLineSide(reversed.body, {150.0f, 0.0f}, true), 2);
}

// Only a move from side 1 to side 2 adds a lap, raising lapCounter 1 → 2 and lapsReached with it.
// Moving from 2 back to 1 takes lapCounter down to 0. Any move involving side 0, or staying on one
// side, changes nothing but side.
TEST(LapRules, TransitionTable)
{
    struct Case {
        int previous, side, counter;
        bool grew;
    };
    // From a standing with lapCounter 1 and lapsReached 1.
    const Case cases[] = {
        {1, 2, 2, true},  {2, 1, 0, false}, {0, 2, 1, false}, {2, 0, 1, false},
        {0, 1, 1, false}, {1, 0, 1, false}, {1, 1, 1, false}, {2, 2, 1, false},
    };
    for (const Case& c : cases) {
        RaceStanding s;
        s.lapCounter = 1;
        s.lapsReached = 1;
        s.previousSide = c.previous;
        EXPECT_EQ(countCrossing(s, c.side), c.grew) << c.previous << " -> " << c.side;
        EXPECT_EQ(s.lapCounter, c.counter) << c.previous << " -> " << c.side;
        EXPECT_EQ(s.lapsReached, c.grew ? 2 : 1);
        EXPECT_EQ(s.side, c.side);
        EXPECT_EQ(s.previousSide, c.previous) << "moving on is the caller's";
    }
}

TEST(LapRules, BackingOverTheLineCountsNothingUntilThePassIsMadeGood)
{
    // A default standing starts with lapCounter and lapsReached at 0, as step 0's expectations
    // show.
    RaceStanding s;
    s.previousSide = 1;
    const int sides[] = {1, 2, 1, 2, 1, 2, 2};
    // Step 3 crosses forward again but does not grow: lapCounter only returns to 1, and
    // lapsReached is already 1. Growth happens only when the counter reaches a new highest value.
    const bool grew[] = {false, true, false, false, false, false, false};
    const int counter[] = {0, 1, 0, 1, 0, 1, 1};
    for (size_t i = 0; i < std::size(sides); ++i) {
        EXPECT_EQ(countCrossing(s, sides[i]), grew[i]) << "step " << i;
        EXPECT_EQ(s.lapCounter, counter[i]) << "step " << i;
        // The bool converts to 0 or 1, so the expected laps reached are 0 at step 0 and 1 from the
        // first crossing on.
        EXPECT_EQ(s.lapsReached, 1 - (i == 0)) << "step " << i;
        s.previousSide = s.side;
    }
}

TEST(LapRules, PositionTextsAndCaptionPlaces)
{
    // With one racer the text is "Finished"; with more, the place becomes an ordinal.
    EXPECT_STREQ(positionText(1, 1), "Finished");
    EXPECT_STREQ(positionText(1, 2), "1st");
    EXPECT_STREQ(positionText(2, 2), "2nd");
    EXPECT_STREQ(positionText(3, 4), "3rd");
    EXPECT_STREQ(positionText(4, 4), "4th");
    // The argument is the caption's character count, and each extra character moves it 1.3 left:
    // 15.9, 14.6, 13.3.
    EXPECT_FLOAT_EQ(lapCaptionX(3), 15.9f);  // "3/3"
    EXPECT_FLOAT_EQ(lapCaptionX(4), 14.6f);  // "3/10"
    EXPECT_FLOAT_EQ(lapCaptionX(5), 13.3f);  // "10/10"
}

TEST(LapRules, ResultsOrderIsStable)
{
    auto standing = [](int player, int finished, float raceTime, int lapsReached) {
        RaceStanding s;
        s.player = player;
        s.finished = finished;
        s.raceTime = raceTime;
        s.lapsReached = lapsReached;
        return s;
    };
    struct Case {
        std::vector<RaceStanding> in;
        std::vector<int> order;
    };
    // Finished standings come before unfinished ones. Finished ones sort by lower race time,
    // unfinished ones only by more laps reached. In the second case players 0 and 1 keep their
    // order although player 1's time is lower, and stable_sort keeps players 2 and 3 tied at 60 s.
    const Case cases[] = {
        // Finished by race time first, then the rest by laps reached.
        {{standing(0, 0, 90.0f, 3), standing(1, 1, 80.0f, 4), standing(2, 1, 70.0f, 4), standing(3, 0, 95.0f, 2)},
         {2, 1, 0, 3}},
        // Equal laps reached and equal race times keep player order.
        {{standing(0, 0, 50.0f, 2), standing(1, 0, 40.0f, 2), standing(2, 1, 60.0f, 4), standing(3, 1, 60.0f, 4)},
         {2, 3, 0, 1}},
        {{standing(0, 0, 0.0f, 0), standing(1, 0, 0.0f, 0)}, {0, 1}},
        {{standing(0, 1, 30.0f, 2)}, {0}},
    };
    for (const Case& c : cases) {
        std::vector<RaceStanding> sorted = c.in;
        std::stable_sort(sorted.begin(), sorted.end(), compareStandings);
        std::vector<int> order;
        for (const RaceStanding& s : sorted)
            order.push_back(s.player);
        EXPECT_EQ(order, c.order);
    }
}

}  // namespace
