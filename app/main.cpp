#include "app/Startup.h"

#include <SDL/SDL.h>

int main(int argc, char** argv)
{
    const int status = runGame(argc, argv);
    shutdownSdl(status, false);
    return status;
}
