/*
 * Tracks SDL joysticks and the state used to classify axis moves while a binding is captured. Each
 * Joystick opened at start-up carries a JoystickId of counts, name and instance, by which saved
 * bindings find it again. numberIdenticalJoysticks gives same-kind devices distinct instances, and
 * update feeds raw values to each axis's AxisState.
 */
#include "core/Joystick.h"

#include <SDL/SDL.h>

std::vector<Joystick> connectedJoysticks;

int AxisState::zoneOf(int value)
{
    // Beyond 24576 either way is an end, within 8191 the centre, and anything between is no zone:
    // 30000 gives 1, 5000 gives 0, 15000 gives -2.
    if (value < -24576)
        return -1;
    if (value > 24576)
        return 1;
    if (value >= -8191 && value <= 8191)
        return 0;
    return -2;
}

namespace {

int restStateOf(int zone)
{
    return zone < 0 ? RestNegative : zone > 0 ? RestPositive : RestCentre;
}

}  // namespace

int AxisState::update(int value, bool detecting)
{
    const int z = zoneOf(value);
    // Values between zones change nothing, so a move is judged only once it settles in a zone.
    if (z == -2)
        return AxisNone;
    zone = z;
    // Outside detection the rest state follows the axis, so a capture starts from where the axis
    // rests.
    if (!detecting) {
        state = restStateOf(z);
        return AxisNone;
    }
    switch (state) {
    case DetectUnseen:
        state = restStateOf(z);
        return AxisNone;
    case RestCentre:
        return z;  // -1 or +1 at an end, 0 in the centre
    case RestNegative:
        if (z == 0)
            state = CentreFromNegative;
        return AxisNone;
    case RestPositive:
        if (z == 0)
            state = CentreFromPositive;
        return AxisNone;
    // From one end through the centre to the opposite end is a full-range move; going back to the
    // same end gives nothing.
    case CentreFromNegative:
        return z == 1 ? AxisFullPositive : AxisNone;
    case CentreFromPositive:
        return z == -1 ? AxisFullNegative : AxisNone;
    default:
        return AxisNone;
    }
}

int AxisState::rearm()
{
    if (zone != -2)
        state = restStateOf(zone);
    return zone;
}

bool JoystickId::sameDevice(const JoystickId& o) const
{
    return axes == o.axes && balls == o.balls && hats == o.hats && buttons == o.buttons
        && name == o.name;
}

bool JoystickId::operator==(const JoystickId& o) const
{
    return sameDevice(o) && instance == o.instance;
}

Joystick::Joystick(const JoystickId& id)
    : JoystickId(id), axisStates(id.axes > 0 ? id.axes : 0)
{
}

void Joystick::open(int deviceIndex)
{
    handle = SDL_JoystickOpen(deviceIndex);
    const char* deviceName = SDL_JoystickName(deviceIndex);
    name = deviceName ? deviceName : "";
    // A device that cannot be opened stays in the list, with nothing to bind.
    auto countOf = [](int n) { return n > 0 ? n : 0; };
    axes = handle ? countOf(SDL_JoystickNumAxes(handle)) : 0;
    balls = handle ? countOf(SDL_JoystickNumBalls(handle)) : 0;
    hats = handle ? countOf(SDL_JoystickNumHats(handle)) : 0;
    buttons = handle ? countOf(SDL_JoystickNumButtons(handle)) : 0;
    instance = -1;
    axisStates.assign(axes, AxisState{});
}

void Joystick::close()
{
    if (handle)
        SDL_JoystickClose(handle);
    handle = nullptr;
}

void numberIdenticalJoysticks(std::vector<Joystick>& list)
{
    for (size_t i = 0; i < list.size(); ++i) {
        // Only devices not yet numbered start a group, and each later device of the same kind gets
        // the next instance, so two identical pads become 0 and 1.
        if (list[i].instance != -1)
            continue;
        int n = 0;
        for (size_t j = i; j < list.size(); ++j)
            if (list[j].sameDevice(list[i]))
                list[j].instance = n++;
    }
}

void shutdownSdl()
{
    for (size_t i = 0; i < connectedJoysticks.size(); ++i) {
        if (SDL_JoystickOpened(static_cast<int>(i)))
            connectedJoysticks[i].close();
    }
    SDL_Quit();
}
