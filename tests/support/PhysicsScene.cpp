#include "tests/support/PhysicsScene.h"

#include <cstring>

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
    return outlineMesh({{-halfLength, -halfWidth}, {halfLength, -halfWidth}, {halfLength, halfWidth}, {-halfLength, halfWidth}},
                       {0, 1, 2, 0, 2, 3});
}

Mesh tileTrackMesh(const std::vector<std::string>& rows, float tile)
{
    std::vector<Float2> points;
    std::vector<uint16_t> triangles;
    for (size_t r = 0; r < rows.size(); ++r) {
        for (size_t c = 0; c < rows[r].size(); ++c) {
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
const float kObjectMass = 80.0f;
const float kObjectRadius = 0.7f;
const float kObjectFriction = 0.6f;

}  // namespace

PhysicsScene::PhysicsScene(int cars, int objects)
    : track(tileTrackMesh(kRing, kTile)), car(boxMesh(2.1f, 0.9f)), object(boxMesh(0.5f, 0.5f)), carCount(cars)
{
    timer.init(0.01f);
    bodies.resize(static_cast<size_t>(cars + objects));
    controllers.resize(static_cast<size_t>(cars));
    for (int i = 0; i < cars; ++i) {
        // Side by side on the first straight, the outer two toward each other.
        const Float2 start{20.0f + 7.0f * static_cast<float>(i / 2), 5.0f + 10.0f * static_cast<float>(i % 2)};
        const float heading = i % 2 ? -0.15f : 0.15f;
        bodies[i].init(start, heading, {}, 0.0f, kCarMass, kCarInertia, &timer, car);
        controllers[i].init(1.24f, 0.58f, -1.14f, 0.58f, &bodies[i]);
    }
    // Objects in rows across the road ahead of the cars and on around the ring.
    for (int k = 0; k < objects; ++k) {
        const int lane = k % 6;
        const int row = k / 6;
        const float along = 60.0f + 9.0f * static_cast<float>(row);
        const Float2 p = along < 150.0f ? Float2{along, 2.5f + 3.0f * lane}
                                        : Float2{142.5f + 3.0f * (lane % 5), along - 130.0f};
        RigidBody& b = bodies[static_cast<size_t>(cars + k)];
        b.init(p, 0.3f * static_cast<float>(k), {}, 0.0f, kObjectMass,
               0.5f * kObjectMass * kObjectRadius * kObjectRadius, &timer, object);
    }
    for (RigidBody& b : bodies)
        bodyList.push_back(&b);
    bodyList.push_back(nullptr);
    world.build(8.0f, 3.0f, track, bodyList.data());
    world.crashCount = static_cast<uint32_t>(cars);
}

void PhysicsScene::step(const uint8_t* controls)
{
    for (int i = 0; i < carCount; ++i) {
        CarController& c = controllers[i];
        const uint8_t keys = controls[i];
        const bool accelerate = keys & Accelerate;
        const bool brake = keys & Brake;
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
        const bool left = keys & Left;
        const bool right = keys & Right;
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
    for (size_t k = static_cast<size_t>(carCount); k < bodies.size(); ++k) {
        bodies[k].applyFriction(kObjectFriction);
        bodies[k].applyAngularFriction(kObjectFriction, kObjectRadius);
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
