#pragma once

#include "physics/Float2.h"
#include "physics/OutlineEdge.h"

#include <cstdint>
#include <vector>

struct CrashSounds;
struct Mesh;
struct RigidBody;

// The wall edges and wall corners near one grid cell. Both lists keep the
// order of the walls.
struct GridCell {
    std::vector<const OutlineEdge*> corners;  // concave wall corners in the grown cell
    uint32_t cornerCount = 0;
    std::vector<const OutlineEdge*> edges;    // wall edges touching the grown cell
    uint32_t edgeCount = 0;
};

// The track's walls on a uniform grid and the bodies that collide with them
// and with each other; one per race.
struct CollisionWorld {
    float cellSize = 0.0f;
    float margin = 0.0f;
    float twiceMargin = 0.0f;
    float twiceMarginSquared = 0.0f;
    float minA = 0.0f;
    float minB = 0.0f;
    float maxA = 0.0f;
    float maxB = 0.0f;
    uint32_t cellsA = 0;
    uint32_t cellsB = 0;
    std::vector<GridCell> cells;         // cell (ia, ib) at ia + ib * cellsA
    RigidBody* const* bodies = nullptr;  // null-ended; cars first, then objects; not owned
    uint32_t bodyCount = 0;
    std::vector<OutlineEdge> walls;
    uint32_t wallCount = 0;
    uint32_t crashCount = 0;             // contacts of bodies below this index sound
    CrashSounds* crashSounds = nullptr;  // not owned

    CollisionWorld() = default;
    // The cells point into walls: moves keep the buffers, copies would not.
    CollisionWorld(const CollisionWorld&) = delete;
    CollisionWorld& operator=(const CollisionWorld&) = delete;
    CollisionWorld(CollisionWorld&&) = default;
    CollisionWorld& operator=(CollisionWorld&&) = default;

    void build(float gridCellSize, float gridMargin, const Mesh& trackMesh, RigidBody* const* bodyList);
    // Index into cells of the cell holding the point, -1 outside the grid.
    int32_t cellAt(Float2 point) const;
    // One contact pass: walls, then pairs of bodies.
    void resolve();

    void fillCell(uint32_t ia, uint32_t ib, GridCell& cell) const;
    bool edgeTouchesCell(uint32_t ia, uint32_t ib, uint32_t wall) const;
    bool cornerInCell(uint32_t ia, uint32_t ib, uint32_t wall) const;
};

// Writes the body's outline, turned by its heading and moved to its position, into its worldOutline.
void placeWorldOutline(RigidBody& body);
