// The settings window in front of the real game, driven with xdotool on an X
// server of its own, so that no other test's window can take the input.
#include "tests/support/GameProcess.h"
#include "tests/support/OwnXServer.h"
#include "tests/support/TempHome.h"
#include "tests/support/TestArchive.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

class StartupDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(x.ok()) << x.error();
        work = home.root() + "/work";
        std::filesystem::create_directories(work);
        std::filesystem::create_directories(home.gameFolder());
        settingsFile = home.gameFolder() + "/settings.dat";
        // Enough for the game to reach its menu and stay there until ended.
        const TestArchive archive(TestArchive::minimalGame());
        ASSERT_TRUE(archive.ok());
        ASSERT_TRUE(TempHome::writeFile(work + "/game.dat", TempHome::readFile(archive.path())));
    }

    TempHome home;
    const OwnXServer x;
    std::string work;
    std::string settingsFile;
};

// Show Framerate is at window pixel (100, 140), OK at (50, 245), Cancel at
// (150, 245). The runs take turns on the one server: each game is gone,
// windows and all, before the next starts.
TEST_F(StartupDialog, CancellingWritesNothingAndAcceptingWritesBeforeTheGameWindowOpens)
{
    struct Ending {
        const char* what;
        const char* keys;  // or null: a click on the button at x
        int buttonX;
        bool accepts;
    };
    const std::string stored = "show_fps 0 \nvsync 1 \nscreen_x 640 \nscreen_y 480 \n";
    for (const Ending e : {Ending{"Escape", "Escape", 0, false}, Ending{"Alt+F4", "alt+F4", 0, false},
                           Ending{"Cancel button", nullptr, 150, false}, Ending{"Return", "Return", 0, true},
                           Ending{"keypad Enter", "KP_Enter", 0, true}, Ending{"OK button", nullptr, 50, true}}) {
        SCOPED_TRACE(e.what);
        ASSERT_TRUE(TempHome::writeFile(settingsFile, stored));
        GameProcess game(x, work);
        const std::string dialog = game.window(GameProcess::dialogCaption);
        ASSERT_FALSE(dialog.empty()) << "no settings window; " << game.describe();
        ASSERT_TRUE(game.click(dialog, 100, 140));  // tick Show Framerate
        // The window may be gone before the last key or the button's
        // release is sent, so whether xdotool succeeded says nothing.
        if (e.keys)
            game.key(dialog, e.keys);
        else
            game.click(dialog, e.buttonX, 245);
        if (!e.accepts) {
            EXPECT_EQ(game.wait(), 0) << game.describe();
            EXPECT_EQ(TempHome::readFile(settingsFile), stored);
            continue;
        }
        ASSERT_FALSE(game.window(GameProcess::gameCaption).empty()) << "no game window; " << game.describe();
        const std::string written = TempHome::readFile(settingsFile);
        EXPECT_NE(written.find("show_fps 1 "), std::string::npos) << written;
        EXPECT_NE(written.find("vsync 1 "), std::string::npos) << written;
    }
}

}  // namespace
