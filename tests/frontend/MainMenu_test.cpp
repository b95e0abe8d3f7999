// The menu object without a window: what entering reads back from the
// settings store, what a session stores, and the start of a race.
#include "core/Random.h"
#include "tests/frontend/ContentMenu.h"
#include "tests/frontend/MenuFixture.h"
#include "tests/support/TempHome.h"
#include "tests/support/XServerHold.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

const XServerHold xServerHold;

using menutest::MenuWorld;

// SDL's key repeat as (delay, interval) in milliseconds.
std::pair<int, int> keyRepeat()
{
    // Both start at -1 so that a value SDL never wrote shows up in a failure.
    int delay = -1, interval = -1;
    SDL_GetKeyRepeat(&delay, &interval);
    return {delay, interval};
}

// These are fixed draws: with lowestDraw the menu's sky roll picks the first sky of a daytime.
int lowestDraw() { return 0; }
int highestDraw() { return 20000; }  // 1 of randomInt (2)

// Installs a fixed random source for its lifetime and passes nullptr on destruction, so its draws
// do not leak into later tests.
struct RandomSource {
    explicit RandomSource(int (*source)()) { setRandomSource(source); }
    ~RandomSource() { setRandomSource(nullptr); }
};

TEST(MainMenuEntry, ClampsStoredChoicesIntoTheCatalogues)
{
    // Stored values are written with settings.set before the menu opens; 4294967295u is -1 as held
    // in the uint32 store. With paint counts 2, 3 and 1, player 2's paint 9 on car 0 becomes 1,
    // while player 3's paint 2 on car 1 stays 2. The defaults give player 1 paint 0 and the others
    // paint 1.
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, uint32_t>> stored;
        int car[4];
        int paint[4];
        int track;
        int laps;
    } const cases[] = {
        {"defaults", {}, {0, 0, 0, 0}, {0, 1, 1, 1}, 0, 3},
        {"car 7 of 3 is the last car, its paint checked against that car's one paint",
         {{"last_carsel1", 7}, {"last_cartex1", 5}}, {2, 0, 0, 0}, {0, 1, 1, 1}, 0, 3},
        {"a negative car is car 0; a paint past the car's paints is its last",
         {{"last_carsel2", 4294967295u}, {"last_cartex2", 9}, {"last_carsel3", 1},
          {"last_cartex3", 2}}, {0, 0, 1, 0}, {0, 1, 2, 1}, 0, 3},
        {"a negative paint is paint 0", {{"last_carsel4", 1}, {"last_cartex4", 4294967295u}},
         {0, 0, 0, 1}, {0, 1, 1, 0}, 0, 3},
        {"last_track read back from -1 is track 0", {{"last_track", 4294967295u}},
         {0, 0, 0, 0}, {0, 1, 1, 1}, 0, 3},
        {"a track past the catalogue is the last", {{"last_track", 9}}, {0, 0, 0, 0},
         {0, 1, 1, 1}, 3, 3},
        {"laps 0 read as 1", {{"last_laps", 0}, {"last_track", 2}}, {0, 0, 0, 0}, {0, 1, 1, 1},
         2, 1},
        {"laps kept", {{"last_laps", 50}}, {0, 0, 0, 0}, {0, 1, 1, 1}, 0, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh world for each case, so one case's stored values cannot carry into the next.
        MenuWorld world;
        for (const auto& kv : c.stored)
            world.settings.set(kv.first, kv.second);
        // Opening builds the menu from the store as it is now; it comes up shown (active 1) on the
        // MainRace row.
        const MainMenu& menu = world.open();
        EXPECT_EQ(menu.active, 1);
        EXPECT_EQ(menu.state, MainRace);
        for (int p = 0; p < 4; ++p) {
            EXPECT_EQ(menu.carIndex[p], c.car[p]) << "player " << p + 1;
            EXPECT_EQ(menu.paintIndex[p], c.paint[p]) << "player " << p + 1;
        }
        EXPECT_EQ(menu.trackIndex, c.track);
        EXPECT_EQ(menu.laps, c.laps);
    }
}

TEST(MainMenuEntry, ReadsTheOtherChoicesAsStored)
{
    MenuWorld world;
    world.settings.set("last_players", 3);
    world.settings.set("sound_volume", 35);
    world.settings.set("view_distance", 4);
    world.settings.set("last_direction", 7);
    world.settings.set("last_daytime", 1);
    const MainMenu& menu = world.open();
    EXPECT_EQ(menu.players, 3);
    EXPECT_EQ(menu.volume, 35);
    EXPECT_EQ(menu.viewDistance, 4);
    // A stored direction of 7 reads back as reversed 1.
    EXPECT_EQ(menu.reversed, 1);
    EXPECT_EQ(menu.daytime, 1);
    EXPECT_EQ(menu.creditsTexture, 0u);
    // Entering the menu sets SDL's key repeat to a 500 ms delay and a 30 ms interval.
    EXPECT_EQ(keyRepeat(), std::make_pair(500, 30));
}

TEST(MainMenuEntry, DoesNothingWhileShownAndRereadsEverythingAfterARace)
{
    MenuWorld world;
    // The lambda scopes the RandomSource to the menu's construction, so the sky roll on opening
    // uses lowestDraw.
    MainMenu& menu = [&]() -> MainMenu& {
        RandomSource low(lowestDraw);
        return world.open();
    }();
    EXPECT_EQ(menu.skyIndex, 0);

    // While active is 1, enter() changes nothing: state and laps stay as set, and last_laps 20 is
    // not read.
    menu.state = OptionsVolume;
    menu.laps = 9;
    world.settings.set("last_laps", 20);
    menu.enter();
    EXPECT_EQ(menu.state, OptionsVolume);
    EXPECT_EQ(menu.laps, 9);

    // The pause menu's way back: the menu is not shown, the store holds the
    // race's choices. Each entry rolls a sky of the chosen daytime.
    struct Case {
        uint32_t daytime;
        int (*draw)();
        int sky;
    } const cases[] = {
        {0, lowestDraw, 0}, {0, highestDraw, 1}, {1, lowestDraw, 2}, {1, highestDraw, 3}};
    for (const Case& c : cases) {
        // Clearing active is what lets enter() read the store again.
        menu.active = 0;
        world.settings.set("last_daytime", c.daytime);
        world.settings.set("last_track", 3);
        RandomSource source(c.draw);
        menu.enter();
        EXPECT_EQ(menu.active, 1);
        EXPECT_EQ(menu.state, MainRace);
        EXPECT_EQ(menu.laps, 20);
        EXPECT_EQ(menu.trackIndex, 3);
        EXPECT_EQ(menu.daytime, int(c.daytime));
        EXPECT_EQ(menu.skyIndex, c.sky) << "daytime " << c.daytime;
    }
}

TEST(MainMenuSession, StoresTheThirteenChoicesWithTheirLimits)
{
    struct Case {
        const char* what;
        int laps, volume, viewDistance;
        int storedLaps, storedVolume, storedViewDistance;
    } const cases[] = {
        {"in range", 12, 45, 7, 12, 45, 7},
        {"laps 0 stored as 1", 0, 45, 7, 1, 45, 7},
        {"volume 150 stored as 100", 12, 150, 7, 12, 100, 7},
        {"view distance 12 stored as 10", 12, 45, 12, 12, 45, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MenuWorld world;
        MainMenu& menu = world.open();
        menu.players = 4;
        menu.laps = c.laps;
        menu.volume = c.volume;
        menu.viewDistance = c.viewDistance;
        menu.daytime = 1;
        menu.reversed = 1;
        const int cars[4] = {2, 1, 0, 2};
        const int paints[4] = {0, 2, 1, 0};
        for (int p = 0; p < 4; ++p) {
            menu.carIndex[p] = cars[p];
            menu.paintIndex[p] = paints[p];
        }
        menu.trackIndex = 3;
        // saveSession clamps laps up to at least 1, volume down to 100 and view distance down to
        // 10. It writes the clamped values back into the menu as well as into the store.
        menu.saveSession();

        // The limits hold in the menu as well.
        EXPECT_EQ(menu.laps, c.storedLaps);
        EXPECT_EQ(menu.volume, c.storedVolume);
        EXPECT_EQ(menu.viewDistance, c.storedViewDistance);
        const std::pair<const char*, uint32_t> expected[] = {
            {"last_players", 4}, {"last_laps", uint32_t(c.storedLaps)},
            {"sound_volume", uint32_t(c.storedVolume)},
            {"view_distance", uint32_t(c.storedViewDistance)}, {"last_daytime", 1},
            {"last_direction", 1}, {"last_carsel1", 2}, {"last_carsel2", 1}, {"last_carsel3", 0},
            {"last_carsel4", 2}, {"last_cartex1", 0}, {"last_cartex2", 2}, {"last_cartex3", 1},
            {"last_cartex4", 0}, {"last_track", 3},
        };
        for (const auto& kv : expected)
            EXPECT_EQ(world.settings.get(kv.first), kv.second) << kv.first;
    }
}

TEST(MainMenuSession, ChoicesSurviveTheRoundTripThroughTheStore)
{
    MenuWorld world;
    MainMenu& menu = world.open();
    menu.players = 1;
    menu.laps = 50;
    menu.carIndex[0] = 1;
    menu.paintIndex[0] = 2;
    menu.trackIndex = 2;
    menu.reversed = 1;
    // After saving, enter() with active 0 reads the same values back, which shows each field is
    // saved and loaded under the same key.
    menu.saveSession();
    menu.active = 0;
    menu.enter();
    EXPECT_EQ(menu.players, 1);
    EXPECT_EQ(menu.laps, 50);
    EXPECT_EQ(menu.carIndex[0], 1);
    EXPECT_EQ(menu.paintIndex[0], 2);
    EXPECT_EQ(menu.trackIndex, 2);
    EXPECT_EQ(menu.reversed, 1);
}

// The start that fails leaves the menu, says why and tells the top to end
// the run.
TEST(MainMenuStart, ARaceThatCannotBeSetUpIsReportedToTheTop)
{
    const TempHome home;
    MenuWorld world;
    MainMenu& menu = world.open();
    // A catalogue whose models are not there: the set-up fails.
    std::strcpy(world.game->mapDefs[0].modelFile, "missing-track.3dm");
    std::strcpy(world.game->carDefs[0].modelFile, "missing-car.3dm");
    menu.players = 1;
    testing::internal::CaptureStderr();
    // The failure prints one line to stderr, sets raceStartFailed and hides the menu. It also
    // releases the logo texture, turns key repeat off and leaves the game with no players.
    menu.startRace();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error loading game data.\n");
    EXPECT_EQ(menu.raceStartFailed, 1);
    EXPECT_EQ(menu.active, 0);
    EXPECT_EQ(menu.logoTexture, 0u);
    EXPECT_EQ(keyRepeat(), std::make_pair(0, 0));
    EXPECT_EQ(world.game->players, 0);
}

TEST(MainMenuStart, DoesNothingWhenNotShown)
{
    MenuWorld world;
    MainMenu& menu = world.open();
    // With the menu hidden, startRace neither hands laps to the game nor saves the session, so
    // last_laps keeps its default of 3.
    menu.active = 0;
    menu.laps = 9;
    world.game->laps = 0;
    menu.startRace();
    EXPECT_EQ(world.game->laps, 0);
    EXPECT_EQ(world.settings.get("last_laps"), 3u);
}

// With the project's content, under the test X server.
TEST(MainMenuStartWithContent, HandsTheChoicesToTheRaceAndComesBackFromThePauseMenu)
{
    const TempHome home;
    struct Case {
        int volume;
        float masterVolume;
    } const cases[] = {{100, 1.0f}, {0, 0.0f}};
    // Volume 100 must give a master volume of 1.0, and volume 0 must give 0.0.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "volume " << c.volume);
        menutest::ContentMenu world;
        if (!world.haveContent())
            GTEST_SKIP() << "no generated game.dat";
        ASSERT_TRUE(world.ok());
        MainMenu& menu = *world.menu;
        Game& game = *world.game;
        ASSERT_GE(game.carDefs.size(), 2u);
        ASSERT_GE(game.mapDefs.size(), 2u);
        EXPECT_NE(menu.logoTexture, 0u);
        EXPECT_NE(game.carDefs[0].paints[0].previewTexture, 0u);
        EXPECT_NE(game.mapDefs[0].previewTexture, 0u);

        menu.players = 2;
        menu.carIndex[1] = 1;
        menu.paintIndex[1] = 1;
        menu.trackIndex = 1;
        menu.laps = 4;
        menu.reversed = 1;
        menu.daytime = 1;
        menu.skyIndex = 3;
        menu.volume = c.volume;
        menu.viewDistance = 6;
        menu.state = SetupGo;
        // On the SetupGo row Return starts the race; pressKey returns false because that is not a
        // request to quit.
        EXPECT_FALSE(menutest::pressKey(menu, SDLK_RETURN));

        // Starting the race hides the menu, turns key repeat off and deletes every picture texture
        // the menu made.
        EXPECT_EQ(menu.active, 0);
        EXPECT_EQ(keyRepeat(), std::make_pair(0, 0));
        EXPECT_EQ(menu.logoTexture, 0u);
        EXPECT_EQ(menu.creditsTexture, 0u);
        for (const CarDef& car : game.carDefs)
            for (const CarPaint& paint : car.paints)
                EXPECT_EQ(paint.previewTexture, 0u);
        for (const MapDef& map : game.mapDefs)
            EXPECT_EQ(map.previewTexture, 0u);

        // The menu's choices must reach the Game, and the session must be saved to the store.
        EXPECT_EQ(game.players, 2);
        EXPECT_EQ(game.playerCars[1], 1);
        EXPECT_EQ(game.reversed, 1);
        EXPECT_EQ(game.laps, 4);
        EXPECT_EQ(game.viewDistance, 6);
        EXPECT_EQ(game.volume, c.volume);
        EXPECT_EQ(game.masterVolume, c.masterVolume);
        EXPECT_EQ(world.settings.get("last_laps"), 4u);
        EXPECT_EQ(world.settings.get("last_track"), 1u);

        // "Quit to Menu": the menu reads the race's choices back and makes
        // its pictures again.
        game.pauseMenu.handleKey(SDLK_ESCAPE);
        // Escape, Up and Return walk the pause menu to its item that returns to the main menu.
        game.pauseMenu.handleKey(SDLK_UP);
        game.pauseMenu.handleKey(SDLK_RETURN);
        EXPECT_EQ(menu.active, 1);
        EXPECT_EQ(menu.state, MainRace);
        EXPECT_EQ(menu.laps, 4);
        EXPECT_EQ(menu.reversed, 1);
        // The sky is rolled again on return; dividing by two only checks that it is one of daytime
        // 1's two skies.
        EXPECT_EQ(menu.skyIndex / 2, 1);
        EXPECT_NE(menu.logoTexture, 0u);
        EXPECT_NE(game.mapDefs[1].previewTexture, 0u);
        EXPECT_EQ(keyRepeat().first, 500);
    }
    // Returning to the menu turned key repeat back on; turning it off here keeps it from carrying
    // into later tests.
    SDL_EnableKeyRepeat(0, 0);
}

}  // namespace
