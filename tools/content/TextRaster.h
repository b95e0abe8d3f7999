#pragma once

#include "tools/content/ImageWriter.h"

#include <string>

// Text rendered with FreeType from a DejaVu font into a one-channel coverage
// picture (for the logo and the credits picture).
class TextRaster {
public:
    explicit TextRaster(const std::string& fontFile);
    ~TextRaster();
    TextRaster(const TextRaster&) = delete;
    TextRaster& operator=(const TextRaster&) = delete;

    bool ok() const { return face_ != nullptr; }
    int width(const std::string& text, int pixelSize);
    // Adds the text's coverage at (x, baseline) into the one-channel picture.
    void draw(Picture& coverage, const std::string& text, int pixelSize, int x, int baseline);

private:
    void* library_ = nullptr;
    void* face_ = nullptr;
};

// Path of a DejaVu font file of the system ("DejaVuSans-Bold.ttf" and so on).
std::string dejaVuFont(const std::string& file);
