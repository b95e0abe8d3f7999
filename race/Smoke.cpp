#include "race/Game.h"

void Game::smokeStep(int) {}
