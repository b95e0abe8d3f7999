#pragma once

#include "graphics/Frustum.h"
#include "graphics/Matrix4.h"
#include "graphics/Octree.h"

#include <GL/gl.h>

#include <cstdint>
#include <vector>

struct Mesh;
struct MaterialSet;

// Matrices for the parts firstPart .. endPart - 1 (the car wheels: 2 to 4),
// multiplied onto the modelview matrix when such a part is drawn.
struct PartTransforms {
    uint32_t firstPart = 0;
    uint32_t endPart = 0;
    std::vector<Matrix4> matrices;   // part p at p - firstPart
};

// Draws one model with client-side vertex arrays in four passes. A renderer
// with a bounding sphere that was found outside the view draws nothing; the
// track has no sphere and is culled by its octree instead.
struct ModelRenderer {
    Mesh* mesh = nullptr;                    // not owned
    MaterialSet* materialSet = nullptr;      // not owned
    Octree* octree = nullptr;                // the track's only
    uint8_t hasBounds = 0;
    OctreeNode bounds;                       // only its sphere is used
    uint8_t visible = 0;
    Frustum frustum;
    GLuint cubeMapTexture = 0;               // for the reflection pass
    PartTransforms* partTransforms = nullptr;

    void bind(Mesh* mesh, MaterialSet* materialSet, Octree* octree);
    // Bounding sphere of every group but the collision outline, and the
    // renderer's own frustum from the camera's parameters.
    void computeBounds(const FrustumParams& params, const Mesh& mesh);
    void updateVisibility(const Matrix4& modelview);

    void drawOpaque();
    void drawBlended();
    void drawShadowDecals();
    void drawReflections();
};
