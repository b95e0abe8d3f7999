// The menu's texts by state (no window) and its screens drawn for real under
// the test X server.
#include "frontend/BindingCapture.h"
#include "frontend/Credits.h"
#include "tests/frontend/ContentMenu.h"
#include "tests/frontend/MenuFixture.h"
#include "tests/support/XServerHold.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A global, so the X server is held from start-up to exit across every test in this file.
const XServerHold xServerHold;

using menutest::MenuWorld;

// Compares all four channels, alpha included, and reports each failing channel separately.
void expectColour(const float* actual, const float* expected)
{
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(actual[i], expected[i]) << "channel " << i;
}

// Only red, green and blue are checked, so a white line counts whatever its alpha, and a grey line
// fails on the first channel.
bool isWhite(const TextBlock& block, uint32_t line)
{
    const float* c = block.lineColour(line);
    return c[0] == 1.0f && c[1] == 1.0f && c[2] == 1.0f;
}

TEST(MenuTexts, MainMenuLightsTheSelectedItem)
{
    MenuWorld world;
    MainMenu& menu = world.open();
    // Before any key the constructor's texts show: "Race" white.
    EXPECT_STREQ(menu.mainItemsText.lineText(0), "Race");
    EXPECT_TRUE(isWhite(menu.mainItemsText, 0));
    EXPECT_STREQ(menu.webAddressText.lineText(0), "The Kavrel team");
    EXPECT_STREQ(menu.versionText.lineText(0), "1.0.4 Beta 7");
    for (int state = MainRace; state <= QuitChosen; ++state) {
        menu.state = state;
        menu.updateTexts();
        const uint32_t lit = state == QuitChosen ? 5 : static_cast<uint32_t>(state);
        for (uint32_t line = 0; line < 6; ++line)
            EXPECT_EQ(isWhite(menu.mainItemsText, line), line == lit) << "state " << state;
    }
}

// Each setup state's hint and lit row are checked against one fixed set of choices, so the
// formatted values must come out the same whichever row is selected.
TEST(MenuTexts, RaceSetupRowsHintsAndFormats)
{
    struct Case {
        int state;
        // A pointer to the TextBlock member whose line should be lit, read through menu.*lit.
        TextBlock MainMenu::*lit;
        uint32_t line;
        const char* hint;
    } const cases[] = {
        {SetupPlayers, &MainMenu::playersText, 0, "Press Left/Right to change."},
        {SetupCar1, &MainMenu::carLabelsText, 0, "Press Return/Enter to select car."},
        {SetupCar2, &MainMenu::carLabelsText, 1, "Press Return/Enter to select car."},
        {SetupTrack, &MainMenu::trackNameText, 0, "Press Return/Enter to select track."},
        {SetupLaps, &MainMenu::raceOptionValuesText, 0, "Press Left/Right to change."},
        {SetupDirection, &MainMenu::raceOptionLabelsText, 1, "Press Left/Right to change."},
        {SetupDaytime, &MainMenu::raceOptionValuesText, 2, "Press Left/Right to change."},
        {SetupGo, &MainMenu::goText, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << c.state);
        MenuWorld world;
        MainMenu& menu = world.open();
        menu.state = c.state;
        menu.players = 2;
        menu.laps = 7;
        menu.reversed = 1;
        menu.daytime = 1;
        menu.carIndex[0] = 1;
        menu.paintIndex[0] = 2;
        menu.carIndex[1] = 2;
        menu.paintIndex[1] = 0;
        menu.trackIndex = 3;
        menu.updateTexts();

        EXPECT_STREQ(menu.setupHintText.lineText(0), c.hint);
        EXPECT_TRUE(isWhite(menu.*c.lit, c.line));
        // Go and the track label are lit only on their own states; the label lights together with
        // the track name on SetupTrack.
        EXPECT_EQ(isWhite(menu.goText, 0), c.state == SetupGo);
        EXPECT_EQ(isWhite(menu.trackLabelText, 0), c.state == SetupTrack);

        EXPECT_STREQ(menu.playersText.lineText(0), "Num. of players: <  2  >");
        EXPECT_STREQ(menu.raceOptionValuesText.lineText(0), "<  7  >");
        EXPECT_STREQ(menu.raceOptionValuesText.lineText(1), "<  Reversed  >");
        EXPECT_STREQ(menu.raceOptionValuesText.lineText(2), "<  Evening  >");
        EXPECT_STREQ(menu.trackNameText.lineText(0), "Track 3");
        // Two players: two car rows with the names in their paint colours.
        EXPECT_STREQ(menu.carLabelsText.lineText(1), "Car 2:");
        EXPECT_STREQ(menu.carNamesText.lineText(0), "Car 1");
        // Each car name takes the colour of its chosen paint: player 1 has car 1 with paint 2, and
        // player 2 has car 2 with paint 0.
        expectColour(menu.carNamesText.lineColour(0), world.game->carDefs[1].paints[2].colour);
        EXPECT_STREQ(menu.carNamesText.lineText(1), "Car 2");
        expectColour(menu.carNamesText.lineColour(1), world.game->carDefs[2].paints[0].colour);
        // With two players, the rows for players 3 and 4 must be empty strings.
        for (uint32_t line = 2; line < 4; ++line) {
            EXPECT_STREQ(menu.carLabelsText.lineText(line), "");
            EXPECT_STREQ(menu.carNamesText.lineText(line), "");
        }
    }

    // A second menu checks the other value texts. Direction 0 and daytime 0 are shown, and four
    // players give a fourth car row.
    MenuWorld world;
    MainMenu& menu = world.open();
    menu.state = SetupLaps;
    menu.reversed = 0;
    menu.daytime = 0;
    menu.players = 4;
    menu.updateTexts();
    EXPECT_STREQ(menu.raceOptionValuesText.lineText(1), "<  Normal  >");
    EXPECT_STREQ(menu.raceOptionValuesText.lineText(2), "<  Day  >");
    EXPECT_STREQ(menu.carLabelsText.lineText(3), "Car 4:");
}

TEST(MenuTexts, ControlsScreenShowsBindingsAbsentJoysticksAndTheCapture)
{
    MenuWorld world;
    // One known joystick named Pad; the binding below points at it through knownJoystick 0.
    world.knownJoysticks.push_back(JoystickId{2, 0, 0, 4, "Pad", 0});
    ControlBinding& absent = world.bindings[5];  // player 2 brake: line 8
    absent.type = BindJoyAxis;
    absent.code = 1;
    // A joystick of -1 together with a known joystick entry makes the binding show as N/C followed
    // by the pad's name, in dark grey.
    absent.joystick = -1;
    absent.knownJoystick = 0;
    absent.axisDirection = AxisHalfPositive;
    MainMenu& menu = world.open();

    menu.state = ControlsTestKeyboard;
    menu.updateTexts();
    EXPECT_TRUE(isWhite(menu.controlsTestKeyboardText, 0));
    const std::string absentText = menu.controlsBindingsText.lineText(8);
    EXPECT_NE(absentText.find("N/C Pad"), std::string::npos) << absentText;
    expectColour(menu.controlsBindingsText.lineColour(8), menuDarkGrey);
    // The menu's text for slot 0 is compared with describeBinding's own output, so both must
    // format a binding the same way.
    char up[1024];
    world.settings.describeBinding(up, sizeof up, 0, true);
    EXPECT_STREQ(menu.controlsBindingsText.lineText(2), up);
    expectColour(menu.controlsBindingsText.lineColour(2), menuGrey);
    EXPECT_STREQ(menu.controlsPlayersText.lineText(8), "Brake");

    struct Case {
        bool capturing;
        const float* label;
        const char* binding;
        const float* bindingColour;
    } const cases[] = {
        {false, menuWhite, nullptr, menuDarkGrey},
        {true, menuRed, "???", menuRed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.capturing ? "capturing" : "selected");
        menu.state = ControlsBindingFirst + 5;
        menu.capturing = c.capturing;
        menu.updateTexts();
        EXPECT_FALSE(isWhite(menu.controlsTestKeyboardText, 0));
        expectColour(menu.controlsPlayersText.lineColour(8), c.label);
        // The row above stays grey, so only the selected row changes colour.
        expectColour(menu.controlsPlayersText.lineColour(7), menuGrey);
        EXPECT_STREQ(menu.controlsBindingsText.lineText(8), c.binding ? c.binding : absentText.c_str());
        expectColour(menu.controlsBindingsText.lineColour(8), c.bindingColour);
    }
}

TEST(MenuTexts, KeyboardTestStatus)
{
    MenuWorld world;
    MainMenu& menu = world.open();
    menu.state = KeyboardTest;
    menu.heldKeys = 0;
    menu.lastPressedKey = KeyboardTest::noKey;
    menu.lastReleasedKey = KeyboardTest::noKey;
    menu.updateTexts();
    EXPECT_STREQ(menu.keyTestStatusText.lineText(0), "Detected 0 pressed keys.");
    EXPECT_STREQ(menu.keyTestStatusText.lineText(2), "Last pressed key:");
    EXPECT_STREQ(menu.keyTestStatusText.lineText(3), "");
    EXPECT_STREQ(menu.keyTestStatusText.lineText(4), "Last released key:");
    EXPECT_STREQ(menu.keyTestStatusText.lineText(5), "");

    // The held count is printed as it stands, even when negative, and each key name is indented by
    // two spaces under its label.
    menu.heldKeys = -1;
    menu.lastPressedKey = SDLK_a;
    menu.lastReleasedKey = SDLK_LEFT;
    menu.updateTexts();
    EXPECT_STREQ(menu.keyTestStatusText.lineText(0), "Detected -1 pressed keys.");
    EXPECT_EQ(std::string(menu.keyTestStatusText.lineText(3)),
              std::string("  ") + KeyboardTest::keyName(SDLK_a));
    EXPECT_EQ(std::string(menu.keyTestStatusText.lineText(5)),
              std::string("  ") + KeyboardTest::keyName(SDLK_LEFT));
}

// A bar's right edge moves linearly from x 1.3717 at 0 to 3.9237 at the top, which is volume 100
// or view distance 10. So 50 or 5 gives 1.3717 + 0.5 * 2.552 = 2.6477.
TEST(MenuTexts, OptionBarsFollowTheValues)
{
    struct Case {
        int state;
        int volume, viewDistance;
        float volumeEnd, distanceEnd;
    } const cases[] = {
        {OptionsVolume, 0, 0, 1.3717f, 1.3717f},
        {OptionsVolume, 50, 5, 2.6477f, 2.6477f},
        {OptionsViewDistance, 100, 10, 3.9237f, 3.9237f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "volume " << c.volume << " view distance " << c.viewDistance);
        MenuWorld world;
        MainMenu& menu = world.open();
        menu.state = c.state;
        menu.volume = c.volume;
        menu.viewDistance = c.viewDistance;
        menu.updateTexts();
        const float ends[2] = {c.volumeEnd, c.distanceEnd};
        const float lefts[2] = {1.3717f, 1.3717f};
        for (int bar = 0; bar < 2; ++bar) {
            // Corners 0 and 3 stay at the left edge and corners 1 and 2 sit at the value's end, so
            // the quad has no width at 0.
            EXPECT_EQ(menu.optionBars[bar][0][0], lefts[bar]);
            EXPECT_NEAR(menu.optionBars[bar][1][0], ends[bar], 1e-5f);
            EXPECT_NEAR(menu.optionBars[bar][2][0], ends[bar], 1e-5f);
            EXPECT_EQ(menu.optionBars[bar][3][0], lefts[bar]);
            // The selected bar is full white and the other is 0.6 grey in each of its three
            // channels.
            const float shade = c.state == OptionsVolume + bar ? 1.0f : 0.6f;
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(menu.optionBarColours[bar][k], shade);
        }
        const uint32_t lit = static_cast<uint32_t>(c.state - 33);
        for (uint32_t line = 0; line < 5; ++line) {
            EXPECT_EQ(isWhite(menu.optionsLabelsText, line), line == lit);
            EXPECT_EQ(isWhite(menu.optionsArrowsText, line), line == lit);
        }
    }
}

TEST(MenuTexts, PickersNameTheChoiceAndShowItsPicture)
{
    MenuWorld world;
    MainMenu& menu = world.open();
    // Marker textures let the chosen preview be told apart: one for paint 2 of car 1, one for
    // track 2.
    world.game->carDefs[1].paints[2].previewTexture = 512;
    world.game->mapDefs[2].previewTexture = 612;

    menu.state = CarPicker;
    menu.pickerPlayer = 1;
    menu.carIndex[1] = 1;
    menu.paintIndex[1] = 2;
    menu.updateTexts();
    EXPECT_STREQ(menu.pickerText.lineText(0), "Select player 2 car");
    // The arrows line is fixed text, with the picture drawn between the arrows.
    EXPECT_STREQ(menu.pickerText.lineText(4), "<                    >");
    EXPECT_STREQ(menu.pickerText.lineText(8), "Car 1");
    expectColour(menu.pickerText.lineColour(8), world.game->carDefs[1].paints[2].colour);
    EXPECT_EQ(menu.previewTexture, 512u);

    menu.state = TrackPicker;
    menu.trackIndex = 2;
    menu.updateTexts();
    EXPECT_STREQ(menu.pickerText.lineText(0), "Select track");
    EXPECT_STREQ(menu.pickerText.lineText(8), "Track 2");
    // Track names stay white; only car names take a paint colour.
    expectColour(menu.pickerText.lineColour(8), menuWhite);
    EXPECT_EQ(menu.previewTexture, 612u);
}

TEST(MenuTexts, BestLapsListsAtMostFourTracks)
{
    // Eight lines are expected, two per track, with the second line of each pair marked rev. This
    // means only tracks 0 to 3 are listed.
    MenuWorld world(6);
    const MainMenu& menu = world.open();
    for (uint32_t line = 0; line < 8; ++line) {
        const std::string track = "Track " + std::to_string(line / 2);
        EXPECT_EQ(menu.bestLapsTracksText.lineText(line), track);
        EXPECT_STREQ(menu.bestLapsDirectionsText.lineText(line), line % 2 ? "rev." : "");
    }
    EXPECT_EQ(menu.bestLapsTracksText.lineCount, 8u);
    EXPECT_STREQ(menu.bestLapsHeaderText.lineText(0), "Track            Car     Lap Time");
}

// Drawn screens: the corner of the window shows the backdrop of the state.
TEST(MenuScreens, BlackBehindControlsKeyTestAndCreditsBricksElsewhere)
{
    menutest::ContentMenu world;
    // Runs only where generated content exists; otherwise the drawn-screen test is skipped rather
    // than failed.
    if (!world.haveContent())
        GTEST_SKIP() << "no generated game.dat";
    ASSERT_TRUE(world.ok());
    MainMenu& menu = *world.menu;
    GlWindow& window = menutest::sharedWindow();
    for (int state = MainRace; state <= TrackPicker; ++state) {
        SCOPED_TRACE(testing::Message() << "state " << state);
        menu.state = state;
        // Odd binding states are drawn while capturing, so both looks of the controls screen are
        // covered.
        menu.capturing = state >= ControlsBindingFirst && state <= ControlsBindingLast && state % 2;
        // The credits screen needs a texture; it is made once and kept for any later pass.
        if (state == CreditsScreen && menu.creditsTexture == 0)
            menu.creditsTexture = makeCreditsTexture();
        menu.updateTexts();
        // Clearing to pure blue shows whether the backdrop was drawn at all: a corner that is
        // still blue means nothing covered it.
        glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        menu.render();
        const GlWindow::Rgba corner = window.pixel(0, 0);
        // The controls, binding and keyboard test states plus the credits screen draw black. The
        // range test relies on the first three being numbered together.
        const bool black = (state >= ControlsTestKeyboard && state <= KeyboardTest)
                           || state == CreditsScreen;
        if (black) {
            EXPECT_EQ(corner.r + corner.g + corner.b, 0);
        } else {
            // The brick picture: not the clear colour, not black.
            EXPECT_GT(corner.r + corner.g + corner.b, 30);
            EXPECT_FALSE(corner.r == 0 && corner.g == 0 && corner.b == 255);
        }
        // Any GL error left by the draw fails that state.
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        // Capture is cleared so the next state draws without it.
        menu.capturing = 0;
    }
}

// Window pixel of an eye-space point at the menu depth.
struct WindowPoint {
    int x, y;
};
// Maps an eye-space point at depth 10 to window pixels. Dividing by 10 times the view slope gives
// a value from -1 to 1, and that range spans the window, so x 0 lands on the middle column.
WindowPoint toWindow(const Game& game, float x, float y)
{
    const GlWindow& window = menutest::sharedWindow();
    const float nx = x / (10.0f * game.viewSlopeX);
    const float ny = y / (10.0f * game.viewSlopeY);
    return {int((nx + 1.0f) * 0.5f * float(window.width())),
            int((ny + 1.0f) * 0.5f * float(window.height()))};
}

// The sum of the three channels, from 0 to 765.
int brightness(const GlWindow::Rgba& p) { return p.r + p.g + p.b; }

// The text drawn before them leaves blending and the client arrays off.
TEST(MenuScreens, BarsAndPickerArrowsDrawAfterTheText)
{
    menutest::ContentMenu world;
    if (!world.haveContent())
        GTEST_SKIP() << "no generated game.dat";
    ASSERT_TRUE(world.ok());
    MainMenu& menu = *world.menu;
    const Game& game = *world.game;
    GlWindow& window = menutest::sharedWindow();
    // Redraws one state with the current values, clearing to whatever clear colour is left set.
    const auto draw = [&](int state) {
        menu.state = state;
        menu.updateTexts();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        menu.render();
    };

    // The middle of the bars: white when selected, grey when not, bricks
    // when the value is 0.
    const WindowPoint volumeMiddle = toWindow(game, 2.6477f, 0.0f);
    // The same x 2.6477 as a half-full option bar, at the second bar's height.
    const WindowPoint distanceMiddle = toWindow(game, 2.6477f, -0.638f);
    menu.volume = 100;
    menu.viewDistance = 10;
    draw(OptionsVolume);
    // A full white bar reads 765. The unselected bar at 0.6 reads about 459, and 6 is allowed for
    // rounding.
    EXPECT_EQ(brightness(window.pixel(volumeMiddle.x, volumeMiddle.y)), 3 * 255);
    EXPECT_NEAR(brightness(window.pixel(distanceMiddle.x, distanceMiddle.y)), 3 * 153, 6);
    menu.volume = 0;
    draw(OptionsViewDistance);
    // At volume 0 the bar has no width, so the bricks show through and read well below the grey
    // bar.
    EXPECT_LT(brightness(window.pixel(volumeMiddle.x, volumeMiddle.y)), 3 * 153 - 30);
    EXPECT_EQ(brightness(window.pixel(distanceMiddle.x, distanceMiddle.y)), 3 * 255);

    // The upper arrow between the picker's title and picture: its glyph is
    // drawn, blended over the bricks.
    const WindowPoint low = toWindow(game, -0.25f, 2.1f);
    const WindowPoint high = toWindow(game, 0.25f, 2.36f);
    // Counts pixels in the box above 600 as bright and the rest as dark; the box spans the upper
    // arrow's area.
    const auto countBright = [&](int state, int* dark) {
        draw(state);
        int bright = 0;
        *dark = 0;
        for (int y = low.y; y <= high.y; ++y)
            for (int x = low.x; x <= high.x; ++x)
                (brightness(window.pixel(x, y)) > 600 ? bright : *dark) += 1;
        return bright;
    };
    int dark = 0;
    // The car picker's arrow gives bright pixels while the bricks around it stay dark; the track
    // picker draws nothing bright there.
    EXPECT_GT(countBright(CarPicker, &dark), 0);
    EXPECT_GT(dark, 0);
    EXPECT_EQ(countBright(TrackPicker, &dark), 0);
}

}  // namespace
