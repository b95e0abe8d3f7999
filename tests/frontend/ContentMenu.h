#pragma once

// The front end as start-up makes it: the project's game.dat, a real GL
// window (the test X server), OpenAL's null output, the Game initialised
// from the definition files and the menu built on it.

#include "app/GlState.h"
#include "core/ControlBinding.h"
#include "core/Joystick.h"
#include "core/Settings.h"
#include "frontend/MainMenu.h"
#include "race/Game.h"
#include "tests/content/ContentArchive.h"
#include "tests/sound/SoundTestSupport.h"
#include "tests/support/GlWindow.h"

#include <SDL/SDL.h>

#include <memory>
#include <vector>

namespace menutest {

// One window for the whole test program, never closed: closing it unloads
// the GL driver before the leak check.
inline GlWindow& sharedWindow()
{
    static GlWindow* window = new GlWindow(320, 240);
    return *window;
}

struct ContentMenu {
    AlContext audio;
    std::vector<JoystickId> knownJoysticks;
    ControlBinding bindings[bindingCount]{};
    Settings settings{"settings.dat", connectedJoysticks, knownJoysticks, bindings};
    std::unique_ptr<Game> game;
    std::unique_ptr<MainMenu> menu;

    // ok() is false without a window or the archive.
    ContentMenu()
    {
        if (!haveContent() || !sharedWindow().ok())
            return;
        setStartupGlState();
        const unsigned keys[4] = {SDLK_UP, SDLK_DOWN, SDLK_LEFT, SDLK_RIGHT};
        for (int i = 0; i < 4; ++i) {
            bindings[i].type = BindKey;
            bindings[i].code = keys[i];
        }
        game = std::make_unique<Game>();
        game->settings = &settings;
        game->init("maps.def", "objs.def", "cars.def", "skies.def");
        game->createCrashSounds();
        menu = std::make_unique<MainMenu>(game.get(), &settings);
        game->pauseMenu.settings = &settings;
        game->pauseMenu.mainMenu = menu.get();
    }

    bool ok() const { return menu != nullptr; }
    static bool haveContent() { return content::useGameArchive(); }
};

}  // namespace menutest
