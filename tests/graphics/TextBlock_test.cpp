/*
 * Checks TextBlock layout and drawing against a small hand-made Font and, when its files exist,
 * the game's generated font. init fixes each line's capacity, the line count, size, alignment,
 * font and colour. setText fills each line's vertex and texture coordinate arrays, which the
 * layout tests read back as glyph quads of four vertices. draw, drawColoured and drawScaled render
 * the lines into one shared GL window, and the tests read its pixels; px turns text units into
 * window pixels under the projection the drawing fixture sets.
 */
#include "core/DataFile.h"
#include "graphics/Image.h"
#include "graphics/TextBlock.h"
#include "graphics/Texture.h"
#include "tests/support/GlWindow.h"
#include "tests/support/XServerHold.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace {

// Constructed during static initialisation, before any test runs.
const XServerHold xServerHold;
// Created by the drawing fixture's first SetUpTestSuite and never deleted.
GlWindow* sharedWindow = nullptr;

// Opaque white, the line colour most tests use.
const float white[4] = {1, 1, 1, 1};

// A font as measuring leaves it, with a few hand-made glyphs.
Font testFont()
{
    // Glyph fields as the tests read them: advance, left u, right u, bottom v, top v. Codes 32 to
    // 127 are covered, and the layout test sees replacement glyph 127 drawn for a byte with its
    // high bit set.
    Font font{};
    font.firstCode = 32;
    font.glyphCount = 96;
    font.replacement = 127;
    // Spacing is in size units and added after every glyph, so at size 2 it is -0.04.
    font.spacing = -0.02f;
    font.glyphs[int('A')] = Glyph{1.0f, 0.1f, 0.2f, 0.3f, 0.4f};
    font.glyphs[int('B')] = Glyph{0.5f, 0.5f, 0.6f, 0.7f, 0.8f};
    font.glyphs[127] = Glyph{0.25f, 0.9f, 1.0f, 0.0f, 0.1f};
    return font;
}

// One glyph's extent in text units, read from its quad.
struct Quad {
    float left, right, bottom, top;
};

Quad quadOf(const TextBlock& block, uint32_t line, int slot)
{
    // Each glyph takes 4 vertices of 3 floats: vertex 0 gives left and bottom, vertex 1's x the
    // right edge, vertex 2's y the top.
    const float* v = &block.lines[line].vertices[size_t(slot) * 12];
    return Quad{v[0], v[3], v[1], v[7]};
}

TEST(TextBlockLayout, AlignmentTable)
{
    const Font font = testFont();
    // "AB" at size 2: A spans 2, B 1, each followed by a spacing of -0.04;
    // the width 2.92 includes the last spacing.
    struct Case {
        int hAlign, vAlign;
        float aLeft, bRight, lineBottom, lineTop;
    } const cases[] = {
        {1, 1, 0.0f, 2.96f, 2.0f, 4.0f},
        {0, 0, -1.46f, 1.50f, 0.0f, 2.0f},
        {-1, -1, -2.92f, 0.04f, -2.0f, 0.0f},
        {1, -1, 0.0f, 2.96f, -2.0f, 0.0f},
        {-1, 1, -2.92f, 0.04f, 2.0f, 4.0f},
    };
    for (const Case& c : cases) {
        TextBlock block;
        // Capacity 8 and two lines at size 2, with the case's alignments.
        block.init(8, 2, 2.0f, c.hAlign, c.vAlign, font, white);
        block.setText(0, "AB");
        SCOPED_TRACE(testing::Message() << "hAlign " << c.hAlign << " vAlign " << c.vAlign);
        // Two glyphs of four vertices each.
        ASSERT_EQ(block.lines[0].vertexCount, 8);
        const Quad a = quadOf(block, 0, 0);
        const Quad b = quadOf(block, 0, 1);
        EXPECT_NEAR(a.left, c.aLeft, 1e-5f);
        EXPECT_NEAR(a.right, c.aLeft + 2.0f, 1e-5f);
        // B starts after A's advance plus spacing, 2 - 0.04 = 1.96.
        EXPECT_NEAR(b.left, c.aLeft + 1.96f, 1e-5f);
        EXPECT_NEAR(b.right, c.bRight, 1e-5f);
        EXPECT_EQ(a.bottom, c.lineBottom);
        EXPECT_EQ(a.top, c.lineTop);
        // The second line sits one size lower whatever its content.
        EXPECT_EQ(quadOf(block, 1, 0).top, c.lineBottom);
    }
}

TEST(TextBlockLayout, QuadsCarryGlyphBoxesAtTheTextDepth)
{
    const Font font = testFont();
    TextBlock block;
    block.init(4, 1, 1.0f, 1, 1, font, white);
    block.setText(0, "B\xC3");  // a byte with the high bit set draws glyph 127
    ASSERT_EQ(block.lines[0].vertexCount, 8);
    const float* t = block.lines[0].texCoords.data();
    // For each glyph the corners run bottom-left, bottom-right, top-right, top-left, taking (left
    // u, bottom v), (right u, bottom v), (right u, top v), (left u, top v).
    const float expected[16] = {0.5f, 0.7f, 0.6f, 0.7f, 0.6f, 0.8f, 0.5f, 0.8f,
                                0.9f, 0.0f, 1.0f, 0.0f, 1.0f, 0.1f, 0.9f, 0.1f};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(t[i], expected[i]) << i;
    // B advances 0.5 - 0.02 = 0.48, and the replacement glyph's quad runs 0.25 on from there.
    EXPECT_NEAR(quadOf(block, 0, 1).right, 0.48f + 0.25f, 1e-6f);
    // The z of every vertex is -10.
    for (size_t i = 2; i < block.lines[0].vertices.size(); i += 3)
        EXPECT_EQ(block.lines[0].vertices[i], -10.0f);
}

TEST(TextBlockLayout, LinesAndCapacity)
{
    const Font font = testFont();
    // One setText call: the line it starts at and its text.
    struct Step {
        uint32_t firstLine;
        const char* text;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        // Expected text of the three lines after all steps. Capacity 3 cuts AAAAA to AAA and drops
        // the rest up to the line feed.
        const char* lines[3];
    } const cases[] = {
        {"cut at capacity, next line after the feed", {{0, "AAAAA\nB"}}, {"AAA", "B", ""}},
        {"more lines than remain", {{1, "A\nB\nAB"}}, {"", "A", "B"}},
        {"shorter text keeps later lines", {{0, "AB\nBA\nA"}, {0, "B"}}, {"B", "BA", "A"}},
        {"empty text empties one line", {{0, "AB\nBA\nA"}, {1, ""}}, {"AB", "", "A"}},
        {"trailing feed empties the next line", {{0, "AB\nBA\nA"}, {0, "A\n"}}, {"A", "", "A"}},
        {"line past the end changes nothing", {{0, "AB\nBA"}, {3, "A"}, {7, "B"}}, {"AB", "BA", ""}},
        {"null text is empty", {{0, "AB\nBA"}, {0, nullptr}}, {"", "BA", ""}},
    };
    for (const Case& c : cases) {
        TextBlock block;
        // Capacity 3 characters, three lines, left aligned and hanging below the anchor.
        block.init(3, 3, 1.0f, 1, -1, font, white);
        for (const Step& s : c.steps)
            block.setText(s.firstLine, s.text);
        for (uint32_t i = 0; i < 3; ++i) {
            // Each line keeps the text it shows, and vertexCount is four per kept character.
            EXPECT_STREQ(block.lineText(i), c.lines[i]) << c.name << ", line " << i;
            EXPECT_EQ(block.lines[i].vertexCount, 4 * int(std::string(c.lines[i]).size()))
                << c.name << ", line " << i;
        }
    }
}

TEST(TextBlockLayout, ColoursAndNoGrowthAfterInit)
{
    const Font font = testFont();
    const float grey[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    const float red[4] = {1, 0, 0, 1};
    const float blue[4] = {0, 0, 1, 0.5f};
    TextBlock block;
    // Capacity 2, two lines, centred, grey.
    block.init(2, 2, 1.0f, 0, 0, font, grey);
    // init leaves the anchor at the origin.
    EXPECT_EQ(block.x, 0.0f);
    EXPECT_EQ(block.y, 0.0f);
    EXPECT_EQ(block.lineColour(1)[0], 0.5f);

    block.setLineColour(1, red);
    block.setLineColour(2, blue);  // no such line
    EXPECT_EQ(block.lineColour(0)[0], 0.5f);
    EXPECT_EQ(block.lineColour(1)[0], 1.0f);
    block.setColour(blue);
    for (uint32_t i = 0; i < 2; ++i)
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(block.lineColour(i)[k], blue[k]);

    // init sizes each line's arrays for its capacity, and setText must write into them without
    // reallocating.
    const float* before = block.lines[0].vertices.data();
    block.setText(0, "ABABABABAB\nBBBBBBBBBBBB\nAAAA");
    EXPECT_EQ(block.lines[0].vertices.data(), before);
    // 2 characters x 4 vertices x 3 floats = 24 floats, however long the text.
    EXPECT_EQ(block.lines[0].vertices.size(), 24u);
    // Text past capacity is cut line by line, and the third text line finds no third block line.
    EXPECT_STREQ(block.lineText(0), "AB");
    EXPECT_STREQ(block.lineText(1), "BB");

    TextBlock none;
    // A negative capacity gives lines that take no glyphs.
    none.init(-5, 1, 1.0f, 0, 0, font, grey);
    none.setText(0, "AB");
    EXPECT_EQ(none.lines[0].vertexCount, 0);
}

class TextBlockDrawing : public testing::Test {
protected:
    // One window for the whole run, never closed: closing it unloads the GL
    // driver before the leak check, which then cannot tell its allocations.
    static void SetUpTestSuite()
    {
        if (!sharedWindow)
            sharedWindow = new GlWindow(256, 256);
    }

    void SetUp() override
    {
        ASSERT_TRUE(window.ok());
        // Left texel clear, right texel opaque white: the left half of each
        // glyph quad stays empty.
        const uint8_t texels[8] = {255, 255, 255, 0, 255, 255, 255, 255};
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
        glBindTexture(GL_TEXTURE_2D, 0);

        font = testFont();
        // A now covers the whole 2 x 1 texture, so its left half draws clear and its right half
        // opaque.
        font.glyphs[int('A')] = Glyph{1.0f, 0.0f, 1.0f, 0.0f, 1.0f};
        font.setTexture(texture);

        // Slope 1 at the near plane: eye x at depth 10 maps to x / 10.
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glFrustum(-0.1, 0.1, -0.1, 0.1, 0.1, 100.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_LIGHTING);
        glEnable(GL_TEXTURE_2D);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    // Window pixel of a point in text units: the window spans about +-31.
    static int px(float textUnits) { return int(128.0f + textUnits * 0.319f / 10.0f * 128.0f); }

    // gtest constructs each test's fixture after SetUpTestSuite has made the window.
    GlWindow& window = *sharedWindow;
    GLuint texture = 0;
    // A copy of testFont with A widened, set to this fixture's texture.
    Font font;
};

TEST_F(TextBlockDrawing, ColouredLinesLandWhereLaidOut)
{
    const float red[4] = {1, 0, 0, 1};
    const float green[4] = {0, 1, 0, 1};
    TextBlock block;
    block.init(4, 2, 10.0f, 1, 1, font, red);
    block.setLineColour(1, green);
    block.setText(0, "A\nA");
    // drawColoured draws each line in its own colour.
    block.drawColoured(font.texture);

    // Line 0 spans y 10..20, line 1 y 0..10; each glyph x 0..10.
    const GlWindow::Rgba top = window.pixel(px(7.5f), px(15));
    const GlWindow::Rgba bottom = window.pixel(px(7.5f), px(5));
    EXPECT_EQ(top.r, 255);
    EXPECT_EQ(top.g, 0);
    EXPECT_EQ(bottom.r, 0);
    EXPECT_EQ(bottom.g, 255);
    // The clear half of the glyph, and the space outside the block.
    EXPECT_EQ(window.pixel(px(2.5f), px(15)).r, 0);
    EXPECT_EQ(window.pixel(px(12.5f), px(15)).r, 0);
    EXPECT_EQ(window.pixel(px(7.5f), px(22)).r, 0);

    // drawColoured must leave the modelview's x scale and x offset as SetUp left them.
    GLfloat m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    EXPECT_EQ(m[0], 1.0f);
    EXPECT_EQ(m[12], 0.0f);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
}

TEST_F(TextBlockDrawing, AnchorAndScaleMoveTheBlock)
{
    TextBlock block;
    // Size 20, so the single A is 20 units square.
    block.init(4, 1, 20.0f, 1, 1, font, white);
    block.setText(0, "A");
    block.setPosition(-28.0f, -28.0f);  // now x -28..-8, y -28..-8
    // Only the blue channel is checked against this current colour.
    glColor4f(0, 0, 1, 1);
    block.draw(font.texture);
    // (-12, -20) lies in the glyph's opaque right half, x -18 to -8; (15, 10) is well away from
    // it.
    EXPECT_EQ(window.pixel(px(-12), px(-20)).b, 255);
    EXPECT_EQ(window.pixel(px(15), px(10)).b, 0);
    // draw leaves its transform on the modelview, a scale of 0.319 and the anchor scaled by it,
    // which is what px assumes.
    GLfloat m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    EXPECT_FLOAT_EQ(m[0], 0.319f);
    EXPECT_FLOAT_EQ(m[12], -28.0f * 0.319f);

    glClear(GL_COLOR_BUFFER_BIT);
    block.setPosition(0.0f, 0.0f);
    block.drawScaled(1.4f, font.texture);  // now x 0..28, y 0..28
    // The opaque half now spans x 14 to 28, so x 24 is inside, x 10 is in the clear half and y 29
    // is above the top.
    EXPECT_EQ(window.pixel(px(24), px(24)).b, 255);
    EXPECT_EQ(window.pixel(px(10), px(24)).b, 0);
    EXPECT_EQ(window.pixel(px(24), px(29)).b, 0);
}

// The frame-rate label in the generated game font: ink inside the laid-out
// line, nothing around it.
TEST_F(TextBlockDrawing, GameFontDrawsTheFrameRateLabel)
{
    // The fonts are generated content read from the build directory; the test skips when they are
    // missing.
    const std::string dir = std::string(KAVREL_BUILD_DIR) + "/content/";
    Image colour, alpha;
    // The colour image loads as 4 channels and the alpha image as 1; dataFile is opened, read and
    // closed for each.
    for (auto& [name, image, mode] : {std::tuple<const char*, Image*, int>{"fontd.png", &colour, 4},
                                      {"fonta.png", &alpha, 1}}) {
        if (!dataFile.open((dir + name).c_str(), "rb"))
            GTEST_SKIP() << "no generated content in " << dir;
        image->loadPngMemory(dataFile.data(), dataFile.size(), mode);
        dataFile.close();
    }
    // The alpha image's values replace the colour image's alpha.
    ASSERT_TRUE(colour.setAlphaFrom(alpha));
    Font game{};
    game.measure(16, 6, 32, 38, 34, (dir + "font4b.png").c_str());
    // makeTexture with mipmaps off; a zero name means nothing was uploaded.
    game.setTexture(makeTexture(colour, false));
    ASSERT_NE(game.texture, 0u);

    TextBlock label;
    // Size 8, one line of up to 16 characters, left and bottom aligned at (-28, -4).
    label.init(16, 1, 8.0f, 1, 1, game, white);
    label.setPosition(-28.0f, -4.0f);
    label.setText(0, "60.00 FPS");
    float width = 0.0f;
    // The width as setText lays it out: size times (advance + spacing) for each character, so ink
    // spans x -28 to -28 + width.
    for (const char c : std::string("60.00 FPS"))
        width += 8.0f * (game.glyphs[int(c)].advance + game.spacing);
    // Under 56 units the line ends left of x 28, inside the window's span of about plus or minus
    // 31, so none of it is clipped.
    ASSERT_LT(width, 56.0f);
    glColor4f(1, 1, 1, 1);
    label.draw(game.texture);

    std::vector<uint8_t> red(256 * 256);
    glFinish();
    // Only the red channel is read back; white ink reads above 128.
    glReadPixels(0, 0, 256, 256, GL_RED, GL_UNSIGNED_BYTE, red.data());
    int inside = 0;
    int outside = 0;
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            const bool lit = red[size_t(y) * 256 + size_t(x)] > 128;
            // The box is the laid-out line, 8 units tall from y -4 to 4, widened by half a unit on
            // every side for edge pixels.
            const bool inBox = x >= px(-28.5f) && x <= px(-28.0f + width + 0.5f) && y >= px(-4.5f) && y <= px(4.5f);
            (inBox ? inside : outside) += lit ? 1 : 0;
        }
    EXPECT_GT(inside, 400);
    EXPECT_EQ(outside, 0);
}

}  // namespace
