/*
 * Maps SDL input events onto one held state per control binding and keeps the per-frame helpers of
 * the main loop: frame time, frame-rate text and the buffers a race frame clears.
 * updateControlStates runs once per event and writes the states in place, so they keep their
 * values between events, and full-direction axis bindings read their old state to latch. The
 * frame-rate sums, the text and the clear counter are globals shared with the main loop. The frame
 * timer is one hidden instance that each frameDelta call advances, so frameDelta is meant to be
 * called once per frame.
 */
#include "app/ControlStates.h"

#include "core/ControlBinding.h"

#include <GL/gl.h>

#include <cstdio>

float fpsTime = 0.0f;
float fpsFrames = 0.0f;
char fpsText[256] = {};
uint32_t colourClearCounter = 0;

namespace {

// The single timer behind frameDelta; its first and previous fields persist for the whole process.
FrameTimer frameTimer;

// A negative joystick matches bindings of any joystick; keys and mouse buttons pass -1 because
// their events name no device. Every matching slot is set, so two slots bound to the same key both
// change.
void setMatching(const ControlBinding* bindings, unsigned char* states, int type, int joystick,
                 unsigned code, unsigned char value)
{
    for (int i = 0; i < controlCount; ++i) {
        const ControlBinding& b = bindings[i];
        if (b.type == type && b.code == code && (joystick < 0 || b.joystick == joystick))
            states[i] = value;
    }
}

}  // namespace

unsigned char axisBindingState(int axisDirection, int v, unsigned char state)
{
    switch (axisDirection) {
    case AxisHalfNegative:
        // Half bindings follow the value with no memory: v = -20000 gives 1, v = -10000 gives 0.
        return v <= -16385 ? 1 : 0;
    case AxisHalfPositive:
        return v >= 16385 ? 1 : 0;
    case AxisFullNegative:
        // Full bindings latch: v = -5 sets 1, v = 5 clears it, and -1, 0 or 1 return the previous
        // state, so small readings near the centre do not flip it.
        return v < -1 ? 1 : v > 1 ? 0 : state;
    case AxisFullPositive:
        return v > 1 ? 1 : v < -1 ? 0 : state;
    default:
        return state;
    }
}

void updateControlStates(const SDL_Event& event, const ControlBinding* bindings,
                         unsigned char* states, bool keyPresses)
{
    switch (event.type) {
    case SDL_KEYDOWN:
        // Presses outside a race leave the states alone, while the release below always clears
        // them, so a state set in a race drops back to 0 whenever its key is let go.
        if (keyPresses)
            setMatching(bindings, states, BindKey, -1, event.key.keysym.sym, 1);
        break;
    case SDL_KEYUP:
        setMatching(bindings, states, BindKey, -1, event.key.keysym.sym, 0);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        setMatching(bindings, states, BindMouseButton, -1, event.button.button,
                    event.type == SDL_MOUSEBUTTONDOWN ? 1 : 0);
        break;
    case SDL_JOYAXISMOTION:
        for (int i = 0; i < controlCount; ++i) {
            const ControlBinding& b = bindings[i];
            // Unlike keys, an axis binding must name the event's own device, and the new state may
            // depend on the old one.
            if (b.type == BindJoyAxis && b.joystick == event.jaxis.which
                && b.code == event.jaxis.axis)
                states[i] = axisBindingState(b.axisDirection, event.jaxis.value, states[i]);
        }
        break;
    case SDL_JOYHATMOTION:
        for (int i = 0; i < controlCount; ++i) {
            const ControlBinding& b = bindings[i];
            // Any bit shared by the binding's direction and the hat value sets the state, so a
            // diagonal value sets the bindings of both of its directions.
            if (b.type == BindJoyHat && b.joystick == event.jhat.which && b.code == event.jhat.hat)
                states[i] = (b.hatDirection & event.jhat.value) != 0 ? 1 : 0;
        }
        break;
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
        setMatching(bindings, states, BindJoyButton, event.jbutton.which, event.jbutton.button,
                    event.type == SDL_JOYBUTTONDOWN ? 1 : 0);
        break;
    default:
        break;
    }
}

bool isAltF4(const SDL_keysym& key)
{
    // Either Alt side counts, and other modifiers held at the same time do not stop the match.
    return key.sym == SDLK_F4 && (key.mod & (KMOD_LALT | KMOD_RALT)) != 0;
}

float FrameTimer::delta(Uint32 ticks)
{
    // Ticks become seconds in double precision: 1500 ticks is 1.5 s.
    const double now = ticks / 1000.0;
    if (first) {
        first = false;
        previous = now;
        return 0.0f;
    }
    const double d = now - previous;
    previous = now;
    // A step that would be negative gives 0, and previous still moves to the new reading, so the
    // next frame measures from there.
    return d < 0.0 ? 0.0f : static_cast<float>(d);
}

float frameDelta()
{
    return frameTimer.delta(SDL_GetTicks());
}

bool countFrame(float dt)
{
    fpsTime += dt;
    fpsFrames += 1.0f;
    // Below one summed second nothing is formed; for example 50 frames summing to 1.25 s give
    // "40.00 FPS".
    if (fpsTime < 1.0f)
        return false;
    std::snprintf(fpsText, sizeof fpsText, "%.2f FPS", fpsFrames / fpsTime);
    fpsTime = 0.0f;
    fpsFrames = 0.0f;
    return true;
}

unsigned raceClearBits()
{
    // The counter runs from 0 to 100: 100 calls clear depth only and count up, then the call that
    // finds 100 also clears colour and resets it to 0.
    if (colourClearCounter > 99) {
        colourClearCounter = 0;
        return GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;
    }
    ++colourClearCounter;
    return GL_DEPTH_BUFFER_BIT;
}
