/*
 * Opens the OpenGL window, builds the mode list the settings dialog offers, and saves screenshots
 * as uncompressed TGA files. setVideoMode reads antialiasingSetting when it sets the GL
 * attributes, so that setting must be chosen first. listVideoModes collects modes in a std::set,
 * so the list comes out in VideoMode's order with duplicates removed. saveScreenshot relies on the
 * pack alignment of 1 set at startup, so pixel rows are read with no padding.
 */
#include "app/Display.h"

#include "app/GlState.h"
#include "core/UserFiles.h"

#include <GL/gl.h>

#include <cstdio>
#include <set>

// Starts at 0 on each run; saveScreenshot skips names that already exist, so the first shot probes
// upward from 000.
int screenshotCounter = 0;

namespace {

// Pixels of the last screenshot; resized on every shot, freed at exit.
std::vector<unsigned char> screenshotPixels;

// Offered as windowed choices whatever the display reports; the third field 0 marks them windowed.
const VideoMode fixedWindowedModes[] = {
    {320, 200, 0},   {320, 240, 0},   {400, 300, 0},   {640, 400, 0},   {640, 480, 0},
    {800, 600, 0},   {1024, 768, 0},  {1152, 720, 0},  {1152, 864, 0},  {1280, 720, 0},
    {1280, 800, 0},  {1280, 960, 0},  {1280, 1024, 0}, {1400, 1050, 0}, {1440, 810, 0},
    {1440, 900, 0},  {1600, 900, 0},  {1600, 1200, 0}, {1920, 1080, 0}, {1920, 1200, 0},
};

void formatScreenshotName(char (&name)[256], int number)
{
    // %.3d pads to at least three digits: 7 gives 007, while 1234 stays 1234.
    std::snprintf(name, sizeof name, "kavrel-scr%.3d.tga", number);
}

bool userPictureExists(const char* name)
{
    // A name counts as taken only when it can be opened for reading, so any failure to open marks
    // it free.
    FILE* f = openUserFile(name, "rb", nullptr, nullptr);
    if (!f)
        return false;
    std::fclose(f);
    return true;
}

void putLe16(unsigned char* p, unsigned v)
{
    // TGA stores 16-bit fields low byte first: 640 is written as 0x80, 0x02.
    p[0] = static_cast<unsigned char>(v & 0xff);
    p[1] = static_cast<unsigned char>((v >> 8) & 0xff);
}

}  // namespace

int setVideoMode(bool fullscreen, bool vsync, int width, int height)
{
    // Fails early when SDL cannot report video information.
    if (!SDL_GetVideoInfo()) {
        std::fprintf(stderr, "Video query failed: %s\n", SDL_GetError());
        return 1;
    }
    // These attributes must be set before SDL_SetVideoMode, which reads them when it creates the
    // context.
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_SWAP_CONTROL, vsync ? 1 : 0);
    if (antialiasingSetting != 0) {
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 1);
        // The setting is a power-of-two exponent: 2 asks for 4 samples.
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 1 << antialiasingSetting);
    }
    Uint32 flags = SDL_OPENGL;
    if (fullscreen)
        flags |= SDL_FULLSCREEN;
    // SDL reads a side of 0 as the desktop's, and X ends the program on one
    // past its 16-bit coordinates; neither is a window the game can draw in.
    const bool drawable = width > 0 && height > 0 && width <= maxWindowSide && height <= maxWindowSide;
    // Stores the error so the shared message below reports it the same way as an SDL failure.
    if (!drawable)
        SDL_SetError("no window of %d x %d pixels", width, height);
    if (!drawable || !SDL_SetVideoMode(width, height, 0, flags)) {
        std::fprintf(stderr, "Video mode set failed: %s\n", SDL_GetError());
        return 1;
    }
    // The viewport covers the whole new window; setStartupGlState later reads its size back.
    glViewport(0, 0, width, height);
    return 0;
}

void listVideoModes(std::vector<VideoMode>& out, VideoMode& current, const VideoMode& defaultMode)
{
    listVideoModes(out, SDL_ListModes(nullptr, SDL_FULLSCREEN | SDL_HWSURFACE), current,
                   defaultMode);
}

void listVideoModes(std::vector<VideoMode>& out, SDL_Rect** reported, VideoMode& current,
                    const VideoMode& defaultMode)
{
    std::set<VideoMode> modes;
    // SDL_ListModes gives null when no mode is available and -1 when any size goes; in both cases
    // only the given and fixed modes remain.
    if (reported && reported != reinterpret_cast<SDL_Rect**>(-1)) {
        for (SDL_Rect** r = reported; *r; ++r) {
            // Each reported size is offered twice, full-screen and windowed.
            modes.insert(VideoMode{(*r)->w, (*r)->h, 0});
            modes.insert(VideoMode{(*r)->w, (*r)->h, 1});
        }
    }
    // Checked before current is inserted: a full-screen choice the display does not list falls
    // back to the default, and the caller sees this through the reference.
    if (current.fullscreen == 1 && modes.count(current) == 0)
        current = defaultMode;
    modes.insert(current);
    modes.insert(defaultMode);
    for (const VideoMode& m : fixedWindowedModes)
        modes.insert(m);
    // Appended after anything out already holds, in the set's order.
    out.insert(out.end(), modes.begin(), modes.end());
}

void saveScreenshot()
{
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    const int w = viewport[2];
    const int h = viewport[3];
    // Three bytes per pixel with no row padding; a viewport of size 0 leaves the buffer empty, and
    // then no file is written.
    screenshotPixels.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 3);
    if (screenshotPixels.empty())
        return;
    // BGR byte order and bottom-up rows are what an uncompressed TGA with the default origin
    // stores, so the pixels are written unchanged.
    glReadPixels(0, 0, w, h, GL_BGR, GL_UNSIGNED_BYTE, screenshotPixels.data());

    // Never overwrite a picture of an earlier run: go on after the last one.
    char name[256];
    formatScreenshotName(name, screenshotCounter);
    while (userPictureExists(name))
        formatScreenshotName(name, ++screenshotCounter);

    if (FILE* f = openUserFile(name, "wb", nullptr, nullptr)) {
        // Image type 2, width, height and bits per pixel are the only non-zero fields of the
        // 18-byte header.
        unsigned char header[18] = {};
        header[2] = 2;  // uncompressed true-colour
        putLe16(header + 12, static_cast<unsigned>(w));
        putLe16(header + 14, static_cast<unsigned>(h));
        // 24 bits per pixel; descriptor byte 17 stays 0, which means no alpha bits and a
        // bottom-left origin.
        header[16] = 24;
        std::fwrite(header, 1, sizeof header, f);
        std::fwrite(screenshotPixels.data(), 1, screenshotPixels.size(), f);
        std::fclose(f);
    }
    // Moves past the name just used even when the file could not be opened, so the next shot
    // probes from the following number.
    ++screenshotCounter;
}
