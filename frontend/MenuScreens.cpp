/*
 * Draws the menu and keeps its texts in step with the state. render sets up a flat 2D pass and
 * picks a black backdrop or the game's results background. It then draws only the text blocks and
 * textured quads of the screen that state names, using the quad tables below. updateTexts is the
 * other half: handleKey and handleEvent call it at their end, and it rewrites values, whitens the
 * selected line and chooses previewTexture for the pickers, so render only draws what is stored.
 * The helpers look up cars, paints and tracks by index and give null or blank text for any index
 * outside the catalogues.
 */
#include "frontend/MainMenu.h"

#include "core/ControlBinding.h"
#include "core/Settings.h"
#include "frontend/BindingCapture.h"
#include "race/Game.h"

#include <GL/gl.h>
#include <SDL/SDL.h>

#include <cstdio>

namespace {

// Quads in eye space at the text depth: bottom left, bottom right, top
// right, top left unless the texture coordinates say otherwise.
const float logoQuad[12] = {-4.0f, 0.8f, -10.0f, 4.0f, 0.8f, -10.0f,
                            4.0f, 4.8f, -10.0f, -4.0f, 4.8f, -10.0f};
// The whole texture, with corners in the quad order given above.
const float fullPicture[8] = {0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f};

// The credits texture's lower three quarters hold the picture.
const float creditsQuad[12] = {-6.8f, -5.1f, -10.0f, 6.8f, -5.1f, -10.0f,
                               6.8f, 5.1f, -10.0f, -6.8f, 5.1f, -10.0f};
const float creditsPicture[8] = {0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.75f, 0.0f, 0.75f};

const float previewQuad[12] = {-2.552f, -1.276f, -10.0f, 2.552f, -1.276f, -10.0f,
                               2.552f, 1.914f, -10.0f, -2.552f, 1.914f, -10.0f};

// The font's ">" turned a quarter turn, pointing up and down.
const float upperArrowQuad[12] = {-0.319f, 2.0714853f, -10.0f, 0.319f, 2.0587251f, -10.0f,
                                  0.319f, 2.407275f, -10.0f, -0.319f, 2.3945148f, -10.0f};
// lowerArrowGlyph is this list with its two s values swapped, which turns the same glyph the other
// way for the down arrow.
const float upperArrowGlyph[8] = {0.875f, 0.28125f, 0.875f, 0.148438f,
                                  0.914063f, 0.148438f, 0.914063f, 0.28125f};
const float lowerArrowQuad[12] = {-0.319f, -1.7565148f, -10.0f, 0.319f, -1.7692748f, -10.0f,
                                  0.319f, -1.4207252f, -10.0f, -0.319f, -1.4334853f, -10.0f};
const float lowerArrowGlyph[8] = {0.914063f, 0.28125f, 0.914063f, 0.148438f,
                                  0.875f, 0.148438f, 0.875f, 0.28125f};

// barLeft is the left x of both option bars, and barLeft + barLength is their full-length right x
// of 3.9237.
const float barLeft = 1.3717f;
const float barLength = 2.552f;

void drawTexturedQuad(uint32_t texture, const float* vertices, const float* texCoords)
{
    // The colour is set to white so the texture is drawn unchanged. The client arrays are switched
    // off again so later draws find them off.
    glBindTexture(GL_TEXTURE_2D, texture);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, vertices);
    glTexCoordPointer(2, GL_FLOAT, 0, texCoords);
    glDrawArrays(GL_QUADS, 0, 4);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

void drawBar(const float (&corners)[4][3], const float* colour)
{
    // Alpha is fixed at 1. render turns texturing off before calling this, so the bar is a flat
    // colour.
    glColor4f(colour[0], colour[1], colour[2], 1.0f);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, corners);
    glDrawArrays(GL_QUADS, 0, 4);
    glDisableClientState(GL_VERTEX_ARRAY);
}

void greyLines(TextBlock& block)
{
    // Resets every line to grey so that updateTexts can then whiten only the selected one.
    for (uint32_t i = 0; i < block.lineCount; ++i)
        block.setLineColour(i, menuGrey);
}

// The paint of a car, or null when either index is outside the catalogue.
const CarPaint* paintOf(const Game& game, int32_t car, int32_t paint)
{
    if (car < 0 || static_cast<size_t>(car) >= game.carDefs.size())
        return nullptr;
    const CarDef& def = game.carDefs[static_cast<size_t>(car)];
    if (paint < 0 || static_cast<size_t>(paint) >= def.paints.size())
        return nullptr;
    return &def.paints[static_cast<size_t>(paint)];
}

// Line of a text block showing a car's name in its paint's colour.
void showCar(TextBlock& block, uint32_t line, const Game& game, int32_t car, int32_t paint)
{
    const CarPaint* chosen = paintOf(game, car, paint);
    // An unknown car or paint blanks the line and leaves its colour as it was.
    if (!chosen) {
        block.setText(line, "");
        return;
    }
    block.setText(line, game.carDefs[static_cast<size_t>(car)].displayName);
    // The name takes the paint's colour, so the chosen paint shows both in the setup list and in
    // the picker.
    block.setLineColour(line, chosen->colour);
}

const MapDef* mapOf(const Game& game, int32_t track)
{
    // Null for an index outside the track list, like paintOf.
    if (track < 0 || static_cast<size_t>(track) >= game.mapDefs.size())
        return nullptr;
    return &game.mapDefs[static_cast<size_t>(track)];
}

bool isJoystickType(int32_t type)
{
    // Only these three types carry a joystick number, which updateTexts checks for -1.
    return type == BindJoyAxis || type == BindJoyHat || type == BindJoyButton;
}

}  // namespace

void MainMenu::render()
{
    // The matrix is saved and reset, so the menu draws in its own view and the caller's matrix
    // comes back at the end.
    glPushMatrix();
    glLoadIdentity();
    game->setFullScreenView();

    // Flat 2D pass: no lighting or depth test, and texturing on for the background and text.
    glDisable(GL_LIGHTING);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);

    // The controls screen, the keyboard test and the credits draw on black; every other screen
    // draws over the results background.
    const bool blackScreen = (state >= ControlsTestKeyboard && state <= KeyboardTest)
                             || state == CreditsScreen;
    if (blackScreen)
        drawBlackBackdrop();
    else
        game->drawResultsBackground();

    // Text is blended by its alpha.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    const uint32_t font = game->hudFontTexture;
    // QuitChosen falls in the main range, so the main screen is still drawn after Quit is chosen.
    if (state >= MainRace && state <= QuitChosen) {
        drawTexturedQuad(logoTexture, logoQuad, fullPicture);
        mainItemsText.drawColoured(font);
        versionText.drawColoured(font);
        webAddressText.drawColoured(font);
    } else if (state >= SetupPlayers && state <= SetupGo) {
        goText.drawColoured(font);
        playersText.drawColoured(font);
        carLabelsText.drawColoured(font);
        carNamesText.drawColoured(font);
        trackLabelText.drawColoured(font);
        trackNameText.drawColoured(font);
        raceOptionLabelsText.drawColoured(font);
        raceOptionValuesText.drawColoured(font);
        setupHintText.drawColoured(font);
    } else if (state >= ControlsTestKeyboard && state <= ControlsBindingLast) {
        controlsTitleText.drawColoured(font);
        controlsTestKeyboardText.drawColoured(font);
        controlsPlayersText.drawColoured(font);
        controlsBindingsText.drawColoured(font);
        // The red capture hint replaces the usual help only while a capture runs on a binding row.
        if (capturing && state >= ControlsBindingFirst)
            captureHintText.drawColoured(font);
        else
            controlsHintText.drawColoured(font);
    } else if (state == KeyboardTest) {
        keyTestTitleText.drawColoured(font);
        keyTestHelpText.drawColoured(font);
        keyTestStatusText.drawColoured(font);
    } else if (state == OptionsVolume || state == OptionsViewDistance) {
        optionsTitleText.drawColoured(font);
        optionsLabelsText.drawColoured(font);
        optionsArrowsText.drawColoured(font);
        // Texturing stays off until the next frame sets it again.
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_BLEND);
        drawBar(optionBars[0], optionBarColours[0]);
        drawBar(optionBars[1], optionBarColours[1]);
    } else if (state == CreditsScreen) {
        // The credits picture is drawn opaque.
        glDisable(GL_BLEND);
        drawTexturedQuad(creditsTexture, creditsQuad, creditsPicture);
    } else if (state == BestLapsScreen) {
        bestLapsTitleText.drawColoured(font);
        bestLapsHeaderText.drawColoured(font);
        bestLapsTracksText.drawColoured(font);
        bestLapsDirectionsText.drawColoured(font);
        bestLapsCarsText.drawColoured(font);
        bestLapsTimesText.drawColoured(font);
    } else if (state == CarPicker || state == TrackPicker) {
        // The preview is drawn opaque first, with the picker text drawn over it.
        glDisable(GL_BLEND);
        drawTexturedQuad(previewTexture, previewQuad, fullPicture);
        pickerText.drawColoured(font);
        if (state == CarPicker) {
            // The text has left blending off.
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            drawTexturedQuad(font, upperArrowQuad, upperArrowGlyph);
            drawTexturedQuad(font, lowerArrowQuad, lowerArrowGlyph);
        }
    }

    // Blending is left off for whatever draws next.
    glDisable(GL_BLEND);
    glPopMatrix();
}

void MainMenu::updateTexts()
{
    // One buffer serves every formatted line, and snprintf keeps each one within its 256 bytes.
    char text[256];
    if (state >= MainRace && state <= QuitChosen) {
        greyLines(mainItemsText);
        // The main states double as mainItemsText line numbers; once Quit is chosen, the Quit line
        // stays lit.
        mainItemsText.setLineColour(static_cast<uint32_t>(state == QuitChosen ? MainQuit : state),
                                    menuWhite);
    } else if (state >= SetupPlayers && state <= SetupGo) {
        // Values are rewritten on every update. All setup lines then go grey, and the selected row
        // is whitened below.
        std::snprintf(text, sizeof text, "Num. of players: <  %u  >", static_cast<unsigned>(players));
        playersText.setText(0, text);
        std::snprintf(text, sizeof text, "<  %u  >", static_cast<unsigned>(laps));
        raceOptionValuesText.setText(0, text);
        raceOptionValuesText.setText(1, reversed ? "<  Reversed  >" : "<  Normal  >");
        raceOptionValuesText.setText(2, daytime != 0 ? "<  Evening  >" : "<  Day  >");

        // carNamesText is not greyed, because its lines carry the paint colours set by showCar.
        greyLines(goText);
        greyLines(playersText);
        greyLines(carLabelsText);
        greyLines(trackLabelText);
        greyLines(trackNameText);
        greyLines(raceOptionLabelsText);
        greyLines(raceOptionValuesText);

        // The labels are written in full each time because absent players' labels are blanked
        // below; raising the player count brings them back.
        carLabelsText.setText(0, "Car 1:\nCar 2:\nCar 3:\nCar 4:");
        for (int p = 0; p < 4; ++p) {
            const uint32_t line = static_cast<uint32_t>(p);
            if (p < players) {
                showCar(carNamesText, line, *game, carIndex[p], paintIndex[p]);
            } else {
                carLabelsText.setText(line, "");
                carNamesText.setText(line, "");
            }
        }
        const MapDef* track = mapOf(*game, trackIndex);
        trackNameText.setText(0, track ? track->displayName : "");

        // The default hint covers the rows changed with Left and Right: players, laps, direction
        // and daytime.
        const char* hint = "Press Left/Right to change.";
        if (state == SetupPlayers) {
            playersText.setLineColour(0, menuWhite);
        } else if (state <= SetupCar4) {
            carLabelsText.setLineColour(static_cast<uint32_t>(state - SetupCar1), menuWhite);
            hint = "Press Return/Enter to select car.";
        } else if (state == SetupTrack) {
            trackLabelText.setLineColour(0, menuWhite);
            trackNameText.setLineColour(0, menuWhite);
            hint = "Press Return/Enter to select track.";
        } else if (state <= SetupDaytime) {
            const uint32_t line = static_cast<uint32_t>(state - SetupLaps);
            raceOptionLabelsText.setLineColour(line, menuWhite);
            raceOptionValuesText.setLineColour(line, menuWhite);
        } else {
            goText.setLineColour(0, menuWhite);
            hint = "";
        }
        setupHintText.setText(0, hint);
    } else if (state >= ControlsTestKeyboard && state <= ControlsBindingLast) {
        controlsTestKeyboardText.setLineColour(0, state == ControlsTestKeyboard ? menuWhite : menuGrey);
        const bool captureRuns = capturing && state >= ControlsBindingFirst;
        char binding[1024];
        for (int b = 0; b < bindingCount; ++b) {
            const uint32_t line = static_cast<uint32_t>(2 + b + b / 4);
            const bool selected = state == ControlsBindingFirst + b;
            controlsPlayersText.setLineColour(
                line, selected ? (captureRuns ? menuRed : menuWhite) : menuGrey);
            // Each row shows the binding's description; the buffer size is passed so the text
            // stays within it.
            settings->describeBinding(binding, sizeof binding, b, true);
            controlsBindingsText.setText(line, binding);
            const ControlBinding& record = settings->bindings[b];
            // Joystick bindings whose joystick number is -1 are dimmed to dark grey; other binding
            // types are never dimmed.
            const bool absent = isJoystickType(record.type) && record.joystick == -1;
            controlsBindingsText.setLineColour(line, absent ? menuDarkGrey : menuGrey);
            if (selected && captureRuns) {
                controlsBindingsText.setText(line, "???");
                controlsBindingsText.setLineColour(line, menuRed);
            }
        }
    } else if (state == KeyboardTest) {
        std::snprintf(text, sizeof text, "Detected %d pressed keys.", heldKeys);
        keyTestStatusText.setText(0, text);
        const int32_t keys[2] = {lastPressedKey, lastReleasedKey};
        for (int k = 0; k < 2; ++k) {
            // noKey leaves the line blank rather than naming a key.
            if (keys[k] == KeyboardTest::noKey)
                text[0] = '\0';
            else
                std::snprintf(text, sizeof text, "  %s", KeyboardTest::keyName(keys[k]));
            keyTestStatusText.setText(k == 0 ? 3 : 5, text);
        }
    } else if (state == OptionsVolume || state == OptionsViewDistance) {
        greyLines(optionsLabelsText);
        greyLines(optionsArrowsText);
        const uint32_t line = static_cast<uint32_t>(state - 33);
        optionsLabelsText.setLineColour(line, menuWhite);
        optionsArrowsText.setLineColour(line, menuWhite);
        // The selected bar is white (1.0) and the other is grey (0.6), the same values as
        // menuWhite and menuGrey.
        for (int bar = 0; bar < 2; ++bar) {
            const bool selected = state == OptionsVolume + bar;
            for (int c = 0; c < 3; ++c)
                optionBarColours[bar][c] = selected ? 1.0f : 0.6f;
        }
        // Example: volume 50 gives 1.3717 + 2.552 × 0.5 = 2.6477, and view distance 10 gives
        // 3.9237, the full bar. Only the right corners move, so each bar grows from barLeft.
        const float volumeEnd = barLeft + barLength * static_cast<float>(volume) * 0.01f;
        const float distanceEnd = barLeft + barLength * static_cast<float>(viewDistance) * 0.1f;
        optionBars[0][1][0] = optionBars[0][2][0] = volumeEnd;
        optionBars[1][1][0] = optionBars[1][2][0] = distanceEnd;
    } else if (state == CarPicker) {
        // Players are numbered from 1 in the title.
        std::snprintf(text, sizeof text, "Select player %d car", pickerPlayer + 1);
        pickerText.setText(0, text);
        const int32_t car = carIndex[pickerPlayer];
        const int32_t paint = paintIndex[pickerPlayer];
        showCar(pickerText, 8, *game, car, paint);
        const CarPaint* chosen = paintOf(*game, car, paint);
        // previewTexture follows the chosen paint, and is 0 for an invalid car or paint.
        previewTexture = chosen ? chosen->previewTexture : 0;
    } else if (state == TrackPicker) {
        pickerText.setText(0, "Select track");
        const MapDef* track = mapOf(*game, trackIndex);
        pickerText.setText(8, track ? track->displayName : "");
        // The track name is always white, since a track has no paint colour.
        pickerText.setLineColour(8, menuWhite);
        previewTexture = track ? track->previewTexture : 0;
    }
}
