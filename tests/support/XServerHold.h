#pragma once

// Holds the display stack steady for the life of a test process:
// - one connection to the X server: Xvfb resets when its last client leaves
//   and refuses connections while it does, so a window opened right after
//   another one closed could fail; with a connection held it never resets.
//   The constructor waits (up to a few seconds) for the server to take it.
// - Mesa's software driver stays loaded after the last GL context is gone, so
//   what it keeps until exit can still be told apart by the leak checker.
// Nothing happens without a DISPLAY.
class XServerHold {
public:
    XServerHold();
    ~XServerHold();
    XServerHold(const XServerHold&) = delete;
    XServerHold& operator=(const XServerHold&) = delete;

    bool held() const { return display_ != nullptr; }

private:
    void* library_ = nullptr;
    void* display_ = nullptr;
};
