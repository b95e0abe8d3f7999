#pragma once

#include <GL/gl.h>

#include <cstdint>
#include <string>

// The draw pass of a material; other values are kept but drawn by no pass.
enum class MaterialMode : int32_t {
    Opaque = 0,
    BlackBackFaces = 1,
    Blended = 2,
    ShadowDecal = 3,
};

// How the surfaces of one material name are drawn, read from its .3mt file.
struct Material {
    GLuint texture = 0;          // 2D colour or alpha-only texture, 0 for none
    uint8_t alphaTest = 0;       // "alpha_test"
    uint8_t envMap = 0;          // "env_map": cube-map reflection pass
    uint8_t bothSides = 0;       // "both_side"
    uint8_t lighting = 0;        // "lighting"; clear: drawn in the flat colour
    uint8_t mipmap = 0;          // "mipmap"
    std::string textureFile;     // colour texture file, at most 255 characters, empty for none
    std::string alphaFile;       // alpha texture file, likewise
    MaterialMode mode = MaterialMode::Opaque;
    float colour[4] = {};

    // Sets the colour to white and lighting on, then applies the first four
    // lines of the .3mt data file at path; an empty path or a missing file
    // leaves those defaults.
    void load(const char* path);
};
