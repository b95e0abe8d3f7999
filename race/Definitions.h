#pragma once

#include "graphics/MaterialSet.h"
#include "graphics/Mesh.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Content catalogues read once at start-up. A record's index in its
// catalogue is its identity everywhere (menus, race set-up, lap records).
// Name fields hold a token of at most 255 characters.

struct MapDef {
    char modelFile[256] = {};
    float sunAzimuth = 0.0f;     // degrees, also the sky's yaw
    float sunElevation = 0.0f;   // degrees
    char previewImage[256] = {};
    char displayName[256] = {};
    uint32_t previewTexture = 0; // made and deleted by the front end
};

struct ObjectDef {
    char modelFile[256] = {};
    float mass = 0.0f;
    float radius = 0.0f;         // inertia 0.5 m r^2 and spin friction radius
    float friction = 0.0f;
    std::unique_ptr<Mesh> mesh;  // loaded by the race set-up for the types the track uses
    std::unique_ptr<MaterialSet> materials;
};

struct CarPaint {
    uint32_t previewTexture = 0; // made and deleted by the front end
    float colour[4] = {};        // RGBA, alpha 1
    char previewImage[256] = {};
};

struct CarDef {
    char modelFile[256] = {};
    char paintFile[256] = {};
    // paintCount x texturesPerPaint names, row p for paint p; empty when
    // texturesPerPaint is 0.
    std::vector<std::string> textureNames;
    std::vector<CarPaint> paints;
    int32_t paintCount = 0;
    int32_t texturesPerPaint = 0;
    char idleSoundFile[256] = {};
    char driveSoundFile[256] = {};
    float enginePitchFactor = 0.0f;
    uint32_t idleBuffer = 0;
    uint32_t driveBuffer = 0;
    float exhaustPoint[3] = {};
    float exhaustDirection[3] = {};  // unit length
    char displayName[256] = {};
};

struct SkyDef {
    char skyImage[256] = {};
    char environmentImage[256] = {};
    float ambient[4] = {};
    float diffuse[4] = {};
};

// Readers of the catalogue files and paint lists, through the data-file
// layer. A file that cannot be opened leaves its catalogue empty; malformed
// lines give records with zero or partial fields.
void readMapDefs(const char* fileName, std::vector<MapDef>& maps);
void readObjectDefs(const char* fileName, std::vector<ObjectDef>& objects);
void readCarDefs(const char* fileName, std::vector<CarDef>& cars);
void readSkyDefs(const char* fileName, std::vector<SkyDef>& skies);
// The car's paints and texture names from its paint file; none when the
// file is missing or its header is unusable.
void readPaintList(CarDef& car);

// Unit length, or (0, 0, 1) when the vector has no direction.
void normaliseExhaustDirection(float direction[3]);

// Paint limits: a header asking for more is taken as damaged.
constexpr int32_t maxPaints = 256;
constexpr int32_t maxNamesPerPaint = 256;
