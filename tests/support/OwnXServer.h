#pragma once

#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

// A private Xvfb for one test: no other test's window can cover ours or take
// the pointer and keys, however many tests run at once. Started on a free
// display chosen by the server itself (-displayfd), never resetting
// (-noreset), 1280x1024x24, no TCP; stopped and reaped on destruction.
//   OwnXServer x;
//   ASSERT_TRUE(x.ok()) << x.error();
//   x.xdotool({"getmouselocation"});
class OwnXServer {
public:
    // Environment changes for a child: (name, value), an empty value unsets.
    using Env = std::vector<std::pair<std::string, std::string>>;

    OwnXServer();
    ~OwnXServer();
    OwnXServer(const OwnXServer&) = delete;
    OwnXServer& operator=(const OwnXServer&) = delete;

    bool ok() const { return !display_.empty(); }
    // Why the server could not be started, with its own messages.
    const std::string& error() const { return error_; }
    // ":N", the value of DISPLAY for clients of this server.
    const std::string& display() const { return display_; }

    // This process's environment with DISPLAY pointing here (and no
    // XAUTHORITY: the server takes local clients without a cookie), then the
    // given changes; "NAME=value" strings for execve.
    std::vector<std::string> environment(const Env& changes = {}) const;

    struct Output {
        bool ok = false;  // exited with status 0
        std::string text;  // standard output, trailing line ends removed
    };
    // Runs xdotool with these arguments against this server.
    Output xdotool(const std::vector<std::string>& args) const;

private:
    pid_t pid_ = -1;
    std::string display_;
    std::string error_;
    std::string logPath_;
};
