/*
 * Checks the current context's version and extensions at start-up and sets the base GL state.
 * runGame calls checkGlCapabilities before setStartupGlState, so a cleared antialiasingSetting
 * keeps multisampling off. setStartupGlState also builds the checkerboard texture and keeps the
 * viewport size.
 */
#include "app/GlState.h"

#include "core/StringUtil.h"

#include <SDL/SDL.h>

#include <cstdio>

const char* glExtensionString()
{
    return reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
}

bool hasCubeMapSupport(const char* extensions)
{
    // A null string, as given when no context is current, counts as unsupported.
    return extensions && containsWord(extensions, "GL_ARB_texture_cube_map");
}

bool hasMultisampleSupport(const char* extensions)
{
    if (!extensions || !containsWord(extensions, "GL_ARB_multisample"))
        return false;
    // Fetched through SDL because the ARB entry point is looked up at run time; a failed lookup
    // stores null.
    sampleCoverageARB =
        reinterpret_cast<PFNGLSAMPLECOVERAGEARBPROC>(SDL_GL_GetProcAddress("glSampleCoverageARB"));
    return sampleCoverageARB != nullptr;
}

int checkGlCapabilities(const char* extensions)
{
    if (!hasCubeMapSupport(extensions)) {
        std::fputs("Error: Unsupported OpenGL extension GL_ARB_texture_cube_map.\n", stderr);
        // 5 is the exit status that runGame passes on.
        return 5;
    }
    if (antialiasingSetting != 0 && !hasMultisampleSupport(extensions)) {
        std::fputs("Warning: Unsupported OpenGL extension GL_ARB_multisample.\n", stderr);
        // Cleared before setStartupGlState reads the setting, so GL_MULTISAMPLE_ARB is not enabled
        // later.
        antialiasingSetting = 0;
    }
    return 0;
}

bool versionAtLeast14(const char* version)
{
    if (!version)
        return false;
    // For example, "1.3.1" stops at '3' below '4' and gives false; "2.1" stops at '2' above '1';
    // "1.4" matches through the zero; and "1.4.2" differs at '.' against zero. The last three give
    // true.
    static const unsigned char least[4] = {'1', '.', '4', 0};
    // Byte by byte, stopping after a terminating zero, so a short string is
    // never read past its end.
    for (int i = 0; i < 4; ++i) {
        const unsigned char c = static_cast<unsigned char>(version[i]);
        if (c != least[i])
            return c > least[i];
        if (c == 0)
            break;
    }
    return true;
}

void setStartupGlState()
{
    // A byte alignment lets the three-byte screenshot rows and the 16-wide alpha texture pass with
    // no row padding.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    GLint viewport[4] = {0, 0, 0, 0};
    // At this point the viewport is the full window that setVideoMode set; its size is kept at the
    // end.
    glGetIntegerv(GL_VIEWPORT, viewport);
    glMatrixMode(GL_MODELVIEW);
    const GLfloat white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    const GLfloat black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    // A white material with black specular and black global ambient leaves light 0's own ambient
    // and diffuse terms as the only lighting.
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, white);
    glLightfv(GL_LIGHT0, GL_SPECULAR, black);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, black);
    if (antialiasingSetting != 0)
        glEnable(GL_MULTISAMPLE_ARB);
    glEnable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // The alpha test itself is switched on per material.
    glAlphaFunc(GL_GREATER, 0.5f);
    glEnable(GL_LIGHT0);
    glEnable(GL_LIGHTING);
    glDepthRange(0.0, 1.0);
    makeCheckerTexture();
    viewportWidth = viewport[2];
    viewportHeight = viewport[3];
}

void makeCheckerTexture()
{
    unsigned char texels[16 * 16];
    // (row + column) & 1 alternates per texel: (0,0) is 0 and (0,1) is 255.
    for (int row = 0; row < 16; ++row)
        for (int column = 0; column < 16; ++column)
            texels[row * 16 + column] = ((row + column) & 1) ? 255 : 0;
    glGenTextures(1, &checkerTexture);
    glBindTexture(GL_TEXTURE_2D, checkerTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA, 16, 16, 0, GL_ALPHA, GL_UNSIGNED_BYTE, texels);
    // Nearest filtering keeps the squares' edges hard when the texture is scaled.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // Unbinds so that later texture calls cannot change the checkerboard.
    glBindTexture(GL_TEXTURE_2D, 0);
}
