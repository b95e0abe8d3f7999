#pragma once

#include "graphics/Float3.h"
#include "graphics/TextBlock.h"

#include <cstdint>

struct Game;
class Settings;
struct MainMenu;

enum PauseMenuState : int32_t {
    RestartRace = 0,
    TestKeys = 1,
    Options = 2,
    EndRace = 3,
    QuitToMenu = 4,
    KeyTest = 5,
    VolumeOption = 6,
    ViewDistanceOption = 7,
};

// What a key sets off besides the change of state.
enum class PauseAction {
    None,
    Open,
    Close,
    Restart,        // close, then start the race again
    ShowResults,    // close, then end the race
    QuitToMenu,
    VolumeDown,
    VolumeUp,
    ViewCloser,
    ViewFarther,
};

struct PauseStep {
    int32_t state;
    PauseAction action;
};

// The menu's state machine: the next state and the action for a key, given
// whether the menu is open and whether the results are shown.
PauseStep pauseMenuStep(bool open, int32_t state, int key, bool inResults);

// The item-list line of a state; -1 when the list shows no such item.
int pauseMenuLine(int32_t state, bool inResults);

// The in-race pause menu.
struct PauseMenu {
    uint8_t open = 0;
    int32_t state = RestartRace;
    Game* game = nullptr;
    Settings* settings = nullptr;   // not owned
    MainMenu* mainMenu = nullptr;   // not owned
    TextBlock itemLabel;
    TextBlock titleLabel;
    TextBlock optionLabels;
    TextBlock optionArrows;
    Float3 barVertices[8] = {};     // volume bar 0-3, view-distance bar 4-7
    float volumeBarColour[3] = {};
    float viewBarColour[3] = {};
    // The front end sits above the race: whoever sets mainMenu says how to
    // enter it.
    void (*enterMainMenu)(MainMenu* menu) = nullptr;

    // Labels and bars; game must be set.
    void build();
    // Key press during a race (every key while open, Escape while closed).
    void handleKey(int key);
    // Texts, colours and bar ends for the current state.
    void refresh();
    void draw() const;

private:
    void stepVolume(int change);
    void quitToMenu();
};
