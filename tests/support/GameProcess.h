#pragma once

#include "tests/support/OwnXServer.h"

#include <sys/types.h>

#include <string>
#include <vector>

// One run of the game executable, as a player starts it, on an OwnXServer:
// standard error goes to "stderr.txt" in the working folder, the environment
// is the test's (HOME, LIBGL_ALWAYS_SOFTWARE, ALSOFT_DRIVERS...) with DISPLAY
// pointing at the server, plus the given changes. Killed and reaped on
// destruction if still running; declare it after its server. Once it has
// ended, its windows are gone from the server too.
//   OwnXServer x;
//   GameProcess game(x, workDir, {"--skip-settings"});
//   const std::string win = game.window(GameProcess::gameCaption);
//   game.key(win, "alt+F4");
//   EXPECT_EQ(0, game.wait());
class GameProcess {
public:
    static constexpr const char* gameCaption = "Kavrel 1.0.4 Beta 7";
    static constexpr const char* dialogCaption = "Kavrel Settings";

    GameProcess(const OwnXServer& x, const std::string& workDir,
                const std::vector<std::string>& args = {}, const OwnXServer::Env& env = {});
    ~GameProcess();
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    pid_t pid() const { return pid_; }

    // The id of this process's mapped window with exactly this caption, as
    // soon as it shows; "" when the process ends first or after `seconds`.
    std::string window(const std::string& caption, double seconds = 30);

    // Keys sent to the window, in xdotool's names ("Return", "alt+F4",
    // "Down Return"): each pressed and released in turn. The same key twice
    // in one call can arrive as one press: SDL takes a release followed at
    // once by a press of that key for key repeat: send repeats one call
    // apart. False when xdotool failed, as it does when the window goes away
    // mid-way.
    bool key(const std::string& window, const std::string& keys) const;
    // Holds or lets go of keys, for controls read while held.
    bool keyDown(const std::string& window, const std::string& keys) const;
    bool keyUp(const std::string& window, const std::string& keys) const;
    // Moves the pointer to window pixel (x, y) and clicks a mouse button there.
    bool click(const std::string& window, int x, int y, int button = 1) const;
    // Asks the window to close as a window manager does (WM_DELETE_WINDOW).
    bool requestClose(const std::string& window) const;

    // Waits for the process to end: its exit status, 128 + the signal that
    // ended it, or -1 while it still runs after `seconds`.
    int wait(double seconds = 30);
    bool running();
    // Ends it at once (SIGKILL) and reaps it.
    void kill();

    // What it wrote to standard error so far.
    std::string errors() const;
    // For failure messages: whether it still runs or how it ended, and its
    // standard error.
    std::string describe();

private:
    void ended();
    bool xdotoolKeys(const char* command, const std::string& window, const std::string& keys) const;

    const OwnXServer& x_;
    std::string errPath_;
    pid_t pid_ = -1;
    bool reaped_ = false;
    int status_ = 0;
};
