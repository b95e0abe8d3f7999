// Where the main loop sends one event, in the menus and in a race.
#include "app/ControlStates.h"
#include "app/MainLoop.h"
#include "tests/frontend/MenuFixture.h"

#include <gtest/gtest.h>

namespace {

using menutest::keyEvent;
using menutest::MenuWorld;

// Race rows clear menu.active before the event is dispatched.
enum Mode { Menu, Race };

struct Row {
    const char* what;
    Mode mode;
    // The menu state before dispatch; menuStateAfter is the expected state afterwards.
    int menuState;
    SDL_Event event;
    bool quit;
    bool screenshot;
    unsigned char downHeld;   // binding 1 (player 1 brake) is the Down key
    unsigned char f4Held;     // binding 5 (player 2 brake) is F4
    int menuStateAfter;
    int heldKeysAfter;        // the keyboard test's count: the menu's event handler ran
    // Whether the pause menu must be open after dispatch.
    unsigned char pauseOpen;
};

TEST(MainLoopRouting, KeyPressReleaseAndAltF4InMenuAndRace)
{
    const SDL_Event down = keyEvent(SDL_KEYDOWN, SDLK_DOWN);
    const SDL_Event up = keyEvent(SDL_KEYUP, SDLK_DOWN);
    const SDL_Event altF4 = keyEvent(SDL_KEYDOWN, SDLK_F4, KMOD_LALT);
    const SDL_Event rightAltF4 = keyEvent(SDL_KEYDOWN, SDLK_F4, KMOD_RALT);
    const SDL_Event f4 = keyEvent(SDL_KEYDOWN, SDLK_F4);
    const SDL_Event f12 = keyEvent(SDL_KEYDOWN, SDLK_F12);
    const SDL_Event escape = keyEvent(SDL_KEYDOWN, SDLK_ESCAPE);
    SDL_Event close{};
    close.type = SDL_QUIT;

    // Alt+F4 quits with either Alt key in both modes. In the menus it still reaches the menu's
    // handler, while in a race it holds no control. Escape selects Quit on the main menu but opens
    // the pause menu in a race.
    const Row rows[] = {
        {"menu: a press navigates and holds no control", Menu, MainRace, down, false, false, 0, 0,
         MainControls, 0, 0},
        {"menu: a release clears its control", Menu, MainRace, up, false, false, 0, 0, MainRace, 0,
         0},
        {"menu: the keyboard test counts a press", Menu, KeyboardTest, down, false, false, 0, 0,
         KeyboardTest, 1, 0},
        {"menu: Alt+F4 quits and still reaches the event handler", Menu, KeyboardTest, altF4, true,
         false, 0, 0, KeyboardTest, 1, 0},
        {"menu: right Alt+F4 quits", Menu, MainRace, rightAltF4, true, false, 0, 0, MainRace, 0, 0},
        {"menu: Escape on the main menu selects Quit and does not quit", Menu, MainRace, escape,
         false, false, 0, 0, MainQuit, 0, 0},
        {"menu: F12 asks for a screenshot and reaches the menu", Menu, KeyboardTest, f12, false,
         true, 0, 0, KeyboardTest, 1, 0},
        {"menu: the close request quits", Menu, MainRace, close, true, false, 0, 0, MainRace, 0, 0},
        {"race: a press holds its control", Race, MainRace, down, false, false, 1, 0, MainRace, 0,
         0},
        {"race: a release clears its control", Race, MainRace, up, false, false, 0, 0, MainRace, 0,
         0},
        {"race: Alt+F4 quits and holds no control", Race, MainRace, altF4, true, false, 0, 0,
         MainRace, 0, 0},
        {"race: F4 alone is an ordinary key", Race, MainRace, f4, false, false, 0, 1, MainRace, 0,
         0},
        {"race: Escape opens the pause menu", Race, MainRace, escape, false, false, 0, 0, MainRace,
         0, 1},
        {"race: the close request quits", Race, MainRace, close, true, false, 0, 0, MainRace, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        MenuWorld world;
        // Binds player 2's brake, binding 5, to F4, so a plain F4 in a race holds states[5] while
        // Alt+F4 does not.
        world.bindings[5].type = BindKey;
        world.bindings[5].code = SDLK_F4;
        MainMenu& menu = world.open();
        menu.state = row.menuState;
        if (row.mode == Race)
            menu.active = 0;
        // A release finds its control held from before.
        unsigned char states[controlCount] = {};
        // A key-up row starts with the Down binding held, so the test sees the release clear it;
        // every other row starts with nothing held.
        states[1] = row.event.type == SDL_KEYUP ? 1 : 0;

        FrameFlags flags;
        // One event goes through the real dispatch, with the world's game, the menu, the bindings
        // and the held-control array.
        dispatchEvent(row.event, *world.game, menu, world.bindings, states, flags);

        EXPECT_EQ(flags.quit, row.quit);
        EXPECT_EQ(flags.screenshot, row.screenshot);
        EXPECT_EQ(states[1], row.downHeld);
        EXPECT_EQ(states[5], row.f4Held);
        EXPECT_EQ(menu.state, row.menuStateAfter);
        EXPECT_EQ(menu.heldKeys, row.heldKeysAfter);
        EXPECT_EQ(world.game->pauseMenu.open, row.pauseOpen);
        // No row changes which mode is active.
        EXPECT_EQ(menu.active, row.mode == Menu ? 1 : 0);
    }
    // Turns SDL key repeat off after all rows, so it does not carry into later tests.
    SDL_EnableKeyRepeat(0, 0);
}

}  // namespace
