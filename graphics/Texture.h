#pragma once

#include "graphics/Image.h"

#include <GL/gl.h>

// OpenGL textures from decoded pictures. None of them takes over the Image;
// each returns 0 for an image it rejects (before creating anything) and
// leaves its target bound to texture 0.

// 2D RGB or RGBA texture. The width must be a power of two; the height a power
// of two, or one less for a picture holding a stacked mipmap chain.
GLuint makeTexture(const Image& image, bool mipmaps);

// 2D alpha-only texture from a one-channel picture of any size.
GLuint makeAlphaTexture(const Image& image, bool mipmaps);

// Cube map from a three-channel picture of width w and height 6w holding the
// faces -X, +X, +Y, -Y, +Z, -Z in memory order.
GLuint makeCubeMap(const Image& image);

// Deletes the texture if there is one and sets the name to 0.
void deleteTexture(uint32_t& name);
