/*
 * Builds PNG and JPEG files in memory with libpng and libjpeg, so tests get exactly known encoded
 * bytes. encodePng aims libpng's writer at a byte vector through appendBytes, writes the header,
 * palette and transparency chunks from the PngSpec, then packs each row itself at the spec's bit
 * depth. encodeJpeg lets libjpeg fill a buffer it allocates, then copies that into a vector and
 * frees it.
 */
#include "tests/support/ImageFixtures.h"

#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>
#include <png.h>

namespace {

// Write callback: the io pointer is the vector passed to png_set_write_fn, and encoded bytes are
// appended in the order libpng emits them.
void appendBytes(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void flushNothing(png_structp) {}

// Any colour type not listed, such as 6 (RGBA), counts as four samples.
int samplesPerPixel(int colourType)
{
    switch (colourType) {
    case 0: case 3: return 1;
    case 4: return 2;
    case 2: return 3;
    default: return 4;
    }
}

} // namespace

std::vector<uint8_t> encodePng(const PngSpec& spec)
{
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back here; the process aborts rather than return a partial
    // file.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fprintf(stderr, "encodePng failed\n");
        std::abort();
    }
    png_set_write_fn(png, &out, appendBytes, flushNothing);
    png_set_IHDR(png, info, png_uint_32(spec.width), png_uint_32(spec.height), spec.bitDepth, spec.colourType,
                 spec.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette;
    // Bytes are taken three at a time and a trailing partial triple is dropped, so 7 bytes give 2
    // entries.
    for (size_t i = 0; i + 2 < spec.palette.size(); i += 3)
        palette.push_back(png_color{spec.palette[i], spec.palette[i + 1], spec.palette[i + 2]});
    if (!palette.empty())
        png_set_PLTE(png, info, palette.data(), int(palette.size()));
    // Palette alphas win when both are given; a one-value trnsColour sets the grey key, otherwise
    // its first three values set red, green and blue.
    if (!spec.trnsAlpha.empty()) {
        png_set_tRNS(png, info, spec.trnsAlpha.data(), int(spec.trnsAlpha.size()), nullptr);
    } else if (!spec.trnsColour.empty()) {
        png_color_16 c{};
        if (spec.trnsColour.size() == 1) {
            c.gray = spec.trnsColour[0];
        } else {
            c.red = spec.trnsColour[0];
            c.green = spec.trnsColour[1];
            c.blue = spec.trnsColour[2];
        }
        png_set_tRNS(png, info, nullptr, 0, &c);
    }
    png_write_info(png, info);

    // Pack the rows by hand for every bit depth.
    const int spp = samplesPerPixel(spec.colourType);
    // Rows are padded to whole bytes and start zeroed so sub-byte samples can be ORed in: 3 grey
    // pixels at depth 4 make 12 bits, 2 bytes.
    const size_t rowBits = size_t(spec.width) * size_t(spp) * size_t(spec.bitDepth);
    std::vector<std::vector<uint8_t>> rows(size_t(spec.height), std::vector<uint8_t>((rowBits + 7) / 8, 0));
    for (int y = 0; y < spec.height; ++y) {
        auto& row = rows[size_t(y)];
        for (int i = 0; i < spec.width * spp; ++i) {
            const uint16_t v = spec.samples[size_t(y) * size_t(spec.width * spp) + size_t(i)];
            if (spec.bitDepth == 16) {
                row[size_t(i) * 2] = uint8_t(v >> 8);
                row[size_t(i) * 2 + 1] = uint8_t(v);
            } else if (spec.bitDepth == 8) {
                row[size_t(i)] = uint8_t(v);
            } else {
                // Sub-byte samples pack high bits first: at depth 2, sample 5 starts at bit 10, so
                // shift is 8-2-2=4 and it fills bits 5..4 of byte 1.
                const size_t bit = size_t(i) * size_t(spec.bitDepth);
                const int shift = 8 - spec.bitDepth - int(bit % 8);
                row[bit / 8] |= uint8_t(v << shift);
            }
        }
    }
    std::vector<png_bytep> pointers;
    for (auto& r : rows)
        pointers.push_back(r.data());
    if (spec.interlaced)
        png_set_interlace_handling(png);
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::vector<uint8_t> encodeJpeg(int width, int height, int channels, const std::vector<uint8_t>& samples,
                                int quality)
{
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr err{};
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(height);
    cinfo.input_components = channels;
    // Set before jpeg_set_defaults, which bases its choices on it; channel counts other than 1 and
    // 4 are treated as RGB.
    cinfo.in_color_space = channels == 1 ? JCS_GRAYSCALE : channels == 4 ? JCS_CMYK : JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    // No chroma subsampling, so flat test colours come back exactly.
    for (int c = 0; c < cinfo.num_components; ++c) {
        cinfo.comp_info[c].h_samp_factor = 1;
        cinfo.comp_info[c].v_samp_factor = 1;
    }
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(&samples[size_t(cinfo.next_scanline) * size_t(width * channels)]);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // The buffer libjpeg allocated through jpeg_mem_dest is copied out, then released with free.
    std::vector<uint8_t> out(buffer, buffer + size);
    std::free(buffer);
    return out;
}
