#pragma once

struct ControlBinding;
struct Game;
struct MainMenu;

// Runs frames until one ends with the quit flag set: events, frame time,
// frame-rate text, then the front end or one race frame.
void runMainLoop(Game& game, MainMenu& menu, const ControlBinding* bindings,
                 unsigned char* controlStates);
