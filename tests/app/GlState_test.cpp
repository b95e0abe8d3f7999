/*
 * Checks the OpenGL start-up helpers in a live context. It covers the version test, the base state
 * that setStartupGlState leaves, its multisampling switch and checkerboard texture, and the
 * extension checks that decide the start-up status and may turn antialiasing off. Tests that
 * depend on the shared globals antialiasingSetting, checkerTexture or sampleCoverageARB set them
 * first. Those that change antialiasing put it back to 0 afterwards.
 */
#include "app/GlState.h"

#include "tests/support/GlWindow.h"
#include "tests/support/XServerHold.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

const XServerHold xServerHold;

TEST(VersionAtLeast14, ComparesTheFirstFourBytes)
{
    // Any version from 1.4 up passes; a null, empty or cut-short string such as "1." fails, as
    // does anything below 1.4.
    const struct {
        const char* version;
        bool atLeast;
    } cases[] = {
        {"1.4", true},          {"1.4 Mesa 22.3.6", true}, {"1.5", true},
        {"2.1 Mesa 22.3.6", true}, {"4.5 (Compatibility Profile)", true},
        {"1.3", false},         {"1.3 Mesa", false},       {"1.", false},
        {"", false},            {"0.9", false},            {nullptr, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.atLeast, versionAtLeast14(c.version)) << (c.version ? c.version : "null");
}

TEST(StartupGlState, SetsTheBaseStateAndKeepsTheViewport)
{
    GlWindow window(120, 70);
    ASSERT_TRUE(window.ok());
    // Non-default values are set first, so the checks below show that the call changed them.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glMatrixMode(GL_PROJECTION);
    antialiasingSetting = 0;
    setStartupGlState();

    // The viewport size comes from the window, 120 by 70.
    EXPECT_EQ(120, viewportWidth);
    EXPECT_EQ(70, viewportHeight);
    const struct {
        GLenum name;
        GLint value;
    } integers[] = {
        {GL_PACK_ALIGNMENT, 1}, {GL_UNPACK_ALIGNMENT, 1}, {GL_MATRIX_MODE, GL_MODELVIEW},
        {GL_DEPTH_FUNC, GL_LESS}, {GL_ALPHA_TEST_FUNC, GL_GREATER}, {GL_TEXTURE_BINDING_2D, 0},
    };
    for (const auto& i : integers) {
        // Starting at -1 makes a query that writes nothing fail.
        GLint v = -1;
        glGetIntegerv(i.name, &v);
        EXPECT_EQ(i.value, v) << "state 0x" << std::hex << i.name;
    }
    const struct {
        GLenum cap;
        bool on;
    } caps[] = {
        {GL_CULL_FACE, true}, {GL_DEPTH_TEST, true}, {GL_LIGHT0, true},
        {GL_LIGHTING, true},  {GL_ALPHA_TEST, false},
    };
    for (const auto& c : caps)
        EXPECT_EQ(c.on, glIsEnabled(c.cap) == GL_TRUE) << "capability 0x" << std::hex << c.cap;

    GLfloat alphaRef = 0, depthRange[2] = {-1, -1}, ambient[4], specular[4], material[4];
    glGetFloatv(GL_ALPHA_TEST_REF, &alphaRef);
    glGetFloatv(GL_DEPTH_RANGE, depthRange);
    glGetFloatv(GL_LIGHT_MODEL_AMBIENT, ambient);
    glGetLightfv(GL_LIGHT0, GL_SPECULAR, specular);
    // Back diffuse and front ambient are both read, showing the material is set on both faces.
    glGetMaterialfv(GL_BACK, GL_DIFFUSE, material);
    EXPECT_FLOAT_EQ(0.5f, alphaRef);
    EXPECT_EQ((std::vector<float>{0, 1}), std::vector<float>(depthRange, depthRange + 2));
    EXPECT_EQ((std::vector<float>{0, 0, 0, 1}), std::vector<float>(ambient, ambient + 4));
    EXPECT_EQ((std::vector<float>{0, 0, 0, 1}), std::vector<float>(specular, specular + 4));
    EXPECT_EQ((std::vector<float>{1, 1, 1, 1}), std::vector<float>(material, material + 4));
    glGetMaterialfv(GL_FRONT, GL_AMBIENT, material);
    EXPECT_EQ((std::vector<float>{1, 1, 1, 1}), std::vector<float>(material, material + 4));
}

TEST(StartupGlState, MultisamplingOnlyWhenChosen)
{
    GlWindow window(16, 16);
    ASSERT_TRUE(window.ok());
    for (int setting : {0, 1, 2}) {
        // Disabled before each call, so the state seen afterwards is the one this call set.
        glDisable(GL_MULTISAMPLE_ARB);
        antialiasingSetting = setting;
        setStartupGlState();
        EXPECT_EQ(setting != 0, glIsEnabled(GL_MULTISAMPLE_ARB) == GL_TRUE) << setting;
    }
    antialiasingSetting = 0;
}

TEST(StartupGlState, CheckerboardAlphaTexture)
{
    GlWindow window(32, 32);
    ASSERT_TRUE(window.ok());
    // Cleared so that a nonzero name afterwards shows the call created the texture.
    checkerTexture = 0;
    setStartupGlState();
    ASSERT_NE(0u, checkerTexture);

    glBindTexture(GL_TEXTURE_2D, checkerTexture);
    GLint w = 0, h = 0, format = 0, minFilter = 0, magFilter = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magFilter);
    EXPECT_EQ(16, w);
    EXPECT_EQ(16, h);
    EXPECT_EQ(GL_ALPHA, format);
    EXPECT_EQ(GL_NEAREST, minFilter);
    EXPECT_EQ(GL_NEAREST, magFilter);

    // Prefilled with 7, which matches neither expected value, so any texel left unwritten fails.
    std::vector<unsigned char> texels(16 * 16, 7);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_ALPHA, GL_UNSIGNED_BYTE, texels.data());
    for (int row = 0; row < 16; ++row)
        for (int column = 0; column < 16; ++column)
            ASSERT_EQ((row + column) % 2 ? 255 : 0, texels[size_t(row * 16 + column)])
                << row << "," << column;
    glBindTexture(GL_TEXTURE_2D, 0);
}

TEST(CapabilityChecks, ExtensionWordsDecideStatusAndAntialiasing)
{
    GlWindow window(16, 16);  // glSampleCoverageARB is looked up in a real context
    ASSERT_TRUE(window.ok());
    // Extensions match only as whole words separated by spaces or tabs, so
    // GL_ARB_texture_cube_map_array and GL_ARB_multisampled do not count. A missing cube-map
    // extension gives status 5 and an error, and then nothing is said about multisampling. A
    // missing multisample extension with antialiasing chosen gives a warning and resets
    // antialiasing to 0, with status 0.
    const struct {
        const char* extensions;
        int antialiasing;
        int status;
        int antialiasingAfter;
        const char* message;
    } cases[] = {
        {"GL_ARB_multisample GL_ARB_texture_cube_map", 2, 0, 2, ""},
        {"GL_ARB_texture_cube_map\tGL_ARB_multisample", 1, 0, 1, ""},
        {"GL_ARB_texture_cube_map_array GL_ARB_multisample", 0, 5, 0,
         "Error: Unsupported OpenGL extension GL_ARB_texture_cube_map.\n"},
        {"", 2, 5, 2, "Error: Unsupported OpenGL extension GL_ARB_texture_cube_map.\n"},
        {nullptr, 0, 5, 0, "Error: Unsupported OpenGL extension GL_ARB_texture_cube_map.\n"},
        {"GL_ARB_texture_cube_map GL_ARB_multisampled", 2, 0, 0,
         "Warning: Unsupported OpenGL extension GL_ARB_multisample.\n"},
        {"GL_ARB_texture_cube_map", 1, 0, 0,
         "Warning: Unsupported OpenGL extension GL_ARB_multisample.\n"},
        {"GL_ARB_texture_cube_map", 0, 0, 0, ""},  // not checked without antialiasing
    };
    for (const auto& c : cases) {
        antialiasingSetting = c.antialiasing;
        // Messages go to stderr; they are captured per case to compare the exact text.
        testing::internal::CaptureStderr();
        const int status = checkGlCapabilities(c.extensions);
        EXPECT_EQ(c.message, testing::internal::GetCapturedStderr());
        EXPECT_EQ(c.status, status) << (c.extensions ? c.extensions : "null");
        EXPECT_EQ(c.antialiasingAfter, antialiasingSetting) << (c.extensions ? c.extensions : "null");
    }
    antialiasingSetting = 0;
}

TEST(CapabilityChecks, MesaOffersCubeMapsAndMultisampling)
{
    GlWindow window(16, 16);
    ASSERT_TRUE(window.ok());
    // Reset so that a non-null pointer afterwards shows the check looked the function up.
    sampleCoverageARB = nullptr;
    EXPECT_TRUE(hasCubeMapSupport(glExtensionString()));
    EXPECT_TRUE(hasMultisampleSupport(glExtensionString()));
    EXPECT_NE(nullptr, sampleCoverageARB);
}

TEST(CapabilityChecks, Gl13ContextIsNotTreatedAsGl14)
{
    // Set before the window is made so Mesa creates a 1.3 context, and removed at once so later
    // contexts are unaffected.
    setenv("MESA_GL_VERSION_OVERRIDE", "1.3", 1);
    GlWindow window(16, 16);
    unsetenv("MESA_GL_VERSION_OVERRIDE");
    ASSERT_TRUE(window.ok());
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    ASSERT_NE(nullptr, version);
    // Confirms the override took effect before the version check is judged.
    EXPECT_EQ(0, std::strncmp(version, "1.3", 3)) << version;
    EXPECT_FALSE(versionAtLeast14(version));
}

}  // namespace
