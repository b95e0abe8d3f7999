/*
 * Tests composeCredits, which merges a photo and an overlay into a 1024 x 1024 RGB image in which
 * only pure-red overlay pixels show the photo. It also tests makeCreditsTexture, which loads both
 * pictures from the game archive into a GL texture. The first group works on in-memory images,
 * covering edge clamping past the smaller source and black output for empty or malformed sources.
 * The texture test builds a throwaway archive holding a JPEG photo and a PNG overlay, reads the
 * texture back from GL and checks its size, sampling parameters and colours.
 */
#include "frontend/Credits.h"

#include "core/DataFile.h"
#include "tests/support/GlWindow.h"
#include "tests/support/ImageFixtures.h"
#include "tests/support/TestArchive.h"
#include "tests/support/XServerHold.h"

#include <GL/glext.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

const XServerHold xServerHold;

using Rgb = std::array<int, 3>;

// Pixels given in memory order (bottom row first).
Image rgbImage(int w, int h, const std::vector<Rgb>& pixels)
{
    // Nothing checks pixels.size() against w * h, which lets a case build an image whose data is
    // shorter than its stated size.
    Image image;
    image.width = w;
    image.height = h;
    image.channels = 3;
    for (const Rgb& p : pixels)
        for (int c : p)
            image.pixels.push_back(uint8_t(c));
    return image;
}

Rgb pixelAt(const Image& image, int x, int y)
{
    // The index is row-major with three bytes per pixel, so (1, 1) in a 2-wide image starts at
    // byte (1 * 2 + 1) * 3 = 9; there is no bounds check.
    const uint8_t* p = &image.pixels[(size_t(y) * size_t(image.width) + size_t(x)) * 3];
    return {p[0], p[1], p[2]};
}

bool allBlack(const std::vector<uint8_t>& pixels)
{
    for (uint8_t v : pixels)
        if (v != 0)
            return false;
    return true;
}

}  // namespace

TEST(CreditsPicture, OnlyPureRedShowsThePhoto)
{
    const Rgb red{255, 0, 0};
    const Rgb almostRed{254, 0, 0};
    const Rgb redWithBlue{255, 0, 1};
    const Rgb grey{90, 90, 90};
    const Image photo = rgbImage(2, 2, {{10, 20, 30}, {40, 50, 60}, {70, 80, 90}, {100, 110, 120}});
    // Only the first overlay pixel is exactly (255, 0, 0); one step off in red, or any blue,
    // already counts as an overlay colour.
    const Image overlay = rgbImage(2, 2, {red, almostRed, redWithBlue, grey});
    const Image out = composeCredits(photo, overlay);
    ASSERT_EQ(out.width, 1024);
    ASSERT_EQ(out.height, 1024);
    ASSERT_EQ(out.channels, 3);
    ASSERT_EQ(out.pixels.size(), size_t(1024) * 1024 * 3);

    // Memory coordinates: the last column and row repeat to the edges.
    struct Case { int x, y; Rgb expected; };
    // Past column 1 and row 1 the sources repeat their last column and row, so (500, 0) reads
    // overlay (1, 0), which is almost red, and (1023, 1023) reads grey.
    const Case cases[] = {
        {0, 0, {10, 20, 30}}, {1, 0, almostRed}, {0, 1, redWithBlue}, {1, 1, grey},
        {1023, 0, almostRed}, {0, 767, redWithBlue}, {1023, 1023, grey}, {500, 0, almostRed},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pixelAt(out, c.x, c.y), c.expected) << c.x << ", " << c.y;
}

TEST(CreditsPicture, SourcesOfDifferentSizesUseTheSmallerOfEach)
{
    const Rgb red{255, 0, 0};
    // Photo 3 x 1, overlay 2 x 2: columns stop at 1 (overlay), rows at 0 (photo).
    const Image photo = rgbImage(3, 1, {{1, 1, 1}, {2, 2, 2}, {3, 3, 3}});
    const Image overlay = rgbImage(2, 2, {red, red, {7, 7, 7}, {8, 8, 8}});
    const Image out = composeCredits(photo, overlay);
    // (2, 0) clamps to column 1, where the overlay is red, so the photo's (1, 0) shows; (1023,
    // 1023) clamps to (1, 0) the same way.
    EXPECT_EQ(pixelAt(out, 0, 0), (Rgb{1, 1, 1}));
    EXPECT_EQ(pixelAt(out, 2, 0), (Rgb{2, 2, 2}));
    EXPECT_EQ(pixelAt(out, 1023, 1023), (Rgb{2, 2, 2}));
}

TEST(CreditsPicture, EmptyOrUnusableSourcesGiveBlack)
{
    const Image good = rgbImage(1, 1, {{200, 100, 50}});
    Image grey;
    grey.width = 1;
    grey.height = 1;
    grey.channels = 1;
    grey.pixels = {200};
    Image short3 = rgbImage(2, 2, {{255, 0, 0}});  // claims 4 pixels, holds 1
    struct Case { const char* what; Image photo, overlay; };
    // Each case must still yield a full-size image, all black, rather than an empty one.
    const Case cases[] = {
        {"no photo", Image{}, good},
        {"no overlay", good, Image{}},
        {"neither", Image{}, Image{}},
        {"one-channel overlay", good, grey},
        {"overlay shorter than its size", good, short3},
    };
    for (const Case& c : cases) {
        const Image out = composeCredits(c.photo, c.overlay);
        EXPECT_EQ(out.width, 1024) << c.what;
        EXPECT_EQ(out.pixels.size(), size_t(1024) * 1024 * 3) << c.what;
        EXPECT_TRUE(allBlack(out.pixels)) << c.what;
    }
}

namespace {

std::string bytes(const std::vector<uint8_t>& v)
{
    return std::string(v.begin(), v.end());
}

// Holds what readBack learns from GL: the level 0 size, the width of mip level 1 (0 when that
// level is absent) and both wrap modes.
struct Texel {
    std::vector<uint8_t> pixels;
    GLint width = 0, height = 0, level1Width = 0, wrapS = 0, wrapT = 0;
};

Texel readBack(GLuint name)
{
    Texel t;
    glBindTexture(GL_TEXTURE_2D, name);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &t.width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &t.height);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 1, GL_TEXTURE_WIDTH, &t.level1Width);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &t.wrapS);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &t.wrapT);
    // The buffer is sized for tightly packed rows. Pack alignment 1 stops GL from padding each row
    // to four bytes, which would overrun it whenever 3 * width is not a multiple of four.
    t.pixels.resize(size_t(t.width) * size_t(t.height) * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, t.pixels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return t;
}

Rgb texel(const Texel& t, int x, int y)
{
    const uint8_t* p = &t.pixels[(size_t(y) * size_t(t.width) + size_t(x)) * 3];
    return {p[0], p[1], p[2]};
}

// Allows three levels per channel because the photo goes through JPEG and comes back slightly
// changed; the PNG overlay colours are compared exactly.
bool near(const Rgb& a, const Rgb& b)
{
    for (int c = 0; c < 3; ++c)
        if (std::abs(a[size_t(c)] - b[size_t(c)]) > 3)
            return false;
    return true;
}

}  // namespace

// One window for the process; kept open until exit for the leak checker.
TEST(CreditsTexture, ComposesTheArchivePicturesIntoAClampedTexture)
{
    static GlWindow* window = new GlWindow(64, 64);
    ASSERT_TRUE(window->ok());

    // A green photo; the overlay's top file row (memory row 1) is blue, its
    // bottom row red on the left (the window) and white on the right.
    std::vector<uint8_t> photoSamples;
    for (int i = 0; i < 4 * 2; ++i)
        photoSamples.insert(photoSamples.end(), {0, 200, 0});
    PngSpec mask;
    mask.width = 4;
    mask.height = 2;
    // The first PNG row (all blue) is the top of the file and ends up as memory row 1; the second
    // (red, red, white, white) becomes memory row 0.
    mask.samples = {0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 255,
                    255, 0, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    {
        TestArchive archive(TestArchive::Members{
            {"credits1.jpg", bytes(encodeJpeg(4, 2, 3, photoSamples))},
            {"credits1_mask.png", bytes(encodePng(mask))},
        });
        ASSERT_TRUE(archive.use());
        const GLuint name = makeCreditsTexture();
        ASSERT_NE(name, 0u);
        // makeCreditsTexture must close the data file it opened before returning.
        EXPECT_FALSE(dataFile.isOpen);
        const Texel t = readBack(name);
        EXPECT_EQ(t.width, 1024);
        EXPECT_EQ(t.height, 1024);
        EXPECT_EQ(t.level1Width, 0);  // no mipmaps
        EXPECT_EQ(t.wrapS, GL_CLAMP_TO_EDGE);
        EXPECT_EQ(t.wrapT, GL_CLAMP_TO_EDGE);
        // Columns 0 and 1 of memory row 0 are red in the overlay, so the green photo shows there.
        EXPECT_TRUE(near(texel(t, 0, 0), {0, 200, 0}));
        EXPECT_TRUE(near(texel(t, 1, 0), {0, 200, 0}));
        EXPECT_EQ(texel(t, 2, 0), (Rgb{255, 255, 255}));
        // Column 1023 repeats overlay column 3, which is white.
        EXPECT_EQ(texel(t, 1023, 0), (Rgb{255, 255, 255}));
        EXPECT_EQ(texel(t, 0, 1), (Rgb{0, 0, 255}));
        EXPECT_EQ(texel(t, 1023, 1023), (Rgb{0, 0, 255}));
        glDeleteTextures(1, &name);
    }
    {
        // Without the pictures the texture is still made, all black.
        TestArchive archive(TestArchive::Members{{"other.raw", "x"}});
        ASSERT_TRUE(archive.use());
        const GLuint name = makeCreditsTexture();
        ASSERT_NE(name, 0u);
        EXPECT_FALSE(dataFile.isOpen);
        EXPECT_TRUE(allBlack(readBack(name).pixels));
        glDeleteTextures(1, &name);
    }
}
