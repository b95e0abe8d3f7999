// The catalogue and paint-list readers on arbitrary files. The first byte
// picks the reader, the rest is the file. Every record must keep its names
// terminated within 255 characters and its paint arrays the size it says.
#include "core/DataFile.h"
#include "race/Definitions.h"

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Traps unless the fixed-size field holds a terminator within its own bytes and is at most 255
// characters up to it; memchr runs first so that strlen never reads past the field.
void checkName(const char* name, size_t size)
{
    if (std::memchr(name, 0, size) == nullptr || std::strlen(name) > 255)
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    static const std::string path = "/tmp/kavrel-fuzz-def-" + std::to_string(getpid()) + ".def";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return 0;
    // The first byte only selects the reader, so the file holds the remaining size - 1 bytes.
    std::fwrite(data + 1, 1, size - 1, f);
    std::fclose(f);

    // Remainders 0 to 3 read the map, object, car and sky catalogues; a remainder of 4 falls to
    // the default and reads a paint list.
    switch (data[0] % 5) {
    case 0: {
        std::vector<MapDef> maps;
        readMapDefs(path.c_str(), maps);
        for (const MapDef& m : maps) {
            checkName(m.modelFile, sizeof m.modelFile);
            checkName(m.previewImage, sizeof m.previewImage);
            checkName(m.displayName, sizeof m.displayName);
            if (std::strcmp(m.modelFile, "/*") == 0 || std::strchr(m.displayName, '_'))
                __builtin_trap();
        }
        break;
    }
    case 1: {
        std::vector<ObjectDef> objects;
        readObjectDefs(path.c_str(), objects);
        for (const ObjectDef& o : objects)
            checkName(o.modelFile, sizeof o.modelFile);
        break;
    }
    case 2: {
        std::vector<CarDef> cars;
        readCarDefs(path.c_str(), cars);
        for (const CarDef& c : cars) {
            checkName(c.modelFile, sizeof c.modelFile);
            checkName(c.displayName, sizeof c.displayName);
            for (float v : c.exhaustDirection)
                if (!std::isfinite(v))
                    __builtin_trap();
        }
        break;
    }
    case 3: {
        std::vector<SkyDef> skies;
        readSkyDefs(path.c_str(), skies);
        // Each sky's fourth ambient and diffuse components must come back as exactly 1.
        for (const SkyDef& s : skies)
            if (s.ambient[3] != 1.0f || s.diffuse[3] != 1.0f)
                __builtin_trap();
        break;
    }
    default: {
        CarDef car{};
        // readPaintList takes its input path from car.paintFile, so the fuzz file's path is copied
        // there.
        std::snprintf(car.paintFile, sizeof car.paintFile, "%s", path.c_str());
        readPaintList(car);
        // The counts must lie in range and the arrays must match them: 3 paints of 2 textures need
        // 3 paints and 6 texture names.
        if (car.paintCount < 0 || car.paintCount > maxPaints || car.texturesPerPaint < 0
            || car.paints.size() != size_t(car.paintCount)
            || car.textureNames.size() != size_t(car.paintCount) * size_t(car.texturesPerPaint))
            __builtin_trap();
        for (const CarPaint& p : car.paints)
            checkName(p.previewImage, sizeof p.previewImage);
        for (const std::string& name : car.textureNames)
            if (name.size() > 255)
                __builtin_trap();
        break;
    }
    }
    // Every reader must have closed the shared data file by the time it returns, whatever the
    // input was.
    if (dataFile.isOpen)
        __builtin_trap();
    return 0;
}
