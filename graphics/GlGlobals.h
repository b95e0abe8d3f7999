#pragma once

#include <GL/gl.h>
#include <GL/glext.h>

// Process-wide values that start-up fills and the graphics code reads.
extern int antialiasingSetting;    // 0 off, 1 two samples, 2 four samples
extern int textureFilterSetting;   // 0 bilinear, 1 trilinear, 2 anisotropic
extern bool haveGl14;              // OpenGL version is at least 1.4
extern int viewportWidth;
extern int viewportHeight;
extern GLuint checkerTexture;      // 16 x 16 checkerboard alpha texture
extern PFNGLSAMPLECOVERAGEARBPROC sampleCoverageARB;  // null when unsupported
