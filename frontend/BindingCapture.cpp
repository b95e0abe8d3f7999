/*
 * Turns raw SDL input into control bindings for the menu's binding rows, and runs the keyboard
 * test. captureEvent writes into the binding chosen by the menu state. The joystick axis detectors
 * keep their own state across calls and must be rearmed after each capture ends. KeyboardTest
 * keeps a running count of the keys held down.
 */
#include "frontend/BindingCapture.h"

namespace {

const int firstBindingRow = 18;
const int lastBindingRow = 33;

const int keyEscape = 27;
const int keyNumLock = 300;
const int keyPrint = 316;

// Rows 18 to 33 inclusive map to bindings 0 to 15.
bool isBindingRow(int state)
{
    return state >= firstBindingRow && state <= lastBindingRow;
}

// NumLock and Print are reported unreliably; they are never bound or counted.
bool isUnreliableKey(int key)
{
    return key == keyNumLock || key == keyPrint;
}

// One direction of a hat, preferring left and right on diagonals.
uint32_t hatBit(uint32_t value)
{
    // Left and right are checked before up and down, so a left-up diagonal binds left.
    const uint32_t order[] = {SDL_HAT_LEFT, SDL_HAT_RIGHT, SDL_HAT_UP, SDL_HAT_DOWN};
    for (const uint32_t bit : order)
        if (value & bit)
            return bit;
    return 0;
}

bool isConnected(const std::vector<Joystick>& joysticks, int device)
{
    return device >= 0 && size_t(device) < joysticks.size();
}

// The detector of an axis event's axis, or null for a device or axis that
// does not exist.
AxisState* detectorOf(std::vector<Joystick>& joysticks, const SDL_JoyAxisEvent& event)
{
    if (!isConnected(joysticks, event.which))
        return nullptr;
    Joystick& joystick = joysticks[event.which];
    // Both the reported axis count and the size of the detector vector are checked, so an axis
    // index beyond either one is rejected before it is used.
    if (event.axis >= joystick.axes || size_t(event.axis) >= joystick.axisStates.size())
        return nullptr;
    return &joystick.axisStates[event.axis];
}

} // namespace

CaptureOutcome captureEvent(const SDL_Event& event, int state, bool capturing,
                            ControlBinding* bindings, std::vector<Joystick>& joysticks)
{
    // Axes are watched in every state so that a capture knows where each rests.
    if (event.type == SDL_JOYAXISMOTION) {
        AxisState* detector = detectorOf(joysticks, event.jaxis);
        if (!detector)
            return CaptureIdle;
        const int direction = detector->update(event.jaxis.value, capturing);
        if (direction == 0 || !capturing || !isBindingRow(state))
            return CaptureIdle;
        // In state 20, for example, a detected direction is written into bindings[2].
        ControlBinding& b = bindings[state - firstBindingRow];
        b.type = BindJoyAxis;
        b.code = event.jaxis.axis;
        b.joystick = event.jaxis.which;
        b.axisDirection = direction;
        return CaptureTaken;
    }

    if (!capturing || !isBindingRow(state))
        return CaptureIdle;
    ControlBinding& b = bindings[state - firstBindingRow];

    switch (event.type) {
    case SDL_KEYDOWN: {
        const int key = event.key.keysym.sym;
        // Escape cancels the capture instead of binding, so Escape itself can never be bound.
        if (key == keyEscape)
            return CaptureCancelled;
        if (isUnreliableKey(key))
            return CaptureIdle;
        b.type = BindKey;
        b.code = uint32_t(key);
        return CaptureTaken;
    }
    case SDL_MOUSEBUTTONDOWN:
        // The wheel turns while the player looks for a button.
        if (event.button.button == SDL_BUTTON_WHEELUP || event.button.button == SDL_BUTTON_WHEELDOWN)
            return CaptureIdle;
        b.type = BindMouseButton;
        b.code = event.button.button;
        return CaptureTaken;
    case SDL_JOYHATMOTION: {
        const uint32_t bit = hatBit(event.jhat.value);
        // A centred hat, which has no direction bit, or an unplugged joystick leaves the capture
        // running.
        if (bit == 0 || !isConnected(joysticks, event.jhat.which))
            return CaptureIdle;
        b.type = BindJoyHat;
        b.code = event.jhat.hat;
        b.joystick = event.jhat.which;
        b.hatDirection = bit;
        return CaptureTaken;
    }
    case SDL_JOYBUTTONDOWN:
        if (!isConnected(joysticks, event.jbutton.which))
            return CaptureIdle;
        b.type = BindJoyButton;
        b.code = event.jbutton.button;
        b.joystick = event.jbutton.which;
        return CaptureTaken;
    default:
        return CaptureIdle;
    }
}

void rearmAllAxes(std::vector<Joystick>& joysticks)
{
    for (Joystick& joystick : joysticks)
        for (AxisState& axis : joystick.axisStates)
            axis.rearm();
}

void KeyboardTest::start()
{
    heldKeys = 0;
    lastPressedKey = noKey;
    lastReleasedKey = noKey;
}

bool KeyboardTest::update(const SDL_Event& event)
{
    if (event.type != SDL_KEYDOWN && event.type != SDL_KEYUP)
        return false;
    const int key = event.key.keysym.sym;
    if (isUnreliableKey(key))
        return false;
    if (event.type == SDL_KEYDOWN) {
        // Escape presses are counted as well. Each release subtracts one, so the count follows the
        // presses and releases seen since start.
        heldKeys += 1;
        lastPressedKey = key;
        return key == keyEscape;
    }
    heldKeys -= 1;
    lastReleasedKey = key;
    return false;
}

const char* KeyboardTest::keyName(int32_t key)
{
    // Codes outside 0 to SDLK_LAST - 1 return "" before the cast to SDLKey.
    if (key < 0 || key >= SDLK_LAST)
        return "";
    return SDL_GetKeyName(SDLKey(key));
}
