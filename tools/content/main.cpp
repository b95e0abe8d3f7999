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
    // Only a folder this program made (it carries the marker file, or the
    // definition files of an older run) or an empty one is cleared, never
    // some other folder named by mistake.
    namespace fs = std::filesystem;
    const fs::path marker = fs::path(dir) / ".kavrel-content";
    std::error_code error;
    const bool generated = fs::exists(marker, error)
                        || (fs::exists(fs::path(dir) / "maps.def", error) && fs::exists(fs::path(dir) / "cars.def", error));
    if (fs::exists(dir, error) && !fs::is_empty(dir, error) && !generated) {
        std::fprintf(stderr, "kavrel-content: %s holds other files; give an empty or generated folder\n",
                     dir.c_str());
        return 1;
    }
    fs::remove_all(dir, error);
    fs::create_directories(fs::path(dir) / "fixtures", error);
    if (!error) {
        FILE* file = std::fopen(marker.string().c_str(), "w");
        if (!file || std::fclose(file) != 0)
            error = std::make_error_code(std::errc::io_error);
    }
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
