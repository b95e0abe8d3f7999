/*
 * Checks the dialog's painting by reading pixels back after a redraw: the window background, the
 * frames, button corners and borders, hover and press shading, an open drop-down list with its
 * scroll boxes, and the placement of cut and centred text. DialogPainting runs DummyVideo's SetUp,
 * then builds a SettingsDialog over twelve modes and opens it. Its TearDown undoes this in reverse
 * order. Its send passes one event to handleEvent and then redraws, so any probe after it sees the
 * picture that event left. TextDrawing opens a plain GuiDialog with no controls and draws text
 * straight onto it.
 */
#include "dialog/GuiDialog.h"
#include "dialog/SettingsDialog.h"
#include "tests/dialog/DialogFixture.h"

#include <cstring>
#include <memory>
#include <vector>

namespace {

// Expected 32-bit pixel values. Each has 0xFF in the top byte, and each is grey, black or white.
const Uint32 background = 0xFF2C2C2C;
const Uint32 outline = 0xFFAAAAAA;
const Uint32 border = 0xFF686868;
const Uint32 black = 0xFF000000;
const Uint32 held = 0xFF404040;
const Uint32 white = 0xFFFFFFFF;

// One expected pixel and the label printed when it does not match.
struct Probe {
    int x, y;
    Uint32 value;
    const char* what;
};

// Widths run from 640 to 1344 in steps of 64 at height 480, and the third field alternates between
// 0 and 1. Twelve entries are more than the seven rows the open resolution list shows, so the list
// must scroll.
std::vector<VideoMode> twelveModes()
{
    std::vector<VideoMode> modes;
    for (int i = 0; i < 12; ++i)
        modes.push_back(VideoMode{640 + 64 * i, 480, i % 2});
    return modes;
}

class DialogPainting : public DummyVideo {
protected:
    void SetUp() override
    {
        DummyVideo::SetUp();
        const auto modes = twelveModes();
        // The arguments are: current mode 5, default mode 1, VSync off, antialiasing 1, filter 2,
        // Show Framerate on, and no device names. So the probes below expect an empty VSync box
        // and a ticked frame-rate box.
        dialog = std::make_unique<SettingsDialog>(modes, modes[5], modes[1], false, 1, 2, true,
                                                  std::vector<std::string>{}, nullptr);
        // A fatal failure here stops the test body from running against a dialog that is not open.
        ASSERT_TRUE(dialog->open());
    }
    void TearDown() override
    {
        // The dialog goes while the dummy video is still set up, because DummyVideo::TearDown runs
        // after it.
        dialog.reset();
        DummyVideo::TearDown();
    }
    void expect(const std::vector<Probe>& probes)
    {
        // On a mismatch the pixel is read a second time so the failure message can show it in hex.
        for (const Probe& p : probes)
            EXPECT_EQ(pixel(*dialog, p.x, p.y), p.value)
                << p.what << " at " << p.x << "," << p.y << std::hex << " got 0x" << pixel(*dialog, p.x, p.y);
    }
    // The redraw after each event puts the state the event left into the back buffer before any
    // probe reads it.
    void send(const SDL_Event& e)
    {
        dialog->handleEvent(e);
        dialog->redraw();
    }
    std::unique_ptr<SettingsDialog> dialog;
};

TEST_F(DialogPainting, FramesBordersCornersAndTicks)
{
    // These are the settings grid's totalWidth and totalHeight: 415 of columns plus margins of 8
    // on each side, for example.
    EXPECT_EQ(dialog->backBuffer->w, 431);
    EXPECT_EQ(dialog->backBuffer->h, 266);
    // The OK button's top-left pixels match the corner icon's first pixels (0xFF2C2C2C,
    // 0xFF494949, 0xFF545454, then 0xFF414141 one row down), so the icon lands at the button's
    // origin 9, 232. Its bottom-right corner is at 9 + 95 - 1 = 103 and 232 + 26 - 1 = 257.
    expect({
        {0, 0, background, "window"},
        {430, 265, background, "window"},
        {8, 28, outline, "video frame corner"},
        {422, 155, outline, "video frame far corner"},
        {10, 30, background, "video frame inside"},
        {200, 215, outline, "audio frame bottom line"},
        {200, 216, background, "below the audio frame"},
        {9, 232, 0xFF2C2C2C, "OK corner"},
        {10, 232, 0xFF494949, "OK corner"},
        {11, 232, 0xFF545454, "OK corner"},
        {12, 232, border, "OK border"},
        {10, 233, 0xFF414141, "OK inner corner"},
        {11, 234, black, "OK inside under the corner's clear pixels"},
        {103, 257, 0xFF2C2C2C, "OK bottom-right corner"},
        {12, 245, black, "OK idle inside"},
        {407, 42, white, "resolution arrow"},
        {406, 45, black, "beside the arrow"},
        {13, 61, border, "vsync box"},
        {16, 68, black, "vsync box without tick"},
        {13, 133, border, "frame-rate box"},
        {14, 134, black, "frame-rate box inside"},
        {16, 140, white, "frame-rate tick"},
        {23, 137, white, "frame-rate tick"},
    });
    // Some glyph pixels of the "Video" heading are light.
    int light = 0;
    // This scans the heading area, rows 9 to 25 and columns 8 to 39. The background's low byte is
    // 0x2C, so only glyph pixels pass the 0x80 test.
    for (int y = 9; y < 26; ++y)
        for (int x = 8; x < 40; ++x)
            light += (pixel(*dialog, x, y) & 0xFF) > 0x80;
    EXPECT_GT(light, 10);
}

TEST_F(DialogPainting, PressedAndHoveredButtons)
{
    // Both states are set directly on the dialog, bypassing events.
    dialog->controls[dialog->okButton].pressed = 1;
    dialog->hoveredControl = dialog->cancelButton;
    struct Case { int mouseState; Uint32 hover; };
    // In all three cases the pressed OK shows the held grey. The hovered Cancel is black with
    // mouseState 0, background grey with 1 and held grey with 2.
    for (const Case c : {Case{0, black}, Case{1, background}, Case{2, held}}) {
        dialog->mouseState = c.mouseState;
        dialog->redraw();
        expect({{12, 245, held, "pressed OK"},
                {115, 245, c.hover, "hovered Cancel"},
                {218, 245, black, "idle defaults button"}});
    }
    // Hover comes from the pointer: moving onto a control with the button held.
    dialog->controls[dialog->okButton].pressed = 0;
    // Moving to x 250 with the button held hovers the defaults button, so it turns held grey. OK
    // is black again because its pressed flag was cleared.
    send(ev::motion(250, 245, true));
    expect({{218, 245, held, "hovered defaults button, button held"}, {12, 245, black, "OK"}});
    // The VSync checkbox spans x 13 to 417, so a pointer at x 300 still hovers it. The box at its
    // left edge then fills with background grey.
    send(ev::motion(300, 68, false));
    expect({{14, 62, background, "hovered vsync box"}, {218, 245, black, "defaults button"}});
}

TEST_F(DialogPainting, OpenListWithScrollBoxes)
{
    // The resolution drop-down covers x 118 to 417 and y 33 to 54. A press and then a release
    // inside it open the list.
    send(ev::press(200, 44));
    send(ev::release(200, 44));
    ASSERT_EQ(dialog->openList, dialog->resolutionList);
    ASSERT_EQ(dialog->firstVisibleRow, 2);  // selected 5, seven rows
    // Rows start at y 55, twenty pixels each; item 5 is row 3.
    expect({
        {118, 54, border, "list top border"},
        {417, 100, border, "list right border"},
        {119, 195, border, "list bottom border"},
        {300, 60, black, "list inside"},
        {380, 125, white, "selected row"},
        {404, 56, black, "scroll-up box"},
        {407, 66, white, "up arrow"},
        {406, 63, black, "up arrow's clear corner"},
        {404, 190, black, "scroll-down box"},
        {407, 183, white, "down arrow"},
        {250, 205, black, "device list below the open list"},
    });
    // Rows are twenty pixels high from y 55, so y 100 falls in row 2 (95 to 114). Row 2 shows item
    // firstVisibleRow + 2 = 4, which is what hoveredRow reports.
    send(ev::motion(390, 100, false));
    EXPECT_EQ(dialog->hoveredRow, 4);
    expect({{390, 100, background, "hovered row"}, {390, 80, black, "row above"}});
    // This moves onto the selected row, row 3, which covers y 115 to 134. The row hovered before
    // returns to black.
    send(ev::motion(390, 125, true));
    expect({{380, 125, white, "hovered selected row stays white"}, {390, 100, black, "row left"}});
    // The point 410, 60 is inside the scroll-up box at the list's right edge. With the button
    // held, the box turns held grey.
    send(ev::motion(410, 60, true));
    EXPECT_EQ(dialog->hoveredRow, HitScrollUp);
    expect({{404, 56, held, "hovered scroll-up box"}});
    // While a list is open no control shows hover.
    dialog->hoveredControl = dialog->okButton;
    dialog->redraw();
    expect({{12, 245, black, "OK under an open list"}});
}

TEST_F(DialogPainting, ExposeShowsTheLastPicture)
{
    // The dummy screen may have any depth: read pixels of its own size.
    SDL_Surface* s = dialog->screen;
    // The lambda copies only BytesPerPixel bytes into a zeroed Uint32. The values it returns are
    // compared only with each other, so the screen's depth and channel order do not matter.
    const auto shown = [s](int x, int y) {
        SDL_LockSurface(s);
        Uint32 v = 0;
        std::memcpy(&v, static_cast<Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel,
                    s->format->BytesPerPixel);
        SDL_UnlockSurface(s);
        return v;
    };
    const Uint32 window = shown(0, 0);
    const Uint32 frame = shown(8, 28);
    ASSERT_NE(window, frame);
    // Painting the whole screen in the frame colour makes the window pixel wrong, so only a copy
    // from the back buffer can restore it.
    SDL_FillRect(s, nullptr, frame);
    ASSERT_EQ(shown(0, 0), frame);
    dialog->handleEvent(ev::ofType(SDL_VIDEOEXPOSE));
    EXPECT_EQ(shown(0, 0), window);
    EXPECT_EQ(shown(8, 28), frame);
    EXPECT_EQ(dialog->dirty, 0);  // nothing was repainted
}

class TextDrawing : public DummyVideo {
protected:
    void SetUp() override
    {
        DummyVideo::SetUp();
        dialog.setup(64, 48, "text");
        // Fails setup when the dialog cannot open, so that no text case draws into a dialog that
        // is not open.
        ASSERT_TRUE(dialog.open());
    }
    GuiDialog dialog;
};

// Byte 1 and byte 200 draw the hollow box: outline columns 1 to 7 and rows
// 2 to 14 of its nine-pixel cell, drawn one row below the given y.
TEST_F(TextDrawing, CutAndCentredText)
{
    struct Case {
        const char* what;
        void (*draw)(GuiDialog&);
        std::vector<Probe> probes;
    };
    // Worked cut case: drawText at x 20 with limit 5. The box's column 1 lands at 21, the last
    // drawn column is 20 + 5 - 1 = 24, and the second glyph is cut entirely. Its rows 2 and 14
    // land at 10 + 1 + 2 = 13 and 25. When centred on 40, two nine-wide boxes start at 40 - 9 = 31
    // (column 1 at 32, the next box at 41). One box starts at 40 - 9 / 2 = 36. The third case
    // expects nothing with a limit of 0 or an empty string.
    const std::vector<Case> cases = {
        {"cut at the limit", [](GuiDialog& d) { d.drawText("\x01\x01", 20, 10, 5); },
         {{21, 13, white, "first column"}, {24, 13, white, "last column left of the limit"},
          {25, 13, background, "cut"}, {21, 25, white, "bottom row"}, {21, 26, background, "below"},
          {31, 13, background, "second glyph"}}},
        {"black text", [](GuiDialog& d) { d.lightText = 0; d.drawText("\xC8", 20, 10, 40); d.lightText = 1; },
         {{21, 13, black, "box"}, {27, 13, black, "box right"}, {28, 13, background, "past the box"}}},
        {"nothing without room", [](GuiDialog& d) { d.drawText("\x01", 20, 10, 0); d.drawText("", 20, 10, 9); },
         {{21, 13, background, "no text"}}},
        {"centred, even width", [](GuiDialog& d) { d.drawTextCentred("\x01\x01", 40, 10); },
         {{31, 13, background, "left of the text"}, {32, 13, white, "first box"}, {38, 18, white, "first box right"},
          {39, 18, background, "between"}, {41, 18, white, "second box"}}},
        {"centred, odd width starts at centre - 7", [](GuiDialog& d) { d.drawTextCentred("\x01(", 40, 10); },
         {{33, 13, background, "left of the text"}, {34, 13, white, "box"}}},
        {"centred ignores black text", [](GuiDialog& d) { d.lightText = 0; d.drawTextCentred("\x7F", 40, 10); d.lightText = 1; },
         {{37, 13, white, "box"}}},
    };
    // Each case starts from a fresh redraw, so text from the previous case cannot satisfy a probe.
    for (const Case& c : cases) {
        dialog.redraw();
        c.draw(dialog);
        for (const Probe& p : c.probes)
            EXPECT_EQ(pixel(dialog, p.x, p.y), p.value) << c.what << ": " << p.what;
    }
}

TEST_F(TextDrawing, LabelCutAndDropDownWithoutSelection)
{
    GuiControl label;
    label.type = GuiControlType::Label;
    label.x = 2, label.y = 2, label.w = 5, label.h = 18;
    label.text = "\x01\x01";
    GuiControl list;
    list.type = GuiControlType::DropDown;
    list.x = 4, list.y = 24, list.w = 56, list.h = 22;
    list.items = {"\x01"};
    list.selected = -1;
    dialog.controls = {label, list};
    dialog.redraw();
    // Label: drawn at y + (18 - 18) / 2, one row lower, cut at x + w.
    EXPECT_EQ(pixel(dialog, 6, 5), white);
    EXPECT_EQ(pixel(dialog, 7, 5), background);
    // No selection: no text, but arrow and corners.
    EXPECT_EQ(pixel(dialog, 8, 29), black);
    // The drop-down's text would sit at y 24 + (22 - 18) / 2 + 1 = 27, putting box row 2 at 29.
    // With selected set to -1, that pixel stays black while the arrow and the corner icon are
    // still drawn.
    EXPECT_EQ(pixel(dialog, 49, 33), white);
    EXPECT_EQ(pixel(dialog, 4, 24), 0xFF2C2C2C);
    dialog.controls[1].selected = 0;
    dialog.redraw();
    EXPECT_EQ(pixel(dialog, 8, 29), white);  // text at x + 3, box column 1
    // Index 1 is past the single item, so, as with -1, no text is drawn.
    dialog.controls[1].selected = 1;  // past the items
    dialog.redraw();
    EXPECT_EQ(pixel(dialog, 8, 29), black);
}

}  // namespace
