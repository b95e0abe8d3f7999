/*
 * Gives tests read access to the packed game archive through the global dataFile. useGameArchive
 * must succeed before any other helper is used, because each helper reads members through
 * dataFile's open, readLine and close or through its archive entry table. textLines strips "//"
 * comments and blank lines. The definition readers then parse each kept line with sscanf and push
 * an empty entry for a line that does not parse, so entry i always matches the i-th kept line.
 * paintRows reads a count header and then rows of colour and names, while loadImage and loadMesh
 * turn members into graphics objects.
 */
#pragma once

// The project's own game.dat, opened once per test program through the
// game's data-file layer, with readers for the definition files.

#include "core/DataArchive.h"
#include "core/DataFile.h"
#include "graphics/Image.h"
#include "graphics/Mesh.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace content {

// Null-terminated part name lists for Mesh::load. The tests read group parts and pivot indices by
// position in these lists, for example 1 for "bound" and 3 for "ibound" on a track.
inline const char* const kTrackParts[] = {"", "bound", "mapobject", "ibound", nullptr};
inline const char* const kCarParts[] = {"", "bound", "wheel_fl", "wheel_fr", "wheel_back", nullptr};
inline const char* const kObjectParts[] = {"", "bound", nullptr};

// Opens build/game.dat for every later data-file read; false when it is missing.
inline bool useGameArchive()
{
    // The static is set by the lambda on the first call only. Later calls return that same result,
    // a false one included, without trying to open the archive again.
    static const bool opened = [] {
        unsigned char key[64];
        buildArchiveKey(key);
        return dataFile.useArchive(KAVREL_BUILD_DIR "/game.dat", key);
    }();
    return opened;
}

// All entry names from the opened archive's table, sorted by std::set, which also merges
// duplicates.
inline std::set<std::string> archiveNames()
{
    std::set<std::string> names;
    for (uint32_t i = 0; i < dataFile.archive.count; ++i)
        names.insert(dataFile.archive.entries[i].name);
    return names;
}

// Lines of a text member with comments and blank lines removed.
inline std::vector<std::string> textLines(const std::string& name, bool skipBlank = true)
{
    std::vector<std::string> lines;
    // A member that cannot be opened gives an empty vector.
    if (!dataFile.open(name.c_str(), "r"))
        return lines;
    char buffer[1024];
    while (dataFile.readLine(buffer, sizeof buffer)) {
        std::string line = buffer;
        // Everything from the first "//" onward is dropped, so "a b // c" keeps "a b ".
        const size_t comment = line.find("//");
        if (comment != std::string::npos)
            line.erase(comment);
        // The blank test ignores spaces, tabs, CR and LF. With skipBlank false, blank and
        // comment-only lines stay in the result as they are.
        if (skipBlank && line.find_first_not_of(" \t\r\n") == std::string::npos)
            continue;
        lines.push_back(line);
    }
    dataFile.close();
    return lines;
}

// Copies the whole member. The result is empty both for a member that cannot be opened and for a
// zero-length member, so callers cannot tell the two apart.
inline std::vector<uint8_t> binaryMember(const std::string& name)
{
    std::vector<uint8_t> bytes;
    if (dataFile.open(name.c_str(), "rb")) {
        bytes.assign(dataFile.data(), dataFile.data() + dataFile.size());
        dataFile.close();
    }
    return bytes;
}

inline Image loadImage(const std::string& name, int mode)
{
    Image image;
    const std::vector<uint8_t> bytes = binaryMember(name);
    if (bytes.empty())
        return image;
    // Only a name ending exactly in lowercase ".jpg" goes to the JPEG decoder, and every other
    // name goes to PNG. A missing or empty member returns the default Image.
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".jpg") == 0)
        image.loadJpegMemory(bytes.data(), uint32_t(bytes.size()), mode);
    else
        image.loadPngMemory(bytes.data(), uint32_t(bytes.size()), mode);
    return image;
}

struct MapLine {
    std::string model, preview, name;
    float azimuth = 0, elevation = 0;
};
struct CarLine {
    std::string model, paints, idle, drive, name;
};
struct SkyLine {
    std::string sky, environment;
};

// maps.def fields are model, azimuth, elevation, preview and name, and all five must parse. %255s
// keeps each token within its 256-byte buffer.
inline std::vector<MapLine> mapLines()
{
    std::vector<MapLine> maps;
    for (const std::string& line : textLines("maps.def")) {
        char model[256] = {}, preview[256] = {}, name[256] = {};
        MapLine m;
        // m is only scratch space for the two floats before they are copied into the pushed entry.
        if (std::sscanf(line.c_str(), "%255s %f %f %255s %255s", model, &m.azimuth, &m.elevation, preview, name) == 5)
            maps.push_back({model, preview, name, m.azimuth, m.elevation});
        else
            maps.push_back({});
    }
    return maps;
}

inline std::vector<CarLine> carLines()
{
    std::vector<CarLine> cars;
    for (const std::string& line : textLines("cars.def")) {
        char model[256] = {}, paints[256] = {}, idle[256] = {}, drive[256] = {}, name[256] = {};
        float f[7];
        // The seven numbers between the drive name and the car name must be present, but they are
        // discarded.
        if (std::sscanf(line.c_str(), "%255s %255s %255s %255s %f %f %f %f %f %f %f %255s", model, paints, idle,
                        drive, &f[0], &f[1], &f[2], &f[3], &f[4], &f[5], &f[6], name) == 12)
            cars.push_back({model, paints, idle, drive, name});
        else
            cars.push_back({});
    }
    return cars;
}

inline std::vector<std::string> objectModels()
{
    std::vector<std::string> models;
    for (const std::string& line : textLines("objs.def")) {
        char model[256] = {};
        float mass = 0, radius = 0, friction = 0;
        const int n = std::sscanf(line.c_str(), "%255s %f %f %f", model, &mass, &radius, &friction);
        // All three numbers must be positive, or the entry is "". For example, "box 0 1 1" gives
        // "" because the mass is 0.
        models.push_back(n == 4 && mass > 0 && radius > 0 && friction > 0 ? model : "");
    }
    return models;
}

inline std::vector<SkyLine> skyLines()
{
    std::vector<SkyLine> skies;
    for (const std::string& line : textLines("skies.def")) {
        char sky[256] = {}, env[256] = {};
        float v[6];
        // Only the two image names are kept; the six numbers must parse but are thrown away.
        if (std::sscanf(line.c_str(), "%255s %255s %f %f %f %f %f %f", sky, env, &v[0], &v[1], &v[2], &v[3], &v[4],
                        &v[5]) == 8)
            skies.push_back({sky, env});
        else
            skies.push_back({});
    }
    return skies;
}

// One paint row: its preview and the names that take the place of row 0's.
struct PaintRow {
    float colour[3] = {};
    std::vector<std::string> names;  // preview first
};

// The first kept line is "perRow count". perRow is zeroed first, so it stays 0 when the header is
// missing or malformed. At most count rows are read, and fewer if the lines run out.
inline std::vector<PaintRow> paintRows(const std::string& list, int* perRow)
{
    std::vector<PaintRow> rows;
    const std::vector<std::string> lines = textLines(list);
    int count = 0;
    *perRow = 0;
    if (lines.empty() || std::sscanf(lines[0].c_str(), "%d %d", perRow, &count) != 2)
        return rows;
    for (size_t i = 1; i < lines.size() && int(rows.size()) < count; ++i) {
        PaintRow row;
        int used = 0;
        // %n records how many characters the three colour values used, and it does not add to the
        // return count. If the colour does not parse, used is reset to 0 so names are read from
        // the start of the line.
        if (std::sscanf(lines[i].c_str(), "%f %f %f%n", &row.colour[0], &row.colour[1], &row.colour[2], &used) != 3)
            used = 0;
        char token[256];
        int consumed = 0;
        const char* rest = lines[i].c_str() + used;
        // Each whitespace-separated token becomes a name, and %n moves rest past it. For example,
        // "1 0 0 red a b" gives colour (1,0,0) and names {"red","a","b"}.
        while (std::sscanf(rest, "%255s%n", token, &consumed) == 1) {
            row.names.push_back(token);
            rest += consumed;
        }
        rows.push_back(row);
    }
    return rows;
}

inline Mesh loadMesh(const std::string& name, const char* const* parts)
{
    Mesh mesh;
    // The load result is not checked here; callers test groupCount or the parts they need.
    mesh.load(name.c_str(), parts);
    return mesh;
}

} // namespace content
