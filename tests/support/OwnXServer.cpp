/*
 * Starts a private Xvfb as a child, learns its display number over a pipe, and runs xdotool
 * against it. The constructor sets display_ only once a full line arrives, so ok() stays false on
 * every failure path. environment() builds the envp for clients, xdotool() runs one command under
 * a time limit, and stop() ends any child, the server included on destruction.
 */
#include "tests/support/OwnXServer.h"

#include "tests/support/TempHome.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// A loaded machine can take a while to compile the server's keymap.
constexpr auto startLimit = std::chrono::seconds(30);
// No xdotool call we make blocks; one that does is stuck.
constexpr auto xdotoolLimit = std::chrono::seconds(20);

// The pointers point into the strings, so they are valid only while that vector lives unchanged;
// the trailing null ends the list as exec requires.
std::vector<char*> pointers(std::vector<std::string>& strings)
{
    std::vector<char*> p;
    for (std::string& s : strings)
        p.push_back(&s[0]);
    p.push_back(nullptr);
    return p;
}

// Clamped at zero, so a passed deadline makes poll return at once rather than wait without limit
// on a negative timeout.
int millisecondsLeft(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Ends and reaps a child: politely first, then for good.
void stop(pid_t pid, std::chrono::milliseconds grace)
{
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    // With zero grace the loop never runs and the child is killed and reaped at once, as xdotool's
    // timeout does.
    const auto deadline = Clock::now() + grace;
    while (Clock::now() < deadline) {
        if (waitpid(pid, nullptr, WNOHANG) == pid)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

}  // namespace

OwnXServer::OwnXServer()
{
    const char* tmp = std::getenv("TMPDIR");
    const std::string pattern = std::string(tmp && tmp[0] ? tmp : "/tmp") + "/kavrel-xvfb-XXXXXX";
    std::vector<char> logName(pattern.begin(), pattern.end());
    logName.push_back(0);
    const int log = mkstemp(logName.data());
    if (log < 0) {
        error_ = "cannot make the server's log file";
        return;
    }
    logPath_ = logName.data();
    int ready[2];
    // Close-on-exec keeps both pipe ends out of Xvfb except the copy the child places at
    // descriptor 3, which -displayfd names.
    if (pipe2(ready, O_CLOEXEC) != 0) {
        close(log);
        error_ = "no pipe for the display number";
        return;
    }
    // Everything the child needs is made before the fork.
    std::vector<std::string> args{"Xvfb", "-displayfd", "3", "-noreset", "-screen", "0",
                                  "1280x1024x24", "-nolisten", "tcp"};
    std::vector<char*> argv = pointers(args);
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ == 0) {
        // A test killed by its time limit takes its server along.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // The parent may have died before the death signal was set; then nothing would ever stop
        // this server.
        if (getppid() != parent)
            _exit(125);
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(log, 1);
        dup2(log, 2);
        // dup2 onto the same descriptor changes nothing and would leave close-on-exec set, so when
        // the write end already is 3 the flag is cleared directly.
        if (ready[1] == 3)
            fcntl(3, F_SETFD, 0);
        else
            dup2(ready[1], 3);
        execvp("Xvfb", argv.data());
        _exit(127);
    }
    // With the parent's write end closed, read sees end of file as soon as Xvfb exits without
    // writing.
    close(ready[1]);
    close(log);
    if (pid_ < 0) {
        close(ready[0]);
        error_ = "cannot fork for Xvfb";
        return;
    }

    // The server writes its display number once it takes connections.
    std::string number;
    const auto deadline = Clock::now() + startLimit;
    bool ended = false;
    while (number.find('\n') == std::string::npos && !ended) {
        pollfd p{ready[0], POLLIN, 0};
        if (poll(&p, 1, millisecondsLeft(deadline)) <= 0)
            break;
        char chunk[16];
        const ssize_t n = read(ready[0], chunk, sizeof chunk);
        if (n > 0)
            number.append(chunk, static_cast<size_t>(n));
        else
            ended = true;
    }
    close(ready[0]);
    if (number.empty() || number.find('\n') == std::string::npos) {
        // pid_ is cleared because the child is already reaped, so the destructor skips it.
        stop(pid_, std::chrono::milliseconds(500));
        pid_ = -1;
        error_ = "Xvfb did not start (is it installed? tools/deps.sh installs it): "
                 + TempHome::readFile(logPath_);
        return;
    }
    // Only the first line counts: a reply of 42 and a newline gives :42.
    display_ = ":" + number.substr(0, number.find('\n'));
}

OwnXServer::~OwnXServer()
{
    stop(pid_, std::chrono::seconds(5));
    if (!logPath_.empty())
        std::remove(logPath_.c_str());
}

std::vector<std::string> OwnXServer::environment(const Env& changes) const
{
    // An empty XAUTHORITY strips the inherited one; the given changes come after, so they can also
    // replace DISPLAY.
    Env all{{"DISPLAY", display_}, {"XAUTHORITY", ""}};
    all.insert(all.end(), changes.begin(), changes.end());
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        bool changed = false;
        for (const auto& c : all)
            changed = changed || c.first == name;
        if (!changed)
            env.push_back(entry);
    }
    // The last change of a name wins.
    for (size_t i = 0; i < all.size(); ++i) {
        // Each name is added once, from its last change, and left out when that value is empty, so
        // DISPLAY=:9 among the changes overrides this server's own.
        bool later = false;
        for (size_t j = i + 1; j < all.size(); ++j)
            later = later || all[j].first == all[i].first;
        if (!later && !all[i].second.empty())
            env.push_back(all[i].first + "=" + all[i].second);
    }
    return env;
}

OwnXServer::Output OwnXServer::xdotool(const std::vector<std::string>& args) const
{
    Output result;
    // A server that never started yields a default Output: ok false, no text.
    if (!ok())
        return result;
    std::vector<std::string> argStrings{"xdotool"};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<std::string> envStrings = environment();
    std::vector<char*> argv = pointers(argStrings);
    std::vector<char*> envp = pointers(envStrings);
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0)
        return result;
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], 1);
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 2);
        execvpe("xdotool", argv.data(), envp.data());
        _exit(127);
    }
    close(out[1]);
    if (pid < 0) {
        close(out[0]);
        return result;
    }
    const auto deadline = Clock::now() + xdotoolLimit;
    for (;;) {
        pollfd p{out[0], POLLIN, 0};
        // One deadline covers the whole read; on timeout or poll error the partial output is
        // discarded and xdotool is killed and reaped.
        if (poll(&p, 1, millisecondsLeft(deadline)) <= 0) {
            close(out[0]);
            stop(pid, std::chrono::milliseconds(0));
            return result;
        }
        char chunk[256];
        const ssize_t n = read(out[0], chunk, sizeof chunk);
        if (n <= 0)
            break;
        result.text.append(chunk, static_cast<size_t>(n));
    }
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    result.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    // Trailing newlines and spaces are trimmed, so output of 12345 and a newline becomes 12345.
    while (!result.text.empty() && (result.text.back() == '\n' || result.text.back() == ' '))
        result.text.pop_back();
    return result;
}
