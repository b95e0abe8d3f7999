#pragma once

#include "graphics/Float3.h"

#include <cstdint>
#include <string>
#include <vector>

// The triangles of one object block of a 3dm file.
struct MeshGroup {
    std::vector<uint16_t> indices;  // absolute vertex numbers, three per triangle, CCW from the front
    uint32_t indexCount = 0;        // three times the object's face count
    uint32_t material = 0;          // index into Mesh::materialNames; 0 is the unnamed material
    uint32_t part = 0;              // index into the part-name list; 0 means no part
    bool pivotObject = false;       // named exactly after its part, the first such: its offset is the pivot
};

// One model: a single vertex array, one group per object block, the material
// names and one pivot per named part. A vertex of a group with part p lies at
// its position plus pivots[p] in model space.
struct Mesh {
    std::vector<Float3> positions;      // vertexCount entries
    std::vector<Float3> normals;        // vertexCount unit normals
    std::vector<float> texCoords;       // vertexCount (u, v) pairs, as written in the file
    uint32_t vertexCount = 0;
    std::vector<MeshGroup> groups;      // file order
    uint32_t groupCount = 0;
    std::vector<std::string> materialNames;  // at most 255 characters each; entry 0 is ""
    uint32_t materialCount = 0;              // the header's material count plus one
    std::vector<Float3> pivots;              // one per entry of the part-name list, at least one

    // Reads the 3dm data file at path. partNames is null or a list ended by a
    // null entry; entry i names part i. A count line of another form keeps the
    // last count read, and corners missing from a face line are 0. The Mesh is
    // left empty (all zero) by a file that cannot be read or that ends inside
    // an object block; more blocks than the header declares; vertex counts
    // whose sum passes 65536 or the total of the file's "v" lines; header
    // counts beyond the file's line count, or a face count beyond it; a count,
    // material or corner with a minus sign or beyond 32 bits; an offset,
    // vertex or continuation line missing a number or holding one that is
    // not finite; a material past the header's count; and a corner outside
    // the vertex array.
    void load(const char* path, const char* const* partNames);

    // Scales the positions of the vertices the groups use and the pivots of
    // the parts the groups use.
    void scale(float factor);

    // Position of the first group whose part is the argument, else -1.
    int findGroupByPart(uint32_t part) const;
};
