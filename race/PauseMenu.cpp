/*
 * Runs the in-race pause menu. pauseMenuStep is a pure state machine that maps a key to the next
 * state and an action. handleKey applies that action to the Game, refresh recolours the labels and
 * sets the bar lengths for the new state, and draw renders either the item list or the options
 * page. States 0 to 4 are the item list, 5 is the key test, and 6 and 7 are the option rows. On
 * the results screen only three items are listed, so the navigation skips TestKeys and EndRace.
 */
#include "race/PauseMenu.h"

#include "core/Settings.h"
#include "race/Game.h"

#include <GL/gl.h>
#include <SDL/SDL.h>

#include <algorithm>

namespace {

const int keyReturn = 13;
const int keyEscape = 27;
const int keyUp = 273;
const int keyDown = 274;
const int keyRight = 275;
const int keyLeft = 276;
const int keyPadEnter = 271;

const float normalColour[4] = {0.6f, 0.6f, 0.6f, 1.0f};
const float selectedColour[4] = {1.0f, 1.0f, 1.0f, 1.0f};

// The items are in enum order, so during a race each item's line equals its state.
const char* const raceItems = "Restart Race\nTest Keys\nOptions\nEnd Race\nQuit to Menu\n";
const char* const resultsItems = "\nRestart Race\nOptions\nQuit to Menu\n\n";

// These are the bar's x extent. refresh moves the right end to barLeft plus a fraction of
// barLength.
const float barLeft = 1.3717f;
const float barLength = 2.552f;

// draw hands barVertices to glVertexPointer with stride 0, so the vertices must be packed floats.
static_assert(sizeof(Float3) == 3 * sizeof(float), "bar vertices are drawn as a float array");

}  // namespace

PauseStep pauseMenuStep(bool open, int32_t state, int key, bool inResults)
{
    const PauseStep stay{state, PauseAction::None};
    if (!open)
        return key == keyEscape ? PauseStep{RestartRace, PauseAction::Open} : stay;

    const bool enter = key == keyReturn || key == keyPadEnter;
    const bool escape = key == keyEscape;
    const bool up = key == keyUp;
    const bool down = key == keyDown;
    const bool left = key == keyLeft;
    const bool right = key == keyRight;
    const PauseStep close{state, PauseAction::Close};
    auto to = [](int32_t next) { return PauseStep{next, PauseAction::None}; };

    switch (state) {
    case RestartRace:
        if (enter) return {state, PauseAction::Restart};
        if (escape) return close;
        if (up) return to(QuitToMenu);
        // In the results, up and down cycle through Restart Race, Options and Quit to Menu only.
        if (down) return to(inResults ? Options : TestKeys);
        break;
    case TestKeys:
        if (enter) return to(KeyTest);
        if (escape) return close;
        if (up) return to(RestartRace);
        if (down) return to(Options);
        break;
    case Options:
        if (enter) return to(VolumeOption);
        if (escape) return close;
        if (up) return to(inResults ? RestartRace : TestKeys);
        if (down) return to(inResults ? QuitToMenu : EndRace);
        break;
    case EndRace:
        if (enter) return {state, PauseAction::ShowResults};
        if (escape) return close;
        if (up) return to(Options);
        if (down) return to(QuitToMenu);
        break;
    case QuitToMenu:
        if (enter) return {state, PauseAction::QuitToMenu};
        if (escape) return close;
        if (up) return to(inResults ? Options : EndRace);
        if (down) return to(RestartRace);
        break;
    case KeyTest:
        // Every other key is only a test input.
        if (escape) return to(TestKeys);
        break;
    case VolumeOption:
        if (enter || escape) return to(Options);
        // There are only two option rows, so up and down both switch to the other row.
        if (up || down) return to(ViewDistanceOption);
        if (left) return {state, PauseAction::VolumeDown};
        if (right) return {state, PauseAction::VolumeUp};
        break;
    case ViewDistanceOption:
        if (enter || escape) return to(Options);
        if (up || down) return to(VolumeOption);
        if (left) return {state, PauseAction::ViewCloser};
        if (right) return {state, PauseAction::ViewFarther};
        break;
    default:
        break;
    }
    return stay;
}

int pauseMenuLine(int32_t state, bool inResults)
{
    if (state < RestartRace || state > QuitToMenu)
        return -1;
    // Outside the results the line is the state itself, because raceItems lists the items in enum
    // order.
    if (!inResults)
        return state;
    switch (state) {
    case RestartRace: return 1;
    case Options: return 2;
    case QuitToMenu: return 3;
    default: return -1;  // "End Race" leaves the menu on an item the results do not list
    }
}

void PauseMenu::build()
{
    const Font& font = game->font;
    itemLabel.init(40, 6, 2.0f, 0, 0, font, normalColour);
    itemLabel.setPosition(0.0f, 0.0f);
    itemLabel.setText(0, raceItems);
    titleLabel.init(40, 5, 2.0f, 0, 0, font, normalColour);
    titleLabel.setPosition(0.0f, 0.0f);
    titleLabel.setText(0, "Options\n\n\n\n");
    optionLabels.init(40, 5, 2.0f, -1, 0, font, normalColour);
    optionLabels.setPosition(0.0f, 0.0f);
    optionLabels.setText(0, "\n\nSound Volume:\nView Distance:");
    optionArrows.init(40, 5, 2.0f, 1, 0, font, normalColour);
    optionArrows.setPosition(0.0f, 0.0f);
    optionArrows.setText(0, "\n\n  <            >\n  <            >\n");

    const float right = barLeft + barLength;
    // Vertices 0 to 3 form the volume quad and 4 to 7 the view-distance quad, all at z -10.
    // refresh overwrites the x of vertices 1, 2, 5 and 6 with the current bar ends.
    const float bars[8][2] = {{barLeft, -0.2233f},  {right, -0.2233f},
                              {right, 0.2233f},     {barLeft, 0.2233f},
                              {barLeft, -0.8613f},  {right, -0.8613f},
                              {right, -0.4147f},    {barLeft, -0.4147f}};
    for (int i = 0; i < 8; ++i)
        barVertices[i] = Float3{bars[i][0], bars[i][1], -10.0f};
}

void Game::setPaused(bool closed)
{
    if (closed) {
        pauseMenu.open = 0;
        // SDL key repeat is off while closed and on with a 500 ms delay and a 30 ms rate while
        // open, so a held arrow keeps stepping the menu.
        SDL_EnableKeyRepeat(0, 0);
        return;
    }
    pauseMenu.open = 1;
    pauseMenu.state = RestartRace;
    // The loop is bounded by both players and carSounds, since the sounds vector can be shorter.
    for (int p = 0; p < players && size_t(p) < carSounds.size(); ++p)
        carSounds[size_t(p)].stop();
    SDL_EnableKeyRepeat(500, 30);
}

void PauseMenu::handleKey(int key)
{
    const PauseStep step = pauseMenuStep(open != 0, state, key, game->raceState == Results);
    // Only the Open step acts while the menu is closed; every other key leaves the state
    // untouched.
    if (!open && step.action != PauseAction::Open)
        return;
    // The state is stored before the action runs, so after a Restart the menu reopens later on
    // Restart Race.
    state = step.state;
    switch (step.action) {
    case PauseAction::None:
        break;
    case PauseAction::Open:
        game->setPaused(false);
        break;
    case PauseAction::Close:
        game->setPaused(true);
        break;
    case PauseAction::Restart:
        // The menu is closed first, so the race restarts and the results show with the menu shut
        // and key repeat off.
        game->setPaused(true);
        game->startRace();
        break;
    case PauseAction::ShowResults:
        game->setPaused(true);
        game->showResults();
        break;
    case PauseAction::QuitToMenu:
        quitToMenu();
        break;
    case PauseAction::VolumeDown:
        stepVolume(-5);
        break;
    case PauseAction::VolumeUp:
        stepVolume(5);
        break;
    case PauseAction::ViewCloser:
        game->setViewDistance(game->viewDistance - 1);
        break;
    case PauseAction::ViewFarther:
        game->setViewDistance(game->viewDistance + 1);
        break;
    }
    // refresh runs after every handled key, so the highlight and bars always follow the new state.
    refresh();
}

void PauseMenu::stepVolume(int change)
{
    // The volume moves in steps of 5 within 0 to 100, for example 97 + 5 gives 100. masterVolume
    // is the same value scaled to 0 to 1.
    game->volume = std::clamp(game->volume + change, 0, 100);
    game->masterVolume = float(game->volume) * 0.01f;
    // Every step is heard at once, also at the ends of the range.
    game->soundBank.playPreview(game->masterVolume);
}

void PauseMenu::quitToMenu()
{
    if (settings) {
        // Volume and view distance reach the settings only when quitting to the menu, and only if
        // settings is set.
        settings->set("sound_volume", uint32_t(game->volume));
        settings->set("view_distance", uint32_t(game->viewDistance));
    }
    game->setPaused(true);
    game->stopCarSounds();
    // The main menu is entered only when both the menu and its entry function have been supplied.
    if (mainMenu && enterMainMenu)
        enterMainMenu(mainMenu);
}

void PauseMenu::refresh()
{
    if (state >= RestartRace && state <= QuitToMenu) {
        const bool inResults = game->raceState == Results;
        itemLabel.setText(0, inResults ? resultsItems : raceItems);
        // All lines are first reset to grey. A line of -1, from End Race in the results, leaves no
        // item highlighted.
        itemLabel.setColour(normalColour);
        const int line = pauseMenuLine(state, inResults);
        if (line >= 0)
            itemLabel.setLineColour(uint32_t(line), selectedColour);
        return;
    }
    if (state != VolumeOption && state != ViewDistanceOption)
        return;
    const uint32_t line = uint32_t(state - 4);
    optionLabels.setColour(normalColour);
    optionArrows.setColour(normalColour);
    optionLabels.setLineColour(line, selectedColour);
    optionArrows.setLineColour(line, selectedColour);
    const bool volumeSelected = state == VolumeOption;
    // The selected row's bar is white and the other one is the same grey as normalColour.
    std::fill(volumeBarColour, volumeBarColour + 3, volumeSelected ? 1.0f : 0.6f);
    std::fill(viewBarColour, viewBarColour + 3, volumeSelected ? 0.6f : 1.0f);
    // A volume of 100 fills the bar. For example, volume 50 ends it at 1.3717 + 1.276 = 2.6477.
    const float volumeEnd = barLeft + barLength * float(game->volume) * 0.01f;
    // The view distance is scaled by 0.1, so a distance of 10 fills the bar and 5 fills half of
    // it.
    const float viewEnd = barLeft + barLength * float(game->viewDistance) * 0.1f;
    barVertices[1].x = volumeEnd;
    barVertices[2].x = volumeEnd;
    barVertices[5].x = viewEnd;
    barVertices[6].x = viewEnd;
}

void PauseMenu::draw() const
{
    if (state >= RestartRace && state <= QuitToMenu) {
        itemLabel.drawColoured(game->hudFontTexture);
        return;
    }
    if (state != VolumeOption && state != ViewDistanceOption)
        return;
    titleLabel.drawColoured(game->hudFontTexture);
    optionLabels.drawColoured(game->hudFontTexture);
    optionArrows.drawColoured(game->hudFontTexture);
    // The bars are drawn untextured and opaque with the colour arrays. Texture and blend are left
    // disabled for the caller to restore.
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, barVertices);
    glColor3fv(volumeBarColour);
    glDrawArrays(GL_QUADS, 0, 4);
    glColor3fv(viewBarColour);
    glDrawArrays(GL_QUADS, 4, 4);
    glDisableClientState(GL_VERTEX_ARRAY);
}
