#pragma once

#include "graphics/Float3.h"
#include "graphics/Frustum.h"
#include "graphics/Matrix4.h"

#include <cstdint>
#include <memory>
#include <vector>

struct Mesh;
struct Octree;

// The triangles of one material in one node: vertex indices, three per triangle.
struct IndexList {
    std::vector<uint16_t> indices;
    uint32_t count = 0;   // number of indices, always indices.size()
};

// One cube of the octree. A renderer also uses a lone node (no lists, no
// children) as its bounding sphere for testFrustum.
struct OctreeNode {
    std::vector<IndexList> lists;                  // one per material of the mesh
    std::unique_ptr<OctreeNode> children[8];       // bit 0: +x, bit 1: +y, bit 2: +z
    Float3 centre;                                 // model space
    Float3 eyeCentre;                              // written by every testFrustum
    float radius = 0.0f;                           // halfSize * 1.7320508
    float halfSize = 0.0f;
    int32_t depth = 0;
    const Frustum* owner = nullptr;                // planes for testFrustum

    // No lists, no children, no owner.
    void init();
    // 0 outside, 1 wholly inside, 2 intersecting; stores eyeCentre.
    int testFrustum(const Matrix4& modelview);
    // 1 when the whole subtree is visible; otherwise appends the wholly visible
    // children to the tree's draw list and returns 0.
    int collectVisible(const Matrix4& modelview, Octree& tree);
    void subdivide(const Octree& tree);
    void countLeaves(uint32_t& counter) const;
    // Frees the lists and the children, not the node itself.
    void destroy();
};

// Draw-list order: greater eye-space z first, nearest in front of the eye.
bool compareNodeDepth(const OctreeNode* a, const OctreeNode* b);

// The static track split into cubes for view culling; the frustum is its head.
struct Octree : Frustum {
    std::unique_ptr<OctreeNode> root;
    std::vector<OctreeNode*> drawList;   // sized to the leaf count at build
    uint32_t drawCount = 0;              // entries of drawList from the last cull
    const Mesh* mesh = nullptr;          // not owned
    uint32_t materialCount = 0;
    uint32_t minTriangles = 0;           // a node with fewer triangles is not split
    uint32_t maxDepth = 0;               // no node is deeper

    void build(const FrustumParams& params, const Mesh& mesh, uint32_t minTriangles, uint32_t maxDepth);
    // Fills drawList with the visible nodes for this view, nearest first.
    void cull(const Matrix4& modelview);
    void destroy();
};
