#include "race/Game.h"

void Game::buildProjections() {}
void Game::setPlayerView(int) {}
void Game::setFullScreenView() {}
void Game::setViewDistance(int distance) { viewDistance = distance; }
