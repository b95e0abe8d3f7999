#pragma once

#include "graphics/TextBlock.h"
#include "race/PauseMenu.h"

class Settings;

// Held controls of one player, one byte each, 0 or 1.
struct PlayerControls {
    unsigned char left = 0;
    unsigned char right = 0;
    unsigned char brake = 0;
    unsigned char accelerate = 0;
};

// Home of the top-level race object. For now it holds what start-up, the
// main loop and shut-down reach; every field starts at zero.
struct Game {
    PlayerControls controls[4]{};
    int players = 0;
    int viewDistance = 0;
    TextBlock fpsLabel{};
    float masterVolume = 0.0f;
    int volume = 0;
    PauseMenu pauseMenu{};
    unsigned char showFps = 0;
    Settings* settings = nullptr;

    void init(const char* mapsFile, const char* objectsFile, const char* carsFile,
              const char* skiesFile);
    // 16 control states in binding order: player-major accelerate, brake, left, right.
    void setControls(const unsigned char* states);
    void frame(float dt);
    void createCrashSounds();
};
