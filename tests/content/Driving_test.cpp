// A car steered by a simple script round each generated track completes a
// lap, counted at the start line the way the race counts it, in well over
// ten seconds.

#include "tests/content/ContentArchive.h"

#include "physics/CarController.h"
#include "physics/CollisionWorld.h"
#include "physics/FixedStepTimer.h"
#include "physics/RigidBody.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

using namespace content;

namespace {

// The centreline the generator wrote beside the content, in track units.
std::vector<Float2> readPath(const std::string& model)
{
    std::vector<Float2> points;
    // "x.y" becomes "x". A name with no '.' makes rfind return npos, and substr then keeps the
    // whole name.
    const std::string name = model.substr(0, model.rfind('.'));
    std::ifstream file(std::string(KAVREL_BUILD_DIR) + "/content/fixtures/" + name + ".path");
    std::string line;
    while (std::getline(file, line)) {
        // Lines that are empty or start with '#' are skipped. Every other line needs three
        // numbers, and the third (width) is read and dropped. A missing file gives an empty path.
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream in(line);
        Float2 p;
        float width = 0;
        if (in >> p.a >> p.b >> width)
            points.push_back(p);
    }
    return points;
}

float angleBetween(Float2 u, Float2 w)
{
    // Signed angle from u to w, found as atan2(cross, dot), so positive means counter-clockwise in
    // (a,b). For example, u=(1,0) and w=(0,1) give about 1.5708.
    return std::atan2(u.a * w.b - u.b * w.a, u.a * w.a + u.b * w.b);
}

struct LapResult {
    bool completed = false;
    float lapTime = 0;
    float slowest = 0;  // longest time spent below 1 m/s, a sign of a car stuck at a wall
};

LapResult driveOneLap(const std::string& trackModel, const std::string& carModel, bool reversed)
{
    LapResult result;
    Mesh track = loadMesh(trackModel, kTrackParts);
    // The track is scaled by 10, the same factor the model tests use before checking the outline.
    track.scale(10.0f);
    const Mesh car = loadMesh(carModel, kCarParts);
    std::vector<Float2> path = readPath(trackModel);
    if (reversed && !path.empty())
        std::reverse(path.begin() + 1, path.end());  // still from the start line, the other way round
    // A path of fewer than 10 points or a track with no groups returns a lap that is not
    // completed.
    if (path.size() < 10 || track.groupCount == 0)
        return result;

    FixedStepTimer timer;
    timer.init(0.01f);
    RigidBody body;
    body.init({0, 0}, 0, {0, 0}, 0, 1255.0f, 3000.0f, &timer, car);
    // front is the largest a coordinate of the car's outline, that is, how far the car reaches
    // ahead of its origin at heading 0.
    float front = 0;
    for (const OutlineEdge& e : body.outline)
        front = std::max(front, e.point.a);
    // The start line comes from the bound part's pivot, with z mapped to a and x to b, the same
    // mapping used for outline points.
    const Float2 line{track.pivots[1].z, track.pivots[1].x};
    // Grid slot 0 of either direction, the car's front at the slot.
    const float sign = reversed ? -1.0f : 1.0f;
    // Puts the car's front 0.1 short of the line in the driving direction and 2.5 to the side. For
    // example, line.a=0 and front=2 going forward give a=-2.1.
    body.position = {line.a - sign * (0.1f + front), line.b + 2.5f};
    body.heading = reversed ? 3.1415927f : 0.0f;
    body.directionStale = 1;
    CarController controller;
    controller.init(1.24f, 0.58f, -1.14f, 0.58f, &body);
    RigidBody* bodies[] = {&body, nullptr};
    CollisionWorld world;
    world.build(8.0f, 3.0f, track, bodies);

    size_t nearest = 0, furthest = 0;
    // previousSide starts at 1, so the car leaving the grid counts as the first crossing.
    int previousSide = 1, lapsReached = 0;
    float lapTime = 0, stuck = 0;
    for (int step = 0; step < 24000; ++step) {
        // Follow a point ahead on the centreline, slower where it bends.
        const Float2 p = body.position;
        // Only the 12 points from nearest onward are tried, so nearest can only move forward
        // (wrapping) and never jumps to a closer point on another leg of the track.
        for (size_t k = 0; k < 12; ++k) {
            const size_t i = (nearest + k) % path.size();
            const float di = std::hypot(path[i].a - p.a, path[i].b - p.b);
            const float dn = std::hypot(path[nearest].a - p.a, path[nearest].b - p.b);
            if (di < dn)
                nearest = i;
        }
        const float speed = std::hypot(body.velocity.a, body.velocity.b);
        // Walks forward from nearest, adding segment lengths, and returns the first index whose
        // running length reaches distance.
        auto ahead = [&](float distance) {
            size_t i = nearest;
            for (float d = 0; d < distance;) {
                const size_t j = (i + 1) % path.size();
                d += std::hypot(path[j].a - path[i].a, path[j].b - path[i].b);
                i = j;
            }
            return i;
        };
        // The aim point moves further ahead as speed rises. At 10 it lies at least 12 along the
        // path.
        const size_t target = ahead(7.0f + 0.5f * speed);
        const Float2 dir = body.direction();
        const float error = angleBetween(dir, {path[target].a - p.a, path[target].b - p.b});
        const size_t far = ahead(20.0f + 1.2f * speed), next = (nearest + 1) % path.size();
        const size_t farNext = (far + 1) % path.size();
        // bend is the turn between the segment at nearest and the segment at the far point, which
        // sits 20 + 1.2 × speed ahead.
        const float bend = std::fabs(angleBetween({path[next].a - path[nearest].a, path[next].b - path[nearest].b},
                                                  {path[farNext].a - path[far].a, path[farNext].b - path[far].b}));
        // Target speed by bend in radians. For example, a bend of 0.6 falls in the (0.5, 0.9] band
        // and gives 12.
        const float wanted = bend > 0.9f ? 9.0f : bend > 0.5f ? 12.0f : bend > 0.25f ? 17.0f : 26.0f;
        bool coasting = false;
        // Between wanted and wanted + 1.5 the car coasts. For example, with wanted 12, a speed of
        // 13 releases the pedals and applies friction.
        if (speed > wanted + 1.5f)
            controller.brake();
        else if (speed < wanted)
            controller.throttle();
        else {
            controller.release();
            coasting = true;
        }
        // A dead zone of ±0.02 rad centres the steering instead of swinging it from side to side.
        if (error > 0.02f)
            controller.steerLeft();
        else if (error < -0.02f)
            controller.steerRight();
        else
            controller.centreSteering();
        controller.applyTyreForces();
        controller.decayEnginePitch(1.00015f);
        if (coasting)
            body.applyFriction(0.12f);
        body.integrate(true);
        controller.stopBrakedMotion();
        world.resolve();

        // stuck adds 0.01 per step while speed is below 1 after the first 300 steps, and it resets
        // whenever the car moves faster.
        stuck = speed < 1.0f && step > 300 ? stuck + 0.01f : 0.0f;
        result.slowest = std::max(result.slowest, stuck);
        // furthest ignores the last tenth of the path indices. For example, with 200 points only
        // indices below 180 count, so the stretch just before the start never passes for progress.
        if (nearest > furthest && nearest < path.size() - path.size() / 10)
            furthest = nearest;

        // The start-line rule: side 1 while the whole car is before the line.
        int side = 0;
        // side is 0 outside a 15 × 5 box around the line. A crossing therefore needs side 1 and
        // then side 2 on consecutive steps inside the box.
        if (std::fabs(body.position.a - line.a) < 15.0f && std::fabs(body.position.b - line.b) < 5.0f) {
            float m = reversed ? 100.0f : -100.0f;
            // m becomes the outline point that reaches furthest in the driving direction. The side
            // is 1 until that point passes the line.
            for (const OutlineEdge& e : body.worldOutline)
                m = reversed ? std::min(m, e.point.a) : std::max(m, e.point.a);
            side = (reversed ? m > line.a : m < line.a) ? 1 : 2;
        }
        if (previousSide == 1 && side == 2) {
            ++lapsReached;
            // The first crossing is the car leaving the grid, and the second ends a full lap. The
            // furthest check rejects a second crossing that happens without going round the track.
            if (lapsReached == 2 && furthest > path.size() / 2) {
                result.completed = true;
                result.lapTime = lapTime;
                return result;
            }
            lapTime = 0;
        }
        // side 0 is stored as well, so after the car leaves the box a new crossing must start
        // again from side 1.
        previousSide = side;
        lapTime += 0.01f;
    }
    return result;
}

TEST(Driving, AScriptedCarLapsEveryTrackBothWays)
{
    ASSERT_TRUE(useGameArchive());
    const std::vector<CarLine> cars = carLines();
    ASSERT_FALSE(cars.empty());
    const std::vector<MapLine> maps = mapLines();
    ASSERT_EQ(maps.size(), 4u);
    for (size_t i = 0; i < maps.size(); ++i)
        for (bool reversed : {false, true}) {
            // Map i is driven with car i modulo the car count, once in each direction.
            const LapResult lap = driveOneLap(maps[i].model, cars[i % cars.size()].model, reversed);
            const char* way = reversed ? " reversed" : "";
            EXPECT_TRUE(lap.completed) << maps[i].model << way;
            // Beyond finishing, the lap must take over 20 s, and the car must never sit below 1
            // m/s for 2 s.
            EXPECT_GT(lap.lapTime, 20.0f) << maps[i].model << way;
            EXPECT_LT(lap.slowest, 2.0f) << maps[i].model << way << ": the car got stuck";
        }
}

} // namespace
