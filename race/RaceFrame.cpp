#include "race/Game.h"

void Game::frame(float dt) { (void)dt; }
void Game::showResults() {}
