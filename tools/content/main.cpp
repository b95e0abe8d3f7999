// kavrel-content: writes the game's content files into one folder.
#include "tools/content/ContentParts.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: kavrel-content OUTPUT_DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    // Start from an empty folder so that no file of an older run gets packed.
    std::error_code error;
    std::filesystem::remove_all(dir, error);
    std::filesystem::create_directories(dir + "/fixtures", error);
    if (error) {
        std::fprintf(stderr, "kavrel-content: cannot make %s: %s\n", dir.c_str(), error.message().c_str());
        return 1;
    }

    std::vector<TrackEntry> tracks;
    std::vector<ObjectEntry> objects;
    std::vector<CarEntry> cars;
    std::vector<SkyEntry> skies;
    const bool ok = writeTracks(dir, tracks) && writeObjects(dir, objects) && writeCars(dir, cars)
                 && writeSkies(dir, skies) && writePictures(dir) && writeFontSheets(dir) && writeSounds(dir)
                 && writeDefinitions(dir, tracks, objects, cars, skies);
    if (!ok) {
        std::fprintf(stderr, "kavrel-content: generation failed\n");
        return 1;
    }
    return 0;
}
