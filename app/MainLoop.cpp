/*
 * Drives the frames: drain all pending events, measure the frame time, update the frame-rate text,
 * then draw either the front end or one race frame. Each event goes first through the shared
 * handling (quit, screenshot, menu keys, control states) and then to the menu's handler or the
 * race's axis detectors. Both parts test menu.active when they run, so an event that switches
 * modes is seen by the first part under the old mode and by the second under the new one. The
 * flags of one frame gather across all of its events and are read after drawing.
 */
#include "app/MainLoop.h"

#include "app/ControlStates.h"
#include "app/Display.h"
#include "core/Joystick.h"
#include "frontend/MainMenu.h"
#include "race/Game.h"

#include <GL/gl.h>
#include <SDL/SDL.h>

namespace {

void handleEvent(const SDL_Event& event, Game& game, MainMenu& menu,
                 const ControlBinding* bindings, unsigned char* controlStates, FrameFlags& flags)
{
    switch (event.type) {
    case SDL_KEYDOWN: {
        // Alt+F4 sets quit and is given to neither menu nor bindings.
        if (isAltF4(event.key.keysym)) {
            flags.quit = true;
            break;
        }
        const int key = event.key.keysym.sym;
        // F12 continues below, so in a menu or a race it is also handled as an ordinary key.
        if (key == SDLK_F12)
            flags.screenshot = true;
        if (menu.active) {
            if (menu.handleKey(key))
                flags.quit = true;
        } else {
            // Escape reaches the pause menu even while it is closed; other keys reach it only
            // while it is open. The bindings get the key either way.
            if (game.pauseMenu.open || key == SDLK_ESCAPE)
                game.pauseMenu.handleKey(key);
            updateControlStates(event, bindings, controlStates, true);
        }
        break;
    }
    case SDL_QUIT:
        flags.quit = true;
        break;
    default:
        // Every other event, key releases included, updates the states with presses turned off.
        updateControlStates(event, bindings, controlStates, false);
        break;
    }
}

void eventTail(const SDL_Event& event, MainMenu& menu)
{
    // In the menu every event reaches the menu's handler, keys included after handleKey has seen
    // them.
    if (menu.active) {
        menu.handleEvent(event);
        return;
    }
    if (event.type != SDL_JOYAXISMOTION)
        return;
    const unsigned device = event.jaxis.which;
    const unsigned axis = event.jaxis.axis;
    // Device and axis numbers are checked against the opened joysticks before they are used.
    if (device < connectedJoysticks.size() && axis < connectedJoysticks[device].axisStates.size())
        connectedJoysticks[device].axisStates[axis].update(event.jaxis.value, false);
}

}  // namespace

void dispatchEvent(const SDL_Event& event, Game& game, MainMenu& menu,
                   const ControlBinding* bindings, unsigned char* controlStates,
                   FrameFlags& flags)
{
    // Both parts look at the mode when they run: a key that has just
    // started a race is not passed on to the menu.
    handleEvent(event, game, menu, bindings, controlStates, flags);
    eventTail(event, menu);
}

void runRaceFrame(Game& game, const unsigned char* controlStates, float dt, bool screenshot)
{
    // raceClearBits counts on every call, so it is called once per race frame.
    glClear(raceClearBits());
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDepthFunc(GL_LESS);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glEnable(GL_TEXTURE_2D);
    game.setControls(controlStates);
    // The push and pop keep the race's matrix changes out of the next frame.
    glPushMatrix();
    // After a stall of 3 s the race advances only 1 s.
    game.frame(dt > 1.0f ? 1.0f : dt);
    glPopMatrix();
    glEnable(GL_DEPTH_TEST);
    if (screenshot)
        saveScreenshot();
    SDL_GL_SwapBuffers();
}

void runMainLoop(Game& game, MainMenu& menu, const ControlBinding* bindings,
                 unsigned char* controlStates)
{
    FrameFlags flags;
    do {
        // The flags reset each frame, and quit is read only at the loop's end, so the frame that
        // sets it is still drawn.
        flags = FrameFlags{};
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            dispatchEvent(event, game, menu, bindings, controlStates, flags);
            // Neither the menu nor a race is left to take a frame.
            if (menu.raceStartFailed)
                return;
        }

        const float dt = frameDelta();
        // Counting runs in menu frames too, so the label is current when a race begins.
        if (countFrame(dt))
            game.fpsLabel.setText(0, fpsText);

        // The screenshot is read from the back buffer before the swap, so it
        // shows the frame that was just drawn.
        if (menu.active) {
            menu.render();
            if (flags.screenshot)
                saveScreenshot();
            SDL_GL_SwapBuffers();
            // A 10 ms pause per menu frame keeps the menu below 100 frames per second.
            SDL_Delay(10);
        } else {
            runRaceFrame(game, controlStates, dt, flags.screenshot);
        }
    } while (!flags.quit);
}
