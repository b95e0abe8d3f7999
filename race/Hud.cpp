/*
 * Lays out and draws the heads-up labels, the per-player key test, the results table and the two
 * full-view quads. Layout tables give each label's character count, lines, size, alignment,
 * position and first text. createHudLabels and createKeyTestLabels initialise the TextBlocks from
 * them once the font has its texture. Each frame hudDrawOrder chooses which of a player's labels
 * appear, and drawHud rewrites the changing ones before drawing. formatRaceTime returns one static
 * buffer shared by every caller.
 */
#include "race/Hud.h"

#include "core/ControlBinding.h"
#include "core/Settings.h"
#include "race/Game.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
const float grey[4] = {0.6f, 0.6f, 0.6f, 1.0f};

struct LabelLayout {
    int chars;
    uint32_t lines;
    float size;
    int hAlign;
    int vAlign;
    float x;
    float y;
    const char* text;
};

// Row k belongs to label k of HudLabel and is applied to each of the four players' label rows.
const LabelLayout hudLayouts[10] = {
    {10, 1, 2.0f, -1, 1, 20.0f, -14.2f, "100"},
    {5, 1, 1.0f, -1, 1, 20.0f, -15.0f, "km/h"},
    {20, 3, 1.0f, 1, -1, -20.0f, 15.0f, "Prev\nBest\nRace"},
    {20, 1, 1.0f, -1, -1, 14.6f, 14.0f, "Lap"},
    {20, 1, 1.0f, 1, -1, -17.0f, 13.0f, "1:10.14"},
    {20, 2, 1.0f, 1, -1, -17.0f, 15.0f, "0:10.14\n0:10.14"},
    {20, 1, 1.0f, -1, -1, 20.0f, 13.0f, "0:10.14"},
    {20, 2, 2.0f, -1, -1, 20.0f, 14.8f, "1/50"},
    {30, 1, 1.5f, 0, 0, 0.0f, 12.6f, "New Lap Record!"},
    {12, 1, 2.0f, 0, 0, 0.0f, 3.0f, ""},
};

// Key-test labels 1 to 4 and the binding action each names.
const int keyTestActions[5] = {-1, ActionLeft, ActionRight, ActionAccelerate, ActionBrake};

// Both full-view quads span the view at depth -10 seen through any of the
// race's projections.
const float dimQuad[12] = {-20, -10, -10, 20, -10, -10, 20, 10, -10, -20, 10, -10};
// Half the width of dimQuad, at the same depth.
const float backdropQuad[12] = {-10, -10, -10, 10, -10, -10, 10, 10, -10, -10, 10, -10};
// Coordinates up to 3 tile the brick texture three times along each side when the texture repeats.
const float bricksCoords[8] = {0, 0, 3, 0, 3, 3, 0, 3};

// Draws one quad from client arrays, with texture coordinates only when given, and disables the
// arrays again so later draws do not read these pointers.
void drawQuad(const float* vertices, const float* texCoords)
{
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, vertices);
    if (texCoords) {
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(2, GL_FLOAT, 0, texCoords);
    }
    glDrawArrays(GL_QUADS, 0, 4);
    if (texCoords)
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

}  // namespace

const char* formatRaceTime(float seconds)
{
    static char text[14];
    // Times that cannot be shown read as no time; the longest one shown
    // still fits the buffer.
    if (!std::isfinite(seconds) || seconds < 0.0f)
        seconds = 0.0f;
    // The largest value shown, in hundredths: 9999999 minutes and 59.99 s print as 13 characters,
    // which with the terminator fill the 14-byte buffer.
    const double longest = 9999999.0 * 6000.0 + 5999.0;
    // Rounds to the nearest hundredth before splitting, so 59.996 s becomes 6000 hundredths and
    // prints "1:00.00" rather than "0:60.00".
    const double hundredths = std::min(std::floor(double(seconds) * 100.0 + 0.5), longest);
    const int minutes = int(hundredths / 6000.0);
    const double rest = (hundredths - double(minutes) * 6000.0) / 100.0;
    std::snprintf(text, sizeof text, "%d:%05.2f", minutes, rest);
    return text;
}

// Speed, unit, captions and race time are always listed; lap time, caption and counter while an
// unfinished player has reached a lap; position once finished; previous best from the second lap;
// the notice while its timer is positive. At most ten entries, which fits order.
int hudDrawOrder(RaceState phase, const RaceStanding& standing, float recordNotice,
                 int order[10])
{
    if (phase == Results)
        return 0;
    int n = 0;
    order[n++] = HudSpeed;
    order[n++] = HudSpeedUnit;
    order[n++] = HudCaptions;
    order[n++] = HudRaceTime;
    if (standing.lapsReached > 0 && !standing.finished) {
        order[n++] = HudLapTime;
        order[n++] = HudLapCaption;
        order[n++] = HudLapCounter;
    }
    if (standing.finished)
        order[n++] = HudPosition;
    if (standing.lapsReached > 1)
        order[n++] = HudPreviousBest;
    if (recordNotice > 0.0f)
        order[n++] = HudRecordNotice;
    return n;
}

void Game::createHudLabels()
{
    // Each element of hudLabels is a row of ten labels, seen here as a pointer to its first.
    for (TextBlock* labels : hudLabels)
        for (int k = 0; k < 10; ++k) {
            const LabelLayout& l = hudLayouts[k];
            labels[k].init(l.chars, l.lines, l.size, l.hAlign, l.vAlign, font, white);
            labels[k].setPosition(l.x, l.y);
            labels[k].setText(0, l.text);
        }
    // In floating point: an integer quotient is 0 in windows taller than 800.
    const float fpsSize = windowHeight > 0 ? float(800.0 / double(windowHeight) * 0.5) : 0.5f;
    fpsLabel.init(20, 1, fpsSize, 1, -1, font, white);
    fpsLabel.setPosition(fpsLabelX, fpsLabelY);
    countdownLabel.init(10, 1, 1.0f, 0, 0, font, white);
    countdownLabel.setPosition(0.0f, 0.0f);
}

void Game::createKeyTestLabels()
{
    // Title on top, left and right names either side of centre, accelerate above and brake below,
    // matching the order of keyTestActions.
    static const float positions[5][2] = {{0, 6}, {-2, 0}, {2, 0}, {0, 3}, {0, -3}};
    static const int hAligns[5] = {0, -1, 1, 0, 0};
    for (int p = 0; p < 4; ++p)
        for (int i = 0; i < 5; ++i) {
            TextBlock& label = keyTestLabels[p][i];
            // The title is always white; key names start grey and turn white while held
            // (drawKeyTest).
            label.init(25, 1, 2.0f, hAligns[i], 0, font, i == 0 ? white : grey);
            label.setPosition(positions[i][0], positions[i][1]);
            if (i == 0) {
                char text[64] = {};
                std::snprintf(text, sizeof text, "Player %d", p + 1);
                label.setText(0, text);
            }
        }
    updateKeyTestLabels();
}

void Game::updateKeyTestLabels()
{
    for (int p = 0; p < 4; ++p)
        for (int i = 1; i < 5; ++i) {
            // Left empty when there are no settings, so the labels show nothing.
            char text[1024] = {};
            if (settings)
                settings->describeBinding(text, sizeof text, 4 * p + keyTestActions[i], false);
            keyTestLabels[p][i].setText(0, text);
        }
}

void Game::drawHud(int player)
{
    if (player < 0 || player >= 4)
        return;
    TextBlock* labels = hudLabels[player];
    const RaceStanding& standing = standings[player];
    int order[10];
    const int count = hudDrawOrder(raceState, standing, recordNoticeTimers[player], order);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    for (int n = 0; n < count; ++n) {
        const int k = order[n];
        if (k == HudSpeed) {
            float speed = 0.0f;
            // Outside a race there may be no body for the player, and the speed shows 0.
            if (size_t(player) < carBodies.size())
                speed = length(carBodies[size_t(player)].velocity) * 3.6f;
            char text[256] = {};
            std::snprintf(text, sizeof text, "%.0f", double(speed));
            labels[k].setText(0, text);
        } else if (k == HudRaceTime) {
            labels[k].setText(0, formatRaceTime(standing.raceTime));
        } else if (k == HudLapTime) {
            labels[k].setText(0, formatRaceTime(standing.lapTime));
        } else if (k == HudPosition || k == HudPreviousBest) {
            glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        }
        labels[k].draw(hudFontTexture);
    }
}

void Game::drawKeyTest(int player)
{
    if (player < 0 || player >= 4)
        return;
    // The overlay is drawn untextured, unlit and without depth; texturing is enabled again for the
    // font, and lighting and depth are restored at the end.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    drawDimOverlay();
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    TextBlock* labels = keyTestLabels[player];
    labels[0].drawColoured(hudFontTexture);
    const PlayerControls& c = controls[player];
    // Index 0 is the title and never lights up.
    const bool held[5] = {false, c.left != 0, c.right != 0, c.accelerate != 0, c.brake != 0};
    for (int i = 1; i < 5; ++i) {
        labels[i].setLineColour(0, held[i] ? white : grey);
        labels[i].drawColoured(hudFontTexture);
    }
    glEnable(GL_LIGHTING);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
}

void Game::fillResults(const RaceStanding* sorted)
{
    TextBlock& names = resultsLabels[2];
    TextBlock& times = resultsLabels[3];
    TextBlock& bests = resultsLabels[4];
    // Clears all four lines of each column, so rows past the player count and the times of
    // unfinished players stay blank.
    names.setText(0, "\n\n\n");
    times.setText(0, "\n\n\n");
    bests.setText(0, "\n\n\n");
    const int rows = players < 0 ? 0 : (players > 4 ? 4 : players);
    float overallBest = 0.0f;
    for (int r = 0; r < rows; ++r) {
        const float best = sorted[r].bestLap;
        // A best lap of 0 means none; with bests 0, 62.5 and 61.0 the overall best is 61.0.
        if (best != 0.0f && (overallBest == 0.0f || best < overallBest))
            overallBest = best;
    }
    for (int r = 0; r < rows; ++r) {
        const RaceStanding& s = sorted[r];
        const uint32_t line = uint32_t(r);
        char text[256] = {};
        if (s.finished) {
            std::snprintf(text, sizeof text, "%u. Player %d", unsigned(r + 1), s.player + 1);
            names.setLineColour(line, white);
            times.setText(line, formatRaceTime(s.raceTime));
        } else {
            std::snprintf(text, sizeof text, "DNF Player %d", s.player + 1);
            names.setLineColour(line, grey);
        }
        names.setText(line, text);
        if (s.bestLap != 0.0f)
            bests.setText(line, formatRaceTime(s.bestLap));
        // The overall best is white; when no player has a best lap every line matches 0 and is
        // white but empty.
        bests.setLineColour(line, s.bestLap == overallBest ? white : grey);
    }
}

// Draws the brick backdrop with an identity modelview, leaving the caller's matrix and texture
// enable state as they were.
void Game::drawResultsBackground()
{
    glPushMatrix();
    glBindTexture(GL_TEXTURE_2D, bricksTexture);
    glLoadIdentity();
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    drawQuad(backdropQuad, bricksCoords);
    glPopMatrix();
}

// Darkens what is already drawn to 20% only when the caller has blending enabled, as drawKeyTest
// does.
void drawDimOverlay()
{
    glPushMatrix();
    glLoadIdentity();
    glColor4f(0.0f, 0.0f, 0.0f, 0.8f);
    drawQuad(dimQuad, nullptr);
    glPopMatrix();
}

void drawBlackBackdrop()
{
    glPushMatrix();
    // Unbinds any texture so the backdrop is plain black even with texturing enabled.
    glBindTexture(GL_TEXTURE_2D, 0);
    glLoadIdentity();
    glColor4f(0.0f, 0.0f, 0.0f, 1.0f);
    drawQuad(backdropQuad, nullptr);
    glPopMatrix();
}
