/*
 * Writes the four definition tables maps.def, objs.def, cars.def and skies.def into one directory,
 * in that order, from entry lists built elsewhere. Each table opens with a comment line naming its
 * columns, then holds one space-separated line per entry, with numbers printed through %g.
 * openDefinition and closeDefinition bracket each table. The first table that cannot be opened or
 * finished stops the run with false, and tables already written stay on disk.
 */
#include "tools/content/ContentParts.h"

#include <cstdio>

namespace {

// Returns null after a message on stderr when the file cannot be created; otherwise the header
// line is already written, so callers only append entry lines.
FILE* openDefinition(const std::string& dir, const char* name, const char* comment)
{
    FILE* file = std::fopen((dir + "/" + name).c_str(), "w");
    if (!file)
        std::fprintf(stderr, "%s/%s: cannot write\n", dir.c_str(), name);
    else
        std::fprintf(file, "// %s\n", comment);
    return file;
}

bool closeDefinition(FILE* file)
{
    // The error flag is read before fclose because the stream may not be used afterwards; fclose
    // still runs when the flag is set, so the handle is never leaked.
    const bool ok = std::ferror(file) == 0;
    return std::fclose(file) == 0 && ok;
}

} // namespace

bool writeDefinitions(const std::string& dir, const std::vector<TrackEntry>& tracks,
                      const std::vector<ObjectEntry>& objects, const std::vector<CarEntry>& cars,
                      const std::vector<SkyEntry>& skies)
{
    FILE* maps = openDefinition(dir, "maps.def", "model  sun azimuth  sun elevation  preview  name");
    if (!maps)
        return false;
    for (const TrackEntry& t : tracks)
        std::fprintf(maps, "%s %g %g %s %s\n", t.model.c_str(), double(t.sunAzimuth), double(t.sunElevation),
                     t.preview.c_str(), t.displayName.c_str());
    if (!closeDefinition(maps))
        return false;

    FILE* objs = openDefinition(dir, "objs.def", "model  mass  radius  friction");
    if (!objs)
        return false;
    for (const ObjectEntry& o : objects)
        std::fprintf(objs, "%s %g %g %g\n", o.model.c_str(), double(o.mass), double(o.radius), double(o.friction));
    if (!closeDefinition(objs))
        return false;

    FILE* carFile = openDefinition(dir, "cars.def",
                                   "model  paints  idle  drive  pitch  exhaust point  exhaust direction  name");
    if (!carFile)
        return false;
    for (const CarEntry& c : cars)
        std::fprintf(carFile, "%s %s %s %s %g %g %g %g %g %g %g %s\n", c.model.c_str(), c.paintList.c_str(),
                     c.idleSound.c_str(), c.driveSound.c_str(), double(c.pitchFactor), double(c.exhaustPoint[0]),
                     double(c.exhaustPoint[1]), double(c.exhaustPoint[2]), double(c.exhaustDirection[0]),
                     double(c.exhaustDirection[1]), double(c.exhaustDirection[2]), c.displayName.c_str());
    if (!closeDefinition(carFile))
        return false;

    FILE* skyFile = openDefinition(dir, "skies.def", "sky  environment  ambient rgb  diffuse rgb (0, 1 day; 2, 3 evening)");
    if (!skyFile)
        return false;
    for (const SkyEntry& s : skies)
        std::fprintf(skyFile, "%s %s %g %g %g %g %g %g\n", s.skyImage.c_str(), s.environmentImage.c_str(),
                     double(s.ambient[0]), double(s.ambient[1]), double(s.ambient[2]), double(s.diffuse[0]),
                     double(s.diffuse[1]), double(s.diffuse[2]));
    return closeDefinition(skyFile);
}
