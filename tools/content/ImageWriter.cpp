/*
 * Encodes a Picture as PNG with libpng or as JPEG with libjpeg, feeding rows top first straight
 * from the pixel buffer. Both writers first check the picture's shape, then route library errors
 * through setjmp/longjmp into a shared cleanup path. They delete the output file whenever encoding
 * or fclose fails, so a false return leaves nothing behind.
 */
#include "tools/content/ImageWriter.h"

#include <cstdio>
#include <csetjmp>

#include <jpeglib.h>
#include <png.h>

bool writePng(const std::string& path, const Picture& picture)
{
    if (picture.width <= 0 || picture.height <= 0 || picture.channels < 1 || picture.channels > 4)
        return false;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = false;
    if (png && info && !setjmp(png_jmpbuf(png))) {
        // Indexed by channel count: 1 grey, 2 grey with alpha, 3 RGB, 4 RGBA; slot 0 is never used
        // because channel counts below 1 were rejected above.
        static const int colorTypes[] = {0, PNG_COLOR_TYPE_GRAY, PNG_COLOR_TYPE_GRAY_ALPHA,
                                         PNG_COLOR_TYPE_RGB, PNG_COLOR_TYPE_RGB_ALPHA};
        png_init_io(png, file);
        png_set_IHDR(png, info, picture.width, picture.height, 8, colorTypes[picture.channels],
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < picture.height; ++y)
            png_write_row(png, const_cast<png_bytep>(picture.at(0, y)));
        png_write_end(png, nullptr);
        ok = true;
    }
    // Reached both after success and after a longjmp from a libpng error; the null checks cover a
    // failed creation of either struct.
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    ok = (std::fclose(file) == 0) && ok;
    if (!ok)
        std::remove(path.c_str());
    return ok;
}

namespace {
struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};
// Replaces libjpeg's default error exit, which would end the program, with a jump back to the
// setjmp in writeJpeg; the cast works because manager is the first member of JpegError.
void jpegErrorExit(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}
}

bool writeJpeg(const std::string& path, const Picture& picture, int quality)
{
    if (picture.width <= 0 || picture.height <= 0 || (picture.channels != 1 && picture.channels != 3))
        return false;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    jpeg_compress_struct info;
    JpegError error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jpegErrorExit;
    bool ok = false;
    if (!setjmp(error.jump)) {
        jpeg_create_compress(&info);
        jpeg_stdio_dest(&info, file);
        info.image_width = picture.width;
        info.image_height = picture.height;
        info.input_components = picture.channels;
        info.in_color_space = picture.channels == 1 ? JCS_GRAYSCALE : JCS_RGB;
        jpeg_set_defaults(&info);
        jpeg_set_quality(&info, quality, TRUE);
        jpeg_start_compress(&info, TRUE);
        while (info.next_scanline < info.image_height) {
            JSAMPROW row = const_cast<JSAMPROW>(picture.at(0, int(info.next_scanline)));
            jpeg_write_scanlines(&info, &row, 1);
        }
        jpeg_finish_compress(&info);
        ok = true;
    }
    jpeg_destroy_compress(&info);
    ok = (std::fclose(file) == 0) && ok;
    if (!ok)
        std::remove(path.c_str());
    return ok;
}
