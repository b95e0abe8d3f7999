#pragma once

#include <cstdint>
#include <vector>

struct Image;

// The race sky: a textured dome around the eye from just below the horizon
// to the top, and a blended sun sprite where the sky image marks it.
struct SkyDome {
    float radius = 0.0f;
    float azimuth = 0.0f;             // yaw of the image's seam, degrees
    std::vector<float> vertices;      // (x, y, z) per vertex
    std::vector<float> texCoords;     // (u, v) per vertex
    std::vector<uint16_t> indices;    // four per quad
    int32_t indexCount = 0;
    bool sunPresent = false;
    float sunQuad[12] = {};
    float sunTexCoords[8] = {0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f};
    uint32_t skyTexture = 0;          // owned by the race set-up
    uint32_t sunTexture = 0;

    // rings of slices + 1 vertices and a top vertex. A dome that would need
    // more vertices than 16-bit indices reach is left empty.
    void build(float radius, float azimuthDegrees, int slices, int rings);
    // The sun goes to the mean position of the pure green (0, 255, 0) pixels
    // of a sky image with three or more channels; no such pixel, no sun.
    void placeSun(const Image& sky);
    void draw() const;
};
