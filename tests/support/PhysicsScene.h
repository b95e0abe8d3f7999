#pragma once

#include "graphics/Mesh.h"
#include "physics/CarController.h"
#include "physics/CollisionWorld.h"
#include "physics/FixedStepTimer.h"
#include "physics/Float2.h"
#include "physics/RigidBody.h"

#include <cstdint>
#include <string>
#include <vector>

// In-memory ground-plane models and a small race without graphics or sound,
// shared by the physics tests and the physics benchmark.

// A mesh whose part-1 group holds boundTriangles and whose part-3 group (when
// given) holds holeTriangles, over vertices at the ground points (a, b), that
// is model x = b and z = a. heights, when given, sets each vertex's y.
Mesh outlineMesh(const std::vector<Float2>& points, const std::vector<uint16_t>& boundTriangles,
                 const std::vector<uint16_t>& holeTriangles = {}, Float3 pivot = {},
                 const std::vector<float>& heights = {});

// A rectangle centred on the origin, counter-clockwise in (a, b).
Mesh boxMesh(float halfLength, float halfWidth);

// The drivable area as a union of square tiles: every '#' of rows is a tile of
// the given size, row r along b and column c along a from the origin.
Mesh tileTrackMesh(const std::vector<std::string>& rows, float tile);

// The models a scene runs on and the line its cars and objects are placed along.
struct SceneModels {
    Mesh track;                      // scaled to track units
    Mesh car;
    Mesh object;
    float objectMass = 0.0f;
    float objectRadius = 0.0f;
    float objectFriction = 0.0f;
    std::vector<Float2> centreline;  // from the start line in the racing direction
    float roadWidth = 0.0f;          // at the start
};

// A ring of tiles with a notch, a box-shaped car and small boxes as objects.
SceneModels builtInModels();

// The content generator's track (scaled by 10 as the race does), car0 and
// the crate, read from contentDir with Mesh::load; false when any is missing.
bool loadGeneratedModels(const std::string& contentDir, const std::string& track, SceneModels& out);

// Cars two abreast in rows back from the start line, loose objects in rows
// along the centreline, stepped as the race steps them.
struct PhysicsScene {
    enum Control : uint8_t { Accelerate = 1, Brake = 2, Left = 4, Right = 8 };

    FixedStepTimer timer;
    SceneModels models;
    int carCount = 0;
    std::vector<RigidBody> bodies;           // cars, then objects
    std::vector<CarController> controllers;  // one per car
    std::vector<RigidBody*> bodyList;        // null-ended
    CollisionWorld world;
    uint64_t steps = 0;
    std::vector<uint8_t> controls;           // this step's control byte per car

    PhysicsScene(int cars, int objects, SceneModels sceneModels = builtInModels());
    PhysicsScene(const PhysicsScene&) = delete;
    PhysicsScene& operator=(const PhysicsScene&) = delete;

    // One 0.01 s step with one control byte per car.
    void step(const uint8_t* keys);
    // Controls that drive each car into walls, objects and the other cars.
    static uint8_t scriptedControls(int car, uint64_t step);
    // Feeds frame times from frameTime(frame) until `total` steps are done,
    // predicting the render poses after every frame.
    template <typename FrameTime>
    void runFrames(uint64_t total, FrameTime frameTime);
    void stepScripted();
    // FNV-1a over the bits of every body's pose and motion.
    uint64_t stateHash() const;
};

template <typename FrameTime>
void PhysicsScene::runFrames(uint64_t total, FrameTime frameTime)
{
    for (uint64_t frame = 0; steps < total; ++frame) {
        timer.add(frameTime(frame));
        while (steps < total && timer.step())
            stepScripted();
        for (RigidBody& b : bodies)
            b.integrate(false);
    }
}
