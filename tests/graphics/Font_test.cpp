/*
 * Tests how a font measures glyph boxes from a grey sheet image and maps characters to glyphs.
 * Sheets are built in memory, written by the fixture as grey PNG files under a temporary home, and
 * measured with a grid of cells, a cell size and a box height. Each glyph's advance and texture
 * box is then compared with numbers worked out from the sheet. Missing or truncated files must
 * leave every advance at zero with the shared data file closed. A last test checks that the
 * generated game font's alpha sheet has ink only inside each measured box.
 */
#include "core/DataFile.h"
#include "graphics/Font.h"
#include "graphics/Image.h"
#include "tests/support/ImageFixtures.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A grey sheet, all bright; marks are written by memory row (row 0 is the
// bottom of the picture), as the font measures them.
struct Sheet {
    int width, height;
    std::vector<uint16_t> grey;
    // Every pixel starts at 255, so only marks set later can be dark.
    Sheet(int w, int h) : width(w), height(h), grey(size_t(w) * h, 255) {}
    void set(int column, int memoryRow, uint16_t value)
    {
        // Memory row 0 is stored last: in a 12-row sheet it lands in picture row 11.
        grey[size_t(height - 1 - memoryRow) * width + column] = value;
    }
    void run(int column, int memoryRow, int length, uint16_t value = 0)
    {
        for (int i = 0; i < length; ++i)
            set(column + i, memoryRow, value);
    }
    std::string png() const
    {
        PngSpec spec;
        spec.width = width;
        spec.height = height;
        // PNG colour type 0 writes a single grey channel per pixel.
        spec.colourType = 0;
        spec.samples = grey;
        const std::vector<uint8_t> bytes = encodePng(spec);
        return std::string(bytes.begin(), bytes.end());
    }
};

class FontMeasure : public testing::Test {
protected:
    // Each call rewrites the same sheet.png in the fixture's temporary home and returns its path.
    std::string write(const Sheet& sheet)
    {
        const std::string path = home.root() + "/sheet.png";
        EXPECT_TRUE(TempHome::writeFile(path, sheet.png()));
        return path;
    }
    TempHome home;
};

void expectGlyph(const Font& font, int code, float advance, float uLeft, float uRight, float vBottom,
                 float vTop)
{
    SCOPED_TRACE(testing::Message() << "code " << code);
    const Glyph& g = font.glyphs[code];
    EXPECT_FLOAT_EQ(g.advance, advance);
    EXPECT_FLOAT_EQ(g.uLeft, uLeft);
    EXPECT_FLOAT_EQ(g.uRight, uRight);
    EXPECT_FLOAT_EQ(g.vBottom, vBottom);
    EXPECT_FLOAT_EQ(g.vTop, vTop);
}

TEST_F(FontMeasure, RunsOfDarkPixelsGiveTheGlyphBoxes)
{
    // 4 x 2 cells of 8 x 6 pixels, glyph boxes 5 rows high.
    Sheet sheet(32, 12);
    sheet.run(0, 0, 3);                 // code 32: 3 wide
    sheet.set(8, 0, 64);                // code 33: first pixel too bright
    sheet.run(9, 0, 4);
    sheet.run(16, 0, 8);                // code 34: the whole cell...
    sheet.run(24, 0, 2);                // ...the next cell's run does not add on
    sheet.run(24, 0, 5, 63);            // code 35: 63 still counts as dark
    sheet.run(0, 6, 1);                 // code 36
    sheet.run(8, 1, 6);                 // code 37: a run off the cell's first row is no mark
    sheet.run(24, 6, 7);                // code 39
    Font font{};
    // The grid is 4 by 2 cells of 8 by 6 pixels with 5-row boxes; codes start at 32, so cell n
    // holds code 32 + n.
    font.measure(4, 2, 8, 6, 5, write(sheet).c_str());

    EXPECT_EQ(font.firstCode, 32u);
    EXPECT_EQ(font.glyphCount, 8u);
    EXPECT_EQ(font.replacement, 127);
    // Advances are run lengths over the cell height, so 3 dark pixels in a 6-pixel cell give 0.5;
    // u is divided by the 32-pixel sheet width and v by its 12 rows.
    EXPECT_FLOAT_EQ(font.spacing, -0.02f);
    expectGlyph(font, 32, 3 / 6.0f, 0.0f, 3 / 32.0f, 0.0f, 5 / 12.0f);
    expectGlyph(font, 33, 0.0f, 8 / 32.0f, 8 / 32.0f, 0.0f, 5 / 12.0f);
    expectGlyph(font, 34, 8 / 6.0f, 16 / 32.0f, 24 / 32.0f, 0.0f, 5 / 12.0f);
    expectGlyph(font, 35, 5 / 6.0f, 24 / 32.0f, 29 / 32.0f, 0.0f, 5 / 12.0f);
    // Grid row 1 starts at memory row 6, so its box runs from v = 6/12 to 11/12.
    expectGlyph(font, 36, 1 / 6.0f, 0.0f, 1 / 32.0f, 6 / 12.0f, 11 / 12.0f);
    expectGlyph(font, 37, 0.0f, 8 / 32.0f, 8 / 32.0f, 6 / 12.0f, 11 / 12.0f);
    expectGlyph(font, 39, 7 / 6.0f, 24 / 32.0f, 31 / 32.0f, 6 / 12.0f, 11 / 12.0f);
    EXPECT_FALSE(dataFile.isOpen);
}

TEST_F(FontMeasure, SheetSmallerThanTheGridMeasuresOnlyWhatItHolds)
{
    // The game's grid (16 x 6 cells of 32 x 38) over a 48 x 40 sheet.
    Sheet sheet(48, 40);
    sheet.run(0, 0, 10);
    sheet.run(32, 0, 16);     // cut by the sheet's right edge
    sheet.run(0, 38, 4);      // row 1 starts at memory row 38
    Font font{};
    font.measure(16, 6, 32, 38, 34, write(sheet).c_str());
    // Advances are divided by the 38-pixel cell height, while u and v use the 48 by 40 sheet.
    expectGlyph(font, 32, 10 / 38.0f, 0.0f, 10 / 48.0f, 0.0f, 34 / 40.0f);
    expectGlyph(font, 33, 16 / 38.0f, 32 / 48.0f, 1.0f, 0.0f, 34 / 40.0f);
    // Code 48 is the first cell of the second grid row, 16 codes past 32.
    EXPECT_FLOAT_EQ(font.glyphs[48].advance, 4 / 38.0f);
    // Cells lying wholly outside the sheet keep an all-zero glyph.
    for (int code : {34, 47, 50, 64, 100, 127})
        expectGlyph(font, code, 0, 0, 0, 0, 0);
}

TEST_F(FontMeasure, MissingOrBrokenSheetGivesNoGlyphs)
{
    const std::string broken = home.root() + "/broken.png";
    // Only the first 40 bytes of a valid sheet are written, giving a truncated PNG.
    ASSERT_TRUE(TempHome::writeFile(broken, Sheet(32, 12).png().substr(0, 40)));
    for (const std::string& path : {home.root() + "/absent.png", broken}) {
        Font font{};
        // A preset advance shows that measure clears even the glyphs it cannot fill.
        font.glyphs[65].advance = 3.0f;
        font.measure(16, 6, 32, 38, 34, path.c_str());
        // The count still follows the 16 by 6 grid when there is no usable sheet.
        EXPECT_EQ(font.glyphCount, 96u);
        for (int code = 0; code < 256; ++code)
            EXPECT_EQ(font.glyphs[code].advance, 0.0f) << path << " code " << code;
        EXPECT_FALSE(dataFile.isOpen);
    }
}

TEST(FontGlyphCode, UnmappedCodesUseTheReplacement)
{
    Font font{};
    font.firstCode = 32;
    font.glyphCount = 96;
    font.replacement = 127;
    const struct {
        char c;
        int code;
    } cases[] = {{' ', 32}, {'A', 65}, {'~', 126}, {'\x7f', 127}, {'\x1f', 127},
                 {'\n', 127}, {'\x80', 127}, {'\xff', 127}};
    for (const auto& c : cases)
        EXPECT_EQ(font.glyphCode(c.c), c.code) << int(c.c);
}

// The generated game font: glyphs measured inside their cells and drawn
// only inside their boxes.
TEST(GameFontSheets, GlyphsFitTheirMeasuredBoxes)
{
    const std::string dir = std::string(KAVREL_BUILD_DIR) + "/content/";
    if (!dataFile.open((dir + "fonta.png").c_str(), "rb"))
        GTEST_SKIP() << "no generated content in " << dir;
    Image alpha;
    // Loaded with one channel, so each pixel is one alpha byte and each row has 512 of them.
    alpha.loadPngMemory(dataFile.data(), dataFile.size(), 1);
    dataFile.close();
    ASSERT_EQ(alpha.width, 512);
    ASSERT_EQ(alpha.height, 256);

    Font font{};
    font.measure(16, 6, 32, 38, 34, (dir + "font4b.png").c_str());
    EXPECT_FLOAT_EQ(font.glyphs[int('>')].advance, 20 / 38.0f);
    EXPECT_GT(font.glyphs[int(' ')].advance, 0.0f);
    for (int code = 32; code < 128; ++code) {
        // Cells are 32 wide and 38 high, 16 per row from code 32; for example, code 65 sits at x
        // 32, y 76.
        const int x0 = (code - 32) % 16 * 32;
        const int y0 = (code - 32) / 16 * 38;
        // Turns the advance back into pixels with rounding; '>' must give 20.
        const int n = int(font.glyphs[code].advance * 38.0f + 0.5f);
        EXPECT_GT(n, code == 32 ? 0 : 3) << code;
        EXPECT_LT(n, 32) << code;
        int ink = 0;
        for (int y = y0; y < y0 + 38; ++y) {
            for (int x = x0; x < x0 + 32; ++x) {
                const uint8_t a = alpha.pixels[size_t(y) * 512 + size_t(x)];
                if (a == 0)
                    continue;
                ++ink;
                // Every inked pixel must lie within the advance and the 34-row box.
                ASSERT_TRUE(x < x0 + n && y < y0 + 34) << "code " << code << " at " << x << "," << y;
            }
        }
        EXPECT_EQ(ink > 0, code != 32) << code;
    }
}

}  // namespace
