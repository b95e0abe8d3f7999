/*
 * Checks SkyDome in the order its calls need: build lays out the dome's rings, texture coordinates
 * and quad indices; placeSun scans a sky image for pure green marker pixels and fills sunQuad,
 * sunTexCoords and sunPresent; draw renders both into a GL window whose pixels are read back. The
 * helpers make a uniformly grey image, paint single marker pixels and read the corners of sunQuad.
 * Each test works out the sun direction it expects from the marker's pixel position. All tests
 * share one static XServerHold and one window pointer, which the drawing fixture fills on first
 * use.
 */
#include "graphics/Float3.h"
#include "graphics/Image.h"
#include "graphics/SkyDome.h"
#include "tests/support/GlWindow.h"
#include "tests/support/XServerHold.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace {

// Constructed during static initialisation, before any test runs.
const XServerHold xServerHold;
// Filled by SkyDomeDrawing::SetUpTestSuite on first use and never deleted.
GlWindow* sharedWindow = nullptr;

const double pi = 3.141592653589793;

// Every byte is 90, so a sky made here has no pixel in the marker colour 0, 255, 0 until paint
// adds one.
Image skyImage(int width, int height, int channels)
{
    Image image;
    image.width = width;
    image.height = height;
    image.channels = channels;
    image.pixels.assign(size_t(width) * height * channels, 90);
    return image;
}

// Writes only the first three channels of the pixel, so a fourth channel keeps its 90; row 0 is
// the first row in memory.
void paint(Image& image, int column, int row, uint8_t r, uint8_t g, uint8_t b)
{
    uint8_t* p = &image.pixels[(size_t(row) * image.width + column) * image.channels];
    p[0] = r;
    p[1] = g;
    p[2] = b;
}

// sunQuad holds four corners of three floats each, and i picks corner 0 to 3.
Float3 corner(const SkyDome& dome, int i)
{
    return Float3{dome.sunQuad[3 * i], dome.sunQuad[3 * i + 1], dome.sunQuad[3 * i + 2]};
}

TEST(SkyDomeBuild, GameDomeGeometry)
{
    SkyDome dome;
    // Radius 10, azimuth 0, 40 columns and 10 rings; each ring repeats its first column at the
    // seam (41 vertices), and one apex vertex closes the top.
    dome.build(10.0f, 0.0f, 40, 10);
    ASSERT_EQ(dome.vertices.size(), 411u * 3);  // 10 rings of 41 and the top
    ASSERT_EQ(dome.texCoords.size(), 411u * 2);
    // Four indices per quad: the 9 bands between rings plus the band up to the apex, each 40 quads
    // wide, give 10 x 40 x 4 = 1600.
    ASSERT_EQ(dome.indexCount, 1600);
    ASSERT_EQ(dome.indices.size(), 1600u);

    // Every vertex, the apex included, lies on the sphere of the build radius.
    for (size_t k = 0; k < 411; ++k) {
        const float* v = &dome.vertices[3 * k];
        EXPECT_NEAR(std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]), 10.0f, 1e-5f) << k;
    }
    // Ring 0 lies 9 degrees below the horizon at the image's bottom row; the
    // rings from 45 degrees up take its top row.
    for (int c = 0; c <= 40; ++c) {
        // -0.05 pi is -9 degrees, so ring 0 sits at height 10 sin(-9 degrees), about -1.56.
        EXPECT_NEAR(dome.vertices[3 * c + 1], 10.0f * std::sin(-0.05 * pi), 1e-5f);
        // u runs from 0 to 1 across the 41 columns, so column 40 repeats column 0's position with
        // u = 1.
        EXPECT_EQ(dome.texCoords[2 * c], float(c) / 40.0f);
        EXPECT_EQ(dome.texCoords[2 * c + 1], 1.0f / 256.0f);
        EXPECT_EQ(dome.texCoords[2 * (c + 41 * 6) + 1], 255.0f / 256.0f);
    }
    // Column 0 faces -z (the seam), column 10 a quarter turn on, towards -x.
    EXPECT_NEAR(dome.vertices[2], -10.0f * std::cos(-0.05 * pi), 1e-5f);
    EXPECT_NEAR(dome.vertices[30], -10.0f * std::cos(-0.05 * pi), 1e-5f);
    // The apex is the last vertex, index 410, straight up at the radius, with texture coordinate
    // (0.5, 1).
    EXPECT_EQ(dome.vertices[3 * 410 + 1], 10.0f);
    EXPECT_EQ(dome.texCoords[2 * 410], 0.5f);
    EXPECT_EQ(dome.texCoords[2 * 410 + 1], 1.0f);

    // The first quad joins columns 0 and 1 of ring 1 to ring 0; the last quad repeats apex index
    // 410, so it collapses to a triangle over ring 9's last two columns.
    const uint16_t first[4] = {41, 42, 1, 0};
    const uint16_t last[4] = {410, 410, 9 * 41 + 40, 9 * 41 + 39};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(dome.indices[i], first[i]);
        EXPECT_EQ(dome.indices[1596 + i], last[i]);
    }
}

TEST(SkyDomeBuild, DomeBeyondSixteenBitIndicesOrWithoutRingsIsEmpty)
{
    // 300 x 300 needs 301 x 300 + 1 = 90301 vertices, more than a 16-bit index can reach; zero
    // columns or zero rings leave nothing to index.
    for (const auto& size : {std::pair<int, int>{300, 300}, {0, 10}, {40, 0}}) {
        SkyDome dome;
        dome.build(10.0f, 0.0f, size.first, size.second);
        EXPECT_EQ(dome.indexCount, 0);
        EXPECT_TRUE(dome.indices.empty());
    }
}

TEST(SkyDomeSun, MarkerPlacesTheSunOnTheDome)
{
    SkyDome dome;
    dome.build(10.0f, 0.0f, 40, 10);
    Image sky = skyImage(512, 128, 3);
    // One marker pixel at column 0, row 0; placeSun uses the pixel's centre, (0.5, 0.5).
    paint(sky, 0, 0, 0, 255, 0);
    dome.placeSun(sky);
    ASSERT_TRUE(dome.sunPresent);

    // Column 0 maps to azimuth pi, which faces -z, and the 512 columns cover a full turn; the 128
    // rows cover elevation 0 to pi/4, starting at row 0.
    const float h = float(pi + 0.5 / 512 * 2 * pi);
    const float e = float(0.5 / 128 * pi / 4);
    // Unit direction from azimuth h and elevation e; the quad's centre should sit at the radius
    // times this vector.
    const Float3 d{std::cos(e) * std::sin(h), std::sin(e), std::cos(h) * std::cos(e)};
    Float3 mid;
    // The mean of the four corners is the quad's centre.
    for (int i = 0; i < 4; ++i) {
        mid.x += corner(dome, i).x / 4;
        mid.y += corner(dome, i).y / 4;
        mid.z += corner(dome, i).z / 4;
    }
    EXPECT_NEAR(mid.x, 10 * d.x, 1e-4f);
    EXPECT_NEAR(mid.y, 10 * d.y, 1e-4f);
    EXPECT_NEAR(mid.z, 10 * d.z, 1e-4f);
    // A 2.4 x 2.4 square touching the dome there.
    for (int i = 0; i < 4; ++i) {
        const Float3 a = corner(dome, i);
        const Float3 b = corner(dome, (i + 1) % 4);
        // Adjacent corners are 2.4 apart, and each corner's offset from the centre is
        // perpendicular to the sun direction.
        EXPECT_NEAR(std::hypot(a.x - b.x, a.y - b.y, a.z - b.z), 2.4f, 1e-4f);
        EXPECT_NEAR((a.x - mid.x) * d.x + (a.y - mid.y) * d.y + (a.z - mid.z) * d.z, 0.0f, 1e-4f);
    }
    // The texture coordinates span the whole sun texture, one corner of the unit square per quad
    // corner.
    const float uv[8] = {0, 0, 1, 0, 1, 1, 0, 1};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(dome.sunTexCoords[i], uv[i]);
}

TEST(SkyDomeSun, MarkerTable)
{
    // Only exactly 0, 255, 0 is a marker, so one unit off in any channel fails; markers are
    // averaged, not grouped, so blobs at (100.5, 10.5) and (300.5, 30.5) give (200.5, 20.5), where
    // no marker lies.
    struct Case {
        const char* name;
        int channels;
        std::vector<std::array<int, 5>> pixels;  // column, row, r, g, b
        bool sun;
        double column, row;                      // mean marker position
    } const cases[] = {
        {"no marker", 3, {}, false, 0, 0},
        {"nearly green", 3, {{10, 10, 0, 254, 0}, {20, 10, 1, 255, 0}, {30, 10, 0, 255, 1}}, false, 0, 0},
        {"one-channel image", 1, {}, false, 0, 0},
        {"fourth channel ignored", 4, {{100, 20, 0, 255, 0}}, true, 100.5, 20.5},
        {"two blobs meet between them", 3, {{100, 10, 0, 255, 0}, {300, 30, 0, 255, 0}}, true, 200.5, 20.5},
        {"many markers", 3, {{0, 0, 0, 255, 0}, {1, 0, 0, 255, 0}, {0, 1, 0, 255, 0}, {1, 1, 0, 255, 0}},
         true, 1.0, 1.0},
    };
    for (const Case& c : cases) {
        SkyDome dome;
        // Azimuth 90 degrees here, unlike the other tests.
        dome.build(10.0f, 90.0f, 40, 10);
        // A sun from the sky before must not stay behind.
        Image previous = skyImage(512, 128, 3);
        paint(previous, 5, 5, 0, 255, 0);
        dome.placeSun(previous);
        ASSERT_TRUE(dome.sunPresent);

        // paint writes three channels, so images with fewer channels stay unpainted.
        Image sky = skyImage(512, 128, c.channels);
        if (c.channels >= 3)
            for (const auto& p : c.pixels)
                paint(sky, p[0], p[1], uint8_t(p[2]), uint8_t(p[3]), uint8_t(p[4]));
        dome.placeSun(sky);
        EXPECT_EQ(dome.sunPresent, c.sun) << c.name;
        if (!c.sun)
            continue;
        // The azimuth of 90 degrees turns the sun a quarter further.
        const float h = float(c.column / 512 * 2 * pi + pi + pi / 2);
        const float e = float(c.row / 128 * pi / 4);
        Float3 mid;
        for (int i = 0; i < 4; ++i) {
            mid.x += corner(dome, i).x / 4;
            mid.y += corner(dome, i).y / 4;
            mid.z += corner(dome, i).z / 4;
        }
        EXPECT_NEAR(mid.x, 10 * std::cos(e) * std::sin(h), 1e-4f) << c.name;
        EXPECT_NEAR(mid.y, 10 * std::sin(e), 1e-4f) << c.name;
        EXPECT_NEAR(mid.z, 10 * std::cos(h) * std::cos(e), 1e-4f) << c.name;
    }
}

TEST(SkyDomeSun, ShortPixelBufferGivesNoSun)
{
    SkyDome dome;
    dome.build(10.0f, 0.0f, 40, 10);
    Image sky = skyImage(64, 64, 3);
    paint(sky, 0, 0, 0, 255, 0);
    // Cut to 100 bytes, far below 64 x 64 x 3. placeSun finds no sun even though the marker's
    // bytes at the start remain.
    sky.pixels.resize(100);
    dome.placeSun(sky);
    EXPECT_FALSE(dome.sunPresent);
}

class SkyDomeDrawing : public testing::Test {
protected:
    // One window for the whole run, never closed: closing it unloads the GL
    // driver before the leak check, which then cannot tell its allocations.
    static void SetUpTestSuite()
    {
        // Only the first call creates the window.
        if (!sharedWindow)
            sharedWindow = new GlWindow(256, 256);
    }

    void SetUp() override
    {
        ASSERT_TRUE(window.ok());
        // A 4 x 4 pure blue RGB sky, so any sky pixel drawn reads 0, 0, 255.
        const uint8_t blue[4 * 4 * 3] = {0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 255,
                                         0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 255,
                                         0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 255};
        // A 2 x 2 fully opaque alpha texture; with the default texture environment the sun then
        // shows in the current colour, white.
        const uint8_t opaque[4] = {255, 255, 255, 255};
        GLuint names[2];
        glGenTextures(2, names);
        glBindTexture(GL_TEXTURE_2D, names[0]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        // Internal format 3 is the legacy component count for RGB.
        glTexImage2D(GL_TEXTURE_2D, 0, 3, 4, 4, 0, GL_RGB, GL_UNSIGNED_BYTE, blue);
        glBindTexture(GL_TEXTURE_2D, names[1]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA, 2, 2, 0, GL_ALPHA, GL_UNSIGNED_BYTE, opaque);
        glBindTexture(GL_TEXTURE_2D, 0);

        // The texture names are assigned after build, and draw uses them.
        dome.build(10.0f, 0.0f, 40, 10);
        dome.skyTexture = names[0];
        dome.sunTexture = names[1];

        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // Near plane 0.1 with half-width 0.1 gives a 90 degree view, so the tangent of an angle
        // times 128 is its pixel offset from the window centre.
        glFrustum(-0.1, 0.1, -0.1, 0.1, 0.1, 100.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        // The image's middle column lies at +z: turn round to face it.
        glRotatef(180.0f, 0.0f, 1.0f, 0.0f);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_LIGHTING);
        glEnable(GL_CULL_FACE);  // the dome and the sun face the eye inside
        glEnable(GL_TEXTURE_2D);
        glColor3f(1, 1, 1);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    // gtest constructs each test's fixture after SetUpTestSuite has run, so the pointer is set by
    // then.
    GlWindow& window = *sharedWindow;
    SkyDome dome;
};

TEST_F(SkyDomeDrawing, SunSpriteSitsAtTheMarkersDirection)
{
    // Markers around the middle column, just above the horizon (e = pi / 256).
    Image sky = skyImage(64, 64, 3);
    // Columns 31 to 32 and rows 0 to 1 of 64 x 64 average to (32, 1): azimuth half a turn past pi
    // is 2 pi, facing +z, and elevation is 1/64 of pi/4, which is pi/256.
    for (int row = 0; row < 2; ++row)
        for (int column = 31; column <= 32; ++column)
            paint(sky, column, row, 0, 255, 0);
    dome.placeSun(sky);
    ASSERT_TRUE(dome.sunPresent);
    dome.draw();

    // tan(pi / 256) is 0.0123: the sun's centre is 1.6 pixels above the middle
    // and it reaches 0.12 (15 pixels) to every side.
    const GlWindow::Rgba sun = window.pixel(128, 130);
    EXPECT_EQ(sun.r, 255);
    EXPECT_EQ(sun.g, 255);
    EXPECT_EQ(sun.b, 255);
    // These points lie 30 px above, 38 px to either side and 19 px below the sun's centre, plus
    // one far corner; all are outside its 15 px half-size and must show blue sky.
    for (const auto& p : {std::pair<int, int>{128, 160}, {90, 130}, {170, 130}, {128, 111}, {20, 240}}) {
        const GlWindow::Rgba s = window.pixel(p.first, p.second);
        EXPECT_EQ(s.r, 0) << p.first << "," << p.second;
        EXPECT_EQ(s.b, 255) << p.first << "," << p.second;
    }
    // draw must leave blending and the vertex array switched off when it returns.
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
}

TEST_F(SkyDomeDrawing, SkyWithoutMarkersHasNoSun)
{
    // An unmarked sky leaves sunPresent false, so the window centre shows blue sky, not a white
    // sun.
    dome.placeSun(skyImage(64, 64, 3));
    dome.draw();
    const GlWindow::Rgba s = window.pixel(128, 130);
    EXPECT_EQ(s.r, 0);
    EXPECT_EQ(s.b, 255);
}

}  // namespace
