/*
 * Carries the program from command line to exit status: flags, SDL and joysticks, settings over
 * default bindings, the settings dialog, the video mode, audio, GL checks, the data archive, then
 * game and menu objects, the main loop and shut-down. The Settings object is given the bindings
 * array and the joystick lists, and game and menu hold raw pointers to it, so it is created first
 * and destroyed last. Every return after audio opens closes audio first. After the loop the
 * session and settings are written even when a race failed to start.
 */
#include "app/Startup.h"

#include "core/ControlBinding.h"
#include "app/ControlStates.h"
#include "core/DataFile.h"
#include "app/Display.h"
#include "app/GlState.h"
#include "core/Joystick.h"
#include "app/MainLoop.h"
#include "core/Random.h"
#include "core/Settings.h"
#include "dialog/SettingsDialog.h"
#include "frontend/MainMenu.h"
#include "race/Game.h"
#include "sound/SoundBank.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <GL/gl.h>
#include <SDL/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Set only once the video mode is open; the caption stays blank before that.
const char* const windowCaption = "Kavrel 1.0.4 Beta 7";

// The OpenAL output devices, from the fullest enumeration the library offers.
std::vector<std::string> listAudioDevices()
{
    const ALCchar* list = nullptr;
    // Prefers the all-devices list and falls back to the basic enumeration; with neither extension
    // the list is empty.
    if (alcIsExtensionPresent(nullptr, "ALC_ENUMERATE_ALL_EXT"))
        list = alcGetString(nullptr, ALC_ALL_DEVICES_SPECIFIER);
    else if (alcIsExtensionPresent(nullptr, "ALC_ENUMERATION_EXT"))
        list = alcGetString(nullptr, ALC_DEVICE_SPECIFIER);
    std::vector<std::string> names;
    if (!list)
        return names;
    // The string holds null-terminated names ending with an empty one: "A\0B\0\0" gives A and B.
    for (const ALCchar* p = list; *p; p += std::strlen(p) + 1)
        names.emplace_back(p);
    return names;
}

enum class DialogEnd { Accepted, Cancelled, Failed };

// Shows the settings dialog with the stored choices; when it is accepted the
// choices are stored and written at once.
DialogEnd runSettingsDialog(Settings& settings)
{
    // Stored values are unsigned and are cast to the int fields of the mode.
    VideoMode current{static_cast<int>(settings.get("screen_x")),
                      static_cast<int>(settings.get("screen_y")),
                      static_cast<int>(settings.get("fullscreen"))};
    const VideoMode defaultMode{static_cast<int>(settings.getDefault("screen_x")),
                                static_cast<int>(settings.getDefault("screen_y")),
                                static_cast<int>(settings.getDefault("fullscreen"))};
    std::vector<VideoMode> modes;
    // May replace current with the default when the stored full-screen size is no longer reported,
    // so the dialog starts on the default.
    listVideoModes(modes, current, defaultMode);
    const std::vector<std::string> devices = listAudioDevices();

    SettingsDialog dialog(modes, current, defaultMode, settings.get("vsync") != 0,
                          static_cast<int>(settings.get("antialiasing")),
                          static_cast<int>(settings.get("texture_filter")),
                          settings.get("show_fps") != 0, devices, settings.audioDevice());
    // A dialog whose window cannot be made has said why; the game window
    // would fail the same way.
    if (!dialog.run())
        return DialogEnd::Failed;
    if (!dialog.accepted)
        return DialogEnd::Cancelled;

    // A negative or too-large index keeps the stored size, while the other choices below are still
    // stored.
    const int index = dialog.selectedMode();
    if (index >= 0 && index < static_cast<int>(modes.size())) {
        const VideoMode& m = modes[static_cast<size_t>(index)];
        settings.set("screen_x", static_cast<unsigned>(m.width));
        settings.set("screen_y", static_cast<unsigned>(m.height));
        settings.set("fullscreen", static_cast<unsigned>(m.fullscreen));
    }
    settings.set("show_fps", dialog.showFps() ? 1 : 0);
    settings.set("vsync", dialog.vsync() ? 1 : 0);
    settings.set("texture_filter", static_cast<unsigned>(dialog.textureFilter()));
    settings.set("antialiasing", static_cast<unsigned>(dialog.antialiasing()));
    settings.setAudioDevice(dialog.audioDevice());
    // Written at once, so the choices persist even if a later start-up step fails.
    settings.save();
    return DialogEnd::Accepted;
}

struct AudioHandles {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
};

// Opens the chosen (or default) device with one current context. Failures
// are reported and the game goes on without sound.
AudioHandles openAudio(const char* deviceName)
{
    AudioHandles audio;
    audio.device = alcOpenDevice(deviceName);
    if (!audio.device) {
        // Both failures are only reported, and start-up goes on without sound.
        if (deviceName)
            std::fprintf(stderr, "Error: Can't open OpenAL device \"%s\"\n", deviceName);
        else
            std::fprintf(stderr, "Error: Can't open default OpenAL device");
    } else {
        audio.context = alcCreateContext(audio.device, nullptr);
        if (!audio.context)
            std::fprintf(stderr, "Error: Can't create OpenAL context\n");
        else
            alcMakeContextCurrent(audio.context);
    }
    // The listener sits at the origin facing -Z with +Y up.
    const ALfloat orientation[6] = {0.0f, 0.0f, -1.0f, 0.0f, 1.0f, 0.0f};
    alListener3f(AL_POSITION, 0.0f, 0.0f, 0.0f);
    alListener3f(AL_VELOCITY, 0.0f, 0.0f, 0.0f);
    alListenerfv(AL_ORIENTATION, orientation);
    return audio;
}

void closeAudio(const AudioHandles& audio)
{
    // Each source and buffer is deleted one at a time, before the context goes.
    for (ALuint source : soundSources)
        alDeleteSources(1, &source);
    for (ALuint buffer : soundBuffers)
        alDeleteBuffers(1, &buffer);
    if (audio.context) {
        // The context stops being current before it is destroyed.
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(audio.context);
    }
    if (audio.device)
        alcCloseDevice(audio.device);
}

}  // namespace

int runGame(int argc, char** argv)
{
    bool skipSettings = false;
    // Unknown arguments are ignored, and a flag may appear more than once.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--skip-settings") == 0) {
            skipSettings = true;
        } else if (std::strcmp(argv[i], "--test-stderr") == 0) {
            std::fputs("stderr test output\n", stderr);
            std::fflush(stderr);
        }
    }

    connectedJoysticks.clear();
    // Asks SDL to centre the window; it is set before SDL_Init so that the video subsystem sees
    // it.
    static char centred[] = "SDL_VIDEO_CENTERED=center";
    SDL_putenv(centred);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK) < 0) {
        std::fprintf(stderr, "Unable to init SDL: %s\n", SDL_GetError());
        return 1;
    }
    const int joystickCount = SDL_NumJoysticks();
    if (joystickCount > 0) {
        // Joysticks are opened by their SDL index, so list position and device number agree.
        connectedJoysticks.resize(static_cast<size_t>(joystickCount));
        for (int i = 0; i < joystickCount; ++i)
            connectedJoysticks[static_cast<size_t>(i)].open(i);
        SDL_JoystickEventState(SDL_ENABLE);
    }
    // Called even when there are no joysticks.
    numberIdenticalJoysticks(connectedJoysticks);

    ControlBinding bindings[controlCount]{};
    const unsigned defaultKeys[4] = {SDLK_UP, SDLK_DOWN, SDLK_LEFT, SDLK_RIGHT};
    // Slots 0 to 3 default to the arrow keys, and the others start unbound until the settings file
    // is read.
    for (int i = 0; i < controlCount; ++i) {
        bindings[i].type = i < 4 ? BindKey : BindNone;
        bindings[i].code = i < 4 ? defaultKeys[i] : 0;
    }
    std::vector<JoystickId> knownJoysticks;
    // Settings receives references to the joystick lists and the bindings array, which all outlive
    // it.
    auto settings = std::make_unique<Settings>("settings.dat", connectedJoysticks, knownJoysticks,
                                               bindings);
    settings->load();

    if (!skipSettings) {
        const DialogEnd end = runSettingsDialog(*settings);
        // Cancelling exits with 0, and a dialog that could not open exits with 1.
        if (end != DialogEnd::Accepted)
            return end == DialogEnd::Cancelled ? 0 : 1;
    }

    // A blank caption is set before the window exists.
    SDL_WM_SetCaption("", nullptr);
    const unsigned fullscreen = settings->get("fullscreen");
    // Read before setVideoMode, which uses antialiasingSetting for its multisample attributes.
    antialiasingSetting = static_cast<int>(settings->get("antialiasing"));
    textureFilterSetting = static_cast<int>(settings->get("texture_filter"));
    // The cursor is hidden only in full screen.
    if (fullscreen != 0)
        SDL_ShowCursor(SDL_DISABLE);
    if (setVideoMode(fullscreen != 0, settings->get("vsync") != 0,
                     static_cast<int>(settings->get("screen_x")),
                     static_cast<int>(settings->get("screen_y")))
        != 0)
        return 1;
    SDL_WM_SetCaption(windowCaption, nullptr);
    // Needs the context that setVideoMode just created; a null version string gives false.
    haveGl14 = versionAtLeast14(reinterpret_cast<const char*>(glGetString(GL_VERSION)));

    // Opened before the GL checks so that every later failure has the same cleanup.
    const AudioHandles audio = openAudio(settings->audioDevice());

    // The early ends below write nothing, but the audio device is closed so
    // that the sound library has nothing left to complain about at exit.
    if (checkGlCapabilities(glExtensionString()) != 0) {
        closeAudio(audio);
        return 5;
    }
    setStartupGlState();
    seedRandom();

    char archivePath[1024] = {};
    std::strncpy(archivePath, "game.dat", sizeof archivePath - 1);
    unsigned char keyTable[64];
    buildArchiveKey(keyTable);
    // A failed archive ends start-up before any game object exists.
    if (!dataFile.useArchive(archivePath, keyTable)) {
        std::fputs("Error loading game data.\n", stderr);
        closeAudio(audio);
        return 1;
    }

    auto game = std::make_unique<Game>();
    game->settings = settings.get();
    // The four definition files are read from the archive just opened.
    game->init("maps.def", "objs.def", "cars.def", "skies.def");
    // The menus need a track, cars with paints and their four skies.
    if (!game->cataloguesUsable()) {
        std::fputs("Error loading game data.\n", stderr);
        closeAudio(audio);
        game.reset();
        return 1;
    }
    // Both volume levels start at 0.
    game->volume = 0;
    game->masterVolume = 0.0f;
    game->showFps = settings->get("show_fps") != 0 ? 1 : 0;
    game->createCrashSounds();
    // The menu and the pause menu share the settings, and the pause menu is linked back to the
    // main menu.
    auto menu = std::make_unique<MainMenu>(game.get(), settings.get());
    game->pauseMenu.settings = settings.get();
    game->pauseMenu.mainMenu = menu.get();

    // All states start released and, with the bindings, live for the whole loop.
    unsigned char controlStates[controlCount] = {};
    runMainLoop(*game, *menu, bindings, controlStates);

    // A race that could not start has said so; the session is kept all the same.
    const bool raceStartFailed = menu->raceStartFailed != 0;
    menu->saveSession();
    // Volume and view distance are stored only when the loop ended in a race; ending from the menu
    // keeps the stored values.
    if (!menu->active && !raceStartFailed) {
        settings->set("sound_volume", static_cast<unsigned>(game->volume));
        settings->set("view_distance", static_cast<unsigned>(game->viewDistance));
    }
    settings->save();
    closeAudio(audio);
    // Objects go in reverse order of creation, so settings outlives the pointers the menu and game
    // hold to it.
    menu.reset();
    game.reset();
    settings.reset();
    // A failed race start gives status 1 even though the session and settings were written.
    return raceStartFailed ? 1 : 0;
}
