/*
 * Drives a SettingsDialog with synthetic SDL events and then checks its public state: closed and
 * accepted, the selected mode, the check boxes, the open drop-down list and its scroll row, the
 * hover and the dirty flag. Most cases sit in one table, and each row is replayed on a fresh
 * dialog from makeDialog. Separate tests cover dirty marking on hover, the hitControl and hitList
 * geometry, and run(). run() takes events from the SDL queue and stops once the dialog closes or
 * its window cannot open.
 */
#include "dialog/SettingsDialog.h"
#include "tests/dialog/DialogFixture.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Ten modes; the current one is item 8, the default item 2. Controls (window
// pixels): resolution list 118,33 300x22 (opens with rows from y 55, 20 high),
// vsync box row 57..78, OK 9,232 95x26, Cancel 112,232, defaults 215,232.
std::unique_ptr<SettingsDialog> makeDialog()
{
    std::vector<VideoMode> modes;
    // Widths run from 640 to 928 in steps of 32, so the current item 8 is 896x480 and the default
    // item 2 is 704x480.
    for (int i = 0; i < 10; ++i)
        modes.push_back(VideoMode{640 + 32 * i, 480, 0});
    return std::make_unique<SettingsDialog>(modes, modes[8], modes[2], true, 1, 2, false,
                                            std::vector<std::string>{"Alpha", "Beta"}, "Beta");
}

// A press and a release at the same point, which is what acts on a control.
std::vector<SDL_Event> click(int x, int y) { return {ev::press(x, y), ev::release(x, y)}; }

std::vector<SDL_Event> operator+(std::vector<SDL_Event> a, const std::vector<SDL_Event>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// n copies of one event, for repeated wheel steps.
std::vector<SDL_Event> times(int n, const SDL_Event& e) { return std::vector<SDL_Event>(n, e); }

// Inside the closed box of the resolution list, which covers x 118..417 and y 33..54.
const auto openResolution = click(200, 44);

struct Sequence {
    const char* what;
    std::vector<SDL_Event> events;
    std::function<void(const SettingsDialog&)> check;
};

// OK sets both counters, while Cancel sets only closed.
void accepted(const SettingsDialog& d)
{
    EXPECT_EQ(d.closed, 1);
    EXPECT_EQ(d.accepted, 1);
}
void cancelled(const SettingsDialog& d)
{
    EXPECT_EQ(d.closed, 1);
    EXPECT_EQ(d.accepted, 0);
}
void stillOpen(const SettingsDialog& d) { EXPECT_EQ(d.closed, 0); }

class DialogEvents : public DummyVideo {};

TEST_F(DialogEvents, Sequences)
{
    // A button acts only when the left button is released over the control that took the press. A
    // key acts on the release of a key that was pressed, while Alt+F4 with either Alt, and
    // SDL_QUIT, cancel at once. With a list open, the first click outside it only closes the list.
    // Wheel steps over a closed list move the selection, clamped to 0..9. Over an open list they
    // move only firstVisibleRow, clamped to 0..3. Anywhere else they change nothing.
    const std::vector<Sequence> table = {
        {"click on OK", click(50, 245), accepted},
        {"click on Cancel", click(150, 245), cancelled},
        {"press on OK, release on Cancel", {ev::press(50, 245), ev::release(150, 245)}, cancelled},
        {"press on OK, release on a label, a frame, empty space",
         {ev::press(50, 245), ev::release(20, 12), ev::release(10, 30), ev::release(2, 2)}, stillOpen},
        {"right and middle release on OK",
         {ev::button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 50, 245),
          ev::button(SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE, 50, 245)},
         stillOpen},
        {"click on the vsync text", click(300, 68),
         [](const SettingsDialog& d) { EXPECT_FALSE(d.vsync()); }},
        {"two clicks on the vsync box", click(15, 68) + click(15, 68),
         [](const SettingsDialog& d) { EXPECT_TRUE(d.vsync()); }},
        {"wheel down on the closed list stops at the last item", times(3, ev::wheelDown(200, 44)),
         [](const SettingsDialog& d) {
             // From 8, the first step down reaches 9 and the other two stop there; the list stays
             // closed, and the change marks the dialog dirty.
             EXPECT_EQ(d.selectedMode(), 9);
             EXPECT_EQ(d.openList, -1);
             EXPECT_EQ(d.dirty, 1);
         }},
        {"wheel up on the closed list stops at the first item", times(12, ev::wheelUp(200, 44)),
         [](const SettingsDialog& d) { EXPECT_EQ(d.selectedMode(), 0); }},
        {"wheel over a check box", {ev::wheelUp(300, 68)},
         [](const SettingsDialog& d) { EXPECT_EQ(d.selectedMode(), 8); EXPECT_TRUE(d.vsync()); }},
        {"click opens the list around the selection", openResolution,
         [](const SettingsDialog& d) {
             EXPECT_EQ(d.openList, d.resolutionList);
             EXPECT_EQ(d.firstVisibleRow, 3);  // 8 - 7 / 2 = 5, clamped to 10 - 7
         }},
        {"wheel on the open list scrolls, between 0 and n - shown",
         openResolution + times(2, ev::wheelUp(300, 100)) + times(5, ev::wheelUp(300, 100)) +
             times(1, ev::wheelDown(300, 100)),
         [](const SettingsDialog& d) {
             // Scrolling starts at 3: two steps up give 1, five more stop at 0, and one step down
             // gives 1, while the selection stays 8.
             EXPECT_EQ(d.firstVisibleRow, 1);
             EXPECT_EQ(d.selectedMode(), 8);
             EXPECT_EQ(d.openList, d.resolutionList);
         }},
        {"wheel past the end of the open list", openResolution + times(4, ev::wheelDown(410, 180)),
         [](const SettingsDialog& d) { EXPECT_EQ(d.firstVisibleRow, 3); }},
        {"wheel outside the open list", openResolution + times(2, ev::wheelUp(50, 245)),
         [](const SettingsDialog& d) {
             // The wheel is over OK, outside the open list, so it neither scrolls the list nor
             // closes it.
             EXPECT_EQ(d.firstVisibleRow, 3);
             EXPECT_EQ(d.openList, d.resolutionList);
         }},
        {"click on a row chooses its item", openResolution + click(300, 60),
         [](const SettingsDialog& d) {
             // y 60 falls in the first shown row (rows from y 55, 20 high), and the first shown
             // item is 3, so item 3 is chosen and the list closes.
             EXPECT_EQ(d.selectedMode(), 3);
             EXPECT_EQ(d.openList, -1);
         }},
        {"scroll-up box steps back a row", openResolution + click(410, 60) + click(410, 60),
         [](const SettingsDialog& d) {
             // Each click on the scroll-up box at the right end of the top row steps back one row,
             // 3 to 2 to 1, without touching the selection or the open list.
             EXPECT_EQ(d.firstVisibleRow, 1);
             EXPECT_EQ(d.selectedMode(), 8);
             EXPECT_EQ(d.openList, d.resolutionList);
         }},
        {"scroll-box column without a scroll box", openResolution + click(410, 180),
         [](const SettingsDialog& d) {
             // At the last start row 3 there is no scroll-down box, so the click lands on list
             // body and changes nothing.
             EXPECT_EQ(d.firstVisibleRow, 3);
             EXPECT_EQ(d.openList, d.resolutionList);
         }},
        {"release on the list border", openResolution + click(417, 100) + click(300, 54),
         [](const SettingsDialog& d) { EXPECT_EQ(d.openList, d.resolutionList); }},
        {"click on OK with a list open only closes the list", openResolution + click(50, 245),
         [](const SettingsDialog& d) {
             // This click is used up closing the list, so OK does not act and the selection stays
             // 8.
             stillOpen(d);
             EXPECT_EQ(d.openList, -1);
             EXPECT_EQ(d.selectedMode(), 8);
         }},
        {"a second click acts", openResolution + click(50, 245) + click(50, 245), accepted},
        {"Return press and release", {ev::keyDown(SDLK_RETURN), ev::keyUp(SDLK_RETURN)}, accepted},
        {"keypad Enter press and release", {ev::keyDown(SDLK_KP_ENTER), ev::keyUp(SDLK_KP_ENTER)}, accepted},
        {"Escape press and release", {ev::keyDown(SDLK_ESCAPE), ev::keyUp(SDLK_ESCAPE)}, cancelled},
        {"releases without a press", {ev::keyUp(SDLK_RETURN), ev::keyUp(SDLK_KP_ENTER), ev::keyUp(SDLK_ESCAPE)},
         stillOpen},
        {"Return held shows OK pressed", {ev::keyDown(SDLK_RETURN)},
         [](const SettingsDialog& d) {
             // A held Return shows OK pressed and asks for a repaint, but the dialog acts only on
             // the release.
             stillOpen(d);
             EXPECT_EQ(d.controls[d.okButton].pressed, 1);
             EXPECT_EQ(d.dirty, 1);
         }},
        {"Escape held shows Cancel pressed", {ev::keyDown(SDLK_ESCAPE)},
         [](const SettingsDialog& d) {
             stillOpen(d);
             EXPECT_EQ(d.controls[d.cancelButton].pressed, 1);
         }},
        {"Return held, keypad Enter pressed and released",
         {ev::keyDown(SDLK_RETURN), ev::keyDown(SDLK_KP_ENTER), ev::keyUp(SDLK_KP_ENTER)}, accepted},
        {"Return held, Cancel clicked", std::vector<SDL_Event>{ev::keyDown(SDLK_RETURN)} + click(150, 245),
         cancelled},
        {"Escape then Return released", {ev::keyDown(SDLK_ESCAPE), ev::keyUp(SDLK_RETURN)}, stillOpen},
        {"left Alt+F4", {ev::keyDown(SDLK_F4, KMOD_LALT)}, cancelled},
        {"right Alt+F4", {ev::keyDown(SDLK_F4, KMOD_RALT)}, cancelled},
        {"F4 alone", {ev::keyDown(SDLK_F4), ev::keyUp(SDLK_F4)}, stillOpen},
        {"Alt with another key", {ev::keyDown(SDLK_F3, KMOD_LALT)}, stillOpen},
        {"window close request", {ev::ofType(SDL_QUIT)}, cancelled},
        {"Set to Defaults", click(300, 245),
         [](const SettingsDialog& d) {
             // Defaults restore the default mode, item 2, and reset the other settings and the
             // audio device, without closing the dialog or leaving a list open.
             stillOpen(d);
             EXPECT_EQ(d.selectedMode(), 2);
             EXPECT_FALSE(d.vsync());
             EXPECT_EQ(d.antialiasing(), 0);
             EXPECT_EQ(d.textureFilter(), 1);
             EXPECT_FALSE(d.showFps());
             EXPECT_EQ(d.audioDevice(), nullptr);
             EXPECT_EQ(d.openList, -1);
         }},
        {"Set to Defaults, then OK", click(300, 245) + click(50, 245), accepted},
        {"pointer over OK", {ev::motion(50, 245, false)},
         [](const SettingsDialog& d) {
             // After a single motion event, OK is the hovered control and mouseState is 1.
             EXPECT_EQ(d.hoveredControl, d.okButton);
             EXPECT_EQ(d.mouseState, 1);
         }},
        {"pointer leaves the window",
         {ev::motion(50, 245, true), ev::focusChange(0, SDL_APPMOUSEFOCUS)},
         [](const SettingsDialog& d) {
             // A loss of mouse focus alone clears the hover and leaves mouseState at 1. As the
             // next row shows, a loss of input focus, a loss of both kinds together, or a gain
             // keeps the hover.
             EXPECT_EQ(d.hoveredControl, HitNone);
             EXPECT_EQ(d.mouseState, 1);
         }},
        {"other focus changes keep the hover",
         {ev::motion(50, 245, false), ev::focusChange(0, SDL_APPINPUTFOCUS),
          ev::focusChange(0, SDL_APPMOUSEFOCUS | SDL_APPINPUTFOCUS), ev::focusChange(1, SDL_APPMOUSEFOCUS)},
         [](const SettingsDialog& d) { EXPECT_EQ(d.hoveredControl, d.okButton); }},
    };
    for (const Sequence& s : table) {
        SCOPED_TRACE(s.what);
        // A fresh dialog per row, so no row depends on an earlier one.
        auto d = makeDialog();
        // Events go straight to handleEvent, with neither the SDL queue nor run() involved.
        for (const SDL_Event& e : s.events)
            d->handleEvent(e);
        s.check(*d);
    }
}

TEST_F(DialogEvents, HoverMarksOnlyRealChangesDirty)
{
    auto d = makeDialog();
    struct Step { SDL_Event event; bool dirty; };
    // Dirty follows a change of the hovered control or of the held left button, not motion as
    // such. (60,250) stays on OK, (6,6) stays on nothing, and the frame at (10,30) counts as
    // nothing.
    const std::vector<Step> steps = {
        {ev::motion(20, 240, false), true},   // first mouse event
        {ev::motion(60, 250, false), false},  // within the same button
        {ev::motion(150, 245, false), true},  // onto another button
        {ev::motion(5, 5, false), true},      // off all controls
        {ev::motion(6, 6, false), false},
        {ev::motion(10, 30, false), false},   // a frame is never hovered
        {ev::motion(6, 6, true), true},       // left button held
        {ev::motion(7, 7, false), true},      // released
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        // Cleared before each step so that only that step's own effect is read.
        d->dirty = 0;
        d->handleEvent(steps[i].event);
        EXPECT_EQ(d->dirty != 0, steps[i].dirty) << "step " << i;
    }
}

TEST_F(DialogEvents, HitTestsOfControlsAndTheOpenList)
{
    auto d = makeDialog();
    struct Hit { int x, y, result; };
    // The vsync hit area spans its text and starts at its row top, 57. The defaults button ends at
    // x 421 and at y 257 inclusive (232 + 26 - 1).
    for (const Hit h : {Hit{10, 30, HitNone}, Hit{20, 12, HitNone}, Hit{300, 68, d->vsyncBox},
                        Hit{13, 57, d->vsyncBox}, Hit{418, 57, HitNone}, Hit{50, 245, d->okButton},
                        Hit{421, 257, d->defaultsButton}, Hit{422, 257, HitNone}})
        EXPECT_EQ(d->hitControl(h.x, h.y), h.result) << h.x << "," << h.y;
    EXPECT_EQ(d->hitList(300, 60), HitNone);  // nothing open

    for (const SDL_Event& e : openResolution)
        d->handleEvent(e);
    // Leaves room to scroll both ways, since 10 items in 7 rows give start rows 0..3.
    d->firstVisibleRow = 2;
    // Rows map as firstVisibleRow + (y - 55) / 20: y 60 gives 2, y 194 gives 2 + 6 = 8 and y 100
    // gives 2 + 2 = 4. The list covers x 118..417 and y 54..195; its border inside that area is
    // HitListBody, while points beyond it, or on the closed box at y 44, are HitNone.
    for (const Hit h : {Hit{410, 60, HitScrollUp}, Hit{410, 180, HitScrollDown}, Hit{300, 60, 2},
                        Hit{300, 194, 8}, Hit{119, 100, 4}, Hit{417, 100, HitListBody},
                        Hit{300, 54, HitListBody}, Hit{300, 195, HitListBody}, Hit{300, 196, HitNone},
                        Hit{117, 100, HitNone}, Hit{418, 100, HitNone}, Hit{300, 44, HitNone}})
        EXPECT_EQ(d->hitList(h.x, h.y), h.result) << h.x << "," << h.y;
    // At row 0 nothing lies above, so the scroll-up corner is plain body; likewise, at the last
    // row 3, the scroll-down corner is body.
    d->firstVisibleRow = 0;
    EXPECT_EQ(d->hitList(410, 60), HitListBody);
    d->firstVisibleRow = 3;
    EXPECT_EQ(d->hitList(410, 180), HitListBody);
    // The border is body for the hit test and nothing for the hover.
    EXPECT_EQ(d->updateHover(417, 100, false), HitNone);

    // A list shorter than its rows shows no scroll boxes.
    d->openList = -1;
    // A left release alone over the closed device list opens it.
    d->handleEvent(ev::release(200, 200));  // the device list: three items, two rows
    ASSERT_EQ(d->openList, d->deviceList);
    // Cut to one item, so the list has fewer items than rows. y 215 hits item 0 even in the
    // scroll-box column, and y 235, the empty second row, hits nothing.
    d->controls[d->deviceList].items.resize(1);
    d->firstVisibleRow = 0;
    EXPECT_EQ(d->hitList(410, 215), 0);
    EXPECT_EQ(d->hitList(410, 235), HitNone);
}

TEST_F(DialogEvents, RunStopsWithoutRepaintingOnceClosed)
{
    // run() reads from the SDL queue, so the events are pushed before it starts.
    auto d = makeDialog();
    for (SDL_Event e : {ev::keyDown(SDLK_RETURN), ev::keyUp(SDLK_RETURN)})
        ASSERT_EQ(SDL_PushEvent(&e), 0);
    ASSERT_TRUE(d->run());
    accepted(*d);
    // Return's press was painted; its release closed the dialog unpainted.
    const auto* row = static_cast<const Uint8*>(d->backBuffer->pixels) + 245 * d->backBuffer->pitch;
    // x 12 on row 245 lies inside OK (x 9..103, y 232..257), and the expected value is the one
    // painted while OK was pressed.
    EXPECT_EQ(reinterpret_cast<const Uint32*>(row)[12], 0xFF404040u);
    EXPECT_EQ(d->controls[d->okButton].pressed, 0);
}

TEST_F(DialogEvents, RunReportsAWindowThatCannotOpen)
{
    auto d = makeDialog();
    // The window is set up while SDL is still running; quitting afterwards leaves run() without
    // video.
    d->setup(-1, -1, "Kavrel Settings");
    SDL_Quit();  // no video: the window cannot be made
    testing::internal::CaptureStderr();
    // run() fails, explains why on stderr and still marks the dialog closed.
    EXPECT_FALSE(d->run());
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("settings window"), std::string::npos) << err;
    EXPECT_EQ(d->closed, 1);
}

}  // namespace
