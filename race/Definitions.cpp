/*
 * Reads the map, object, car and sky catalogues through the shared dataFile, one record per
 * non-blank line scanned with sscanf, and reads a car's paint list from the file its record names.
 * readCatalogue opens, strips comments, skips blanks and closes; each reader passes a lambda that
 * fills a default-initialised record and appends it. Every reader clears its output first, so a
 * file that cannot be opened leaves it empty.
 */
#include "race/Definitions.h"

#include "core/DataFile.h"
#include "core/StringUtil.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr int lineSize = 1024;

void underscoresToBlanks(char* text)
{
    for (; *text; ++text)
        if (*text == '_')
            *text = ' ';
}

// Calls parse for every line that is not blank after its comment is cut;
// parse returns false to end the file early.
template <typename Parse>
void readCatalogue(const char* fileName, Parse parse)
{
    // dataFile is one shared object: it is opened here and closed whether the loop ends at end of
    // file or because parse returned false.
    if (!dataFile.open(fileName, "r"))
        return;
    char line[lineSize];
    while (dataFile.readLine(line, sizeof line)) {
        stripComment(line);
        if (isBlank(line))
            continue;
        if (!parse(line))
            break;
    }
    dataFile.close();
}

// out must hold at least 256 bytes; the token is cut to 255 characters so the terminator fits.
void copyToken(char* out, const char* token, size_t length)
{
    if (length > 255)
        length = 255;
    std::memcpy(out, token, length);
    out[length] = 0;
}

}  // namespace

void normaliseExhaustDirection(float direction[3])
{
    const float x = direction[0];
    const float y = direction[1];
    const float z = direction[2];
    // The root is taken in double; a zero length makes the quotients NaN, so (0, 0, 0) becomes (0,
    // 0, 1), while (3, 0, 4) becomes (0.6, 0, 0.8).
    const float length = static_cast<float>(std::sqrt(static_cast<double>(x * x + y * y + z * z)));
    const float nx = x / length;
    const float ny = y / length;
    const float nz = z / length;
    if (std::isfinite(nx) && std::isfinite(ny) && std::isfinite(nz)) {
        direction[0] = nx;
        direction[1] = ny;
        direction[2] = nz;
    } else {
        direction[0] = 0.0f;
        direction[1] = 0.0f;
        direction[2] = 1.0f;
    }
}

void readMapDefs(const char* fileName, std::vector<MapDef>& maps)
{
    maps.clear();
    readCatalogue(fileName, [&](const char* line) {
        MapDef map{};
        // Each %255s leaves room for the terminator in a 256-byte field; fields the line lacks
        // keep their zero defaults.
        std::sscanf(line, "%255s %f %f %255s %255s", map.modelFile, &map.sunAzimuth, &map.sunElevation,
                    map.previewImage, map.displayName);
        if (std::strcmp(map.modelFile, "/*") == 0)
            return false;
        // Names are single tokens in the file, so blanks are written there as underscores.
        underscoresToBlanks(map.displayName);
        maps.push_back(map);
        return true;
    });
}

void readObjectDefs(const char* fileName, std::vector<ObjectDef>& objects)
{
    objects.clear();
    readCatalogue(fileName, [&](const char* line) {
        ObjectDef object{};
        std::sscanf(line, "%255s %f %f %f", object.modelFile, &object.mass, &object.radius, &object.friction);
        // Moved because ObjectDef holds unique_ptr members and cannot be copied.
        objects.push_back(std::move(object));
        return true;
    });
}

void readCarDefs(const char* fileName, std::vector<CarDef>& cars)
{
    cars.clear();
    readCatalogue(fileName, [&](const char* line) {
        CarDef car{};
        std::sscanf(line, "%255s %255s %255s %255s %f %f %f %f %f %f %f %255s", car.modelFile, car.paintFile,
                    car.idleSoundFile, car.driveSoundFile, &car.enginePitchFactor, &car.exhaustPoint[0],
                    &car.exhaustPoint[1], &car.exhaustPoint[2], &car.exhaustDirection[0],
                    &car.exhaustDirection[1], &car.exhaustDirection[2], car.displayName);
        // Done at read time so that exhaustDirection is always unit length or (0, 0, 1).
        normaliseExhaustDirection(car.exhaustDirection);
        underscoresToBlanks(car.displayName);
        cars.push_back(std::move(car));
        return true;
    });
}

void readSkyDefs(const char* fileName, std::vector<SkyDef>& skies)
{
    skies.clear();
    readCatalogue(fileName, [&](const char* line) {
        SkyDef sky{};
        std::sscanf(line, "%255s %255s %f %f %f %f %f %f", sky.skyImage, sky.environmentImage, &sky.ambient[0],
                    &sky.ambient[1], &sky.ambient[2], &sky.diffuse[0], &sky.diffuse[1], &sky.diffuse[2]);
        // The file gives only RGB; alpha is fixed at 1.
        sky.ambient[3] = 1.0f;
        sky.diffuse[3] = 1.0f;
        skies.push_back(sky);
        return true;
    });
}

void readPaintList(CarDef& car)
{
    // Cleared first, so every early return leaves the car with no paints.
    car.paints.clear();
    car.textureNames.clear();
    car.paintCount = 0;
    car.texturesPerPaint = 0;
    if (!dataFile.open(car.paintFile, "r"))
        return;
    char line[lineSize];
    if (!dataFile.readLine(line, sizeof line)) {
        dataFile.close();
        return;
    }
    stripComment(line);
    int namesPerRow = 0;
    int count = 0;
    // Names per row (preview image plus textures) and paint count; numbers missing from the line
    // stay 0.
    std::sscanf(line, "%d %d", &namesPerRow, &count);
    // A negative or absurd header would ask for a negative or huge array.
    if (namesPerRow < 0 || count < 0 || namesPerRow > maxNamesPerPaint + 1 || count > maxPaints) {
        dataFile.close();
        return;
    }
    // The first name on a row is the preview image: a header of "3 5" gives 5 paints with 2
    // texture names each, 10 in all.
    const int perPaint = namesPerRow == 0 ? 0 : namesPerRow - 1;
    car.paints.assign(static_cast<size_t>(count), CarPaint{});
    car.textureNames.assign(static_cast<size_t>(count) * static_cast<size_t>(perPaint), std::string());

    int row = 0;
    // Stops after count rows or at end of file; paints never reached keep zeroed colours, and
    // paintCount is still set to count.
    while (row < count && dataFile.readLine(line, sizeof line)) {
        stripComment(line);
        float red = 0.6f;
        float green = 0.6f;
        float blue = 0.6f;
        int used = 0;
        // Colour defaults to grey 0.6; %n is stored only when all three numbers were read,
        // otherwise used stays 0 and the names are taken from the line start.
        std::sscanf(line, "%f %f %f%n", &red, &green, &blue, &used);
        CarPaint& paint = car.paints[static_cast<size_t>(row)];
        paint.colour[0] = red;
        paint.colour[1] = green;
        paint.colour[2] = blue;
        paint.colour[3] = 1.0f;
        if (isBlank(line))
            continue;  // not a row: the next one overwrites the colour
        const char* cursor = line + used;
        const char* const separators = " \t\r\n";
        // Stops at the first missing token, leaving that row's remaining texture names empty.
        for (int token = 0; token <= perPaint; ++token) {
            cursor += std::strspn(cursor, separators);
            const size_t length = std::strcspn(cursor, separators);
            if (length == 0)
                break;
            if (token == 0) {
                copyToken(paint.previewImage, cursor, length);
            } else {
                // Row-major: row 2 with perPaint 2 and token 1 lands at index 4.
                std::string& name =
                    car.textureNames[static_cast<size_t>(row) * static_cast<size_t>(perPaint) + token - 1];
                name.assign(cursor, length > 255 ? 255 : length);
            }
            cursor += length;
        }
        ++row;
    }
    dataFile.close();
    car.paintCount = count;
    car.texturesPerPaint = perPaint;
}
