// Runs of the game executable as a player starts it, each test on an X server
// of its own, with a temporary HOME.
#include "tests/support/GameProcess.h"
#include "tests/support/OwnXServer.h"
#include "tests/support/TempHome.h"
#include "tests/support/TestArchive.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

using Env = OwnXServer::Env;

const char* const gameFolderSettings = "/settings.dat";

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(x.ok()) << x.error();
        workDir = home.root() + "/run";
        ASSERT_EQ(0, mkdir(workDir.c_str(), 0755));
    }

    void putGameData(const TestArchive::Members& members = TestArchive::minimalGame())
    {
        TestArchive archive(members);
        ASSERT_TRUE(archive.ok());
        ASSERT_TRUE(TempHome::writeFile(workDir + "/game.dat", TempHome::readFile(archive.path())));
    }

    void putSettings(const std::string& text)
    {
        const std::string folder = home.gameFolder();
        for (size_t i = home.root().size() + 1; i <= folder.size(); ++i)
            if (i == folder.size() || folder[i] == '/')
                mkdir(folder.substr(0, i).c_str(), 0755);
        ASSERT_TRUE(TempHome::writeFile(folder + gameFolderSettings, text));
    }

    std::string settingsFile() const
    {
        return TempHome::readFile(home.gameFolder() + gameFolderSettings);
    }

    TempHome home;
    const OwnXServer x;
    std::string workDir;
};

struct EarlyEnd {
    const char* what;
    std::vector<std::string> args;
    Env env;
    const char* settings;  // stored before the run; null for none
    int gameData;          // a GameData value
    int status;
    const char* errorsStart;
    const char* errorsEnd;
};

enum GameData { noData = 0, menuData = 1, unusableData = 2, noObjectsData = 3 };

TestArchive::Members withoutObjectTypes()
{
    TestArchive::Members members = TestArchive::minimalGame();
    for (auto& member : members)
        if (member.first == "objs.def")
            member.second = "// none\n";
    return members;
}

// Runs that end before the main loop, with their messages and statuses.
TEST_F(StartupTest, EarlyEndsGiveTheirMessageAndStatus)
{
    const EarlyEnd cases[] = {
        {"test line once per occurrence, unknown options ignored, no game data after the window",
         {"--test-stderr", "--skip-settings", "--bogus", "-x", "--test-stderr"}, {}, nullptr,
         noData, 1, "stderr test output\nstderr test output\nError loading game data.\n", ""},
        {"no video driver", {"--skip-settings", "--test-stderr"}, {{"SDL_VIDEODRIVER", "nosuch"}},
         nullptr, menuData, 1, "stderr test output\nUnable to init SDL: ", "\n"},
        {"named audio device that cannot open, the game goes on to its data",
         {"--skip-settings"}, {}, "openal_device \"No Such Device\"\n", noData, 1,
         "Error: Can't open OpenAL device \"No Such Device\"\nError loading game data.\n", ""},
        {"default audio device that cannot open: its message has no line end",
         {"--skip-settings"}, {{"ALSOFT_DRIVERS", "nosuch"}}, nullptr, noData, 1,
         "Error: Can't open default OpenAL deviceError loading game data.\n", ""},
        {"window too large", {"--skip-settings"}, {}, "screen_x 40000\nscreen_y 40000\n", menuData, 1,
         "Video mode set failed: ", "\n"},
        {"window of no width", {"--skip-settings"}, {}, "screen_x 0\n", menuData, 1,
         "Video mode set failed: ", "\n"},
        {"window of no height", {"--skip-settings"}, {}, "screen_y 0\n", menuData, 1,
         "Video mode set failed: ", "\n"},
        {"window wider than X can address", {"--skip-settings"}, {}, "screen_x 32768\n", menuData, 1,
         "Video mode set failed: ", "\n"},
        {"window taller than X can address", {"--skip-settings"}, {}, "screen_y 65536\n", menuData, 1,
         "Video mode set failed: ", "\n"},
        {"no cube maps", {"--skip-settings"},
         {{"MESA_EXTENSION_OVERRIDE", "-GL_ARB_texture_cube_map"}}, nullptr, menuData, 5,
         "Error: Unsupported OpenGL extension GL_ARB_texture_cube_map.\n", ""},
        {"an archive whose catalogues the menus cannot use", {"--skip-settings"}, {}, nullptr,
         unusableData, 1, "Error loading game data.\n", ""},
        {"an archive without object types", {"--skip-settings"}, {}, nullptr, noObjectsData, 1,
         "Error loading game data.\n", ""},
    };
    for (const EarlyEnd& c : cases) {
        SCOPED_TRACE(c.what);
        std::remove((workDir + "/game.dat").c_str());
        if (c.gameData == menuData)
            putGameData();
        else if (c.gameData == unusableData)
            putGameData(TestArchive::Members{{"maps.def", "t.3dm 0 0 t.jpg T\n"}});
        else if (c.gameData == noObjectsData)
            putGameData(withoutObjectTypes());
        std::remove((home.gameFolder() + gameFolderSettings).c_str());
        if (c.settings)
            putSettings(c.settings);
        const std::string before = settingsFile();

        GameProcess game(x, workDir, c.args, c.env);
        EXPECT_EQ(c.status, game.wait());
        const std::string errors = game.errors();
        EXPECT_EQ(0u, errors.find(c.errorsStart)) << errors;
        const std::string end = c.errorsEnd;
        EXPECT_TRUE(errors.size() >= end.size()
                    && errors.compare(errors.size() - end.size(), end.size(), end) == 0)
            << errors;
        EXPECT_EQ(before, settingsFile()) << "an early end writes no settings";
    }
}

TEST_F(StartupTest, F12TakesAShotOfTheDrawnFrameAndAltF4EndsWithSettingsWritten)
{
    putGameData();
    GameProcess game(x, workDir, {"--skip-settings"}, {});
    const std::string window = game.window(GameProcess::gameCaption);
    ASSERT_FALSE(window.empty()) << game.describe();
    game.key(window, "F12");
    const std::string shot = home.root() + "/Pictures/kavrel-scr000.tga";
    // The shot is written after the next buffer swap.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (TempHome::readFile(shot).size() < 18 + 800 * 600 * 3 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    game.key(window, "alt+F4");
    EXPECT_EQ(0, game.wait());
    EXPECT_EQ("", game.errors());

    const std::string data = TempHome::readFile(shot);
    ASSERT_EQ(18u + 800 * 600 * 3, data.size());
    EXPECT_EQ(std::string("\0\0\2\0\0\0\0\0\0\0\0\0\x20\x03\x58\x02\x18\0", 18), data.substr(0, 18));
    // The front end's frame is a plain colour: not the black of an undrawn buffer,
    // and the same in the first and the last pixel.
    const std::string first = data.substr(18, 3);
    EXPECT_NE(std::string(3, '\0'), first);
    EXPECT_EQ(first, data.substr(data.size() - 3));

    const std::string settings = settingsFile();
    EXPECT_EQ(0u, settings.find("fullscreen 0")) << settings;
    EXPECT_NE(std::string::npos, settings.find("\nopenal_device default\n")) << settings;
}

// The settings dialog before the game window: Escape ends the game and leaves
// the stored file as it was (even where loading clamped a value); Return
// stores the choices and writes them before the game window opens.
TEST_F(StartupTest, SettingsDialogCancelWritesNothingAcceptWritesAtOnce)
{
    putGameData();
    const std::string stored = "sound_volume 250\nshow_fps 1\n";
    for (const bool accept : {false, true}) {
        SCOPED_TRACE(accept ? "accepted" : "cancelled");
        putSettings(stored);
        GameProcess game(x, workDir, {}, {});
        const std::string dialog = game.window(GameProcess::dialogCaption);
        ASSERT_FALSE(dialog.empty()) << game.describe();
        game.key(dialog, accept ? "Return" : "Escape");
        if (!accept) {
            EXPECT_EQ(0, game.wait());
            EXPECT_EQ(stored, settingsFile());
            continue;
        }
        const std::string window = game.window(GameProcess::gameCaption);
        ASSERT_FALSE(window.empty()) << game.describe();
        const std::string written = settingsFile();
        EXPECT_NE(std::string::npos, written.find("\nsound_volume 100")) << written;
        EXPECT_NE(std::string::npos, written.find("\nshow_fps 1")) << written;
        game.key(window, "alt+F4");
        EXPECT_EQ(0, game.wait());
        EXPECT_EQ("", game.errors());
    }
}

// The menus work on the least game data, but its track has no model, so the
// race cannot be set up at "GO!": the run ends with the message and status 1,
// having written what the player changed (a binding and the player count)
// and kept the stored volume, and with the sound device closed.
TEST_F(StartupTest, ARaceThatCannotStartEndsWithTheSessionWritten)
{
    putGameData();
    putSettings("sound_volume 35\nlast_players 1\n");
    GameProcess game(x, workDir, {"--skip-settings"}, {});
    const std::string window = game.window(GameProcess::gameCaption);
    ASSERT_FALSE(window.empty()) << game.describe();
    // Controls: unbind player 1's accelerator, back to the main menu.
    ASSERT_TRUE(game.key(window, "Down Return"));
    ASSERT_TRUE(game.key(window, "Down Delete Escape Up"));
    // Race set-up with two players, then "GO!".
    ASSERT_TRUE(game.key(window, "Return"));
    ASSERT_TRUE(game.key(window, "Right Up"));
    game.key(window, "Return");
    EXPECT_EQ(1, game.wait());
    EXPECT_EQ("Error loading game data.\n", game.errors());
    const std::string settings = settingsFile();
    EXPECT_NE(std::string::npos, settings.find("\nlast_players 2 \n")) << settings;
    EXPECT_NE(std::string::npos, settings.find("\nsound_volume 35 ")) << settings;
    EXPECT_NE(std::string::npos, settings.find("\nplayer1_accel n\n")) << settings;
}

TEST_F(StartupTest, WindowCloseEndsNormallyAndKeepsTheChosenDevice)
{
    putGameData();
    putSettings("openal_device \"No Such Device\"\nsound_volume 35\n");
    GameProcess game(x, workDir, {"--skip-settings"}, {});
    const std::string window = game.window(GameProcess::gameCaption);
    ASSERT_FALSE(window.empty()) << game.describe();
    ASSERT_TRUE(game.requestClose(window));
    EXPECT_EQ(0, game.wait());
    EXPECT_EQ("Error: Can't open OpenAL device \"No Such Device\"\n", game.errors());
    const std::string settings = settingsFile();
    EXPECT_NE(std::string::npos, settings.find("\nsound_volume 35")) << settings;
    EXPECT_NE(std::string::npos, settings.find("\nopenal_device \"No Such Device\"\n")) << settings;
}

}  // namespace
