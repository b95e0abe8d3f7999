#pragma once

#include "dialog/GuiControl.h"
#include "dialog/GuiResources.h"

#include <SDL.h>

#include <string>
#include <vector>

// Hit-test results that are not control or item indices.
constexpr int HitNone = -1;
constexpr int HitScrollUp = -2;
constexpr int HitScrollDown = -3;
constexpr int HitListBody = -4;

// A small modal dialog drawn in software into a 32-bit back buffer.
class GuiDialog {
public:
    GuiDialog();
    GuiDialog(const GuiDialog&) = delete;
    GuiDialog& operator=(const GuiDialog&) = delete;
    ~GuiDialog();

    void setup(int width, int height, const char* caption);

    // Opens the window and runs the modal loop until `closed`. False (with a
    // line on stderr) when the window or its back buffer cannot be made.
    [[nodiscard]] bool run();

    // The pieces of run: open the window, make the back buffer and paint;
    // handle one event.
    bool open();
    void handleEvent(const SDL_Event& event);

    void redraw();
    void drawText(const char* text, int x, int y, int maxWidth);
    void drawTextCentred(const char* text, int centreX, int y);
    int hitControl(int x, int y) const;
    int hitList(int x, int y) const;
    int updateHover(int x, int y, bool leftHeld);

    virtual void onClose();
    virtual void onButton(int index);
    virtual void onKeyDown(int key);
    virtual void onKeyUp(int key);

    int width = 0;
    int height = 0;
    std::string caption;
    SDL_Surface* screen = nullptr;
    SDL_Surface* backBuffer = nullptr;
    std::vector<GuiControl> controls;
    unsigned char lightText = 1;
    int openList = -1;
    int firstVisibleRow = 0;
    int mouseState = 0;
    int hoveredControl = HitNone;
    int hoveredRow = HitNone;
    unsigned char dirty = 0;
    unsigned char closed = 0;
    GuiResources resources;

private:
    void mouseDown(const SDL_MouseButtonEvent& b);
    void mouseUp(const SDL_MouseButtonEvent& b);
    void clampList();
    void showBackBuffer();
};
