/*
 * Creates OpenGL textures from Image data: 2D colour textures with optional mipmaps,
 * single-channel alpha textures and cube maps, and deletes them. Each maker checks the image and
 * returns 0, creating nothing, when it is rejected. Otherwise it binds a new name, uploads, sets
 * filtering from textureFilterSetting and haveGl14, and unbinds before returning. A colour image
 * may carry its own mipmap chain stacked below level 0.
 */
#include "graphics/Texture.h"

#include "graphics/GlGlobals.h"
#include "core/StringUtil.h"

#include <GL/glext.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

bool isPowerOfTwo(uint32_t v)
{
    return v != 0 && (v & (v - 1)) == 0;
}

GLint mipmapMinFilter()
{
    // A filter setting of 0 or less picks the nearest mipmap level, and above that blends two
    // levels. Setting 2 also applies the driver's largest anisotropy when the extension is listed.
    return textureFilterSetting <= 0 ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR;
}

void applyAnisotropy()
{
    if (textureFilterSetting != 2)
        return;
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (!extensions || !containsWord(extensions, "GL_EXT_texture_filter_anisotropic"))
        return;
    GLfloat largest = 1.0f;
    glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &largest);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, largest);
}

// Uploads levels 1.. of a stacked chain whose level 0 (w0 x h0) fills the
// first h0 memory rows.
void uploadStackedLevels(const Image& image, uint32_t w0, uint32_t h0, GLenum format)
{
    // In a stacked image each level is left-aligned at the full row stride w0·channels, in the
    // rows after the previous level, and is packed tightly into scratch before upload. In a 256 x
    // 511 RGB image, level 0 is rows 0-255, level 1 (128 x 128) is rows 256-383, level 2 is rows
    // 384-447, and so on down to 1 x 1.
    const size_t channels = size_t(image.channels);
    const size_t rowBytes = size_t(w0) * channels;
    // A level with a stored side of 0 uploads the first pixels of the level
    // before it; the scratch buffer starts with level 0's first pixels so a
    // chain one pixel wide never reads an empty buffer.
    const size_t scratchPixels = size_t(std::max(w0 >> 1, 1u)) * std::max(h0 >> 1, 1u);
    std::vector<uint8_t> scratch(image.pixels.begin(), image.pixels.begin() + long(scratchPixels * channels));
    size_t row = h0;
    // The loop runs until both halved sides reach zero, so the chain ends at 1 x 1. With w0 = 8
    // and h0 = 2 it uploads 4 x 1, 2 x 1 and 1 x 1, the last two reusing the first pixels of the 4
    // x 1 level.
    for (uint32_t k = 1;; ++k) {
        const uint32_t w = w0 >> k;
        const uint32_t h = h0 >> k;
        for (uint32_t y = 0; y < h && w > 0; ++y)
            std::memcpy(&scratch[size_t(y) * w * channels], &image.pixels[(row + y) * rowBytes], size_t(w) * channels);
        row += h;
        glTexImage2D(GL_TEXTURE_2D, GLint(k), GLint(channels), GLsizei(std::max(w, 1u)), GLsizei(std::max(h, 1u)), 0,
                     format, GL_UNSIGNED_BYTE, scratch.data());
        if ((w >> 1) == 0 && (h >> 1) == 0)
            break;
    }
}

} // namespace

GLuint makeTexture(const Image& image, bool mipmaps)
{
    const uint32_t width = uint32_t(image.width);
    const uint32_t height = uint32_t(image.height);
    // The width must be a power of two. The height must be a power of two for a plain image, or
    // one less for a stacked chain of 2·h0 - 1 rows: 64 x 127 gives a 64 x 64 level 0. Only 3 or 4
    // channels are taken.
    if (image.width <= 0 || image.height <= 0 || !isPowerOfTwo(width)
        || !(isPowerOfTwo(height) || isPowerOfTwo(height + 1)) || (image.channels != 3 && image.channels != 4)
        || image.pixels.size() < size_t(width) * height * size_t(image.channels))
        return 0;

    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    const GLenum format = image.channels == 3 ? GL_RGB : GL_RGBA;
    const bool stacked = !isPowerOfTwo(height);
    const uint32_t levelHeight = stacked ? (height + 1) / 2 : height;

    // With GL 1.4, a plain image has its mipmaps generated by the driver, which needs the
    // parameter set before the upload. A stacked image uploads its own levels. Otherwise only
    // level 0 is uploaded, the top levelHeight rows for a stacked image, with linear filtering.
    if (mipmaps && haveGl14) {
        if (!stacked) {
            glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_TRUE);
            glTexImage2D(GL_TEXTURE_2D, 0, image.channels, GLsizei(width), GLsizei(height), 0, format,
                         GL_UNSIGNED_BYTE, image.pixels.data());
        } else {
            glTexImage2D(GL_TEXTURE_2D, 0, image.channels, GLsizei(width), GLsizei(levelHeight), 0, format,
                         GL_UNSIGNED_BYTE, image.pixels.data());
            uploadStackedLevels(image, width, levelHeight, format);
        }
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmapMinFilter());
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, image.channels, GLsizei(width), GLsizei(levelHeight), 0, format,
                     GL_UNSIGNED_BYTE, image.pixels.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    applyAnisotropy();
    glBindTexture(GL_TEXTURE_2D, 0);
    return name;
}

GLuint makeAlphaTexture(const Image& image, bool mipmaps)
{
    // Only one-channel images are taken, uploaded as GL_ALPHA. Their mipmaps are driver-generated
    // when requested and GL 1.4 is present.
    if (image.channels != 1 || image.width < 0 || image.height < 0
        || image.pixels.size() < size_t(image.width) * size_t(image.height))
        return 0;

    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    const bool withMipmaps = mipmaps && haveGl14;
    if (withMipmaps)
        glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_TRUE);
    else
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA, image.width, image.height, 0, GL_ALPHA, GL_UNSIGNED_BYTE,
                 image.pixels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, withMipmaps ? mipmapMinFilter() : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    applyAnisotropy();
    glBindTexture(GL_TEXTURE_2D, 0);
    return name;
}

GLuint makeCubeMap(const Image& image)
{
    // The image is six w x w RGB faces stacked vertically, in the order of faces, face i starting
    // at byte i·w·w·3; a width of 128 needs 768 rows. Edge clamping keeps linear filtering from
    // blending a face's edge with its opposite edge.
    if (image.channels != 3 || image.width <= 0 || int64_t(image.height) != int64_t(image.width) * 6
        || image.pixels.size() < size_t(image.width) * size_t(image.height) * 3)
        return 0;

    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_CUBE_MAP, name);
    static const GLenum faces[6] = {
        GL_TEXTURE_CUBE_MAP_NEGATIVE_X, GL_TEXTURE_CUBE_MAP_POSITIVE_X, GL_TEXTURE_CUBE_MAP_POSITIVE_Y,
        GL_TEXTURE_CUBE_MAP_NEGATIVE_Y, GL_TEXTURE_CUBE_MAP_POSITIVE_Z, GL_TEXTURE_CUBE_MAP_NEGATIVE_Z,
    };
    const size_t w = size_t(image.width);
    for (size_t i = 0; i < 6; ++i)
        glTexImage2D(faces[i], 0, 3, GLsizei(w), GLsizei(w), 0, GL_RGB, GL_UNSIGNED_BYTE,
                     &image.pixels[i * w * w * 3]);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    return name;
}

void deleteTexture(uint32_t& name)
{
    // The name is zeroed even when it is already 0, so a second call deletes nothing.
    if (name != 0) {
        const GLuint texture = name;
        glDeleteTextures(1, &texture);
    }
    name = 0;
}
