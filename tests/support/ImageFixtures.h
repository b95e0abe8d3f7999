#pragma once

#include <cstdint>
#include <vector>

// Small PNG and JPEG files made in memory for decoder and material tests.
// Samples are given top row first, as the files store them.
struct PngSpec {
    int width = 0;
    int height = 0;
    int colourType = 2;               // PNG colour type: 0 grey, 2 RGB, 3 palette, 4 grey+alpha, 6 RGBA
    int bitDepth = 8;
    bool interlaced = false;
    std::vector<uint16_t> samples;    // width * height * samples per pixel (palette: indices)
    std::vector<uint8_t> palette;     // RGB triples for colour type 3
    std::vector<uint8_t> trnsAlpha;   // palette alphas (type 3)
    std::vector<uint16_t> trnsColour; // one grey or three RGB values (types 0 and 2)
};

std::vector<uint8_t> encodePng(const PngSpec& spec);

// Grey (channels 1), RGB (3) or CMYK (4) JPEG at the given quality.
std::vector<uint8_t> encodeJpeg(int width, int height, int channels, const std::vector<uint8_t>& samples,
                                int quality = 100);
