#pragma once

#include <string>
#include <vector>

// Pieces of the content generator that live in their own files. Each writes
// its files into dir (which exists) and returns false after printing a line
// to stderr when it cannot.

// "font4b.png", "fontd.png", "fonta.png": the game's bitmap font sheets.
bool writeFontSheets(const std::string& dir);

// "crash0.raw", "crash1.raw", "skid.raw", "laprecord.raw" and, for each car
// i in 0..2, the engine loops "engine<i>_idle.raw" and "engine<i>_drive.raw".
bool writeSounds(const std::string& dir);

// One line of "maps.def".
struct TrackEntry {
    std::string model;
    float sunAzimuth = 0.0f;
    float sunElevation = 0.0f;
    std::string preview;
    std::string displayName;   // words joined by '_'
};

// The tracks with their models, materials, textures and previews, plus a
// centreline fixture per track for the driving tests ("<model>.path").
bool writeTracks(const std::string& dir, std::vector<TrackEntry>& entries);

// One line of "cars.def"; the paint list is written by writeCars.
struct CarEntry {
    std::string model, paintList, idleSound, driveSound;
    float pitchFactor = 1.0f;
    float exhaustPoint[3] = {0, 0, 0};
    float exhaustDirection[3] = {0, 0, -1};
    std::string displayName;
};
bool writeCars(const std::string& dir, std::vector<CarEntry>& entries);

// One line of "objs.def".
struct ObjectEntry {
    std::string model;
    float mass = 0, radius = 0, friction = 0;
};
bool writeObjects(const std::string& dir, std::vector<ObjectEntry>& entries);

// One line of "skies.def".
struct SkyEntry {
    std::string skyImage, environmentImage;
    float ambient[3] = {0, 0, 0};
    float diffuse[3] = {0, 0, 0};
};
// Skies 0 and 1 by day, 2 and 3 in the evening.
bool writeSkies(const std::string& dir, std::vector<SkyEntry>& entries);

// Sun elevation (degrees) of the day and evening skies' sun markers.
constexpr float kDaySunElevation = 32.0f;
constexpr float kEveningSunElevation = 9.0f;

// Menu and race pictures: "skysun.png", "smokea.png", "bricks_m.jpg", the
// logo and the credits picture.
bool writePictures(const std::string& dir);

// The four definition files from the entries above.
bool writeDefinitions(const std::string& dir, const std::vector<TrackEntry>& tracks,
                      const std::vector<ObjectEntry>& objects, const std::vector<CarEntry>& cars,
                      const std::vector<SkyEntry>& skies);
