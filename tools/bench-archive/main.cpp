// kavrel-bench-archive ARCHIVE: loads every member of the archive and
// reports the descrambling throughput.
#include "core/DataArchive.h"

#include <chrono>
#include <cstdio>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: kavrel-bench-archive ARCHIVE\n");
        return 1;
    }
    unsigned char key[64];
    buildArchiveKey(key);
    DataArchive archive;
    if (!archive.open(argv[1], key)) {
        std::fprintf(stderr, "kavrel-bench-archive: cannot read archive %s\n", argv[1]);
        return 1;
    }
    using Clock = std::chrono::steady_clock;

    // Loading every member, file reads included.
    unsigned long long loaded = 0;
    const Clock::time_point loadStart = Clock::now();
    for (uint32_t i = 0; i < archive.count; ++i) {
        if (!archive.loadMember(archive.entries[i].name)) {
            std::fprintf(stderr, "kavrel-bench-archive: cannot load %s\n", archive.entries[i].name);
            return 1;
        }
        loaded += archive.loadedSize;
    }
    const double loadSeconds = std::chrono::duration<double>(Clock::now() - loadStart).count();

    // Descrambling alone, as a member load does it, over the archive's
    // size again and again for a measurable time.
    std::vector<unsigned char> bytes(loaded > (1u << 20) ? loaded : (1u << 20));
    Keystream stream;
    for (int i = 0; i < 64; ++i)
        stream.table[i] = key[i];
    unsigned long long scrambled = 0;
    const Clock::time_point start = Clock::now();
    double seconds = 0;
    do {
        archive.steps.apply(stream, bytes.data(), bytes.size());
        scrambled += bytes.size();
        seconds = std::chrono::duration<double>(Clock::now() - start).count();
    } while (seconds < 0.5);

    unsigned checksum = 0;
    for (const unsigned char b : bytes)
        checksum += b;
    std::printf("members: %u\nbytes: %llu\nload_s: %.4f\nload_MB_per_s: %.1f\nchecksum: %u\n",
                archive.count, loaded, loadSeconds, loaded / loadSeconds / 1e6, checksum);
    std::printf("MB_per_s: %.1f\n", scrambled / seconds / 1e6);
    return 0;
}
