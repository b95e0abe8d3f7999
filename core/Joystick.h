#pragma once

#include "core/ControlBinding.h"

#include <SDL/SDL_joystick.h>

#include <cstdint>
#include <string>
#include <vector>

enum AxisDetectState {
    DetectUnseen = 0,
    RestNegative = 1,
    RestCentre = 2,
    RestPositive = 3,
    CentreFromNegative = 4,
    CentreFromPositive = 5,
};

// Tells a half-range move (stick from centre to an end) from a full-range
// move (pedal from one end to the other) while a binding is captured.
struct AxisState {
    int32_t zone = -2;  // last rest zone seen: -1, 0, +1; -2 none yet
    int32_t state = DetectUnseen;

    // Rest zone of an axis value: -1, 0, +1, or -2 between the zones.
    static int zoneOf(int value);
    // Returns an AxisDirection while detecting, else 0.
    int update(int value, bool detecting);
    // Starts a fresh detection from the last zone; returns that zone.
    int rearm();
};

// How bindings name a joystick, so that they survive an absent device.
struct JoystickId {
    int32_t axes = 0;
    int32_t balls = 0;
    int32_t hats = 0;
    int32_t buttons = 0;
    std::string name;
    int32_t instance = -1;  // among identical devices; -1 until numbered

    bool operator==(const JoystickId& o) const;
    bool operator!=(const JoystickId& o) const { return !(*this == o); }
    // Same device kind: equal counts and name, whatever the instance.
    bool sameDevice(const JoystickId& o) const;
};

struct Joystick : JoystickId {
    std::vector<AxisState> axisStates;
    SDL_Joystick* handle = nullptr;

    Joystick() = default;
    // A device with this identity and no SDL handle; one axis state per axis.
    explicit Joystick(const JoystickId& id);

    // Opens SDL device index; a device that fails to open gets counts of 0.
    void open(int deviceIndex);
    void close();
};

// Every joystick opened at start-up, index = SDL device index.
extern std::vector<Joystick> connectedJoysticks;

// Closes the opened joysticks and quits SDL: the last step of every run.
void shutdownSdl();

// Gives identical devices the instances 0, 1, 2 ... in list order.
void numberIdenticalJoysticks(std::vector<Joystick>& list);
