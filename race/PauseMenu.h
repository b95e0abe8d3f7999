#pragma once

struct Game;
class Settings;
struct MainMenu;

// Home of the in-race pause menu. For now it holds what start-up and the
// main loop reach: the open flag, the back references and the key handler.
struct PauseMenu {
    unsigned char open = 0;
    int state = 0;
    Game* game = nullptr;
    Settings* settings = nullptr;
    MainMenu* mainMenu = nullptr;

    // Key press during a race (every key while open, Escape while closed).
    void handleKey(int key) { (void)key; }
};
