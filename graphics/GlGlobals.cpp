/*
 * Defines the graphics globals, each starting at zero, false or null.
 */
#include "graphics/GlGlobals.h"

int antialiasingSetting = 0;
int textureFilterSetting = 0;
bool haveGl14 = false;
int viewportWidth = 0;
int viewportHeight = 0;
GLuint checkerTexture = 0;
PFNGLSAMPLECOVERAGEARBPROC sampleCoverageARB = nullptr;
