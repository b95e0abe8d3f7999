// A whole race on the generated content through the real set-up, driven by
// a script and advanced without drawing: no window and no sound device.

#include "race/Game.h"

#include "tests/content/ContentArchive.h"
#include "tests/support/ScriptedDriver.h"
#include "tests/support/TempHome.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

// The race start swaps buffers: SDL's dummy driver gives it a screen, and GL
// calls without a context do nothing.
bool dummyScreen()
{
    // The lambda runs once per process, so SDL is initialised and the 320 x 200 software mode is
    // set only on the first call; every later call returns that first result, failure included.
    static const bool ready = [] {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        return SDL_Init(SDL_INIT_VIDEO) == 0 && SDL_SetVideoMode(320, 200, 0, SDL_SWSURFACE) != nullptr;
    }();
    return ready;
}

TEST(ScriptedRace, OneLapToTheResultsLeavesARecordForTheNextRace)
{
    // Without the generated archive the test is skipped, not failed.
    if (!content::useGameArchive())
        GTEST_SKIP() << "no generated game.dat";
    ASSERT_TRUE(dummyScreen()) << SDL_GetError();
    TempHome home;
    auto game = std::unique_ptr<Game>(new Game{});
    game->init("maps.def", "objs.def", "cars.def", "skies.def");
    const int cars[4] = {1, 0, 0, 0};
    const int paints[4] = {2, 0, 0, 0};
    // Player one gets car 1 with paint 2; the lap record is later expected to carry exactly these
    // two values.
    ASSERT_TRUE(game->setupRace(1, cars, paints, 0, 0, false));
    // Set after setupRace returns. The loop below expects lapsReached to become 1 at the first
    // crossing of the line and 2 at the finish of this single lap.
    game->laps = 1;
    EXPECT_EQ(game->recordAvailable, 0);
    ScriptedDriver driver;
    ASSERT_TRUE(driver.load(KAVREL_BUILD_DIR "/content", game->mapDefs[0].modelFile, false));

    int steps = 0;
    int lapStart = -1, finishStep = -1;
    // The cap of 30000 steps is 300 seconds of race time at 0.01 s a step, so a driver that never
    // finishes cannot hang the test.
    while (game->raceState != Results && steps < 30000) {
        const ScriptedDriver::Keys k = driver.drive(game->carBodies[0]);
        game->controls[0] = {k.left, k.right, k.brake, k.accelerate};
        // advance returns how many steps it took, so steps counts simulated hundredths of a
        // second; the best lap check below relies on that.
        steps += game->advance(0.01f);
        game->enterRacingIfDue();
        const RaceStanding& s = game->standings[0];
        // Each of lapStart and finishStep is taken at the first step its condition holds and never
        // overwritten.
        if (lapStart < 0 && s.lapsReached == 1)
            lapStart = steps;
        if (finishStep < 0 && s.finished)
            finishStep = steps;
    }
    ASSERT_EQ(game->raceState, Results);
    const RaceStanding s = game->standings[0];
    EXPECT_EQ(s.lapsReached, 2);
    EXPECT_EQ(s.finished, 1);
    EXPECT_EQ(game->finishedCount, 1);
    EXPECT_GT(s.bestLap, 20.0f);
    // For example, lapStart 300 and finishStep 2500 would expect a best lap of 22.00 s, within
    // 0.02 s.
    EXPECT_NEAR(s.bestLap, 0.01f * float(finishStep - lapStart), 0.02f);
    EXPECT_NEAR(s.timeSinceFinish, 5.0f, 0.011f) << "results five seconds after the finish";
    // The expected value is a notice timer that started at 10.08 s at the finish and has since run
    // down by the same five seconds as timeSinceFinish.
    EXPECT_NEAR(game->recordNoticeTimers[0], 10.08f - 5.0f, 0.02f) << "the notice of the record lap";
    EXPECT_EQ(game->recordAvailable, 1);
    EXPECT_EQ(game->ghostCar, 1) << "the new record is player 1's car";
    EXPECT_EQ(game->lapRecord->seconds, s.bestLap);
    const int samples = game->lapRecord->count;
    // The added 9 rounds up: a lap of 2205 steps expects (2205 + 9) / 10 = 221 samples, give or
    // take one.
    EXPECT_NEAR(samples, (finishStep - lapStart + 9) / 10, 1) << "a sample every tenth step of the lap";

    // The next race on the track replays it.
    ASSERT_TRUE(game->setupRace(1, cars, paints, 0, 0, false));
    // After the second setup the record is still there, with ghostCar back at 0, and it keeps the
    // time, sample count, car and paint of the lap that set it.
    EXPECT_EQ(game->recordAvailable, 1);
    EXPECT_EQ(game->ghostCar, 0);
    EXPECT_EQ(game->lapRecord->seconds, s.bestLap);
    EXPECT_EQ(game->lapRecord->count, samples);
    EXPECT_EQ(game->lapRecord->car, 1u);
    EXPECT_EQ(game->lapRecord->paint, 2u);
    EXPECT_EQ(game->raceState, Countdown);
    EXPECT_EQ(game->standings[0].lapsReached, 0);
    // The game is destroyed explicitly while the SDL screen and the temporary home still exist.
    game.reset();
}

}  // namespace
