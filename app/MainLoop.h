#pragma once

#include <SDL/SDL.h>

struct ControlBinding;
struct Game;
struct MainMenu;

// What the events of one frame ask for.
struct FrameFlags {
    bool quit = false;
    bool screenshot = false;
};

// Takes one event as the frame's event drain does: Alt+F4 and the close
// request set quit, F12 a screenshot; inputs move the control states through
// the bindings (key presses only in a race); the menu or the pause menu gets
// its keys; then the menu's event handler or the race's axis detectors.
void dispatchEvent(const SDL_Event& event, Game& game, MainMenu& menu,
                   const ControlBinding* bindings, unsigned char* controlStates,
                   FrameFlags& flags);

// One race frame after the events: clears, hands the control states to the
// race, runs its frame with the frame time held to at most 1 s, takes the
// screenshot when asked and swaps.
void runRaceFrame(Game& game, const unsigned char* controlStates, float dt, bool screenshot);

// Runs frames until one ends with the quit flag set: events, frame time,
// frame-rate text, then the front end or one race frame. A race start that
// fails ends the loop at once, in the middle of its frame.
void runMainLoop(Game& game, MainMenu& menu, const ControlBinding* bindings,
                 unsigned char* controlStates);
