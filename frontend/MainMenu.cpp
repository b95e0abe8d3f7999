#include "frontend/MainMenu.h"

#include <GL/gl.h>

MainMenu::MainMenu(Game* game, Settings* settings) : game(game), settings(settings)
{
    enter();
}

void MainMenu::enter()
{
    if (active)
        return;
    SDL_EnableKeyRepeat(500, 30);
    active = 1;
}

void MainMenu::saveSession()
{
}

void MainMenu::startRace()
{
    if (!active)
        return;
    SDL_EnableKeyRepeat(0, 0);
    active = 0;
}

bool MainMenu::handleKey(int key)
{
    return key == SDLK_ESCAPE;
}

void MainMenu::handleEvent(const SDL_Event& event)
{
    (void)event;
}

void MainMenu::render()
{
    glClearColor(0.15f, 0.3f, 0.55f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}
