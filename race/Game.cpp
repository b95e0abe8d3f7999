/*
 * Builds the one race object's long-lived state and releases its GL textures. init first reads the
 * window geometry, then the four catalogues, each car's engine samples and paint list, then the
 * sky dome, shared textures, font, heads-up, results and key-test labels, projections, pause menu
 * and sound bank, and last the lap record with four recordings and four smoke systems. The
 * destructor runs teardownRace before deleting textures. The small methods copy control states
 * into controls, build the crash sounds and stop the current race's car sounds.
 */
#include "race/Game.h"

#include "graphics/Image.h"
#include "graphics/Texture.h"

#include <GL/gl.h>

#include <string>

namespace {

const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};

}  // namespace

Game::~Game()
{
    // Any race still set up is torn down first, before the textures it may use are deleted.
    teardownRace();
    // Everything else is owned by value or by smart pointer and goes with
    // the record; only the textures need the GL.
    deleteTexture(skyDome.skyTexture);
    deleteTexture(sunTexture);
    // The dome holds a copy of sunTexture's name, deleted once through sunTexture; clearing it
    // leaves no second reference to a deleted texture.
    skyDome.sunTexture = 0;
}

void Game::init(const char* mapsFile, const char* objectsFile, const char* carsFile,
                const char* skiesFile)
{
    readWindowGeometry();
    // Depends on viewSlopeX, so readWindowGeometry must have run first.
    fpsLabelY = static_cast<float>(15 * 0.767039 / viewSlopeX);
    // Mirrored by aspect so the label keeps its place as the window's proportions change.
    fpsLabelX = -aspect * fpsLabelY;

    readMapDefs(mapsFile, mapDefs);
    readObjectDefs(objectsFile, objectDefs);
    readCarDefs(carsFile, carDefs);
    // Engine samples in catalogue order, idle before drive: a missing or
    // too short file gives an empty, silent buffer.
    for (CarDef& car : carDefs) {
        car.idleBuffer = loadMonoSample(car.idleSoundFile, true);
        car.driveBuffer = loadMonoSample(car.driveSoundFile, true);
    }
    for (CarDef& car : carDefs)
        readPaintList(car);
    readSkyDefs(skiesFile, skyDefs);

    skyDome.build(10.0f, 0.0f, 40, 10);
    {
        const Image sun = readImageFile("skysun.png", false, 1);
        sunTexture = makeAlphaTexture(sun, false);
        // The sun texture is shared: the dome draws it, but only sunTexture is deleted by the
        // destructor.
        skyDome.sunTexture = sunTexture;
        skyDome.skyTexture = 0;
    }
    {
        const Image smoke = readImageFile("smokea.png", false, 1);
        smokeTexture = makeAlphaTexture(smoke, false);
    }
    {
        const Image bricks = readImageFile("bricks_m.jpg", true, 3);
        bricksTexture = makeTexture(bricks, false);
    }
    font.measure(16, 6, 32, 38, 34, "font4b.png");
    {
        // Colour and alpha come from separate files and are merged into one texture that every
        // label drawn with hudFontTexture uses.
        Image colour = readImageFile("fontd.png", false, 4);
        const Image alpha = readImageFile("fonta.png", false, 1);
        colour.setAlphaFrom(alpha);
        hudFontTexture = makeTexture(colour, false);
        font.setTexture(hudFontTexture);
    }

    createHudLabels();

    struct ResultsLabel {
        int chars;
        uint32_t lines;
        float size;
        int hAlign;
        float x, y;
    };
    static const ResultsLabel results[5] = {
        {15, 1, 2.0f, 0, 0.0f, 12.0f},   // title
        {50, 1, 1.5f, 0, 0.0f, 9.0f},    // column heads
        {20, 4, 1.5f, -1, -8.0f, 7.0f},  // names
        {20, 4, 1.5f, -1, 2.7f, 7.0f},   // race times
        {20, 4, 1.5f, -1, 15.3f, 7.0f},  // best laps
    };
    // formatRaceTime reuses one static buffer, so each result is copied into a std::string before
    // the next call; 0 formats as "0:00.00".
    const std::string zero = formatRaceTime(0.0f);
    // The race-times row formats 2375.316 s: 237532 hundredths, 39 minutes, 35.32 s, so
    // "39:35.32".
    const std::string texts[5] = {
        "Race Results",
        "Position          Time          Best Lap",
        "1. Player 1\n2. Player 2\nDNF Player 3\nDNF Player 4",
        std::string(formatRaceTime(2375.316f)) + "\n" + zero + "\n" + zero + "\n" + zero,
        zero + "\n" + zero + "\n" + zero + "\n" + zero,
    };
    for (int i = 0; i < 5; ++i) {
        const ResultsLabel& r = results[i];
        resultsLabels[i].init(r.chars, r.lines, r.size, r.hAlign, -1, font, white);
        resultsLabels[i].setPosition(r.x, r.y);
        resultsLabels[i].setText(0, texts[i].c_str());
    }

    createKeyTestLabels();
    buildProjections();
    pauseMenu.game = this;
    pauseMenu.build();
    soundBank.load();

    // Each recording gets its own sample buffer of ghostCapacity entries through init(true); the
    // vectors are made only here and are not resized afterwards.
    lapRecord = std::make_unique<LapRecord>();
    lapRecord->init(true);
    recordings.clear();
    recordings.resize(4);
    for (LapRecord& recording : recordings)
        recording.init(true);
    smoke.clear();
    smoke.resize(4);
    for (ParticleSystem& system : smoke)
        system.init();
}

bool Game::cataloguesUsable() const
{
    // The front end offers skies 0 to 3 and a paint of every car; a race
    // needs an object type as well.
    if (mapDefs.empty() || objectDefs.empty() || carDefs.empty() || skyDefs.size() < 4)
        return false;
    for (const CarDef& car : carDefs)
        if (car.paintCount < 1)
            return false;
    return true;
}

void Game::setControls(const unsigned char* states)
{
    // Capped at four players, and states must hold four bytes for each player counted.
    for (int p = 0; p < players && p < 4; ++p) {
        controls[p].accelerate = states[4 * p + 0];
        controls[p].brake = states[4 * p + 1];
        controls[p].left = states[4 * p + 2];
        controls[p].right = states[4 * p + 3];
    }
}

void Game::createCrashSounds()
{
    auto sounds = std::make_unique<CrashSounds>();
    sounds->sampleCount = 2;
    sounds->voicesPerSample = 5;
    sounds->setSources(&soundBank.crashSources[0]);
    // Holds a pointer to masterVolume rather than a value, so later changes to the volume reach
    // the crash sounds.
    sounds->volume = &masterVolume;
    crashSounds = std::move(sounds);
}

void Game::stopCarSounds()
{
    // Also bounded by carSounds' size, so it does nothing when no race has made car sounds.
    for (int p = 0; p < players && p < int(carSounds.size()); ++p)
        carSounds[static_cast<size_t>(p)].stop();
}
