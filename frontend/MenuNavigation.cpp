/*
 * Turns key presses and other SDL events into menu state changes. handleKey runs the main list,
 * race setup, options, credits, best laps and both pickers as one switch over state, wrapping or
 * clamping each value, and refreshes the texts at the end. handleEvent runs for every event and
 * owns the controls screen: a running binding capture sees each event first, then the keyboard
 * test, then the arrow, Enter and Delete keys on the binding rows. The controls screen and the
 * keyboard test open on Enter's release, so the press that handleKey has already seen never lands
 * on the new screen.
 */
#include "frontend/MainMenu.h"

#include "core/ControlBinding.h"
#include "core/Settings.h"
#include "frontend/BestLaps.h"
#include "frontend/BindingCapture.h"
#include "frontend/Credits.h"
#include "race/Game.h"

#include <SDL/SDL.h>

namespace {

bool isEnter(int key)
{
    // Return and the keypad's Enter count the same everywhere in the menu.
    return key == SDLK_RETURN || key == SDLK_KP_ENTER;
}

// index + step over 0..count - 1, wrapping at both ends.
int32_t wrapStep(int32_t index, int step, int32_t count)
{
    // An empty list gives 0. A step of one past either end wraps: with count 5, 4 + 1 gives 0 and
    // 0 - 1 gives 4. Every call here steps by 1 or -1.
    if (count <= 0)
        return 0;
    index += step;
    if (index < 0)
        return count - 1;
    if (index >= count)
        return 0;
    return index;
}

}  // namespace

void MainMenu::previewVolume(float gain)
{
    // Plays the sample at the gain the volume row just set, so the player hears the new level.
    game->soundBank.playPreview(gain);
}

bool MainMenu::handleKey(int key)
{
    // Each key becomes one flag. Any other key changes nothing in the switch, and only the text
    // refresh at the end runs.
    const bool enter = isEnter(key);
    const bool escape = key == SDLK_ESCAPE;
    const bool up = key == SDLK_UP;
    const bool down = key == SDLK_DOWN;
    const bool left = key == SDLK_LEFT;
    const bool right = key == SDLK_RIGHT;

    // pickerPlayer is taken from the current car row before the switch, so a CarPicker opened from
    // this row knows whose car to change and can return to the same row.
    if (state >= SetupCar1 && state <= SetupCar4)
        pickerPlayer = state - SetupCar1;

    switch (state) {
    case MainRace:
        // Up from the first item wraps to Quit and Escape jumps there too; only Enter on Quit ends
        // the run.
        if (up || escape)
            state = MainQuit;
        else if (down)
            state = MainControls;
        else if (enter)
            state = SetupPlayers;
        break;
    case MainControls:
        // Enter opens the controls screen on its release (handleEvent), so
        // the press cannot reach the screen's own rows.
        if (up)
            state = MainRace;
        else if (down)
            state = MainOptions;
        else if (escape)
            state = MainQuit;
        break;
    case MainOptions:
        if (up)
            state = MainControls;
        else if (down)
            state = MainCredits;
        else if (enter)
            state = OptionsVolume;
        else if (escape)
            state = MainQuit;
        break;
    case MainCredits:
        if (up) {
            state = MainOptions;
        } else if (down) {
            state = MainBestLaps;
        } else if (enter) {
            // The credits picture is made on first use and kept until deleteTextures runs at race
            // start.
            if (creditsTexture == 0)
                creditsTexture = makeCreditsTexture();
            state = CreditsScreen;
        } else if (escape) {
            state = MainQuit;
        }
        break;
    case MainBestLaps:
        if (up) {
            state = MainCredits;
        } else if (down) {
            state = MainQuit;
        } else if (enter) {
            // Best laps are read each time the screen opens, so times from the last race show up.
            fillBestLaps(game->mapDefs, game->carDefs, bestLapsCarsText, bestLapsTimesText);
            state = BestLapsScreen;
        } else if (escape) {
            state = MainQuit;
        }
        break;
    case MainQuit:
        if (up)
            state = MainBestLaps;
        else if (down)
            state = MainRace;
        else if (enter)
            state = QuitChosen;
        break;
    case SetupPlayers:
        // Up from the players row wraps to GO! and down from GO! returns here, so the setup rows
        // form a loop.
        if (up)
            state = SetupGo;
        else if (down)
            state = SetupCar1;
        else if (left && players > 1)
            players -= 1;
        else if (right && players < 4)
            players += 1;
        else if (escape)
            state = MainRace;
        break;
    case SetupCar1:
    case SetupCar2:
    case SetupCar3:
    case SetupCar4:
        if (up) {
            state -= 1;
        } else if (down) {
            // Rows of absent players are skipped on the way to the track.
            const int nextPlayer = state - SetupCar1 + 1;
            // Example: with 2 players, Down on car row 2 gives nextPlayer 2, which is not below 2,
            // so it goes to the track row.
            state = nextPlayer < players ? state + 1 : static_cast<int32_t>(SetupTrack);
        } else if (enter) {
            state = CarPicker;
        } else if (escape) {
            state = MainRace;
        }
        break;
    case SetupTrack:
        if (up) {
            // Example: with 3 players this is SetupPlayers + 3, the third car row when the car
            // rows follow SetupPlayers in order, so hidden rows are skipped going up as well.
            state = SetupPlayers + players;
        } else if (down) {
            state = SetupLaps;
        } else if (enter) {
            state = TrackPicker;
            // Opening the track picker sets the direction back to Normal.
            reversed = 0;
        } else if (escape) {
            state = MainRace;
        }
        break;
    case SetupLaps:
        if (up)
            state = SetupTrack;
        else if (down)
            state = SetupDirection;
        else if (left && laps > 1)
            laps -= 1;
        else if (right && laps < 50)
            laps += 1;
        else if (escape)
            state = MainRace;
        break;
    case SetupDirection:
        if (up)
            state = SetupLaps;
        else if (down)
            state = SetupDaytime;
        else if (left)
            reversed = 0;
        else if (right)
            reversed = 1;
        else if (escape)
            state = MainRace;
        break;
    case SetupDaytime:
        if (up) {
            state = SetupDirection;
        } else if (down) {
            state = SetupGo;
        } else if (left || right) {
            // Left picks day and Right picks evening, and the sky is rolled again for the new
            // daytime.
            daytime = right ? 1 : 0;
            rollSky();
        } else if (escape) {
            state = MainRace;
        }
        break;
    case SetupGo:
        if (up)
            state = SetupDaytime;
        else if (down)
            state = SetupPlayers;
        else if (enter)
            startRace();
        else if (escape)
            state = MainRace;
        break;
    case OptionsVolume:
        // Up and Down just switch between the two option rows.
        if (up || down) {
            state = OptionsViewDistance;
        } else if (left || right) {
            // Example: volume 95 with Right gives 100 and gain 1.0; volume 3 with Left gives -2,
            // which is clamped to 0 with gain 0.
            volume += right ? 5 : -5;
            // The clamped ends play at exactly silent and full gain.
            float gain = static_cast<float>(volume) * 0.01f;
            if (volume <= 0) {
                volume = 0;
                gain = 0.0f;
            } else if (volume >= 100) {
                volume = 100;
                gain = 1.0f;
            }
            previewVolume(gain);
        } else if (enter || escape) {
            // Leaving keeps the values in the fields; they reach the settings only through
            // saveSession.
            state = MainOptions;
        }
        break;
    case OptionsViewDistance:
        if (up || down)
            state = OptionsVolume;
        else if (left && viewDistance > 0)
            viewDistance -= 1;
        else if (right && viewDistance < 10)
            viewDistance += 1;
        else if (enter || escape)
            state = MainOptions;
        break;
    case CreditsScreen:
        if (enter || escape)
            state = MainCredits;
        break;
    case BestLapsScreen:
        if (enter || escape)
            state = MainBestLaps;
        break;
    case CarPicker: {
        const int p = pickerPlayer;
        const int32_t carCount = static_cast<int32_t>(game->carDefs.size());
        if (up || down) {
            // A new car starts at its first paint, since the old paint index may not exist for it.
            // The car list wraps, so Up from car 0 goes to the last car.
            carIndex[p] = wrapStep(carIndex[p], down ? 1 : -1, carCount);
            paintIndex[p] = 0;
        } else if ((left || right) && carIndex[p] < carCount) {
            const int32_t paintCount = game->carDefs[static_cast<size_t>(carIndex[p])].paintCount;
            paintIndex[p] = wrapStep(paintIndex[p], right ? 1 : -1, paintCount);
        } else if (enter || escape) {
            // Enter or Escape returns to the row of the player whose car was being picked.
            state = SetupCar1 + p;
        }
        break;
    }
    case TrackPicker:
        // The track choice wraps over the map list. The direction reset made when the picker
        // opened stays in place.
        if (left || right)
            trackIndex = wrapStep(trackIndex, right ? 1 : -1,
                                  static_cast<int32_t>(game->mapDefs.size()));
        else if (enter || escape)
            state = SetupTrack;
        break;
    default:
        break;
    }

    // Texts are refreshed after every key, whatever the state, so render always draws current
    // values.
    updateTexts();
    return state == QuitChosen;
}

void MainMenu::endCapture()
{
    capturing = 0;
    rearmAllAxes(settings->joysticks);
}

void MainMenu::navigateControls(int key)
{
    // Escape leaves the controls screen from any row and returns to its main menu item.
    if (key == SDLK_ESCAPE) {
        state = MainControls;
        return;
    }
    // From the test row the list wraps: Up goes to the last binding and Down to the first.
    if (state == ControlsTestKeyboard) {
        if (key == SDLK_UP)
            state = ControlsBindingLast;
        else if (key == SDLK_DOWN)
            state = ControlsBindingFirst;
        return;
    }
    // Down from the last binding wraps back to the test row.
    if (key == SDLK_UP)
        state -= 1;
    else if (key == SDLK_DOWN)
        state = state == ControlsBindingLast ? static_cast<int32_t>(ControlsTestKeyboard) : state + 1;
    else if (isEnter(key))
        capturing = 1;
    else if (key == SDLK_DELETE)
        settings->bindings[state - ControlsBindingFirst].type = BindNone;
}

namespace {

// The menu keeps the keyboard test's counts in fields of its own; the test's
// rules work on them through a KeyboardTest.
template <typename Use>
void onKeyboardTest(MainMenu& menu, Use use)
{
    // The counts are copied in before the call and out after it, so whatever the test changes
    // lands back in the menu, whose fields are the only lasting store.
    struct KeyboardTest test;
    test.heldKeys = menu.heldKeys;
    test.lastPressedKey = menu.lastPressedKey;
    test.lastReleasedKey = menu.lastReleasedKey;
    use(test);
    menu.heldKeys = test.heldKeys;
    menu.lastPressedKey = test.lastPressedKey;
    menu.lastReleasedKey = test.lastReleasedKey;
}

}  // namespace

void MainMenu::keyboardTestEvent(const SDL_Event& event)
{
    bool escape = false;
    // update returns true when it sees Escape.
    onKeyboardTest(*this, [&](struct KeyboardTest& test) { escape = test.update(event); });
    if (escape) {
        state = ControlsTestKeyboard;
        // Key repeat goes back to the menu's setting; handleEvent turned it off when the test
        // began.
        SDL_EnableKeyRepeat(500, 30);
    }
}

void MainMenu::handleEvent(const SDL_Event& event)
{
    // captureEvent gets every event first, with the current state and the capturing flag, even
    // when no capture is running.
    const CaptureOutcome outcome =
        captureEvent(event, state, capturing != 0, settings->bindings, settings->joysticks);
    const bool keyEvent = event.type == SDL_KEYDOWN || event.type == SDL_KEYUP;
    const int key = keyEvent ? static_cast<int>(event.key.keysym.sym) : 0;
    // Any outcome other than CaptureIdle ends the capture, and this event goes no further.
    if (outcome != CaptureIdle) {
        endCapture();
    } else if (state == KeyboardTest) {
        keyboardTestEvent(event);
    } else if (event.type == SDL_KEYDOWN) {
        // While a capture runs the row's keys are the capture's.
        if (state >= ControlsTestKeyboard && state <= ControlsBindingLast && !capturing)
            navigateControls(key);
    } else if (event.type == SDL_KEYUP && isEnter(key)) {
        // Enter's release on the main Controls item opens the screen on its test row with no
        // capture running.
        if (state == MainControls) {
            state = ControlsTestKeyboard;
            capturing = 0;
        } else if (state == ControlsTestKeyboard) {
            // Enter's release on the test row starts the test with key repeat off and the counts
            // reset by start.
            state = KeyboardTest;
            SDL_EnableKeyRepeat(0, 0);
            onKeyboardTest(*this, [](struct KeyboardTest& test) { test.start(); });
        }
    }
    // Texts are refreshed after every event.
    updateTexts();
}
