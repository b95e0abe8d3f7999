#pragma once

#include "physics/Float2.h"

#include <cstdint>
#include <vector>

struct Mesh;

// One directed edge of a closed collision outline. The region to the left of
// every edge is a body's inside, or the drivable side of a track wall.
struct OutlineEdge {
    Float2 point;                  // start point
    Float2 vector;                 // from point to next->point
    Float2 direction;              // vector / |vector|; (0, 0) for a zero-length edge
    Float2 normal;                 // unit vertex normal at point, pointing inside
    OutlineEdge* next = nullptr;   // the edge continuing the loop; same array
    uint32_t concave = 0;          // the loop turns right at point (a reflex corner)
};

// The outline of a mesh's part-1 ("bound") triangles, with the part-3 triangles
// added reversed as holes. The next links point into the returned array, so it
// must be moved, never copied, to keep them valid. Empty when the mesh has no
// usable part-1 group.
std::vector<OutlineEdge> buildOutline(const Mesh& mesh);
