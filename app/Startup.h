#pragma once

// The game body: start-up, the main loop and shut-down. Exit status 0 (normal
// end or settings dialog cancelled), 1 (SDL, video mode or game data failure)
// or 5 (no cube-map textures).
int runGame(int argc, char** argv);

