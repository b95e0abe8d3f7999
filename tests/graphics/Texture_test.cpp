/*
 * Checks makeTexture, makeAlphaTexture and makeCubeMap by uploading small generated images into a
 * shared GL window and reading the textures back: level sizes, texels, filters and the binding
 * left afterwards. makeTexture takes a power-of-two image or a stacked chain of height 2^n - 1,
 * with each smaller level in the rows below the last. The global switches haveGl14 and
 * textureFilterSetting steer its choices. The fixture sets them before each test and resets them
 * after, and tests change them in between.
 */
#include "graphics/Texture.h"

#include "app/GlState.h"
#include "tests/support/GlWindow.h"

#include <GL/glext.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Every byte gets the same value, zero by default.
Image solid(int w, int h, int c, uint8_t value = 0)
{
    Image i;
    i.width = w;
    i.height = h;
    i.channels = c;
    i.pixels.assign(size_t(w) * size_t(h) * size_t(c), value);
    return i;
}

// A stacked chain whose every stored level is filled with 10 x (level + 1).
// Level k occupies the rows after level k - 1.
Image stackedChain(int w0, int h0, int channels)
{
    // Height 2 h0 - 1 holds h0 + h0/2 + ... + 1 rows, for example 8 + 4 + 2 + 1 = 15 for h0 = 8.
    Image image = solid(w0, 2 * h0 - 1, channels, 0);
    int row = 0;
    // Runs while either side is non-zero. For 16 x 8, level 4 would be 1 x 0 and writes no rows.
    // For 1 x 4 the width hits 0 at level 1, so levels 1 and 2 advance the row but write nothing
    // and stay 0.
    for (int k = 0; (w0 >> k) > 0 || (h0 >> k) > 0; ++k) {
        const int w = w0 >> k;
        const int h = h0 >> k;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < channels; ++c)
                    image.pixels[(size_t(row + y) * size_t(w0) + size_t(x)) * size_t(channels) + size_t(c)]
                        = uint8_t(10 * (k + 1) + c);
        row += h;
    }
    return image;
}

struct Level {
    GLint width, height;
};

// Reads each level's size, at most 16 levels, and stops at the first level of width 0.
std::vector<Level> levels2d(GLuint name)
{
    std::vector<Level> out;
    glBindTexture(GL_TEXTURE_2D, name);
    for (GLint k = 0; k < 16; ++k) {
        GLint w = 0, h = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, k, GL_TEXTURE_WIDTH, &w);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, k, GL_TEXTURE_HEIGHT, &h);
        if (w == 0)
            break;
        out.push_back({w, h});
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    return out;
}

// For a cube map, face is the target to query and read; otherwise the texture's own target is
// used.
std::vector<uint8_t> levelPixels(GLenum target, GLuint name, GLint level, GLenum format, int channels, GLenum face = 0)
{
    glBindTexture(target, name);
    const GLenum query = face ? face : target;
    GLint w = 0, h = 0;
    glGetTexLevelParameteriv(query, level, GL_TEXTURE_WIDTH, &w);
    glGetTexLevelParameteriv(query, level, GL_TEXTURE_HEIGHT, &h);
    std::vector<uint8_t> out(size_t(w) * size_t(h) * size_t(channels));
    glGetTexImage(query, level, format, GL_UNSIGNED_BYTE, out.data());
    glBindTexture(target, 0);
    return out;
}

// Stays -1 if the query writes nothing.
GLint boundTexture(GLenum binding)
{
    GLint v = -1;
    glGetIntegerv(binding, &v);
    return v;
}

bool hasExtension(const char* name)
{
    const char* e = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    // A plain substring search of the extension string, false when the string is null.
    return e && std::strstr(e, name);
}

// One window for the suite: SDL does not reopen its video driver reliably.
class TextureTest : public testing::Test {
protected:
    // Kept open until the program exits: closing it unloads the GL driver
    // before the leak check, which can then no longer tell its allocations.
    static void SetUpTestSuite()
    {
        if (!sharedWindow)
            sharedWindow = new GlWindow(64, 64);
    }

    void SetUp() override
    {
        ASSERT_TRUE(window.ok());
        // Each test starts as if GL 1.4 is present, with filter setting 0.
        haveGl14 = true;
        textureFilterSetting = 0;
    }
    void TearDown() override
    {
        // Reset so no later code sees a setting a test changed.
        haveGl14 = false;
        textureFilterSetting = 0;
    }
    // Defined below, outside the class.
    static GlWindow* sharedWindow;
    GlWindow& window = *sharedWindow;
};

GlWindow* TextureTest::sharedWindow = nullptr;

TEST_F(TextureTest, RejectsBadShapesWithoutMakingATexture)
{
    struct Case {
        const char* name;
        Image image;
    };
    // Each shape must give 0 from both the mipmapped and the plain path.
    const Case cases[] = {
        {"width not a power of two", solid(100, 128, 3)},
        {"height neither 2^n nor 2^n - 1", solid(128, 96, 3)},
        {"zero height", solid(128, 0, 3)},
        {"zero width", solid(0, 128, 3)},
        {"one channel", solid(8, 8, 1)},
        {"two channels", solid(8, 8, 2)},
        {"empty image", Image{}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(makeTexture(c.image, false), 0u) << c.name;
        EXPECT_EQ(makeTexture(c.image, true), 0u) << c.name;
    }
    // Three channels are refused for an alpha texture, as is an empty image.
    EXPECT_EQ(makeAlphaTexture(solid(8, 8, 3), false), 0u);
    EXPECT_EQ(makeAlphaTexture(Image{}, false), 0u);
    // Cube maps are refused here for four channels, and for a 4 x 20 image.
    EXPECT_EQ(makeCubeMap(solid(4, 24, 4)), 0u);
    EXPECT_EQ(makeCubeMap(solid(4, 20, 3)), 0u);
    EXPECT_EQ(makeCubeMap(Image{}), 0u);
}

TEST_F(TextureTest, StackedChainLevels)
{
    struct Case {
        const char* name;
        int w0, h0;
        std::vector<Level> expect;
        std::vector<int> fillOfLevel;   // stored level whose value each uploaded level shows
    };
    const Case cases[] = {
        // Like 256 x 511: square levels down to 1 x 1.
        {"square", 8, 8, {{8, 8}, {4, 4}, {2, 2}, {1, 1}}, {0, 1, 2, 3}},
        // Like 512 x 511: the last 1 x 1 level repeats the 2 x 1 level.
        {"wide", 16, 8, {{16, 8}, {8, 4}, {4, 2}, {2, 1}, {1, 1}}, {0, 1, 2, 3, 3}},
        // One pixel wide: every further level shows level 0's first pixels.
        {"one pixel wide", 1, 4, {{1, 4}, {1, 2}, {1, 1}}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Image image = stackedChain(c.w0, c.h0, 3);
        // A height of 2 h0 - 1 marks a stacked chain, so each level is uploaded from its own rows.
        const GLuint name = makeTexture(image, true);
        ASSERT_NE(name, 0u);
        // makeTexture unbinds its texture when it is done.
        EXPECT_EQ(boundTexture(GL_TEXTURE_BINDING_2D), 0);
        const std::vector<Level> got = levels2d(name);
        ASSERT_EQ(got.size(), c.expect.size());
        for (size_t k = 0; k < got.size(); ++k) {
            EXPECT_EQ(got[k].width, c.expect[k].width) << k;
            EXPECT_EQ(got[k].height, c.expect[k].height) << k;
            const std::vector<uint8_t> px = levelPixels(GL_TEXTURE_2D, name, GLint(k), GL_RGB, 3);
            // The uploaded level shows stored level fillOfLevel[k], filled with 10 (level + 1) and
            // 2 more in channel 2.
            const uint8_t v = uint8_t(10 * (c.fillOfLevel[k] + 1));
            for (size_t i = 0; i < px.size(); i += 3) {
                ASSERT_EQ(px[i], v) << "level " << k;
                ASSERT_EQ(px[i + 2], v + 2) << "level " << k;
            }
        }
        glDeleteTextures(1, &name);
    }
}

TEST_F(TextureTest, StackedChainWithoutMipmapsKeepsLevelZero)
{
    // An 8 x 15 RGBA chain with four stored levels.
    const Image image = stackedChain(8, 8, 4);
    for (bool gl14 : {true, false}) {
        haveGl14 = gl14;
        // First mipmaps off with GL 1.4, then mipmaps on without it; both must give a single
        // level.
        const GLuint name = makeTexture(image, !gl14);   // mipmaps not asked, or no GL 1.4
        ASSERT_NE(name, 0u);
        const std::vector<Level> got = levels2d(name);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].width, 8);
        EXPECT_EQ(got[0].height, 8);
        const std::vector<uint8_t> px = levelPixels(GL_TEXTURE_2D, name, 0, GL_RGBA, 4);
        // Level 0 is exactly the image's first 8 rows.
        EXPECT_EQ(px, std::vector<uint8_t>(image.pixels.begin(), image.pixels.begin() + 8 * 8 * 4));
        glBindTexture(GL_TEXTURE_2D, name);
        GLint minFilter = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
        // With one level only, the minification filter has no mipmap part.
        EXPECT_EQ(minFilter, GL_LINEAR);
        glBindTexture(GL_TEXTURE_2D, 0);
        glDeleteTextures(1, &name);
    }
}

TEST_F(TextureTest, PowerOfTwoMipmapsAreGeneratedWithTheChosenFilter)
{
    const Image image = solid(16, 16, 3, 77);
    for (int filter : {0, 1}) {
        // Setting 0 picks the nearest mipmap, setting 1 blends between mipmaps.
        textureFilterSetting = filter;
        const GLuint name = makeTexture(image, true);
        ASSERT_NE(name, 0u);
        glBindTexture(GL_TEXTURE_2D, name);
        GLint generate = 0, minFilter = 0, magFilter = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, &generate);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magFilter);
        glBindTexture(GL_TEXTURE_2D, 0);
        EXPECT_EQ(generate, GL_TRUE);
        EXPECT_EQ(minFilter, filter == 0 ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR);
        EXPECT_EQ(magFilter, GL_LINEAR);
        // 16, 8, 4, 2, 1 makes five generated levels, and a uniform image keeps 77 down to the
        // last.
        EXPECT_EQ(levels2d(name).size(), 5u);
        const std::vector<uint8_t> last = levelPixels(GL_TEXTURE_2D, name, 4, GL_RGB, 3);
        EXPECT_EQ(last, (std::vector<uint8_t>{77, 77, 77}));
        glDeleteTextures(1, &name);
    }
}

TEST_F(TextureTest, AnisotropicFilterAlsoWithoutMipmaps)
{
    if (!hasExtension("GL_EXT_texture_filter_anisotropic"))
        GTEST_SKIP() << "no anisotropic filtering in this OpenGL";
    // Setting 2 asks for the largest anisotropy the driver reports, though this texture has no
    // mipmaps.
    textureFilterSetting = 2;
    GLfloat largest = 0.0f;
    glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &largest);
    const GLuint name = makeTexture(solid(8, 8, 4), false);
    ASSERT_NE(name, 0u);
    glBindTexture(GL_TEXTURE_2D, name);
    GLfloat set = 0.0f;
    glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, &set);
    glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_GT(largest, 1.0f);
    EXPECT_EQ(set, largest);
    glDeleteTextures(1, &name);
}

TEST_F(TextureTest, AlphaTextureAnySizeAndWhiteColour)
{
    // 3 x 5 is not a power of two, and alpha textures accept it.
    Image mask = solid(3, 5, 1);
    for (size_t i = 0; i < mask.pixels.size(); ++i)
        mask.pixels[i] = uint8_t(i * 16);
    // A non-white current colour; after makeAlphaTexture it must read white with alpha 1.
    glColor4f(1.0f, 0.0f, 0.0f, 0.5f);
    const GLuint name = makeAlphaTexture(mask, false);
    ASSERT_NE(name, 0u);
    EXPECT_EQ(boundTexture(GL_TEXTURE_BINDING_2D), 0);
    GLfloat colour[4] = {};
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_EQ(colour[0], 1.0f);
    EXPECT_EQ(colour[1], 1.0f);
    EXPECT_EQ(colour[3], 1.0f);
    glBindTexture(GL_TEXTURE_2D, name);
    GLint format = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    glBindTexture(GL_TEXTURE_2D, 0);
    // One channel stored as alpha only.
    EXPECT_EQ(format, GL_ALPHA);
    EXPECT_EQ(levelPixels(GL_TEXTURE_2D, name, 0, GL_ALPHA, 1), mask.pixels);
    glDeleteTextures(1, &name);

    // A mipmapped alpha texture uses generated mipmaps.
    const GLuint mipmapped = makeAlphaTexture(solid(8, 8, 1, 9), true);
    glBindTexture(GL_TEXTURE_2D, mipmapped);
    GLint generate = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, &generate);
    glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_EQ(generate, GL_TRUE);
    glDeleteTextures(1, &mipmapped);
}

TEST_F(TextureTest, CubeMapFacesInMemoryOrder)
{
    // 2 x 12 RGB holds six 2 x 2 faces stacked, 12 bytes each.
    Image image = solid(2, 12, 3);
    for (int face = 0; face < 6; ++face)
        for (int i = 0; i < 4; ++i)
            for (int c = 0; c < 3; ++c)
                image.pixels[size_t(face * 12 + i * 3 + c)] = uint8_t(40 * face + 10 * c + i);
    const GLuint name = makeCubeMap(image);
    ASSERT_NE(name, 0u);
    EXPECT_EQ(boundTexture(GL_TEXTURE_BINDING_CUBE_MAP), 0);
    // Face order in memory: -x, +x, +y, -y, +z, -z.
    const GLenum faces[6] = {
        GL_TEXTURE_CUBE_MAP_NEGATIVE_X, GL_TEXTURE_CUBE_MAP_POSITIVE_X, GL_TEXTURE_CUBE_MAP_POSITIVE_Y,
        GL_TEXTURE_CUBE_MAP_NEGATIVE_Y, GL_TEXTURE_CUBE_MAP_POSITIVE_Z, GL_TEXTURE_CUBE_MAP_NEGATIVE_Z,
    };
    for (int face = 0; face < 6; ++face) {
        const std::vector<uint8_t> px = levelPixels(GL_TEXTURE_CUBE_MAP, name, 0, GL_RGB, 3, faces[face]);
        EXPECT_EQ(px, std::vector<uint8_t>(image.pixels.begin() + face * 12, image.pixels.begin() + face * 12 + 12))
            << "face " << face;
    }
    // Cube maps clamp to the edge in both directions and filter linearly without mipmaps.
    glBindTexture(GL_TEXTURE_CUBE_MAP, name);
    GLint wrapS = 0, wrapT = 0, minFilter = 0;
    glGetTexParameteriv(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, &wrapS);
    glGetTexParameteriv(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, &wrapT);
    glGetTexParameteriv(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, &minFilter);
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    EXPECT_EQ(wrapS, GL_CLAMP_TO_EDGE);
    EXPECT_EQ(wrapT, GL_CLAMP_TO_EDGE);
    EXPECT_EQ(minFilter, GL_LINEAR);
    glDeleteTextures(1, &name);
}

} // namespace
