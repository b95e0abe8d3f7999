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
