/*
 * Tests Material's parsing of .3mt text and MaterialSet's loading of one material per mesh
 * material name, each read from a TestArchive that the test installs with use(). Material::load
 * leaves texture at 0. MaterialSet also computes pre-lit vertex colours when given light values.
 * In the fixture with a GL window, it builds textures from a colour image and an optional mask,
 * shares identical ones and deletes them on release. The GL tests change the globals haveGl14 and
 * antialiasingSetting, which TearDown resets so later tests start from the defaults.
 */
#include "graphics/Material.h"
#include "graphics/MaterialSet.h"

#include "app/GlState.h"
#include "graphics/Mesh.h"
#include "tests/support/GlWindow.h"
#include "tests/support/ImageFixtures.h"
#include "tests/support/TestArchive.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Archive members take their contents as strings, so encoded image bytes are copied in unchanged.
std::string bytes(const std::vector<uint8_t>& v)
{
    return std::string(v.begin(), v.end());
}

struct MaterialCase {
    const char* name;
    // "-" is the marker the loop checks to leave m.3mt out of the archive.
    std::string text;   // file contents; "-" for no file at all
    uint8_t lighting, mipmap, alphaTest, bothSides, envMap;
    std::string textureFile, alphaFile;
    float colour[4];
    int mode;
};

TEST(MaterialLoad, LinesFlagsNamesColourAndMode)
{
    const std::string longName(300, 'n');
    const MaterialCase cases[] = {
        {"no file", "-", 1, 0, 0, 0, 0, "", "", {1, 1, 1, 1}, 0},
        {"empty file", "", 1, 0, 0, 0, 0, "", "", {1, 1, 1, 1}, 0},
        {"empty first line", "\n", 0, 0, 0, 0, 0, "", "", {1, 1, 1, 1}, 0},
        {"comment-only first line", "// lighting\n", 0, 0, 0, 0, 0, "", "", {1, 1, 1, 1}, 0},
        {"every flag", "env_map\tboth_side alpha_test mipmap lighting\r\n", 1, 1, 1, 1, 1, "", "", {1, 1, 1, 1}, 0},
        {"words inside longer words", "lightingx mipmaps env_map_2\n", 0, 0, 0, 0, 0, "", "", {1, 1, 1, 1}, 0},
        {"comment cuts later flags", "lighting // env_map\n", 1, 0, 0, 0, 0, "", "", {1, 1, 1, 1}, 0},
        {"alpha only", "lighting\n0 mask.png\n", 1, 0, 0, 0, 0, "", "mask.png", {1, 1, 1, 1}, 0},
        {"colour only", "lighting\ncolour.jpg 0\n", 1, 0, 0, 0, 0, "colour.jpg", "", {1, 1, 1, 1}, 0},
        {"one token", "lighting\n  paint.png\n", 1, 0, 0, 0, 0, "paint.png", "", {1, 1, 1, 1}, 0},
        {"long names are cut", "lighting\n" + longName + " b.png\n", 1, 0, 0, 0, 0, longName.substr(0, 255), "b.png",
         {1, 1, 1, 1}, 0},
        {"colour", "\n0 0\n0.5 0.25 0 0.75\n", 0, 0, 0, 0, 0, "", "", {0.5f, 0.25f, 0, 0.75f}, 0},
        {"three numbers give white", "\n0 0\n0.5 0.25 0\n", 0, 0, 0, 0, 0, "", "", {1, 1, 1, 1}, 0},
        {"mode", "\n0 0\n1 1 1 1\n2\n", 0, 0, 0, 0, 0, "", "", {1, 1, 1, 1}, 2},
        {"unknown mode kept", "\n0 0\n1 1 1 1\n7\n", 0, 0, 0, 0, 0, "", "", {1, 1, 1, 1}, 7},
        {"mode without a number", "\n0 0\n1 1 1 1\nshadow\n", 0, 0, 0, 0, 0, "", "", {1, 1, 1, 1}, 0},
        {"later lines ignored", "\n0 0\n1 1 1 1\n3\n1\n", 0, 0, 0, 0, 0, "", "", {1, 1, 1, 1}, 3},
    };
    for (const MaterialCase& c : cases) {
        TestArchive::Members members;
        if (c.text != "-")
            members.push_back({"m.3mt", c.text});
        // A second member is always present, so the archive is never empty when m.3mt is left out.
        members.push_back({"other", "x"});
        TestArchive archive(members);
        ASSERT_TRUE(archive.use());
        Material m;
        m.load("m.3mt");
        EXPECT_EQ(m.lighting, c.lighting) << c.name;
        EXPECT_EQ(m.mipmap, c.mipmap) << c.name;
        EXPECT_EQ(m.alphaTest, c.alphaTest) << c.name;
        EXPECT_EQ(m.bothSides, c.bothSides) << c.name;
        EXPECT_EQ(m.envMap, c.envMap) << c.name;
        EXPECT_EQ(m.textureFile, c.textureFile) << c.name;
        EXPECT_EQ(m.alphaFile, c.alphaFile) << c.name;
        for (int i = 0; i < 4; ++i)
            EXPECT_FLOAT_EQ(m.colour[i], c.colour[i]) << c.name << " channel " << i;
        EXPECT_EQ(int(m.mode), c.mode) << c.name;
        // load reads text only; no GL texture is made here.
        EXPECT_EQ(m.texture, 0u) << c.name;
    }
    // An empty name behaves like a missing file: lighting 1 and an opaque colour.
    Material empty;
    empty.load("");
    EXPECT_EQ(empty.lighting, 1);
    EXPECT_FLOAT_EQ(empty.colour[3], 1.0f);
}

// Every vertex sits at the origin because only the normals matter for lighting; names[0] names
// material 0.
Mesh meshWithNormals(const std::vector<Float3>& normals, const std::vector<std::string>& names)
{
    Mesh mesh;
    mesh.vertexCount = uint32_t(normals.size());
    mesh.positions.assign(normals.size(), Float3{});
    mesh.normals = normals;
    mesh.materialNames = names;
    mesh.materialCount = uint32_t(names.size());
    return mesh;
}

TEST(MaterialSetLoad, PreLitVertexColours)
{
    TestArchive archive(TestArchive::Members{{"lit.3mt", "lighting\n"}});
    ASSERT_TRUE(archive.use());
    Mesh mesh = meshWithNormals({{0, 1, 0}, {1, 0, 0}, {0, -1, 0}}, {"", "lit"});
    const float ambient[3] = {0.2f, 0.2f, 0.2f};
    const float diffuse[3] = {1.0f, 1.0f, 0.5f};
    const Float3 light{0, 1, 0};
    MaterialSet set;
    set.load(&mesh, ambient, diffuse, &light);
    // count matches the two material names, the unnamed material 0 included.
    ASSERT_EQ(set.count, 2u);
    EXPECT_EQ(set.mesh, &mesh);
    EXPECT_EQ(set.hasVertexColours, 1);
    // With the light straight up, ambient 0.2 and diffuse 1, 1, 0.5, vertex 0 facing up gets 0.2 +
    // 1 clamped to 1 and 0.2 + 0.5 = 0.7, vertex 1 facing sideways gets ambient only, and vertex 2
    // facing down gets ambient on its front. The back colours use the reversed normal, so vertex
    // 2's back equals vertex 0's front; alpha is 1 throughout.
    const std::vector<float> front{1, 1, 0.7f, 1, 0.2f, 0.2f, 0.2f, 1, 0.2f, 0.2f, 0.2f, 1};
    const std::vector<float> back{0.2f, 0.2f, 0.2f, 1, 0.2f, 0.2f, 0.2f, 1, 1, 1, 0.7f, 1};
    ASSERT_EQ(set.frontColours.size(), 12u);
    for (size_t i = 0; i < 12; ++i) {
        EXPECT_FLOAT_EQ(set.frontColours[i], front[i]) << i;
        EXPECT_FLOAT_EQ(set.backColours[i], back[i]) << i;
    }
    EXPECT_EQ(set.materials[1].lighting, 1);

    // Loading without light values makes no vertex colours.
    MaterialSet unlit;
    unlit.load(&mesh);
    EXPECT_EQ(unlit.hasVertexColours, 0);
    EXPECT_TRUE(unlit.frontColours.empty());
    EXPECT_TRUE(unlit.backColours.empty());
}

// One window for the suite: SDL does not reopen its video driver reliably.
class MaterialSetTextures : public testing::Test {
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
        // Each test needs a working GL context; haveGl14 is true during the test and false again
        // after TearDown.
        ASSERT_TRUE(window.ok());
        haveGl14 = true;
    }
    void TearDown() override
    {
        haveGl14 = false;
        antialiasingSetting = 0;
    }

    // Reads level 0 of a texture back in the given format; channels * pixels must match the
    // texture's size for the buffer to hold the data.
    static std::vector<uint8_t> texture(GLuint name, GLenum format, int channels, int pixels)
    {
        std::vector<uint8_t> out(size_t(channels * pixels));
        glBindTexture(GL_TEXTURE_2D, name);
        glGetTexImage(GL_TEXTURE_2D, 0, format, GL_UNSIGNED_BYTE, out.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        return out;
    }
    // Binds the texture to read one integer parameter, then unbinds it so no binding carries over
    // to the next call.
    static GLint parameter(GLuint name, GLenum which)
    {
        GLint v = 0;
        glBindTexture(GL_TEXTURE_2D, name);
        glGetTexParameteriv(GL_TEXTURE_2D, which, &v);
        glBindTexture(GL_TEXTURE_2D, 0);
        return v;
    }

    static GlWindow* sharedWindow;
    // Every test instance refers to the one window made in SetUpTestSuite.
    GlWindow& window = *sharedWindow;
};

GlWindow* MaterialSetTextures::sharedWindow = nullptr;

// A 2 x 1 RGB picture whose red samples are r0 and r1, with green and blue fixed at 20, 30 and 50,
// 60.
PngSpec rgb2x1(uint16_t r0, uint16_t r1)
{
    PngSpec s;
    s.width = 2;
    s.height = 1;
    s.colourType = 2;
    s.samples = {r0, 20, 30, r1, 50, 60};
    return s;
}

// One row of grey samples, as wide as the list.
PngSpec grey(std::vector<uint16_t> samples)
{
    PngSpec s;
    s.width = int(samples.size());
    s.height = 1;
    s.colourType = 0;
    s.samples = std::move(samples);
    return s;
}

TEST_F(MaterialSetTextures, DecodesCombinesAndSharesTextures)
{
    TestArchive archive(TestArchive::Members{
        {"a.3mt", "lighting\nc.png m.png\n"},
        {"b.3mt", "lighting\nc.png m.png\n"},
        {"c.3mt", "lighting mipmap\nc.png m.png\n"},
        {"d.3mt", "lighting\nphoto.jpg 0\n"},
        {"e.3mt", "lighting\n0 m.png\n"},
        {"f.3mt", "lighting\nc.png missing.png\n"},
        {"g.3mt", "lighting\nmissing.png 0\n"},
        {"h.3mt", "lighting\nphoto.JPG 0\n"},
        {"c.png", bytes(encodePng(rgb2x1(10, 40)))},
        {"m.png", bytes(encodePng(grey({90, 91})))},
        {"photo.jpg", bytes(encodeJpeg(8, 8, 3, std::vector<uint8_t>(8 * 8 * 3, 128)))},
        {"photo.JPG", bytes(encodeJpeg(8, 8, 3, std::vector<uint8_t>(8 * 8 * 3, 128)))},
    });
    ASSERT_TRUE(archive.use());
    // Material name a loads a.3mt from the archive, and so on; material 0 stays unnamed with no
    // texture.
    Mesh mesh = meshWithNormals({}, {"", "a", "b", "c", "d", "e", "f", "g", "h"});
    MaterialSet set;
    set.load(&mesh);
    const std::vector<Material>& m = set.materials;
    ASSERT_EQ(m.size(), 9u);
    EXPECT_EQ(m[0].texture, 0u);
    ASSERT_NE(m[1].texture, 0u);
    EXPECT_EQ(m[2].texture, m[1].texture) << "same files, same mipmap flag";
    EXPECT_NE(m[3].texture, m[1].texture) << "another mipmap flag";
    // A colour file with a mask gives RGBA: the mask's grey values 90 and 91 become the alpha of
    // the two pixels.
    EXPECT_EQ(texture(m[1].texture, GL_RGBA, 4, 2), (std::vector<uint8_t>{10, 20, 30, 90, 40, 50, 60, 91}));
    EXPECT_EQ(parameter(m[3].texture, GL_GENERATE_MIPMAP), GL_TRUE);
    // The JPEG gives an 8 x 8 texture, 64 pixels, read back as RGB.
    const std::vector<uint8_t> photo = texture(m[4].texture, GL_RGB, 3, 64);
    EXPECT_NEAR(photo[0], 128, 2);
    // A mask without a colour file gives an alpha-only texture.
    EXPECT_EQ(texture(m[5].texture, GL_ALPHA, 1, 2), (std::vector<uint8_t>{90, 91}));
    EXPECT_EQ(texture(m[6].texture, GL_RGBA, 4, 2), (std::vector<uint8_t>{10, 20, 30, 255, 40, 50, 60, 255}))
        << "a missing mask leaves alpha 255";
    EXPECT_EQ(m[7].texture, 0u) << "missing colour file";
    EXPECT_EQ(m[8].texture, 0u) << "upper-case .JPG is decoded as PNG and fails";

    // Saved before release so the test can check that the texture name was deleted.
    const GLuint first = m[1].texture;
    set.release();
    EXPECT_FALSE(glIsTexture(first));
    EXPECT_EQ(set.count, 0u);
    EXPECT_TRUE(set.materials.empty());
}

TEST_F(MaterialSetTextures, TreeMaskContrastOnlyWithAntialiasing)
{
    // The samples straddle where the boost reaches its limits: (7 * 37 - 255) / 5 = 0, (7 * 38 -
    // 255) / 5 = 2, (7 * 218 - 255) / 5 = 254 and (7 * 219 - 255) / 5 = 255.
    const std::vector<uint16_t> samples{0, 37, 38, 50, 128, 218, 219, 255};
    TestArchive archive(TestArchive::Members{
        {"tree.3mt", "lighting\ncol.png trees0a.png\n"},
        {"other.3mt", "lighting\ncol.png trees0b.png\n"},
        {"col.png", bytes(encodePng([] {
             PngSpec s;
             s.width = 8;
             s.height = 1;
             s.colourType = 2;
             s.samples.assign(24, 7);
             return s;
         }()))},
        {"trees0a.png", bytes(encodePng(grey(samples)))},
        {"trees0b.png", bytes(encodePng(grey(samples)))},
    });
    ASSERT_TRUE(archive.use());
    Mesh mesh = meshWithNormals({}, {"", "tree", "other"});
    // For example, v = 50 gives (350 - 255) / 5 = 19, and results are held within 0..255.
    const std::vector<uint8_t> boosted{0, 0, 2, 19, 128, 254, 255, 255};   // (7v - 255) / 5
    // Both materials use col.png and differ only in their mask file. With antialiasing on, only
    // the one whose mask is trees0a.png gets the boosted alpha and forced mipmaps; with it off,
    // both keep the raw samples and no mipmaps.
    for (int aa : {0, 1}) {
        antialiasingSetting = aa;
        MaterialSet set;
        set.load(&mesh);
        for (int j : {1, 2}) {
            const std::vector<uint8_t> rgba = texture(set.materials[size_t(j)].texture, GL_RGBA, 4, 8);
            for (size_t i = 0; i < 8; ++i) {
                const uint8_t expect = (aa && j == 1) ? boosted[i] : uint8_t(samples[i]);
                EXPECT_EQ(rgba[i * 4 + 3], expect) << "aa " << aa << " material " << j << " sample " << i;
            }
            const bool forcedMipmaps = aa && j == 1;
            EXPECT_EQ(parameter(set.materials[size_t(j)].texture, GL_GENERATE_MIPMAP), forcedMipmaps ? GL_TRUE : GL_FALSE);
        }
    }
}

} // namespace
