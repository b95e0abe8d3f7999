// The generated tracks, cars and objects meet what the race, the renderer
// and the collision code rely on.

#include "tests/content/ContentArchive.h"

#include "graphics/Material.h"
#include "physics/OutlineEdge.h"

#include <algorithm>
#include <cmath>
#include <map>

using namespace content;

namespace {

// Winding number of the outline around p: 1 inside the drivable area or a
// body, 0 outside (islands and holes count -1 against their surroundings).
int winding(const std::vector<OutlineEdge>& edges, Float2 p)
{
    // An edge runs from point to point + vector, and side > 0 means p lies left of it. Upward
    // crossings with p on the left add 1, and downward crossings with p on the right subtract 1.
    // For example, a counter-clockwise square around p gives 1.
    int w = 0;
    for (const OutlineEdge& e : edges) {
        const Float2 q{e.point.a + e.vector.a, e.point.b + e.vector.b};
        const float side = e.vector.a * (p.b - e.point.b) - e.vector.b * (p.a - e.point.a);
        if (e.point.b <= p.b && q.b > p.b && side > 0)
            ++w;
        else if (q.b <= p.b && e.point.b > p.b && side < 0)
            --w;
    }
    return w;
}

// Number of closed loops; -1 when the next links are not a permutation
// (an edge whose end starts no other edge).
int loopCount(const std::vector<OutlineEdge>& edges)
{
    // Counts how many edges name each edge as next; every edge must be named exactly once. The
    // next pointers must point into the same vector.
    std::vector<int> predecessors(edges.size(), 0);
    for (const OutlineEdge& e : edges)
        ++predecessors[size_t(e.next - edges.data())];
    for (int p : predecessors)
        if (p != 1)
            return -1;
    std::vector<bool> seen(edges.size(), false);
    int loops = 0;
    for (size_t i = 0; i < edges.size(); ++i) {
        if (seen[i])
            continue;
        ++loops;
        // Follows next from each unseen edge until it reaches a seen one, so each new start is one
        // loop.
        for (const OutlineEdge* e = &edges[i]; !seen[size_t(e - edges.data())]; e = e->next)
            seen[size_t(e - edges.data())] = true;
    }
    return loops;
}

// The wall crossings nearest to b on either side along the line a = const.
std::pair<float, float> wallsAcross(const std::vector<OutlineEdge>& edges, float a, float b)
{
    // ±1e30 remain when no wall crosses on that side.
    float below = -1e30f, above = 1e30f;
    for (const OutlineEdge& e : edges) {
        const float a0 = e.point.a - a, a1 = e.point.a + e.vector.a - a;
        // Edges whose two ends lie on the same side of a are skipped. A crossing exactly at b
        // counts as above.
        if ((a0 < 0) == (a1 < 0))
            continue;
        const float cross = e.point.b + e.vector.b * (a0 / (a0 - a1));
        if (cross < b)
            below = std::max(below, cross);
        else
            above = std::min(above, cross);
    }
    return {below, above};
}

float signedArea(const std::vector<OutlineEdge>& edges)
{
    float area = 0;
    for (const OutlineEdge& e : edges)
        area += e.point.a * (e.point.b + e.vector.b) - e.point.b * (e.point.a + e.vector.a);
    return area / 2;
}

Float3 worldPosition(const Mesh& mesh, const MeshGroup& g, uint16_t index)
{
    const Float3& p = mesh.positions[index];
    const Float3& q = mesh.pivots[g.part];
    // A vertex is stored relative to its group's part pivot, so the pivot is added to place it.
    return {p.x + q.x, p.y + q.y, p.z + q.z};
}

class TrackModels : public ::testing::Test {
protected:
    // A missing archive stops each test at SetUp.
    void SetUp() override { ASSERT_TRUE(useGameArchive()); }
};

TEST_F(TrackModels, DrawnTrianglesSuitTheRendererAndTheOctree)
{
    for (const MapLine& m : mapLines()) {
        Mesh track = loadMesh(m.model, kTrackParts);
        ASSERT_GT(track.groupCount, 0u) << m.model;
        track.scale(10.0f);
        uint32_t previousMaterial = 0, drawn = 0;
        // Keyed by exact float values, so only bit-identical positions share a count.
        std::map<std::tuple<float, float, float>, int> uses;
        float longest = 0;
        for (const MeshGroup& g : track.groups) {
            EXPECT_GE(g.material, previousMaterial) << m.model << ": groups out of material order";
            previousMaterial = g.material;
            for (uint16_t i : g.indices)
                ASSERT_LT(i, track.vertexCount);
            // Only part 0 groups count toward the drawn-triangle, edge-length and sharing checks.
            // The material order and index checks above apply to every group.
            if (g.part != 0)
                continue;
            for (size_t t = 0; t + 2 < g.indices.size(); t += 3) {
                ++drawn;
                for (int k = 0; k < 3; ++k) {
                    const Float3 p = track.positions[g.indices[t + k]];
                    const Float3 q = track.positions[g.indices[t + (k + 1) % 3]];
                    longest = std::max(longest, std::hypot(p.x - q.x, p.y - q.y, p.z - q.z));
                    ++uses[{p.x, p.y, p.z}];
                }
            }
        }
        EXPECT_GT(drawn, 2000u) << m.model << ": too little to draw";
        // With the ×10 scale applied, no drawn triangle edge may exceed 21.
        EXPECT_LE(longest, 21.0f) << m.model;
        int most = 0;
        for (const auto& u : uses)
            most = std::max(most, u.second);
        EXPECT_LT(most, 150) << m.model << ": a point shared by too many triangles";

        // Track materials: opaque or blended; see-through two-sided ones alpha-tested.
        for (uint32_t k = 1; k < track.materialCount; ++k) {
            Material material;
            material.load((track.materialNames[k] + ".3mt").c_str());
            EXPECT_TRUE(material.mode == MaterialMode::Opaque || material.mode == MaterialMode::Blended)
                << track.materialNames[k];
            if (material.bothSides) {
                EXPECT_TRUE(material.alphaTest && material.mode == MaterialMode::Opaque) << track.materialNames[k];
            }
            EXPECT_FALSE(material.envMap) << track.materialNames[k];
        }
    }
}

TEST_F(TrackModels, OutlineIsOneClosedRoadWithTheStartOnAStraight)
{
    for (const MapLine& m : mapLines()) {
        Mesh track = loadMesh(m.model, kTrackParts);
        track.scale(10.0f);
        int boundGroups = 0, islandGroups = 0;
        for (const MeshGroup& g : track.groups) {
            boundGroups += g.part == 1;
            islandGroups += g.part == 3;
            if (g.part != 1)
                continue;
            for (size_t t = 0; t + 2 < g.indices.size(); t += 3) {
                const Float3 a = track.positions[g.indices[t]], b = track.positions[g.indices[t + 1]],
                             c = track.positions[g.indices[t + 2]];
                EXPECT_EQ(a.y, 0.0f) << m.model << ": the road is not flat";
                Float3 n;
                // A positive y in the cross product means the triangle's normal points up.
                crossProduct(n, {b.x - a.x, b.y - a.y, b.z - a.z}, {c.x - a.x, c.y - a.y, c.z - a.z});
                ASSERT_GT(n.y, 0.0f) << m.model << ": a drivable triangle faces down";
            }
        }
        ASSERT_EQ(boundGroups, 1) << m.model;
        if (islandGroups > 0) {
            // Island groups must share the bound part's x and z pivot so that both lie in the same
            // outline coordinates.
            EXPECT_EQ(track.pivots[3].x, track.pivots[1].x) << m.model << ": islands need the outline's offset";
            EXPECT_EQ(track.pivots[3].z, track.pivots[1].z) << m.model;
        }

        const std::vector<OutlineEdge> walls = buildOutline(track);
        ASSERT_FALSE(walls.empty()) << m.model;
        const int loops = loopCount(walls);
        // At least two loops means the outline is closed and has an inner rim as well as an outer
        // one.
        EXPECT_GE(loops, 2) << m.model << ": open outline or no inner rim";
        // Islands add one loop each; the road itself has an outer and an inner rim.
        if (islandGroups == 0) {
            EXPECT_EQ(loops, 2) << m.model;
        }

        // Uses the same (z, x) mapping from pivot to outline plane as the driving test's start
        // line.
        const Float2 start{track.pivots[1].z, track.pivots[1].x};
        EXPECT_GT(start.a, -100.0f);
        EXPECT_LT(start.a, 100.0f);
        // The start line, the grid slots and the cars standing on them lie on the road.
        for (float da : {0.0f, -0.1f, -5.0f, -10.1f, -15.0f, 15.0f})
            for (float db : {-3.5f, -2.5f, 0.0f, 2.5f, 3.5f})
                EXPECT_EQ(winding(walls, {start.a + da, start.b + db}), 1)
                    << m.model << " at " << da << ", " << db;
        // A straight no wider than the start zone, centred on the line.
        for (float da : {-15.0f, 0.0f, 15.0f}) {
            // Walls straight across at three points along the straight must be 8 to 10 apart and
            // centred on the line within 0.05.
            const auto [below, above] = wallsAcross(walls, start.a + da, start.b);
            EXPECT_LE(above - below, 10.0f) << m.model << " at " << da;
            EXPECT_GE(above - below, 8.0f) << m.model << " at " << da;
            EXPECT_NEAR((above + below) / 2, start.b, 0.05f) << m.model << " at " << da;
        }
    }
}

TEST_F(TrackModels, ObjectMarkersNameKnownTypesOnTheRoad)
{
    // types counts every objs.def line, the empty placeholders for rejected lines included.
    const size_t types = objectModels().size();
    for (const MapLine& m : mapLines()) {
        Mesh track = loadMesh(m.model, kTrackParts);
        track.scale(10.0f);
        const std::vector<OutlineEdge> walls = buildOutline(track);
        // The marker group is part 2 of the track part list.
        const int markers = track.findGroupByPart(2);
        ASSERT_GE(markers, 0) << m.model;
        const MeshGroup& g = track.groups[size_t(markers)];
        ASSERT_GT(g.indexCount, 0u);
        std::set<int> used;
        for (uint16_t v : g.indices) {
            const float u = track.texCoords[2 * v], w = track.texCoords[2 * v + 1];
            // The texture coordinates pick a cell of an 8 × 8 grid, minus 1. For example, u=0.3
            // and w=0.1 give 2 + 0 - 1 = 1, while cell 0 gives -1 and fails.
            const int type = int(std::floor(8.0 * u)) + 8 * int(std::floor(8.0 * w)) - 1;
            ASSERT_GE(type, 0) << m.model;
            ASSERT_LT(size_t(type), types) << m.model;
            used.insert(type);
            const Float3 p = worldPosition(track, g, v);
            // Each marker vertex, moved by its pivot and mapped to (z, x), must lie on the road.
            EXPECT_EQ(winding(walls, {p.z, p.x}), 1) << m.model << ": marker off the road";
        }
        EXPECT_FALSE(used.empty());
    }
}

TEST(CarModels, WheelsFootprintAndMaterialsFitTheRace)
{
    ASSERT_TRUE(useGameArchive());
    for (const CarLine& c : carLines()) {
        const Mesh car = loadMesh(c.model, kCarParts);
        for (uint32_t part = 1; part <= 4; ++part)
            EXPECT_GE(car.findGroupByPart(part), 0) << c.model << " part " << part;
        // Pivots 2 and 3 are the front wheels; the left one must be at positive x and the right
        // one at negative x.
        EXPECT_GT(car.pivots[4].y, 0.1f) << c.model << ": rear wheel radius";
        EXPECT_GT(car.pivots[2].x, 0.0f) << c.model << ": front-left wheel on the left";
        EXPECT_LT(car.pivots[3].x, 0.0f) << c.model;

        // The closed front-right wheel adds nothing: one convex, counter-clockwise footprint.
        const std::vector<OutlineEdge> outline = buildOutline(car);
        // The footprint must be a single loop with area above 4, no concave edge and the origin
        // inside it.
        ASSERT_GE(outline.size(), 3u) << c.model;
        EXPECT_EQ(loopCount(outline), 1) << c.model;
        EXPECT_GT(signedArea(outline), 4.0f) << c.model;
        for (const OutlineEdge& e : outline)
            EXPECT_EQ(e.concave, 0u) << c.model;
        EXPECT_EQ(winding(outline, {0.0f, 0.0f}), 1);

        // No car material may be blended. At least one must be environment-mapped, and the set of
        // modes must include BlackBackFaces and ShadowDecal.
        std::set<MaterialMode> modes;
        bool envMapped = false;
        for (uint32_t k = 1; k < car.materialCount; ++k) {
            Material material;
            material.load((car.materialNames[k] + ".3mt").c_str());
            modes.insert(material.mode);
            envMapped = envMapped || material.envMap;
            EXPECT_NE(material.mode, MaterialMode::Blended) << car.materialNames[k];
        }
        EXPECT_TRUE(envMapped) << c.model;
        EXPECT_TRUE(modes.count(MaterialMode::BlackBackFaces)) << c.model;
        EXPECT_TRUE(modes.count(MaterialMode::ShadowDecal)) << c.model;
    }
}

TEST(ObjectModels, HaveAConvexFootprintAndNoReflection)
{
    ASSERT_TRUE(useGameArchive());
    for (const std::string& model : objectModels()) {
        const Mesh object = loadMesh(model, kObjectParts);
        // Objects need a single counter-clockwise loop, and their materials must all be opaque
        // with no environment map.
        const std::vector<OutlineEdge> outline = buildOutline(object);
        ASSERT_GE(outline.size(), 3u) << model;
        EXPECT_EQ(loopCount(outline), 1) << model;
        EXPECT_GT(signedArea(outline), 0.0f) << model;
        for (uint32_t k = 1; k < object.materialCount; ++k) {
            Material material;
            material.load((object.materialNames[k] + ".3mt").c_str());
            EXPECT_FALSE(material.envMap) << object.materialNames[k];
            EXPECT_EQ(material.mode, MaterialMode::Opaque) << object.materialNames[k];
        }
    }
}

} // namespace
