#pragma once

#include <GL/gl.h>

#include <cstdint>

// A real SDL OpenGL window for drawing tests (under Xvfb with Mesa in CI).
// Opens (or reuses) the process's one window; SDL stays up for the process.
class GlWindow {
public:
    GlWindow(int width = 256, int height = 256);
    ~GlWindow();
    GlWindow(const GlWindow&) = delete;
    GlWindow& operator=(const GlWindow&) = delete;

    bool ok() const { return ok_; }
    int width() const { return width_; }
    int height() const { return height_; }

    // RGBA of the back-buffer pixel at (x, y), y counted from the bottom.
    struct Rgba { uint8_t r, g, b, a; };
    Rgba pixel(int x, int y) const;
    void swap() const;

private:
    bool ok_ = false;
    int width_ = 0;
    int height_ = 0;
};
