#include "tests/support/GlWindow.h"

#include <SDL/SDL.h>

// SDL stays up until the process ends: quitting it unloads the GL driver
// before the leak checker runs (its leaks then cannot be matched to a
// library), and re-initialising it in one process is unreliable.
GlWindow::GlWindow(int width, int height) : width_(width), height_(height)
{
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) < 0)
        return;
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    const SDL_Surface* screen = SDL_GetVideoSurface();
    const bool reuse = screen && (screen->flags & SDL_OPENGL) && screen->w == width && screen->h == height;
    if (!reuse && !SDL_SetVideoMode(width, height, 32, SDL_OPENGL))
        return;
    glViewport(0, 0, width, height);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    ok_ = true;
}

GlWindow::~GlWindow() = default;

GlWindow::Rgba GlWindow::pixel(int x, int y) const
{
    Rgba p{0, 0, 0, 0};
    glFinish();
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &p);
    return p;
}

void GlWindow::swap() const
{
    SDL_GL_SwapBuffers();
}
