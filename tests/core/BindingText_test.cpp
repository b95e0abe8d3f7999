/*
 * Checks the text Settings::describeBinding and describeJoystick give for each kind of binding,
 * with and without the joystick part, and how that text is cut to a buffer size. The fixture
 * starts SDL with the dummy video driver and adds two connected joysticks of the same name plus
 * one known absent one. Each binding goes through record 0 of the bindings array that the Settings
 * object was built with.
 */
#include "core/BindingText.h"
#include "core/Settings.h"

#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Key names come from SDL's keyboard tables, which SDL's video start fills.
class BindingText : public ::testing::Test {
protected:
    std::vector<Joystick> connected;
    std::vector<JoystickId> known;
    ControlBinding bindings[bindingCount] = {};
    // Declared after the vectors and the array it is given, so C++ builds those members before
    // this one.
    Settings settings{"settings.dat", connected, known, bindings};

    void SetUp() override
    {
        // With the dummy driver, SDL_Init can start the video subsystem without a display.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        // Two pads share a name and differ by instance. In the expected texts, instance 0 prints
        // as the bare name and instance 2 prints as "Gamepad 2".
        JoystickId pad;
        pad.name = "Gamepad";
        pad.instance = 0;
        connected.push_back(Joystick(pad));
        pad.instance = 2;
        connected.push_back(Joystick(pad));
        JoystickId wheel;
        wheel.name = "Wheel";
        wheel.instance = 1;
        // Reached by bindings whose connected index is -1 and known index is 0. Its text carries
        // the "N/C" prefix and its instance number.
        known.push_back(wheel);
    }
    void TearDown() override { SDL_Quit(); }

    // The x fill shows any byte that describeBinding leaves unwritten. The size defaults to one
    // less than the buffer.
    std::string text(const ControlBinding& b, bool withJoystick, int size = 1023)
    {
        bindings[0] = b;
        std::vector<char> buffer(1024, 'x');
        settings.describeBinding(buffer.data(), size, 0, withJoystick);
        return buffer.data();
    }
};

}  // namespace

TEST_F(BindingText, DescribesEveryKindOfBinding)
{
    struct Case { ControlBinding binding; const char* without; const char* with; };
    // Each binding lists type, code, connected index, known index, axis direction and hat
    // direction. Codes print one above their value, so axis code 2 reads "axis 3". Axis direction
    // 7 reads "...", and hat directions 1, 2, 4 and 3 read up, right, down and left.
    const Case cases[] = {
        {{BindKey, SDLK_UP, 0, 0, 0, 0}, "up", "up"},
        {{BindKey, SDLK_a, 0, 0, 0, 0}, "a", "a"},
        {{BindKey, 4000000000u, 0, 0, 0, 0}, "unknown key", "unknown key"},
        {{BindMouseButton, 1, 0, 0, 0, 0}, "mouse lbtn", "mouse lbtn"},
        {{BindMouseButton, 2, 0, 0, 0, 0}, "mouse mbtn", "mouse mbtn"},
        {{BindMouseButton, 3, 0, 0, 0, 0}, "mouse rbtn", "mouse rbtn"},
        {{BindMouseButton, 4, 0, 0, 0, 0}, "mouse btn4", "mouse btn4"},
        {{BindJoyAxis, 0, 0, 0, AxisHalfNegative, 0}, "axis 1 -", "axis 1 - (Gamepad)"},
        {{BindJoyAxis, 2, 1, 0, AxisFullPositive, 0}, "axis 3 ++", "axis 3 ++ (Gamepad 2)"},
        {{BindJoyAxis, 0, 0, 0, AxisFullNegative, 0}, "axis 1 --", "axis 1 -- (Gamepad)"},
        {{BindJoyAxis, 0, 0, 0, AxisHalfPositive, 0}, "axis 1 +", "axis 1 + (Gamepad)"},
        {{BindJoyAxis, 0, 0, 0, 7, 0}, "axis 1 ...", "axis 1 ... (Gamepad)"},
        {{BindJoyHat, 0, -1, 0, 0, 1}, "hat 1 up", "hat 1 up (N/C Wheel 1)"},
        {{BindJoyHat, 1, 0, 0, 0, 2}, "hat 2 right", "hat 2 right (Gamepad)"},
        {{BindJoyHat, 1, 0, 0, 0, 4}, "hat 2 down", "hat 2 down (Gamepad)"},
        {{BindJoyHat, 1, 0, 0, 0, 3}, "hat 2 left", "hat 2 left (Gamepad)"},
        {{BindJoyButton, 0, 0, 0, 0, 0}, "button 1", "button 1 (Gamepad)"},
        // Indexes outside the lists leave the joystick text empty.
        {{BindJoyButton, 9, 5, 0, 0, 0}, "button 10", "button 10 ()"},
        {{BindJoyButton, 9, -1, 3, 0, 0}, "button 10", "button 10 ()"},
        {{BindJoyButton, 9, -1, -3, 0, 0}, "button 10", "button 10 ()"},
        // Codes past a byte come only from a damaged settings file.
        {{BindMouseButton, 255, 0, 0, 0, 0}, "mouse btn255", "mouse btn255"},
        {{BindMouseButton, 4294967295u, 0, 0, 0, 0}, "unknown mouse button", "unknown mouse button"},
        {{BindJoyAxis, 256, 0, 0, AxisHalfNegative, 0}, "unknown axis", "unknown axis (Gamepad)"},
        {{BindJoyHat, 4294967295u, 0, 0, 0, 1}, "unknown hat", "unknown hat (Gamepad)"},
        {{BindJoyButton, 255, 0, 0, 0, 0}, "button 256", "button 256 (Gamepad)"},
        {{BindJoyButton, 4294967295u, -1, 0, 0, 0}, "unknown button", "unknown button (N/C Wheel 1)"},
        {{BindNone, 5, 0, 0, 0, 0}, "", ""},
        {{42, 5, 0, 0, 0, 0}, "", ""},
    };
    // Each case runs twice, once with and once without the joystick part. The expected text is
    // printed on failure.
    for (const Case& c : cases) {
        EXPECT_EQ(text(c.binding, false), c.without) << c.without;
        EXPECT_EQ(text(c.binding, true), c.with) << c.with;
    }
}

TEST_F(BindingText, CutsToTheBufferSize)
{
    const ControlBinding hat{BindJoyHat, 0, -1, 0, 0, 1};
    // Size 8 leaves room for seven characters and the terminator, so "hat 1 up (N/C Wheel 1)"
    // becomes "hat 1 u". Size 1 leaves only the terminator.
    EXPECT_EQ(text(hat, true, 8), "hat 1 u");
    EXPECT_EQ(text(hat, true, 1), "");
    char joystick[6];
    // Record 0 still holds the hat binding from the last text call, so this names the absent
    // wheel, cut to five characters.
    settings.describeJoystick(joystick, sizeof joystick, 0);
    EXPECT_STREQ(joystick, "N/C W");
    EXPECT_EQ(std::string(axisDirectionText(-1)), "-");
    EXPECT_EQ(std::string(hatDirectionText(8)), "left");
}
