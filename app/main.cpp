/*
 * Runs the game and then shuts SDL down on every return path before exiting with the game's
 * status.
 */
#include "app/Startup.h"
#include "core/Joystick.h"

#include <SDL/SDL.h>

int main(int argc, char** argv)
{
    const int status = runGame(argc, argv);
    shutdownSdl();
    return status;
}
