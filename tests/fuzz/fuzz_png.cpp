// The PNG decoder on arbitrary bytes, in every channel mode.
#include "graphics/Image.h"

#include <cstdint>

// For modes 1, 3 and 4, pixels must exist exactly when the decode reports success, must fill width
// times height times channels, and must use the channel count that was asked for.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    for (int mode : {1, 3, 4}) {
        Image image;
        const int result = image.loadPngMemory(data, uint32_t(size), mode);
        const size_t expect = size_t(image.width) * size_t(image.height) * size_t(image.channels);
        if ((result != 0) != !image.pixels.empty() || image.pixels.size() != expect
            || (result != 0 && image.channels != mode))
            __builtin_trap();
    }
    return 0;
}
