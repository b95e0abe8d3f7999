/*
 * A gtest fixture and event builders for the dialog tests. DummyVideo selects the dummy video
 * driver and starts SDL video before each test, then quits SDL after it; pixel reads the dialog's
 * back buffer. The ev functions build zero-filled SDL 1.2 events with only the fields the dialog
 * reads, for passing to handleEvent or SDL_PushEvent.
 */
#pragma once

#include "dialog/GuiDialog.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

// SDL's dummy video driver: dialogs open and paint without an X server.
class DummyVideo : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Must come before SDL_Init, which picks the driver from this variable.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    }
    void TearDown() override { SDL_Quit(); }

    static Uint32 pixel(const GuiDialog& d, int x, int y)
    {
        // pitch counts bytes per row, so the row is found in bytes before it is indexed as 32-bit
        // pixels; the buffer must hold 4 bytes per pixel.
        const auto* row = static_cast<const Uint8*>(d.backBuffer->pixels) + y * d.backBuffer->pitch;
        return reinterpret_cast<const Uint32*>(row)[x];
    }
};

namespace ev {

inline SDL_Event button(Uint8 type, Uint8 which, int x, int y)
{
    SDL_Event e{};
    e.type = type;
    // The type is set both through the union's type and through the member, so either reads the
    // same value.
    e.button.type = type;
    e.button.button = which;
    // The event stores 16-bit unsigned coordinates, so callers pass non-negative values.
    e.button.x = static_cast<Uint16>(x);
    e.button.y = static_cast<Uint16>(y);
    return e;
}
inline SDL_Event press(int x, int y) { return button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, x, y); }
inline SDL_Event release(int x, int y) { return button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, x, y); }
// Wheel steps arrive as button presses with the wheel buttons.
inline SDL_Event wheelUp(int x, int y) { return button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_WHEELUP, x, y); }
inline SDL_Event wheelDown(int x, int y) { return button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_WHEELDOWN, x, y); }

inline SDL_Event motion(int x, int y, bool leftHeld)
{
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.type = SDL_MOUSEMOTION;
    e.motion.x = static_cast<Uint16>(x);
    e.motion.y = static_cast<Uint16>(y);
    // Of the button masks, only the left one is ever set here.
    e.motion.state = leftHeld ? SDL_BUTTON_LMASK : 0;
    return e;
}

inline SDL_Event key(Uint8 type, int sym, int mod = KMOD_NONE)
{
    SDL_Event e{};
    e.type = type;
    e.key.type = type;
    e.key.keysym.sym = static_cast<SDLKey>(sym);
    e.key.keysym.mod = static_cast<SDLMod>(mod);
    return e;
}
inline SDL_Event keyDown(int sym, int mod = KMOD_NONE) { return key(SDL_KEYDOWN, sym, mod); }
// Releases carry no modifier.
inline SDL_Event keyUp(int sym) { return key(SDL_KEYUP, sym); }

// Only the type is filled, for events such as SDL_QUIT that carry nothing else.
inline SDL_Event ofType(Uint8 type)
{
    SDL_Event e{};
    e.type = type;
    return e;
}

inline SDL_Event focusChange(Uint8 gain, Uint8 state)
{
    SDL_Event e{};
    e.type = SDL_ACTIVEEVENT;
    e.active.type = SDL_ACTIVEEVENT;
    e.active.gain = gain;
    // gain 0 means focus was lost, and state is a mask of the focus kinds that changed.
    e.active.state = state;
    return e;
}

}  // namespace ev
