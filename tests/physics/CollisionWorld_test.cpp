/*
 * Tests for the collision world: building a grid of cells over a track's wall outline, and
 * resolving contacts of bodies with walls and with each other. World owns the timer, the track
 * mesh and the bodies, and hands the world a null-terminated list of body pointers. CrashRecorder
 * replaces the OpenAL calls with stubs that only count sourcePlay and puts the real ones back when
 * it is destroyed. Most contact tests place bodies overlapping by a known depth, run one resolve,
 * and check that each body is pushed out by the depth plus 0.001, how its velocity changed, its
 * collided and testAgain flags, and the sounds started.
 */
#include "physics/CollisionWorld.h"

#include "sound/AlCalls.h"
#include "sound/CrashSounds.h"
#include "tests/support/PhysicsScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace {

Mesh diamondMesh(float half)
{
    // Tips at ±half on both axes, split into two triangles along the a axis.
    return outlineMesh({{half, 0.0f}, {0.0f, half}, {-half, 0.0f}, {0.0f, -half}}, {0, 1, 2, 0, 2, 3});
}

// A world over a track and a few bodies (mass and inertia 1 unless set).
struct World {
    FixedStepTimer timer;
    Mesh track;
    // unique_ptr keeps each body at a fixed address while the vector grows, so the pointers in
    // list stay valid.
    std::vector<std::unique_ptr<RigidBody>> bodies;
    std::vector<RigidBody*> list;
    CollisionWorld world;

    explicit World(Mesh trackMesh) : track(std::move(trackMesh)) { timer.init(0.01f); }

    RigidBody& add(const Mesh& outline, Float2 position, float heading, Float2 velocity, float mass = 1.0f)
    {
        bodies.push_back(std::make_unique<RigidBody>());
        // Inertia is set equal to the mass, and there is no initial spin.
        bodies.back()->init(position, heading, velocity, 0.0f, mass, mass, &timer, outline);
        return *bodies.back();
    }

    void build(uint32_t crashCount = 0, CrashSounds* sounds = nullptr)
    {
        // Rebuilt on every call so bodies added since the last build are included.
        list.clear();
        for (auto& b : bodies)
            list.push_back(b.get());
        // The null entry ends the list; the world is given no count.
        list.push_back(nullptr);
        // Cell size 8 and margin 3, the values the grid checks below depend on.
        world.build(8.0f, 3.0f, track, list.data());
        world.crashCount = crashCount;
        world.crashSounds = sounds;
    }
};

// Counts crash sounds started, with OpenAL calls that do nothing.
struct CrashRecorder {
    // Static because the capture-free lambdas below can reach only static data.
    static int plays;
    AlCalls saved = alCalls;
    ALuint sources[10] = {};
    float volume = 1.0f;
    CrashSounds sounds;

    CrashRecorder()
    {
        // Reset per recorder so each case counts only its own plays.
        plays = 0;
        alCalls.sourceStop = [](ALuint) {};
        alCalls.sourceRewind = [](ALuint) {};
        alCalls.sourcef = [](ALuint, ALenum, ALfloat) {};
        alCalls.sourcePlay = [](ALuint) { ++plays; };
        sounds.setSources(sources);
        sounds.volume = &volume;
    }
    // Later tests get the saved calls back.
    ~CrashRecorder() { alCalls = saved; }
};
int CrashRecorder::plays = 0;

TEST(CollisionGrid, BoundsCellsAndCellAt)
{
    World w(boxMesh(8.0f, 4.0f));  // a from -8 to 8, b from -4 to 4
    w.build();
    const CollisionWorld& g = w.world;
    EXPECT_EQ(g.twiceMargin, 6.0f);
    EXPECT_EQ(g.twiceMarginSquared, 36.0f);
    EXPECT_EQ(g.wallCount, 4u);
    EXPECT_EQ(g.minA, -11.0f);
    EXPECT_EQ(g.maxB, 7.0f);
    // The box grown by the margin spans -11 to 11 in a and -7 to 7 in b: 22 / 8 and 14 / 8 rounded
    // up.
    EXPECT_EQ(g.cellsA, 3u);  // ceil(22 / 8)
    EXPECT_EQ(g.cellsB, 2u);  // ceil(14 / 8)
    ASSERT_EQ(g.cells.size(), 6u);
    EXPECT_EQ(g.bodyCount, 0u);

    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        Float2 p;
        int32_t cell;
    } cases[] = {
        {{-11.0f, -7.0f}, 0},   {{-3.01f, -7.0f}, 0},  {{-3.0f, -7.0f}, 1},   {{12.99f, 8.99f}, 5},
        {{13.0f, 0.0f}, -1},    {{0.0f, 9.0f}, -1},    {{-11.01f, 0.0f}, -1}, {{0.0f, -7.01f}, -1},
        {{std::nanf(""), 0.0f}, -1}, {{0.0f, std::nanf("")}, -1}, {{inf, 0.0f}, -1},
        {{-inf, 0.0f}, -1},     {{1e30f, 1e30f}, -1},  {{-1e30f, 0.0f}, -1},  {{3e9f, 0.0f}, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(g.cellAt(c.p), c.cell) << c.p.a << "," << c.p.b;

    // Every cell lists the walls near it; the middle cells reach all four sides.
    for (const GridCell& cell : g.cells) {
        EXPECT_EQ(cell.edgeCount, cell.edges.size());
        EXPECT_EQ(cell.cornerCount, 0u);  // a box has no jutting corners
        EXPECT_GE(cell.edgeCount, 2u);
    }
}

TEST(CollisionGrid, EdgeAndCornerListing)
{
    CollisionWorld g;
    g.cellSize = 8.0f;
    g.margin = 3.0f;
    // Only these grid fields are set by hand; cell (1, 1) covers 8 to 16 on each axis before the
    // margin.
    g.cellsA = g.cellsB = 4;
    // Cell (1, 1) grows to [5, 19] x [5, 19].
    const struct {
        Float2 p, q;
        bool touches;
    } cases[] = {
        {{6.0f, 6.0f}, {30.0f, 30.0f}, true},    // start inside
        {{0.0f, 0.0f}, {10.0f, 10.0f}, true},    // end inside
        {{0.0f, 12.0f}, {30.0f, 12.0f}, true},   // through, no end inside
        {{12.0f, 30.0f}, {12.0f, 0.0f}, true},
        {{0.0f, 12.0f}, {5.0f, 12.0f}, true},    // ends on the grown boundary
        {{0.0f, 0.0f}, {4.0f, 30.0f}, false},
        {{0.0f, 4.99f}, {30.0f, 4.99f}, false},  // parallel, outside
        {{20.0f, 0.0f}, {30.0f, 30.0f}, false},
    };
    for (const auto& c : cases) {
        // The next pointers point into the vector, so they are set only after assign has made its
        // storage.
        g.walls.assign(2, OutlineEdge{});
        g.walls[0].point = c.p;
        g.walls[0].vector = c.q - c.p;
        g.walls[0].next = &g.walls[1];
        g.walls[1].point = c.q;
        g.walls[1].vector = c.p - c.q;
        g.walls[1].next = &g.walls[0];
        g.wallCount = 2;
        EXPECT_EQ(g.edgeTouchesCell(1, 1, 0), c.touches) << c.p.a << "," << c.p.b << " to " << c.q.a << "," << c.q.b;
        EXPECT_FALSE(g.cornerInCell(1, 1, 0));
        g.walls[0].concave = 1;
        // A corner is listed only for an edge marked concave whose start point lies inside the
        // grown cell, edge touching or not.
        EXPECT_EQ(g.cornerInCell(1, 1, 0), g.edgeTouchesCell(1, 1, 0) && c.p.a >= 5.0f && c.p.a <= 19.0f
                                               && c.p.b >= 5.0f && c.p.b <= 19.0f);
        GridCell cell;
        g.fillCell(1, 1, cell);
        EXPECT_EQ(cell.edgeCount, cell.edges.size());
        // The cell's lists hold no spare capacity.
        EXPECT_EQ(cell.edges.capacity(), cell.edges.size());
    }
}

TEST(CollisionGrid, JuttingCornersAreListedOnce)
{
    // Two walled tiles around one open tile; the only jutting corner is at (10, 10).
    World w(tileTrackMesh({"##", "#."}, 10.0f));
    w.build();
    int withCorner = 0;
    for (const GridCell& cell : w.world.cells) {
        for (const OutlineEdge* e : cell.corners) {
            EXPECT_TRUE(e->concave);
            EXPECT_EQ(e->point.a, 10.0f);
            EXPECT_EQ(e->point.b, 10.0f);
        }
        withCorner += cell.cornerCount > 0;
    }
    EXPECT_GE(withCorner, 1);
}

TEST(CollisionGrid, NoWallsOrUnusableWalls)
{
    World none{Mesh{}};
    none.build();
    EXPECT_EQ(none.world.wallCount, 0u);
    EXPECT_EQ(none.world.cellsA, 1u);
    EXPECT_EQ(none.world.cellsB, 1u);
    EXPECT_EQ(none.world.cellAt({0.5f, 0.5f}), 0);

    const float inf = std::numeric_limits<float>::infinity();
    // A wall that runs to 1e30, infinity or NaN makes build report "Collision grid" on stderr and
    // drop every wall, leaving one cell.
    for (float far : {1e30f, inf, std::nanf("")}) {
        World w(outlineMesh({{0, 0}, {far, 0}, {far, 5}, {0, 5}}, {0, 1, 2, 0, 2, 3}));
        ::testing::internal::CaptureStderr();
        w.build();
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("Collision grid"), std::string::npos) << far;
        EXPECT_EQ(w.world.wallCount, 0u);
        EXPECT_EQ(w.world.cells.size(), 1u);
    }

    World nullList{Mesh{}};
    nullList.world.build(8.0f, 3.0f, nullList.track, nullptr);
    EXPECT_EQ(nullList.world.bodyCount, 0u);
    // With no body list there is nothing to resolve, but the call must still return.
    nullList.world.resolve();
}

struct WallCase {
    const char* name;
    Float2 velocity;
    // The expected velocity after one resolve, and the number of crash sounds started.
    Float2 after;
    int sounds;
};

TEST(Contacts, WorldOutlineIsTheOutlineTurnedAndMoved)
{
    World w(boxMesh(20.0f, 20.0f));
    // 1.5707964 is the float nearest a quarter turn.
    RigidBody& b = w.add(diamondMesh(1.0f), {3.0f, -2.0f}, 1.5707964f, {});
    placeWorldOutline(b);
    ASSERT_EQ(b.worldOutline.size(), b.outline.size());
    for (size_t k = 0; k < b.outline.size(); ++k) {
        const OutlineEdge& local = b.outline[k];
        const OutlineEdge& world = b.worldOutline[k];
        // A quarter turn left: (x, y) becomes (-y, x).
        EXPECT_NEAR(world.point.a, 3.0f - local.point.b, 1e-6f) << k;
        EXPECT_NEAR(world.point.b, -2.0f + local.point.a, 1e-6f) << k;
        EXPECT_NEAR(world.direction.a, -local.direction.b, 1e-6f) << k;
        EXPECT_NEAR(world.normal.b, local.normal.a, 1e-6f) << k;
        EXPECT_NEAR(world.vector.a, -local.vector.b, 1e-6f) << k;
        // Each placed edge links to the same index in the placed array as the local edge does in
        // its own.
        EXPECT_EQ(world.next - b.worldOutline.data(), local.next - b.outline.data()) << k;
    }
    // The collision pass places the same outline.
    const std::vector<OutlineEdge> placed = b.worldOutline;
    b.heading = 0.3f;
    placeWorldOutline(b);
    w.build();
    const std::vector<OutlineEdge> turned = b.worldOutline;
    // The body sits well inside the box, so resolving touches nothing and must leave the outline
    // exactly as placeWorldOutline left it at heading 0.3.
    w.world.resolve();
    for (size_t k = 0; k < b.worldOutline.size(); ++k) {
        EXPECT_EQ(b.worldOutline[k].point.a, turned[k].point.a) << k;
        EXPECT_EQ(b.worldOutline[k].point.b, turned[k].point.b) << k;
        EXPECT_NE(b.worldOutline[k].point.a, placed[k].point.a) << k;
    }
}

TEST(Contacts, HeadOnWallHit)
{
    // A diamond with its tip 0.05 past the wall at a = 20, level with its centre.
    const Mesh diamond = diamondMesh(1.0f);
    const WallCase cases[] = {
        {"into the wall", {10.0f, 2.0f}, {-1.0f, 2.0f - 0.0008f * 1100.0f}, 1},
        {"moving away", {-3.0f, 2.0f}, {-3.0f, 2.0f}, 0},
    };
    for (const WallCase& c : cases) {
        CrashRecorder rec;
        World w(boxMesh(20.0f, 20.0f));
        RigidBody& b = w.add(diamond, {19.05f, 0.0f}, 0.0f, c.velocity, 100.0f);
        w.build(1, &rec.sounds);
        w.world.resolve();
        // The tip, at position plus 1, ends 0.001 inside the wall even when the body moves away,
        // though then its velocity is kept and nothing sounds.
        EXPECT_NEAR(b.position.a + 1.0f, 19.999f, 1e-5f) << c.name;
        EXPECT_EQ(b.position.b, 0.0f) << c.name;
        EXPECT_NEAR(b.velocity.a, c.after.a, 1e-4f) << c.name;
        EXPECT_NEAR(b.velocity.b, c.after.b, 1e-4f) << c.name;
        EXPECT_NEAR(b.angularVelocity, 0.0f, 1e-6f) << c.name;
        EXPECT_EQ(b.collided, 1) << c.name;
        EXPECT_EQ(b.testAgain, 1) << c.name;
        EXPECT_EQ(CrashRecorder::plays, c.sounds) << c.name;

        // Tested again although it did not move: out of the wall now, so done.
        b.previousPosition = b.position;
        b.previousHeading = b.heading;
        // testAgain forces this second test although the pose is unchanged.
        w.world.resolve();
        EXPECT_EQ(b.collided, 0) << c.name;
        EXPECT_EQ(b.testAgain, 0) << c.name;
    }
}

TEST(Contacts, UnmovedBodyIsNotTested)
{
    World w(boxMesh(20.0f, 20.0f));
    RigidBody& b = w.add(diamondMesh(1.0f), {19.5f, 0.0f}, 0.0f, {});
    w.build();
    // Neither moved nor marked for another test, the body is skipped, though its tip is 0.5 past
    // the wall.
    b.testAgain = 0;
    b.previousPosition = b.position;
    w.world.resolve();
    EXPECT_EQ(b.position.a, 19.5f);
    EXPECT_EQ(b.collided, 0);

    b.heading = 0.001f;  // a turn alone counts as moving
    w.world.resolve();
    EXPECT_LT(b.position.a, 19.0f);
    EXPECT_EQ(b.collided, 1);
}

TEST(Contacts, BodyOutsideTheGridSkipsWalls)
{
    World w(boxMesh(20.0f, 20.0f));
    // At a = 100 the body is outside the grid, so no wall is tried.
    RigidBody& b = w.add(diamondMesh(1.0f), {100.0f, 0.0f}, 0.0f, {5.0f, 0.0f});
    w.build();
    w.world.resolve();
    EXPECT_EQ(b.position.a, 100.0f);
    EXPECT_EQ(b.collided, 0);
}

TEST(Contacts, JuttingCornerPushesTheBodyOff)
{
    // A box turned 45 degrees with its front face 0.3 past the corner at (10, 10).
    const float r = 0.70710677f;
    // The centre lies on the diagonal, so the push along the face normal (-r, -r) makes no torque.
    const Float2 centre{10.0f - 1.7f * r, 10.0f - 1.7f * r};
    World w(tileTrackMesh({"##", "#."}, 10.0f));
    RigidBody& b = w.add(boxMesh(2.0f, 2.0f), centre, 0.7853982f, {5.0f, 5.0f});
    w.build();
    w.world.resolve();
    ASSERT_EQ(b.collided, 1);
    // Straight back along the face normal by depth + 0.001.
    EXPECT_NEAR(b.position.a, centre.a - 0.301f * r, 1e-4f);
    EXPECT_NEAR(b.position.b, centre.b - 0.301f * r, 1e-4f);
    // The velocity (5, 5) lies along that normal, and one tenth of it comes back reversed, as with
    // the wall above.
    EXPECT_NEAR(b.velocity.a, -0.5f, 1e-4f);
    EXPECT_NEAR(b.velocity.b, -0.5f, 1e-4f);
    EXPECT_NEAR(b.angularVelocity, 0.0f, 1e-4f);
}

TEST(Contacts, BoxOverACornerIsPushedOffTheWall)
{
    // An upright box whose top-right vertex is 0.1 past the wall a = 10 (and
    // 0.4 past b = 10, where the ray misses); the corner is 0.1 inside.
    World w(tileTrackMesh({"##", "#."}, 10.0f));
    RigidBody& b = w.add(boxMesh(2.0f, 2.0f), {8.1f, 8.4f}, 0.0f, {1.0f, 0.0f});
    w.build();
    w.world.resolve();
    ASSERT_EQ(b.collided, 1);
    // Only the a wall is crossed, so the push is along a alone and b is unchanged.
    EXPECT_NEAR(b.position.a, 8.1f - 0.101f, 1e-4f);
    EXPECT_EQ(b.position.b, 8.4f);
}

TEST(Contacts, EqualBodiesHeadOn)
{
    // A diamond's tip 0.1 into a box's face, closing at 10.
    World w{Mesh{}};
    RigidBody& i = w.add(diamondMesh(1.0f), {0.0f, 0.0f}, 0.0f, {5.0f, 0.0f});
    RigidBody& j = w.add(boxMesh(1.0f, 1.0f), {1.9f, 0.0f}, 0.0f, {-5.0f, 0.0f});
    w.build();
    w.world.resolve();
    // Tip at 1 and face at 0.9: 0.1 deep, and equal masses each move half of 0.101, that is
    // 0.0505. The closing speed of 10 comes back as 1, shared equally.
    EXPECT_NEAR(i.position.a, -0.0505f, 1e-5f);
    EXPECT_NEAR(j.position.a, 1.9505f, 1e-5f);
    EXPECT_NEAR(i.velocity.a, -0.5f, 1e-5f);
    EXPECT_NEAR(j.velocity.a, 0.5f, 1e-5f);
    EXPECT_NEAR(i.angularVelocity, 0.0f, 1e-6f);
    EXPECT_NEAR(j.angularVelocity, 0.0f, 1e-6f);
    EXPECT_EQ(i.collided, 1);
    EXPECT_EQ(j.testAgain, 1);
}

TEST(Contacts, CrossingWithoutVertexInsideIsNoContact)
{
    World w{Mesh{}};
    RigidBody& i = w.add(boxMesh(3.0f, 0.2f), {0.0f, 0.0f}, 0.0f, {1.0f, 0.0f});
    // The bars cross, but no vertex of either lies inside the other.
    RigidBody& j = w.add(boxMesh(0.2f, 3.0f), {0.5f, 0.0f}, 0.0f, {});
    w.build();
    w.world.resolve();
    EXPECT_EQ(i.position.a, 0.0f);
    EXPECT_EQ(j.position.a, 0.5f);
    EXPECT_EQ(i.collided, 0);
    EXPECT_EQ(j.collided, 0);
}

TEST(Contacts, OnlyContactsWithCarsSound)
{
    const Mesh diamond = diamondMesh(1.0f);
    const Mesh box = boxMesh(1.0f, 1.0f);
    const struct {
        int first;  // body index of the diamond; the box is the next one
        int sounds;
    } cases[] = {{0, 1}, {1, 0}};
    for (const auto& c : cases) {
        CrashRecorder rec;
        World w{Mesh{}};
        // Body 0 is the car; the pair under test starts at index c.first.
        if (c.first == 1)
            w.add(box, {50.0f, 50.0f}, 0.0f, {}, 1000.0f);
        w.add(diamond, {0.0f, 0.0f}, 0.0f, {5.0f, 0.0f}, 1000.0f);
        w.add(box, {1.9f, 0.0f}, 0.0f, {-5.0f, 0.0f}, 1000.0f);
        w.build(1, &rec.sounds);
        w.world.resolve();
        EXPECT_EQ(CrashRecorder::plays, c.sounds) << c.first;
        EXPECT_EQ(w.bodies[c.first]->collided, 1);
    }
}

TEST(Contacts, WeightlessBodyStaysFinite)
{
    World w(boxMesh(20.0f, 20.0f));
    // Zero mass and inertia for both bodies, which overlap the wall and each other.
    RigidBody& wall = w.add(diamondMesh(1.0f), {19.05f, 0.0f}, 0.0f, {10.0f, 0.0f}, 0.0f);
    RigidBody& other = w.add(boxMesh(1.0f, 1.0f), {17.1f, 0.0f}, 0.0f, {0.0f, 0.0f}, 0.0f);
    w.build();
    for (int k = 0; k < 3; ++k) {
        w.world.resolve();
        for (const RigidBody* b : {&wall, &other}) {
            EXPECT_TRUE(std::isfinite(b->position.a) && std::isfinite(b->position.b));
            EXPECT_TRUE(std::isfinite(b->velocity.a) && std::isfinite(b->velocity.b));
            EXPECT_TRUE(std::isfinite(b->angularVelocity));
        }
    }
}

}  // namespace
