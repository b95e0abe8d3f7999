/*
 * Measures the bitmap font's per-character boxes by scanning a one-channel sheet image, and maps
 * characters to the glyphs that were measured. measure resets every glyph before it scans, so a
 * sheet that cannot be read or decoded leaves all glyphs empty.
 */
#include "graphics/Font.h"

#include "core/DataFile.h"
#include "graphics/Image.h"

void Font::measure(int columns, int rows, int cellWidth, int cellHeight, int boxHeight,
                   const char* sheetName)
{
    firstCode = 32;
    spacing = -0.02f;
    replacement = 127;
    // Codes run from 32 and number columns times rows; the count is zero when either is not
    // positive.
    glyphCount = uint32_t(columns > 0 && rows > 0 ? columns * rows : 0);
    for (Glyph& glyph : glyphs)
        glyph = Glyph{};

    Image sheet;
    if (dataFile.open(sheetName, "rb")) {
        // A missing or undecodable sheet leaves the width and height at zero, so the check below
        // returns with every glyph empty.
        sheet.loadPngMemory(dataFile.data(), dataFile.size(), 1);
        dataFile.close();
    }
    const int w = sheet.width;
    const int h = sheet.height;
    if (w <= 0 || h <= 0 || cellWidth <= 0 || cellHeight <= 0
        || sheet.pixels.size() < size_t(w) * size_t(h))
        return;

    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const int code = 32 + r * columns + c;
            // Codes past 255 would index beyond glyphs. For example, 16 columns by 15 rows covers
            // codes 32 to 271, so the scan stops at code 256.
            if (code > 255)
                return;
            const long x0 = long(c) * cellWidth;
            const long y0 = long(r) * cellHeight;
            // Cells outside the sheet get no glyph rather than a box past its edge.
            if (x0 >= w || y0 >= h)
                continue;
            const uint8_t* row = &sheet.pixels[size_t(y0) * size_t(w)];
            int n = 0;
            // A sample of 63 or less counts as dark, and the run never leaves the cell or the
            // sheet.
            while (n < cellWidth && x0 + n < w && row[x0 + n] <= 63)
                ++n;
            Glyph& glyph = glyphs[code];
            // The advance is measured in line heights: a run of 16 in a 32-pixel-high cell gives
            // 0.5.
            glyph.advance = float(n) / float(cellHeight);
            glyph.uLeft = float(x0) / float(w);
            glyph.uRight = float(x0 + n) / float(w);
            glyph.vBottom = float(y0) / float(h);
            glyph.vTop = float(y0 + boxHeight) / float(h);
        }
    }
}

void Font::setTexture(uint32_t name)
{
    texture = name;
}

uint8_t Font::glyphCode(char c) const
{
    const uint8_t code = uint8_t(c);
    // The cast to an unsigned byte makes negative chars compare as codes 128 to 255.
    if (code >= firstCode && code < firstCode + glyphCount)
        return code;
    return replacement;
}
