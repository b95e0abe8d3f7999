#include "race/Game.h"

void Game::drawScene() {}
