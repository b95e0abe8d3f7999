/*
 * A window of fixed controls drawn in software with SDL. run opens the window and a 32-bit back
 * buffer, then waits for events. handleEvent passes them to the mouse handlers and hooks, which
 * change controls and hover state and set dirty; the loop redraws and copies the buffer to the
 * screen only when dirty is set. openList holds the index of an expanded drop-down or -1, and
 * while it is set, clicks and hover go to that list through hitList.
 */
#include "dialog/GuiDialog.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// These are raw 32-bit pixels in the back buffer's layout, with the top byte as opaque alpha; each
// grey repeats one byte in every colour channel, so channel order does not change it.
const Uint32 backgroundGrey = 0xFF2C2C2C;
const Uint32 outlineGrey = 0xFFAAAAAA;
const Uint32 borderGrey = 0xFF686868;
const Uint32 black = 0xFF000000;
const Uint32 heldGrey = 0xFF404040;
const Uint32 white = 0xFFFFFFFF;

SDL_Rect rect(int x, int y, int w, int h)
{
    SDL_Rect r;
    r.x = static_cast<Sint16>(x);
    r.y = static_cast<Sint16>(y);
    // Negative sizes become 0, because casting them to Uint16 would wrap into a huge rectangle: -2
    // would give 65534.
    r.w = static_cast<Uint16>(std::max(w, 0));
    r.h = static_cast<Uint16>(std::max(h, 0));
    return r;
}

void fill(SDL_Surface* s, int x, int y, int w, int h, Uint32 colour)
{
    SDL_Rect r = rect(x, y, w, h);
    SDL_FillRect(s, &r, colour);
}

void blit(SDL_Surface* src, int sx, int sy, int sw, int sh, SDL_Surface* dst, int dx, int dy)
{
    SDL_Rect from = rect(sx, sy, sw, sh);
    // SDL_BlitSurface reads only x and y of the destination rectangle, so its size is left at 0.
    SDL_Rect to = rect(dx, dy, 0, 0);
    SDL_BlitSurface(src, &from, dst, &to);
}

Uint32 hoverFill(int mouseState)
{
    // This is the fill for a hovered cell: 2 means the left button is held, 1 a plain hover.
    return mouseState == 2 ? heldGrey : mouseState == 1 ? backgroundGrey : black;
}

bool inside(int px, int py, int x, int y, int w, int h)
{
    return x <= px && px < x + w && y <= py && py < y + h;
}

}  // namespace

GuiDialog::GuiDialog() { resources.build(); }

GuiDialog::~GuiDialog()
{
    if (backBuffer)
        SDL_FreeSurface(backBuffer);
    resources.release();
}

void GuiDialog::setup(int w, int h, const char* text)
{
    width = w;
    height = h;
    caption = text ? text : "";
}

bool GuiDialog::open()
{
    // Depth 0 takes the current display depth, and flags 0 give a plain window of the set size.
    screen = SDL_SetVideoMode(width, height, 0, 0);
    if (!screen) {
        std::fprintf(stderr, "Unable to open the settings window: %s\n", SDL_GetError());
        return false;
    }
    SDL_WM_SetCaption(caption.c_str(), nullptr);
    if (backBuffer)
        SDL_FreeSurface(backBuffer);
    backBuffer = SDL_CreateRGBSurface(SDL_SWSURFACE, width, height, 32, 0xFF, 0xFF00, 0xFF0000,
                                      0xFF000000);
    if (!backBuffer) {
        std::fprintf(stderr, "Unable to create the settings window's back buffer: %s\n",
                     SDL_GetError());
        return false;
    }
    // Every pixel is opaque: the copy to the window is a plain copy.
    SDL_SetAlpha(backBuffer, 0, SDL_ALPHA_OPAQUE);
    redraw();
    return true;
}

bool GuiDialog::run()
{
    // A failed open also sets closed and returns false; true is returned after any event loop,
    // however it ended.
    if (!open()) {
        closed = 1;
        return false;
    }
    while (!closed) {
        SDL_Event event;
        if (!SDL_WaitEvent(&event)) {
            // No further events can come: treat it as the window being closed.
            onClose();
            break;
        }
        handleEvent(event);
        // A close ends the loop before the redraw, so the window is not painted again.
        if (closed)
            break;
        if (dirty) {
            redraw();
            dirty = 0;
        }
    }
    return true;
}

void GuiDialog::handleEvent(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_ACTIVEEVENT:
        // Losing mouse focus clears the hover by testing a point off the window.
        if (event.active.gain == 0 && event.active.state == SDL_APPMOUSEFOCUS)
            updateHover(-1, -1, false);
        break;
    case SDL_KEYDOWN:
        // Alt+F4 closes the window, and the key still reaches onKeyDown.
        if (event.key.keysym.sym == SDLK_F4 && (event.key.keysym.mod & (KMOD_LALT | KMOD_RALT)))
            onClose();
        onKeyDown(event.key.keysym.sym);
        break;
    case SDL_KEYUP:
        onKeyUp(event.key.keysym.sym);
        break;
    case SDL_MOUSEMOTION:
        updateHover(event.motion.x, event.motion.y, (event.motion.state & SDL_BUTTON_LMASK) != 0);
        break;
    case SDL_MOUSEBUTTONDOWN:
        mouseDown(event.button);
        break;
    case SDL_MOUSEBUTTONUP:
        mouseUp(event.button);
        break;
    case SDL_QUIT:
        onClose();
        break;
    case SDL_VIDEORESIZE:
    case SDL_VIDEOEXPOSE:
        showBackBuffer();
        break;
    default:
        break;
    }
}

// Keeps firstVisibleRow within 0 to n - shown, and openList must index a control. With 10 items
// and 4 visible rows, 8 becomes 6; with fewer items than visible rows, the bound is 0.
void GuiDialog::clampList()
{
    const GuiControl& list = controls[openList];
    const int n = static_cast<int>(list.items.size());
    const int shown = std::min(list.visibleRows, n);
    if (firstVisibleRow < 0)
        firstVisibleRow = 0;
    else if (firstVisibleRow + shown > n)
        firstVisibleRow = n - shown;
}

void GuiDialog::mouseDown(const SDL_MouseButtonEvent& b)
{
    // A left press only marks the hover as held, which shades the control under the pointer; its
    // action happens on release in mouseUp.
    if (b.button == SDL_BUTTON_LEFT) {
        updateHover(b.x, b.y, true);
        return;
    }
    if (b.button != SDL_BUTTON_WHEELUP && b.button != SDL_BUTTON_WHEELDOWN)
        return;
    // SDL reports the wheel as presses of the wheel buttons, one step each.
    const int step = b.button == SDL_BUTTON_WHEELUP ? -1 : 1;
    if (openList == -1) {
        const int c = hitControl(b.x, b.y);
        // Over a closed drop-down, the wheel moves the selection one item, clamped to the item
        // range.
        if (c >= 0 && controls[c].type == GuiControlType::DropDown) {
            GuiControl& list = controls[c];
            const int count = static_cast<int>(list.items.size());
            list.selected += step;
            if (list.selected < 0)
                list.selected = 0;
            else if (list.selected >= count)
                list.selected = count - 1;
            dirty = 1;
        }
    } else {
        // With a list open, the wheel scrolls it only while the pointer is over it; the redraw
        // happens either way.
        if (hitList(b.x, b.y) != HitNone) {
            firstVisibleRow += step;
            clampList();
        }
        dirty = 1;
    }
    updateHover(b.x, b.y, false);
}

void GuiDialog::mouseUp(const SDL_MouseButtonEvent& b)
{
    if (b.button != SDL_BUTTON_LEFT)
        return;
    if (openList == -1) {
        const int c = hitControl(b.x, b.y);
        if (c >= 0) {
            GuiControl& control = controls[c];
            switch (control.type) {
            case GuiControlType::CheckBox:
                control.ticked = control.ticked ? 0 : 1;
                dirty = 1;
                break;
            case GuiControlType::Button:
                dirty = 1;
                onButton(c);
                break;
            case GuiControlType::DropDown: {
                const int shown = std::min(control.visibleRows, static_cast<int>(control.items.size()));
                openList = c;
                // Opening centres the selection: with selected 7 and 4 shown rows the list starts
                // at 5, showing rows 5 to 8, and clampList then keeps the window inside the items.
                firstVisibleRow = control.selected - shown / 2;
                clampList();
                dirty = 1;
                break;
            }
            default:
                break;
            }
        }
    } else {
        const int r = hitList(b.x, b.y);
        // Row indices are never negative, so r >= 0 tells them apart from the Hit codes.
        if (r == HitScrollUp || r == HitScrollDown) {
            firstVisibleRow += r == HitScrollUp ? -1 : 1;
            clampList();
            dirty = 1;
        } else if (r >= 0) {
            controls[openList].selected = r;
            openList = -1;
            dirty = 1;
        } else if (r == HitNone) {
            openList = -1;
            dirty = 1;
        }
    }
    updateHover(b.x, b.y, false);
}

void GuiDialog::showBackBuffer()
{
    // There is nothing to copy until open has made both surfaces.
    if (!screen || !backBuffer)
        return;
    SDL_BlitSurface(backBuffer, nullptr, screen, nullptr);
    SDL_UpdateRect(screen, 0, 0, 0, 0);
}

void GuiDialog::drawText(const char* text, int x, int y, int maxWidth)
{
    if (!text || !*text || maxWidth <= 0)
        return;
    // lightText chooses white or black glyphs; redraw sets it to dark only for a selected list
    // row.
    SDL_Surface* strip = lightText ? resources.whiteStrip : resources.blackStrip;
    const int limit = x + maxWidth;
    int pen = x;
    for (const char* p = text; *p && pen < limit; ++p) {
        const int g = guiGlyph(static_cast<unsigned char>(*p));
        const int w = guiGlyphWidths[g];
        // A glyph that crosses the limit is cut by narrowing its source width: with 4 pixels left,
        // a 7-pixel glyph shows 4 columns, then the pen passes the limit and the loop stops.
        blit(strip, guiGlyphOffsets[g], 0, std::min(w, limit - pen), guiFontHeight, backBuffer, pen,
             y + 1);
        pen += w;
    }
}

void GuiDialog::drawTextCentred(const char* text, int centreX, int y)
{
    if (!text || !*text)
        return;
    // The width is measured first so that the text starts half of it left of the centre; centred
    // text is always white and is not clipped.
    int total = 0;
    for (const char* p = text; *p; ++p)
        total += guiGlyphWidths[guiGlyph(static_cast<unsigned char>(*p))];
    int pen = centreX - total / 2;
    for (const char* p = text; *p; ++p) {
        const int g = guiGlyph(static_cast<unsigned char>(*p));
        blit(resources.whiteStrip, guiGlyphOffsets[g], 0, guiGlyphWidths[g], guiFontHeight,
             backBuffer, pen, y + 1);
        pen += guiGlyphWidths[g];
    }
}

void GuiDialog::redraw()
{
    if (!backBuffer)
        return;
    SDL_Surface* const bb = backBuffer;
    // The whole buffer is repainted each time, and controls are drawn in order, so later ones
    // cover earlier ones.
    fill(bb, 0, 0, width, height, backgroundGrey);
    SDL_Surface* const corner = resources.cornerIcon;
    // Copies the four 3-by-3 quarters of the corner icon over the control's corners.
    const auto corners = [&](const GuiControl& c) {
        blit(corner, 0, 0, 3, 3, bb, c.x, c.y);
        blit(corner, 3, 0, 3, 3, bb, c.x + c.w - 3, c.y);
        blit(corner, 0, 3, 3, 3, bb, c.x, c.y + c.h - 3);
        blit(corner, 3, 3, 3, 3, bb, c.x + c.w - 3, c.y + c.h - 3);
    };

    for (std::size_t i = 0; i < controls.size(); ++i) {
        const GuiControl& c = controls[i];
        const bool hovered = mouseState != 0 && hoveredControl == static_cast<int>(i) && openList == -1;
        const Uint32 insideFill = hovered ? hoverFill(mouseState) : black;
        switch (c.type) {
        case GuiControlType::Frame:
            fill(bb, c.x, c.y, c.w, c.h, outlineGrey);
            fill(bb, c.x + 1, c.y + 1, c.w - 2, c.h - 2, backgroundGrey);
            break;
        case GuiControlType::Label:
            drawText(c.text.c_str(), c.x, c.y + (c.h - 18) / 2, c.w);
            break;
        case GuiControlType::Button:
            fill(bb, c.x, c.y, c.w, c.h, borderGrey);
            fill(bb, c.x + 1, c.y + 1, c.w - 2, c.h - 2, c.pressed ? heldGrey : insideFill);
            corners(c);
            drawTextCentred(c.text.c_str(), c.x + c.w / 2, c.y + (c.h - 18) / 2);
            break;
        case GuiControlType::CheckBox: {
            // The box is 14 pixels square and centred vertically, with the text 18 pixels to its
            // right.
            const int top = c.y + (c.h - 14) / 2;
            fill(bb, c.x, top, 14, 14, borderGrey);
            fill(bb, c.x + 1, top + 1, 12, 12, insideFill);
            if (c.ticked)
                blit(resources.tickIcon, 0, 0, 10, 8, bb, c.x + 2, top + 3);
            drawText(c.text.c_str(), c.x + 18, c.y + (c.h - 18) / 2, c.w - 18);
            break;
        }
        case GuiControlType::DropDown:
            fill(bb, c.x, c.y, c.w, c.h, borderGrey);
            fill(bb, c.x + 1, c.y + 1, c.w - 2, c.h - 2, insideFill);
            corners(c);
            if (c.selected >= 0 && c.selected < static_cast<int>(c.items.size()))
                drawText(c.items[c.selected].c_str(), c.x + 3, c.y + (c.h - 18) / 2, c.w - 20);
            // This is the lower 8-by-4 half of the arrow icon; the upper half is the scroll-up
            // arrow.
            blit(resources.arrowIcon, 0, 4, 8, 4, bb, c.x + c.w - 12, c.y + (c.h - 4) / 2);
            break;
        }
    }

    // The open list is drawn after all controls, so it covers those below the drop-down; its
    // border starts one pixel up, over the drop-down's bottom edge.
    if (openList >= 0 && openList < static_cast<int>(controls.size()) &&
        controls[openList].type == GuiControlType::DropDown) {
        const GuiControl& list = controls[openList];
        const int n = static_cast<int>(list.items.size());
        const int shown = std::min(list.visibleRows, n);
        const int rh = list.rowHeight;
        const int top = list.y + list.h;
        fill(bb, list.x, top - 1, list.w, shown * rh + 2, borderGrey);
        fill(bb, list.x + 1, top, list.w - 2, shown * rh, black);
        for (int r = 0; r < shown; ++r) {
            const int k = firstVisibleRow + r;
            if (k < 0 || k >= n)
                continue;
            const int rowTop = top + r * rh;
            // The selected row is white with dark text; lightText is set back after every row so
            // that later text is light again.
            if (k == list.selected) {
                fill(bb, list.x + 1, rowTop, list.w - 2, rh, white);
                lightText = 0;
            } else if (k == hoveredRow) {
                fill(bb, list.x + 1, rowTop, list.w - 2, rh, hoverFill(mouseState));
            }
            drawText(list.items[k].c_str(), list.x + 3, rowTop + (rh - 18) / 2 + 1, list.w - 7);
            lightText = 1;
        }
        // Scroll arrows show only when rows are hidden above or below, drawn over the right end of
        // the first or last shown row.
        if (firstVisibleRow > 0) {
            fill(bb, list.x + list.w - 15, top, 14, rh,
                 hoveredRow == HitScrollUp ? hoverFill(mouseState) : black);
            blit(resources.arrowIcon, 0, 0, 8, 4, bb, list.x + list.w - 12, top + (rh - 4) / 2);
        }
        if (firstVisibleRow + shown < n) {
            const int lastTop = top + (shown - 1) * rh;
            fill(bb, list.x + list.w - 15, lastTop, 14, rh,
                 hoveredRow == HitScrollDown ? hoverFill(mouseState) : black);
            blit(resources.arrowIcon, 0, 4, 8, 4, bb, list.x + list.w - 12, lastTop + (rh - 4) / 2);
        }
    }

    showBackBuffer();
}

int GuiDialog::hitControl(int px, int py) const
{
    // Searches from the last control so that the one drawn on top wins; frames and labels are
    // never hit.
    for (int i = static_cast<int>(controls.size()) - 1; i >= 0; --i) {
        const GuiControl& c = controls[i];
        const bool clickable = c.type == GuiControlType::Button || c.type == GuiControlType::CheckBox ||
                               c.type == GuiControlType::DropDown;
        if (clickable && inside(px, py, c.x, c.y, c.w, c.h))
            return i;
    }
    return HitNone;
}

int GuiDialog::hitList(int px, int py) const
{
    if (openList < 0 || openList >= static_cast<int>(controls.size()) ||
        controls[openList].type != GuiControlType::DropDown)
        return HitNone;
    const GuiControl& list = controls[openList];
    const int n = static_cast<int>(list.items.size());
    const int shown = std::min(list.visibleRows, n);
    const int rh = list.rowHeight;
    const int top = list.y + list.h;
    const int right = list.x + list.w;
    // The arrow column is tested first and only when the list scrolls; within it, the first and
    // last rows are never taken as rows, and they give HitListBody when no arrow shows there.
    if (list.visibleRows < n && right - 15 <= px && px < right - 1) {
        if (top <= py && py < top + rh)
            return firstVisibleRow > 0 ? HitScrollUp : HitListBody;
        if (top + (list.visibleRows - 1) * rh <= py && py < top + list.visibleRows * rh)
            return firstVisibleRow + list.visibleRows < n ? HitScrollDown : HitListBody;
    }
    for (int r = 0; r < shown; ++r)
        if (inside(px, py, list.x + 1, top + r * rh, list.w - 2, rh))
            return firstVisibleRow + r;
    // The border around the rows counts as the list, so a click there does not close it.
    if (inside(px, py, list.x, top - 1, list.w, shown * rh + 2))
        return HitListBody;
    return HitNone;
}

int GuiDialog::updateHover(int px, int py, bool leftHeld)
{
    const int state = leftHeld ? 2 : 1;
    int control = HitNone;
    int row = HitNone;
    if (openList == -1) {
        control = hitControl(px, py);
    } else {
        row = hitList(px, py);
        if (row == HitListBody)
            row = HitNone;
    }
    // Only a change sets dirty, so motion inside one target causes no redraw.
    if (state != mouseState || control != hoveredControl || row != hoveredRow) {
        mouseState = state;
        hoveredControl = control;
        hoveredRow = row;
        dirty = 1;
    }
    return row;
}

// Only sets closed, which run's loop checks after each event; the other hooks do nothing here.
void GuiDialog::onClose() { closed = 1; }
void GuiDialog::onButton(int) {}
void GuiDialog::onKeyDown(int) {}
void GuiDialog::onKeyUp(int) {}
