/*
 * Puts the JPEG and PNG decoders behind the public loaders, reads whole data files into images,
 * and copies a separate mask into an image's alpha.
 */
#include "graphics/Image.h"

#include "core/DataFile.h"

// Resets width, height and channels to zero and drops the pixel storage.
void Image::clear()
{
    *this = Image{};
}

int Image::loadJpegMemory(const uint8_t* data, uint32_t size, int mode)
{
    return decodeJpeg(data, size, mode);
}

int Image::loadPngMemory(const uint8_t* data, uint32_t size, int mode)
{
    return decodePng(data, size, mode);
}

bool Image::setAlphaFrom(const Image& mask)
{
    if (channels != 4 || mask.channels < 1 || mask.width != width || mask.height != height)
        return false;
    const size_t count = size_t(width) * size_t(height);
    // Both buffers must be large enough for every indexed sample before anything is written, so a
    // failed check changes nothing.
    if (pixels.size() < count * 4 || mask.pixels.size() < count * size_t(mask.channels))
        return false;
    for (size_t i = 0; i < count; ++i)
        pixels[i * 4 + 3] = mask.pixels[i * size_t(mask.channels)];
    return true;
}

Image readImageFile(const char* name, bool jpeg, int mode)
{
    Image image;
    // A file that cannot be opened gives an empty image, the same result as a failed decode.
    if (!dataFile.open(name, "rb"))
        return image;
    if (jpeg)
        image.loadJpegMemory(dataFile.data(), dataFile.size(), mode);
    else
        image.loadPngMemory(dataFile.data(), dataFile.size(), mode);
    dataFile.close();
    return image;
}
