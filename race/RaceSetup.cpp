#include "race/Game.h"

bool Game::setupRace(int, const int*, const int*, int, int, bool) { return false; }
void Game::teardownRace() {}
void Game::startRace() {}
