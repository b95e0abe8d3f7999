#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

// The built-in dialog font: 96 glyphs side by side, one coverage byte per
// pixel, rows top to bottom, one empty column between glyphs.
extern const int guiFontWidth;   // 914
extern const int guiFontHeight;  // 17
extern const unsigned char guiFontBitmap[];
extern const int guiGlyphWidths[96];
extern const int guiGlyphOffsets[96];

// Glyph of a text byte: 32..126 map to 0..94, everything else to the box 95.
int guiGlyph(unsigned char b);

// The font as white and black alpha strips and the three icons, all 32-bit
// surfaces with red in the lowest byte and alpha in the highest.
struct GuiResources {
    std::vector<std::uint32_t> whitePixels;
    SDL_Surface* whiteStrip = nullptr;
    std::vector<std::uint32_t> blackPixels;
    SDL_Surface* blackStrip = nullptr;
    SDL_Surface* arrowIcon = nullptr;
    SDL_Surface* cornerIcon = nullptr;
    SDL_Surface* tickIcon = nullptr;

    void build();
    void release();
};
