#pragma once

#include <SDL/SDL.h>

#include <cstdint>

struct ControlBinding;

// One held state per control binding, in binding order (player x 4 + action).
constexpr int controlCount = 16;

// New state of a joystick-axis binding with the given direction for the axis
// value v: half directions follow the value, full directions latch beyond
// +-1 and keep their state in -1..1; unknown directions keep it.
unsigned char axisBindingState(int axisDirection, int v, unsigned char state);

// Updates the control states of every binding that the event matches. Key
// presses count only when keyPresses is set (during a race); key releases,
// mouse buttons and joystick axes, hats and buttons always count.
void updateControlStates(const SDL_Event& event, const ControlBinding* bindings,
                         unsigned char* states, bool keyPresses);

// Alt+F4: a left or right Alt held with F4.
bool isAltF4(const SDL_keysym& key);

// Frame time from a millisecond tick counter: 0 on the first call and
// whenever the counter went backwards, else the seconds since the last call.
struct FrameTimer {
    bool first = true;
    double previous = 0.0;

    float delta(Uint32 ticks);
};

// The process-wide frame timer read with SDL's tick counter.
float frameDelta();

// Frame-rate sums: seconds and frames since the text was last formed.
extern float fpsTime;
extern float fpsFrames;
extern char fpsText[256];

// Adds one frame of dt seconds; once a second has been summed, forms
// "%.2f FPS" in fpsText, restarts both sums and returns true.
bool countFrame(float dt);

// Race frames since the colour buffer was last cleared.
extern uint32_t colourClearCounter;

// The buffer bits the next race frame clears: colour as well as depth on one
// race frame out of 101, depth alone on the others.
unsigned raceClearBits();
