#include "race/Game.h"

void Game::createHudLabels() {}
void Game::createKeyTestLabels() {}
void Game::drawHud(int) {}
void Game::drawKeyTest(int) {}
void Game::fillResults(const RaceStanding*) {}
void Game::drawResultsBackground() {}
void drawDimOverlay() {}
void drawBlackBackdrop() {}
const char* formatRaceTime(float) { return "0:00.00"; }
