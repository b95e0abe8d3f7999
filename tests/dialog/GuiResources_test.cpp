/*
 * Checks the built-in font tables and the surfaces GuiResources builds from them. guiGlyph maps
 * every byte to one of 96 glyphs. guiGlyphOffsets and guiGlyphWidths place each glyph in a single
 * 914 by 17 coverage bitmap, with one empty column between neighbours. build turns that bitmap
 * into a white strip and a black strip whose top byte carries the coverage, plus a tick, an arrow
 * and a corner icon, all as 32-bit surfaces with an alpha mask. release frees them and empties the
 * pixel storage.
 */
#include "dialog/GuiResources.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Reads four bytes per pixel. The test checks that each surface is 32 bits per pixel before
// reading from it.
Uint32 at(const SDL_Surface* s, int x, int y)
{
    const auto* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
    return reinterpret_cast<const Uint32*>(row)[x];
}

TEST(GuiFont, GlyphRuleWidthsAndOffsets)
{
    struct Case { int byte, glyph, offset, width; };
    // Bytes 32 to 126 map to glyph byte - 32, for example 65 to 33. Every other byte, including 0,
    // 1, 31, 127 and 255, maps to glyph 95, which is 9 wide at offset 905, ending exactly at 914.
    for (const Case c : {Case{32, 0, 0, 5}, Case{65, 33, 302, 10}, Case{126, 94, 892, 12},
                         Case{1, 95, 905, 9}, Case{31, 95, 905, 9}, Case{127, 95, 905, 9},
                         Case{255, 95, 905, 9}, Case{0, 95, 905, 9}}) {
        const int g = guiGlyph(static_cast<unsigned char>(c.byte));
        EXPECT_EQ(g, c.glyph) << "byte " << c.byte;
        EXPECT_EQ(guiGlyphOffsets[g], c.offset) << "byte " << c.byte;
        EXPECT_EQ(guiGlyphWidths[g], c.width) << "byte " << c.byte;
    }
    // Each glyph starts one column after the previous one ends. For example, the space is at 0 and
    // 5 wide, so glyph 1 starts at 6.
    for (int i = 0; i + 1 < 96; ++i)
        EXPECT_EQ(guiGlyphOffsets[i + 1], guiGlyphOffsets[i] + guiGlyphWidths[i] + 1) << i;
    EXPECT_EQ(guiGlyphOffsets[95] + guiGlyphWidths[95], guiFontWidth);
    EXPECT_EQ(guiFontWidth, 914);
    EXPECT_EQ(guiFontHeight, 17);
}

TEST(GuiFont, BitmapKeepsTheGlyphMetrics)
{
    const auto cov = [](int x, int y) { return guiFontBitmap[y * guiFontWidth + x]; };
    // The column right after each glyph must have zero coverage in all 17 rows.
    for (int g = 0; g + 1 < 96; ++g)  // the separating columns stay empty
        for (int y = 0; y < guiFontHeight; ++y)
            ASSERT_EQ(cov(guiGlyphOffsets[g] + guiGlyphWidths[g], y), 0) << "gap after glyph " << g;
    for (int y = 0; y < guiFontHeight; ++y)
        for (int x = 0; x < 5; ++x)
            ASSERT_EQ(cov(x, y), 0) << "the space is empty";

    // The hollow box: outline rows 2 and 14, columns 1 and 7 of its cell.
    const int box = guiGlyphOffsets[95];
    // Any nonzero coverage counts as ink here, and the box's ink must be exactly its outline.
    for (int y = 0; y < 17; ++y)
        for (int x = 0; x < 9; ++x) {
            const bool outline = y >= 2 && y <= 14 && x >= 1 && x <= 7 &&
                                 (y == 2 || y == 14 || x == 1 || x == 7);
            EXPECT_EQ(cov(box + x, y) != 0, outline) << x << "," << y;
        }

    // Capitals stand on rows 1 to 12; 'x' starts at row 4; 'g' descends.
    const auto inkRows = [&](char c, int& first, int& last) {
        const int g = guiGlyph(static_cast<unsigned char>(c));
        // Starting values of 99 and -1 stay in place when no pixel of the glyph exceeds 64. The
        // threshold of 64 leaves faint edge pixels out of the ink rows.
        first = 99;
        last = -1;
        for (int y = 0; y < 17; ++y)
            for (int x = 0; x < guiGlyphWidths[g]; ++x)
                if (cov(guiGlyphOffsets[g] + x, y) > 64) {
                    first = std::min(first, y);
                    last = std::max(last, y);
                }
    };
    int first, last;
    inkRows('H', first, last);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(last, 12);
    inkRows('x', first, last);
    EXPECT_EQ(first, 4);
    EXPECT_EQ(last, 12);
    inkRows('g', first, last);
    EXPECT_GE(last, 14);
}

TEST(GuiResources, StripsAndIconsInTheDialogPixelFormat)
{
    GuiResources r;
    r.build();
    for (SDL_Surface* s : {r.whiteStrip, r.blackStrip, r.arrowIcon, r.cornerIcon, r.tickIcon}) {
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->format->BitsPerPixel, 32);
        EXPECT_EQ(s->format->Rmask, 0xFFu);
        EXPECT_EQ(s->format->Amask, 0xFF000000u);
        EXPECT_TRUE(s->flags & SDL_SRCALPHA);
    }
    EXPECT_EQ(r.whiteStrip->w, 914);
    // A pitch of 3656 is 914 × 4, so rows have no padding and pixel i in the loop below lines up
    // with bitmap index i.
    EXPECT_EQ(r.whiteStrip->pitch, 3656);
    // The surface reads straight from whitePixels, so that vector has to keep its storage for as
    // long as the surface is in use.
    EXPECT_EQ(r.whiteStrip->pixels, r.whitePixels.data());  // no copy

    for (int i = 0; i < 914 * 17; ++i) {
        const Uint32 c = guiFontBitmap[i];
        // Coverage goes into the top byte over a white or black colour. For example, coverage 0x80
        // gives 0x80FFFFFF in the white strip and 0x80000000 in the black one.
        ASSERT_EQ(r.whitePixels[i], (c << 24) | 0xFFFFFFu) << i;
        ASSERT_EQ(r.blackPixels[i], c << 24) << i;
    }

    struct Probe { SDL_Surface* icon; int x, y; Uint32 value; };
    for (const Probe p : {Probe{r.tickIcon, 0, 0, 0x00FFFFFF}, Probe{r.tickIcon, 7, 0, 0x4DFFFFFF},
                          Probe{r.tickIcon, 8, 1, 0xFFFFFFFF}, Probe{r.tickIcon, 9, 2, 0x4DFFFFFF},
                          Probe{r.tickIcon, 3, 7, 0xA6FFFFFF}, Probe{r.arrowIcon, 3, 0, 0xA6FFFFFF},
                          Probe{r.arrowIcon, 0, 3, 0xA6FFFFFF}, Probe{r.arrowIcon, 1, 3, 0xFFFFFFFF},
                          Probe{r.arrowIcon, 7, 7, 0x00FFFFFF}, Probe{r.cornerIcon, 0, 0, 0xFF2C2C2C},
                          Probe{r.cornerIcon, 1, 0, 0xFF494949}, Probe{r.cornerIcon, 2, 0, 0xFF545454},
                          Probe{r.cornerIcon, 1, 1, 0xFF414141}, Probe{r.cornerIcon, 2, 2, 0x00000000},
                          Probe{r.cornerIcon, 5, 5, 0xFF2C2C2C}, Probe{r.cornerIcon, 4, 4, 0xFF414141}})
        EXPECT_EQ(at(p.icon, p.x, p.y), p.value) << p.icon->w << "x" << p.icon->h << " at " << p.x << "," << p.y;

    // After release, the surface pointers are null and the pixel vectors are empty.
    r.release();
    EXPECT_EQ(r.whiteStrip, nullptr);
    EXPECT_EQ(r.tickIcon, nullptr);
    EXPECT_TRUE(r.whitePixels.empty());
}

}  // namespace
