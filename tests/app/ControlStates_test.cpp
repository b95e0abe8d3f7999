/*
 * Tests the app's input rules: axis thresholds and latching, how SDL events set the per-control
 * states for each binding type, the Alt+F4 check, the frame timer, the frames-per-second text and
 * the race's clear bits. Small builders make zero-filled SDL events and bindings. statesText
 * prints one digit per control, so each step compares against a single expected string. The tests
 * that read shared globals reset them before they run.
 */
#include "core/ControlBinding.h"
#include "app/ControlStates.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// before is the state going in, and after is the state axisBindingState must return.
struct AxisCase {
    int direction;
    int value;
    unsigned char before;
    unsigned char after;
};

TEST(AxisBindingState, FollowsHalfAndLatchesFullDirections)
{
    // Half directions follow the value with no memory and set only beyond 16384 in magnitude. Full
    // directions set beyond 1 in their own direction and clear beyond 1 the other way. Between -1
    // and 1 they keep the previous state. AxisNone and unknown directions such as 3 and -3 always
    // keep it.
    const AxisCase cases[] = {
        {AxisHalfNegative, -16384, 0, 0}, {AxisHalfNegative, -16385, 0, 1},
        {AxisHalfNegative, 0, 1, 0},      {AxisHalfNegative, -32768, 0, 1},
        {AxisHalfPositive, 16384, 0, 0},  {AxisHalfPositive, 16385, 0, 1},
        {AxisHalfPositive, 16384, 1, 0},  {AxisHalfPositive, 32767, 0, 1},
        {AxisFullNegative, -2, 0, 1},     {AxisFullNegative, -1, 1, 1},
        {AxisFullNegative, 1, 1, 1},      {AxisFullNegative, -1, 0, 0},
        {AxisFullNegative, 2, 1, 0},      {AxisFullPositive, 20000, 0, 1},
        {AxisFullPositive, 0, 1, 1},      {AxisFullPositive, -1, 1, 1},
        {AxisFullPositive, -2, 1, 0},     {AxisFullPositive, 2, 0, 1},
        {AxisNone, 30000, 0, 0},          {AxisNone, -30000, 1, 1},
        {3, 30000, 0, 0},                 {-3, -30000, 1, 1},
    };
    for (const AxisCase& c : cases)
        EXPECT_EQ(c.after, axisBindingState(c.direction, c.value, c.before))
            << "direction " << c.direction << " value " << c.value << " before " << int(c.before);
}

SDL_Event keyEvent(Uint8 type, SDLKey sym, SDLMod mod = KMOD_NONE)
{
    // The event is value-initialised, so every field not set below is zero. The type goes in both
    // the union's tag and the member's own field.
    SDL_Event e{};
    e.type = type;
    e.key.type = type;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    return e;
}

SDL_Event mouseEvent(Uint8 type, Uint8 button)
{
    SDL_Event e{};
    e.type = type;
    e.button.type = type;
    e.button.button = button;
    return e;
}

SDL_Event axisEvent(Uint8 device, Uint8 axis, Sint16 value)
{
    SDL_Event e{};
    e.type = SDL_JOYAXISMOTION;
    e.jaxis.type = SDL_JOYAXISMOTION;
    e.jaxis.which = device;
    e.jaxis.axis = axis;
    e.jaxis.value = value;
    return e;
}

SDL_Event hatEvent(Uint8 device, Uint8 hat, Uint8 value)
{
    SDL_Event e{};
    e.type = SDL_JOYHATMOTION;
    e.jhat.type = SDL_JOYHATMOTION;
    e.jhat.which = device;
    e.jhat.hat = hat;
    e.jhat.value = value;
    return e;
}

SDL_Event buttonEvent(Uint8 type, Uint8 device, Uint8 button)
{
    SDL_Event e{};
    e.type = type;
    e.jbutton.type = type;
    e.jbutton.which = device;
    e.jbutton.button = button;
    return e;
}

// joystick -1 is used below for a device that is not present.
ControlBinding binding(int type, unsigned code, int joystick = -1, int axisDirection = 0,
                       unsigned hatDirection = 0)
{
    ControlBinding b;
    b.type = type;
    b.code = code;
    b.joystick = joystick;
    b.axisDirection = axisDirection;
    b.hatDirection = hatDirection;
    return b;
}

std::string statesText(const unsigned char* states)
{
    std::string s;
    // States are 0 or 1 here, printed as the digits '0' and '1', one per control.
    for (int i = 0; i < controlCount; ++i)
        s += char('0' + states[i]);
    return s;
}

struct EventStep {
    const char* what;
    SDL_Event event;
    bool keyPresses;
    const char* statesAfter;
};

// Events applied in order to one set of bindings; the states after each step.
TEST(UpdateControlStates, EventsHoldAndReleaseEveryMatchingBinding)
{
    // One key may drive two controls, and a binding to an absent device stays idle. Entries after
    // these ten keep ControlBinding's default.
    ControlBinding bindings[controlCount] = {
        binding(BindKey, SDLK_UP),
        binding(BindKey, SDLK_UP),  // one key may hold two controls
        binding(BindMouseButton, 1),
        binding(BindJoyAxis, 1, 0, AxisHalfNegative),
        binding(BindJoyAxis, 1, -1, AxisHalfNegative),  // device absent
        binding(BindJoyHat, 0, 0, 0, 1),                // up
        binding(BindJoyHat, 0, 0, 0, 2),                // right
        binding(BindJoyButton, 3, 1),
        binding(BindJoyAxis, 2, 0, AxisFullPositive),
        binding(BindKey, SDLK_F12),
    };
    // The steps show key presses setting states only when keyPresses is true, while key releases
    // clear them either way. Mouse, axis, hat and button events act regardless of the flag. Events
    // on another device, axis or hat change nothing. Hat value 3 holds both the up binding and the
    // right binding.
    const EventStep steps[] = {
        {"key press in the menus", keyEvent(SDL_KEYDOWN, SDLK_UP), false, "0000000000000000"},
        {"key press in a race", keyEvent(SDL_KEYDOWN, SDLK_UP), true, "1100000000000000"},
        {"other key released", keyEvent(SDL_KEYUP, SDLK_DOWN), false, "1100000000000000"},
        {"key released in the menus", keyEvent(SDL_KEYUP, SDLK_UP), false, "0000000000000000"},
        {"F12 in a race", keyEvent(SDL_KEYDOWN, SDLK_F12), true, "0000000001000000"},
        {"F12 released", keyEvent(SDL_KEYUP, SDLK_F12), true, "0000000000000000"},
        {"mouse button 1", mouseEvent(SDL_MOUSEBUTTONDOWN, 1), false, "0010000000000000"},
        {"mouse button 3", mouseEvent(SDL_MOUSEBUTTONDOWN, 3), false, "0010000000000000"},
        {"mouse button 1 up", mouseEvent(SDL_MOUSEBUTTONUP, 1), false, "0000000000000000"},
        {"axis at -16384", axisEvent(0, 1, -16384), false, "0000000000000000"},
        {"axis at -16385", axisEvent(0, 1, -16385), false, "0001000000000000"},
        {"same axis, other device", axisEvent(1, 1, 0), false, "0001000000000000"},
        {"other axis", axisEvent(0, 0, 0), false, "0001000000000000"},
        {"axis back to centre", axisEvent(0, 1, 0), false, "0000000000000000"},
        {"full axis pushed", axisEvent(0, 2, 20000), false, "0000000010000000"},
        {"full axis at rest", axisEvent(0, 2, 0), false, "0000000010000000"},
        {"full axis beyond -1", axisEvent(0, 2, -2), false, "0000000000000000"},
        {"hat up and right", hatEvent(0, 0, 3), false, "0000011000000000"},
        {"hat right", hatEvent(0, 0, 2), false, "0000001000000000"},
        {"other hat", hatEvent(0, 1, 1), false, "0000001000000000"},
        {"hat centred", hatEvent(0, 0, 0), false, "0000000000000000"},
        {"button on other device", buttonEvent(SDL_JOYBUTTONDOWN, 0, 3), false, "0000000000000000"},
        {"button pressed", buttonEvent(SDL_JOYBUTTONDOWN, 1, 3), false, "0000000100000000"},
        {"button released", buttonEvent(SDL_JOYBUTTONUP, 1, 3), false, "0000000000000000"},
    };
    // States carry over from step to step, so each expected string depends on the rows before it.
    unsigned char states[controlCount] = {};
    for (const EventStep& s : steps) {
        updateControlStates(s.event, bindings, states, s.keyPresses);
        EXPECT_EQ(s.statesAfter, statesText(states)) << s.what;
    }
}

TEST(UpdateControlStates, AbsentJoystickNeverMatches)
{
    ControlBinding bindings[controlCount] = {binding(BindJoyButton, 0, -1),
                                             binding(BindJoyHat, 0, -1, 0, 1)};
    unsigned char states[controlCount] = {};
    // Neither device 0 nor 255, the largest device byte, may match a binding whose joystick is -1.
    for (Uint8 device : {0, 255}) {
        updateControlStates(buttonEvent(SDL_JOYBUTTONDOWN, device, 0), bindings, states, true);
        updateControlStates(hatEvent(device, 0, 1), bindings, states, true);
    }
    EXPECT_EQ("0000000000000000", statesText(states));
}

TEST(IsAltF4, NeedsAltWithF4)
{
    // Left or right Alt counts, even with extra modifiers such as NumLock. Ctrl alone, no
    // modifier, or Alt with F3 does not.
    struct Case {
        SDLKey sym;
        int mod;
        bool quits;
    } cases[] = {
        {SDLK_F4, KMOD_LALT, true},           {SDLK_F4, KMOD_RALT, true},
        {SDLK_F4, KMOD_LALT | KMOD_NUM, true}, {SDLK_F4, KMOD_NONE, false},
        {SDLK_F4, KMOD_LCTRL, false},         {SDLK_F3, KMOD_LALT, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.quits, isAltF4(keyEvent(SDL_KEYDOWN, c.sym, SDLMod(c.mod)).key.keysym))
            << c.sym << " " << c.mod;
}

TEST(FrameTimer, SecondsBetweenTicksZeroOnFirstCallAndWrap)
{
    FrameTimer timer;
    // The first call has no earlier tick and returns 0. Later calls divide the millisecond
    // difference by 1000, so 6516 - 6500 = 16 ms gives 0.016, and a repeated tick gives 0.
    EXPECT_EQ(0.0f, timer.delta(5000));
    EXPECT_FLOAT_EQ(1.5f, timer.delta(6500));   // not whole seconds
    EXPECT_FLOAT_EQ(0.016f, timer.delta(6516));  // below one second
    EXPECT_EQ(0.0f, timer.delta(6516));

    FrameTimer late;
    // The 16 ms step just below the 32-bit limit is measured normally. A tick below the last one
    // returns 0 instead of a wrapped difference, and timing resumes from 100, so 1100 gives 1.0 s.
    EXPECT_EQ(0.0f, late.delta(4294967000u));
    EXPECT_NEAR(0.016f, late.delta(4294967016u), 1e-6f);
    EXPECT_EQ(0.0f, late.delta(100));  // the counter wrapped
    EXPECT_FLOAT_EQ(1.0f, late.delta(1100));
}

TEST(CountFrame, FormsTextOnceASecondAndRestarts)
{
    struct Case {
        std::vector<float> dts;
        const char* text;
    } cases[] = {
        {{0.25f, 0.25f, 0.25f, 0.25f}, "4.00 FPS"},
        {{2.0f}, "0.50 FPS"},
        {{0.0f, 0.0f, 0.5f, 0.5f}, "4.00 FPS"},
        {{0.3f, 0.3f, 0.3f, 0.2f}, "3.64 FPS"},
    };
    for (const Case& c : cases) {
        // fpsTime, fpsFrames and fpsText are shared globals, reset so each case starts alone.
        fpsTime = 0.0f;
        fpsFrames = 0.0f;
        fpsText[0] = 0;
        for (size_t i = 0; i < c.dts.size(); ++i)
            EXPECT_EQ(i + 1 == c.dts.size(), countFrame(c.dts[i])) << c.text << " frame " << i;
        EXPECT_STREQ(c.text, fpsText);
        EXPECT_EQ(0.0f, fpsTime);
        EXPECT_EQ(0.0f, fpsFrames);
    }
}

TEST(RaceClearBits, ColourOnEvery101stRaceFrame)
{
    // Resetting the counter makes frame 1 the first one counted. Depth is cleared on every frame,
    // and colour only on frames 101, 202 and 303.
    colourClearCounter = 0;
    std::vector<int> colourFrames;
    for (int frame = 1; frame <= 303; ++frame) {
        const unsigned bits = raceClearBits();
        EXPECT_TRUE(bits & GL_DEPTH_BUFFER_BIT);
        if (bits & GL_COLOR_BUFFER_BIT)
            colourFrames.push_back(frame);
    }
    EXPECT_EQ((std::vector<int>{101, 202, 303}), colourFrames);
}

}  // namespace
