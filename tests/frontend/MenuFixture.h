#pragma once

// A front end over a small hand-made catalogue: four tracks, three cars with
// two, three and one paints, four skies; default settings and bindings; no
// window and no game archive (the menu's pictures come out as texture 0).

#include "core/ControlBinding.h"
#include "core/Joystick.h"
#include "core/Settings.h"
#include "frontend/MainMenu.h"
#include "race/Game.h"

#include <SDL/SDL.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace menutest {

inline const int paintCounts[3] = {2, 3, 1};

inline void fillCatalogues(Game& game, int tracks)
{
    game.mapDefs.clear();
    for (int i = 0; i < tracks; ++i) {
        MapDef map;
        std::snprintf(map.displayName, sizeof map.displayName, "Track %d", i);
        std::snprintf(map.previewImage, sizeof map.previewImage, "track%d.jpg", i);
        game.mapDefs.push_back(map);
    }
    game.carDefs.clear();
    for (int c = 0; c < 3; ++c) {
        CarDef car;
        std::snprintf(car.displayName, sizeof car.displayName, "Car %d", c);
        for (int p = 0; p < paintCounts[c]; ++p) {
            CarPaint paint;
            paint.colour[0] = 0.1f * float(c + 1);
            paint.colour[1] = 0.1f * float(p + 1);
            paint.colour[2] = 0.5f;
            paint.colour[3] = 1.0f;
            std::snprintf(paint.previewImage, sizeof paint.previewImage, "car%d-%d.jpg", c, p);
            car.paints.push_back(paint);
        }
        car.paintCount = paintCounts[c];
        game.carDefs.push_back(std::move(car));
    }
    game.skyDefs.assign(4, SkyDef{});
}

struct MenuWorld {
    std::vector<Joystick> joysticks;
    std::vector<JoystickId> knownJoysticks;
    ControlBinding bindings[bindingCount]{};
    Settings settings{"settings.dat", joysticks, knownJoysticks, bindings};
    std::unique_ptr<Game> game = std::make_unique<Game>();
    std::unique_ptr<MainMenu> menu;

    explicit MenuWorld(int tracks = 4)
    {
        fillCatalogues(*game, tracks);
        game->settings = &settings;
        game->pauseMenu.game = game.get();
        const unsigned keys[4] = {SDLK_UP, SDLK_DOWN, SDLK_LEFT, SDLK_RIGHT};
        for (int i = 0; i < 4; ++i) {
            bindings[i].type = BindKey;
            bindings[i].code = keys[i];
        }
    }

    // The menu as start-up makes it, reading the settings as they are now.
    MainMenu& open()
    {
        menu = std::make_unique<MainMenu>(game.get(), &settings);
        return *menu;
    }
};

inline SDL_Event keyEvent(Uint8 type, int key, SDLMod mod = KMOD_NONE)
{
    SDL_Event e{};
    e.type = type;
    e.key.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = static_cast<SDLKey>(key);
    e.key.keysym.mod = mod;
    return e;
}

// A key press as the main loop hands it on: navigation first, then the
// event handler while the menu is still shown.
inline bool pressKey(MainMenu& menu, int key)
{
    const bool quit = menu.handleKey(key);
    if (menu.active)
        menu.handleEvent(keyEvent(SDL_KEYDOWN, key));
    return quit;
}

inline void releaseKey(MainMenu& menu, int key)
{
    menu.handleEvent(keyEvent(SDL_KEYUP, key));
}

}  // namespace menutest
