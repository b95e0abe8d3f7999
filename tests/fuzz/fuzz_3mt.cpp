// The 3mt reader on arbitrary files.
#include "graphics/Material.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The file is named by the process id, so parallel fuzz jobs each rewrite their own file on
    // every run.
    static const std::string path = "/tmp/kavrel-fuzz-3mt-" + std::to_string(getpid()) + ".3mt";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);

    Material m;
    m.load(path.c_str());
    // Any loaded file name longer than 255 characters, or left as "0", stops the run as a crash.
    if (m.textureFile.size() > 255 || m.alphaFile.size() > 255 || m.textureFile == "0" || m.alphaFile == "0")
        __builtin_trap();
    return 0;
}
