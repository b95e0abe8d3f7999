#pragma once

#include "core/VideoMode.h"

#include <SDL/SDL.h>

#include <vector>

// The largest window side X can address.
constexpr int maxWindowSide = 32767;

// Opens the OpenGL window (or full screen) with double buffering, swap control
// from vsync and the multisampling that antialiasingSetting asks for.
// 0 when the window is open, 1 on failure (message printed), which includes
// a side of 0 or less or past maxWindowSide.
int setVideoMode(bool fullscreen, bool vsync, int width, int height);

// Appends the sorted, duplicate-free list of modes that the settings dialog
// offers: every full-screen size the display reports (also windowed), current,
// default and the fixed windowed sizes. A full-screen current mode that the
// display does not report is replaced by the default.
void listVideoModes(std::vector<VideoMode>& out, VideoMode& current, const VideoMode& defaultMode);

// The same with the display's answer given: a null-terminated list of
// rectangles, or null / (SDL_Rect**)-1 for no list.
void listVideoModes(std::vector<VideoMode>& out, SDL_Rect** reported, VideoMode& current,
                    const VideoMode& defaultMode);

// Number of the next screenshot file, "kavrel-scr%.3d.tga" in the pictures folder.
extern int screenshotCounter;

// Writes the current viewport of the read buffer as a TGA file into the
// pictures folder under the first unused number. The main loop calls it
// before the swap, so the back buffer holds the frame just drawn.
void saveScreenshot();
