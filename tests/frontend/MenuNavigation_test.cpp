// The menu's state machine, key by key, as the main loop drives it.
#include "tests/frontend/MenuFixture.h"
#include "tests/sound/SoundTestSupport.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using menutest::MenuWorld;
using menutest::pressKey;
using menutest::releaseKey;

// Says whether a row's key goes through pressKey, which also reports a quit, or through
// releaseKey, which reports nothing.
enum Action { Press, Release };

// The one choice or side effect a row looks at, set before the key and
// checked after it.
enum Field {
    // NoField rows seed nothing and getField gives 0 for them, so only the state and the quit flag
    // are really checked on those rows.
    NoField,
    Players,
    Laps,
    Reversed,
    Daytime,
    Volume,
    ViewDistance,
    PickedCar,    // the picker player's car; its paint must come out as 0
    PickedPaint,
    Track,
    PickerPlayer,
    Capturing,
    BindingType,  // record state - 18; its code must stay
    CreditsTexture,
    HeldKeys,
    LastPressedKey,
    KeyRepeatDelay,
};

// Reads SDL's key repeat back and returns the delay. It also checks that the interval is the one
// setField pairs with it: 30 for any nonzero delay and 0 when repeat is off. Menu code that turns
// repeat back on must therefore use that same interval.
int keyRepeatDelay()
{
    int delay = -1, interval = -1;
    SDL_GetKeyRepeat(&delay, &interval);
    EXPECT_EQ(interval, delay == 0 ? 0 : 30);
    return delay;
}

// Seeds one field before a row's key. Some cases write more than the field itself so that the
// check after the key can tell a change from a value that was already there.
void setField(MenuWorld& world, Field field, int value)
{
    MainMenu& m = *world.menu;
    switch (field) {
    case NoField: break;
    case Players: m.players = value; break;
    case Laps: m.laps = value; break;
    case Reversed: m.reversed = static_cast<unsigned char>(value); break;
    // The sky index is kept at twice the daytime because the table test checks skyIndex / 2 ==
    // daytime after every row. A daytime of 1 gives sky 2.
    case Daytime: m.daytime = value; m.skyIndex = 2 * value; break;
    case Volume: m.volume = value; break;
    case ViewDistance: m.viewDistance = value; break;
    // The paint is set to 1 first so that the reset to paint 0 on a car change can be seen, rather
    // than being true from the start.
    case PickedCar: m.carIndex[m.pickerPlayer] = value; m.paintIndex[m.pickerPlayer] = 1; break;
    case PickedPaint: m.paintIndex[m.pickerPlayer] = value; break;
    case Track: m.trackIndex = value; break;
    case PickerPlayer: m.pickerPlayer = value; break;
    case Capturing: m.capturing = static_cast<unsigned char>(value); break;
    // Binding rows map the screen state to a binding slot, with state ControlsBindingFirst as slot
    // 0. The state is read as it stands before the key.
    case BindingType: world.bindings[m.state - ControlsBindingFirst].type = value; break;
    case CreditsTexture: m.creditsTexture = static_cast<uint32_t>(value); break;
    case HeldKeys: m.heldKeys = value; break;
    case LastPressedKey: m.lastPressedKey = value; break;
    // Repeat is set with a 30 interval for a nonzero delay and 0 for none, the same pair
    // keyRepeatDelay expects when it reads repeat back.
    case KeyRepeatDelay: SDL_EnableKeyRepeat(value, value == 0 ? 0 : 30); break;
    }
}

// Reads the field back after the key. startState is the row's state before the key, because the
// key may move the menu, and the binding slot must be the one setField wrote.
int getField(MenuWorld& world, Field field, int startState)
{
    const MainMenu& m = *world.menu;
    switch (field) {
    case NoField: return 0;
    case Players: return m.players;
    case Laps: return m.laps;
    case Reversed: return m.reversed;
    case Daytime: return m.daytime;
    case Volume: return m.volume;
    case ViewDistance: return m.viewDistance;
    case PickedCar: return m.carIndex[m.pickerPlayer];
    case PickedPaint: return m.paintIndex[m.pickerPlayer];
    case Track: return m.trackIndex;
    case PickerPlayer: return m.pickerPlayer;
    case Capturing: return m.capturing;
    case BindingType: return world.bindings[startState - ControlsBindingFirst].type;
    case CreditsTexture: return static_cast<int>(m.creditsTexture);
    case HeldKeys: return m.heldKeys;
    case LastPressedKey: return m.lastPressedKey;
    case KeyRepeatDelay: return keyRepeatDelay();
    }
    // Reached only for a value outside the enum; every listed case returns inside the switch.
    return 0;
}

// One transition. The menu is put in state with that many players and the key is pressed or
// released. The menu must then be in expected, and field must have gone from before to after.
struct Row {
    int state;
    int players;
    int key;
    Action action;
    int expected;
    Field field = NoField;
    int before = 0;
    int after = 0;
};

// Short names keep the table rows compact; all are SDL key codes passed straight to pressKey and
// releaseKey.
const int up = SDLK_UP, down = SDLK_DOWN, left = SDLK_LEFT, right = SDLK_RIGHT;
const int ret = SDLK_RETURN, kpEnter = SDLK_KP_ENTER, esc = SDLK_ESCAPE, del = SDLK_DELETE;
// The letter and F12 are used where a key with no navigation role is wanted; most states leave the
// state unchanged for them.
const int letter = SDLK_a, f12 = SDLK_F12;

// Every row of the transition table and the rules beside it. The picker
// player is 1 unless a row sets it; player 2's car is car 0 (two paints).
const Row rows[] = {
    // Main menu.
    {0, 2, up, Press, MainQuit}, {0, 2, down, Press, MainControls},
    {0, 2, ret, Press, SetupPlayers}, {0, 2, kpEnter, Press, SetupPlayers},
    {0, 2, esc, Press, MainQuit}, {0, 2, left, Press, MainRace}, {0, 2, f12, Press, MainRace},
    {1, 2, up, Press, MainRace}, {1, 2, down, Press, MainOptions}, {1, 2, esc, Press, MainQuit},
    {1, 2, ret, Press, MainControls},
    {1, 2, ret, Release, ControlsTestKeyboard, Capturing, 1, 0},
    {1, 2, kpEnter, Release, ControlsTestKeyboard}, {1, 2, esc, Release, MainControls},
    {2, 2, up, Press, MainControls}, {2, 2, down, Press, MainCredits},
    {2, 2, ret, Press, OptionsVolume}, {2, 2, esc, Press, MainQuit},
    {3, 2, up, Press, MainOptions}, {3, 2, down, Press, MainBestLaps},
    {3, 2, ret, Press, CreditsScreen, CreditsTexture, 77, 77}, {3, 2, esc, Press, MainQuit},
    {4, 2, up, Press, MainCredits}, {4, 2, down, Press, MainQuit},
    {4, 2, kpEnter, Press, BestLapsScreen}, {4, 2, esc, Press, MainQuit},
    {5, 2, up, Press, MainBestLaps}, {5, 2, down, Press, MainRace},
    {5, 2, ret, Press, QuitChosen}, {5, 2, esc, Press, MainQuit},
    {6, 2, up, Press, QuitChosen}, {6, 2, esc, Press, QuitChosen},
    // Race set-up.
    {7, 2, up, Press, SetupGo}, {7, 2, down, Press, SetupCar1}, {7, 2, esc, Press, MainRace},
    {7, 2, ret, Press, SetupPlayers},
    {7, 2, left, Press, SetupPlayers, Players, 2, 1}, {7, 1, left, Press, SetupPlayers, Players, 1, 1},
    {7, 3, right, Press, SetupPlayers, Players, 3, 4}, {7, 4, right, Press, SetupPlayers, Players, 4, 4},
    {8, 1, down, Press, SetupTrack}, {8, 2, down, Press, SetupCar2},
    {9, 2, down, Press, SetupTrack}, {9, 3, down, Press, SetupCar3},
    {10, 3, down, Press, SetupTrack}, {10, 4, down, Press, SetupCar4},
    {11, 4, down, Press, SetupTrack},
    {8, 2, up, Press, SetupPlayers}, {9, 2, up, Press, SetupCar1}, {11, 4, up, Press, SetupCar3},
    {9, 2, esc, Press, MainRace},
    {8, 2, ret, Press, CarPicker, PickerPlayer, 3, 0},
    {11, 4, kpEnter, Press, CarPicker, PickerPlayer, 0, 3},
    {10, 4, letter, Press, SetupCar3, PickerPlayer, 3, 2},
    {12, 1, up, Press, SetupCar1}, {12, 3, up, Press, SetupCar3}, {12, 4, up, Press, SetupCar4},
    {12, 2, down, Press, SetupLaps}, {12, 2, esc, Press, MainRace},
    {12, 2, ret, Press, TrackPicker, Reversed, 1, 0},
    {13, 2, up, Press, SetupTrack}, {13, 2, down, Press, SetupDirection},
    {13, 2, esc, Press, MainRace},
    {13, 2, left, Press, SetupLaps, Laps, 2, 1}, {13, 2, left, Press, SetupLaps, Laps, 1, 1},
    {13, 2, right, Press, SetupLaps, Laps, 49, 50}, {13, 2, right, Press, SetupLaps, Laps, 50, 50},
    {14, 2, up, Press, SetupLaps}, {14, 2, down, Press, SetupDaytime},
    {14, 2, esc, Press, MainRace},
    {14, 2, left, Press, SetupDirection, Reversed, 1, 0},
    {14, 2, right, Press, SetupDirection, Reversed, 0, 1},
    {15, 2, up, Press, SetupDirection}, {15, 2, down, Press, SetupGo},
    {15, 2, esc, Press, MainRace},
    {15, 2, left, Press, SetupDaytime, Daytime, 1, 0},
    {15, 2, right, Press, SetupDaytime, Daytime, 0, 1},
    {16, 2, up, Press, SetupDaytime}, {16, 2, down, Press, SetupPlayers},
    {16, 2, esc, Press, MainRace},
    // Controls screen: presses and releases through the event handler.
    {17, 2, up, Press, ControlsBindingLast}, {17, 2, down, Press, ControlsBindingFirst},
    {17, 2, esc, Press, MainControls}, {17, 2, left, Press, ControlsTestKeyboard},
    {17, 2, ret, Press, ControlsTestKeyboard},
    {17, 2, ret, Release, KeyboardTest, HeldKeys, 5, 0},
    {17, 2, kpEnter, Release, KeyboardTest, LastPressedKey, letter, 323},
    {17, 2, ret, Release, KeyboardTest, KeyRepeatDelay, 500, 0},
    {17, 2, esc, Release, ControlsTestKeyboard},
    {18, 2, up, Press, ControlsTestKeyboard}, {18, 2, down, Press, 19},
    {33, 2, down, Press, ControlsTestKeyboard}, {33, 2, up, Press, 32},
    {25, 2, esc, Press, MainControls},
    {20, 2, ret, Press, 20, Capturing, 0, 1}, {20, 2, kpEnter, Press, 20, Capturing, 0, 1},
    {20, 2, ret, Release, 20, Capturing, 0, 0},
    {21, 2, del, Press, 21, BindingType, BindKey, BindNone},
    {18, 2, del, Press, 18, BindingType, BindKey, BindNone},
    // Keyboard test: Escape leaves it with key repeat back on.
    {34, 2, esc, Press, ControlsTestKeyboard, KeyRepeatDelay, 0, 500},
    {34, 2, up, Press, KeyboardTest}, {34, 2, ret, Release, KeyboardTest},
    // Options.
    {35, 2, up, Press, OptionsViewDistance}, {35, 2, down, Press, OptionsViewDistance},
    {35, 2, ret, Press, MainOptions}, {35, 2, esc, Press, MainOptions},
    {35, 2, left, Press, OptionsVolume, Volume, 0, 0},
    {35, 2, right, Press, OptionsVolume, Volume, 100, 100},
    {35, 2, left, Press, OptionsVolume, Volume, 50, 45},
    {36, 2, up, Press, OptionsVolume}, {36, 2, down, Press, OptionsVolume},
    {36, 2, kpEnter, Press, MainOptions}, {36, 2, esc, Press, MainOptions},
    {36, 2, left, Press, OptionsViewDistance, ViewDistance, 1, 0},
    {36, 2, left, Press, OptionsViewDistance, ViewDistance, 0, 0},
    {36, 2, right, Press, OptionsViewDistance, ViewDistance, 9, 10},
    {36, 2, right, Press, OptionsViewDistance, ViewDistance, 10, 10},
    // Credits and best laps: only Enter and Escape leave.
    {37, 2, ret, Press, MainCredits}, {37, 2, esc, Press, MainCredits},
    {37, 2, up, Press, CreditsScreen}, {37, 2, left, Press, CreditsScreen},
    {38, 2, kpEnter, Press, MainBestLaps}, {38, 2, esc, Press, MainBestLaps},
    {38, 2, down, Press, BestLapsScreen},
    // Car picker for player 2: cars wrap over three, paints over car 0's two.
    {39, 2, up, Press, CarPicker, PickedCar, 0, 2}, {39, 2, down, Press, CarPicker, PickedCar, 2, 0},
    {39, 2, down, Press, CarPicker, PickedCar, 0, 1},
    {39, 2, left, Press, CarPicker, PickedPaint, 0, 1},
    {39, 2, right, Press, CarPicker, PickedPaint, 1, 0},
    {39, 2, right, Press, CarPicker, PickedPaint, 0, 1},
    {39, 2, ret, Press, SetupCar2}, {39, 2, esc, Press, SetupCar2},
    // Track picker over four tracks.
    {40, 2, left, Press, TrackPicker, Track, 0, 3}, {40, 2, right, Press, TrackPicker, Track, 3, 0},
    {40, 2, right, Press, TrackPicker, Track, 1, 2}, {40, 2, up, Press, TrackPicker},
    {40, 2, ret, Press, SetupTrack}, {40, 2, esc, Press, SetupTrack},
};

// Runs every row in a fresh world so no row sees another row's choices; only the temp home and the
// sound recorder are shared by all rows.
TEST(MenuNavigation, TransitionTable)
{
    const TempHome home;  // the best-laps screen reads no real records
    // Rows that play a navigation sound run under this recorder.
    const AlRecorder sound;
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "state " << row.state << ", " << row.players
                                        << " players, key " << row.key
                                        << (row.action == Press ? " pressed" : " released"));
        MenuWorld world;
        MainMenu& menu = world.open();
        // The state, the player count and the picker player are forced after open so that a row
        // can start anywhere; picker player 1 matches the table's note.
        menu.state = row.state;
        menu.players = row.players;
        menu.pickerPlayer = 1;
        setField(world, row.field, row.before);
        // The binding's code is read before the key so that a Delete row can check that the type
        // was cleared while the code was kept.
        const uint32_t code = row.field == BindingType
                                  ? world.bindings[row.state - ControlsBindingFirst].code
                                  : 0;

        bool quit = false;
        if (row.action == Press)
            quit = pressKey(menu, row.key);
        else
            releaseKey(menu, row.key);

        EXPECT_EQ(menu.state, row.expected);
        // Only a press that lands on QuitChosen reports a quit; releases never report one.
        EXPECT_EQ(quit, row.action == Press && row.expected == QuitChosen);
        EXPECT_EQ(getField(world, row.field, row.state), row.after);
        if (row.field == PickedCar) {
            EXPECT_EQ(menu.paintIndex[menu.pickerPlayer], 0) << "another car starts on its first paint";
        }
        if (row.field == BindingType) {
            EXPECT_EQ(world.bindings[row.state - ControlsBindingFirst].code, code);
        }
        // Checked on every row, so no key may change the daytime without moving the sky with it.
        EXPECT_EQ(menu.skyIndex / 2, menu.daytime) << "sky " << menu.skyIndex;
        // No key in the table may deactivate the menu, QuitChosen included.
        EXPECT_TRUE(menu.active);
    }
    // Rows that enter or leave the keyboard test change SDL's global key repeat, so repeat is
    // turned off again for the tests that follow.
    SDL_EnableKeyRepeat(0, 0);
}

// Each volume step must set the preview source's gain to the new volume over 100 and play the
// preview once. For example, 50 with Right gives 55 and a gain of 0.55. Steps past 0 or 100 clamp,
// so 3 with Left gives 0 and 98 with Right gives 100.
TEST(MenuNavigation, VolumeStepsPlayThePreviewAtTheNewGain)
{
    struct Case {
        int before;
        int key;
        int after;
        float gain;
    } const cases[] = {
        {50, right, 55, 55 * 0.01f}, {50, left, 45, 45 * 0.01f}, {5, left, 0, 0.0f},
        {0, left, 0, 0.0f},          {3, left, 0, 0.0f},          {95, right, 100, 1.0f},
        {100, right, 100, 1.0f},     {98, right, 100, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "volume " << c.before << " key " << c.key);
        const AlRecorder sound;
        MenuWorld world;
        MainMenu& menu = world.open();
        // A fixed source name lets the recorder's calls be filtered down to the preview.
        world.game->soundBank.previewSource = 41;
        menu.state = OptionsVolume;
        menu.volume = c.before;
        pressKey(menu, c.key);
        EXPECT_EQ(menu.volume, c.after);
        // There must be exactly one gain call on that source per key. It is compared with
        // EXPECT_EQ, so it must equal the float product volume * 0.01f exactly.
        const std::vector<AlCall> gains = AlRecorder::on(41, AlCall::Gain);
        ASSERT_EQ(gains.size(), 1u);
        EXPECT_EQ(gains[0].value, c.gain);
        EXPECT_EQ(AlRecorder::on(41, AlCall::Play).size(), 1u);
    }

    // The view distance makes no sound.
    const AlRecorder sound;
    MenuWorld world;
    MainMenu& menu = world.open();
    menu.state = OptionsViewDistance;
    pressKey(menu, left);
    // After a view distance step the recorder must hold no calls of any kind, not just none on
    // source 41.
    EXPECT_TRUE(AlRecorder::calls().empty());
}

// Enter on the main Controls item acts on its release, not its press, and the same holds for
// entering the keyboard test; a press alone leaves the state as it was.
TEST(MenuNavigation, ControlsScreenOpensOnTheReleaseAndTheTestOnTheNextOne)
{
    MenuWorld world;
    MainMenu& menu = world.open();
    pressKey(menu, down);
    ASSERT_EQ(menu.state, MainControls);
    pressKey(menu, ret);
    EXPECT_EQ(menu.state, MainControls);
    releaseKey(menu, ret);
    EXPECT_EQ(menu.state, ControlsTestKeyboard);
    pressKey(menu, ret);
    EXPECT_EQ(menu.state, ControlsTestKeyboard);
    releaseKey(menu, ret);
    EXPECT_EQ(menu.state, KeyboardTest);

    // Keys now count, Escape included, and Escape goes back.
    pressKey(menu, letter);
    EXPECT_EQ(menu.heldKeys, 1);
    EXPECT_EQ(menu.lastPressedKey, letter);
    releaseKey(menu, letter);
    EXPECT_EQ(menu.heldKeys, 0);
    EXPECT_EQ(menu.lastReleasedKey, letter);
    pressKey(menu, esc);
    EXPECT_EQ(menu.state, ControlsTestKeyboard);
    // The Escape press is counted as a held key before it leaves the test, and since it is never
    // released the count stays at 1.
    EXPECT_EQ(menu.heldKeys, 1);
    // Entering the keyboard test changed SDL's key repeat, so repeat is switched off for later
    // tests.
    SDL_EnableKeyRepeat(0, 0);
}

// Slot 5 is the player 2 brake row. Enter there starts a capture, and the next key pressed becomes
// the binding, whatever that key is.
TEST(MenuNavigation, ACaptureTakesTheNextKeyAndHoldsTheRow)
{
    MenuWorld world;
    MainMenu& menu = world.open();
    menu.state = ControlsBindingFirst + 5;  // player 2, brake
    pressKey(menu, ret);
    ASSERT_EQ(menu.capturing, 1);
    EXPECT_EQ(world.bindings[5].type, BindNone) << "the Enter that starts a capture is not captured";
    releaseKey(menu, ret);
    // The release of that Enter does not end the capture; only a later press does.
    EXPECT_EQ(menu.capturing, 1);

    // Navigation keys do not act while a capture runs: Down is the binding.
    pressKey(menu, down);
    EXPECT_EQ(menu.state, ControlsBindingFirst + 5);
    // Down ends the capture and is stored as a key binding with its code, while the state stays on
    // the row.
    EXPECT_EQ(menu.capturing, 0);
    EXPECT_EQ(world.bindings[5].type, BindKey);
    EXPECT_EQ(world.bindings[5].code, uint32_t(down));

    // Escape during a capture leaves the binding and the screen as they were.
    pressKey(menu, ret);
    // This Escape ends the capture that the Enter just above began, without storing anything, so
    // the Down binding is kept.
    pressKey(menu, esc);
    EXPECT_EQ(menu.state, ControlsBindingFirst + 5);
    EXPECT_EQ(menu.capturing, 0);
    EXPECT_EQ(world.bindings[5].code, uint32_t(down));
}

}  // namespace
