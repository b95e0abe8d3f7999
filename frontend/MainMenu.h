#pragma once

#include "frontend/MenuState.h"
#include "graphics/TextBlock.h"

#include <SDL/SDL.h>

#include <cstdint>

struct Game;
class Settings;

// The five colours of the menu texts, RGBA.
constexpr float menuGrey[4] = {0.6f, 0.6f, 0.6f, 1.0f};
constexpr float menuWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
constexpr float menuLightGrey[4] = {0.8f, 0.8f, 0.8f, 1.0f};
constexpr float menuDarkGrey[4] = {0.4f, 0.4f, 0.4f, 1.0f};
constexpr float menuRed[4] = {1.0f, 0.2f, 0.2f, 1.0f};

// The whole front end: the menu state, every menu text, the players' race
// choices and the menu textures. The main loop sends events and frames here
// while active is set and to the race otherwise.
struct MainMenu {
    MainMenu(Game* game, Settings* settings);
    MainMenu(const MainMenu&) = delete;
    MainMenu& operator=(const MainMenu&) = delete;

    unsigned char active = 0;
    int32_t state = MainRace;
    int32_t pickerPlayer = 0;       // whose car row was selected last
    Game* game = nullptr;           // not owned
    Settings* settings = nullptr;   // not owned
    uint32_t logoTexture = 0;
    uint32_t creditsTexture = 0;

    TextBlock mainItemsText;
    TextBlock versionText;
    TextBlock webAddressText;
    TextBlock goText;
    TextBlock playersText;
    TextBlock carLabelsText;
    TextBlock carNamesText;
    TextBlock trackLabelText;
    TextBlock trackNameText;
    TextBlock raceOptionLabelsText;
    TextBlock raceOptionValuesText;
    TextBlock setupHintText;
    TextBlock keyTestTitleText;
    TextBlock keyTestHelpText;
    TextBlock keyTestStatusText;
    TextBlock controlsTitleText;
    TextBlock controlsTestKeyboardText;
    TextBlock controlsPlayersText;
    TextBlock controlsBindingsText;
    TextBlock controlsHintText;
    TextBlock captureHintText;
    TextBlock optionsTitleText;
    TextBlock optionsLabelsText;
    TextBlock optionsArrowsText;
    TextBlock pickerText;
    TextBlock bestLapsTitleText;
    TextBlock bestLapsHeaderText;
    TextBlock bestLapsTracksText;
    TextBlock bestLapsDirectionsText;
    TextBlock bestLapsCarsText;
    TextBlock bestLapsTimesText;

    // Sound volume bar first; four (x, y, z) corners each, eye space.
    float optionBars[2][4][3] = {};
    float optionBarColours[2][3] = {};

    int32_t players = 0;        // 1 to 4
    int32_t laps = 0;           // 1 to 50
    unsigned char reversed = 0;
    int32_t daytime = 0;        // 0 day, 1 evening
    int32_t skyIndex = 0;       // 0, 1 day skies; 2, 3 evening skies
    int32_t volume = 0;         // 0 to 100
    int32_t viewDistance = 0;   // 0 to 10
    int32_t carIndex[4] = {};   // into Game::carDefs
    int32_t paintIndex[4] = {}; // into the chosen car's paints
    int32_t trackIndex = 0;     // into Game::mapDefs
    int32_t heldKeys = 0;
    int32_t lastPressedKey = 0;
    int32_t lastReleasedKey = 0;
    unsigned char capturing = 0;
    uint32_t previewTexture = 0; // a picker's picture, not owned
    // Set when "GO!" found a race that cannot be set up: the run ends with
    // status 1 once the main loop has stopped and the settings are written.
    unsigned char raceStartFailed = 0;

    // Shows the menu again with the stored choices and fresh textures;
    // nothing while it is shown.
    void enter();
    // Puts the choices into the settings store (memory only).
    void saveSession();
    // Leaves the menu and starts the chosen race. A race that cannot be set
    // up prints the game-data message and sets raceStartFailed.
    void startRace();

    // Key press; true when the player has chosen to quit.
    bool handleKey(int key);
    // Every event while active, after handleKey for key presses: the
    // controls screen, binding capture and the keyboard test.
    void handleEvent(const SDL_Event& event);
    void endCapture();

    void render();
    void updateTexts();

private:
    void rollSky();
    void previewVolume(float gain);
    void navigateControls(int key);
    void keyboardTestEvent(const SDL_Event& event);
    void deleteTextures();
};
