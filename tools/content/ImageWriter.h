#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Pictures made by the content generator, top row first (as files store them).
struct Picture {
    int width = 0;
    int height = 0;
    int channels = 0;               // 1 grey, 3 RGB, 4 RGBA
    std::vector<uint8_t> pixels;    // width * height * channels, top row first

    Picture() = default;
    Picture(int w, int h, int c) : width(w), height(h), channels(c), pixels(size_t(w) * h * c, 0) {}
    uint8_t* at(int x, int y) { return &pixels[(size_t(y) * width + x) * channels]; }
    const uint8_t* at(int x, int y) const { return &pixels[(size_t(y) * width + x) * channels]; }
};

// Both return false (and leave no partial file behind) on failure.
bool writePng(const std::string& path, const Picture& picture);
bool writeJpeg(const std::string& path, const Picture& picture, int quality = 90);
