/*
 * Starts the built game as a child process on a test X server and drives it from outside. The
 * constructor forks and execs it with the server's environment, stdin and stdout sent to /dev/null
 * and stderr to a file in the work folder. window polls xdotool for a visible window of that
 * process with the exact caption; the key and click methods send input to it through xdotool, and
 * requestClose sends it a WM_DELETE_WINDOW message. running, wait and kill reap the child at most
 * once, and ended then waits for its windows to leave the server.
 */
#include "tests/support/GameProcess.h"

#include "tests/support/TempHome.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <thread>

// Last: its macros (None, Bool, Status) would clash with the names above.
#include <X11/Xlib.h>

namespace {

using Clock = std::chrono::steady_clock;

Clock::time_point after(double seconds)
{
    return Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

// The pointers point into strings, which must outlive the list and must not be resized; the
// trailing null ends the list, as execve requires.
std::vector<char*> pointers(std::vector<std::string>& strings)
{
    std::vector<char*> p;
    for (std::string& s : strings)
        p.push_back(&s[0]);
    p.push_back(nullptr);
    return p;
}

// xdotool matches captions as extended regular expressions.
std::string exactPattern(const std::string& text)
{
    // Escapes every extended-regex metacharacter and anchors both ends, e.g. "Race (2)" becomes
    // "^Race \(2\)$".
    std::string pattern = "^";
    for (const char c : text) {
        if (std::string(".[]()*+?{}|^$\\").find(c) != std::string::npos)
            pattern += '\\';
        pattern += c;
    }
    return pattern + "$";
}

std::vector<std::string> words(const std::string& text)
{
    std::vector<std::string> list;
    std::istringstream in(text);
    for (std::string w; in >> w;)
        list.push_back(w);
    return list;
}

}  // namespace

GameProcess::GameProcess(const OwnXServer& x, const std::string& workDir,
                         const std::vector<std::string>& args, const OwnXServer::Env& env)
    : x_(x), errPath_(workDir + "/stderr.txt")
{
    std::vector<std::string> argStrings{KAVREL_BUILD_DIR "/kavrel"};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    OwnXServer::Env changes = env;
#if defined(__SANITIZE_ADDRESS__)
    // SDL_Quit unloads the GL driver before the exit-time leak check, which
    // then cannot name or suppress what the driver keeps; the game's own
    // allocations are leak-checked by the in-process tests instead.
    const char* asan = std::getenv("ASAN_OPTIONS");
    // Added first among the changes, keeping any ASAN_OPTIONS from the test's own environment.
    changes.insert(changes.begin(),
                   {"ASAN_OPTIONS", std::string(asan ? asan : "") + ":detect_leaks=0"});
#endif
    std::vector<std::string> envStrings = x.environment(changes);
    std::vector<char*> argv = pointers(argStrings);
    std::vector<char*> envp = pointers(envStrings);
    // Opened before the fork so the child can fail early if it is missing; O_CLOEXEC closes this
    // copy at exec, and only the dup2 copy on fd 2 survives into the game.
    const int err = open(errPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // prctl only works while the parent lives; if the parent died before it ran, getppid no
        // longer matches and the child quits. Exit 120 marks a failed setup and 121 a failed exec.
        if (getppid() != parent || err < 0 || chdir(workDir.c_str()) != 0)
            _exit(120);
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(err, 2);
        execve(argv[0], argv.data(), envp.data());
        _exit(121);
    }
    // The parent's copy is closed; if fork failed, pid_ is negative and running reports false.
    if (err >= 0)
        close(err);
}

GameProcess::~GameProcess()
{
    kill();
}

std::string GameProcess::window(const std::string& caption, double seconds)
{
    const std::vector<std::string> search{"search", "--all", "--onlyvisible", "--pid",
                                          std::to_string(pid_), "--name", exactPattern(caption)};
    // The search runs at least once, even with zero seconds; an empty result means a timeout or
    // that the game ended.
    const auto deadline = after(seconds);
    while (running()) {
        const OwnXServer::Output found = x_.xdotool(search);
        if (!found.text.empty()) {
            const std::string id = found.text.substr(0, found.text.find('\n'));
            // xdotool ignores case; the caption must be exact.
            if (x_.xdotool({"getwindowname", id}).text == caption)
                return id;
        }
        if (Clock::now() >= deadline)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return "";
}

bool GameProcess::xdotoolKeys(const char* command, const std::string& window, const std::string& keys) const
{
    std::vector<std::string> args{command, "--window", window};
    // Keys are split on whitespace, so "ctrl+s Escape" becomes two key arguments.
    for (const std::string& k : words(keys))
        args.push_back(k);
    return x_.xdotool(args).ok;
}

bool GameProcess::key(const std::string& window, const std::string& keys) const
{
    return xdotoolKeys("key", window, keys);
}

bool GameProcess::keyDown(const std::string& window, const std::string& keys) const
{
    return xdotoolKeys("keydown", window, keys);
}

bool GameProcess::keyUp(const std::string& window, const std::string& keys) const
{
    return xdotoolKeys("keyup", window, keys);
}

bool GameProcess::click(const std::string& window, int x, int y, int button) const
{
    // One xdotool run, so the button surely comes after the move.
    return x_.xdotool({"mousemove", "--window", window, std::to_string(x), std::to_string(y),
                       "click", std::to_string(button)})
        .ok;
}

bool GameProcess::requestClose(const std::string& window) const
{
    // libX11 is loaded at run time: the tests link no X library of their own.
    void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (!x11)
        return false;
    // The function types are written from Xlib.h, which is included only for its types and
    // constants; any missing symbol makes the call return false.
    const auto openDisplay = reinterpret_cast<Display* (*)(const char*)>(dlsym(x11, "XOpenDisplay"));
    const auto internAtom = reinterpret_cast<Atom (*)(Display*, const char*, Bool)>(dlsym(x11, "XInternAtom"));
    const auto sendEvent = reinterpret_cast<Status (*)(Display*, Window, Bool, long, XEvent*)>(
        dlsym(x11, "XSendEvent"));
    const auto closeDisplay = reinterpret_cast<int (*)(Display*)>(dlsym(x11, "XCloseDisplay"));
    bool sent = false;
    if (openDisplay && internAtom && sendEvent && closeDisplay) {
        if (Display* display = openDisplay(x_.display().c_str())) {
            XEvent event{};
            event.xclient.type = ClientMessage;
            // std::stoul reads the window id as decimal and throws if it is not a number.
            event.xclient.window = std::stoul(window);
            event.xclient.message_type = internAtom(display, "WM_PROTOCOLS", False);
            event.xclient.format = 32;
            event.xclient.data.l[0] = static_cast<long>(internAtom(display, "WM_DELETE_WINDOW", False));
            event.xclient.data.l[1] = CurrentTime;
            sent = sendEvent(display, event.xclient.window, False, NoEventMask, &event) != 0;
            // Closing waits until the server has taken the event.
            closeDisplay(display);
        }
    }
    // Left loaded: what libX11 keeps until exit stays attributable to it for
    // the leak checker.
    return sent;
}

// Returns the exit status, 128 plus the signal number, e.g. 137 for SIGKILL, or -1 on timeout.
int GameProcess::wait(double seconds)
{
    const auto deadline = after(seconds);
    while (running()) {
        if (Clock::now() >= deadline)
            return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (WIFEXITED(status_))
        return WEXITSTATUS(status_);
    return WIFSIGNALED(status_) ? 128 + WTERMSIG(status_) : -1;
}

bool GameProcess::running()
{
    if (pid_ <= 0 || reaped_)
        return false;
    // waitpid with WNOHANG returns 0 while the child still runs; only a return of pid_ means it
    // was reaped, and status_ then holds its status.
    if (waitpid(pid_, &status_, WNOHANG) != pid_)
        return true;
    ended();
    return false;
}

void GameProcess::kill()
{
    if (!running())
        return;
    ::kill(pid_, SIGKILL);
    // A blocking wait, so the killed child is reaped before ended runs.
    waitpid(pid_, &status_, 0);
    ended();
}

void GameProcess::ended()
{
    // Marked first, so running never calls waitpid on this pid again.
    reaped_ = true;
    // The server drops a client's windows a moment after the client is
    // gone; the next run on this server starts on an empty screen.
    const std::vector<std::string> search{"search", "--pid", std::to_string(pid_)};
    // The wait is capped at 10 seconds.
    const auto deadline = after(10);
    while (!x_.xdotool(search).text.empty() && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

std::string GameProcess::errors() const
{
    return TempHome::readFile(errPath_);
}

std::string GameProcess::describe()
{
    std::string how;
    // running is asked first and may reap the child, which fills status_ for the branches below.
    if (running())
        how = "still running";
    else if (pid_ <= 0)
        how = "not started";
    else if (WIFEXITED(status_))
        how = "exited with status " + std::to_string(WEXITSTATUS(status_));
    else
        how = "ended by signal " + std::to_string(WTERMSIG(status_));
    return how + "; stderr: " + errors();
}
