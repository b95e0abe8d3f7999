#include "tools/content/ContentParts.h"
#include "tools/content/ImageWriter.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>

// The game font: 16 x 6 cells of 32 x 38 pixels for the codes 32 to 127 on
// 512 x 256 sheets. Cell rows count from the bottom of the picture (the
// font reads the sheets bottom row first). In each cell the glyph's width is
// marked in "font4b.png" by a dark run along the cell's bottom row, and the
// glyph is drawn in "fonta.png" (alpha) inside the run's columns and the
// cell's lower 34 rows; "fontd.png" is the white colour under that alpha.

namespace {

const char* const fontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const int sheetWidth = 512;
const int sheetHeight = 256;
const int cellWidth = 32;
const int cellHeight = 38;
const int boxHeight = 34;
const int baseline = 9;   // rows below it hold the descenders
// The menus line up option arrows and table columns with runs of blanks laid
// out for a wide space: twelve blanks must carry the ">" past the end of an
// option bar, which a proportional font's narrow space does not.
const int spaceWidth = 17;

int advancePixels(FT_Face face, unsigned code)
{
    if (FT_Load_Char(face, code, FT_LOAD_DEFAULT) != 0)
        return -1;
    return int((face->glyph->advance.x + 32) >> 6);
}

// The pixel size at which ">" is 20 pixels wide, the width the menus expect.
bool chooseSize(FT_Face face)
{
    for (int size = 20; size <= 30; ++size) {
        if (FT_Set_Pixel_Sizes(face, 0, FT_UInt(size)) == 0 && advancePixels(face, '>') == 20)
            return true;
    }
    return FT_Set_Pixel_Sizes(face, 0, 24) == 0;
}

// Memory row y (0 = bottom of the picture) of a top-row-first picture.
int pictureRow(int memoryRow)
{
    return sheetHeight - 1 - memoryRow;
}

}  // namespace

bool writeFontSheets(const std::string& dir)
{
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, fontPath, 0, &face) != 0
        || !chooseSize(face)) {
        std::fprintf(stderr, "font sheets: cannot load %s\n", fontPath);
        if (library)
            FT_Done_FreeType(library);
        return false;
    }

    Picture marks(sheetWidth, sheetHeight, 1);
    Picture alpha(sheetWidth, sheetHeight, 1);
    Picture colour(sheetWidth, sheetHeight, 3);
    std::fill(marks.pixels.begin(), marks.pixels.end(), uint8_t(255));
    std::fill(colour.pixels.begin(), colour.pixels.end(), uint8_t(255));

    bool ok = true;
    for (unsigned code = 32; code < 128 && ok; ++code) {
        const int x0 = int(code - 32) % 16 * cellWidth;
        const int y0 = int(code - 32) / 16 * cellHeight;
        int width = 0;
        if (FT_Get_Char_Index(face, code) != 0 && FT_Load_Char(face, code, FT_LOAD_RENDER) == 0) {
            const FT_GlyphSlot slot = face->glyph;
            width = std::min(int((slot->advance.x + 32) >> 6), cellWidth - 1);
            if (code == ' ')
                width = spaceWidth;
            const FT_Bitmap& bitmap = slot->bitmap;
            for (int row = 0; row < int(bitmap.rows); ++row) {
                const int y = y0 + baseline + slot->bitmap_top - 1 - row;
                if (y < y0 || y >= y0 + boxHeight)
                    continue;
                for (int column = 0; column < int(bitmap.width); ++column) {
                    const int x = x0 + slot->bitmap_left + column;
                    if (x < x0 || x >= x0 + width)
                        continue;
                    const uint8_t value = bitmap.buffer[row * bitmap.pitch + column];
                    uint8_t* out = alpha.at(x, pictureRow(y));
                    *out = std::max(*out, value);
                }
            }
        } else {
            // No glyph in the face (code 127): a hollow box, drawn for every
            // character the font does not hold.
            width = 14;
            for (int y = y0 + baseline; y < y0 + baseline + 18; ++y)
                for (int x = x0 + 2; x < x0 + 12; ++x) {
                    const bool edge = y < y0 + baseline + 2 || y >= y0 + baseline + 16 || x < x0 + 4
                                   || x >= x0 + 10;
                    if (edge)
                        *alpha.at(x, pictureRow(y)) = 255;
                }
        }
        if (width <= 0)
            ok = false;
        for (int x = x0; x < x0 + width; ++x)
            *marks.at(x, pictureRow(y0)) = 0;
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);

    if (!ok || !writePng(dir + "/font4b.png", marks) || !writePng(dir + "/fontd.png", colour)
        || !writePng(dir + "/fonta.png", alpha)) {
        std::fprintf(stderr, "font sheets: cannot write the font sheets into %s\n", dir.c_str());
        return false;
    }
    return true;
}
