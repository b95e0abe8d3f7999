#pragma once

#include <cstdint>

// Screens and selected rows of the front end, kept in MainMenu::state.
enum MenuState : int32_t {
    MainRace = 0,
    MainControls = 1,
    MainOptions = 2,
    MainCredits = 3,
    MainBestLaps = 4,
    MainQuit = 5,
    QuitChosen = 6,
    SetupPlayers = 7,
    SetupCar1 = 8,
    SetupCar2 = 9,
    SetupCar3 = 10,
    SetupCar4 = 11,
    SetupTrack = 12,
    SetupLaps = 13,
    SetupDirection = 14,
    SetupDaytime = 15,
    SetupGo = 16,
    ControlsTestKeyboard = 17,
    ControlsBindingFirst = 18,  // binding record state - 18
    ControlsBindingLast = 33,
    KeyboardTest = 34,
    OptionsVolume = 35,
    OptionsViewDistance = 36,
    CreditsScreen = 37,
    BestLapsScreen = 38,
    CarPicker = 39,
    TrackPicker = 40,
};
