/*
 * Builds and runs the front end's menu state. The constructor lays out every fixed text block,
 * fills the best-lap track column, copies the option bar corners, hooks the pause menu's way back
 * and then calls enter. enter reads the stored race choices from Settings, clamps the car, paint
 * and track indices into the current catalogues, and loads the logo and every car-paint and track
 * preview texture. startRace is the way out: it turns key repeat off, clears active, frees those
 * textures, hands the choices to Game and, on success, stores them back through saveSession. Both
 * enter and startRace check active, so each runs once per visit to the menu.
 */
#include "frontend/MainMenu.h"

#include "core/Random.h"
#include "core/Settings.h"
#include "graphics/Image.h"
#include "graphics/Texture.h"
#include "race/Game.h"

#include <GL/gl.h>
#include <SDL/SDL.h>

#include <cstdio>
#include <cstdlib>

namespace {

// Five lines, matching the five lines keyTestHelpText is built with in the constructor.
const char* const keyTestHelp =
    "This tool can be used for finding a valid key combination for your particular\n"
    "keyboard. Most keyboards can detect and handle correctly only a limited amount\n"
    "of keys pressed at the same time. Some keys, such as NumLock or PrtScr, are\n"
    "not detected correctly by the game and should not be used at all (screenshots\n"
    "can be taken by pressing F12 (or Ctrl-F12) and are saved as TGA images).";

// Three lines, the size of controlsHintText; render shows captureHintText in its place while a
// binding is being captured.
const char* const controlsHelp =
    "Select an action to config, then press Return/Enter (before assigning joystick\n"
    "axis/hat, it might help to move it around a bit). Press Delete to remove control.\n"
    "Exit the game before connecting/disconnecting any joysticks.";

// Laid out to match the binding rows: a blank first line, then for each player a header line
// followed by its four action lines.
const char* const controlsPlayers =
    "\nPlayer 1:    \nAccelerate\nBrake\nLeft\nRight"
    "\nPlayer 2:    \nAccelerate\nBrake\nLeft\nRight"
    "\nPlayer 3:    \nAccelerate\nBrake\nLeft\nRight"
    "\nPlayer 4:    \nAccelerate\nBrake\nLeft\nRight\n";

// Horizontal placement: lines end at, start at or are centred on the anchor.
const int alignRight = -1;
const int alignLeft = 1;
const int alignCentre = 0;
// Vertical placement: centred on the anchor or hanging below it.
const int alignBelow = -1;

void makeBlock(TextBlock& block, const Font& font, uint32_t lines, int slots, float size,
               int hAlign, int vAlign, float x, float y, const float* colour, const char* text)
{
    block.init(slots, lines, size, hAlign, vAlign, font, colour);
    block.setPosition(x, y);
    block.setText(0, text);
    block.setColour(colour);
}

// A picker picture: no mipmaps, edges clamped so the quad shows no seam.
uint32_t makePreviewTexture(const char* name)
{
    // A result of 0 is returned untouched and nothing is bound. Binding 0 afterwards keeps this
    // texture from staying bound for later draws.
    const GLuint texture = makeTexture(readImageFile(name, true, 3), false);
    if (texture != 0) {
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    return texture;
}

// Index clamped into 0..count - 1 (0 when the list is empty).
int32_t clampIndex(int32_t index, int32_t count)
{
    // Example: with count 3, index 7 becomes 2 and -4 becomes 0. With count 0 the first step gives
    // -1 and the second raises it to 0, so an empty catalogue still yields 0, which enter checks
    // again against the car count.
    if (index >= count)
        index = count - 1;
    if (index < 0)
        index = 0;
    return index;
}

// Corner x runs from 1.3717 to 3.9237, the barLeft and barLeft + barLength of the screens file, so
// these are both bars at full length. updateTexts then moves the right corners (1 and 2) to the
// current value; the two bars differ only in y.
const float volumeBar[4][3] = {
    {1.3717f, -0.2233f, -10.0f}, {3.9237f, -0.2233f, -10.0f},
    {3.9237f, 0.2233f, -10.0f}, {1.3717f, 0.2233f, -10.0f}};
const float viewDistanceBar[4][3] = {
    {1.3717f, -0.8613f, -10.0f}, {3.9237f, -0.8613f, -10.0f},
    {3.9237f, -0.4147f, -10.0f}, {1.3717f, -0.4147f, -10.0f}};

}  // namespace

MainMenu::MainMenu(Game* game, Settings* settings) : game(game), settings(settings)
{
    const Font& font = game->font;
    makeBlock(mainItemsText, font, 6, 12, 2.5f, alignCentre, alignCentre, 0.0f, -4.5f, menuGrey,
              "Race\nControls\nOptions\nCredits\nBest Laps\nQuit");
    // Race, the first item, starts highlighted, matching the MainRace state that enter sets.
    mainItemsText.setLineColour(0, menuWhite);
    makeBlock(versionText, font, 1, 15, 0.8f, alignRight, alignCentre, 9.0f, 4.0f, menuLightGrey,
              "1.0.4 Beta 7");
    makeBlock(webAddressText, font, 1, 70, 0.8f, alignCentre, alignCentre, 0.0f, -14.0f, menuWhite,
              "The Kavrel team");
    makeBlock(goText, font, 1, 4, 2.5f, alignCentre, alignCentre, 0.0f, -10.0f, menuGrey, "GO!");
    makeBlock(playersText, font, 1, 40, 2.0f, alignCentre, alignCentre, 0.0f, 11.0f, menuGrey, "");
    makeBlock(carLabelsText, font, 4, 40, 2.0f, alignRight, alignCentre, -1.5f, 6.0f, menuGrey,
              "Car 1:\nCar 2:\nCar 3:\nCar 4:");
    makeBlock(carNamesText, font, 4, 40, 2.0f, alignLeft, alignCentre, 0.0f, 6.0f, menuGrey, "");
    makeBlock(trackLabelText, font, 1, 40, 2.0f, alignRight, alignCentre, -2.5f, -1.0f, menuGrey,
              "Track:");
    makeBlock(trackNameText, font, 1, 40, 2.0f, alignLeft, alignCentre, -1.0f, -1.0f, menuGrey, "");
    makeBlock(raceOptionLabelsText, font, 3, 40, 2.0f, alignRight, alignCentre, -2.5f, -5.0f,
              menuGrey, "Laps:\nDirection:\nDaytime:");
    makeBlock(raceOptionValuesText, font, 3, 40, 2.0f, alignLeft, alignCentre, -1.0f, -5.0f,
              menuGrey, "");
    makeBlock(setupHintText, font, 1, 256, 0.8f, alignCentre, alignCentre, 0.0f, -13.0f, menuWhite,
              "");
    makeBlock(keyTestTitleText, font, 1, 40, 2.0f, alignCentre, alignCentre, 0.0f, 10.0f, menuGrey,
              "Test Keyboard");
    makeBlock(keyTestHelpText, font, 5, 120, 0.8f, alignLeft, alignBelow, -18.0f, 8.3f, menuGrey,
              keyTestHelp);
    makeBlock(keyTestStatusText, font, 6, 120, 1.1f, alignLeft, alignBelow, -7.5f, 3.0f, menuGrey,
              "\n\nLast pressed key:\n\nLast released key:\n");
    keyTestStatusText.setLineColour(0, menuWhite);
    makeBlock(controlsTitleText, font, 1, 40, 2.0f, alignCentre, alignCentre, 0.0f, 13.0f, menuGrey,
              "Controls");
    makeBlock(controlsTestKeyboardText, font, 21, 40, 1.1f, alignCentre, alignCentre, 0.0f, 0.0f,
              menuGrey, "Test Keyboard");
    // The player column is right-aligned at x -12 and controlsBindingsText is left-aligned at -11,
    // so each action and its binding share a row with a gap between them.
    makeBlock(controlsPlayersText, font, 21, 40, 1.1f, alignRight, alignCentre, -12.0f, 0.0f,
              menuGrey, controlsPlayers);
    makeBlock(controlsBindingsText, font, 21, 100, 1.1f, alignLeft, alignCentre, -11.0f, 0.0f,
              menuGrey, "");
    makeBlock(controlsHintText, font, 3, 256, 0.8f, alignCentre, alignCentre, 0.0f, -13.0f,
              menuWhite, controlsHelp);
    // Same anchor and size as controlsHintText; render draws one or the other, never both.
    makeBlock(captureHintText, font, 2, 256, 0.8f, alignCentre, alignCentre, 0.0f, -13.0f, menuRed,
              "Press a button or move an analog control slowly to the boundary and back.\n"
              "Press Escape to cancel.");
    makeBlock(optionsTitleText, font, 5, 40, 2.0f, alignCentre, alignCentre, 0.0f, 0.0f, menuGrey,
              "Options\n\n\n\n");
    makeBlock(optionsLabelsText, font, 5, 40, 2.0f, alignRight, alignCentre, 0.0f, 0.0f, menuGrey,
              "\n\nSound Volume:\nView Distance:");
    makeBlock(optionsArrowsText, font, 5, 40, 2.0f, alignLeft, alignCentre, 0.0f, 0.0f, menuGrey,
              "\n\n  <            >\n  <            >\n");
    makeBlock(pickerText, font, 10, 40, 2.0f, alignCentre, alignCentre, 0.0f, 0.0f, menuGrey,
              "\n\n\n\n<                    >\n\n\n\n\n");
    pickerText.setLineColour(4, menuWhite);
    makeBlock(bestLapsTitleText, font, 1, 40, 2.0f, alignCentre, alignBelow, 0.0f, 12.0f, menuGrey,
              "Best Laps");
    makeBlock(bestLapsHeaderText, font, 1, 40, 2.0f, alignRight, alignBelow, 19.5f, 9.5f, menuWhite,
              "Track            Car     Lap Time");
    makeBlock(bestLapsTracksText, font, 8, 40, 2.0f, alignRight, alignBelow, -8.0f, 7.5f, menuWhite,
              "");
    makeBlock(bestLapsDirectionsText, font, 8, 40, 2.0f, alignLeft, alignBelow, -7.0f, 7.5f,
              menuWhite, "");
    makeBlock(bestLapsCarsText, font, 8, 40, 2.0f, alignCentre, alignBelow, 4.0f, 7.5f, menuWhite,
              "");
    makeBlock(bestLapsTimesText, font, 8, 40, 2.0f, alignRight, alignBelow, 19.5f, 7.5f, menuWhite,
              "");

    // Two lines per track, regular then reversed; the table has room for
    // four tracks and later ones are left out.
    for (size_t i = 0; i < game->mapDefs.size() && 2 * i + 1 < bestLapsTracksText.lineCount; ++i) {
        const uint32_t line = static_cast<uint32_t>(2 * i);
        bestLapsTracksText.setText(line, game->mapDefs[i].displayName);
        bestLapsTracksText.setText(line + 1, game->mapDefs[i].displayName);
        // The direction column marks only the reversed line; the regular line is left empty.
        bestLapsDirectionsText.setText(line, "");
        bestLapsDirectionsText.setText(line + 1, "rev.");
    }

    // Both bars start at full length from the constants; only updateTexts changes them afterwards.
    for (int k = 0; k < 4; ++k) {
        for (int c = 0; c < 3; ++c) {
            optionBars[0][k][c] = volumeBar[k][c];
            optionBars[1][k][c] = viewDistanceBar[k][c];
        }
    }

    // The pause menu sits below the front end and cannot call into it; its
    // "Quit to Menu" comes back through this.
    game->pauseMenu.enterMainMenu = [](MainMenu* menu) { menu->enter(); };

    // enter runs last, once every block exists, and sets active, so the front end starts out
    // shown.
    enter();
}

void MainMenu::rollSky()
{
    // Evening (daytime 1) adds 2 and moves the pick into the evening skies listed at skyIndex; any
    // other daytime stays in the day pair. This runs on every enter and every daytime change, so
    // the sky is rerolled each time.
    skyIndex = randomInt(2) + (daytime == 1 ? 2 : 0);
}

void MainMenu::enter()
{
    // Guard against re-entry: a second call while shown would load every preview again and
    // overwrite the handles still in use.
    if (active)
        return;
    // Key repeat is on in the menu, so held arrows keep stepping after a 500 ms delay, once every
    // 30 ms. startRace and the keyboard test turn it off.
    SDL_EnableKeyRepeat(500, 30);
    active = 1;
    state = MainRace;

    players = static_cast<int32_t>(settings->get("last_players"));
    laps = static_cast<int32_t>(settings->get("last_laps"));
    // A stored lap count of 0 becomes 1, the lowest the setup screen allows. Players, volume and
    // view distance are taken as stored.
    if (laps == 0)
        laps = 1;
    volume = static_cast<int32_t>(settings->get("sound_volume"));
    viewDistance = static_cast<int32_t>(settings->get("view_distance"));
    // Any non-zero stored direction reads as reversed, so reversed holds only 0 or 1.
    reversed = settings->get("last_direction") != 0 ? 1 : 0;
    daytime = static_cast<int32_t>(settings->get("last_daytime"));
    rollSky();

    static const char* const carKeys[4] = {"last_carsel1", "last_carsel2", "last_carsel3",
                                           "last_carsel4"};
    static const char* const paintKeys[4] = {"last_cartex1", "last_cartex2", "last_cartex3",
                                             "last_cartex4"};
    const int32_t carCount = static_cast<int32_t>(game->carDefs.size());
    for (int p = 0; p < 4; ++p) {
        // Stored unsigned; a value read back from a negative one stays negative.
        carIndex[p] = clampIndex(static_cast<int32_t>(settings->get(carKeys[p])), carCount);
        // Paints are looked up only for an index that names a real car. With an empty car list,
        // carIndex is 0, which is not below 0, so paintCount is 0 and paintIndex clamps to 0.
        const int32_t paintCount =
            carIndex[p] < carCount ? game->carDefs[static_cast<size_t>(carIndex[p])].paintCount : 0;
        paintIndex[p] = clampIndex(static_cast<int32_t>(settings->get(paintKeys[p])), paintCount);
    }
    trackIndex = clampIndex(static_cast<int32_t>(settings->get("last_track")),
                            static_cast<int32_t>(game->mapDefs.size()));

    // The logo's colour and alpha come from two files; the alpha is applied to the colour image
    // before the single upload.
    Image logo = readImageFile("logo-silver-d.png", false, 4);
    logo.setAlphaFrom(readImageFile("logo-silver-a.png", false, 1));
    logoTexture = makeTexture(logo, false);

    // Previews are made on every enter because startRace deletes them through deleteTextures. Each
    // catalogue entry holds its own handle.
    for (CarDef& car : game->carDefs) {
        for (CarPaint& paint : car.paints)
            paint.previewTexture = makePreviewTexture(paint.previewImage);
    }
    for (MapDef& map : game->mapDefs)
        map.previewTexture = makePreviewTexture(map.previewImage);
    // The credits texture is made by handleKey on the first Enter on Credits; 0 marks it as not
    // yet made for this visit.
    creditsTexture = 0;
}

// Writes the choices to the settings store. laps, volume and viewDistance are clamped in the
// fields themselves before writing, so the menu's own values change as well.
void MainMenu::saveSession()
{
    settings->set("last_players", static_cast<uint32_t>(players));
    if (laps == 0)
        laps = 1;
    settings->set("last_laps", static_cast<uint32_t>(laps));
    // Example: a volume of 130 is stored, and kept in the field, as 100. Only the upper end is
    // clamped here.
    if (volume > 100)
        volume = 100;
    settings->set("sound_volume", static_cast<uint32_t>(volume));
    if (viewDistance > 10)
        viewDistance = 10;
    settings->set("view_distance", static_cast<uint32_t>(viewDistance));
    settings->set("last_daytime", static_cast<uint32_t>(daytime));
    settings->set("last_direction", reversed);
    settings->set("last_carsel1", static_cast<uint32_t>(carIndex[0]));
    settings->set("last_carsel2", static_cast<uint32_t>(carIndex[1]));
    settings->set("last_carsel3", static_cast<uint32_t>(carIndex[2]));
    settings->set("last_carsel4", static_cast<uint32_t>(carIndex[3]));
    settings->set("last_cartex1", static_cast<uint32_t>(paintIndex[0]));
    settings->set("last_cartex2", static_cast<uint32_t>(paintIndex[1]));
    settings->set("last_cartex3", static_cast<uint32_t>(paintIndex[2]));
    settings->set("last_cartex4", static_cast<uint32_t>(paintIndex[3]));
    settings->set("last_track", static_cast<uint32_t>(trackIndex));
}

void MainMenu::deleteTextures()
{
    deleteTexture(logoTexture);
    deleteTexture(creditsTexture);
    for (CarDef& car : game->carDefs) {
        for (CarPaint& paint : car.paints)
            deleteTexture(paint.previewTexture);
    }
    for (MapDef& map : game->mapDefs)
        deleteTexture(map.previewTexture);
    // previewTexture only named one of the previews just freed and never owns a texture, so it is
    // set to 0 rather than deleted.
    previewTexture = 0;
}

void MainMenu::startRace()
{
    // Ignored unless the menu is shown, so a repeated Enter cannot start a second race.
    if (!active)
        return;
    // Key repeat is off for the race. active is cleared before setup, so it stays cleared even
    // when setup fails.
    SDL_EnableKeyRepeat(0, 0);
    active = 0;
    // The menu's textures are freed before the race loads; enter makes them again on the way back.
    deleteTextures();

    if (!game->setupRace(players, carIndex, paintIndex, trackIndex, skyIndex, reversed != 0)) {
        // The run ends from the top, so that this session's settings are
        // written and the sound device is closed on the way out.
        std::fputs("Error loading game data.\n", stderr);
        raceStartFailed = 1;
        return;
    }
    game->laps = laps;
    game->setViewDistance(viewDistance);
    // Volume is clamped again here because enter takes the stored value unchecked. Example: 75
    // gives volume 75 and masterVolume 0.75, and -5 gives 0.
    const int32_t v = volume < 0 ? 0 : volume > 100 ? 100 : volume;
    game->volume = v;
    game->masterVolume = static_cast<float>(v) * 0.01f;
    // Only a race that set up is written to the settings store from here.
    saveSession();
}
