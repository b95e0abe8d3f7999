/*
 * Turns control bindings into short display text for the settings screens. Axis and hat directions
 * become symbols or words, a binding's joystick becomes its name with an instance number, and the
 * whole binding becomes one line. describeBinding builds the joystick part through
 * describeJoystick first and then formats by binding type. Both write an empty string before any
 * check, so the buffer is valid when the binding is out of range or has no joystick; a size of 0
 * or less leaves the buffer untouched.
 */
#include "core/BindingText.h"

#include "core/Settings.h"

#include <SDL/SDL_keyboard.h>

#include <cstdio>

namespace {

// The largest value a byte holds; for every type but keys, a code above it is shown as unknown.
constexpr uint32_t maxButtonCode = 255;

}  // namespace

const char* axisDirectionText(int32_t direction)
{
    switch (direction) {
    // Full directions use doubled signs and half directions single ones; any other value shows
    // "...".
    case AxisFullNegative: return "--";
    case AxisHalfNegative: return "-";
    case AxisHalfPositive: return "+";
    case AxisFullPositive: return "++";
    default: return "...";
    }
}

const char* hatDirectionText(uint32_t direction)
{
    switch (direction) {
    // The values are SDL hat bits; any value other than up, right or down, combined diagonal bits
    // included, reads as left.
    case 1: return "up";
    case 2: return "right";
    case 4: return "down";
    default: return "left";
    }
}

void Settings::describeJoystick(char* buffer, int size, int binding) const
{
    if (size <= 0)
        return;
    buffer[0] = 0;
    if (binding < 0 || binding >= bindingCount)
        return;
    const JoystickId* id = bindingJoystick(binding);
    if (!id)
        return;
    // A binding with a known joystick identity but a negative joystick index gets the "N/C "
    // prefix.
    const char* prefix = bindings[binding].joystick >= 0 ? "" : "N/C ";
    char instance[256] = {};
    // Instance 0 shows no number; instance 2 appends " 2" after the name.
    if (id->instance != 0)
        std::snprintf(instance, sizeof instance, " %d", id->instance);
    std::snprintf(buffer, static_cast<size_t>(size), "%s%s%s", prefix, id->name.c_str(), instance);
}

void Settings::describeBinding(char* buffer, int size, int binding, bool withJoystick) const
{
    if (size <= 0)
        return;
    buffer[0] = 0;
    if (binding < 0 || binding >= bindingCount)
        return;
    const ControlBinding& b = bindings[binding];
    const size_t n = static_cast<size_t>(size);
    char joystick[512] = {};
    // Filled first because every joystick format below embeds it.
    if (withJoystick)
        describeJoystick(joystick, sizeof joystick - 1, binding);
    // Shown numbers of axes, hats and buttons count from 1.
    const unsigned shown = b.code + 1;

    // SDL numbers mouse buttons, axes, hats and joystick buttons in a byte; a
    // larger code can only come from a damaged settings file.
    if (b.type != BindKey && b.code > maxButtonCode) {
        const char* kind = b.type == BindMouseButton ? "mouse button"
                           : b.type == BindJoyAxis   ? "axis"
                           : b.type == BindJoyHat    ? "hat"
                           : b.type == BindJoyButton ? "button"
                                                     : nullptr;
        // A large code on an unknown type leaves the empty string.
        if (!kind)
            return;
        // Mouse buttons never carry a joystick part.
        if (withJoystick && b.type != BindMouseButton)
            std::snprintf(buffer, n, "unknown %s (%s)", kind, joystick);
        else
            std::snprintf(buffer, n, "unknown %s", kind);
        return;
    }

    switch (b.type) {
    case BindKey:
        // SDL names only its own key symbols.
        std::snprintf(buffer, n, "%s",
                      b.code < SDLK_LAST ? SDL_GetKeyName(static_cast<SDLKey>(b.code))
                                         : "unknown key");
        break;
    case BindMouseButton:
        // Codes 1 to 3 are SDL's left, middle and right buttons; any other code shows its number,
        // so 4 gives "mouse btn4".
        if (b.code == 1)
            std::snprintf(buffer, n, "mouse lbtn");
        else if (b.code == 2)
            std::snprintf(buffer, n, "mouse mbtn");
        else if (b.code == 3)
            std::snprintf(buffer, n, "mouse rbtn");
        else
            std::snprintf(buffer, n, "mouse btn%d", static_cast<int>(b.code));
        break;
    case BindJoyAxis:
        // With the joystick part, code 1 in the full negative direction gives "axis 2 -- (Pad)".
        if (withJoystick)
            std::snprintf(buffer, n, "axis %d %s (%s)", static_cast<int>(shown),
                          axisDirectionText(b.axisDirection), joystick);
        else
            std::snprintf(buffer, n, "axis %d %s", static_cast<int>(shown),
                          axisDirectionText(b.axisDirection));
        break;
    case BindJoyHat:
        if (withJoystick)
            std::snprintf(buffer, n, "hat %d %s (%s)", static_cast<int>(shown),
                          hatDirectionText(b.hatDirection), joystick);
        else
            std::snprintf(buffer, n, "hat %d %s", static_cast<int>(shown),
                          hatDirectionText(b.hatDirection));
        break;
    case BindJoyButton:
        if (withJoystick)
            std::snprintf(buffer, n, "button %d (%s)", static_cast<int>(shown), joystick);
        else
            std::snprintf(buffer, n, "button %d", static_cast<int>(shown));
        break;
    // BindNone and any other type leave the empty string.
    default:
        break;
    }
}
