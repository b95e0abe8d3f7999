/*
 * Checks how race screens format and draw: formatRaceTime's text, which HUD items hudDrawOrder
 * shows in each race phase, the labels Game builds for the frame rate, the results and the key
 * test, and what the dim overlay, the key test, the HUD and the results background actually put on
 * screen. The table tests need no GL. HudLabels gives a Game a square font without a window.
 * HudDrawing draws into one shared 256x256 window, using a one-texel white font texture and a
 * frustum that maps text units to known pixels, and reads pixels back through px and redAt.
 */
#include "core/Settings.h"
#include "race/Game.h"
#include "race/Hud.h"
#include "tests/support/GlWindow.h"
#include "tests/support/XServerHold.h"

#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Namespace-scope, so the test X server is in place before HudDrawing creates its window.
const XServerHold xServerHold;
// Created once by HudDrawing and never freed, so every drawing test reuses one context.
GlWindow* sharedWindow = nullptr;

const float white[4] = {1, 1, 1, 1};

// Every character a solid square one line high.
Font squareFont()
{
    Font font{};
    font.firstCode = 0;
    font.glyphCount = 256;
    for (Glyph& g : font.glyphs)
        g = Glyph{1.0f, 0.0f, 1.0f, 0.0f, 1.0f};
    return font;
}

TEST(FormatRaceTime, Table)
{
    struct Case {
        float seconds;
        const char* text;
    } const cases[] = {
        {0.0f, "0:00.00"},
        {59.996f, "1:00.00"},
        {60.0f, "1:00.00"},
        {61.5f, "1:01.50"},
        {2375.316f, "39:35.32"},
        {31536000.0f, "525600:00.00"},
        {NAN, "0:00.00"},
        {-1.0f, "0:00.00"},
        {-INFINITY, "0:00.00"},
        {INFINITY, "0:00.00"},
        // The largest time still fits the 14-byte buffer.
        {FLT_MAX, "9999999:59.99"},
    };
    // NaN, negative and infinite times all show as 0:00.00; minutes aren't capped at 59
    // (31,536,000 s gives 525,600 minutes), and 59.996 rounds up into the next minute.
    for (const Case& c : cases)
        EXPECT_STREQ(formatRaceTime(c.seconds), c.text) << c.seconds;
}

TEST(HudDrawOrder, VisibilityTable)
{
    // Short aliases for the HUD item indices, so each expected order reads as one row.
    enum { S = HudSpeed, U = HudSpeedUnit, C = HudCaptions, R = HudRaceTime, T = HudLapTime,
           L = HudLapCaption, N = HudLapCounter, P = HudPosition, B = HudPreviousBest,
           X = HudRecordNotice };
    struct Case {
        const char* name;
        RaceState phase;
        int lapsReached;
        int finished;
        float notice;
        std::vector<int> order;
    } const cases[] = {
        {"countdown", Countdown, 0, 0, -1.0f, {S, U, C, R}},
        {"racing before the line", Racing, 0, 0, -1.0f, {S, U, C, R}},
        {"first lap", Racing, 1, 0, -1.0f, {S, U, C, R, T, L, N}},
        {"second lap", Racing, 2, 0, -1.0f, {S, U, C, R, T, L, N, B}},
        {"new record", Racing, 3, 0, 10.0f, {S, U, C, R, T, L, N, B, X}},
        {"notice run out", Racing, 3, 0, -0.004f, {S, U, C, R, T, L, N, B}},
        {"notice at zero", Racing, 3, 0, 0.0f, {S, U, C, R, T, L, N, B}},
        {"finished", Racing, 4, 1, -1.0f, {S, U, C, R, P, B}},
        {"finished on a record", Racing, 4, 1, 3.0f, {S, U, C, R, P, B, X}},
        {"results", Results, 4, 1, 3.0f, {}},
    };
    // The pattern: lap time, lap caption and counter appear from the first lap reached; the
    // previous best appears from the second; finishing replaces the three lap items with the
    // position; the record notice shows only while its timer is above zero; and results draw
    // nothing.
    for (const Case& c : cases) {
        RaceStanding standing;
        standing.lapsReached = c.lapsReached;
        standing.finished = c.finished;
        // hudDrawOrder fills order and returns how many entries it wrote, and only that prefix is
        // compared.
        int order[10] = {};
        const int count = hudDrawOrder(c.phase, standing, c.notice, order);
        EXPECT_EQ(std::vector<int>(order, order + count), c.order) << c.name;
    }
}

// A Game with the labels as Game::init makes them, without a window.
class HudLabels : public testing::Test {
protected:
    void SetUp() override
    {
        game = std::make_unique<Game>();
        game->font = squareFont();
        for (int i = 2; i < 5; ++i)
            game->resultsLabels[i].init(20, 4, 1.5f, -1, -1, game->font, white);
    }

    std::unique_ptr<Game> game;
};

TEST_F(HudLabels, FrameRateSizeFollowsTheWindowHeight)
{
    struct Case {
        int height;
        float size;
    } const cases[] = {{600, 800.0f / 600 * 0.5f}, {800, 0.5f}, {1024, 0.390625f}, {1600, 0.25f}};
    // The size is 400 / height: 400 / 1024 = 0.390625, and 400 / 600 gives the first case.
    for (const Case& c : cases) {
        game->windowHeight = c.height;
        game->fpsLabelX = -24.0f;
        game->fpsLabelY = 15.0f;
        // createHudLabels runs again for each height and keeps the label position set just before
        // it.
        game->createHudLabels();
        EXPECT_FLOAT_EQ(game->fpsLabel.size, c.size) << c.height;
        EXPECT_EQ(game->fpsLabel.x, -24.0f);
        EXPECT_EQ(game->fpsLabel.y, 15.0f);
    }
    // Labels made by createHudLabels: player 4's record notice, player 1's caption lines and
    // player 1's empty position label.
    EXPECT_STREQ(game->hudLabels[3][8].lineText(0), "New Lap Record!");
    EXPECT_STREQ(game->hudLabels[0][2].lineText(2), "Race");
    EXPECT_STREQ(game->hudLabels[0][9].lineText(0), "");
}

TEST_F(HudLabels, ResultsRows)
{
    struct Row {
        int player;
        int finished;
        float raceTime;
        float bestLap;
    };
    struct Line {
        const char* name;
        bool nameWhite;
        const char* time;
        const char* best;
        bool bestWhite;
    };
    // Colours are told apart by the green channel, 1.0 for white and 0.6 for grey; unfinished
    // players show DNF in grey with no time, a best lap is white only when it equals the lowest
    // (tied 35s are both white, 40 is grey), and with no lap completed the best cells are empty
    // but white.
    struct Case {
        const char* what;
        std::vector<Row> sorted;
        std::vector<Line> lines;  // all four
    } const cases[] = {
        {"ended after only player 2 finished",
         {{1, 1, 100.5f, 30.2f}, {0, 0, 90.0f, 31.0f}},
         {{"1. Player 2", true, "1:40.50", "0:30.20", true},
          {"DNF Player 1", false, "", "0:31.00", false},
          {"", true, "", "", true},
          {"", true, "", "", true}}},
        {"best lap white only for the overall best",
         {{2, 1, 200.0f, 40.0f}, {0, 1, 201.0f, 35.0f}, {3, 1, 230.0f, 35.0f}, {1, 0, 0.0f, 0.0f}},
         {{"1. Player 3", true, "3:20.00", "0:40.00", false},
          {"2. Player 1", true, "3:21.00", "0:35.00", true},
          {"3. Player 4", true, "3:50.00", "0:35.00", true},
          {"DNF Player 2", false, "", "", false}}},
        {"no lap completed",
         {{0, 0, 20.0f, 0.0f}, {1, 0, 20.0f, 0.0f}, {2, 0, 20.0f, 0.0f}},
         {{"DNF Player 1", false, "", "", true},
          {"DNF Player 2", false, "", "", true},
          {"DNF Player 3", false, "", "", true},
          {"", true, "", "", true}}},
    };
    // Each case fills over the one before: old rows must not remain.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<RaceStanding> sorted;
        for (const Row& r : c.sorted) {
            RaceStanding s;
            s.player = r.player;
            s.finished = r.finished;
            s.raceTime = r.raceTime;
            s.bestLap = r.bestLap;
            sorted.push_back(s);
        }
        // players is set to the row count, so fillResults writes that many rows and the rest must
        // come out empty.
        game->players = int(sorted.size());
        game->fillResults(sorted.data());
        for (uint32_t i = 0; i < 4; ++i) {
            const Line& l = c.lines[i];
            if (i >= sorted.size()) {
                EXPECT_STREQ(game->resultsLabels[2].lineText(i), "") << i;
                EXPECT_STREQ(game->resultsLabels[3].lineText(i), "") << i;
                EXPECT_STREQ(game->resultsLabels[4].lineText(i), "") << i;
                continue;
            }
            EXPECT_STREQ(game->resultsLabels[2].lineText(i), l.name) << i;
            EXPECT_STREQ(game->resultsLabels[3].lineText(i), l.time) << i;
            EXPECT_STREQ(game->resultsLabels[4].lineText(i), l.best) << i;
            // Race-time cells are white in every row.
            EXPECT_EQ(game->resultsLabels[2].lineColour(i)[1], l.nameWhite ? 1.0f : 0.6f) << i;
            EXPECT_EQ(game->resultsLabels[4].lineColour(i)[1], l.bestWhite ? 1.0f : 0.6f) << i;
            EXPECT_EQ(game->resultsLabels[3].lineColour(i)[1], 1.0f) << i;
        }
    }
}

class HudDrawing : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The window is made once for the suite; the window member binds to *sharedWindow when the
        // fixture is constructed, which happens after SetUpTestSuite, so it is never null.
        if (!sharedWindow)
            sharedWindow = new GlWindow(256, 256);
    }

    void SetUp() override
    {
        ASSERT_TRUE(window.ok());
        // A 1x1 opaque white texture makes every glyph a solid white square, so drawn text reads
        // as full red at its pixels.
        const uint8_t opaque[4] = {255, 255, 255, 255};
        glGenTextures(1, &fontTexture);
        glBindTexture(GL_TEXTURE_2D, fontTexture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, opaque);

        game = std::make_unique<Game>();
        game->font = squareFont();
        game->font.setTexture(fontTexture);
        game->hudFontTexture = fontTexture;
        // settings points at this fixture's Settings, whose bindings the key-test labels read.
        game->settings = &settings;
        game->players = 4;
        // Player p on keys: accelerate, brake, left, right.
        const uint32_t keys[4][4] = {{SDLK_UP, SDLK_DOWN, SDLK_LEFT, SDLK_RIGHT},
                                     {SDLK_w, SDLK_s, SDLK_a, SDLK_d},
                                     {SDLK_i, SDLK_k, SDLK_j, SDLK_l},
                                     {SDLK_KP8, SDLK_KP5, SDLK_KP4, SDLK_KP6}};
        // The binding index is 4 * player + action, so each player's four keys form one block.
        for (int p = 0; p < 4; ++p)
            for (int a = 0; a < 4; ++a)
                bindings[4 * p + a] = ControlBinding{BindKey, keys[p][a], 0, 0, 0, 0};

        // Slope 1 at the near plane: eye x at depth 10 maps to x / 10.
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glFrustum(-0.1, 0.1, -0.1, 0.1, 0.1, 100.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glDisable(GL_CULL_FACE);
        glEnable(GL_TEXTURE_2D);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }

    // The Game is destroyed before its font texture name is deleted.
    void TearDown() override
    {
        game.reset();
        glDeleteTextures(1, &fontTexture);
    }

    void clearTo(float grey)
    {
        glClearColor(grey, grey, grey, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    // Window pixel of a point in text units.
    static int px(float textUnits) { return int(128.0f + textUnits * 0.319f / 10.0f * 128.0f); }
    // redAt reads only the red channel; white text gives 255 against a grey or black clear.
    int redAt(float x, float y) const { return window.pixel(px(x), px(y)).r; }

    // Members are initialised in declaration order, so connected, known and bindings exist before
    // settings is built from them.
    GlWindow& window = *sharedWindow;
    GLuint fontTexture = 0;
    std::vector<Joystick> connected;
    std::vector<JoystickId> known;
    ControlBinding bindings[bindingCount] = {};
    Settings settings{"settings.dat", connected, known, bindings};
    std::unique_ptr<Game> game;
};

TEST_F(HudDrawing, DimOverlayDarkensTheWholeViewAndKeepsTheMatrix)
{
    clearTo(1.0f);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    // On white, the overlay leaves 51 of 255, a fifth, in the corners and the centre despite this
    // translation, and the modelview matrix keeps its x of 3 afterwards.
    glTranslatef(3.0f, 0.0f, 0.0f);
    drawDimOverlay();
    for (const int x : {0, 128, 255})
        for (const int y : {0, 128, 255})
            EXPECT_NEAR(window.pixel(x, y).r, 51, 1) << x << "," << y;
    GLfloat m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    EXPECT_EQ(m[12], 3.0f);
}

TEST_F(HudDrawing, KeyTestLightsTheHeldKeysOfItsPlayer)
{
    // Label 0 is the player's title; labels 1 to 4 name the left, right, accelerate and brake
    // keys, taken from the bindings.
    game->createKeyTestLabels();
    EXPECT_STREQ(game->keyTestLabels[0][3].lineText(0), "up");
    EXPECT_STREQ(game->keyTestLabels[1][1].lineText(0), "a");
    EXPECT_STREQ(game->keyTestLabels[3][0].lineText(0), "Player 4");

    // Label centres: accelerate above, brake below, left and right beside.
    struct Spot {
        float x, y;
    } const spots[4] = {{-3, 0}, {3, 0}, {0, 3}, {0, -3}};  // left, right, accelerate, brake
    struct Case {
        int player;
        PlayerControls held;
        bool lit[4];
    } const cases[] = {
        {0, {1, 0, 0, 1}, {true, false, true, false}},
        {1, {0, 1, 1, 0}, {false, true, false, true}},
        {3, {0, 0, 0, 0}, {false, false, false, false}},
    };
    // On a 0.5 grey clear, lit keys draw at 255 and unlit ones at 153, which is 0.6 x 255 and
    // matches the label colour; the dimmed view around the cross comes to 26, about a fifth of
    // 128.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.player);
        clearTo(0.5f);
        game->controls[c.player] = c.held;
        game->drawKeyTest(c.player);
        EXPECT_EQ(redAt(0, 6), 255);  // the player's number
        for (int k = 0; k < 4; ++k) {
            EXPECT_NEAR(redAt(spots[k].x, spots[k].y), c.lit[k] ? 255 : 153, 1) << k;
            EXPECT_EQ(game->keyTestLabels[c.player][k + 1].lineColour(0)[0], c.lit[k] ? 1.0f : 0.6f);
        }
        // The view around the cross is dimmed.
        EXPECT_NEAR(redAt(20, -10), 26, 1);
        // drawKeyTest leaves depth testing and lighting on and blending off; the test turns the
        // first two off afterwards so later tests start without them.
        EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
        EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
        EXPECT_FALSE(glIsEnabled(GL_BLEND));
    }
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
}

TEST_F(HudDrawing, KeyNamesFollowTheBindingsAtEachRaceStart)
{
    game->createKeyTestLabels();
    EXPECT_STREQ(game->keyTestLabels[0][4].lineText(0), "down");
    // Player 1's brake becomes space and player 2's left the left mouse button;
    // updateKeyTestLabels rereads the bindings and leaves the title unchanged.
    bindings[ActionBrake] = ControlBinding{BindKey, SDLK_SPACE, 0, 0, 0, 0};
    bindings[4 + ActionLeft] = ControlBinding{BindMouseButton, 1, 0, 0, 0, 0};
    game->updateKeyTestLabels();
    EXPECT_STREQ(game->keyTestLabels[0][4].lineText(0), "space");
    EXPECT_STREQ(game->keyTestLabels[1][1].lineText(0), "mouse lbtn");
    EXPECT_STREQ(game->keyTestLabels[0][0].lineText(0), "Player 1");
}

TEST_F(HudDrawing, HudWritesSpeedAndTimesBeforeDrawing)
{
    game->createHudLabels();
    // Only the second body matters: its velocity (6, 8) has length 10, which the HUD writes as 36,
    // i.e. 3.6 per unit.
    game->carBodies.resize(2);
    game->carBodies[1].velocity = {6.0f, 8.0f};
    game->raceState = Racing;
    RaceStanding& s = game->standings[1];
    s.lapsReached = 1;
    // The times go through formatRaceTime, so 12.345 rounds to 0:12.35.
    s.raceTime = 61.5f;
    s.lapTime = 12.345f;
    clearTo(0.0f);
    glEnable(GL_BLEND);
    glColor4f(1, 1, 1, 1);
    game->drawHud(1);
    EXPECT_STREQ(game->hudLabels[1][HudSpeed].lineText(0), "36");
    EXPECT_STREQ(game->hudLabels[1][HudRaceTime].lineText(0), "1:01.50");
    EXPECT_STREQ(game->hudLabels[1][HudLapTime].lineText(0), "0:12.35");
    // Player 1's labels are not touched.
    EXPECT_STREQ(game->hudLabels[0][HudSpeed].lineText(0), "100");
    // The speed's line stands on y -14.2 with its end at x 20.
    EXPECT_EQ(redAt(18.5f, -13.2f), 255);
    // Just past the line's end, at x 21, the pixel stays black.
    EXPECT_EQ(redAt(21.0f, -13.2f), 0);
}

TEST_F(HudDrawing, ResultsBackgroundRepeatsTheBricksThreeTimesEachWay)
{
    // Two texels a side, alternating red and blue: six columns across the view.
    const uint8_t texels[16] = {255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 255, 255, 0, 0, 255};
    // The bricks texture is made here rather than by init, with nearest filtering so each texel is
    // one flat colour.
    glGenTextures(1, &game->bricksTexture);
    glBindTexture(GL_TEXTURE_2D, game->bricksTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    clearTo(0.5f);
    glDisable(GL_BLEND);
    game->drawResultsBackground();
    // Each texel covers 256 / 6 pixels.
    for (int column = 0; column < 6; ++column) {
        // Each column is sampled at its middle: column 0 at x 21, column 5 at x 234.
        const int x = int((column + 0.5f) * 256.0f / 6.0f);
        const GlWindow::Rgba bottom = window.pixel(x, 20);
        const GlWindow::Rgba top = window.pixel(x, 235);
        EXPECT_EQ(bottom.r, column % 2 == 0 ? 255 : 0) << column;
        EXPECT_EQ(bottom.b, column % 2 == 0 ? 0 : 255) << column;
        EXPECT_EQ(top.r, column % 2 == 0 ? 0 : 255) << column;  // six rows: row 5 is a second texel row
    }
    // y 64 falls in the second of six rows (42.7 to 85.3) and y 20 in the first, so the same
    // column changes colour between them.
    EXPECT_NE(window.pixel(21, 64).r, window.pixel(21, 20).r);

    // The black backdrop covers the centre and leaves texture 0 bound.
    drawBlackBackdrop();
    const GlWindow::Rgba centre = window.pixel(128, 128);
    EXPECT_EQ(centre.r + centre.g + centre.b, 0);
    GLint bound = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, 0);
    glDeleteTextures(1, &game->bricksTexture);
}

}  // namespace
