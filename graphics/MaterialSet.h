#pragma once

#include "graphics/Float3.h"
#include "graphics/Material.h"

#include <cstdint>
#include <vector>

struct Mesh;

// The materials of one model, one per material name of its Mesh, with their
// textures; the track's set also holds pre-lit vertex colours. Destroying or
// releasing the set deletes its texture names (each distinct name once).
struct MaterialSet {
    Mesh* mesh = nullptr;                // not owned
    std::vector<Material> materials;     // material i belongs to material name i
    uint32_t count = 0;
    uint8_t hasVertexColours = 0;
    std::vector<float> frontColours;     // RGBA per vertex, front side
    std::vector<float> backColours;      // RGBA per vertex, back side

    MaterialSet() = default;
    ~MaterialSet();
    MaterialSet(const MaterialSet&) = delete;
    MaterialSet& operator=(const MaterialSet&) = delete;

    // Loads "<name>.3mt" for every material name of the mesh and their
    // textures. Ambient and diffuse (RGB) and the unit direction towards the
    // light are all given for pre-lit vertex colours, or all null.
    void load(Mesh* mesh, const float* ambient = nullptr, const float* diffuse = nullptr,
              const Float3* lightDirection = nullptr);

    void release();
};
