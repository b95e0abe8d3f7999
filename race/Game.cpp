#include "race/Game.h"

Game::~Game() = default;

void Game::init(const char* mapsFile, const char* objectsFile, const char* carsFile,
                const char* skiesFile)
{
    (void)mapsFile;
    (void)objectsFile;
    (void)carsFile;
    (void)skiesFile;
    pauseMenu.game = this;
}

void Game::setControls(const unsigned char* states)
{
    for (int p = 0; p < players && p < 4; ++p) {
        controls[p].accelerate = states[4 * p + 0];
        controls[p].brake = states[4 * p + 1];
        controls[p].left = states[4 * p + 2];
        controls[p].right = states[4 * p + 3];
    }
}

void Game::createCrashSounds()
{
}

void Game::stopCarSounds() {}
