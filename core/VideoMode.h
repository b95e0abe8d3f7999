#pragma once

// A display mode: ordered by width, then height, then fullscreen, so a
// windowed mode sorts right before the full-screen mode of the same size.
struct VideoMode {
    int width = 0;
    int height = 0;
    int fullscreen = 0;  // 0 windowed, 1 full screen

    bool operator==(const VideoMode& o) const
    {
        return width == o.width && height == o.height && fullscreen == o.fullscreen;
    }
    bool operator!=(const VideoMode& o) const { return !(*this == o); }
    bool operator<(const VideoMode& o) const
    {
        if (width != o.width)
            return width < o.width;
        if (height != o.height)
            return height < o.height;
        return fullscreen < o.fullscreen;
    }
};
