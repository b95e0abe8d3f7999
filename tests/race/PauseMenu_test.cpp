/*
 * Tests the pause menu at two levels. pauseMenuStep and pauseMenuLine are pure functions of the
 * open flag, state, key and results screen. A PauseMenu built on a Game without a loaded race is
 * then driven key by key through handleKey. The fixture swaps the sound call table for one that
 * logs gain, play, stop and rewind calls. It shares one GL window across the suite for the
 * projections, the drawing and the race restart. Tests check SDL key repeat, label colours and bar
 * vertices after each key. Quit to Menu is checked through a callback that records what it sees
 * when the front end is entered.
 */
#include "core/Settings.h"
#include "race/Game.h"
#include "race/PauseMenu.h"
#include "sound/AlCalls.h"
#include "tests/support/GlWindow.h"
#include "tests/support/XServerHold.h"

#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// Found by the checks through the argument type.
bool operator==(const PauseStep& a, const PauseStep& b)
{
    // Equality compares only the state and the action.
    return a.state == b.state && a.action == b.action;
}

std::ostream& operator<<(std::ostream& out, const PauseStep& s)
{
    return out << "{state " << s.state << ", action " << int(s.action) << "}";
}

namespace {

const XServerHold xServerHold;
// Created once in SetUpTestSuite and never deleted, so every test in the suite draws into the same
// window.
GlWindow* sharedWindow = nullptr;

// SDL 1.2 key symbols: Return, keypad Enter, Escape, the four arrows, and a letter that no state
// lists.
const int enterKey = 13, padEnter = 271, escape = 27, up = 273, down = 274, right = 275,
          left = 276, otherKey = 'a';

using A = PauseAction;

// One row per state: Enter, Escape, Up, Down, Left, Right and an unlisted key.
struct Row {
    int32_t state;
    // The race and results columns follow the key order of the keys array below.
    PauseStep race[7];
    PauseStep results[7];
};

TEST(PauseMenuStep, TransitionTable)
{
    const PauseStep none0{0, A::None}, none1{1, A::None}, none2{2, A::None}, none3{3, A::None},
        none4{4, A::None}, none5{5, A::None}, none6{6, A::None}, none7{7, A::None};
    // How to read the table. States 0–4 are the item list; 5 is the key test; 6 and 7 are the
    // volume and view-distance options. Up and Down wrap, and the results list skips 1 and 3: from
    // RestartRace, Down goes to 1 in a race but 2 on the results screen. Escape closes and keeps
    // the state. On an option, Up and Down switch 6 and 7, Left and Right give volume or view
    // actions, and Enter or Escape return to Options (2). In the key test only Escape leaves, back
    // to 1.
    const Row rows[] = {
        {RestartRace,
         {{0, A::Restart}, {0, A::Close}, none4, none1, none0, none0, none0},
         {{0, A::Restart}, {0, A::Close}, none4, none2, none0, none0, none0}},
        {TestKeys,
         {none5, {1, A::Close}, none0, none2, none1, none1, none1},
         {none5, {1, A::Close}, none0, none2, none1, none1, none1}},
        {Options,
         {none6, {2, A::Close}, none1, none3, none2, none2, none2},
         {none6, {2, A::Close}, none0, none4, none2, none2, none2}},
        {EndRace,
         {{3, A::ShowResults}, {3, A::Close}, none2, none4, none3, none3, none3},
         {{3, A::ShowResults}, {3, A::Close}, none2, none4, none3, none3, none3}},
        {QuitToMenu,
         {{4, A::QuitToMenu}, {4, A::Close}, none3, none0, none4, none4, none4},
         {{4, A::QuitToMenu}, {4, A::Close}, none2, none0, none4, none4, none4}},
        {KeyTest,
         {none5, none1, none5, none5, none5, none5, none5},
         {none5, none1, none5, none5, none5, none5, none5}},
        {VolumeOption,
         {none2, none2, none7, none7, {6, A::VolumeDown}, {6, A::VolumeUp}, none6},
         {none2, none2, none7, none7, {6, A::VolumeDown}, {6, A::VolumeUp}, none6}},
        {ViewDistanceOption,
         {none2, none2, none6, none6, {7, A::ViewCloser}, {7, A::ViewFarther}, none7},
         {none2, none2, none6, none6, {7, A::ViewCloser}, {7, A::ViewFarther}, none7}},
    };
    const int keys[7] = {enterKey, escape, up, down, left, right, otherKey};
    for (const Row& row : rows)
        for (int k = 0; k < 7; ++k) {
            SCOPED_TRACE(testing::Message() << "state " << row.state << ", key " << keys[k]);
            EXPECT_EQ(pauseMenuStep(true, row.state, keys[k], false), row.race[k]);
            EXPECT_EQ(pauseMenuStep(true, row.state, keys[k], true), row.results[k]);
        }
    // Keypad Enter is Enter everywhere.
    for (const Row& row : rows)
        for (const bool inResults : {false, true})
            EXPECT_EQ(pauseMenuStep(true, row.state, padEnter, inResults),
                      pauseMenuStep(true, row.state, enterKey, inResults));
    // Closed, only Escape does anything: it opens at "Restart Race".
    for (const bool inResults : {false, true})
        for (const int key : {escape, enterKey, up, down, left, right, otherKey}) {
            // Closed, Escape opens with state 0 and the Open action. Every other key returns the
            // given state, QuitToMenu (4), with no action.
            const PauseStep expected = key == escape ? PauseStep{0, A::Open} : PauseStep{4, A::None};
            EXPECT_EQ(pauseMenuStep(false, QuitToMenu, key, inResults), expected) << key;
        }
}

TEST(PauseMenuStep, ItemLines)
{
    const int race[8] = {0, 1, 2, 3, 4, -1, -1, -1};
    const int results[8] = {1, -1, 2, -1, 3, -1, -1, -1};
    for (int32_t s = 0; s < 8; ++s) {
        EXPECT_EQ(pauseMenuLine(s, false), race[s]) << s;
        EXPECT_EQ(pauseMenuLine(s, true), results[s]) << s;
    }
}

// What the sound library was asked to do.
struct AlCall {
    std::string what;
    ALuint source;
    float value;
};
std::vector<AlCall> alLog;

AlCalls recordingAl()
{
    // Starts from a copy of the real table so entries not replaced here keep their behaviour. The
    // lambdas capture nothing, so they log into the global alLog.
    AlCalls calls = openAlCalls;
    calls.sourcef = [](ALuint s, ALenum, ALfloat v) { alLog.push_back({"gain", s, v}); };
    calls.sourcePlay = [](ALuint s) { alLog.push_back({"play", s, 0.0f}); };
    calls.sourceStop = [](ALuint s) { alLog.push_back({"stop", s, 0.0f}); };
    calls.sourceRewind = [](ALuint s) { alLog.push_back({"rewind", s, 0.0f}); };
    return calls;
}

// A built menu in a Game without a loaded race; the window serves the view
// distance's projections and the race restart.
class PauseMenuKeys : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The window is made lazily, on the first suite setup only.
        if (!sharedWindow)
            sharedWindow = new GlWindow(256, 256);
    }

    void SetUp() override
    {
        ASSERT_TRUE(sharedWindow->ok());
        alLog.clear();
        alCalls = recordingAl();
        game = std::make_unique<Game>();
        game->font.firstCode = 0;
        game->font.glyphCount = 256;
        // Every one of the 256 codes gets the same glyph, so any label text can be laid out.
        for (Glyph& g : game->font.glyphs)
            g = Glyph{1.0f, 0.0f, 1.0f, 0.0f, 1.0f};
        // Distinct source numbers (22 for the preview, 100+, 110+, 120+ per player) let stopsOf
        // and the log checks tell the calls apart.
        game->soundBank.previewSource = 22;
        game->players = 2;
        game->carSounds.resize(2);
        for (int p = 0; p < 2; ++p) {
            game->carSounds[p].idleSource = ALuint(100 + p);
            game->carSounds[p].driveSource = ALuint(110 + p);
            game->carSounds[p].skidSource = ALuint(120 + p);
        }
        game->raceState = Racing;
        game->volume = 50;
        game->viewDistance = 5;
        // The menu needs its game and settings set before build.
        game->pauseMenu.game = game.get();
        game->pauseMenu.settings = &settings;
        game->pauseMenu.build();
    }

    void TearDown() override
    {
        game.reset();
        alCalls = openAlCalls;
        // Turns key repeat off in case a failing test left the menu open, so repeat does not carry
        // into the next test.
        SDL_EnableKeyRepeat(0, 0);
    }

    void keys(std::initializer_list<int> list)
    {
        for (const int key : list)
            menu().handleKey(key);
    }

    PauseMenu& menu() { return game->pauseMenu; }

    // The item-list lines shown white.
    std::vector<int> selectedItems()
    {
        // A line counts as selected when its red component is 1.0; unselected lines are drawn at
        // 0.6.
        std::vector<int> lines;
        for (uint32_t i = 0; i < 6; ++i)
            if (menu().itemLabel.lineColour(i)[0] == 1.0f)
                lines.push_back(int(i));
        return lines;
    }

    static std::pair<int, int> keyRepeat()
    {
        // Starts at -1 so a value SDL does not write shows up in the comparison.
        int delay = -1, interval = -1;
        SDL_GetKeyRepeat(&delay, &interval);
        return {delay, interval};
    }

    size_t stopsOf(ALuint source) const
    {
        size_t n = 0;
        // Counts stop calls for one source; the bool adds as 0 or 1.
        for (const AlCall& c : alLog)
            n += c.what == "stop" && c.source == source;
        return n;
    }

    std::vector<Joystick> connected;
    std::vector<JoystickId> known;
    ControlBinding bindings[bindingCount] = {};
    Settings settings{"settings.dat", connected, known, bindings};
    std::unique_ptr<Game> game;
};

TEST_F(PauseMenuKeys, EscapeOpensAtRestartSilencingTheCarsAndClosesAgain)
{
    // Opening resets any state to RestartRace. It turns key repeat on at 500 ms delay and 30 ms
    // interval, and stops the idle, drive and skid sources of both players once each.
    menu().state = EndRace;
    keys({escape});
    EXPECT_EQ(menu().open, 1);
    EXPECT_EQ(menu().state, RestartRace);
    EXPECT_EQ(selectedItems(), std::vector<int>{0});
    EXPECT_STREQ(menu().itemLabel.lineText(4), "Quit to Menu");
    EXPECT_EQ(keyRepeat(), std::make_pair(500, 30));
    for (const ALuint s : {100u, 101u, 110u, 111u, 120u, 121u})
        EXPECT_EQ(stopsOf(s), 1u) << s;

    keys({down, down});
    EXPECT_EQ(selectedItems(), std::vector<int>{2});
    keys({escape});
    EXPECT_EQ(menu().open, 0);
    EXPECT_EQ(keyRepeat(), std::make_pair(0, 0));
    EXPECT_EQ(game->raceState, Racing);
    // Closed, keys other than Escape change nothing.
    keys({enterKey, down});
    // Closed, Enter and Down leave the state at Options; only Escape is read.
    EXPECT_EQ(menu().open, 0);
    EXPECT_EQ(menu().state, Options);
}

TEST_F(PauseMenuKeys, KeyRepeatIsOnExactlyWhileOpen)
{
    struct Way {
        const char* name;
        std::vector<int> keys;
        RaceState after;
    } const ways[] = {
        {"Escape", {escape}, Racing},
        {"Restart Race", {enterKey}, Countdown},
        {"End Race", {down, down, down, padEnter}, Results},
        {"Quit to Menu", {up, enterKey}, Racing},
        {"Escape from the options item", {down, down, escape}, Racing},
    };
    for (const Way& w : ways) {
        SCOPED_TRACE(w.name);
        game->raceState = Racing;
        keys({escape});
        ASSERT_EQ(keyRepeat(), std::make_pair(500, 30));
        for (const int key : w.keys) {
            // The menu must stay open until the last key of each way.
            EXPECT_EQ(menu().open, 1);
            menu().handleKey(key);
        }
        EXPECT_EQ(menu().open, 0);
        EXPECT_EQ(keyRepeat(), std::make_pair(0, 0));
        // Restart Race moves the race to Countdown, End Race moves it to Results, and the others
        // leave it Racing.
        EXPECT_EQ(game->raceState, w.after);
    }
}

TEST_F(PauseMenuKeys, ResultsOfferThreeItemsAndEndRaceSelectsNone)
{
    keys({escape, down, down, down});
    ASSERT_EQ(menu().state, EndRace);
    keys({enterKey});
    ASSERT_EQ(game->raceState, Results);
    // The menu was left on "End Race", which the results list does not show.
    EXPECT_EQ(menu().state, EndRace);
    EXPECT_STREQ(menu().itemLabel.lineText(0), "");
    EXPECT_STREQ(menu().itemLabel.lineText(1), "Restart Race");
    EXPECT_TRUE(selectedItems().empty());

    keys({escape});
    EXPECT_EQ(selectedItems(), std::vector<int>{1});
    const std::vector<std::pair<int32_t, int>> cycle = {
        {Options, 2}, {QuitToMenu, 3}, {RestartRace, 1}};
    for (const auto& [state, line] : cycle) {
        keys({down});
        EXPECT_EQ(menu().state, state);
        EXPECT_EQ(selectedItems(), std::vector<int>{line});
    }
    keys({up});
    EXPECT_EQ(menu().state, QuitToMenu);
    EXPECT_STREQ(menu().itemLabel.lineText(3), "Quit to Menu");
    EXPECT_STREQ(menu().itemLabel.lineText(4), "");
}

TEST_F(PauseMenuKeys, KeyTestTakesEveryKeyButEscapeAsTestInput)
{
    // Escape, Down to TestKeys, then Enter enters the key test.
    keys({escape, down, enterKey});
    ASSERT_EQ(menu().state, KeyTest);
    keys({enterKey, up, down, left, right, otherKey, padEnter});
    EXPECT_EQ(menu().state, KeyTest);
    EXPECT_EQ(menu().open, 1);
    // Left and Right do not reach the volume while the key test has the keys.
    EXPECT_EQ(game->volume, 50);
    keys({escape});
    EXPECT_EQ(menu().state, TestKeys);
    EXPECT_EQ(selectedItems(), std::vector<int>{1});
}

TEST_F(PauseMenuKeys, VolumeStepsClampAndAlwaysPlayThePreview)
{
    struct Case {
        int from;
        int key;
        int to;
    } const cases[] = {{100, right, 100}, {3, left, 0}, {0, left, 0}, {50, left, 45}, {97, right, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " " << c.key);
        // Opening by assignment skips the open step, so no car stops are logged.
        menu().open = 1;
        menu().state = VolumeOption;
        game->volume = c.from;
        alLog.clear();
        keys({c.key});
        EXPECT_EQ(game->volume, c.to);
        EXPECT_EQ(game->masterVolume, float(c.to) * 0.01f);
        ASSERT_FALSE(alLog.empty());
        // The preview on source 22 plays last after every key, even when the clamp leaves the
        // volume unchanged.
        EXPECT_EQ(alLog.back().what, "play");
        EXPECT_EQ(alLog.back().source, 22u);
        bool gainSet = false;
        for (const AlCall& call : alLog)
            gainSet |= call.what == "gain" && call.source == 22u && call.value == game->masterVolume;
        EXPECT_TRUE(gainSet);
        // The bar's right end is 1.3717 + 2.552 × volume / 100; at 45 that is 1.3717 + 1.1484 =
        // 2.5201.
        EXPECT_NEAR(menu().barVertices[2].x, 1.3717f + 2.552f * float(c.to) * 0.01f, 1e-6f);
    }
}

TEST_F(PauseMenuKeys, ViewDistanceStepsClamp)
{
    struct Case {
        int from;
        int key;
        int to;
    } const cases[] = {{0, left, 0}, {10, right, 10}, {5, right, 6}, {5, left, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " " << c.key);
        menu().open = 1;
        menu().state = ViewDistanceOption;
        game->viewDistance = c.from;
        keys({c.key});
        EXPECT_EQ(game->viewDistance, c.to);
        EXPECT_EQ(menu().state, ViewDistanceOption);
        // The view bar's right end is 1.3717 + 2.552 × distance / 10.
        EXPECT_NEAR(menu().barVertices[5].x, 1.3717f + 2.552f * float(c.to) * 0.1f, 1e-6f);
    }
    // The log was cleared only in SetUp, so this shows no sound call at all happened across the
    // cases.
    EXPECT_TRUE(alLog.empty());
}

TEST_F(PauseMenuKeys, OptionsPageSelectsOneOptionAndItsBar)
{
    // Enter on Options opens the option page at VolumeOption.
    keys({escape, down, down, enterKey});
    ASSERT_EQ(menu().state, VolumeOption);
    struct Page {
        int32_t state;
        uint32_t line;
        float volumeBar, viewBar;
    } const pages[] = {{VolumeOption, 2, 1.0f, 0.6f}, {ViewDistanceOption, 3, 0.6f, 1.0f},
                       {VolumeOption, 2, 1.0f, 0.6f}};
    for (const Page& p : pages) {
        if (menu().state != p.state)
            keys({down});
        ASSERT_EQ(menu().state, p.state);
        for (uint32_t line = 0; line < 5; ++line) {
            const float expected = line == p.line ? 1.0f : 0.6f;
            EXPECT_EQ(menu().optionLabels.lineColour(line)[0], expected) << line;
            EXPECT_EQ(menu().optionArrows.lineColour(line)[0], expected) << line;
        }
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(menu().volumeBarColour[i], p.volumeBar);
            EXPECT_EQ(menu().viewBarColour[i], p.viewBar);
        }
    }
    EXPECT_STREQ(menu().optionLabels.lineText(3), "View Distance:");
    EXPECT_STREQ(menu().optionArrows.lineText(2), "  <            >");
    keys({enterKey});
    EXPECT_EQ(menu().state, Options);
    EXPECT_EQ(selectedItems(), std::vector<int>{2});
}

TEST_F(PauseMenuKeys, BarEnds)
{
    menu().state = VolumeOption;
    struct Case {
        int volume, distance;
        float volumeEnd, viewEnd;
    } const cases[] = {{0, 0, 1.3717f, 1.3717f}, {50, 5, 2.6477f, 2.6477f}, {100, 10, 3.9237f, 3.9237f}};
    for (const Case& c : cases) {
        game->volume = c.volume;
        game->viewDistance = c.distance;
        // refresh recomputes the bars from the game's volume and view distance.
        menu().refresh();
        // Vertices 0–3 belong to the volume bar and 4–7 to the view bar. The right-hand pairs 1, 2
        // and 5, 6 move with the values.
        const Float3* v = menu().barVertices;
        for (const int i : {1, 2})
            EXPECT_NEAR(v[i].x, c.volumeEnd, 1e-5f) << c.volume;
        for (const int i : {5, 6})
            EXPECT_NEAR(v[i].x, c.viewEnd, 1e-5f) << c.distance;
        // The left ends and the heights stay.
        for (const int i : {0, 3, 4, 7})
            EXPECT_EQ(v[i].x, 1.3717f);
        EXPECT_EQ(v[2].y, 0.2233f);
        EXPECT_EQ(v[5].y, -0.8613f);
        EXPECT_EQ(v[6].z, -10.0f);
    }
}

// Where "Quit to Menu" has got to when the front end is entered.
struct QuitSeen {
    int entered = 0;
    uint32_t storedVolume = 0;
    uint32_t storedDistance = 0;
    int menuOpen = -1;
    std::pair<int, int> repeat{-1, -1};
    size_t carStops = 0;
};
// Globals, because the callback captures nothing and can only reach shared state.
QuitSeen quitSeen;
Game* quitGame = nullptr;
Settings* quitSettings = nullptr;

TEST_F(PauseMenuKeys, QuitToMenuStoresTheRaceChoicesThenClosesStopsAndEnters)
{
    // The stored settings differ from the race's 35 and 2, so the callback can see whether the
    // race values were written.
    settings.set("sound_volume", 80);
    settings.set("view_distance", 9);
    game->volume = 35;
    game->viewDistance = 2;
    quitSeen = QuitSeen{};
    quitGame = game.get();
    quitSettings = &settings;
    menu().mainMenu = reinterpret_cast<MainMenu*>(this);  // only handed back, never used
    menu().enterMainMenu = [](MainMenu*) {
        ++quitSeen.entered;
        quitSeen.storedVolume = quitSettings->get("sound_volume");
        quitSeen.storedDistance = quitSettings->get("view_distance");
        quitSeen.menuOpen = quitGame->pauseMenu.open;
        int d = -1, i = -1;
        SDL_GetKeyRepeat(&d, &i);
        quitSeen.repeat = {d, i};
        for (const AlCall& c : alLog)
            quitSeen.carStops += c.what == "stop" && c.source >= 100;
    };
    keys({escape});
    // The stops logged when the menu opened are cleared, so the six counted below come from
    // quitting.
    alLog.clear();  // the stops of opening
    keys({up, enterKey});
    EXPECT_EQ(quitSeen.entered, 1);
    EXPECT_EQ(quitSeen.storedVolume, 35u);
    EXPECT_EQ(quitSeen.storedDistance, 2u);
    // By the time the front end is entered, the menu is closed, key repeat is off and all six car
    // sources have been stopped.
    EXPECT_EQ(quitSeen.menuOpen, 0);
    EXPECT_EQ(quitSeen.repeat, std::make_pair(0, 0));
    EXPECT_EQ(quitSeen.carStops, 6u);
    // The race stays loaded.
    EXPECT_EQ(game->raceState, Racing);
    EXPECT_EQ(game->players, 2);
}

TEST_F(PauseMenuKeys, OptionBarsDrawInTheirColours)
{
    // Labels in a clear texture: only the bars show.
    const uint8_t clear[4] = {255, 255, 255, 0};
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, clear);
    // The menu draws its labels with this texture.
    game->hudFontTexture = texture;

    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFrustum(-0.1, 0.1, -0.1, 0.1, 0.1, 100.0);  // eye x at depth 10 maps to x / 10
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glEnable(GL_TEXTURE_2D);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    game->volume = 100;
    game->viewDistance = 5;
    menu().state = ViewDistanceOption;
    menu().refresh();
    menu().draw();

    // Maps an eye coordinate at depth 10 to a pixel of the 256-pixel window: 128 + e / 10 × 128.
    auto px = [](float eye) { return int(128.0f + eye / 10.0f * 128.0f); };
    // The full volume bar reaches 3.9237, so 3.8 lies on it. It is unselected, so red is 153, that
    // is 0.6 × 255.
    EXPECT_EQ(sharedWindow->pixel(px(3.8f), px(0.0f)).r, 153);    // volume bar, full
    // The selected view bar at distance 5 ends at 2.6477, so 2.4 is lit at full red and 3.0 is
    // left black.
    EXPECT_EQ(sharedWindow->pixel(px(2.4f), px(-0.64f)).r, 255);  // view bar, half
    EXPECT_EQ(sharedWindow->pixel(px(3.0f), px(-0.64f)).r, 0);
    EXPECT_EQ(sharedWindow->pixel(px(1.2f), px(0.0f)).r, 0);
    // draw leaves texturing disabled when it returns.
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    glDeleteTextures(1, &texture);
}

}  // namespace
