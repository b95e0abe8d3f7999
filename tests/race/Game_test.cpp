// The Game on the project's own game.dat: initialisation, race set-up on
// every track and the start grid, under the test X server with OpenAL's
// null output.
#include "race/Game.h"

#include "core/UserFiles.h"
#include "race/RaceSetup.h"
#include "race/StartGrid.h"
#include "sound/SoundBank.h"
#include "tests/content/ContentArchive.h"
#include "tests/sound/SoundTestSupport.h"
#include "tests/support/GlWindow.h"
#include "tests/support/TempHome.h"
#include "tests/support/XServerHold.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// A namespace-scope object, so it is built before any test in this file runs and lasts until the
// program exits, keeping the test X server in place for the GL window below.
const XServerHold xServerHold;

// Kept open until the program exits (see the graphics tests).
GlWindow& window()
{
    // Built on the first call and never deleted, so every test shares one GL context, and the
    // window outlives every Game that frees textures in it.
    static GlWindow* shared = new GlWindow(320, 240);
    return *shared;
}

// Texture names in use, counted by probing the low names Mesa hands out.
int textureNamesInUse()
{
    int used = 0;
    // Only changes in the count matter: the tests compare it before and after set-ups, so probing
    // names 1 to 4095 is enough while names stay low.
    for (GLuint name = 1; name < 4096; ++name)
        used += glIsTexture(name) ? 1 : 0;
    return used;
}

class GameOnContent : public ::testing::Test {
protected:
    // The window comes first so a GL context exists before the game archive and the OpenAL context
    // are checked; a failing ASSERT here skips the test body.
    void SetUp() override
    {
        ASSERT_TRUE(window().ok());
        ASSERT_TRUE(content::useGameArchive());
        ASSERT_TRUE(audio.ok());
    }

    // A Game made as main makes it, with the given viewport.
    std::unique_ptr<Game> makeGame(int width, int height)
    {
        // Game::init reads the viewport, so setting it first decides the aspect the frame-rate
        // label is placed for; 1024x768 and 1280x800 give the 4:3 and 16:10 positions checked
        // below.
        glViewport(0, 0, width, height);
        auto game = std::make_unique<Game>();
        game->init("maps.def", "objs.def", "cars.def", "skies.def");
        // Crash sounds are made after init, as in main; the viewport then goes back to the
        // window's own size so later drawing uses the whole window.
        game->createCrashSounds();
        glViewport(0, 0, window().width(), window().height());
        return game;
    }

    // Fixture members are rebuilt for each test and destroyed in reverse order, so the OpenAL
    // context goes before the temporary home.
    TempHome home;
    AlContext audio;
};

TEST_F(GameOnContent, InitReadsTheGeneratedContent)
{
    // soundBuffers still holds buffers from earlier tests in this process, so the car samples are
    // found by their offset from this count rather than from zero.
    const size_t buffersBefore = soundBuffers.size();
    const std::unique_ptr<Game> game = makeGame(1024, 768);
    EXPECT_TRUE(game->cataloguesUsable());
    EXPECT_EQ(game->mapDefs.size(), content::mapLines().size());
    EXPECT_EQ(game->objectDefs.size(), content::objectModels().size());
    EXPECT_EQ(game->carDefs.size(), content::carLines().size());
    EXPECT_EQ(game->skyDefs.size(), content::skyLines().size());
    EXPECT_GE(game->skyDefs.size(), 4u);
    for (size_t i = 0; i < game->mapDefs.size(); ++i)
        EXPECT_EQ(game->mapDefs[i].modelFile, content::mapLines()[i].model);

    // Engine samples first, in catalogue order, idle before drive.
    ASSERT_GE(soundBuffers.size(), buffersBefore + 2 * game->carDefs.size());
    // Each car's two samples form a pair: for c = 1 the idle buffer is at buffersBefore + 2 and
    // the drive buffer at buffersBefore + 3.
    for (size_t c = 0; c < game->carDefs.size(); ++c) {
        const CarDef& car = game->carDefs[c];
        EXPECT_NE(car.idleBuffer, 0u);
        EXPECT_EQ(soundBuffers[buffersBefore + 2 * c], car.idleBuffer);
        EXPECT_EQ(soundBuffers[buffersBefore + 2 * c + 1], car.driveBuffer);
        ALint bytes = 0;
        alGetBufferi(car.driveBuffer, AL_SIZE, &bytes);
        EXPECT_GT(bytes, 4) << car.driveSoundFile;
        int perRow = 0;
        // Each row of the car's paint file is one paint, and each row holds one entry more than
        // the number of textures a paint uses, hence perRow - 1.
        EXPECT_EQ(size_t(car.paintCount), content::paintRows(car.paintFile, &perRow).size());
        EXPECT_EQ(car.texturesPerPaint, perRow - 1);
    }

    // Textures loaded by init get non-zero names; the sky dome and the font hold the same sun and
    // HUD font names as the Game.
    EXPECT_NE(game->sunTexture, 0u);
    EXPECT_EQ(game->skyDome.sunTexture, game->sunTexture);
    EXPECT_NE(game->smokeTexture, 0u);
    EXPECT_NE(game->bricksTexture, 0u);
    EXPECT_NE(game->hudFontTexture, 0u);
    EXPECT_EQ(game->font.texture, game->hudFontTexture);
    // No race is set up yet, so players stays 0, while all four recordings already exist, each
    // sized to ghostCapacity.
    EXPECT_EQ(game->players, 0);
    EXPECT_EQ(game->pauseMenu.game, game.get());
    ASSERT_NE(game->lapRecord, nullptr);
    EXPECT_NE(game->lapRecord->samples, nullptr);
    ASSERT_EQ(game->recordings.size(), 4u);
    for (const LapRecord& r : game->recordings)
        EXPECT_EQ(r.capacity, ghostCapacity);
    EXPECT_EQ(game->smoke.size(), 4u);
    // init writes the results header and a sample time; "39:35.32" is the text formatRaceTime
    // gives for 2375.316 seconds in the Hud tests.
    EXPECT_STREQ(game->resultsLabels[1].lineText(0), "Position          Time          Best Lap");
    EXPECT_STREQ(game->resultsLabels[3].lineText(0), "39:35.32");
    // The crash sounds point into the sound bank's sources and at masterVolume itself, so a later
    // change to masterVolume is seen through that pointer.
    ASSERT_NE(game->crashSounds, nullptr);
    EXPECT_EQ(game->crashSounds->sources, &game->soundBank.crashSources[0]);
    EXPECT_EQ(game->crashSounds->volume, &game->masterVolume);

    // The frame-rate label hangs near the top left corner at 4:3.
    EXPECT_NEAR(game->fpsLabelY, 16.43f, 0.01f);
    // At 1024x768 the aspect is 4/3, so fpsLabelX comes to about -4/3 x 16.43 = -21.91.
    EXPECT_NEAR(game->fpsLabelX, -game->aspect * game->fpsLabelY, 1e-5f);
}

TEST_F(GameOnContent, FrameRateLabelAtSixteenByTen)
{
    const std::unique_ptr<Game> game = makeGame(1280, 800);
    // At 1280x800 the aspect is 1.6 and the label sits at y 15, so x = -1.6 x 15 = -24.
    EXPECT_NEAR(game->fpsLabelY, 15.0f, 1e-4f);
    EXPECT_NEAR(game->fpsLabelX, -24.0f, 1e-3f);
}

// One race's selection; all four car and paint slots are filled even past players, because
// setupRace gives every recording a car (checked below).
struct Choice {
    int players;
    int cars[4];
    int paints[4];
    bool reversed;
};

// Every track, one to four players, all cars and paints in turn (paints
// past a car's last one included).
TEST_F(GameOnContent, RaceOnEveryTrackStartsOnTheGrid)
{
    const std::unique_ptr<Game> game = makeGame(320, 240);
    const int carCount = int(game->carDefs.size());
    // turn counts each (track, players) pair, so cars, paints, direction and the fifth argument
    // all change between races; at turn 5, player 2 gets car (5 + 2) % carCount and paint (5 + 6)
    // % 6 = 5, and the race runs reversed.
    int turn = 0;
    for (int track = 0; track < int(game->mapDefs.size()); ++track) {
        for (int players = 1; players <= 4; ++players, ++turn) {
            SCOPED_TRACE(testing::Message() << "track " << track << ", players " << players);
            Choice c{players, {}, {}, (turn & 1) != 0};
            for (int p = 0; p < 4; ++p) {
                c.cars[p] = (turn + p) % carCount;
                c.paints[p] = (turn + 3 * p) % 6;
            }
            // One Game is reused for every race, so each setupRace must also clear away the race
            // before it.
            ASSERT_TRUE(game->setupRace(c.players, c.cars, c.paints, track, turn % 4, c.reversed));
            EXPECT_EQ(game->players, players);
            EXPECT_EQ(game->laps, 3);
            EXPECT_EQ(game->raceState, Countdown);
            // Only single-player races have a ghost.
            EXPECT_EQ(game->ghostEnabled, players == 1 ? 1 : 0);
            ASSERT_EQ(game->carBodies.size(), size_t(players));
            // bodyList holds the cars, then each placed object's body, then a null that ends the
            // list: two players on a track with ten objects give 13 entries.
            ASSERT_EQ(game->bodyList.size(), size_t(players) + game->placedObjects.size() + 1);
            EXPECT_EQ(game->bodyList.back(), nullptr);
            EXPECT_EQ(game->collisionWorld->crashCount, uint32_t(players));
            EXPECT_EQ(game->collisionWorld->crashSounds, game->crashSounds.get());
            EXPECT_NE(game->environmentMap, 0u);
            EXPECT_NE(game->skyDome.skyTexture, 0u);
            EXPECT_EQ(game->ghostMeshes.size(), 2u);
            // Placed objects come back sorted by type, never decreasing.
            for (size_t i = 1; i < game->placedObjects.size(); ++i)
                EXPECT_LE(game->placedObjects[i - 1].type, game->placedObjects[i].type);
            for (const PlacedObject& o : game->placedObjects) {
                ASSERT_NE(o.body, nullptr);
                EXPECT_TRUE(std::isfinite(o.body->inertia));
                EXPECT_EQ(o.body->position.a, o.position[0]);
                EXPECT_EQ(o.body->heading, o.heading);
            }

            // Each car's front ends at its slot, facing along the track.
            const Float3 line = game->trackMesh->pivots[1];
            // The start line is the track mesh's second pivot, passed to startPosition as (z, x),
            // and each car's slot is offset by its outline's front extent.
            const float heading = c.reversed ? reversedStartHeading : 0.0f;
            bool slotUsed[4] = {};
            for (int p = 0; p < players; ++p) {
                const RigidBody& body = game->carBodies[size_t(p)];
                EXPECT_EQ(body.heading, heading);
                EXPECT_EQ(game->chaseCameras[p].yaw, heading);
                EXPECT_EQ(body.renderPosition.a, body.position.a);
                int slot = -1;
                // Each car must match exactly one of the four slots by exact float equality, and
                // no two players may share a slot.
                for (int s = 0; s < 4; ++s) {
                    const Float2 expected =
                        startPosition(s, c.reversed, {line.z, line.x}, frontExtent(body.outline));
                    if (expected.a == body.position.a && expected.b == body.position.b)
                        slot = s;
                }
                ASSERT_GE(slot, 0) << "player " << p;
                EXPECT_FALSE(slotUsed[slot]);
                slotUsed[slot] = true;
                EXPECT_GT(frontExtent(body.outline), 1.0f);
                EXPECT_EQ(game->playerCars[p], c.cars[p]);
            }
            // A lone player starts in slot 0 or 1.
            if (players == 1) {
                EXPECT_TRUE(slotUsed[0] || slotUsed[1]);
            }
            // All four recordings take the chosen car, even for unused players; a notice timer of
            // -1 means no record notice is showing.
            for (int j = 0; j < 4; ++j) {
                EXPECT_EQ(game->recordings[size_t(j)].car, uint32_t(c.cars[j]));
                EXPECT_EQ(game->recordNoticeTimers[j], -1.0f);
            }
        }
    }
    // Tearing down after the last race puts players back to 0 and releases the sky and environment
    // textures and all bodies.
    game->teardownRace();
    EXPECT_EQ(game->players, 0);
    EXPECT_EQ(game->skyDome.skyTexture, 0u);
    EXPECT_EQ(game->environmentMap, 0u);
    EXPECT_TRUE(game->carBodies.empty() && game->placedObjects.empty() && game->bodyList.empty());
}

TEST_F(GameOnContent, SetUpsInARowLeaveNoTextures)
{
    const std::unique_ptr<Game> game = makeGame(320, 240);
    const int cars[4] = {0, 1, 0, 1};
    const int paints[4] = {1, 2, 3, 9};
    // The count before any race is the baseline that every failed set-up must return to.
    const int before = textureNamesInUse();
    ASSERT_TRUE(game->setupRace(2, cars, paints, 0, 0, false));
    const int oneRace = textureNamesInUse();
    EXPECT_GT(oneRace, before);
    // Setting up the same race again gives the same count, so the previous race's textures are
    // released first.
    ASSERT_TRUE(game->setupRace(2, cars, paints, 0, 0, false));
    EXPECT_EQ(textureNamesInUse(), oneRace);

    // A failed set-up leaves nothing of the race before it.
    const int badCars[4] = {0, 99, 0, 0};
    // Car 99 is past the catalogue; the failed set-up also drops the race that was running, so the
    // count falls to the baseline, not to oneRace.
    EXPECT_FALSE(game->setupRace(2, badCars, paints, 0, 0, false));
    EXPECT_EQ(game->players, 0);
    EXPECT_EQ(textureNamesInUse(), before);

    // An unreadable track model fails after what was made is released.
    std::strcpy(game->mapDefs[0].modelFile, "missing.3dm");
    EXPECT_FALSE(game->setupRace(1, cars, paints, 0, 0, false));
    EXPECT_EQ(game->players, 0);
    EXPECT_EQ(game->trackMesh, nullptr);
    EXPECT_EQ(textureNamesInUse(), before);

    // So does a car model without wheels.
    std::strcpy(game->mapDefs[0].modelFile, content::mapLines()[0].model.c_str());
    std::strcpy(game->carDefs[1].modelFile, game->objectDefs[0].modelFile);
    EXPECT_FALSE(game->setupRace(2, cars, paints, 0, 0, false));
    EXPECT_EQ(game->players, 0);
    EXPECT_EQ(textureNamesInUse(), before);
    // Neither car bodies nor car sounds survive the failed set-up, even though car 0's model is
    // fine.
    EXPECT_TRUE(game->carBodies.empty() && game->carSounds.empty());
}

TEST_F(GameOnContent, GhostFromTheCheckedLapRecord)
{
    const std::unique_ptr<Game> game = makeGame(320, 240);
    ASSERT_GE(game->carDefs.size(), 2u);
    const int cars[4] = {0, 0, 0, 0};
    const int paints[4] = {0, 0, 0, 0};

    // Track 1 reversed has no saved record yet, so no ghost is available; ghostMeshes[0] then
    // holds car 0's mesh, which is kept for comparison later.
    ASSERT_TRUE(game->setupRace(1, cars, paints, 1, 0, true));
    EXPECT_EQ(game->recordAvailable, 0);
    const uint32_t car0Vertices = game->ghostMeshes[0].vertexCount;

    // A record for track 1 reversed, car 1 in its last paint, with two samples; once saved, the
    // next set-up of that track and direction loads it.
    LapRecord record;
    record.init(true);
    record.track = 1;
    record.reversed = 1;
    record.car = 1;
    record.paint = uint32_t(game->carDefs[1].paintCount - 1);
    record.seconds = 64.0f;
    record.count = 2;
    ASSERT_TRUE(record.save());
    // With three players the record still loads; ghost mesh 0 becomes the record's car 1, and mesh
    // 1 stays car 0.
    ASSERT_TRUE(game->setupRace(3, cars, paints, 1, 0, true));
    EXPECT_EQ(game->recordAvailable, 1);
    EXPECT_EQ(game->lapRecord->count, 2);
    // car1 is loaded the same way to get the vertex count to compare against.
    Mesh car1;
    car1.load(game->carDefs[1].modelFile, carPartNames);
    EXPECT_EQ(game->ghostMeshes[0].vertexCount, car1.vertexCount);
    EXPECT_EQ(game->ghostMeshes[1].vertexCount, car0Vertices);

    // A record naming a paint the car lacks gives no ghost from it.
    record.paint = 1;
    ASSERT_TRUE(record.save());
    // Car 1 now has one paint, so the record's paint 1 is out of range: the record is dropped, its
    // count reset to 0, and ghost mesh 0 goes back to car 0.
    game->carDefs[1].paintCount = 1;
    ASSERT_TRUE(game->setupRace(1, cars, paints, 1, 0, true));
    EXPECT_EQ(game->recordAvailable, 0);
    EXPECT_EQ(game->lapRecord->count, 0);
    EXPECT_EQ(game->ghostMeshes[0].vertexCount, car0Vertices);
}

// A paint index past the car's list drives the car's last paint, and the lap
// record names that paint, so its next load takes it.
TEST_F(GameOnContent, LapRecordNamesThePaintThatWasDriven)
{
    const std::unique_ptr<Game> game = makeGame(320, 240);
    ASSERT_GE(game->carDefs.size(), 2u);
    const int last = game->carDefs[1].paintCount - 1;
    ASSERT_GE(last, 1);
    const int cars[4] = {1, 1, 0, 0};
    // Player 1's paint, last + 5, is past car 1's list and is clamped to last; slot 2 isn't driven
    // in a two-player race, so its 7 is kept.
    const int paints[4] = {last + 5, 0, 7, 0};
    ASSERT_TRUE(game->setupRace(2, cars, paints, 2, 0, false));
    EXPECT_EQ(game->recordings[0].paint, uint32_t(last));
    EXPECT_EQ(game->recordings[1].paint, 0u);
    EXPECT_EQ(game->recordings[2].paint, 7u) << "nobody drives it: as passed";

    // A 64-second lap with two samples is copied into the stored lap record and saved, as after a
    // record lap.
    LapRecord& lap = game->recordings[0];
    lap.seconds = 64.0f;
    lap.count = 2;
    game->lapRecord->copyFrom(lap);
    ASSERT_TRUE(game->lapRecord->save());
    // A single-player race on the same track and direction loads it back with the clamped paint,
    // so car 1 appears in the paint that was driven.
    ASSERT_TRUE(game->setupRace(1, cars, paints, 2, 0, false));
    EXPECT_EQ(game->recordAvailable, 1);
    EXPECT_EQ(game->lapRecord->paint, uint32_t(last));
    EXPECT_EQ(game->lapRecord->seconds, 64.0f);
}

TEST_F(GameOnContent, RestartFromResultsReturnsToTheCountdown)
{
    const std::unique_ptr<Game> game = makeGame(320, 240);
    const int cars[4] = {0, 0, 0, 0};
    const int paints[4] = {0, 0, 0, 0};
    ASSERT_TRUE(game->setupRace(2, cars, paints, 0, 0, false));
    // This fills in a finished race: results showing, clocks and counters advanced, standings
    // swapped between players, cars moved and moving, controls held and a smoke particle alive.
    game->raceState = Results;
    game->countdownClock = 7.5f;
    game->finishedCount = 2;
    game->ghostClock = 30.0f;
    game->stepCounters[0] = 55;
    game->recordings[0].count = 12;
    game->recordNoticeTimers[1] = 4.0f;
    for (int p = 0; p < 2; ++p) {
        RaceStanding& s = game->standings[p];
        s.lapCounter = s.lapsReached = 3;
        s.finished = 1;
        s.raceTime = 100.0f;
        s.bestLap = 30.0f;
        s.player = 1 - p;
        game->hudLabels[p][9].setText(0, "1st");
        RigidBody& body = game->carBodies[size_t(p)];
        body.position = {123.0f, 45.0f};
        body.velocity = {10.0f, 1.0f};
        body.angularVelocity = 2.0f;
        body.heading = 1.0f;
        game->controllers[size_t(p)].driving = 1;
        game->controllers[size_t(p)].braking = 1;
    }
    Particle puff;
    game->smoke[0].add(puff);
    game->smoke[0].updates = 9;

    // startRace on its own, without a new setupRace, must reset all of this to the countdown.
    game->startRace();
    EXPECT_EQ(game->raceState, Countdown);
    EXPECT_EQ(game->countdownClock, 0.0f);
    EXPECT_EQ(game->goShown, 1);
    EXPECT_EQ(game->finishedCount, 0);
    EXPECT_EQ(game->ghostClock, 0.0f);
    EXPECT_EQ(game->recordNoticeTimers[1], -1.0f);
    // Physics restarts from an empty accumulator with 0.01-second steps.
    EXPECT_EQ(game->physicsTimer.accumulated, 0.0f);
    EXPECT_EQ(game->physicsTimer.interval, 0.01f);
    // All four standings are reset, not just the two players', and each is handed back to its own
    // player.
    for (int p = 0; p < 4; ++p) {
        const RaceStanding& s = game->standings[p];
        EXPECT_EQ(s.lapCounter + s.lapsReached + s.finished, 0);
        EXPECT_EQ(s.raceTime + s.bestLap + s.lapTime + s.timeSinceFinish, 0.0f);
        EXPECT_EQ(s.previousSide, 1);
        EXPECT_EQ(s.player, p);
        EXPECT_STREQ(game->hudLabels[p][9].lineText(0), "");
    }
    for (int p = 0; p < 2; ++p) {
        const RigidBody& body = game->carBodies[size_t(p)];
        EXPECT_EQ(body.heading, 0.0f);
        EXPECT_EQ(body.velocity.a, 0.0f);
        EXPECT_EQ(body.angularVelocity, 0.0f);
        // The cars are back near the start line, within 20 units of the second pivot's z.
        EXPECT_LT(std::fabs(body.position.a - game->trackMesh->pivots[1].z), 20.0f);
        EXPECT_EQ(game->controllers[size_t(p)].driving, 0);
        EXPECT_EQ(game->controllers[size_t(p)].braking, 0);
    }
    EXPECT_TRUE(game->smoke[0].particles.empty());
    EXPECT_EQ(game->smoke[0].updates, 0u);
    // What a restart keeps.
    EXPECT_EQ(game->stepCounters[0], 55);
    EXPECT_EQ(game->recordings[0].count, 12);
}

TEST(GameControls, StatesToPlayerControls)
{
    struct Case {
        int players;
        std::vector<int> held;          // control states set
        PlayerControls expected[4];     // left, right, brake, accelerate
    };
    const PlayerControls untouched{9, 9, 9, 9};
    // States come in blocks of four per player, ordered accelerate, brake, left, right: in the
    // last case 5 is player index 1's brake, 10 index 2's left and 15 index 3's right, while 7 and
    // 13 lie past the player count and are ignored.
    const Case cases[] = {
        {1, {0}, {{0, 0, 0, 1}, untouched, untouched, untouched}},
        {1, {1, 2, 7}, {{1, 0, 1, 0}, untouched, untouched, untouched}},
        {2, {3, 4, 13}, {{0, 1, 0, 0}, {0, 0, 0, 1}, untouched, untouched}},
        {4, {5, 10, 15}, {{0, 0, 0, 0}, {0, 0, 1, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}}},
    };
    for (const Case& c : cases) {
        // Game{} is built without init, so no window or sound is needed here.
        Game game{};
        game.players = c.players;
        // Filling every slot with 9s shows which players setControls writes: those below the count
        // get every field set to 0 or 1, and the rest keep their 9s.
        for (PlayerControls& pc : game.controls)
            pc = untouched;
        unsigned char states[16] = {};
        for (int i : c.held)
            states[i] = 1;
        game.setControls(states);
        for (int p = 0; p < 4; ++p) {
            const PlayerControls& got = game.controls[p];
            const PlayerControls& want = c.expected[p];
            EXPECT_EQ(got.left, want.left) << "players " << c.players << " player " << p;
            EXPECT_EQ(got.right, want.right) << "players " << c.players << " player " << p;
            EXPECT_EQ(got.brake, want.brake) << "players " << c.players << " player " << p;
            EXPECT_EQ(got.accelerate, want.accelerate) << "players " << c.players << " player " << p;
        }
    }
}

TEST(GameCatalogues, WhatTheFrontEndNeeds)
{
    struct Case {
        const char* what;
        size_t maps, objects, cars, skies;
        int paintsOfLastCar;
        bool usable;
    };
    // A usable set needs at least one track, one object type and one car, at least four skies, and
    // paints for the last car.
    const Case cases[] = {
        {"one of each and four skies", 1, 1, 1, 4, 1, true},
        {"more skies than four", 3, 2, 3, 6, 4, true},
        {"no tracks", 0, 1, 1, 4, 1, false},
        {"no object types", 1, 0, 1, 4, 1, false},
        {"no cars", 1, 1, 0, 4, 1, false},
        {"a car without paints", 1, 1, 3, 4, 0, false},
        {"three skies", 1, 1, 1, 3, 1, false},
    };
    for (const Case& c : cases) {
        Game game{};
        game.mapDefs.resize(c.maps);
        game.objectDefs.resize(c.objects);
        game.carDefs.resize(c.cars);
        // Every car gets two paints and then the last car's count is overridden, so only the last
        // car's paints vary between cases.
        for (CarDef& car : game.carDefs)
            car.paintCount = 2;
        if (!game.carDefs.empty())
            game.carDefs.back().paintCount = c.paintsOfLastCar;
        game.skyDefs.resize(c.skies);
        EXPECT_EQ(game.cataloguesUsable(), c.usable) << c.what;
    }
}

}  // namespace
