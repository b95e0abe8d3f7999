// PNG decoding from memory through libpng 1.6 with a bounded read function.
#include "graphics/Image.h"

#include <cstring>
#include <new>

#include <png.h>

namespace {

// Read cursor over the caller's buffer; position never passes size.
struct PngMemoryReader {
    const uint8_t* data = nullptr;
    uint32_t size = 0;
    uint32_t position = 0;
};

// Fatal library errors jump to the setjmp in runDecode; the message is dropped.
void pngError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void pngWarning(png_structp, png_const_charp) {}

// Delivers exactly length bytes or raises an error. The 64-bit sum keeps position plus length from
// wrapping.
void pngReadMemory(png_structp png, png_bytep destination, png_size_t length)
{
    PngMemoryReader* reader = static_cast<PngMemoryReader*>(png_get_io_ptr(png));
    if (uint64_t(reader->position) + length > reader->size)
        png_error(png, "user(r): unexpected end of stream");
    std::memcpy(destination, reader->data + reader->position, length);
    reader->position += uint32_t(length);
}

// Buffers that must be released after a jump back from the library; they live
// in the caller's frame so the jump skips no destructor.
struct PngBuffers {
    // Row pointers into the target picture, one per image row.
    std::vector<png_bytep> rows;
    // A full-channel copy, used only when a coloured PNG is decoded to one channel.
    std::vector<uint8_t> temporary;
};

bool runDecode(png_structp png, png_infop info, PngMemoryReader& reader, int mode,
               Image& image, PngBuffers& buffers)
{
    if (setjmp(png_jmpbuf(png)))
        return false;

    png_set_read_fn(png, &reader, pngReadMemory);
    png_read_info(png, info);

    const int bitDepth = png_get_bit_depth(png, info);
    const int colourType = png_get_color_type(png, info);
    // Bit depths 1, 2 and 4 are unpacked to one byte per sample.
    if (bitDepth < 8)
        png_set_packing(png);
    // Palettes and low-depth grey expand to 8-bit samples, and a tRNS chunk becomes an alpha
    // channel.
    if (mode == 1 || mode == 3 || mode == 4) {
        if (colourType == PNG_COLOR_TYPE_PALETTE || (colourType == PNG_COLOR_TYPE_GRAY && bitDepth <= 7)
            || png_get_valid(png, info, PNG_INFO_tRNS))
            png_set_expand(png);
        if (mode == 3)
            png_set_strip_alpha(png);
        // For mode 4, RGB gets an alpha of 255 after each pixel; grey stays one channel here and
        // is widened after reading.
        if (mode == 4 && colourType != PNG_COLOR_TYPE_GRAY)
            png_set_filler(png, 255, PNG_FILLER_AFTER);
    } else {
        png_error(png, "user(r): unsupported mode");
    }
    png_read_update_info(png, info);

    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    const int channels = png_get_channels(png, info);
    const size_t rowBytes = png_get_rowbytes(png, info);
    // Anything still not 8 bits, such as 16-bit samples, is refused.
    if (png_get_bit_depth(png, info) != 8)
        png_error(png, "user(r): unsupported bit or pixel depth");
    // The channel counts each mode accepts after the transforms: mode 1 takes 1, 3 or 4 and
    // reduces them, mode 3 takes grey or RGB, and mode 4 takes grey or RGBA.
    const bool allowed = mode == 1 ? (channels == 1 || channels == 3 || channels == 4)
                       : mode == 3 ? (channels == 1 || channels == 3)
                                   : (channels == 1 || channels == 4);
    if (!allowed)
        png_error(png, "user(r): unsupported bit or pixel depth");
    // Checks one byte per sample. For example, width 100 with 3 channels must give 300 row bytes.
    if (width == 0 || rowBytes / width != size_t(channels))
        png_error(png, "user(r): bit depth is not matching the row size");
    // Both the rows in library format and the result in mode channels must fit the limit.
    if (uint64_t(rowBytes) * height > maxImageBytes || uint64_t(width) * height * uint32_t(mode) > maxImageBytes)
        return false;

    image.width = int32_t(width);
    image.height = int32_t(height);
    image.channels = mode;
    image.pixels.assign(size_t(width) * height * size_t(mode), 0);

    // The library delivers the top row first; it goes to the last memory row.
    const bool viaTemporary = mode == 1 && channels != 1;
    if (viaTemporary)
        buffers.temporary.assign(rowBytes * height, 0);
    uint8_t* target = viaTemporary ? buffers.temporary.data() : image.pixels.data();
    buffers.rows.resize(height);
    for (png_uint_32 r = 0; r < height; ++r)
        buffers.rows[r] = target + size_t(height - 1 - r) * rowBytes;
    png_read_image(png, buffers.rows.data());

    const size_t count = size_t(width) * height;
    if (viaTemporary) {
        // Keeps the first sample of each pixel, which is red for RGB or RGBA.
        for (size_t i = 0; i < count; ++i)
            image.pixels[i] = buffers.temporary[i * size_t(channels)];
    } else if (mode != channels) {
        // Grey widened in place, from the last pixel down to the first.
        uint8_t* p = image.pixels.data();
        // Working downward keeps unread grey bytes ahead of the writes: pixel i is written from
        // byte i * mode, which is at least i, and every lower pixel is still unread.
        for (size_t i = count; i-- > 0;) {
            const uint8_t grey = p[i];
            uint8_t* q = p + i * size_t(mode);
            q[0] = q[1] = q[2] = grey;
            if (mode == 4)
                q[3] = 255;
        }
    }
    // Reads the chunks after the image data; truncation there also jumps out.
    png_read_end(png, nullptr);
    return true;
}

} // namespace

int Image::decodePng(const uint8_t* data, uint32_t size, int mode)
{
    clear();
    if (data == nullptr)
        return 0;
    PngMemoryReader reader;
    reader.data = data;
    reader.size = size;

    // The version string must agree with the linked libpng 1.6 library, or creation fails and 0 is
    // returned.
    png_structp png = png_create_read_struct("1.6.14", nullptr, pngError, pngWarning);
    if (!png)
        return 0;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return 0;
    }

    PngBuffers buffers;
    bool ok = false;
    try {
        ok = runDecode(png, info, reader, mode, *this, buffers);
    } catch (const std::bad_alloc&) {
        ok = false;
    }
    // Runs whether or not a jump happened, and frees both structures.
    png_destroy_read_struct(&png, &info, nullptr);
    if (!ok || width == 0 || height == 0 || channels == 0 || pixels.empty()) {
        clear();
        return 0;
    }
    return 1;
}
