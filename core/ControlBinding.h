#pragma once

#include <cstdint>

enum BindingType {
    BindNone = 0,
    BindKey = 1,
    BindMouseButton = 2,
    BindJoyAxis = 3,
    BindJoyHat = 4,
    BindJoyButton = 5,
};

// A binding's index is player x 4 + action.
enum BindingAction {
    ActionAccelerate = 0,
    ActionBrake = 1,
    ActionLeft = 2,
    ActionRight = 3,
};

// Direction of an axis binding: half or full range, negative or positive.
enum AxisDirection {
    AxisFullNegative = -2,
    AxisHalfNegative = -1,
    AxisNone = 0,
    AxisHalfPositive = 1,
    AxisFullPositive = 2,
};

const int bindingCount = 16;

struct ControlBinding {
    int32_t type = BindNone;  // a BindingType; other values are kept but never act
    uint32_t code = 0;        // key symbol, mouse button, or axis/hat/button number
    int32_t joystick = 0;     // index into connectedJoysticks, -1 when absent
    int32_t knownJoystick = 0;  // index into knownJoysticks, read while joystick is -1
    int32_t axisDirection = 0;  // an AxisDirection
    uint32_t hatDirection = 0;  // one SDL hat bit: 1 up, 2 right, 4 down, 8 left
};
