#pragma once

#include "graphics/Font.h"
#include "graphics/MaterialSet.h"
#include "graphics/Matrix4.h"
#include "graphics/Mesh.h"
#include "graphics/ModelRenderer.h"
#include "graphics/Octree.h"
#include "graphics/SkyDome.h"
#include "graphics/TextBlock.h"
#include "physics/CarController.h"
#include "physics/CollisionWorld.h"
#include "physics/FixedStepTimer.h"
#include "physics/RigidBody.h"
#include "race/ChaseCamera.h"
#include "race/Definitions.h"
#include "race/LapRecord.h"
#include "race/ParticleSystem.h"
#include "race/PauseMenu.h"
#include "race/PlacedObject.h"
#include "race/RaceStanding.h"
#include "sound/CarSound.h"
#include "sound/CrashSounds.h"
#include "sound/SoundBank.h"

#include <cstdint>
#include <memory>
#include <vector>

class Settings;

// Full-view quads behind overlays, also drawn by the front end (Hud.cpp).
void drawDimOverlay();
void drawBlackBackdrop();
// "%d:%05.2f" of minutes and seconds, in a static buffer the next call overwrites.
const char* formatRaceTime(float seconds);

// Held controls of one player, one byte each, 0 or 1.
struct PlayerControls {
    unsigned char left = 0;
    unsigned char right = 0;
    unsigned char brake = 0;
    unsigned char accelerate = 0;
};

// The one top-level race object: the content catalogues, the current race,
// the cameras, labels, font, shared textures, the sound bank and the pause
// menu. Every field starts at zero; main makes it with `Game game{}` style
// value-initialisation.
struct Game {
    PlayerControls controls[4]{};
    SkyDome skyDome{};
    uint32_t sunTexture = 0;
    uint32_t smokeTexture = 0;
    uint32_t environmentMap = 0;
    float skyYaw = 0.0f;
    uint32_t bricksTexture = 0;
    Matrix4 environmentMatrix{};
    std::vector<MapDef> mapDefs;
    std::vector<ObjectDef> objectDefs;
    std::vector<CarDef> carDefs;
    std::vector<SkyDef> skyDefs;
    std::vector<PlacedObject> placedObjects;
    std::unique_ptr<Mesh> carMeshes[4];
    std::unique_ptr<MaterialSet> carMaterials[4];
    std::unique_ptr<Mesh> trackMesh;
    std::unique_ptr<MaterialSet> trackMaterials;
    std::unique_ptr<Octree> trackOctree;
    std::unique_ptr<ModelRenderer> trackRenderer;
    std::unique_ptr<CollisionWorld> collisionWorld;
    std::vector<RigidBody*> bodyList;        // cars, placed objects, then null
    unsigned char reversed = 0;
    int32_t players = 0;
    FixedStepTimer physicsTimer{};
    FixedStepTimer effectsTimer{};
    float lightDirection[4] = {};
    float ambient[4] = {};
    float diffuse[4] = {};
    int32_t windowWidth = 0;
    int32_t windowHeight = 0;
    int32_t halfWidth = 0;
    int32_t halfHeight = 0;
    float aspect = 0.0f;
    float viewSlopeX = 0.0f;
    float viewSlopeY = 0.0f;
    float nearPlane = 0.0f;
    float farPlane = 0.0f;
    int32_t viewDistance = 0;
    int32_t playerCars[4] = {};
    // Per-race arrays, one entry per player; they exist only between
    // setupRace and teardownRace and are never resized in between (the
    // cameras and sounds point into them).
    std::vector<RigidBody> carBodies;
    std::vector<CarController> controllers;
    std::vector<PartTransforms> carWheelTransforms;
    std::vector<ModelRenderer> carRenderers;
    std::vector<ParticleSystem> smoke;       // four, made once by init
    std::vector<Mesh> ghostMeshes;           // two: the record holder's car, player 1's car
    std::vector<MaterialSet> ghostMaterials;
    std::vector<ModelRenderer> ghostRenderers;
    std::vector<PartTransforms> ghostWheelTransforms;
    std::unique_ptr<LapRecord> lapRecord;
    std::vector<LapRecord> recordings;       // four, made once by init
    int32_t ghostEnabled = 0;
    int32_t ghostCar = 0;
    int32_t recordAvailable = 0;
    int32_t stepCounters[4] = {};
    float ghostWheelRoll = 0.0f;
    float ghostLastPosition[2] = {};
    float recordNoticeTimers[4] = {};
    float ghostClock = 0.0f;
    float wheelSpin[4] = {};
    ChaseCamera chaseCameras[4]{};
    Matrix4 playerProjections[4]{};
    Matrix4 fullProjection{};
    Font font{};
    float fpsLabelX = 0.0f;
    float fpsLabelY = 0.0f;
    TextBlock fpsLabel{};
    TextBlock hudLabels[4][10]{};
    RaceStanding standings[4]{};
    int32_t finishedCount = 0;
    int32_t laps = 0;
    RaceState raceState = Countdown;
    float countdownClock = 0.0f;
    float goClock = 0.0f;
    unsigned char goShown = 0;
    TextBlock countdownLabel{};
    ChaseCamera countdownCameras[4]{};
    uint32_t hudFontTexture = 0;
    std::unique_ptr<CrashSounds> crashSounds;
    std::vector<CarSound> carSounds;
    float masterVolume = 0.0f;
    int32_t volume = 0;
    PauseMenu pauseMenu{};
    unsigned char showFps = 0;
    TextBlock resultsLabels[5]{};
    TextBlock keyTestLabels[4][5]{};
    SoundBank soundBank{};
    Settings* settings = nullptr;            // not owned

    ~Game();

    // Game object (Game.cpp)
    void init(const char* mapsFile, const char* objectsFile, const char* carsFile,
              const char* skiesFile);
    // 16 control states in binding order: player-major accelerate, brake, left, right.
    void setControls(const unsigned char* states);
    void stopCarSounds();
    void createCrashSounds();
    // The catalogues hold what the front end and a race need: a track, an
    // object type, a car, paints for every car and the four skies offered.
    bool cataloguesUsable() const;

    // Race set-up and start (RaceSetup.cpp)
    bool setupRace(int players, const int cars[4], const int paints[4], int track, int sky,
                   bool reversed);
    void teardownRace();
    void startRace();

    // Race frame (RaceFrame.cpp)
    void frame(float dt);
    void showResults();
    // The frame's rules without drawing or sound: clocks, simulation steps,
    // smoke, extrapolation and the countdown cameras. Returns the steps run.
    int advance(float dt);
    // Countdown turns to racing at the end of the frame whose clock reached 6.0.
    void enterRacingIfDue();
    // The start-line rules of one unfinished player, after the collision pass.
    void applyLapRules(int player);

    // Views (Views.cpp)
    // Window geometry from the GL viewport: size, halves, aspect, slopes, near
    // 0.1 and far 80. Run first in init, before anything reads them.
    void readWindowGeometry();
    // Culling extents for the current slopes, planes and players; the same
    // rule serves setupRace's octree and renderer bounds.
    FrustumParams cullingParams() const;
    void buildProjections();
    void setPlayerView(int view);
    void setFullScreenView();
    void setViewDistance(int distance);

    // Scene (Scene.cpp)
    void drawScene();

    // Heads-up display, key test and results table (Hud.cpp)
    void createHudLabels();
    void createKeyTestLabels();
    // Key names of the current bindings; every race start calls it.
    void updateKeyTestLabels();
    void drawHud(int player);
    void drawKeyTest(int player);
    void fillResults(const RaceStanding* sorted);  // the race's players, in results order
    void drawResultsBackground();

    // Smoke (Smoke.cpp): one smoke step of a player's car
    void smokeStep(int player);

    // Pause menu (PauseMenu.cpp)
    void setPaused(bool closed);
};
