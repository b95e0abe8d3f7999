#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A decoded picture: 8-bit samples, rows tightly packed, row 0 in memory is
// the bottom row of the picture (the order OpenGL uploads expect). Empty when
// all zero.
struct Image {
    int32_t width = 0;
    int32_t height = 0;
    int32_t channels = 0;           // 1 grey, 3 RGB, 4 RGBA
    std::vector<uint8_t> pixels;    // width * height * channels

    // Decode a whole JPEG or PNG file held in memory into mode channels (1, 3
    // or 4). Both release the old picture first and leave the Image empty on
    // failure. JPEG: 0 on failure, else 1, plus 4 when the library emitted a
    // message. PNG: 0 on failure, non-zero on success.
    int loadJpegMemory(const uint8_t* data, uint32_t size, int mode);
    int loadPngMemory(const uint8_t* data, uint32_t size, int mode);

    // Copies the first sample of every mask pixel into this image's alpha.
    // False (nothing changed) unless this image has 4 channels, the mask at
    // least one, and both the same size.
    bool setAlphaFrom(const Image& mask);

private:
    int decodeJpeg(const uint8_t* data, uint32_t size, int mode);
    int decodePng(const uint8_t* data, uint32_t size, int mode);
    void clear();
};

// A data file decoded as JPEG or PNG into mode channels; empty when it
// cannot be read or decoded.
Image readImageFile(const char* name, bool jpeg, int mode);

// Larger pictures are refused by the decoders: no texture could hold them,
// and a hostile header must not make a decoder ask for gigabytes.
constexpr uint64_t maxImageBytes = uint64_t(1) << 28;
