#include "graphics/Material.h"

#include "core/DataFile.h"
#include "core/StringUtil.h"

#include <climits>
#include <cstdlib>
#include <algorithm>
#include <cstring>

namespace {

constexpr int lineSize = 1024;

// The first token from p on (whitespace-separated), cut to 255 characters;
// p moves past it. Empty when the line has no further token.
std::string nextToken(const char*& p)
{
    while (*p && isSpaceChar(*p))
        ++p;
    const char* start = p;
    while (*p && !isSpaceChar(*p))
        ++p;
    // Tokens longer than 255 characters are cut, which keeps file names within the length Material
    // documents.
    return std::string(start, std::min<size_t>(size_t(p - start), 255));
}

// All four numbers must parse. On failure out may already be partly written, so the caller reads
// into a temporary and copies only on success.
bool readColour(const char* p, float out[4])
{
    for (int i = 0; i < 4; ++i) {
        char* end = nullptr;
        out[i] = std::strtof(p, &end);
        if (end == p)
            return false;
        p = end;
    }
    return true;
}

// Returns Opaque when the line has no number. Other values are clamped to the int32 range and
// kept, so a 7 becomes a mode that no pass draws.
MaterialMode readMode(const char* p)
{
    char* end = nullptr;
    long value = std::strtol(p, &end, 10);
    if (end == p)
        return MaterialMode::Opaque;
    if (value > INT32_MAX)
        value = INT32_MAX;
    if (value < INT32_MIN)
        value = INT32_MIN;
    return MaterialMode(int32_t(value));
}

} // namespace

void Material::load(const char* path)
{
    colour[0] = colour[1] = colour[2] = colour[3] = 1.0f;
    lighting = 1;
    if (!path || !*path || !dataFile.open(path, "r"))
        return;

    char line[lineSize];
    for (int number = 1; number <= 4; ++number) {
        if (!dataFile.readLine(line, lineSize))
            break;
        stripComment(line);
        if (number == 1) {
            lighting = containsWord(line, "lighting") ? 1 : 0;
            mipmap = containsWord(line, "mipmap") ? 1 : 0;
            alphaTest = containsWord(line, "alpha_test") ? 1 : 0;
            bothSides = containsWord(line, "both_side") ? 1 : 0;
            envMap = containsWord(line, "env_map") ? 1 : 0;
        } else if (number == 2) {
            const char* p = line;
            textureFile = nextToken(p);
            alphaFile = nextToken(p);
            // A name of "0" stands for no file.
            if (textureFile == "0")
                textureFile.clear();
            if (alphaFile == "0")
                alphaFile.clear();
        } else if (number == 3) {
            float values[4];
            if (readColour(line, values))
                std::memcpy(colour, values, sizeof colour);
            else
                colour[0] = colour[1] = colour[2] = colour[3] = 1.0f;
        } else {
            mode = readMode(line);
        }
    }
    dataFile.close();
}
