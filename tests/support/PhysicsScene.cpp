/*
 * Builds collision meshes and a car-and-object physics scene for tests. Meshes come from the
 * built-in tile track and boxes or from content files plus a centreline path; PhysicsScene places
 * cars at and behind the centreline's start and objects ahead of it, then builds the world over
 * them. Each step moves every car, then every object, then resolves the world; stateHash
 * fingerprints all bodies.
 */
#include "tests/support/PhysicsScene.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

// Each point's b and a become the first and third position components, with heights[i] (or 0 past
// its end) as the second; normals are (0, 1, 0). Bound triangles form part 1, hole triangles, only
// when given, part 3.
Mesh outlineMesh(const std::vector<Float2>& points, const std::vector<uint16_t>& boundTriangles,
                 const std::vector<uint16_t>& holeTriangles, Float3 pivot, const std::vector<float>& heights)
{
    Mesh m;
    for (size_t i = 0; i < points.size(); ++i) {
        m.positions.push_back(Float3{points[i].b, i < heights.size() ? heights[i] : 0.0f, points[i].a});
        m.normals.push_back(Float3{0.0f, 1.0f, 0.0f});
        m.texCoords.push_back(0.0f);
        m.texCoords.push_back(0.0f);
    }
    m.vertexCount = static_cast<uint32_t>(points.size());
    MeshGroup bound;
    bound.indices = boundTriangles;
    bound.indexCount = static_cast<uint32_t>(boundTriangles.size());
    bound.part = 1;
    m.groups.push_back(bound);
    if (!holeTriangles.empty()) {
        MeshGroup holes;
        holes.indices = holeTriangles;
        holes.indexCount = static_cast<uint32_t>(holeTriangles.size());
        holes.part = 3;
        m.groups.push_back(holes);
    }
    m.groupCount = static_cast<uint32_t>(m.groups.size());
    m.materialNames.push_back("");
    m.materialCount = 1;
    m.pivots = {Float3{}, pivot, Float3{}, Float3{}};
    return m;
}

Mesh boxMesh(float halfLength, float halfWidth)
{
    // Centred on the origin: boxMesh(2.1, 0.9) spans 4.2 by 1.8, split into triangles 0,1,2 and
    // 0,2,3.
    return outlineMesh({{-halfLength, -halfWidth}, {halfLength, -halfWidth}, {halfLength, halfWidth}, {-halfLength, halfWidth}},
                       {0, 1, 2, 0, 2, 3});
}

Mesh tileTrackMesh(const std::vector<std::string>& rows, float tile)
{
    std::vector<Float2> points;
    std::vector<uint16_t> triangles;
    for (size_t r = 0; r < rows.size(); ++r) {
        for (size_t c = 0; c < rows[r].size(); ++c) {
            // Each # tile gets four points of its own, column times tile as a and row times tile
            // as b; with 16-bit indices at most 16384 tiles fit. kRing has 108.
            if (rows[r][c] != '#')
                continue;
            const float a0 = static_cast<float>(c) * tile;
            const float b0 = static_cast<float>(r) * tile;
            const auto first = static_cast<uint16_t>(points.size());
            points.push_back({a0, b0});
            points.push_back({a0 + tile, b0});
            points.push_back({a0 + tile, b0 + tile});
            points.push_back({a0, b0 + tile});
            for (uint16_t k : {0, 1, 2, 0, 2, 3})
                triangles.push_back(static_cast<uint16_t>(first + k));
        }
    }
    return outlineMesh(points, triangles);
}

namespace {

// A ring road two tiles wide around an island with a notch, so the walls have
// both convex and jutting corners.
const std::vector<std::string> kRing = {
    "################",
    "################",
    "##..........####",
    "##..........####",
    "##......########",
    "##......########",
    "##..........####",
    "##..........####",
    "################",
    "################",
};
const float kTile = 10.0f;

const float kCarMass = 1255.0f;
const float kCarInertia = 3000.0f;

// A point `distance` along the polyline, and the unit direction there.
void alongLine(const std::vector<Float2>& line, float distance, Float2& point, Float2& direction)
{
    // line must not be empty; zero-length segments are skipped, and if all are, the result is the
    // first point heading (1, 0).
    point = line.front();
    direction = Float2{1.0f, 0.0f};
    for (size_t i = 0; i + 1 < line.size(); ++i) {
        const Float2 d = line[i + 1] - line[i];
        const float len = length(d);
        if (len <= 0.0f)
            continue;
        direction = d * (1.0f / len);
        // On the last segment distance is clamped to its end. Built-in centreline: 130 passes the
        // 120-long first segment and lands at (140, 20) heading (0, 1).
        if (distance <= len || i + 2 == line.size()) {
            point = line[i] + direction * std::fmin(distance, len);
            return;
        }
        distance -= len;
    }
}

}  // namespace

SceneModels builtInModels()
{
    SceneModels m;
    m.track = tileTrackMesh(kRing, kTile);
    m.car = boxMesh(2.1f, 0.9f);
    m.object = boxMesh(0.5f, 0.5f);
    m.objectMass = 80.0f;
    m.objectRadius = 0.7f;
    m.objectFriction = 0.6f;
    // Closed, as the last point repeats the first, so the scene adds no segment and the loop is
    // 420 long; b = 10 lies midway across the two rows of # along the top.
    m.centreline = {{20.0f, 10.0f}, {140.0f, 10.0f}, {140.0f, 90.0f}, {10.0f, 90.0f}, {10.0f, 10.0f}, {20.0f, 10.0f}};
    m.roadWidth = 20.0f;
    return m;
}

bool loadGeneratedModels(const std::string& contentDir, const std::string& track, SceneModels& out)
{
    static const char* const trackParts[] = {"", "bound", "mapobject", "ibound", nullptr};
    static const char* const carParts[] = {"", "bound", "wheel_fl", "wheel_fr", "wheel_back", nullptr};
    static const char* const objectParts[] = {"", "bound", nullptr};
    SceneModels m;
    m.track.load((contentDir + "/" + track + ".3dm").c_str(), trackParts);
    m.car.load((contentDir + "/car0.3dm").c_str(), carParts);
    m.object.load((contentDir + "/crate.3dm").c_str(), objectParts);
    if (m.track.groups.empty() || m.car.groups.empty() || m.object.groups.empty())
        return false;
    m.track.scale(10.0f);

    char line[256];
    if (FILE* defs = std::fopen((contentDir + "/objs.def").c_str(), "r")) {
        // The first line giving all three crate values sets mass, radius and friction; with no
        // such line or no objs.def, the values already in m stay.
        while (std::fgets(line, sizeof line, defs))
            if (std::sscanf(line, "crate.3dm %f %f %f", &m.objectMass, &m.objectRadius, &m.objectFriction) == 3)
                break;
        std::fclose(defs);
    }
    FILE* path = std::fopen((contentDir + "/fixtures/" + track + ".path").c_str(), "r");
    if (!path)
        return false;
    while (std::fgets(line, sizeof line, path)) {
        Float2 p;
        float width = 0.0f;
        // Only lines with three numbers count; the width of the first becomes roadWidth and later
        // widths are ignored.
        if (std::sscanf(line, "%f %f %f", &p.a, &p.b, &width) == 3) {
            if (m.centreline.empty())
                m.roadWidth = width;
            m.centreline.push_back(p);
        }
    }
    std::fclose(path);
    if (m.centreline.size() < 2 || m.objectMass <= 0.0f)
        return false;
    out = std::move(m);
    return true;
}

PhysicsScene::PhysicsScene(int cars, int objects, SceneModels sceneModels)
    : models(std::move(sceneModels)), carCount(cars)
{
    timer.init(0.01f);
    // bodies is sized once, here; controllers and bodyList hold pointers into it, so it must not
    // grow afterwards.
    bodies.resize(static_cast<size_t>(cars + objects));
    controllers.resize(static_cast<size_t>(cars));
    // Two abreast, rows 7 apart back around the loop from the line, each pair
    // turned toward each other.
    std::vector<Float2> loop = models.centreline;
    float total = 0.0f;
    for (size_t i = 0; i + 1 < loop.size(); ++i)
        total += length(loop[i + 1] - loop[i]);
    // An open centreline is closed here, with the closing segment counted in total, so rows behind
    // the line wrap onto it.
    const Float2 gap = loop.front() - loop.back();
    if (gap.a != 0.0f || gap.b != 0.0f) {
        total += length(gap);
        loop.push_back(loop.front());
    }
    const float lane = models.roadWidth * 0.25f;
    for (int i = 0; i < cars; ++i) {
        const int row = i / 2;
        Float2 p, ahead;
        // Row 0 sits on the line, row r 7r back: on the built-in loop row 1 is at 413, (13, 10)
        // heading (1, 0). lane is a quarter road width, 5 there; even and odd cars take opposite
        // sides.
        alongLine(loop, row == 0 ? 0.0f : total - 7.0f * static_cast<float>(row), p, ahead);
        const float heading = std::atan2(ahead.b, ahead.a);
        p = p + leftNormal(ahead) * (i % 2 ? -lane : lane);
        bodies[i].init(p, heading + (i % 2 ? 0.15f : -0.15f), {}, 0.0f, kCarMass, kCarInertia, &timer, models.car);
        controllers[i].init(1.24f, 0.58f, -1.14f, 0.58f, &bodies[i]);
    }
    // Rows of five across the road every 9 units, from 40 ahead of the line.
    const float objectInertia = 0.5f * models.objectMass * models.objectRadius * models.objectRadius;
    for (int k = 0; k < objects; ++k) {
        Float2 p, dir;
        // Objects use the centreline as given, not the closed loop; across offsets for a 20-wide
        // road are -7.2, -3.6, 0, 3.6 and 7.2.
        alongLine(models.centreline, 40.0f + 9.0f * static_cast<float>(k / 5), p, dir);
        const float across = (static_cast<float>(k % 5) - 2.0f) * models.roadWidth * 0.18f;
        RigidBody& b = bodies[static_cast<size_t>(cars + k)];
        b.init(p + leftNormal(dir) * across, 0.3f * static_cast<float>(k), {}, 0.0f, models.objectMass, objectInertia,
               &timer, models.object);
    }
    for (RigidBody& b : bodies)
        bodyList.push_back(&b);
    bodyList.push_back(nullptr);
    world.build(8.0f, 3.0f, models.track, bodyList.data());
    world.crashCount = static_cast<uint32_t>(cars);
}

void PhysicsScene::step(const uint8_t* keys)
{
    for (int i = 0; i < carCount; ++i) {
        CarController& c = controllers[i];
        // keys needs an entry per car. Both pedals brake, brake alone reverses, neither coasts
        // with extra friction; opposite steering keys cancel and centre the wheel.
        const bool accelerate = keys[i] & Accelerate;
        const bool brake = keys[i] & Brake;
        bool coasting = false;
        if (accelerate && brake)
            c.brake();
        else if (accelerate)
            c.throttle();
        else if (brake)
            c.reverse();
        else {
            c.release();
            coasting = true;
        }
        const bool left = keys[i] & Left;
        const bool right = keys[i] & Right;
        if (left && !right)
            c.steerLeft();
        else if (right && !left)
            c.steerRight();
        else
            c.centreSteering();
        c.applyTyreForces();
        c.decayEnginePitch(1.00015f);
        if (coasting)
            c.body->applyFriction(0.12f);
        c.body->integrate(true);
        c.stopBrakedMotion();
    }
    // All cars move before any object, and collisions are resolved only once every body has moved.
    for (size_t k = static_cast<size_t>(carCount); k < bodies.size(); ++k) {
        bodies[k].applyFriction(models.objectFriction);
        bodies[k].applyAngularFriction(models.objectFriction, models.objectRadius);
        bodies[k].integrate(true);
    }
    world.resolve();
    ++steps;
}

uint8_t PhysicsScene::scriptedControls(int car, uint64_t step)
{
    // Phases of 1.5 s, shifted per car: mostly full throttle with turns both
    // ways, a brake, a reverse and a coast.
    static const uint8_t phases[8] = {
        Accelerate, Accelerate | Left, Accelerate, Accelerate | Right,
        Accelerate | Brake, Brake | Right, 0, Accelerate | Left | Right,
    };
    // Each phase lasts 150 steps and each car starts three phases on: car 1 at step 0 gets phase
    // 3, Accelerate|Right; car 2 at step 300 gets (2 + 6) % 8 = 0.
    return phases[(step / 150 + static_cast<uint64_t>(car) * 3) % 8];
}

void PhysicsScene::stepScripted()
{
    controls.resize(static_cast<size_t>(carCount));
    for (int i = 0; i < carCount; ++i)
        controls[i] = scriptedControls(i, steps);
    step(controls.data());
}

uint64_t PhysicsScene::stateHash() const
{
    // Hashes each float's bit pattern a byte at a time, lowest first, xor then multiply; 0.0 and
    // -0.0 differ, and the result depends on body order.
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](float v) {
        uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        for (int k = 0; k < 4; ++k) {
            h ^= (bits >> (8 * k)) & 0xffu;
            h *= 1099511628211ull;
        }
    };
    for (const RigidBody& b : bodies) {
        mix(b.position.a);
        mix(b.position.b);
        mix(b.heading);
        mix(b.velocity.a);
        mix(b.velocity.b);
        mix(b.angularVelocity);
    }
    return h;
}
