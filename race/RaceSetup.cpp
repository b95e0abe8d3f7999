/*
 * Builds a race from catalogue indices. setupRace validates its inputs, then loads the sky, the
 * track, the objects marked on the track, the painted cars and two ghost cars, builds the
 * collision world and cameras, and calls startRace to put everything on the grid. A failed pivot
 * check calls teardownRace, which releases all race resources and sets players back to 0. The
 * helpers place objects from marker vertices, map a paint index to a row of texture names, and
 * check pivots.
 */
#include "race/RaceSetup.h"

#include "graphics/Image.h"
#include "graphics/Texture.h"
#include "race/Game.h"
#include "race/StartGrid.h"

#include <GL/gl.h>
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>

// Each list ends with nullptr, and a name's index is its part number. The wheels of a car are
// parts 2 to 4, and the track's markers are part 2.
const char* const trackPartNames[] = {"", "bound", "mapobject", "ibound", nullptr};
const char* const carPartNames[] = {"", "bound", "wheel_fl", "wheel_fr", "wheel_back", nullptr};
const char* const objectPartNames[] = {"", "bound", nullptr};

namespace {

constexpr float trackScale = 10.0f;
constexpr float degreesToRadians = 0.017453292f;
constexpr float carMass = 1255.0f;
constexpr float carInertia = 3000.0f;
constexpr uint32_t firstWheelPart = 2;
// This is exclusive, so the wheel parts are 2, 3 and 4.
constexpr uint32_t endWheelPart = 5;

void initWheelTransforms(PartTransforms& transforms)
{
    transforms.firstPart = firstWheelPart;
    transforms.endPart = endWheelPart;
    // There is one matrix per wheel part, at index part - firstPart.
    transforms.matrices.assign(endWheelPart - firstWheelPart, Matrix4{});
}

}  // namespace

std::vector<PlacedObject> placeMarkedObjects(const Mesh& track, size_t objectTypes)
{
    std::vector<PlacedObject> placed;
    const int group = track.findGroupByPart(2);
    if (group < 0)
        return placed;
    const MeshGroup& markers = track.groups[static_cast<size_t>(group)];
    // Pivot 2 offsets every marker; without it the offset is zero.
    const Float3 pivot = track.pivots.size() > 2 ? track.pivots[2] : Float3{};
    std::vector<Float3> taken;  // marker positions of the objects placed so far
    const size_t indexCount = std::min<size_t>(markers.indexCount, markers.indices.size());
    for (size_t i = 0; i < indexCount; ++i) {
        const uint32_t v = markers.indices[i];
        // A vertex without a position or without a full texture-coordinate pair is skipped.
        if (v >= track.positions.size() || 2 * size_t(v) + 1 >= track.texCoords.size())
            continue;
        const Float3& p = track.positions[v];
        bool seen = false;
        // An index can repeat across the group's triangles. A vertex, or any other vertex at the
        // same position, places one object only.
        for (size_t k = 0; k < placed.size() && !seen; ++k)
            seen = placed[k].markerVertex == v
                   || (taken[k].x == p.x && taken[k].y == p.y && taken[k].z == p.z);
        if (seen)
            continue;
        const double u = track.texCoords[2 * size_t(v)];
        const double w = track.texCoords[2 * size_t(v) + 1];
        // The texture coordinates pick a cell of an 8 by 8 grid, row by row, minus 1. For example,
        // u 0.3 and w 0.2 give 2 + 8 * 1 - 1 = 9. Cell 0 gives -1, which is refused.
        const double type = std::floor(8.0 * u) + 8.0 * std::floor(8.0 * w) - 1.0;
        // Also refuses a cell that is not a number.
        if (!(type >= 0.0 && type < double(objectTypes)))
            continue;
        PlacedObject object;
        object.markerVertex = v;
        // For example, a marker at y 5 with pivot y 0 gives a heading of 5π / 10, about 1.571.
        const float turn = static_cast<float>(3.14159265358979323846 * p.y + pivot.y);
        object.heading = static_cast<float>(turn / 10.0);
        // a comes from z and b from x, the same swap used for the start line.
        object.position[0] = pivot.z + p.z;
        object.position[1] = pivot.x + p.x;
        object.type = static_cast<int32_t>(type);
        placed.push_back(std::move(object));
        taken.push_back(p);
    }
    // The sort is by type only, and std::sort is not stable, so objects of the same type can end
    // up in any order.
    std::sort(placed.begin(), placed.end(), comparePlacedObjects);
    return placed;
}

int paintRow(const CarDef& car, int paint)
{
    // A paint beyond the count uses the last row. A count of 0 gives -1, which applyPaint ignores.
    return paint < car.paintCount ? paint : car.paintCount - 1;
}

int drivenPaint(const CarDef& car, int paint)
{
    const int row = paintRow(car, paint);
    // This keeps the recorded paint non-negative when paintCount is 0.
    return row > 0 ? row : 0;
}

void applyPaint(Mesh& carMesh, const CarDef& car, int paint)
{
    const int row = paintRow(car, paint);
    const size_t perPaint = car.texturesPerPaint > 0 ? size_t(car.texturesPerPaint) : 0;
    // Row 0 holds the modelled names, so it renames nothing. For example, with 3 textures per
    // paint, paint 2 replaces names 0 to 2 with names 6 to 8 and needs at least 9 names.
    if (row <= 0 || perPaint == 0 || (size_t(row) + 1) * perPaint > car.textureNames.size())
        return;
    for (std::string& name : carMesh.materialNames) {
        for (size_t j = 0; j < perPaint; ++j) {
            const std::string& modelled = car.textureNames[j];
            // An empty name names no texture, and must not rename the unnamed material.
            if (!modelled.empty() && name == modelled)
                name = car.textureNames[size_t(row) * perPaint + j];
        }
    }
}

bool hasPivots(const Mesh& mesh, uint32_t first, uint32_t end)
{
    // The pivot array must reach index end - 1, and each part must have a group with a pivot
    // object.
    if (mesh.pivots.size() < end)
        return false;
    for (uint32_t part = first; part < end; ++part) {
        const bool found = std::any_of(mesh.groups.begin(), mesh.groups.end(), [part](const MeshGroup& g) {
            return g.part == part && g.pivotObject;
        });
        if (!found)
            return false;
    }
    return true;
}

std::vector<RigidBody*> makeBodyList(std::vector<RigidBody>& cars, std::vector<PlacedObject>& objects)
{
    std::vector<RigidBody*> list;
    // There is one extra slot for the nullptr that ends the list handed to the collision world.
    // The pointers go into carBodies and the object bodies, so those must stay in place while the
    // list is in use.
    list.reserve(cars.size() + objects.size() + 1);
    for (RigidBody& car : cars)
        list.push_back(&car);
    for (PlacedObject& object : objects)
        list.push_back(object.body.get());
    list.push_back(nullptr);
    return list;
}

int clampPlayers(int players)
{
    // For example, 0 gives 1 and 7 gives 4.
    return std::min(std::max(players, 1), 4);
}

bool Game::setupRace(int playerCount, const int cars[4], const int paints[4], int track, int sky,
                     bool reverse)
{
    // Teardown comes first, so even a failed setup leaves nothing of an earlier race.
    teardownRace();
    if (mapDefs.empty() || objectDefs.empty() || carDefs.empty() || skyDefs.empty())
        return false;
    // A bad index from the caller ends here, before anything is read.
    const int count = clampPlayers(playerCount);
    if (track < 0 || size_t(track) >= mapDefs.size() || sky < 0 || size_t(sky) >= skyDefs.size())
        return false;
    for (int p = 0; p < count; ++p)
        if (cars[p] < 0 || size_t(cars[p]) >= carDefs.size() || paints[p] < 0)
            return false;

    for (float& spin : wheelSpin)
        spin = 0.0f;
    reversed = reverse ? 1 : 0;
    players = count;
    const MapDef& map = mapDefs[size_t(track)];
    const SkyDef& skyDef = skyDefs[size_t(sky)];
    // skyYaw later rotates the environment matrix.
    skyYaw = map.sunAzimuth;

    {
        const Image skyImage = readImageFile(skyDef.skyImage, false, 3);
        skyDome.skyTexture = makeTexture(skyImage, false);
        glBindTexture(GL_TEXTURE_2D, skyDome.skyTexture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindTexture(GL_TEXTURE_2D, 0);
        skyDome.placeSun(skyImage);
        skyDome.sunTexture = sunTexture;
        const Image environment = readImageFile(skyDef.environmentImage, false, 3);
        environmentMap = makeCubeMap(environment);
    }

    trackMesh = std::make_unique<Mesh>();
    trackMaterials = std::make_unique<MaterialSet>();
    trackOctree = std::make_unique<Octree>();
    trackRenderer = std::make_unique<ModelRenderer>();
    trackRenderer->cubeMapTexture = environmentMap;
    trackMesh->load(map.modelFile, trackPartNames);
    // The track is scaled before the pivot check and the marker placement read it.
    trackMesh->scale(trackScale);
    // The start grid stands at the pivot of the track's outline.
    if (!hasPivots(*trackMesh, 1, 2)) {
        // Teardown is needed here because the sky textures and track objects already exist.
        teardownRace();
        return false;
    }

    for (int i = 0; i < 4; ++i) {
        ambient[i] = skyDef.ambient[i];
        diffuse[i] = skyDef.diffuse[i];
    }
    glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    const float azimuth = map.sunAzimuth * degreesToRadians;
    const float elevation = map.sunElevation * degreesToRadians;
    // For example, azimuth 0 and elevation 90 give (0, 1, 0). w 0 makes GL treat the light as
    // directional.
    lightDirection[0] = std::sin(azimuth) * std::cos(elevation);
    lightDirection[1] = std::sin(elevation);
    lightDirection[2] = std::cos(azimuth) * std::cos(elevation);
    lightDirection[3] = 0.0f;
    const Float3 towardSun{lightDirection[0], lightDirection[1], lightDirection[2]};
    trackMaterials->load(trackMesh.get(), ambient, diffuse, &towardSun);

    const FrustumParams culling = cullingParams();
    trackOctree->build(culling, *trackMesh, 150, 50);
    trackRenderer->bind(trackMesh.get(), trackMaterials.get(), trackOctree.get());

    // A mesh is loaded only for object types that are placed. Other types keep a null mesh, and
    // the loop below reads only placed types.
    placedObjects = placeMarkedObjects(*trackMesh, objectDefs.size());
    for (size_t type = 0; type < objectDefs.size(); ++type) {
        const bool used = std::any_of(placedObjects.begin(), placedObjects.end(),
                                      [&](const PlacedObject& o) { return size_t(o.type) == type; });
        if (!used)
            continue;
        ObjectDef& def = objectDefs[type];
        def.mesh = std::make_unique<Mesh>();
        def.mesh->load(def.modelFile, objectPartNames);
        def.materials = std::make_unique<MaterialSet>();
        def.materials->load(def.mesh.get());
    }

    // Both timers tick in intervals of 0.01; startRace initialises them again.
    physicsTimer.init(0.01f);
    effectsTimer.init(0.01f);

    for (PlacedObject& object : placedObjects) {
        const ObjectDef& def = objectDefs[size_t(object.type)];
        // For example, mass 10 and radius 2 give 0.5 * 10 * 4 = 20.
        float inertia = 0.5f * def.mass * def.radius * def.radius;
        // A type without mass or radius spins freely rather than with NaN.
        if (!std::isfinite(inertia))
            inertia = 0.0f;
        object.body = std::make_unique<RigidBody>();
        object.body->init({object.position[0], object.position[1]}, object.heading, {}, 0.0f, def.mass, inertia,
                          &physicsTimer, *def.mesh);
        object.radius = def.radius;
        object.friction = def.friction;
        object.renderer = std::make_unique<ModelRenderer>();
        object.renderer->cubeMapTexture = environmentMap;
        object.renderer->bind(def.mesh.get(), def.materials.get(), nullptr);
        object.renderer->computeBounds(culling, *def.mesh);
    }

    carSounds = std::vector<CarSound>(size_t(players));
    for (int p = 0; p < players; ++p) {
        const CarDef& car = carDefs[size_t(cars[p])];
        playerCars[p] = cars[p];
        carMeshes[p] = std::make_unique<Mesh>();
        carMeshes[p]->load(car.modelFile, carPartNames);
        // The wheel transforms turn parts 2 to 4 about their pivots.
        if (!hasPivots(*carMeshes[p], firstWheelPart, endWheelPart)) {
            teardownRace();
            return false;
        }
        carMaterials[p] = std::make_unique<MaterialSet>();
        // Paint 0 keeps the model's own textures.
        if (paints[p] != 0)
            applyPaint(*carMeshes[p], car, paints[p]);
        carMaterials[p]->load(carMeshes[p].get());
        soundBank.setEngineBuffers(unsigned(p), car.idleBuffer, car.driveBuffer);
        CarSound& sound = carSounds[size_t(p)];
        sound.volume = &masterVolume;
        sound.init(soundBank.idleSources[p], soundBank.driveSources[p], car.enginePitchFactor,
                   soundBank.skidSources[p], p, players);
        // Smoke from an earlier race is cleared for each slot that exists.
        if (size_t(p) < smoke.size()) {
            smoke[size_t(p)].particles.clear();
            smoke[size_t(p)].updates = 0;
        }
    }

    // The renderers point into carWheelTransforms and the cameras into the bodies' fields, so
    // these vectors must not be resized after this.
    carBodies = std::vector<RigidBody>(size_t(players));
    controllers = std::vector<CarController>(size_t(players));
    carWheelTransforms = std::vector<PartTransforms>(size_t(players));
    carRenderers = std::vector<ModelRenderer>(size_t(players));
    for (int p = 0; p < players; ++p) {
        ModelRenderer& renderer = carRenderers[size_t(p)];
        renderer.cubeMapTexture = environmentMap;
        renderer.bind(carMeshes[p].get(), carMaterials[p].get(), nullptr);
        renderer.computeBounds(culling, *carMeshes[p]);
        initWheelTransforms(carWheelTransforms[size_t(p)]);
        renderer.partTransforms = &carWheelTransforms[size_t(p)];
        RigidBody& body = carBodies[size_t(p)];
        body.init({}, 0.0f, {}, 0.0f, carMass, carInertia, &physicsTimer, *carMeshes[p]);
        const float front = frontExtent(body.outline);
        // The body starts at a = 0 and is shifted by its front extent, for example front 2 gives a
        // = -2 when not reversed. startRace later sets the grid position.
        body.position.a = reversed ? body.position.a + front : body.position.a - front;
        body.renderPosition.a = body.position.a;
        controllers[size_t(p)].init(1.24f, 0.58f, -1.14f, 0.58f, &body);
    }

    ghostWheelRoll = 0.0f;
    ghostLastPosition[0] = 0.0f;
    ghostLastPosition[1] = 0.0f;
    // The ghost is shown only in single-player races.
    ghostEnabled = players == 1 ? 1 : 0;
    ghostCar = 0;
    // The record's car and paint are checked against the catalogue.
    recordAvailable = lapRecord && lapRecord->load(track, reverse, &carDefs) ? 1 : 0;
    for (size_t j = 0; j < 4; ++j) {
        recordNoticeTimers[j] = -1.0f;
        if (j < recordings.size()) {
            recordings[j].track = track;
            recordings[j].reversed = reversed;
            recordings[j].car = uint32_t(cars[j]);
            // The paint the car is drawn with: a record must name a paint its
            // next load accepts.
            const bool driven = int(j) < count;
            recordings[j].paint = uint32_t(driven ? drivenPaint(carDefs[size_t(cars[j])], paints[j]) : paints[j]);
        }
    }

    // Slot 0 uses the record's car and paint (car 0 and paint 0 without a record), and slot 1 uses
    // player 0's car and paint. applyLapRules switches to slot 1 when a new record is set.
    const int ghostCars[2] = {recordAvailable ? int(lapRecord->car) : 0, cars[0]};
    const int ghostPaints[2] = {recordAvailable ? int(lapRecord->paint) : 0, paints[0]};
    ghostMeshes = std::vector<Mesh>(2);
    ghostMaterials = std::vector<MaterialSet>(2);
    ghostWheelTransforms = std::vector<PartTransforms>(2);
    ghostRenderers = std::vector<ModelRenderer>(2);
    for (size_t g = 0; g < 2; ++g) {
        const CarDef& car = carDefs[size_t(ghostCars[g])];
        Mesh& mesh = ghostMeshes[g];
        mesh.load(car.modelFile, carPartNames);
        if (!hasPivots(mesh, firstWheelPart, endWheelPart)) {
            teardownRace();
            return false;
        }
        if (ghostPaints[g] != 0)
            applyPaint(mesh, car, ghostPaints[g]);
        ghostMaterials[g].load(&mesh);
        ModelRenderer& renderer = ghostRenderers[g];
        renderer.cubeMapTexture = environmentMap;
        renderer.bind(&mesh, &ghostMaterials[g], nullptr);
        renderer.computeBounds(culling, mesh);
        initWheelTransforms(ghostWheelTransforms[g]);
        renderer.partTransforms = &ghostWheelTransforms[g];
    }

    // The cars come first in the body list, then the placed objects.
    bodyList = makeBodyList(carBodies, placedObjects);
    collisionWorld = std::make_unique<CollisionWorld>();
    collisionWorld->build(8.0f, 3.0f, *trackMesh, bodyList.data());
    // Crash sounds are counted per player.
    collisionWorld->crashCount = uint32_t(players);
    collisionWorld->crashSounds = crashSounds.get();

    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    // The environment matrix mirrors all three axes and turns by -skyYaw. It is read back inside a
    // push and pop so the modelview stays unchanged.
    glScalef(-1.0f, -1.0f, -1.0f);
    glRotatef(-skyYaw, 0.0f, 1.0f, 0.0f);
    glGetFloatv(GL_MODELVIEW_MATRIX, environmentMatrix.m);
    glPopMatrix();

    for (int p = 0; p < players; ++p) {
        const RigidBody& body = carBodies[size_t(p)];
        // Both cameras keep pointers to the same body's heading and drawn position.
        for (ChaseCamera* camera : {&chaseCameras[p], &countdownCameras[p]})
            camera->init(6.0f, 2.2f, body.heading, -8.0f, &body.heading, &body.renderHeading,
                         &body.renderPosition.a, &physicsTimer, collisionWorld.get());
    }

    buildProjections();
    startRace();
    // laps is set after startRace, which does not read it.
    laps = 3;
    return true;
}

void Game::teardownRace()
{
    deleteTexture(skyDome.skyTexture);
    deleteTexture(environmentMap);
    trackMesh.reset();
    trackMaterials.reset();
    trackOctree.reset();
    trackRenderer.reset();
    for (ObjectDef& def : objectDefs) {
        def.mesh.reset();
        def.materials.reset();
    }
    placedObjects.clear();
    for (int p = 0; p < 4; ++p) {
        carMeshes[p].reset();
        carMaterials[p].reset();
    }
    for (CarSound& sound : carSounds)
        sound.stop();
    ghostRenderers.clear();
    ghostMaterials.clear();
    ghostMeshes.clear();
    ghostWheelTransforms.clear();
    carRenderers.clear();
    carWheelTransforms.clear();
    controllers.clear();
    carBodies.clear();
    carSounds.clear();
    collisionWorld.reset();
    bodyList.clear();
    // players 0 marks that no race is set up.
    players = 0;
}

void Game::startRace()
{
    // Re-initialising the timers drops any time left from the earlier race.
    physicsTimer.init(0.01f);
    effectsTimer.init(0.01f);
    raceState = Countdown;
    goShown = 1;
    finishedCount = 0;
    for (float& timer : recordNoticeTimers)
        timer = -1.0f;
    countdownClock = 0.0f;
    goClock = 0.0f;

    // The count is bounded by the bodies, so a race that was torn down places nothing.
    const int count = std::min(players, int(carBodies.size()));
    int slots[4] = {0, 1, 2, 3};
    // The slots start as 0 to 3, and chooseStartSlots assigns each player a grid slot from them.
    chooseStartSlots(count, slots);
    // This is the same line point startLineOf uses, with z as a and x as b.
    const Float3 line = trackMesh && trackMesh->pivots.size() > 1 ? trackMesh->pivots[1] : Float3{};
    const float heading = reversed ? reversedStartHeading : 0.0f;
    for (int p = 0; p < count; ++p) {
        RigidBody& body = carBodies[size_t(p)];
        body.velocity = {};
        body.angularVelocity = 0.0f;
        body.heading = heading;
        body.position = startPosition(slots[p], reversed != 0, {line.z, line.x}, frontExtent(body.outline));
        body.renderPosition.a = body.position.a;
        chaseCameras[p].smoothedHeading = heading;
        chaseCameras[p].yaw = heading;
        // A restart must not show the last race's pedals as smoke on the grid.
        if (size_t(p) < controllers.size()) {
            controllers[size_t(p)].driving = 0;
            controllers[size_t(p)].braking = 0;
        }
    }
    for (PlacedObject& object : placedObjects) {
        if (!object.body)
            continue;
        object.body->position = {object.position[0], object.position[1]};
        object.body->heading = object.heading;
        object.body->velocity = {};
        object.body->angularVelocity = 0.0f;
    }
    // All four standings are reset. previousSide 1 makes the first crossing from the grid count as
    // lap 1.
    for (int i = 0; i < 4; ++i) {
        RaceStanding& standing = standings[i];
        standing.lapCounter = 0;
        standing.lapsReached = 0;
        standing.lapTime = 0.0f;
        standing.bestLap = 0.0f;
        standing.raceTime = 0.0f;
        standing.finished = 0;
        standing.timeSinceFinish = 0.0f;
        standing.previousSide = 1;
        standing.player = i;
        // Index 9 is the position label.
        hudLabels[i][9].setText(0, "");
    }
    ghostClock = 0.0f;
    for (ParticleSystem& system : smoke) {
        system.particles.clear();
        system.updates = 0;
    }
    updateKeyTestLabels();
    // Neither buffer may keep a picture of the menus where the race does not draw.
    glClear(GL_COLOR_BUFFER_BIT);
    // Three clears around two swaps leave both buffers cleared and the back buffer ready.
    SDL_GL_SwapBuffers();
    glClear(GL_COLOR_BUFFER_BIT);
    SDL_GL_SwapBuffers();
    glClear(GL_COLOR_BUFFER_BIT);
}
