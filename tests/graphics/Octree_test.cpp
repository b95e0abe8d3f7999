/*
 * Tests Frustum plane setup and sphere classification, and Octree building and culling, mostly on
 * flat grids from gridMesh. Octree::build takes frustum parameters, a mesh and two numbers, and
 * makes a root whose lists hold, per material index, the triangles of part-0 groups. Each child
 * holds the triangles that overlap its box. cull(view) then fills the first drawCount entries of
 * drawList with nodes to draw. The checks recompute each node's contents with
 * triangleIntersectsBox and walk the tree with forEachNode, relying on octant-indexed children and
 * on halfSize and radius halving per level.
 */
#include "graphics/Mesh.h"
#include "graphics/Octree.h"
#include "graphics/TriangleBox.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>

namespace {

Matrix4 identity()
{
    Matrix4 m;
    m.m[0] = m.m[5] = m.m[10] = m.m[15] = 1.0f;
    return m;
}

// Eye at (ex, ey, ez) looking along -z, no rotation.
Matrix4 eyeAt(float ex, float ey, float ez)
{
    // Translating by minus the eye puts a world point at the eye onto the origin.
    Matrix4 m = identity();
    m.m[12] = -ex;
    m.m[13] = -ey;
    m.m[14] = -ez;
    return m;
}

FrustumParams wideView(float farDistance = 100.0f)
{
    // The last two values are the near and far distances.
    return FrustumParams{-1.0f, 1.0f, -0.75f, 0.75f, 0.1f, farDistance};
}

// An n x n grid of unit squares in the plane y = 0 (two triangles each) as
// material 1, followed by a part-1 group that must stay out of the tree.
Mesh gridMesh(int n)
{
    Mesh mesh;
    // Vertices (i, 0, -j) for i and j in 0..n, so the grid spans x from 0 to n and z from 0 to -n
    // on the plane y = 0.
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i)
            mesh.positions.push_back(Float3{float(i), 0.0f, float(-j)});
    MeshGroup ground;
    ground.material = 1;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            // a, b, c and d are the corners of cell (i, j): b is next in x, and c and d lie one
            // row further along -z. Each cell splits into a,b,d and a,d,c. n = 40 gives 3200
            // triangles; n = 100 gives 10201 vertices, still within uint16_t.
            const uint16_t a = uint16_t(j * (n + 1) + i);
            const uint16_t b = uint16_t(a + 1);
            const uint16_t c = uint16_t(a + n + 1);
            const uint16_t d = uint16_t(c + 1);
            for (uint16_t v : {a, b, d, a, d, c})
                ground.indices.push_back(v);
        }
    ground.indexCount = uint32_t(ground.indices.size());
    MeshGroup outline;
    outline.part = 1;
    outline.material = 1;
    // The part-1 group reuses grid vertices, and the tree must ignore it.
    outline.indices = {0, 1, 2};
    outline.indexCount = 3;
    mesh.groups = {ground, outline};
    mesh.groupCount = 2;
    mesh.materialCount = 2;
    mesh.vertexCount = uint32_t(mesh.positions.size());
    return mesh;
}

using Triangle = std::array<uint16_t, 3>;

std::set<Triangle> trianglesOf(const IndexList& list)
{
    std::set<Triangle> out;
    // Stepping by three while k + 2 < count drops an incomplete last triangle. The set ignores
    // order and merges repeated triangles.
    for (uint32_t k = 0; k + 2 < list.count; k += 3)
        out.insert(Triangle{list.indices[k], list.indices[k + 1], list.indices[k + 2]});
    return out;
}

void forEachNode(const OctreeNode& node, const std::function<void(const OctreeNode&)>& visit)
{
    // Pre-order walk: the node first, then each existing child in index order.
    visit(node);
    for (const auto& child : node.children)
        if (child)
            forEachNode(*child, visit);
}

TEST(Frustum, PlanesAreNormalisedSlopes)
{
    Frustum f;
    f.set(FrustumParams{-1.0f, 2.0f, -0.5f, 0.0f, 0.25f, 80.0f});
    // Each plane is (p, -1) normalised, for the four parameters in order. -1 gives (-1,
    // -1)/sqrt(2), 2 gives (2, -1)/sqrt(5) = (0.894, -0.447), -0.5 gives (-0.447, -0.894) and 0
    // gives (0, -1).
    const float expected[4][2] = {{-0.70710677f, -0.70710677f},
                                  {0.8944272f, -0.4472136f},
                                  {-0.4472136f, -0.8944272f},
                                  {0.0f, -1.0f}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(f.planes[i][0], expected[i][0]) << i;
        EXPECT_FLOAT_EQ(f.planes[i][1], expected[i][1]) << i;
    }
    EXPECT_EQ(f.nearDistance, 0.25f);
    EXPECT_EQ(f.farDistance, 80.0f);
}

TEST(Frustum, SphereTestTable)
{
    Frustum f;
    f.set(FrustumParams{-1.0f, 1.0f, -1.0f, 1.0f, 1.0f, 100.0f});
    // testFrustum gives 0 for outside, 1 for wholly inside and 2 for crossing a plane. With bounds
    // of ±1 at near distance 1 the side planes lie at 45 degrees. The left plane passes through
    // (-10, 0, -10), so a sphere centred there crosses it, while (0, 20, -10) is about 7.1 beyond
    // the top plane, more than the radius.
    struct Case {
        const char* name;
        Float3 centre;
        float radius;
        int expected;
    } const cases[] = {
        {"well inside", {0, 0, -50}, 1, 1},
        {"behind the eye", {0, 0, 50}, 1, 0},
        {"beyond far", {0, 0, -102}, 1, 0},
        {"touching near from inside", {0, 0, -2}, 1, 2},
        {"touching near from outside", {0, 0, 0}, 1, 2},
        {"across the left plane", {-10, 0, -10}, 1, 2},
        {"beyond the top plane", {0, 20, -10}, 1, 0},
        {"huge sphere around the eye", {0, 0, 0}, 500, 2},
    };
    for (const Case& c : cases) {
        OctreeNode node;
        node.init();
        node.owner = &f;
        node.centre = c.centre;
        node.radius = c.radius;
        EXPECT_EQ(node.testFrustum(eyeAt(0, 0, 0)), c.expected) << c.name;
    }
    // The eye-space centre follows the modelview matrix.
    OctreeNode node;
    node.owner = &f;
    node.centre = Float3{1, 2, 3};
    // Here the eye-space centre is the centre minus the eye: (1, 2, 3) - (1, 1, 13) = (0, 1, -10).
    node.testFrustum(eyeAt(1, 1, 13));
    EXPECT_FLOAT_EQ(node.eyeCentre.x, 0.0f);
    EXPECT_FLOAT_EQ(node.eyeCentre.y, 1.0f);
    EXPECT_FLOAT_EQ(node.eyeCentre.z, -10.0f);
}

TEST(Octree, EveryTriangleLandsInExactlyTheChildrenItOverlaps)
{
    const Mesh mesh = gridMesh(40);
    Octree tree;
    tree.build(wideView(), mesh, 150, 50);
    ASSERT_TRUE(tree.root);

    // The root holds every part-0 triangle, in mesh order, and no outline.
    const OctreeNode& root = *tree.root;
    // There is one list per material. Material 0 has no groups, so its list is empty, and the
    // ground's indices are copied unchanged.
    ASSERT_EQ(root.lists.size(), 2u);
    EXPECT_EQ(root.lists[0].count, 0u);
    EXPECT_EQ(root.lists[1].count, mesh.groups[0].indexCount);
    EXPECT_EQ(root.lists[1].indices, mesh.groups[0].indices);
    // The root cube is anchored at the mesh's minimum corner, with side equal to the largest
    // extent. The grid spans 0..40 in x, 0 in y and -40..0 in z, so halfSize is 20 and the centre
    // is (0, 0, -40) plus 20 on each axis.
    EXPECT_FLOAT_EQ(root.halfSize, 20.0f);
    EXPECT_FLOAT_EQ(root.centre.x, 20.0f);
    EXPECT_FLOAT_EQ(root.centre.y, 20.0f);
    EXPECT_FLOAT_EQ(root.centre.z, -20.0f);

    uint32_t nodes = 0;
    uint32_t leaves = 0;
    forEachNode(root, [&](const OctreeNode& node) {
        ++nodes;
        const std::set<Triangle> own = trianglesOf(node.lists[1]);
        bool leaf = true;
        for (const auto& child : node.children)
            if (child)
                leaf = false;
        // Octant bits: bit 0 picks +x, bit 1 +y and bit 2 +z, so i = 5 is the child at +x, -y, +z
        // of the parent's centre.
        for (int i = 0; i < 8 && !leaf; ++i) {
            const float h = node.halfSize * 0.5f;
            const Float3 centre{node.centre.x + ((i & 1) ? h : -h), node.centre.y + ((i & 2) ? h : -h),
                                node.centre.z + ((i & 4) ? h : -h)};
            // The padding lets triangles lying on a face of the child box count as overlapping, as
            // the plane y = 0 does for the lower children.
            const Float3 box{h + 0.0001f, h + 0.0001f, h + 0.0001f};
            std::set<Triangle> expected;
            for (const Triangle& t : own)
                if (triangleIntersectsBox(centre, box, mesh.positions[t[0]], mesh.positions[t[1]],
                                          mesh.positions[t[2]]))
                    expected.insert(t);
            const OctreeNode* child = node.children[i].get();
            if (!child) {
                // A child exists only if some triangle overlaps its box.
                EXPECT_TRUE(expected.empty()) << "missing child " << i;
                continue;
            }
            EXPECT_EQ(trianglesOf(child->lists[1]), expected);
            EXPECT_EQ(child->depth, node.depth + 1);
            EXPECT_EQ(child->halfSize, h);
            // Each level halves the box and the bounding radius, and each child links back to the
            // tree as owner.
            EXPECT_FLOAT_EQ(child->radius, node.radius * 0.5f);
            EXPECT_EQ(child->centre.x, centre.x);
            EXPECT_EQ(child->centre.y, centre.y);
            EXPECT_EQ(child->centre.z, centre.z);
            EXPECT_EQ(child->owner, &tree);
        }
        // Only nodes of 150 or more triangles are split on this grid.
        if (leaf) {
            ++leaves;
            EXPECT_LT(own.size(), 150u);
        } else {
            EXPECT_GE(own.size(), 150u);
        }
    });
    EXPECT_GT(nodes, 8u);
    // After build, drawList holds one entry per leaf, but nothing is marked for drawing until cull
    // runs.
    EXPECT_EQ(tree.drawList.size(), leaves);
    EXPECT_EQ(tree.drawCount, 0u);
}

TEST(Octree, SmallMeshIsOneRootDrawnWholeUnlessOutside)
{
    // 50 triangles is below the split count of 150, so the root stays a leaf.
    const Mesh mesh = gridMesh(5);  // 50 triangles
    Octree tree;
    tree.build(wideView(), mesh, 150, 50);
    for (const auto& child : tree.root->children)
        EXPECT_FALSE(child);
    ASSERT_EQ(tree.drawList.size(), 1u);

    // From z = 10 the grid, at z 0 to -5, is ahead of the eye; from z = -200 it lies behind.
    tree.cull(eyeAt(2.5f, 2.0f, 10.0f));
    ASSERT_EQ(tree.drawCount, 1u);
    EXPECT_EQ(tree.drawList[0], tree.root.get());
    tree.cull(eyeAt(2.5f, 2.0f, -200.0f));  // the grid is behind the eye
    EXPECT_EQ(tree.drawCount, 0u);
}

TEST(Octree, CullListsDisjointVisibleNodesNearestFirst)
{
    const Mesh mesh = gridMesh(100);
    Octree tree;
    // A far distance of 30 leaves most of the 100-deep grid out of view.
    tree.build(wideView(30.0f), mesh, 150, 50);

    // Low over the near edge of the grid, looking down it: part is in view.
    const Matrix4 view = eyeAt(50.0f, 1.5f, 5.0f);
    tree.cull(view);
    ASSERT_GT(tree.drawCount, 1u);
    ASSERT_LE(tree.drawCount, tree.drawList.size());

    // A node listed twice would make the set smaller than drawCount.
    std::set<const OctreeNode*> listed(tree.drawList.begin(), tree.drawList.begin() + tree.drawCount);
    EXPECT_EQ(listed.size(), tree.drawCount);
    // Looking along -z, a larger eye-space z is nearer, so z must not increase along the list.
    for (uint32_t i = 0; i + 1 < tree.drawCount; ++i)
        EXPECT_GE(tree.drawList[i]->eyeCentre.z, tree.drawList[i + 1]->eyeCentre.z);

    // Every leaf whose sphere is not outside is drawn through exactly one
    // listed node (itself or an ancestor); hidden leaves are not drawn.
    Frustum frustum;
    frustum.set(wideView(30.0f));
    // coveredBy counts listed nodes on the path from the root, so 1 at a leaf means exactly one
    // listed node draws it.
    std::function<void(const OctreeNode&, int)> walk = [&](const OctreeNode& node, int coveredBy) {
        const int here = coveredBy + (listed.count(&node) ? 1 : 0);
        bool leaf = true;
        for (const auto& child : node.children)
            if (child) {
                leaf = false;
                walk(*child, here);
            }
        if (!leaf)
            return;
        // A node owned by a separate Frustum with the same parameters tests the leaf's sphere
        // apart from the tree's own cull.
        OctreeNode probe;
        probe.owner = &frustum;
        probe.centre = node.centre;
        probe.radius = node.radius;
        const bool seen = probe.testFrustum(view) != 0;
        if (seen) {
            EXPECT_EQ(here, 1);
        }
        EXPECT_LE(here, 1);
    };
    walk(*tree.root, 0);

    // Far fewer triangles than the whole grid are drawn.
    uint32_t drawn = 0;
    for (uint32_t i = 0; i < tree.drawCount; ++i)
        drawn += tree.drawList[i]->lists[1].count / 3;
    // At most a third of the grid's 20000 triangles may be drawn.
    EXPECT_LT(drawn, tree.root->lists[1].count / 3 / 3);
}

TEST(Octree, WhollyVisibleTreeIsTheRootAloneAndHiddenTreeIsNothing)
{
    const Mesh mesh = gridMesh(40);
    Octree tree;
    // With a far distance of 1000 and the eye 200 units past the grid at its centre height, the
    // whole cube is inside, so only the root is listed.
    tree.build(wideView(1000.0f), mesh, 150, 50);
    tree.cull(eyeAt(20.0f, 20.0f, 200.0f));
    ASSERT_EQ(tree.drawCount, 1u);
    EXPECT_EQ(tree.drawList[0], tree.root.get());

    // Eye at z = -200 has the grid behind it, x = 500 puts the grid far to the side, and z = 2000
    // puts it beyond the far distance of 1000.
    const struct {
        const char* name;
        Matrix4 view;
    } hidden[] = {
        {"behind the eye", eyeAt(20.0f, 0.0f, -200.0f)},
        {"beside the view", eyeAt(500.0f, 0.0f, 10.0f)},
        {"beyond far", eyeAt(20.0f, 0.0f, 2000.0f)},
    };
    for (const auto& h : hidden) {
        tree.cull(h.view);
        EXPECT_EQ(tree.drawCount, 0u) << h.name;
    }
}

// Triangles that all share one point or one place must not be split on.
TEST(Octree, TrianglesMeetingAtOnePointStopTheSplit)
{
    struct Case {
        const char* name;
        std::function<void(Mesh&)> fill;
    } const cases[] = {
        {"fan around the cube centre",
         [](Mesh& mesh) {
             // Two far corners fix the cube; its centre is the fan's hub.
             mesh.positions = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {-8, -8, -8}, {8, 8, 8}};
             // Vertex 0 is the origin, the centre of the cube spanned by (-8,-8,-8) and (8,8,8).
             // Every fan triangle uses it twice, so all 400 touch the point where the eight child
             // boxes meet.
             MeshGroup& g = mesh.groups[0];
             for (int i = 0; i < 400; ++i) {
                 const float a = float(i) * 0.0157f;
                 mesh.positions.push_back(Float3{0.2f * std::cos(a), 0.01f * float(i % 7), 0.2f * std::sin(a)});
                 g.indices.insert(g.indices.end(), {0, uint16_t(mesh.positions.size() - 1), 0});
             }
             // Two triangles collapsed to single points at the far corners set the bounds.
             g.indices.insert(g.indices.end(), {3, 3, 3, 4, 4, 4});
         }},
        {"stacked copies of one face",
         [](Mesh& mesh) {
             mesh.positions = {{0, 0, 0}, {30, 0, 0}, {0, 30, 10}};
             // 300 identical triangles: any child that overlaps one overlaps them all.
             for (int i = 0; i < 300; ++i)
                 mesh.groups[0].indices.insert(mesh.groups[0].indices.end(), {0, 1, 2});
         }},
    };
    for (const Case& c : cases) {
        Mesh mesh;
        mesh.groups.resize(1);
        mesh.groupCount = 1;
        mesh.materialCount = 1;
        c.fill(mesh);
        // Default groups use material 0, so the root keeps every triangle in lists[0].
        mesh.groups[0].indexCount = uint32_t(mesh.groups[0].indices.size());
        mesh.vertexCount = uint32_t(mesh.positions.size());
        Octree tree;
        tree.build(wideView(), mesh, 150, 50);
        uint32_t nodes = 0;
        forEachNode(*tree.root, [&](const OctreeNode&) { ++nodes; });
        // The node count stays bounded, showing the split stops even though each node holds more
        // than 150 triangles.
        EXPECT_LT(nodes, 2000u) << c.name;
        EXPECT_EQ(tree.root->lists[0].count, mesh.groups[0].indexCount) << c.name;
    }
}

TEST(Octree, EmptyOrBrokenMeshGivesAnEmptyTree)
{
    Mesh empty;
    Octree tree;
    tree.build(wideView(), empty, 150, 50);
    ASSERT_TRUE(tree.root);
    // With no groups the root has no lists at all.
    EXPECT_TRUE(tree.root->lists.empty());
    tree.cull(eyeAt(0, 0, 10));
    // The empty root may be listed or not, but at most once.
    EXPECT_LE(tree.drawCount, 1u);

    // Indices past the vertex array and an incomplete last triangle are left out.
    Mesh broken = gridMesh(2);
    // 60000 is past the 9 vertices of a 2 x 2 grid, so the triangle (60000, 1, 2) is dropped, and
    // the lone index 3 is an incomplete triangle.
    broken.groups[0].indices.push_back(60000);
    broken.groups[0].indices.push_back(1);
    broken.groups[0].indices.push_back(2);
    broken.groups[0].indices.push_back(3);
    broken.groups[0].indexCount = uint32_t(broken.groups[0].indices.size());
    tree.build(wideView(), broken, 150, 50);
    // 24 indices are the 8 grid triangles alone.
    EXPECT_EQ(tree.root->lists[1].count, 24u);

    // destroy leaves no root and an empty drawList, and a cull afterwards lists nothing.
    tree.destroy();
    EXPECT_FALSE(tree.root);
    EXPECT_TRUE(tree.drawList.empty());
    tree.cull(eyeAt(0, 0, 10));
    EXPECT_EQ(tree.drawCount, 0u);
}

}  // namespace
