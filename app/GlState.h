#pragma once

#include "graphics/GlGlobals.h"


// The current context's GL_EXTENSIONS string, or null.
const char* glExtensionString();
// "GL_ARB_texture_cube_map" is a whole word of the extension string.
bool hasCubeMapSupport(const char* extensions);
// "GL_ARB_multisample" is a whole word of the extension string and
// glSampleCoverageARB can be found; the entry point is kept in
// sampleCoverageARB whenever the word is present.
bool hasMultisampleSupport(const char* extensions);
// The start-up checks: no cube maps prints the error and gives 5; chosen
// antialiasing without multisampling prints the warning and switches
// antialiasingSetting off. 0 when the game can go on.
int checkGlCapabilities(const char* extensions);
// The first four bytes of a GL_VERSION string are not below "1.4" and its
// terminating zero, compared as unsigned bytes. False for null.
bool versionAtLeast14(const char* version);

// The base OpenGL state of the game window, then the checkerboard texture and
// the kept viewport size.
void setStartupGlState();
// 16 x 16 alpha checkerboard (255 where row + column is odd) into checkerTexture.
void makeCheckerTexture();
