/*
 * Drives captureEvent through a table of events and the binding record each must leave.
 * captureEvent turns one SDL event into a control binding while a binding row of the menu is being
 * captured. The file also checks the joystick axis tracking that runs even outside a capture.
 * Helpers build bare SDL events of each kind and two fake pads whose axis states captureEvent
 * updates in place, so each case starts from fresh pads and records. The KeyboardTest cases step
 * its held-key count and its last pressed and released keys through presses and releases, and
 * check keyName against SDL's own key names.
 */
#include "frontend/BindingCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Sets only the type, state and key symbol; everything else in the event stays zero from the
// value-initialisation.
SDL_Event keyEvent(int key, bool down = true)
{
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.type = e.type;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = SDLKey(key);
    return e;
}

SDL_Event mouseEvent(int button, bool down = true)
{
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.type = e.type;
    e.button.button = Uint8(button);
    return e;
}

// The value is SDL's hat bit mask, so 9 is up plus left (1 | 8) and 6 is right plus down (2 | 4);
// 0 is centred.
SDL_Event hatEvent(int device, int hat, int value)
{
    SDL_Event e{};
    e.type = SDL_JOYHATMOTION;
    e.jhat.type = e.type;
    e.jhat.which = Uint8(device);
    e.jhat.hat = Uint8(hat);
    e.jhat.value = Uint8(value);
    return e;
}

SDL_Event buttonEvent(int device, int button, bool down = true)
{
    SDL_Event e{};
    e.type = down ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP;
    e.jbutton.type = e.type;
    e.jbutton.which = Uint8(device);
    e.jbutton.button = Uint8(button);
    return e;
}

// The value is a signed 16-bit axis position from -32768 to 32767; anything outside that range
// would wrap in the Sint16 cast.
SDL_Event axisEvent(int device, int axis, int value)
{
    SDL_Event e{};
    e.type = SDL_JOYAXISMOTION;
    e.jaxis.type = e.type;
    e.jaxis.which = Uint8(device);
    e.jaxis.axis = Uint8(axis);
    e.jaxis.value = Sint16(value);
    return e;
}

// Two pads, as the start-up would have opened them (no SDL handles).
std::vector<Joystick> fakeJoysticks()
{
    // Stick has two axes, one hat and four buttons; Wheel has three axes, no hats set and eight
    // buttons. In the cases below devices 0 and 1 are these two pads, and devices 2 and 3 find
    // nothing.
    JoystickId stick;
    stick.name = "Stick";
    stick.axes = 2;
    stick.hats = 1;
    stick.buttons = 4;
    stick.instance = 0;
    JoystickId wheel;
    wheel.name = "Wheel";
    wheel.axes = 3;
    wheel.buttons = 8;
    wheel.instance = 0;
    return {Joystick(stick), Joystick(wheel)};
}

// A record whose every field is set, so that kept fields show.
ControlBinding marked()
{
    // Every field differs from a default ControlBinding, so a capture that wrongly keeps or clears
    // a field shows up in describe's string.
    ControlBinding b;
    b.type = BindKey;
    b.code = 97;
    b.joystick = 7;
    b.knownJoystick = 5;
    b.axisDirection = -2;
    b.hatDirection = 4;
    return b;
}

std::string describe(const ControlBinding& b)
{
    // Flattens all six fields into one string so one comparison covers the whole record and its
    // failure message shows every field.
    return "type " + std::to_string(b.type) + " code " + std::to_string(b.code) + " joystick "
        + std::to_string(b.joystick) + " known " + std::to_string(b.knownJoystick) + " axis "
        + std::to_string(b.axisDirection) + " hat " + std::to_string(b.hatDirection);
}

}  // namespace

TEST(BindingCapture, CaptureTable)
{
    const ControlBinding before = marked();
    // Builds the expected record from the five fields a capture may write; knownJoystick is kept
    // from before, and every case expects it to stay 5.
    auto with = [&](int type, uint32_t code, int joystick, int axis, uint32_t hat) {
        ControlBinding b = before;
        b.type = type;
        b.code = code;
        b.joystick = joystick;
        b.axisDirection = axis;
        b.hatDirection = hat;
        return b;
    };
    struct Case {
        const char* what;
        std::vector<SDL_Event> events;
        std::vector<CaptureOutcome> outcomes;
        ControlBinding after;
    };
    // In the hat cases a diagonal keeps only its horizontal part: 9 (up|left) binds 8, and 3
    // (up|right) binds 2, while a pure 1 or 4 binds as given. Key and mouse captures keep joystick
    // 7 and both direction fields; joystick captures set joystick to the device and leave the
    // unused direction field as it was. From a centred axis a push to 30000 gives direction 1;
    // from rest at -32768 the axis must pass the centre, and the push then gives direction 2.
    const Case cases[] = {
        {"Escape cancels", {keyEvent(27)}, {CaptureCancelled}, before},
        {"NumLock and Print are ignored", {keyEvent(300), keyEvent(316)}, {CaptureIdle, CaptureIdle}, before},
        {"a letter", {keyEvent(98)}, {CaptureTaken}, with(BindKey, 98, 7, -2, 4)},
        {"an arrow key", {keyEvent(276)}, {CaptureTaken}, with(BindKey, 276, 7, -2, 4)},
        {"key releases are ignored", {keyEvent(13, false), keyEvent(99)}, {CaptureIdle, CaptureTaken},
         with(BindKey, 99, 7, -2, 4)},
        {"left mouse button", {mouseEvent(1)}, {CaptureTaken}, with(BindMouseButton, 1, 7, -2, 4)},
        {"right mouse button", {mouseEvent(3)}, {CaptureTaken}, with(BindMouseButton, 3, 7, -2, 4)},
        {"the wheel and releases are ignored", {mouseEvent(4), mouseEvent(5), mouseEvent(1, false)},
         {CaptureIdle, CaptureIdle, CaptureIdle}, before},
        {"hat up and left binds left", {hatEvent(0, 0, 9)}, {CaptureTaken}, with(BindJoyHat, 0, 0, -2, 8)},
        {"hat right and down binds right", {hatEvent(0, 0, 6)}, {CaptureTaken}, with(BindJoyHat, 0, 0, -2, 2)},
        {"hat up and right binds right", {hatEvent(0, 0, 3)}, {CaptureTaken}, with(BindJoyHat, 0, 0, -2, 2)},
        {"hat down and left binds left", {hatEvent(0, 0, 12)}, {CaptureTaken}, with(BindJoyHat, 0, 0, -2, 8)},
        {"hat up", {hatEvent(0, 0, 1)}, {CaptureTaken}, with(BindJoyHat, 0, 0, -2, 1)},
        {"hat down", {hatEvent(0, 0, 4)}, {CaptureTaken}, with(BindJoyHat, 0, 0, -2, 4)},
        {"a centred hat is ignored", {hatEvent(0, 0, 0)}, {CaptureIdle}, before},
        {"joystick button with its device", {buttonEvent(1, 6, false), buttonEvent(1, 6)},
         {CaptureIdle, CaptureTaken}, with(BindJoyButton, 6, 1, -2, 4)},
        {"a button of a device that is not there", {buttonEvent(2, 0), hatEvent(3, 0, 1)},
         {CaptureIdle, CaptureIdle}, before},
        {"stick from its centre", {axisEvent(0, 1, 0), axisEvent(0, 1, 30000)}, {CaptureIdle, CaptureTaken},
         with(BindJoyAxis, 1, 0, 1, 4)},
        {"trigger from rest at one end", {axisEvent(1, 2, -32768), axisEvent(1, 2, 0), axisEvent(1, 2, 30000)},
         {CaptureIdle, CaptureIdle, CaptureTaken}, with(BindJoyAxis, 2, 1, 2, 4)},
        {"axis of a device or axis that does not exist",
         {axisEvent(2, 0, 0), axisEvent(2, 0, 30000), axisEvent(0, 2, 0), axisEvent(0, 2, 30000)},
         {CaptureIdle, CaptureIdle, CaptureIdle, CaptureIdle}, before},
    };
    for (const Case& c : cases) {
        // Fresh pads and records for each case, since captureEvent keeps per-axis state in the
        // joysticks and the axis cases rely on starting from unseen axes.
        std::vector<Joystick> joysticks = fakeJoysticks();
        ControlBinding bindings[bindingCount];
        // Binding rows begin at menu row 18, so passing 18 + row makes the capture write
        // bindings[5].
        const int row = 5;
        bindings[row] = before;
        ASSERT_EQ(c.events.size(), c.outcomes.size()) << c.what;
        for (size_t i = 0; i < c.events.size(); ++i)
            EXPECT_EQ(captureEvent(c.events[i], 18 + row, true, bindings, joysticks), c.outcomes[i])
                << c.what << ", event " << i;
        EXPECT_EQ(describe(bindings[row]), describe(c.after)) << c.what;
        // Every other record must still equal a default one, so a capture writes only the record
        // of its own row.
        for (int b = 0; b < bindingCount; ++b) {
            if (b == row)
                continue;
            EXPECT_EQ(describe(bindings[b]), describe(ControlBinding{})) << c.what << ", record " << b;
        }
    }
}

// The menu's part: the Enter press that starts a capture goes to the
// navigation, not to the capture; the next key is captured.
TEST(BindingCapture, OnlyRunsWhileCapturingInABindingRow)
{
    std::vector<Joystick> joysticks = fakeJoysticks();
    ControlBinding bindings[bindingCount];
    // A default record, kept to show that none of the ignored inputs below changes bindings[0].
    const ControlBinding untouched = bindings[0];
    const SDL_Event inputs[] = {keyEvent(13), keyEvent(98), mouseEvent(1), hatEvent(0, 0, 1), buttonEvent(0, 1)};
    for (const SDL_Event& e : inputs) {
        // With capturing false even a binding row ignores input; with capturing true, row 17, just
        // before the first binding row, ignores it too.
        EXPECT_EQ(captureEvent(e, 18, false, bindings, joysticks), CaptureIdle);
        EXPECT_EQ(captureEvent(e, 17, true, bindings, joysticks), CaptureIdle);
    }
    EXPECT_EQ(describe(bindings[0]), describe(untouched));
    // Menu row 33 is binding 15 (33 - 18).
    EXPECT_EQ(captureEvent(keyEvent(98), 33, true, bindings, joysticks), CaptureTaken);
    EXPECT_EQ(bindings[15].type, BindKey);
    EXPECT_EQ(bindings[15].code, 98u);
}

TEST(BindingCapture, AxesAreWatchedOutsideACaptureAndRearmedAfterIt)
{
    std::vector<Joystick> joysticks = fakeJoysticks();
    ControlBinding bindings[bindingCount];

    // In the main menu the trigger is seen resting at its negative end.
    EXPECT_EQ(captureEvent(axisEvent(1, 0, -32768), 0, false, bindings, joysticks), CaptureIdle);
    // captureEvent records the axis state even when not capturing, so the trigger's resting end is
    // learnt here.
    EXPECT_EQ(joysticks[1].axisStates[0].state, RestNegative);
    // Reaching the far end outside a capture reports nothing.
    EXPECT_EQ(captureEvent(axisEvent(1, 0, 0), 18, false, bindings, joysticks), CaptureIdle);
    EXPECT_EQ(captureEvent(axisEvent(1, 0, 32767), 18, false, bindings, joysticks), CaptureIdle);
    EXPECT_EQ(bindings[0].type, BindNone);

    // Capture on row 0 with the trigger now held at its positive end: a
    // release through the centre to the negative end is a full negative move.
    rearmAllAxes(joysticks);
    // After rearming with the trigger held at the positive end, reaching the centre alone is not
    // taken; arriving at the negative end is.
    EXPECT_EQ(captureEvent(axisEvent(1, 0, 0), 18, true, bindings, joysticks), CaptureIdle);
    EXPECT_EQ(captureEvent(axisEvent(1, 0, -32768), 18, true, bindings, joysticks), CaptureTaken);
    EXPECT_EQ(bindings[0].type, BindJoyAxis);
    EXPECT_EQ(bindings[0].axisDirection, AxisFullNegative);

    // The capture ends held at the negative end; every axis starts afresh,
    // and one that was never moved stays unseen.
    rearmAllAxes(joysticks);
    // Rearming starts from the last seen position: held at -32768 the trigger is RestNegative
    // again, while the Stick's axis 0 had no events and stays DetectUnseen.
    EXPECT_EQ(joysticks[1].axisStates[0].state, RestNegative);
    EXPECT_EQ(joysticks[0].axisStates[0].state, DetectUnseen);
    // From RestNegative a jump straight to 30000 without passing the centre is not taken, so row
    // 19 (binding 1) stays BindNone.
    EXPECT_EQ(captureEvent(axisEvent(1, 0, 30000), 19, true, bindings, joysticks), CaptureIdle);
    EXPECT_EQ(bindings[1].type, BindNone);
}

TEST(KeyboardTest, CountsHeldKeysAndNamesTheLast)
{
    // heldKeys and lastPressedKey are set to other values first so the test shows that start()
    // resets them.
    KeyboardTest test;
    test.heldKeys = 9;
    test.lastPressedKey = 97;
    test.start();
    EXPECT_EQ(test.heldKeys, 0);
    EXPECT_EQ(test.lastPressedKey, KeyboardTest::noKey);
    EXPECT_EQ(test.lastReleasedKey, KeyboardTest::noKey);

    struct Step {
        SDL_Event event;
        bool ends;
        int held, pressed, released;
    };
    // Each step gives the update result, then the expected heldKeys, lastPressedKey and
    // lastReleasedKey; 323 is KeyboardTest::noKey, as the asserts after start() show. A release
    // counts down even for a key pressed before start(), taking heldKeys to -1. The Escape press
    // counts up like any key and also makes update return true.
    const Step steps[] = {
        {keyEvent(97), false, 1, 97, 323},
        {keyEvent(98), false, 2, 98, 323},
        {keyEvent(97, false), false, 1, 98, 97},
        {keyEvent(300), false, 1, 98, 97},         // NumLock is never counted
        {keyEvent(316, false), false, 1, 98, 97},  // nor Print
        {mouseEvent(1), false, 1, 98, 97},
        {keyEvent(98, false), false, 0, 98, 98},
        {keyEvent(304, false), false, -1, 98, 304},  // held before the test began
        {keyEvent(27), true, 0, 27, 304},
    };
    // The sizeof ratio is the number of steps in the array.
    for (size_t i = 0; i < sizeof steps / sizeof steps[0]; ++i) {
        const Step& s = steps[i];
        EXPECT_EQ(test.update(s.event), s.ends) << "step " << i;
        EXPECT_EQ(test.heldKeys, s.held) << "step " << i;
        EXPECT_EQ(test.lastPressedKey, s.pressed) << "step " << i;
        EXPECT_EQ(test.lastReleasedKey, s.released) << "step " << i;
    }
}

TEST(KeyboardTest, NoKeyAndCodesOutsideSdlHaveNoName)
{
    // noKey, a code past SDL's key range, a negative code and INT32_MAX must all give an empty
    // name.
    for (int32_t key : {KeyboardTest::noKey, 400, -1, 2147483647})
        EXPECT_STREQ(KeyboardTest::keyName(key), "") << key;
    // SDL fills its key names when its video starts.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    // The dummy video driver lets SDL_Init succeed without a display, and starting video fills the
    // names so keyName can be compared with SDL_GetKeyName.
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    EXPECT_STREQ(SDL_GetKeyName(SDLK_a), "a");
    EXPECT_STREQ(KeyboardTest::keyName(SDLK_a), SDL_GetKeyName(SDLK_a));
    // SDL_Quit shuts video down again so later tests start without SDL initialised.
    SDL_Quit();
}
