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

    // Key press during a race (every key while open, Escape while closed).
    void handleKey(int key);
};
