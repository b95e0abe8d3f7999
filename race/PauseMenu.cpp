#include "race/Game.h"

void PauseMenu::handleKey(int key) { (void)key; }
void Game::setPaused(bool) {}
