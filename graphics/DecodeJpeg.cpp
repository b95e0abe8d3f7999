// JPEG decoding from memory through libjpeg (API 62) with our own source
// manager, so data that runs out is an error rather than a padded picture.
#include "graphics/Image.h"

#include <csetjmp>
#include <cstdio>
#include <new>

#include <jpeglib.h>

namespace {

// The library's error pointer refers to pub, which comes first, so it can be cast back to the
// whole record. result points at the caller's status code, and jump is the recovery point that
// runDecode sets.
struct JpegErrorManager {
    jpeg_error_mgr pub;
    int* result;
    jmp_buf jump;
};

// Replaces the library's fatal-error exit by jumping back to the setjmp in runDecode, which then
// returns false.
void jpegErrorExit(j_common_ptr cinfo)
{
    JpegErrorManager* err = reinterpret_cast<JpegErrorManager*>(cinfo->err);
    longjmp(err->jump, 1);
}

// Each message the library emits sets bit 4 in the caller's result, so a decode that succeeds with
// messages returns 5 instead of 1.
void jpegEmitMessage(j_common_ptr cinfo, int)
{
    JpegErrorManager* err = reinterpret_cast<JpegErrorManager*>(cinfo->err);
    *err->result |= 4;
}

void jpegOutputMessage(j_common_ptr) {}

void memSourceInit(j_decompress_ptr) {}

// The library calls this only when it needs bytes past the whole in-memory buffer. The data is
// treated as truncated and raised as a fatal error, which jumps out, so the return is never
// reached.
boolean memSourceFill(j_decompress_ptr cinfo)
{
    cinfo->err->msg_code = 1;
    cinfo->err->error_exit(reinterpret_cast<j_common_ptr>(cinfo));
    return FALSE;
}

// Skipping past the end of the buffer counts as the same truncation error; a count of zero or less
// is ignored.
void memSourceSkip(j_decompress_ptr cinfo, long count)
{
    if (count <= 0)
        return;
    jpeg_source_mgr* src = cinfo->src;
    if (static_cast<unsigned long>(count) > src->bytes_in_buffer) {
        cinfo->err->msg_code = 1;
        cinfo->err->error_exit(reinterpret_cast<j_common_ptr>(cinfo));
        return;
    }
    src->next_input_byte += count;
    src->bytes_in_buffer -= size_t(count);
}

void memSourceTerm(j_decompress_ptr) {}


// Everything between the jump point and a library error lives in the
// caller's records, so the jump skips no destructor. Returns false on any
// failure; the caller releases the decompressor and the picture.
bool runDecode(jpeg_decompress_struct& cinfo, JpegErrorManager& err, jpeg_source_mgr& source,
               const uint8_t* data, uint32_t size, int mode, Image& image)
{
    // setjmp returns non-zero only when a library error jumps back here; any library call below
    // may do that.
    if (setjmp(err.jump))
        return false;

    // Creates the decompressor for library API 62, with the struct size passed so the library can
    // check it.
    jpeg_CreateDecompress(&cinfo, 62, sizeof(jpeg_decompress_struct));
    source.next_input_byte = data;
    source.bytes_in_buffer = size;
    source.init_source = memSourceInit;
    source.fill_input_buffer = memSourceFill;
    source.skip_input_data = memSourceSkip;
    source.resync_to_restart = jpeg_resync_to_restart;
    source.term_source = memSourceTerm;
    cinfo.src = &source;

    // Worked limit: 16384 by 16384 by 4 bytes is 2^30 and is refused, while 8192 by 8192 by 4 is
    // exactly 2^28 and is accepted.
    jpeg_read_header(&cinfo, TRUE);
    // Checked before the library allocates its own buffers for the picture.
    if (uint64_t(cinfo.image_width) * cinfo.image_height * 4 > maxImageBytes)
        return false;
    jpeg_start_decompress(&cinfo);

    const int components = cinfo.output_components;
    // Only grey or RGB output can be written, and only to 1, 3 or 4 channels; any other mode or
    // component count fails.
    const bool known = (components == 1 || components == 3) && (mode == 1 || mode == 3 || mode == 4);
    if (!known || cinfo.output_width == 0 || cinfo.output_height == 0)
        return false;

    const int32_t width = int32_t(cinfo.output_width);
    const int32_t height = int32_t(cinfo.output_height);
    image.width = width;
    image.height = height;
    image.channels = mode;
    image.pixels.assign(size_t(width) * size_t(height) * size_t(mode), 0);

    const JDIMENSION stride = cinfo.output_width * JDIMENSION(components);
    // This one-row buffer comes from the library's image pool and is freed with the decompressor.
    JSAMPARRAY row = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE, stride, 1);
    while (cinfo.output_scanline < cinfo.output_height) {
        if (jpeg_read_scanlines(&cinfo, row, 1) != 1)
            return false;
        // Scanline s (from 1 after the top row) goes to memory row height - s.
        const size_t memoryRow = size_t(height) - cinfo.output_scanline;
        uint8_t* out = &image.pixels[memoryRow * size_t(width) * size_t(mode)];
        const JSAMPLE* in = row[0];
        for (int32_t x = 0; x < width; ++x) {
            const JSAMPLE* p = in + size_t(x) * size_t(components);
            uint8_t* q = out + size_t(x) * size_t(mode);
            // Mode 1 keeps only the first sample, which is red for RGB input. Modes 3 and 4 copy a
            // grey sample into all three colour channels.
            if (mode == 1) {
                q[0] = p[0];
            } else if (components == 1) {
                q[0] = q[1] = q[2] = p[0];
            } else {
                q[0] = p[0];
                q[1] = p[1];
                q[2] = p[2];
            }
            if (mode == 4)
                q[3] = 255;
        }
    }
    jpeg_finish_decompress(&cinfo);
    return true;
}

} // namespace

int Image::decodeJpeg(const uint8_t* data, uint32_t size, int mode)
{
    clear();
    int result = 1;
    // These records live in this frame rather than in runDecode, so they still exist after a jump
    // and jpeg_destroy_decompress can release them.
    jpeg_decompress_struct cinfo{};
    JpegErrorManager err{};
    jpeg_source_mgr source{};
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = jpegErrorExit;
    err.pub.emit_message = jpegEmitMessage;
    err.pub.output_message = jpegOutputMessage;
    err.result = &result;

    bool ok = false;
    // Catches the allocation failure that sizing the pixels can throw.
    try {
        ok = data != nullptr && runDecode(cinfo, err, source, data, size, mode, *this);
    } catch (const std::bad_alloc&) {
        ok = false;
    }
    jpeg_destroy_decompress(&cinfo);
    // Any failure, including a jump after the pixels were sized, discards the partial picture.
    if (!ok || width == 0 || height == 0 || channels == 0 || pixels.empty()) {
        clear();
        return 0;
    }
    return result;
}
