// Lap-record loading on arbitrary files, with and without a sample buffer
// and against a small car catalogue. A record that loads must save and load
// back to the same bytes.
#include "core/UserFiles.h"
#include "race/Definitions.h"
#include "race/LapRecord.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Built once per process: a fresh directory becomes HOME and the data root, and the record's
// user-file path is resolved inside it. Any failure aborts, because no later run could work
// without it.
std::string recordPath()
{
    static const std::string path = [] {
        char name[] = "/tmp/kavrel-fuzz-lap-XXXXXX";
        if (!mkdtemp(name))
            std::abort();
        setenv("HOME", name, 1);
        setenv("XDG_DATA_HOME", (std::string(name) + "/data").c_str(), 1);
        std::string out;
        if (!userFilePath(out, "speedway.kvr", "Tarnholm", "kavrel104"))
            std::abort();
        return out;
    }();
    return path;
}

std::string readAll(const std::string& path)
{
    std::string bytes;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return bytes;
    char chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        bytes.append(chunk, n);
    std::fclose(file);
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = recordPath();
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    // Three catalogue cars with 4, 1 and 2 paints, so a loaded record must name car 0 to 2 and a
    // paint below that car's count.
    std::vector<CarDef> cars(3);
    cars[0].paintCount = 4;
    cars[1].paintCount = 1;
    cars[2].paintCount = 2;

    LapRecord headerOnly;
    // Without a sample buffer only the header is read, and a header that loads must have come from
    // at least 24 bytes.
    headerOnly.init(false);
    const bool headerLoads = headerOnly.load(0, false, &cars);
    if (headerLoads && (size < 24 || headerOnly.car > 2 || int(headerOnly.paint) >= cars[headerOnly.car].paintCount))
        __builtin_trap();

    LapRecord record;
    record.init(true);
    const bool loads = record.load(0, false, &cars);
    if (record.count < 0 || record.count > ghostCapacity || (!loads && record.count != 0))
        __builtin_trap();
    // With samples, the file needs 28 bytes plus 16 per sample (3 samples need 76 bytes), and the
    // header alone must load too.
    if (loads && (!headerLoads || size < 28 + 16 * size_t(record.count)))
        __builtin_trap();
    if (!loads)
        return 0;

    // What loaded is written back as the file's own first bytes.
    if (!record.save())
        __builtin_trap();
    const std::string saved = readAll(path);
    // The saved file must be exactly that long and match the input's leading bytes; any trailing
    // input is dropped.
    if (saved.size() != 28 + 16 * size_t(record.count) || std::memcmp(saved.data(), data, saved.size()) != 0)
        __builtin_trap();
    return 0;
}
