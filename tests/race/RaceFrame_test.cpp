// The race frame's rules on a race built by hand (no window, no sound
// device): clocks and phases, the step loop, lap counting and records.

#include "race/Game.h"

#include "race/Countdown.h"
#include "race/LapRules.h"
#include "tests/support/PhysicsScene.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Colour passed to every HUD and results label.
const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};

// The straight of a ring two tiles wide: a from 0 to 160 at b 0 to 20.
const std::vector<std::string> kRing = {
    "################", "################", "##..........####", "##..........####", "##......########",
    "##......########", "##..........####", "##..........####", "################", "################",
};

// The start line sits at a 60, b 10; the constructor stores it in the track mesh's pivot 1 with b
// as the first component and a as the third.
constexpr float lineA = 60.0f;
constexpr float lineB = 10.0f;

// What set-up and start leave behind, made without content files: cars 4.0
// long with a rear-wheel pivot at height 0.3, on the grid before a start line
// at (60, 10), in the countdown.
struct HandRace {
    TempHome home;
    Font font;  // no glyphs: labels keep their texts, drawn or not
    Mesh carModel;
    Game game{};

    explicit HandRace(int players = 1)
    {
        // at() puts the body centre 2.0 behind the car's front, matching the 4.0 length given
        // above.
        carModel = boxMesh(2.0f, 0.9f);
        // Resized to five so that index 4, the rear-wheel pivot, exists; its height 0.3 is the
        // wheel radius that WheelsTurnWithTravel divides by.
        carModel.pivots.resize(5);
        carModel.pivots[4] = {0.0f, 0.3f, -1.14f};

        game.players = players;
        // Three laps, so the lap label reads "1/3" after the first crossing.
        game.laps = 3;
        game.trackMesh = std::make_unique<Mesh>(tileTrackMesh(kRing, 10.0f));
        game.trackMesh->pivots[1] = {lineB, 0.0f, lineA};
        // Both timers step in 0.01 s intervals: a 0.1 s frame runs 10 steps and 0.5 s of effects
        // runs 50 smoke updates.
        game.physicsTimer.init(0.01f);
        game.effectsTimer.init(0.01f);
        // Bodies are sized before any address is taken, and nothing resizes them afterwards, so
        // the pointers stored in bodyList and in the cameras stay valid.
        game.carBodies.resize(size_t(players));
        game.controllers.resize(size_t(players));
        game.carSounds.resize(size_t(players));
        // Smoke and recordings always get four slots, whatever the player count.
        game.smoke.resize(4);
        game.recordings.resize(4);
        for (LapRecord& r : game.recordings)
            r.init(true);
        game.lapRecord = std::make_unique<LapRecord>();
        game.lapRecord->init(true);
        // Grid slots two abreast: players 0 and 1 at a 57.9 (front 59.9, just short of the line)
        // with b 12.5 and 7.5, and players 2 and 3 one row back at a 47.9.
        for (int p = 0; p < players; ++p) {
            game.carMeshes[p] = std::make_unique<Mesh>(carModel);
            RigidBody& body = game.carBodies[size_t(p)];
            body.init({lineA - 2.1f - 10.0f * float(p / 2), p % 2 ? 7.5f : 12.5f}, 0.0f, {}, 0.0f, 1255.0f,
                      3000.0f, &game.physicsTimer, carModel);
            game.controllers[size_t(p)].init(1.24f, 0.58f, -1.14f, 0.58f, &body);
            game.bodyList.push_back(&body);
        }
        // build receives only data(), with no count, so the trailing nullptr marks the end of the
        // body list.
        game.bodyList.push_back(nullptr);
        game.collisionWorld = std::make_unique<CollisionWorld>();
        // The world is built after every body is listed; the cameras below take a pointer to it,
        // so they must come after this call.
        game.collisionWorld->build(8.0f, 3.0f, *game.trackMesh, game.bodyList.data());
        for (int p = 0; p < players; ++p) {
            RigidBody& body = game.carBodies[size_t(p)];
            // The chase and countdown cameras follow the same body heading and render position.
            for (ChaseCamera* c : {&game.chaseCameras[p], &game.countdownCameras[p]})
                c->init(6.0f, 2.2f, 0.0f, -8.0f, &body.heading, &body.renderHeading, &body.renderPosition.a,
                        &game.physicsTimer, game.collisionWorld.get());
        }
        // All four slots are set up even with fewer players, because labels, standings and notice
        // timers are indexed up to four.
        for (int p = 0; p < 4; ++p) {
            for (TextBlock& label : game.hudLabels[p])
                label.init(30, 2, 1.0f, -1, -1, font, white);
            // Side 1 is the side before the line, as before() leaves it, so a car starting on the
            // grid counts its first forward crossing.
            game.standings[p].previousSide = 1;
            game.standings[p].player = p;
            // -1 means no record notice; a new record sets it to 10.08.
            game.recordNoticeTimers[p] = -1.0f;
        }
        for (TextBlock& label : game.resultsLabels)
            label.init(30, 4, 1.0f, -1, -1, font, white);
        game.raceState = Countdown;
        // State as left by set-up and start: counting down with the go flag already raised.
        game.goShown = 1;
    }

    RigidBody& body(int p) { return game.carBodies[size_t(p)]; }
    // Label 5 holds lap times line by line, label 7 the laps as "n/laps", and label 9 the position
    // or "Finished".
    const char* label(int p, int k, uint32_t line = 0) { return game.hudLabels[p][k].lineText(line); }

    void racing()
    {
        game.raceState = Racing;
        // 6.0 is the clock value at which the countdown ends, so racing() skips it entirely.
        game.countdownClock = 6.0f;
    }
    // One lap-rule pass with the car's front at a.
    void at(int p, float front)
    {
        // Each call is one lap-rule pass, and each pass adds 0.01 to the lap and race clocks. b 10
        // is the middle of the straight's 0 to 20 width.
        body(p).position = {front - 2.0f, 10.0f};
        game.applyLapRules(p);
    }
    // Front at 52, eight short of the line.
    void before(int p) { at(p, lineA - 8.0f); }
    // Front at 61, just past the line.
    void cross(int p) { at(p, lineA + 1.0f); }
    // The rest of a lap that the last pass started by crossing the line:
    // out of the zone and back before the line, so that the next cross()
    // ends a lap of `steps` steps.
    void lap(int p, int steps)
    {
        // A lap of n steps is n-2 passes far past the line plus one before() pass, and the
        // following cross() is the nth; lap(0, 1500) therefore makes 1498 + 1 + 1 passes.
        for (int s = 0; s < steps - 2; ++s)
            at(p, 120.0f);
        before(p);
    }
};

// 0.01 added n times, as the lap clock adds it.
float stepsOf(int n)
{
    float t = 0.0f;
    // Summed step by step because n times 0.01 rounds differently in float, and the lap times are
    // compared exactly.
    for (int i = 0; i < n; ++i)
        t += 0.01f;
    return t;
}

std::string recordFile(const HandRace& r, const char* name = "speedway.kvr")
{
    // Empty when no record has been written, as RecordsBeatOnlyByAFasterLap expects.
    return TempHome::readFile(r.home.gameFolder() + "/" + name);
}

TEST(RaceFrame, CountdownRunsNoStepsAndRacesFromTheEndOfItsLastFrame)
{
    HandRace r;
    const Float2 start = r.body(0).position;
    // Throttle held through the countdown, to show that the car still does not move.
    r.game.controls[0].accelerate = 1;
    for (int frame = 0; frame < 59; ++frame) {
        EXPECT_EQ(r.game.advance(0.1f), 0);
        r.game.enterRacingIfDue();
    }
    EXPECT_EQ(r.game.raceState, Countdown);
    EXPECT_NEAR(r.game.countdownClock, 5.9f, 1e-4f);
    // Countdown frames bank no physics time, so no burst of steps follows the start.
    EXPECT_EQ(r.game.physicsTimer.accumulated, 0.0f) << "no backlog of steps";
    EXPECT_EQ(r.game.countdownCameras[0].distance, countdownDistance(r.game.countdownClock));
    EXPECT_EQ(r.game.countdownCameras[0].yaw, countdownYaw(r.game.countdownClock, false));

    // The frame that reaches 6.0 still steps nothing; racing begins after it.
    EXPECT_EQ(r.game.advance(0.11f), 0);
    EXPECT_EQ(r.game.raceState, Countdown);
    r.game.enterRacingIfDue();
    EXPECT_EQ(r.game.raceState, Racing);
    EXPECT_EQ(r.body(0).position.a, start.a);
    const float clock = r.game.countdownClock;
    // The first racing frame of 0.1 s runs ten 0.01 steps, and only now does the held throttle
    // move the car.
    EXPECT_EQ(r.game.advance(0.1f), 10);
    EXPECT_GT(r.body(0).position.a, start.a);
    EXPECT_EQ(r.game.countdownClock, clock) << "the clock stops with the countdown";
}

TEST(RaceFrame, OneLongFrameEndsTheCountdown)
{
    HandRace r;
    r.game.advance(1.0f);
    r.game.advance(1.0f);
    r.game.advance(1.0f);
    r.game.advance(1.0f);
    r.game.advance(1.0f);
    r.game.enterRacingIfDue();
    EXPECT_EQ(r.game.raceState, Countdown);
    // The clock jumps from 5.0 straight to 6.0, so countdownNumber reports no text at all.
    r.game.advance(1.0f);  // 5.0 to 6.0 in one frame: "1" is never due
    EXPECT_EQ(countdownNumber(r.game.countdownClock).text, nullptr);
    r.game.enterRacingIfDue();
    EXPECT_EQ(r.game.raceState, Racing);
}

TEST(RaceFrame, GoFadesOverTheFirstSecondOfRacing)
{
    HandRace r;
    r.racing();
    r.game.advance(0.25f);
    EXPECT_TRUE(r.game.goShown);
    // 0.25 s into the race, the go alpha has faded to 1 - 0.25 = 0.75.
    EXPECT_FLOAT_EQ(goAlpha(r.game.goClock), 0.75f);
    r.game.advance(0.75f);
    EXPECT_TRUE(r.game.goShown) << "1.0 is not past 1.0";
    r.game.advance(0.01f);
    EXPECT_FALSE(r.game.goShown);
    const float clock = r.game.goClock;
    // Once the go sign is hidden, its clock no longer advances.
    r.game.advance(0.5f);
    EXPECT_EQ(r.game.goClock, clock);
}

TEST(RaceFrame, PauseFreezesEverything)
{
    HandRace r(2);
    r.racing();
    r.game.controls[0].accelerate = 1;
    r.game.recordNoticeTimers[1] = 4.0f;
    // Thirty frames of an uneven 0.0137 s leave fractional leftovers in both timers, so any change
    // while paused would be visible.
    for (int i = 0; i < 30; ++i)
        r.game.advance(0.0137f);
    r.game.pauseMenu.open = 1;

    const Game& g = r.game;
    const float physics = g.physicsTimer.accumulated, effects = g.effectsTimer.accumulated;
    const float go = g.goClock, ghost = g.ghostClock, notice = g.recordNoticeTimers[1];
    const Float2 drawn = g.carBodies[0].renderPosition, position = g.carBodies[0].position;
    const float yaw = g.chaseCameras[0].yaw, distance = g.chaseCameras[0].distance;
    const size_t puffs = g.smoke[0].particles.size();
    const uint32_t smokeSteps = g.smoke[0].updates;
    const float raceTime = g.standings[0].raceTime;
    // Twenty paused half-seconds, ten seconds in all, outlast the 4.0 notice and the go fade, yet
    // every value checked below must stay put.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(r.game.advance(0.5f), 0);
    EXPECT_EQ(g.physicsTimer.accumulated, physics);
    EXPECT_EQ(g.effectsTimer.accumulated, effects);
    EXPECT_EQ(g.goClock, go);
    EXPECT_EQ(g.ghostClock, ghost);
    EXPECT_EQ(g.recordNoticeTimers[1], notice);
    EXPECT_EQ(g.carBodies[0].renderPosition.a, drawn.a);
    EXPECT_EQ(g.carBodies[0].position.a, position.a);
    EXPECT_EQ(g.chaseCameras[0].yaw, yaw);
    EXPECT_EQ(g.chaseCameras[0].distance, distance);
    EXPECT_EQ(g.smoke[0].particles.size(), puffs);
    EXPECT_EQ(g.smoke[0].updates, smokeSteps);
    EXPECT_EQ(g.standings[0].raceTime, raceTime);

    // The countdown stands still too.
    HandRace c;
    c.game.advance(2.0f);
    c.game.pauseMenu.open = 1;
    c.game.advance(1.0f);
    EXPECT_EQ(c.game.countdownClock, 2.0f);
}

TEST(RaceFrame, SmokeAndExtrapolationRunInEveryPhase)
{
    HandRace r;
    r.game.advance(0.5f);
    // Fifty 0.01 effect steps in 0.5 s even before racing; the results screen adds 30 more, making
    // 80.
    EXPECT_EQ(r.game.smoke[0].updates, 50u) << "idling cars smoke in the countdown";
    r.game.showResults();
    r.game.advance(0.3f);
    EXPECT_EQ(r.game.smoke[0].updates, 80u);
    EXPECT_EQ(r.game.advance(0.3f), 0) << "no steps in the results";
}

TEST(RaceFrame, FinishedCarThrottlesBrakesThenRolls)
{
    HandRace r;
    r.racing();
    r.body(0).position = {20.0f, 10.0f};
    // Accelerate and brake held with steering; once a car has finished, these inputs are ignored.
    r.game.controls[0] = {1, 0, 1, 0};  // the player holds brake and left: ignored
    r.game.standings[0].finished = 1;
    r.game.finishedCount = 1;
    r.game.controllers[0].steerInput = 0.0f;
    float speed = 0.0f;
    // 50 steps of 0.01 bring timeSinceFinish to about 0.5, which is the length of the throttle
    // phase.
    for (int s = 0; s < 50; ++s)
        r.game.advance(0.01f);
    EXPECT_NEAR(r.game.standings[0].timeSinceFinish, 0.5f, 0.011f);
    EXPECT_GT(r.body(0).velocity.a, 0.5f) << "throttle for 0.5 s";
    EXPECT_EQ(r.game.controllers[0].steerInput, 0.0f) << "steering stays as at the finish";
    speed = r.body(0).velocity.a;
    // A further second of steps falls in the braking phase, so speed drops below its value at 0.5
    // s.
    for (int s = 0; s < 100; ++s)
        r.game.advance(0.01f);
    EXPECT_LT(r.body(0).velocity.a, speed) << "then brakes";
    EXPECT_EQ(r.game.raceState, Racing);
}

TEST(RaceFrame, ResultsFiveSecondsAfterTheLastFinisherInsideTheStepLoop)
{
    HandRace r(2);
    r.racing();
    // Both cars sit far from the line at a 20, so the lap rules do nothing, and they are 5 apart
    // in b.
    r.body(0).position = r.body(1).position = {20.0f, 10.0f};
    r.body(1).position.b = 15.0f;
    for (int p = 0; p < 2; ++p) {
        r.game.standings[p].finished = 1;
        r.game.standings[p].lapsReached = 1;
    }
    r.game.finishedCount = 2;
    r.game.standings[0].timeSinceFinish = 7.0f;
    r.game.standings[1].timeSinceFinish = 4.985f;  // 5.0 after two more steps
    r.game.stepCounters[0] = 5;
    // 0.045 makes four steps due. Player 1 reaches 4.985 + 0.01 + 0.01 = 5.005 on the second step,
    // so the loop ends there and returns 2; the timer is left at 0.045 - 0.03 = 0.015.
    r.game.physicsTimer.accumulated = 0.045f;  // four steps due
    EXPECT_EQ(r.game.advance(0.0f), 2);
    EXPECT_EQ(r.game.raceState, Results);
    EXPECT_EQ(r.game.stepCounters[0], 7) << "the last step completes, ghost recording included";
    EXPECT_NEAR(r.game.physicsTimer.accumulated, 0.015f, 1e-6f) << "one more interval was taken and spent";
    // The Game's own standings keep player order.
    EXPECT_EQ(r.game.standings[0].player, 0);
    EXPECT_EQ(r.game.standings[1].player, 1);
}

TEST(RaceFrame, GhostSamplesEveryTenthStepOfTheRunningLap)
{
    HandRace r;
    r.racing();
    r.game.controls[0].accelerate = 1;
    // Starting 5 further back keeps the first crossing out of the first 25 steps.
    r.body(0).position.a -= 5.0f;
    LapRecord& recording = r.game.recordings[0];
    for (int s = 0; s < 25; ++s)
        r.game.advance(0.01f);
    EXPECT_EQ(r.game.standings[0].lapsReached, 0);
    EXPECT_EQ(recording.count, 0) << "nothing before the first crossing";
    while (r.game.standings[0].lapsReached == 0)
        r.game.advance(0.01f);
    // The crossing step resets the counter and takes sample 0.
    EXPECT_EQ(recording.count, 1);
    EXPECT_EQ(recording.samples[0].a, r.body(0).position.a);
    EXPECT_EQ(r.game.stepCounters[0], 1);
    int steps = 1;
    while (steps < 35)
        steps += r.game.advance(0.01f);
    EXPECT_EQ(recording.count, 4);  // steps 0, 10, 20, 30 of the lap
    EXPECT_EQ(r.game.stepCounters[0], steps);

    // One slot left: the next tenth step fills it, and later samples are dropped.
    recording.count = recording.capacity - 1;
    while (steps < 75)
        steps += r.game.advance(0.01f);
    EXPECT_EQ(recording.count, recording.capacity) << "a full recording takes no more";
}

TEST(RaceFrame, WheelsTurnWithTravel)
{
    HandRace r;
    r.racing();
    r.body(0).velocity = {10.0f, 0.0f};
    r.game.advance(0.01f);
    // The rim travels 10 * 0.01 = 0.1 per step over a circumference of 2π * 0.3 ≈ 1.885, which
    // gives about 19.1 degrees.
    const float expected = 10.0f * 0.01f * float(360.0 / (2.0 * 3.141592653589793 * 0.3));
    EXPECT_NEAR(r.game.wheelSpin[0], expected, 0.05f);

    HandRace slow;
    slow.racing();
    slow.body(0).velocity = {0.09f, 0.0f};
    slow.game.advance(0.01f);
    // 0.09 squared is 0.0081, below the 0.01 threshold, so the wheel does not turn.
    EXPECT_EQ(slow.game.wheelSpin[0], 0.0f) << "squared speed at most 0.01";
}

TEST(RaceFrame, LapTimeCountsSteps)
{
    HandRace r;
    r.racing();
    r.before(0);
    EXPECT_EQ(r.game.standings[0].side, 1);
    EXPECT_EQ(r.game.standings[0].lapsReached, 0);
    r.cross(0);
    EXPECT_EQ(r.game.standings[0].lapsReached, 1);
    EXPECT_STREQ(r.label(0, 7), "1/3");
    EXPECT_STREQ(r.label(0, 9), "");
    r.lap(0, 1500);
    r.cross(0);
    const RaceStanding& s = r.game.standings[0];
    EXPECT_EQ(s.lapsReached, 2);
    EXPECT_EQ(r.game.recordings[0].seconds, stepsOf(1500));
    EXPECT_EQ(s.bestLap, stepsOf(1500));
    EXPECT_NEAR(s.lapTime, 0.01f, 1e-7f) << "the crossing step starts the new lap";
    // 1502 passes at 0.01 each: before, the first cross, 1499 lap passes and the last cross.
    EXPECT_NEAR(s.raceTime, 15.02f, 1e-3f) << "every step of the race, the first included";
    EXPECT_STREQ(r.label(0, 5, 0), formatRaceTime(stepsOf(1500)));
    EXPECT_STREQ(r.label(0, 7), "2/3");
    EXPECT_FLOAT_EQ(r.game.hudLabels[0][3].x, 15.9f);
    EXPECT_FLOAT_EQ(r.game.hudLabels[0][3].y, 14.0f);
    // The ghost clock is back at zero after the finished lap.
    EXPECT_EQ(r.game.ghostClock, 0.0f);
}

TEST(RaceFrame, BackingOverTheLineCountsNoLap)
{
    HandRace r;
    r.racing();
    r.cross(0);  // lap 1 starts
    r.before(0);  // backs over
    EXPECT_EQ(r.game.standings[0].lapCounter, 0);
    r.cross(0);  // forward again
    EXPECT_EQ(r.game.standings[0].lapsReached, 1);
    // Passes cross, before, cross give 0.03 without restarting the lap.
    EXPECT_NEAR(r.game.standings[0].lapTime, 0.03f, 1e-6f) << "the lap time keeps running";

    // Entering the zone already past the line counts nothing.
    HandRace e;
    e.racing();
    e.at(0, 120.0f);
    // The car arrives from 120, already beyond the line, so moving to 63 crosses nothing.
    e.at(0, lineA + 3.0f);
    EXPECT_EQ(e.game.standings[0].lapsReached, 0);
}

TEST(RaceFrame, RecordsBeatOnlyByAFasterLap)
{
    HandRace r;
    r.racing();
    r.game.recordAvailable = 1;
    // The stored record equals a 1500-step lap, so only 1499 steps or fewer can beat it.
    r.game.lapRecord->seconds = stepsOf(1500);
    r.before(0);
    r.cross(0);
    r.lap(0, 1500);
    r.cross(0);
    EXPECT_EQ(r.game.standings[0].lapsReached, 2);
    EXPECT_EQ(r.game.recordNoticeTimers[0], -1.0f) << "an equal time is no record";
    EXPECT_EQ(r.game.ghostCar, 0);
    EXPECT_EQ(recordFile(r), "");

    r.lap(0, 1499);
    // 150 samples make the saved file 28 + 16 * 150 bytes, and the lap time sits at byte offset
    // 20.
    r.game.recordings[0].count = 150;  // the ghost samples of the lap
    r.cross(0);
    EXPECT_EQ(r.game.standings[0].lapsReached, 3);
    EXPECT_EQ(r.game.recordNoticeTimers[0], 10.08f);
    EXPECT_EQ(r.game.ghostCar, 1);
    EXPECT_EQ(r.game.recordAvailable, 1);
    EXPECT_EQ(r.game.lapRecord->seconds, stepsOf(1499));
    EXPECT_EQ(r.game.standings[0].bestLap, stepsOf(1499));
    EXPECT_STREQ(r.label(0, 5, 1), formatRaceTime(stepsOf(1499)));
    const std::string file = recordFile(r);
    ASSERT_EQ(file.size(), 28u + 16u * 150u) << "samples every tenth step of the lap";
    float seconds = 0.0f;
    std::memcpy(&seconds, file.data() + 20, 4);
    EXPECT_EQ(seconds, stepsOf(1499));
    EXPECT_EQ(r.game.recordings[0].count, 0) << "the next lap records afresh";

    // The notice counts down with racing time only.
    r.game.advance(0.5f);
    // 0.5 s of racing takes the notice from 10.08 to 9.58.
    EXPECT_NEAR(r.game.recordNoticeTimers[0], 9.58f, 1e-5f);
}

TEST(RaceFrame, FirstLapSetsARecordWhenNoneIsStored)
{
    HandRace r;
    r.racing();
    r.before(0);
    r.cross(0);
    r.lap(0, 1200);
    r.game.recordings[0].count = 120;
    r.game.recordings[0].samples[119].a = 42.0f;
    r.cross(0);
    EXPECT_EQ(r.game.recordAvailable, 1);
    EXPECT_EQ(r.game.recordNoticeTimers[0], 10.08f);
    LapRecord loaded;
    loaded.init(true);
    // Reads back the file that the new record wrote, including sample 119.
    ASSERT_TRUE(loaded.load(0, false));
    EXPECT_EQ(loaded.seconds, stepsOf(1200));
    EXPECT_EQ(loaded.count, 120);
    EXPECT_EQ(loaded.samples[119].a, 42.0f);
}

TEST(RaceFrame, RecordThatCannotBeSavedKeepsTheRaceTheLapAndTheOldFile)
{
    HandRace r;
    r.racing();
    r.before(0);
    r.cross(0);
    r.lap(0, 1300);
    r.cross(0);
    const std::string old = recordFile(r);
    // 28 bytes is the file size with no samples, since lap() records none.
    ASSERT_EQ(old.size(), 28u);
    // The new record cannot be written beside the old one.
    const std::string path = r.home.gameFolder() + "/speedway.kvr";
    // A directory occupies the ".tmp" path beside the record file, so the new record cannot be
    // written and the old file stays as it was.
    std::filesystem::create_directory(path + ".tmp");
    r.lap(0, 1200);
    r.cross(0);
    EXPECT_EQ(r.game.standings[0].lapsReached, 3) << "the lap counts";
    EXPECT_EQ(r.game.recordNoticeTimers[0], 10.08f);
    EXPECT_EQ(r.game.lapRecord->seconds, stepsOf(1200)) << "kept for the rest of the run";
    EXPECT_EQ(recordFile(r), old);
    // 1250 steps is slower than the 1200 kept in memory, so the record stays at 1200.
    r.lap(0, 1250);
    r.cross(0);
    EXPECT_EQ(r.game.standings[0].lapsReached, 4);
    EXPECT_EQ(r.game.lapRecord->seconds, stepsOf(1200));
}

TEST(RaceFrame, FinishAndPositions)
{
    // One player: "Finished".
    HandRace one;
    one.racing();
    one.game.laps = 1;
    one.before(0);
    one.cross(0);
    one.lap(0, 1200);
    one.cross(0);
    EXPECT_EQ(one.game.standings[0].finished, 1);
    EXPECT_EQ(one.game.finishedCount, 1);
    EXPECT_STREQ(one.label(0, 9), "Finished");
    EXPECT_STREQ(one.label(0, 7), "1/1") << "the laps on both sides after the finish";
    const float raceTime = one.game.standings[0].raceTime;
    one.game.advance(0.5f);
    EXPECT_EQ(one.game.standings[0].raceTime, raceTime) << "a finished player's clocks stop";

    // Four players over the line in the same step: player order breaks the tie.
    HandRace four(4);
    four.racing();
    four.game.laps = 1;
    for (int p = 0; p < 4; ++p)
        four.before(p);
    // Each player crosses to start lap 1, runs past the line, then returns before it; within each
    // round, players are processed in index order.
    for (int step = 0; step < 3; ++step)
        for (int p = 0; p < 4; ++p)
            four.at(p, step == 0 ? lineA + 1.0f : step == 1 ? 120.0f : lineA - 8.0f);
    // Every player finishes the single lap in the same round, and the places follow the call order
    // 0 to 3.
    for (int p = 0; p < 4; ++p)
        four.cross(p);
    const char* expected[] = {"1st", "2nd", "3rd", "4th"};
    for (int p = 0; p < 4; ++p) {
        EXPECT_EQ(four.game.standings[p].finished, 1);
        EXPECT_STREQ(four.label(p, 9), expected[p]);
    }
    EXPECT_STREQ(four.label(0, 9, 0), "1st");
    EXPECT_EQ(four.game.finishedCount, 4);
}

TEST(RaceFrame, ShowResultsStopsTheRaceAndKeepsPlayerOrder)
{
    HandRace r(3);
    r.racing();
    // Player 1 has finished and player 2 leads on laps, yet showResults leaves the standings in
    // player order.
    r.game.standings[1].finished = 1;
    r.game.standings[1].raceTime = 90.0f;
    r.game.standings[2].lapsReached = 2;
    r.game.showResults();
    EXPECT_EQ(r.game.raceState, Results);
    for (int p = 0; p < 3; ++p)
        EXPECT_EQ(r.game.standings[p].player, p);
}

}  // namespace
