// Feeds arbitrary bytes to the archive reader as a scrambled "game.dat" and
// loads every member it accepts. Seeds are plain layouts; the first byte
// picks whether the input is scrambled here first.
#include "core/DataArchive.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

const std::string& archivePath()
{
    static const std::string path = [] {
        char name[] = "/tmp/kavrel-fuzz-archive-XXXXXX";
        const int fd = mkstemp(name);
        if (fd >= 0)
            close(fd);
        return std::string(name);
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    unsigned char key[64];
    buildArchiveKey(key);
    std::vector<unsigned char> bytes(data + 1, data + size);
    // Scrambling plain inputs lets the fuzzer reach well-formed directories.
    if (data[0] & 1) {
        Keystream stream;
        for (int i = 0; i < 64; ++i)
            stream.table[i] = key[i];
        stream.apply(bytes.data(), bytes.size());
    }
    FILE* file = std::fopen(archivePath().c_str(), "wb");
    if (!file)
        return 0;
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);

    DataArchive archive;
    if (archive.open(archivePath().c_str(), key)) {
        for (uint32_t i = 0; i < archive.count; ++i)
            if (!archive.loadMember(archive.entries[i].name))
                std::abort();  // open checked that every member fits
        archive.loadMember("maps.def");
    }
    return 0;
}
