/*
 * Checks the chase camera's entry points against worked numbers. init stores its arguments and the
 * pointers it reads through later. update(true), run once per fixed step, moves a smoothed heading
 * toward the followed heading. update(false), run once per frame, eases the yaw toward the drawn
 * heading by the timer's leftover time and, given a collision world, shortens the distance where
 * walls cross two rays behind the car. apply() replaces the GL modelview matrix, which is compared
 * with a closed form. A Rig owns the followed fields, so tests can change them after init.
 */
#include "race/ChaseCamera.h"

#include "graphics/Matrix4.h"
#include "physics/CollisionWorld.h"
#include "physics/FixedStepTimer.h"
#include "tests/support/GlWindow.h"
#include "tests/support/XServerHold.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Built once at namespace scope, so it lasts through every test in this file.
const XServerHold xServerHold;
const double pi = 3.141592653589793;

// A followed body's fields and a camera on them with the race's values.
struct Rig {
    float heading = 0.0f;
    float renderHeading = 0.0f;
    float renderPosition[2] = {0.0f, 0.0f};
    FixedStepTimer timer{};
    ChaseCamera camera{};

    explicit Rig(float startHeading = 0.0f, const CollisionWorld* world = nullptr)
    {
        timer.init(0.01f);
        heading = renderHeading = startHeading;
        // The arguments are desired distance 6, eye height 2.2, start heading and pitch −8, then
        // pointers to this Rig's fields, which the camera reads on each update.
        camera.init(6.0f, 2.2f, startHeading, -8.0f, &heading, &renderHeading, renderPosition, &timer, world);
    }
};

TEST(ChaseCameraInit, StoresTheArgumentsAndLeavesDistance)
{
    FixedStepTimer timer{};
    CollisionWorld world;
    float h = 0, rh = 0, pos[2] = {};
    ChaseCamera camera{};
    // Preset so the test can show that init leaves distance untouched.
    camera.distance = 1.5f;
    camera.init(6.0f, 2.2f, 0.75f, -8.0f, &h, &rh, pos, &timer, &world);
    EXPECT_EQ(6.0f, camera.desiredDistance);
    EXPECT_EQ(2.2f, camera.height);
    EXPECT_EQ(-8.0f, camera.pitch);
    EXPECT_EQ(0.75f, camera.smoothedHeading);
    EXPECT_EQ(0.75f, camera.yaw);
    EXPECT_EQ(0.1f, camera.wallGap);
    EXPECT_EQ(1.5f, camera.distance);
    EXPECT_EQ(&h, camera.followedHeading);
    EXPECT_EQ(&rh, camera.renderHeading);
    EXPECT_EQ(pos, camera.renderPosition);
    EXPECT_EQ(&timer, camera.timer);
    EXPECT_EQ(&world, camera.world);
}

TEST(ChaseCameraStep, HeadingLagsBySquareRootAndWrapsAfterTheMove)
{
    const float twoPi = float(2 * pi);
    struct Case {
        const char* what;
        float smoothed, heading, expected;
    } const cases[] = {
        {"lag 1 closes at 1.5 per second", 0.0f, 1.0f, 0.015f},
        {"lag 0.01 closes at 0.15 per second", 0.0f, 0.01f, 0.0015f},
        {"ahead of the body moves back", 1.0f, 0.0f, 0.985f},
        {"a small lag is clamped to the heading", 0.0f, 1e-6f, 1e-6f},
        {"equal stays", 0.5f, 0.5f, 0.5f},
        // A 2 pi jump: a little toward the new value, then one turn on.
        {"heading jumped a turn up", 0.1f, 0.1f + twoPi, float(float(0.1f + 1.5f * std::sqrt(twoPi) * 0.01f) + 2 * pi)},
        {"heading jumped a turn down", 0.1f, 0.1f - twoPi, float(float(0.1f - 1.5f * std::sqrt(twoPi) * 0.01f) - 2 * pi)},
    };
    // The heading closes at 1.5 × sqrt(lag) per second over the 0.01 s step. Lag 1 gives 0.015 and
    // lag 0.01 gives 1.5 × 0.1 × 0.01 = 0.0015. Lag 1e-6 would step 1.5e-5, past the target, so it
    // is clamped. The turn-jump cases move by the raw 2 pi lag and are then shifted by a turn, so
    // the result stays within pi of the heading.
    for (const Case& c : cases) {
        Rig rig;
        rig.camera.smoothedHeading = c.smoothed;
        rig.heading = c.heading;
        rig.camera.update(true);
        EXPECT_NEAR(c.expected, rig.camera.smoothedHeading, 1e-6) << c.what;
        EXPECT_LE(std::fabs(rig.camera.smoothedHeading - rig.heading), pi) << c.what;
    }

    // A car that stops turning is reached exactly, and the yaw then equals it.
    Rig rig;
    rig.heading = rig.renderHeading = 0.3f;
    // Two hundred steps close the 0.3 lag completely. The frame update then starts from an equal
    // smoothed heading, so the yaw must equal it as well.
    for (int i = 0; i < 200; ++i)
        rig.camera.update(true);
    EXPECT_EQ(0.3f, rig.camera.smoothedHeading);
    rig.timer.accumulated = 0.007f;
    rig.camera.update(false);
    EXPECT_EQ(0.3f, rig.camera.yaw);
}

TEST(ChaseCameraFrame, YawMovesTowardTheDrawnHeadingByTheLeftoverTime)
{
    struct Case {
        float smoothed, drawn, leftover, expected;
    } const cases[] = {
        {0.0f, 1.0f, 0.004f, 0.006f},
        {1.0f, 0.0f, 0.004f, 0.994f},
        {0.0f, 1e-6f, 0.009f, 1e-6f},   // never past the drawn heading
        {0.2f, 0.2f, 0.009f, 0.2f},
        {0.0f, float(2 * pi), 0.0f, 0.0f},  // no wrap here
    };
    // The frame update uses the same rate as the step update but over the leftover time: lag 1
    // over 0.004 s gives 1.5 × 1 × 0.004 = 0.006. It must not touch smoothedHeading, and with no
    // world the distance stays at the desired 6.
    for (const Case& c : cases) {
        Rig rig;
        rig.camera.smoothedHeading = c.smoothed;
        rig.renderHeading = c.drawn;
        rig.timer.accumulated = c.leftover;
        rig.camera.update(false);
        EXPECT_NEAR(c.expected, rig.camera.yaw, 1e-6) << c.smoothed << " -> " << c.drawn;
        EXPECT_EQ(6.0f, rig.camera.distance);
        EXPECT_EQ(c.smoothed, rig.camera.smoothedHeading);
    }
}

// A hand-made grid: cell (ia, ib) at ia + ib * cellsA, with each wall listed
// in the cells named for it (all cells when none are named).
struct Wall {
    Float2 from, to;
    std::vector<int> cells;
};

struct Grid {
    // Lower corner, cell size and cell counts along a and b. The upper bounds follow as min + size
    // × count.
    float minA, minB, cellSize;
    uint32_t cellsA, cellsB;
};

// Fills the collision world's fields directly. Every wall is pushed before any cell takes its
// address, so later growth of world.walls cannot move the edges that cells point to. Each wall
// becomes a point-plus-vector edge, and each cell's edgeCount is synced with its list at the end.
void buildWorld(CollisionWorld& world, const Grid& grid, const std::vector<Wall>& walls)
{
    world.cellSize = grid.cellSize;
    world.margin = 3.0f;
    world.minA = grid.minA;
    world.minB = grid.minB;
    world.cellsA = grid.cellsA;
    world.cellsB = grid.cellsB;
    world.maxA = grid.minA + grid.cellSize * grid.cellsA;
    world.maxB = grid.minB + grid.cellSize * grid.cellsB;
    world.walls.clear();
    for (const Wall& w : walls) {
        OutlineEdge e;
        e.point = w.from;
        e.vector = w.to - w.from;
        world.walls.push_back(e);
    }
    world.wallCount = uint32_t(world.walls.size());
    // One cell per (ia, ib), at index ia + ib × cellsA; the fine grid has 8 × 2 = 16.
    world.cells.assign(size_t(grid.cellsA) * grid.cellsB, GridCell{});
    for (size_t k = 0; k < walls.size(); ++k)
        for (size_t c = 0; c < world.cells.size(); ++c) {
            const std::vector<int>& listed = walls[k].cells;
            // An empty list puts the wall in every cell.
            if (listed.empty() || std::find(listed.begin(), listed.end(), int(c)) != listed.end())
                world.cells[c].edges.push_back(&world.walls[k]);
        }
    for (GridCell& cell : world.cells)
        cell.edgeCount = uint32_t(cell.edges.size());
}

TEST(ChaseCameraFrame, WallPullIn)
{
    // Cells of 2 from a = -8 and b = -2: with the car at the origin facing +a
    // the two samples (a = -1.525 and -4.575) fall in cells 11 and 9.
    const Grid fine{-8.0f, -2.0f, 2.0f, 8, 2};
    const Grid coarse{-16.0f, -8.0f, 8.0f, 4, 2};  // both samples in cell 5
    const Grid ahead{-8.0f, -2.0f, 2.0f, 4, 2};    // a < 0 only: with the car at a = 2 the first sample is outside
    const Grid away{40.0f, 40.0f, 2.0f, 4, 4};     // nothing of the rays
    // The ray length is the desired distance plus the 0.1 wall gap. A hit sets distance to the hit
    // depth minus the gap, so a wall at a = −3 gives 2.9 and one at the ray's start gives −0.1.
    const float length = 6.0f + 0.1f;
    const float h = 0.5f * float(pi);
    struct Case {
        const char* what;
        Grid grid;
        std::vector<Wall> walls;
        float a, yaw, expected;
        // A per-case override of the world's margin, which decides how many samples the ray gets.
        float margin = 3.0f;
    } const cases[] = {
        {"no walls", fine, {}, 0, 0, 6.0f},
        {"wall across both rays", fine, {{{-3, -1}, {-3, 1}, {}}}, 0, 0, 2.9f},
        {"wall across the left ray only", fine, {{{-3, 0.05f}, {-3, 1}, {}}}, 0, 0, 2.9f},
        {"wall across the right ray only", fine, {{{-3, -1}, {-3, -0.05f}, {}}}, 0, 0, 2.9f},
        {"nearest of two walls", fine, {{{-4, -1}, {-4, 1}, {}}, {{-2, -1}, {-2, 1}, {}}}, 0, 0, 1.9f},
        {"wall beyond the ray", fine, {{{-6.5f, -1}, {-6.5f, 1}, {}}}, 0, 0, 6.0f},
        {"wall at the end of the ray (w = 1)", fine, {{{-length, -1}, {-length, 1}, {}}}, 0, 0, 6.0f},
        {"wall through the left ray's start (w = 0)", fine, {{{0, 0}, {0, 1}, {}}}, 0, 0, -0.1f},
        {"edge parallel to the rays", fine, {{{-5, 0.15f}, {-1, 0.15f}, {}}}, 0, 0, 6.0f},
        {"listed only in the second sample's cell", fine, {{{-3, -1}, {-3, 1}, {9}}}, 0, 0, 2.9f},
        {"listed only in a cell no sample lies in", fine, {{{-3, -1}, {-3, 1}, {10}}}, 0, 0, 6.0f},
        {"both samples in one cell", coarse, {{{-3, -1}, {-3, 1}, {5}}}, 0, 0, 2.9f},
        {"first sample outside the grid", ahead, {{{-1, -1}, {-1, 1}, {}}}, 2.0f, 0, 2.9f},
        {"every sample outside the grid", away, {{{-3, -1}, {-3, 1}, {}}}, 0, 0, 6.0f},
        // Facing +b the rays run toward -b; the left one starts at a = -0.15.
        {"facing +b", fine, {{{-1, -1.5f}, {1, -1.5f}, {}}}, 0, h, 1.4f},
        {"facing +b, left ray only", fine, {{{-1, -1.5f}, {-0.1f, -1.5f}, {}}}, 0, h, 1.4f},
        {"facing +b, right ray side only", fine, {{{0.1f, -1.5f}, {1, -1.5f}, {}}}, 0, h, 1.4f},
        {"facing +b, between the rays", fine, {{{-0.1f, -1.5f}, {0.1f, -1.5f}, {}}}, 0, h, 6.0f},
        // A margin that asks for three million samples gets a million, not
        // one sample halfway that sees only cell 10.
        {"sample count held at a million", fine, {{{-1, -1}, {-1, 1}, {11}}}, 0, 0, 0.9f, 1e-6f},
        {"a count that is not positive: one sample", fine, {{{-1, -1}, {-1, 1}, {11}}}, 0, 0, 6.0f, -3.0f},
    };
    // The two rays run backward parallel to the view, 0.15 to either side. Facing +b they run
    // toward −b, so a wall at b = −1.5 gives 1.5 − 0.1 = 1.4. A wall spanning only a = −0.1 to 0.1
    // lies between the rays and is missed.
    for (const Case& c : cases) {
        CollisionWorld world;
        buildWorld(world, c.grid, c.walls);
        world.margin = c.margin;
        Rig rig(c.yaw, &world);
        // Only a moves. With the car at a = 2 the samples fall at 0.475 and −2.575, so the first
        // lies outside the ahead grid's a < 0 range, and the wall at −1 still gives 3 − 0.1 = 2.9.
        rig.renderPosition[0] = c.a;
        rig.camera.update(false);
        EXPECT_NEAR(c.expected, rig.camera.distance, 2e-6) << c.what;
    }
}

TEST(ChaseCameraFrame, WallRightBehindTheCarPutsTheEyeInFront)
{
    CollisionWorld world;
    buildWorld(world, {-8.0f, -2.0f, 2.0f, 8, 2}, {{{-0.05f, -1}, {-0.05f, 1}, {}}});
    Rig rig(0.0f, &world);
    rig.camera.update(false);
    // A wall 0.05 behind the car lies inside the 0.1 gap, giving 0.05 − 0.1 = −0.05 and putting
    // the eye ahead of the car.
    EXPECT_NEAR(-0.05f, rig.camera.distance, 1e-6);
}

// Column-major product a x b.
Matrix4 multiply(const Matrix4& a, const Matrix4& b)
{
    Matrix4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            double s = 0;
            // Column-major storage keeps element (row, col) at m[4 × col + row].
            for (int k = 0; k < 4; ++k)
                s += double(a.m[4 * k + row]) * b.m[4 * c + k];
            r.m[4 * c + row] = float(s);
        }
    return r;
}

void transform(const Matrix4& m, const double p[3], double out[3])
{
    // Applies the top three rows to the point with w = 1, so the translation entries m[12..14] are
    // added.
    for (int row = 0; row < 3; ++row)
        out[row] = m.m[row] * p[0] + m.m[4 + row] * p[1] + m.m[8 + row] * p[2] + m.m[12 + row];
}

TEST(ChaseCameraApply, ViewMatrixIsTheClosedForm)
{
    // apply() issues GL calls, so a live context is needed.
    GlWindow window(64, 64);
    ASSERT_TRUE(window.ok());
    struct Case {
        float yaw, distance, pitch, a, b;
    } const cases[] = {{0.0f, 6.0f, -8.0f, 0, 0}, {0.7f, 4.5f, -8.0f, 12.5f, -3.0f}, {-2.9f, -0.1f, 5.0f, -40, 7}};
    for (const Case& c : cases) {
        Rig rig(c.yaw);
        rig.camera.distance = c.distance;
        rig.camera.pitch = c.pitch;
        rig.renderPosition[0] = c.a;
        rig.renderPosition[1] = c.b;
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glTranslatef(5, 5, 5);  // replaced, not multiplied
        rig.camera.apply();
        Matrix4 m;
        glGetFloatv(GL_MODELVIEW_MATRIX, m.m);

        // Rx(-pitch) T(0, 0, -d) Ry(180 - yaw deg) T(-b, -height, -a).
        const double p = -c.pitch * pi / 180, y = pi - c.yaw;
        Matrix4 rx, t1, ry, t2;
        rx.m[0] = 1, rx.m[5] = float(std::cos(p)), rx.m[6] = float(std::sin(p)), rx.m[9] = float(-std::sin(p)),
        rx.m[10] = float(std::cos(p)), rx.m[15] = 1;
        t1.m[0] = t1.m[5] = t1.m[10] = t1.m[15] = 1, t1.m[14] = -c.distance;
        ry.m[0] = float(std::cos(y)), ry.m[2] = float(-std::sin(y)), ry.m[5] = 1, ry.m[8] = float(std::sin(y)),
        ry.m[10] = float(std::cos(y)), ry.m[15] = 1;
        t2.m[0] = t2.m[5] = t2.m[10] = t2.m[15] = 1, t2.m[12] = -c.b, t2.m[13] = -2.2f, t2.m[14] = -c.a;
        const Matrix4 expected = multiply(multiply(rx, t1), multiply(ry, t2));
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(expected.m[i], m.m[i], 1e-4) << "yaw " << c.yaw << " element " << i;

        // The eye sits distance behind the followed point at the eye height.
        const double eye[3] = {c.b - c.distance * std::sin(c.yaw), 2.2, c.a - c.distance * std::cos(c.yaw)};
        double e[3];
        transform(m, eye, e);
        for (double v : e)
            EXPECT_NEAR(0.0, v, 1e-4) << "eye, yaw " << c.yaw;
    }
}

}  // namespace
