// The settings window in front of the real game, driven with xdotool in the
// X display the tests run in.
#include "tests/support/TempHome.h"
#include "tests/support/TestArchive.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

const std::string game = std::string(KAVREL_BUILD_DIR) + "/kavrel";
const char gameCaption[] = "Kavrel 1.0.4 Beta 7";

std::string output(const std::string& command)
{
    std::string out;
    if (FILE* p = popen((command + " 2>/dev/null").c_str(), "r")) {
        char buf[256];
        while (std::fgets(buf, sizeof buf, p))
            out += buf;
        pclose(p);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == ' '))
        out.pop_back();
    return out.substr(0, out.find('\n'));
}

void pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

class StartupDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "needs an X display (run under xvfb-run)";
        ASSERT_EQ(access(game.c_str(), X_OK), 0) << game;
        ASSERT_FALSE(output("command -v xdotool").empty()) << "xdotool is missing";
        // An X server resets when its last client leaves and turns new
        // clients away meanwhile; holding a connection keeps it up between
        // the runs below. Another test's client may just have left.
        int tries = 0;
        while (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0 && ++tries < 50)
            pause(100);
        ASSERT_LT(tries, 50) << SDL_GetError();
        work = home.root() + "/work";
        std::filesystem::create_directories(work);
        std::filesystem::create_directories(home.gameFolder());
        settingsFile = home.gameFolder() + "/settings.dat";
        const TestArchive archive(TestArchive::Members{{"readme.txt", "Kavrel test data\n"}});
        ASSERT_TRUE(archive.ok());
        ASSERT_TRUE(TempHome::writeFile(work + "/game.dat", TempHome::readFile(archive.path())));
    }

    void TearDown() override
    {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        SDL_Quit();
    }

    void start()
    {
        pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            if (chdir(work.c_str()) != 0)
                _exit(126);
            if (!std::freopen((work + "/stderr.txt").c_str(), "w", stderr))
                _exit(126);
            execl(game.c_str(), "kavrel", static_cast<char*>(nullptr));
            _exit(127);
        }
    }

    // Reaps the program once it has ended.
    bool running()
    {
        if (pid <= 0)
            return false;
        if (waitpid(pid, &status, WNOHANG) != pid)
            return true;
        pid = 0;
        exited = true;
        return false;
    }

    // The process's window with this exact caption, or "" once it has ended
    // or after 20 seconds.
    std::string window(const std::string& caption)
    {
        const std::string search =
            "xdotool search --pid " + std::to_string(pid) + " --name '^" + caption + "$'";
        for (int i = 0; i < 200 && running(); ++i) {
            const std::string id = output(search);
            if (!id.empty())
                return id;
            pause(100);
        }
        return "";
    }

    // Waits for the program to end; its exit status, or -1.
    int exitStatus()
    {
        for (int i = 0; i < 200 && running(); ++i)
            pause(100);
        if (running())
            return -1;
        const bool ok = exited && WIFEXITED(status);
        exited = false;
        return ok ? WEXITSTATUS(status) : -1;
    }

    std::string ended()
    {
        std::string text = running() ? "still running" : "ended with wait status " + std::to_string(status);
        return text + "; stderr: " + TempHome::readFile(work + "/stderr.txt");
    }

    static void xdo(const std::string& command)
    {
        ASSERT_EQ(std::system(("xdotool " + command + " 2>/dev/null").c_str()), 0) << command;
    }
    // The keys that end the dialog: the window may be gone before xdotool
    // has sent the last of them, so its status says nothing.
    static void endingKeys(const std::string& win, const std::string& keys)
    {
        const int ignored = std::system(("xdotool key --window " + win + " " + keys + " 2>/dev/null").c_str());
        (void)ignored;
    }

    // Clicks window pixel (x, y) of the dialog.
    static void click(const std::string& win, int x, int y)
    {
        // On top, so that no other test's window takes the click.
        xdo("windowraise " + win);
        xdo("mousemove --sync --window " + win + " " + std::to_string(x) + " " + std::to_string(y));
        pause(100);
        xdo("click 1");
        pause(100);
    }

    TempHome home;
    std::string work;
    std::string settingsFile;
    pid_t pid = 0;
    int status = 0;
    bool exited = false;
};

// Show Framerate is at window pixel (100, 140), OK at (50, 245), Cancel at
// (150, 245). One test, so that no two of these windows share the display.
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
        start();
        const std::string win = window("Kavrel Settings");
        ASSERT_FALSE(win.empty()) << "no settings window; " << ended();
        click(win, 100, 140);  // tick Show Framerate
        if (e.keys)
            endingKeys(win, e.keys);
        else
            click(win, e.buttonX, 245);
        if (!e.accepts) {
            EXPECT_EQ(exitStatus(), 0) << ended();
            EXPECT_EQ(TempHome::readFile(settingsFile), stored);
            continue;
        }
        ASSERT_FALSE(window(gameCaption).empty()) << "no game window; " << ended();
        const std::string written = TempHome::readFile(settingsFile);
        EXPECT_NE(written.find("show_fps 1 "), std::string::npos) << written;
        EXPECT_NE(written.find("vsync 1 "), std::string::npos) << written;
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        pid = 0;
    }
}

}  // namespace
