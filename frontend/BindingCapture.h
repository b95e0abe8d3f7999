#pragma once

#include "core/ControlBinding.h"
#include "core/Joystick.h"

#include <SDL/SDL.h>

#include <cstdint>
#include <vector>

// What one event did to the binding capture of the controls screen.
enum CaptureOutcome {
    CaptureIdle = 0,       // no capture ran, or the event was not taken: the capture goes on
    CaptureTaken = 1,      // the event became the binding
    CaptureCancelled = 2,  // Escape: the binding is left as it was
};

// The capture part of the menu's event handling, for any menu state. Every
// joystick axis event moves its axis detector (reporting only while
// capturing); while capturing in a binding row (states 18 to 33) the event
// may become binding record state - 18. On CaptureTaken or CaptureCancelled
// the caller ends the capture (capturing := 0, rearmAllAxes) and keeps its
// state. While capturing, the caller must not pass the event on to the
// navigation, so the Enter press that starts a capture is never captured.
CaptureOutcome captureEvent(const SDL_Event& event, int state, bool capturing,
                            ControlBinding* bindings, std::vector<Joystick>& joysticks);

// Starts a fresh axis detection on every axis of every joystick.
void rearmAllAxes(std::vector<Joystick>& joysticks);

// The keyboard test: keys held down and the last pressed and released key.
struct KeyboardTest {
    static constexpr int32_t noKey = 323;  // one past SDL's last key symbol

    int32_t heldKeys = 0;
    int32_t lastPressedKey = noKey;
    int32_t lastReleasedKey = noKey;

    // Counts from zero with no key named.
    void start();
    // Takes one event; true when Escape was pressed, which ends the test (the
    // caller goes back to the "Test Keyboard" row and turns key repeat back on).
    bool update(const SDL_Event& event);
    // SDL's name of a key, or "" for no key and any code outside SDL's keys.
    static const char* keyName(int32_t key);
};
