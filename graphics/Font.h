#pragma once

#include <cstdint>

// One character's box: quad width in line heights and its texture rectangle.
struct Glyph {
    float advance = 0.0f;
    float uLeft = 0.0f;
    float uRight = 0.0f;
    float vBottom = 0.0f;
    float vTop = 0.0f;
};

// The game's bitmap font: one texture and a measured box per character code.
struct Font {
    uint32_t texture = 0;
    float spacing = 0.0f;      // added to every advance, in line heights
    Glyph glyphs[256];         // indexed by character code
    uint32_t firstCode = 0;
    uint32_t glyphCount = 0;
    uint8_t replacement = 0;   // glyph drawn for every unmapped code

    // Measures the glyph boxes from a one-channel sheet read through dataFile:
    // each cell's first memory row starts with a dark run as wide as the glyph.
    // Cells the sheet does not cover keep an empty glyph.
    void measure(int columns, int rows, int cellWidth, int cellHeight, int boxHeight,
                 const char* sheetName);
    void setTexture(uint32_t name);
    // The glyph drawn for a character: itself when measured, else the replacement.
    uint8_t glyphCode(char c) const;
};
