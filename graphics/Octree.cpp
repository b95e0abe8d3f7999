/*
 * Builds and culls an octree over the part-0 triangles of a track mesh. build gathers every
 * in-range triangle into one index list per material at the root, fits a cube around them, and
 * subdivide splits nodes recursively until the triangle or depth limits stop it. The Frustum base
 * holds the view planes, and every node's owner points at it so testFrustum can read them.
 * countLeaves sizes drawList once at build; each cull then refills it with the heads of visible
 * subtrees, sorted nearest first. build must run before cull, and destroy frees everything.
 */
#include "graphics/Octree.h"

#include "graphics/Mesh.h"
#include "graphics/TriangleBox.h"

#include <algorithm>

namespace {

// A triangle the tree may hold: a complete, in-range triple of a part-0 group.
bool validTriangle(const Mesh& mesh, const uint16_t* corners)
{
    // Only checks that all three indices name an existing position; this is what lets subdivide
    // index positions without bounds checks.
    const size_t n = mesh.positions.size();
    return corners[0] < n && corners[1] < n && corners[2] < n;
}

void growBox(Float3& lo, Float3& hi, const Float3& p)
{
    lo.x = std::min(lo.x, p.x);
    lo.y = std::min(lo.y, p.y);
    lo.z = std::min(lo.z, p.z);
    hi.x = std::max(hi.x, p.x);
    hi.y = std::max(hi.y, p.y);
    hi.z = std::max(hi.z, p.z);
}

}  // namespace

void OctreeNode::init()
{
    lists.clear();
    for (auto& child : children)
        child.reset();
    owner = nullptr;
}

// The centre goes to eye space through the column-major modelview, whose translation is m[12..14].
// Each distance is then signed for one plane: near and far along -z, then four side planes from
// the owner's plane pairs, with positive meaning the inner side.
int OctreeNode::testFrustum(const Matrix4& modelview)
{
    const float* m = modelview.m;
    const float x = m[0] * centre.x + m[4] * centre.y + m[8] * centre.z + m[12];
    const float y = m[1] * centre.x + m[5] * centre.y + m[9] * centre.z + m[13];
    const float z = m[2] * centre.x + m[6] * centre.y + m[10] * centre.z + m[14];
    eyeCentre = Float3{x, y, z};

    const float (*p)[2] = owner->planes;
    const float distances[6] = {
        -z - owner->nearDistance,
        owner->farDistance + z,
        p[2][0] * z - p[2][1] * y,
        p[3][1] * y - p[3][0] * z,
        p[0][0] * z - p[0][1] * x,
        p[1][1] * x - p[1][0] * z,
    };
    bool inside = true;
    for (const float d : distances) {
        // Sphere against plane, e.g. radius 5: a distance of -6 puts the whole sphere outside and
        // ends the test. A distance of 3 means the sphere straddles that plane, so the node is at
        // best intersecting (2). Only if every distance exceeds 5 is it wholly inside (1).
        if (d < -radius)
            return 0;
        if (!(d > radius))
            inside = false;
    }
    return inside ? 1 : 2;
}

// An intersecting node recurses into its children. A childless intersecting node keeps allVisible
// true and returns 1, so leaves on the frustum edge are drawn whole. If every existing child
// returns 1, the caller appends this node instead, and one entry stands for the subtree. Appended
// nodes head disjoint subtrees that each hold a leaf, so drawCount stays within the leaf count
// that sized drawList.
int OctreeNode::collectVisible(const Matrix4& modelview, Octree& tree)
{
    const int test = testFrustum(modelview);
    if (test == 1)
        return 1;
    if (test == 0)
        return 0;

    int results[8] = {};
    bool allVisible = true;
    for (int i = 0; i < 8; ++i) {
        if (!children[i])
            continue;
        results[i] = children[i]->collectVisible(modelview, tree);
        if (results[i] != 1)
            allVisible = false;
    }
    if (allVisible)
        return 1;
    for (int i = 0; i < 8; ++i) {
        if (children[i] && results[i] == 1)
            tree.drawList[tree.drawCount++] = children[i].get();
    }
    return 0;
}

void OctreeNode::subdivide(const Octree& tree)
{
    // Triangles are counted across all material lists; a node below minTriangles or at maxDepth
    // stays a leaf.
    uint32_t triangles = 0;
    for (const IndexList& list : lists)
        triangles += list.count / 3;
    if (triangles < tree.minTriangles)
        return;
    if (uint32_t(depth) + 1 > tree.maxDepth)
        return;

    const float h = halfSize * 0.5f;
    // Children smaller than the overlap margin hold nearly all of their
    // parent's triangles, so splitting them on cannot separate anything.
    if (h < 0.0001f)
        return;
    // A triangle may go to several children; the enlarged boxes make one lying on a shared face
    // count for the children on both sides.
    const Float3 boxHalf{h + 0.0001f, h + 0.0001f, h + 0.0001f};
    Float3 childCentres[8];
    for (int i = 0; i < 8; ++i) {
        // Child i sits at centre ± h on each axis, chosen by the bits of i: i = 5 (bits 0 and 2)
        // is at (+h, -h, +h).
        childCentres[i] = Float3{(i & 1) ? centre.x + h : centre.x - h,
                                 (i & 2) ? centre.y + h : centre.y - h,
                                 (i & 4) ? centre.z + h : centre.z - h};
    }

    // One overlap test per triangle and child; bit i of a mask marks child i.
    const Float3* positions = tree.mesh->positions.data();
    // There is one mask byte per triangle, in the order the second pass walks the lists, so t must
    // advance identically in both loops, including lists too short to hold a triangle.
    std::vector<uint8_t> masks(triangles);
    uint32_t childTriangles[8] = {};
    uint32_t t = 0;
    for (const IndexList& list : lists) {
        if (list.count <= 2) {
            t += list.count / 3;
            continue;
        }
        for (uint32_t k = 0; k + 2 < list.count; k += 3, ++t) {
            const Float3& a = positions[list.indices[k]];
            const Float3& b = positions[list.indices[k + 1]];
            const Float3& c = positions[list.indices[k + 2]];
            uint8_t mask = 0;
            for (int i = 0; i < 8; ++i) {
                if (triangleIntersectsBox(childCentres[i], boxHalf, a, b, c)) {
                    mask |= uint8_t(1u << i);
                    ++childTriangles[i];
                }
            }
            masks[t] = mask;
        }
    }

    // When two or more children would each hold every triangle (many corners
    // at one point, stacked faces), splitting on multiplies the nodes at every
    // level down to the depth limit without ever separating the triangles.
    int created = 0;
    bool allFull = true;
    for (const uint32_t n : childTriangles) {
        if (n == 0)
            continue;
        ++created;
        if (n < triangles)
            allFull = false;
    }
    if (created >= 2 && allFull)
        return;

    // Only children that received a triangle are created. Each keeps one list per material in the
    // parent's order, so material k stays in lists[k].
    for (int i = 0; i < 8; ++i) {
        if (childTriangles[i] == 0)
            continue;
        auto child = std::make_unique<OctreeNode>();
        child->init();
        child->centre = childCentres[i];
        child->halfSize = h;
        child->radius = radius * 0.5f;
        child->depth = depth + 1;
        child->owner = owner;
        child->lists.resize(lists.size());
        t = 0;
        for (size_t m = 0; m < lists.size(); ++m) {
            const IndexList& list = lists[m];
            IndexList& out = child->lists[m];
            for (uint32_t k = 0; k + 2 < list.count; k += 3, ++t) {
                if (masks[t] & (1u << i))
                    out.indices.insert(out.indices.end(), &list.indices[k], &list.indices[k] + 3);
            }
            out.count = uint32_t(out.indices.size());
        }
        children[i] = std::move(child);
    }
    // The masks are released before recursing, so deeper levels do not hold this level's memory.
    masks = std::vector<uint8_t>();

    for (auto& child : children) {
        if (child)
            child->subdivide(tree);
    }
}

// A node with no children counts once; build uses the total as the draw list's capacity.
void OctreeNode::countLeaves(uint32_t& counter) const
{
    bool leaf = true;
    for (const auto& child : children) {
        if (child) {
            leaf = false;
            child->countLeaves(counter);
        }
    }
    if (leaf)
        ++counter;
}

// Resetting the child pointers frees the whole subtree through the nodes' default destructors.
void OctreeNode::destroy()
{
    lists.clear();
    lists.shrink_to_fit();
    for (auto& child : children)
        child.reset();
}

bool compareNodeDepth(const OctreeNode* a, const OctreeNode* b)
{
    // Eye space looks down -z, so a greater z is nearer: -3 sorts before -40.
    return a->eyeCentre.z > b->eyeCentre.z;
}

void Octree::build(const FrustumParams& params, const Mesh& source, uint32_t minimumTriangles,
                   uint32_t depthLimit)
{
    // A rebuild first drops the old nodes and draw list. The root's owner is this tree, and
    // subdivide copies it down to every child.
    destroy();
    set(params);
    root = std::make_unique<OctreeNode>();
    root->init();
    root->owner = this;
    mesh = &source;
    materialCount = source.materialCount;
    root->lists.resize(materialCount);

    bool haveBox = false;
    Float3 lo, hi;
    for (uint32_t k = 0; k < materialCount; ++k) {
        IndexList& list = root->lists[k];
        for (const MeshGroup& group : source.groups) {
            if (group.part != 0 || group.material != k)
                continue;
            // An index count beyond the stored indices is clipped, and a trailing partial triangle
            // is dropped: 10 stored and 11 declared give 9 indices, three triangles.
            const size_t n = std::min<size_t>(group.indexCount, group.indices.size()) / 3 * 3;
            for (size_t i = 0; i < n; i += 3) {
                const uint16_t* corners = &group.indices[i];
                if (!validTriangle(source, corners))
                    continue;
                list.indices.insert(list.indices.end(), corners, corners + 3);
                for (int c = 0; c < 3; ++c) {
                    const Float3& p = source.positions[corners[c]];
                    if (!haveBox) {
                        lo = hi = p;
                        haveBox = true;
                    }
                    growBox(lo, hi, p);
                }
            }
        }
        list.count = uint32_t(list.indices.size());
    }

    if (haveBox) {
        // The root cube's half side is half the largest extent, and it starts at lo on every axis.
        // A 10 x 4 x 2 box from the origin gives w = 5, centre (5, 5, 5) and radius 5·√3 ≈ 8.66,
        // the distance to a corner. With no triangle, halfSize and radius stay 0.
        const float w = std::max({hi.x - lo.x, hi.y - lo.y, hi.z - lo.z}) * 0.5f;
        root->halfSize = w;
        root->centre = Float3{lo.x + w, lo.y + w, lo.z + w};
        root->radius = w * 1.7320508f;
    }
    root->depth = 0;

    // The limits must be stored before subdivide reads them through the tree.
    minTriangles = minimumTriangles;
    maxDepth = depthLimit;
    root->subdivide(*this);

    uint32_t leaves = 0;
    root->countLeaves(leaves);
    drawList.assign(leaves, nullptr);
    drawCount = 0;
}

void Octree::cull(const Matrix4& modelview)
{
    drawCount = 0;
    if (!root)
        return;
    // A wholly visible root becomes the only entry. The sort keys come from this pass's
    // testFrustum calls, since every appended node was tested here.
    if (root->collectVisible(modelview, *this) == 1)
        drawList[drawCount++] = root.get();
    std::sort(drawList.begin(), drawList.begin() + drawCount, compareNodeDepth);
}

void Octree::destroy()
{
    if (root)
        root->destroy();
    root.reset();
    drawList = std::vector<OctreeNode*>();
    drawCount = 0;
}
