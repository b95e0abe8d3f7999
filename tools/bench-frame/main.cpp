// Frame-rate benchmark of the real game. Opens the game window (vsync off),
// runs the start-up pieces in the game's order, draws the first menu frame,
// measures clear-and-swap alone in the same window, then starts a race
// through the front end's hand-over and draws race frames through the race
// frame as fast as they go, every car driven by a script.
//   kavrel-bench-frame [--players N] [--size WxH] [--frames F]
// prints, each on its own line:
//   startup_ms    archive open to the first menu frame swapped
//   empty_fps     clear and swap only
//   fps           median over the measured race frames
//   p99_frame_ms  99th-percentile race frame
//   peak_rss_mb   peak resident memory of the process
// The countdown is driven through first and not measured: the F frames are
// racing frames. Settings are the built-in defaults; lap records go to a
// scratch folder.

#include "app/ControlStates.h"
#include "app/Display.h"
#include "app/GlState.h"
#include "app/MainLoop.h"
#include "core/ControlBinding.h"
#include "core/DataArchive.h"
#include "core/DataFile.h"
#include "core/Joystick.h"
#include "core/Settings.h"
#include "frontend/MainMenu.h"
#include "race/Game.h"
#include "sound/SoundBank.h"
#include "tests/support/ScriptedDriver.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <GL/gl.h>
#include <SDL/SDL.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

bool readCount(const char* text, long min, long max, long& out)
{
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || v < min || v > max)
        return false;
    out = v;
    return true;
}

bool readSize(const char* text, long& width, long& height)
{
    char* end = nullptr;
    const long w = std::strtol(text, &end, 10);
    if (end == text || (*end != 'x' && *end != 'X'))
        return false;
    const char* rest = end + 1;
    const long h = std::strtol(rest, &end, 10);
    if (end == rest || *end != '\0' || w < 64 || h < 64 || w > 8192 || h > 8192)
        return false;
    width = w;
    height = h;
    return true;
}

int usage()
{
    std::fprintf(stderr, "usage: kavrel-bench-frame [--players N (1-4)] [--size WxH] "
                         "[--frames F (1-1000000)]\n");
    return 2;
}

// Lap records of the run go to a folder of their own, never the player's.
struct ScratchDataHome {
    std::string path;
    ScratchDataHome()
    {
        char name[] = "/tmp/kavrel-bench-frame-XXXXXX";
        if (mkdtemp(name)) {
            path = name;
            setenv("XDG_DATA_HOME", name, 1);
        }
    }
    ~ScratchDataHome()
    {
        std::error_code ignored;
        if (!path.empty())
            std::filesystem::remove_all(path, ignored);
    }
};

struct Audio {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;

    // The default device, as the game opens it; the benchmark goes on silent
    // without one.
    void open()
    {
        device = alcOpenDevice(nullptr);
        if (device)
            context = alcCreateContext(device, nullptr);
        if (context)
            alcMakeContextCurrent(context);
    }
    ~Audio()
    {
        for (ALuint source : soundSources)
            alDeleteSources(1, &source);
        for (ALuint buffer : soundBuffers)
            alDeleteBuffers(1, &buffer);
        if (context) {
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(context);
        }
        if (device)
            alcCloseDevice(device);
    }
};

long peakRssKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void driveCars(Game& game, ScriptedDriver* drivers, unsigned char* controlStates)
{
    for (int p = 0; p < game.players; ++p) {
        const ScriptedDriver::Keys k = drivers[p].drive(game.carBodies[size_t(p)]);
        unsigned char* s = controlStates + 4 * p;
        s[0] = k.accelerate;
        s[1] = k.brake;
        s[2] = k.left;
        s[3] = k.right;
    }
}

double percentile(std::vector<double> values, double fraction)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    size_t i = size_t(fraction * double(values.size() - 1) + 0.5);
    return values[std::min(i, values.size() - 1)];
}

int run(long players, long width, long height, long frames)
{
    ControlBinding bindings[controlCount]{};
    const unsigned defaultKeys[4] = {SDLK_UP, SDLK_DOWN, SDLK_LEFT, SDLK_RIGHT};
    for (int i = 0; i < 4; ++i) {
        bindings[i].type = BindKey;
        bindings[i].code = defaultKeys[i];
    }
    std::vector<JoystickId> knownJoysticks;
    // Built-in defaults only: the player's stored choices do not change the figures.
    Settings settings("settings.dat", connectedJoysticks, knownJoysticks, bindings);

    antialiasingSetting = 0;
    textureFilterSetting = int(settings.get("texture_filter"));
    if (setVideoMode(false, false, int(width), int(height)) != 0)
        return 1;
    SDL_WM_SetCaption("kavrel-bench-frame", nullptr);
    haveGl14 = versionAtLeast14(reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    Audio audio;
    audio.open();
    if (checkGlCapabilities(glExtensionString()) != 0)
        return 5;
    setStartupGlState();
    std::srand(1);

    const Clock::time_point startupBegin = Clock::now();
    unsigned char key[64];
    buildArchiveKey(key);
    if (!dataFile.useArchive(KAVREL_BUILD_DIR "/game.dat", key)) {
        std::fprintf(stderr, "kavrel-bench-frame: cannot open %s\n", KAVREL_BUILD_DIR "/game.dat");
        return 1;
    }
    std::unique_ptr<Game> game(new Game{});
    game->settings = &settings;
    game->init("maps.def", "objs.def", "cars.def", "skies.def");
    if (!game->cataloguesUsable()) {
        std::fprintf(stderr, "kavrel-bench-frame: game.dat lacks tracks, cars or skies\n");
        return 1;
    }
    game->volume = 0;
    game->masterVolume = 0.0f;
    game->showFps = 0;
    game->createCrashSounds();
    std::unique_ptr<MainMenu> menu(new MainMenu(game.get(), &settings));
    game->pauseMenu.settings = &settings;
    game->pauseMenu.mainMenu = menu.get();
    menu->render();
    SDL_GL_SwapBuffers();
    glFinish();
    const double startupMs = millisecondsSince(startupBegin);

    // Clear and swap alone: the ceiling the window itself sets.
    long emptyFrames = 0;
    const Clock::time_point emptyBegin = Clock::now();
    while (emptyFrames < 100 || millisecondsSince(emptyBegin) < 1000.0) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        SDL_GL_SwapBuffers();
        ++emptyFrames;
    }
    glFinish();
    const double emptyFps = double(emptyFrames) * 1000.0 / millisecondsSince(emptyBegin);

    // The race as the set-up screen starts it; enough laps that no car
    // finishes within the run.
    menu->players = int(players);
    menu->laps = 50;
    menu->startRace();
    if (menu->active || game->players != players) {
        std::fprintf(stderr, "kavrel-bench-frame: the race did not start\n");
        return 1;
    }
    ScriptedDriver drivers[4];
    const MapDef& track = game->mapDefs[size_t(menu->trackIndex)];
    for (int p = 0; p < game->players; ++p)
        if (!drivers[p].load(KAVREL_CONTENT_DIR, track.modelFile, game->reversed != 0)) {
            std::fprintf(stderr, "kavrel-bench-frame: no centre line for %s in %s\n", track.modelFile,
                         KAVREL_CONTENT_DIR "/fixtures");
            return 1;
        }

    unsigned char controlStates[controlCount] = {};
    std::vector<double> frameMs;
    frameMs.reserve(size_t(frames));
    long countdownFrames = 0;
    float dt = 0.0f;
    Clock::time_point last = Clock::now();
    while (long(frameMs.size()) < frames) {
        const bool measured = game->raceState == Racing;
        driveCars(*game, drivers, controlStates);
        runRaceFrame(*game, controlStates, dt, false);
        const Clock::time_point now = Clock::now();
        const double ms = std::chrono::duration<double, std::milli>(now - last).count();
        last = now;
        dt = float(ms / 1000.0);
        if (measured)
            frameMs.push_back(ms);
        else
            ++countdownFrames;
        // Let the window system's events through, as the main loop does.
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
    }

    const double medianMs = percentile(frameMs, 0.5);
    std::printf("race: %s, %ld players, %ldx%ld, %ld countdown frames, %zu racing frames\n",
                track.displayName, players, width, height, countdownFrames, frameMs.size());
    std::printf("startup_ms: %.0f\n", startupMs);
    std::printf("empty_fps: %.1f\n", emptyFps);
    std::printf("fps: %.1f\n", medianMs > 0.0 ? 1000.0 / medianMs : 0.0);
    std::printf("p99_frame_ms: %.1f\n", percentile(frameMs, 0.99));
    std::printf("peak_rss_mb: %.1f\n", double(peakRssKilobytes()) / 1024.0);
    std::fflush(stdout);

    menu.reset();
    game.reset();
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    long players = 1;
    long width = 1024;
    long height = 768;
    long frames = 1000;
    for (int i = 1; i < argc; i += 2) {
        if (i + 1 >= argc)
            return usage();
        bool ok = false;
        if (std::strcmp(argv[i], "--players") == 0)
            ok = readCount(argv[i + 1], 1, 4, players);
        else if (std::strcmp(argv[i], "--frames") == 0)
            ok = readCount(argv[i + 1], 1, 1000000, frames);
        else if (std::strcmp(argv[i], "--size") == 0)
            ok = readSize(argv[i + 1], width, height);
        if (!ok)
            return usage();
    }

    const ScratchDataHome dataHome;
    if (SDL_Init(SDL_INIT_VIDEO) < 0) {
        std::fprintf(stderr, "kavrel-bench-frame: Unable to init SDL: %s\n", SDL_GetError());
        return 1;
    }
    const int status = run(players, width, height, frames);
    SDL_Quit();
    return status;
}
