/*
 * Wraps one FreeType library and face to measure single-byte strings and rasterise them into
 * one-channel coverage pictures. The constructor loads the font; if either step fails the object
 * stays unusable, and width and draw return at once. The destructor frees the face and then the
 * library. width and draw each set the pixel size first, so calls with different sizes can be
 * mixed.
 */
#include "tools/content/TextRaster.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>

std::string dejaVuFont(const std::string& file)
{
    // Only joins the file name to a fixed directory; whether the file exists is found out when the
    // face is loaded.
    return "/usr/share/fonts/truetype/dejavu/" + file;
}

TextRaster::TextRaster(const std::string& fontFile)
{
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        std::fprintf(stderr, "FreeType cannot start\n");
        return;
    }
    // Stored before the face is tried, so the destructor still frees the library when the font
    // fails to load.
    library_ = library;
    FT_Face face = nullptr;
    if (FT_New_Face(library, fontFile.c_str(), 0, &face) != 0) {
        std::fprintf(stderr, "%s: cannot load the font\n", fontFile.c_str());
        return;
    }
    face_ = face;
}

TextRaster::~TextRaster()
{
    if (face_)
        FT_Done_Face(static_cast<FT_Face>(face_));
    if (library_)
        FT_Done_FreeType(static_cast<FT_Library>(library_));
}

int TextRaster::width(const std::string& text, int pixelSize)
{
    if (!face_)
        return 0;
    FT_Face face = static_cast<FT_Face>(face_);
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixelSize));
    long advance = 0;
    // Each byte is looked up as its own character code, and characters that fail to load add no
    // width.
    for (unsigned char c : text)
        if (FT_Load_Char(face, c, FT_LOAD_DEFAULT) == 0)
            advance += face->glyph->advance.x;
    // Advances are 26.6 fixed point, and the shift drops the fraction: 1000 becomes 15 pixels.
    return int(advance >> 6);
}

void TextRaster::draw(Picture& coverage, const std::string& text, int pixelSize, int x, int baseline)
{
    if (!face_ || coverage.channels != 1)
        return;
    FT_Face face = static_cast<FT_Face>(face_);
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixelSize));
    long penX = long(x) * 64;  // 26.6 fixed point
    for (unsigned char c : text) {
        if (FT_Load_Char(face, c, FT_LOAD_RENDER) != 0)
            continue;
        const FT_GlyphSlot g = face->glyph;
        // left floors the fractional pen position. top uses bitmap_top, the distance from the
        // baseline up to the glyph's top row.
        const int left = int(std::floor(double(penX) / 64.0)) + g->bitmap_left, top = baseline - g->bitmap_top;
        for (unsigned row = 0; row < g->bitmap.rows; ++row)
            for (unsigned col = 0; col < g->bitmap.width; ++col) {
                const int px = left + int(col), py = top + int(row);
                if (px < 0 || py < 0 || px >= coverage.width || py >= coverage.height)
                    continue;
                uint8_t& out = *coverage.at(px, py);
                // Coverage is added to what is already there and saturates at 255, so overlapping
                // glyphs or repeated draws thicken rather than wrap.
                out = uint8_t(std::min(255, int(out) + int(g->bitmap.buffer[row * unsigned(g->bitmap.pitch) + col])));
            }
        // The pen keeps its fraction between glyphs, so rounding does not build up along the
        // string.
        penX += g->advance.x;
    }
}
