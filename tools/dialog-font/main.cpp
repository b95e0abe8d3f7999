// Rasterises a TrueType face into the dialog's built-in font bitmap: every
// printable ASCII glyph is fitted into its fixed cell (capitals on rows 1 to
// 12, baseline under row 12) and written as coverage bytes, one bitmap row
// per line, ready to be included into a byte array.
#include "dialog/GuiResources.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const int baselineRow = 13;  // first row below the baseline
const int pixelSize = 16;    // em size that gives 12-pixel capitals

void drawBox(std::vector<unsigned char>& bitmap, int left)
{
    for (int y = 2; y <= 14; ++y)
        for (int x = 1; x <= 7; ++x)
            if (y == 2 || y == 14 || x == 1 || x == 7)
                bitmap[y * guiFontWidth + left + x] = 255;
}

bool drawGlyph(FT_Face face, std::vector<unsigned char>& bitmap, int code, int left, int cellWidth)
{
    FT_Set_Transform(face, nullptr, nullptr);
    if (FT_Load_Char(face, code, FT_LOAD_TARGET_LIGHT))
        return false;
    // Glyphs wider than their cell are squeezed horizontally to fit.
    const long ink = face->glyph->metrics.width;
    const long room = std::max(1, cellWidth - 1) * 64L;
    if (ink > room) {
        FT_Matrix squeeze{static_cast<FT_Fixed>(room * 0x10000L / ink), 0, 0, 0x10000L};
        FT_Set_Transform(face, &squeeze, nullptr);
    }
    if (FT_Load_Char(face, code, FT_LOAD_TARGET_LIGHT | FT_LOAD_RENDER))
        return false;
    const FT_GlyphSlot g = face->glyph;
    const FT_Bitmap& b = g->bitmap;
    const int x0 = left + (cellWidth - static_cast<int>(b.width)) / 2;
    const int y0 = baselineRow - g->bitmap_top;
    for (unsigned row = 0; row < b.rows; ++row) {
        const int y = y0 + static_cast<int>(row);
        if (y < 0 || y >= guiFontHeight)
            continue;
        for (unsigned col = 0; col < b.width; ++col) {
            const int x = x0 + static_cast<int>(col);
            if (x < left || x >= left + cellWidth)
                continue;
            bitmap[y * guiFontWidth + x] = b.buffer[row * b.pitch + col];
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: dialog-font FONT.ttf OUTPUT.inc\n");
        return 2;
    }
    FT_Library lib;
    FT_Face face;
    if (FT_Init_FreeType(&lib) || FT_New_Face(lib, argv[1], 0, &face)) {
        std::fprintf(stderr, "dialog-font: cannot open font %s\n", argv[1]);
        return 1;
    }
    FT_Set_Pixel_Sizes(face, 0, pixelSize);

    std::vector<unsigned char> bitmap(guiFontWidth * guiFontHeight, 0);
    for (int glyph = 1; glyph < 95; ++glyph)  // glyph 0 is the space
        if (!drawGlyph(face, bitmap, glyph + 32, guiGlyphOffsets[glyph], guiGlyphWidths[glyph])) {
            std::fprintf(stderr, "dialog-font: cannot render character %d\n", glyph + 32);
            return 1;
        }
    drawBox(bitmap, guiGlyphOffsets[95]);

    std::FILE* out = std::fopen(argv[2], "w");
    if (!out) {
        std::fprintf(stderr, "dialog-font: cannot write %s\n", argv[2]);
        return 1;
    }
    for (int y = 0; y < guiFontHeight; ++y) {
        for (int x = 0; x < guiFontWidth; ++x)
            std::fprintf(out, "%d,", bitmap[y * guiFontWidth + x]);
        std::fprintf(out, "\n");
    }
    const bool ok = std::fclose(out) == 0;
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
    return ok ? 0 : 1;
}
