/*
 * Builds the credits texture by compositing a photo into a mask image on the CPU, then uploads the
 * result to OpenGL. composeCredits works only on Image values, and makeCreditsTexture connects it
 * to the data files and the GL state.
 */
#include "frontend/Credits.h"

#include "graphics/Texture.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>

namespace {

// A source is usable when it is RGB and holds every sample its size claims.
bool usable(const Image& image)
{
    return image.width > 0 && image.height > 0 && image.channels == 3
        && image.pixels.size() >= size_t(image.width) * size_t(image.height) * 3;
}

} // namespace

Image composeCredits(const Image& photo, const Image& overlay)
{
    Image out;
    out.width = creditsSize;
    out.height = creditsSize;
    out.channels = 3;
    out.pixels.assign(size_t(creditsSize) * creditsSize * 3, 0);
    if (!usable(photo) || !usable(overlay))
        return out;

    // Both sources are indexed within the smaller of their sizes. With 800 x 600 sources, x = 900
    // reads column 799, and every row past 599 repeats row 599.
    const int lastX = std::min(photo.width, overlay.width) - 1;
    const int lastY = std::min(photo.height, overlay.height) - 1;
    for (int y = 0; y < creditsSize; ++y) {
        const int sy = std::min(y, lastY);
        for (int x = 0; x < creditsSize; ++x) {
            const int sx = std::min(x, lastX);
            const uint8_t* mask = &overlay.pixels[(size_t(sy) * size_t(overlay.width) + size_t(sx)) * 3];
            const uint8_t* source = mask;
            // Only pure red selects the photo; any other overlay colour, even (254, 0, 0), is
            // copied unchanged.
            if (mask[0] == 255 && mask[1] == 0 && mask[2] == 0)
                source = &photo.pixels[(size_t(sy) * size_t(photo.width) + size_t(sx)) * 3];
            uint8_t* target = &out.pixels[(size_t(y) * creditsSize + size_t(x)) * 3];
            std::copy(source, source + 3, target);
        }
    }
    return out;
}

uint32_t makeCreditsTexture()
{
    const Image photo = readImageFile("credits1.jpg", true, 3);
    const Image overlay = readImageFile("credits1_mask.png", false, 3);
    const Image picture = composeCredits(photo, overlay);
    const GLuint name = makeTexture(picture, false);
    if (name != 0) {
        glBindTexture(GL_TEXTURE_2D, name);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Binding texture 0 again means later GL texture calls cannot change this texture by
        // accident.
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    return name;
}
