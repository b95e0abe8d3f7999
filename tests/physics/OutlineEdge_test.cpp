#include "physics/OutlineEdge.h"

#include "tests/support/PhysicsScene.h"

#include <cstdint>

#include <gtest/gtest.h>

#include <cmath>

namespace {

const float kHalfRoot2 = 0.70710677f;

void expectPoint(Float2 p, float a, float b, const char* what)
{
    EXPECT_FLOAT_EQ(p.a, a) << what;
    EXPECT_FLOAT_EQ(p.b, b) << what;
}

// Every next link stays in the array and every edge's vector reaches its next's point.
void expectLinked(const std::vector<OutlineEdge>& edges)
{
    for (const OutlineEdge& e : edges) {
        ASSERT_GE(e.next, edges.data());
        ASSERT_LT(e.next, edges.data() + edges.size());
        EXPECT_FLOAT_EQ(e.point.a + e.vector.a, e.next->point.a);
        EXPECT_FLOAT_EQ(e.point.b + e.vector.b, e.next->point.b);
    }
}

int concaveCount(const std::vector<OutlineEdge>& edges)
{
    int n = 0;
    for (const OutlineEdge& e : edges)
        n += e.concave ? 1 : 0;
    return n;
}

TEST(BuildOutline, SquareLosesItsDiagonal)
{
    const std::vector<OutlineEdge> e = buildOutline(boxMesh(1.0f, 1.0f));
    ASSERT_EQ(e.size(), 4u);
    expectLinked(e);
    // (0, 1, 2) gives 0-1, 1-2; (0, 2, 3) gives 2-3, 3-0.
    expectPoint(e[0].point, -1.0f, -1.0f, "first");
    expectPoint(e[1].point, 1.0f, -1.0f, "second");
    expectPoint(e[2].point, 1.0f, 1.0f, "third");
    expectPoint(e[3].point, -1.0f, 1.0f, "fourth");
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(e[i].next, &e[(i + 1) % 4]);
        EXPECT_EQ(e[i].concave, 0u);
        EXPECT_FLOAT_EQ(length(e[i].direction), 1.0f);
        // Inward at 45 degrees: toward the centre from the corner.
        EXPECT_NEAR(e[i].normal.a, -e[i].point.a * kHalfRoot2, 1e-6f);
        EXPECT_NEAR(e[i].normal.b, -e[i].point.b * kHalfRoot2, 1e-6f);
    }
    expectPoint(e[0].direction, 1.0f, 0.0f, "direction");
    expectPoint(e[0].vector, 2.0f, 0.0f, "vector");
}

TEST(BuildOutline, LShapeHasOneConcaveCorner)
{
    const Mesh m = tileTrackMesh({"##", "#."}, 1.0f);
    const std::vector<OutlineEdge> e = buildOutline(m);
    ASSERT_EQ(e.size(), 8u);
    expectLinked(e);
    ASSERT_EQ(concaveCount(e), 1);
    for (const OutlineEdge& edge : e) {
        if (edge.concave) {
            expectPoint(edge.point, 1.0f, 1.0f, "reflex corner");
            // Into the drivable side, bisecting the corner.
            EXPECT_NEAR(edge.normal.a, -kHalfRoot2, 1e-6f);
            EXPECT_NEAR(edge.normal.b, -kHalfRoot2, 1e-6f);
        }
    }
}

TEST(BuildOutline, ClosedSurfaceAndDegenerateInputGiveNothing)
{
    Mesh noBound = boxMesh(1.0f, 1.0f);
    noBound.groups[0].part = 2;
    Mesh empty = boxMesh(1.0f, 1.0f);
    empty.groups[0].indexCount = 0;
    const Mesh closed = outlineMesh({{0, 0}, {1, 0}, {0, 1}, {1, 1}}, {0, 1, 2, 0, 2, 1, 1, 3, 2, 1, 2, 3});
    const Mesh twoIndices = outlineMesh({{0, 0}, {1, 0}, {0, 1}}, {0, 1});
    const Mesh* cases[] = {&noBound, &empty, &closed, &twoIndices};
    for (const Mesh* m : cases)
        EXPECT_TRUE(buildOutline(*m).empty());
    EXPECT_TRUE(buildOutline(Mesh{}).empty());
}

TEST(BuildOutline, HoleRimIsReversed)
{
    // Outer square 0..4 and an island 1..3 in part 3, wound the same way.
    const Mesh m = outlineMesh({{0, 0}, {4, 0}, {4, 4}, {0, 4}, {1, 1}, {3, 1}, {3, 3}, {1, 3}},
                               {0, 1, 2, 0, 2, 3}, {4, 5, 6, 4, 6, 7});
    const std::vector<OutlineEdge> e = buildOutline(m);
    ASSERT_EQ(e.size(), 8u);
    expectLinked(e);
    // The island's corners jut into the drivable area.
    EXPECT_EQ(concaveCount(e), 4);
    for (size_t i = 4; i < 8; ++i) {
        const Float2 centre{2.0f, 2.0f};
        // The centre of the island is on the wall side: right of each rim edge.
        EXPECT_LT(cross(e[i].direction, centre - e[i].point), 0.0f) << i;
        EXPECT_TRUE(e[i].concave) << i;
    }
}

TEST(BuildOutline, OpenChainContinuesAtTheFirstEdge)
{
    // The degenerate second triangle cancels 0-1 and adds nothing itself.
    const Mesh m = outlineMesh({{0, 0}, {2, 0}, {0, 2}}, {0, 1, 2, 0, 1, 1});
    const std::vector<OutlineEdge> e = buildOutline(m);
    ASSERT_EQ(e.size(), 2u);
    expectPoint(e[0].point, 2.0f, 0.0f, "1-2");
    expectPoint(e[1].point, 0.0f, 2.0f, "2-0");
    EXPECT_EQ(e[1].next, &e[0]);
    expectPoint(e[1].vector, 2.0f, -2.0f, "back to the first edge's start");
    expectLinked(e);
}

TEST(BuildOutline, MergesByGroundPositionAndAddsPivot)
{
    // Two triangles with their own vertices; the shared diagonal's ends differ in height only.
    const Mesh m = outlineMesh({{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}}, {0, 1, 2, 3, 4, 5},
                               {}, Float3{10.0f, 0.0f, 20.0f}, {0.0f, 0.0f, 0.0f, 5.0f, -5.0f, 0.0f});
    const std::vector<OutlineEdge> e = buildOutline(m);
    ASSERT_EQ(e.size(), 4u);
    expectLinked(e);
    // a = z + pivot z, b = x + pivot x.
    expectPoint(e[0].point, 20.0f, 10.0f, "pivot");
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(e[i].next, &e[(i + 1) % 4]);
}

TEST(BuildOutline, TrianglesNamingMissingVerticesAreLeftOut)
{
    Mesh m = boxMesh(1.0f, 1.0f);
    m.groups[0].indices.insert(m.groups[0].indices.end(), {0, 1, 9});
    m.groups[0].indexCount += 3;
    ::testing::internal::CaptureStderr();
    const std::vector<OutlineEdge> e = buildOutline(m);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(e.size(), 4u);
    EXPECT_NE(err.find("left out"), std::string::npos);
    expectLinked(e);
}

// Triangle soups with shared, repeated, non-finite and missing vertices: the
// outline always links inside itself and the grid and contact pass over it
// stay in bounds (the sanitizer build checks the memory side).
TEST(BuildOutline, RandomSoupsStayLinked)
{
    uint32_t seed = 12345;
    auto next = [&seed](uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    const float nan = std::nanf("");
    for (int round = 0; round < 200; ++round) {
        const uint32_t vertices = 3 + next(12);
        std::vector<Float2> points;
        for (uint32_t v = 0; v < vertices; ++v) {
            const uint32_t kind = next(20);
            points.push_back(kind == 0 ? Float2{nan, 1.0f}
                                       : Float2{static_cast<float>(next(5)) * 2.0f, static_cast<float>(next(5)) * 2.0f});
        }
        std::vector<uint16_t> bound, holes;
        for (uint32_t k = 0, n = next(30); k < n; ++k)
            bound.push_back(static_cast<uint16_t>(next(vertices + 2)));  // a few beyond the vertices
        for (uint32_t k = 0, n = next(10); k < n; ++k)
            holes.push_back(static_cast<uint16_t>(next(vertices)));
        ::testing::internal::CaptureStderr();
        const Mesh m = outlineMesh(points, bound, holes);
        const std::vector<OutlineEdge> e = buildOutline(m);
        for (const OutlineEdge& edge : e) {
            ASSERT_GE(edge.next, e.data());
            ASSERT_LT(edge.next, e.data() + e.size());
        }

        FixedStepTimer timer;
        timer.init(0.01f);
        RigidBody body;
        body.init({4.0f, 4.0f}, 0.3f, {3.0f, 1.0f}, 1.0f, 1.0f, 1.0f, &timer, m);
        RigidBody box;
        box.init({5.0f, 4.5f}, 0.0f, {-3.0f, 0.0f}, 0.0f, 1.0f, 1.0f, &timer, boxMesh(1.0f, 1.0f));
        RigidBody* list[] = {&body, &box, nullptr};
        CollisionWorld world;
        world.build(8.0f, 3.0f, m, list);
        for (int step = 0; step < 3; ++step) {
            body.integrate(true);
            box.integrate(true);
            world.resolve();
        }
        ::testing::internal::GetCapturedStderr();
    }
}

}  // namespace
