// Runs of the game executable as a player starts it, under the X display that
// the tests run under, with a temporary HOME.
#include "tests/support/TempHome.h"
#include "tests/support/XServerHold.h"
#include "tests/support/TestArchive.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// Last: its macros (None, Bool, Status) would clash with the test framework.
#include <X11/Xlib.h>

namespace {

const XServerHold xServerHold;

using Env = std::vector<std::pair<std::string, std::string>>;

const char* const gameFolderSettings = "/settings.dat";

// One run of build/kavrel with stderr caught in a file.
class GameProcess {
public:
    GameProcess(const std::string& workDir, const std::vector<std::string>& args, const Env& env)
        : errPath_(workDir + "/stderr.txt")
    {
        pid_ = fork();
        if (pid_ != 0)
            return;
        if (chdir(workDir.c_str()) != 0)
            _exit(120);
        for (const auto& e : env) {
            if (e.second.empty())
                unsetenv(e.first.c_str());
            else
                setenv(e.first.c_str(), e.second.c_str(), 1);
        }
        const int fd = open(errPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(fd, 2);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        std::vector<char*> argv;
        std::string exe = KAVREL_BUILD_DIR "/kavrel";
        argv.push_back(&exe[0]);
        std::vector<std::string> copies = args;
        for (std::string& a : copies)
            argv.push_back(&a[0]);
        argv.push_back(nullptr);
        execv(exe.c_str(), argv.data());
        _exit(121);
    }

    ~GameProcess()
    {
        if (pid_ > 0 && !finished_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }

    // The process's window with this caption, found by process id and
    // caption (SDL makes other, unmapped windows as well); 0 when none shows
    // up in time.
    unsigned long window(const char* caption = "Kavrel 1\\.0\\.4 Beta 7") const
    {
        for (int i = 0; i < 300; ++i) {
            const std::string out = command("xdotool search --all --pid " + std::to_string(pid_)
                                            + " --name '^" + caption + "$'");
            if (!out.empty())
                return std::stoul(out);
            if (exited())
                return 0;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return 0;
    }

    void key(unsigned long window, const char* keys) const
    {
        command("xdotool key --window " + std::to_string(window) + " " + keys);
    }

    // The exit status, or -1 when the game did not end within the time.
    int wait(int seconds = 30)
    {
        for (int i = 0; i < seconds * 50; ++i) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                finished_ = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return -1;
    }

    std::string errors() const { return TempHome::readFile(errPath_); }

    static std::string command(const std::string& line)
    {
        std::string out;
        if (FILE* p = popen((line + " 2>/dev/null").c_str(), "r")) {
            char buffer[256];
            while (std::fgets(buffer, sizeof buffer, p))
                out += buffer;
            pclose(p);
        }
        return out;
    }

private:
    bool exited() const { return kill(pid_, 0) != 0; }

    std::string errPath_;
    pid_t pid_ = -1;
    bool finished_ = false;
};

// Asks the window to close as a window manager does (WM_DELETE_WINDOW).
bool requestClose(unsigned long window)
{
    void* x11 = dlopen("libX11.so.6", RTLD_NOW);
    if (!x11)
        return false;
    auto openDisplay = reinterpret_cast<Display* (*)(const char*)>(dlsym(x11, "XOpenDisplay"));
    auto internAtom = reinterpret_cast<Atom (*)(Display*, const char*, Bool)>(dlsym(x11, "XInternAtom"));
    auto sendEvent = reinterpret_cast<Status (*)(Display*, Window, Bool, long, XEvent*)>(
        dlsym(x11, "XSendEvent"));
    auto flush = reinterpret_cast<int (*)(Display*)>(dlsym(x11, "XFlush"));
    auto closeDisplay = reinterpret_cast<int (*)(Display*)>(dlsym(x11, "XCloseDisplay"));
    bool sent = false;
    if (openDisplay && internAtom && sendEvent && flush && closeDisplay) {
        if (Display* display = openDisplay(nullptr)) {
            XEvent event{};
            event.xclient.type = ClientMessage;
            event.xclient.window = window;
            event.xclient.message_type = internAtom(display, "WM_PROTOCOLS", False);
            event.xclient.format = 32;
            event.xclient.data.l[0] = static_cast<long>(internAtom(display, "WM_DELETE_WINDOW", False));
            event.xclient.data.l[1] = CurrentTime;
            sent = sendEvent(display, window, False, NoEventMask, &event) != 0;
            flush(display);
            closeDisplay(display);
        }
    }
    dlclose(x11);
    return sent;
}

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        workDir = home.root() + "/run";
        ASSERT_EQ(0, mkdir(workDir.c_str(), 0755));
    }

    void putGameData()
    {
        TestArchive archive(TestArchive::Members{{"maps.def", ""}});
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
    std::string workDir;
};

struct EarlyEnd {
    const char* what;
    std::vector<std::string> args;
    Env env;
    const char* settings;  // stored before the run; null for none
    bool gameData;
    int status;
    const char* errorsStart;
    const char* errorsEnd;
};

// Runs that end before the main loop, with their messages and statuses.
TEST_F(StartupTest, EarlyEndsGiveTheirMessageAndStatus)
{
    const EarlyEnd cases[] = {
        {"test line once per occurrence, unknown options ignored, no game data after the window",
         {"--test-stderr", "--skip-settings", "--bogus", "-x", "--test-stderr"}, {}, nullptr,
         false, 1, "stderr test output\nstderr test output\nError loading game data.\n", ""},
        {"no video driver", {"--skip-settings", "--test-stderr"}, {{"SDL_VIDEODRIVER", "nosuch"}},
         nullptr, true, 1, "stderr test output\nUnable to init SDL: ", "\n"},
        {"named audio device that cannot open, the game goes on to its data",
         {"--skip-settings"}, {}, "openal_device \"No Such Device\"\n", false, 1,
         "Error: Can't open OpenAL device \"No Such Device\"\nError loading game data.\n", ""},
        {"default audio device that cannot open: its message has no line end",
         {"--skip-settings"}, {{"ALSOFT_DRIVERS", "nosuch"}}, nullptr, false, 1,
         "Error: Can't open default OpenAL deviceError loading game data.\n", ""},
        {"window too large", {"--skip-settings"}, {}, "screen_x 40000\nscreen_y 40000\n", true, 1,
         "Video mode set failed: ", "\n"},
        {"no cube maps", {"--skip-settings"},
         {{"MESA_EXTENSION_OVERRIDE", "-GL_ARB_texture_cube_map"}}, nullptr, true, 5,
         "Error: Unsupported OpenGL extension GL_ARB_texture_cube_map.\n", ""},
    };
    for (const EarlyEnd& c : cases) {
        SCOPED_TRACE(c.what);
        std::remove((workDir + "/game.dat").c_str());
        if (c.gameData)
            putGameData();
        std::remove((home.gameFolder() + gameFolderSettings).c_str());
        if (c.settings)
            putSettings(c.settings);
        const std::string before = settingsFile();

        GameProcess game(workDir, c.args, c.env);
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
    GameProcess game(workDir, {"--skip-settings"}, {});
    const unsigned long window = game.window();
    ASSERT_NE(0u, window) << game.errors();
    EXPECT_EQ("Kavrel 1.0.4 Beta 7\n",
              GameProcess::command("xdotool getwindowname " + std::to_string(window)));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    game.key(window, "F12");
    const std::string shot = home.root() + "/Pictures/kavrel-scr000.tga";
    for (int i = 0; i < 100 && TempHome::readFile(shot).size() < 18 + 800 * 600 * 3; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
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
        GameProcess game(workDir, {}, {});
        const unsigned long dialog = game.window("Kavrel Settings");
        ASSERT_NE(0u, dialog) << game.errors();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        game.key(dialog, accept ? "Return" : "Escape");
        if (!accept) {
            EXPECT_EQ(0, game.wait());
            EXPECT_EQ(stored, settingsFile());
            continue;
        }
        const unsigned long window = game.window();
        ASSERT_NE(0u, window) << game.errors();
        const std::string written = settingsFile();
        EXPECT_NE(std::string::npos, written.find("\nsound_volume 100")) << written;
        EXPECT_NE(std::string::npos, written.find("\nshow_fps 1")) << written;
        game.key(window, "alt+F4");
        EXPECT_EQ(0, game.wait());
        EXPECT_EQ("", game.errors());
    }
}

TEST_F(StartupTest, WindowCloseEndsNormallyAndKeepsTheChosenDevice)
{
    putGameData();
    putSettings("openal_device \"No Such Device\"\nsound_volume 35\n");
    GameProcess game(workDir, {"--skip-settings"}, {});
    const unsigned long window = game.window();
    ASSERT_NE(0u, window) << game.errors();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(requestClose(window));
    EXPECT_EQ(0, game.wait());
    EXPECT_EQ("Error: Can't open OpenAL device \"No Such Device\"\n", game.errors());
    const std::string settings = settingsFile();
    EXPECT_NE(std::string::npos, settings.find("\nsound_volume 35")) << settings;
    EXPECT_NE(std::string::npos, settings.find("\nopenal_device \"No Such Device\"\n")) << settings;
}

}  // namespace
