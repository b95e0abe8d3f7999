#pragma once

#include <SDL/SDL.h>

struct Game;
class Settings;

// Home of the front end. For now it shows a plain screen and ends the game
// on Escape; the main loop drives it while active is set.
struct MainMenu {
    MainMenu(Game* game, Settings* settings);

    unsigned char active = 0;
    Game* game = nullptr;
    Settings* settings = nullptr;

    void enter();
    void saveSession();
    void startRace();
    // Key press in the menus; true when the player chose to quit.
    bool handleKey(int key);
    void handleEvent(const SDL_Event& event);
    void render();
};
