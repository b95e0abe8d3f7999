// Runs whole races on the generated game.dat through the real race set-up,
// with every car driven by a script (steering for the centre line, throttle
// down), advancing the race frame's rules only: no drawing, no window, no
// sound device.
//   kavrel-bench-race [--players N] [--laps L] [--track T] [--steps S]
// prints the simulation speed (steps per second of the thread's processor
// time, so a busy machine does not count against it), the laps completed,
// the finishing order and a hash over every body and standing at the end,
// the same for the same arguments on every run and build type.

#include "core/DataArchive.h"
#include "core/DataFile.h"
#include "race/Game.h"
#include "race/LapRules.h"
#include "tests/support/ScriptedDriver.h"

#include <SDL.h>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

namespace {

bool readCount(const char* text, long min, long max, long& out)
{
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || v < min || v > max)
        return false;
    out = v;
    return true;
}

double threadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

int usage()
{
    std::fprintf(stderr, "usage: kavrel-bench-race [--players N (1-4)] [--laps L (1-50)] [--track T (0-3)] "
                         "[--steps S (1-100000000)]\n");
    return 2;
}

struct Hash {
    uint64_t h = 1469598103934665603ull;
    void mix(uint32_t bits)
    {
        for (int k = 0; k < 4; ++k) {
            h ^= (bits >> (8 * k)) & 0xffu;
            h *= 1099511628211ull;
        }
    }
    void mix(float v)
    {
        uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        mix(bits);
    }
    void mix(int32_t v) { mix(static_cast<uint32_t>(v)); }
    void mix(const RigidBody& b)
    {
        mix(b.position.a);
        mix(b.position.b);
        mix(b.heading);
        mix(b.velocity.a);
        mix(b.velocity.b);
        mix(b.angularVelocity);
    }
};

uint64_t stateHash(const Game& game)
{
    Hash h;
    for (int p = 0; p < game.players; ++p)
        h.mix(game.carBodies[size_t(p)]);
    for (const PlacedObject& object : game.placedObjects)
        h.mix(*object.body);
    for (const RaceStanding& s : game.standings) {
        h.mix(s.lapCounter);
        h.mix(s.lapsReached);
        h.mix(s.lapTime);
        h.mix(s.bestLap);
        h.mix(s.raceTime);
        h.mix(s.side);
        h.mix(s.previousSide);
        h.mix(s.finished);
        h.mix(s.timeSinceFinish);
        h.mix(s.player);
    }
    h.mix(static_cast<int32_t>(game.raceState));
    return h.h;
}

// Lap records of the runs go to a folder of their own, never the player's.
struct ScratchDataHome {
    std::string path;
    ScratchDataHome()
    {
        char name[] = "/tmp/kavrel-bench-race-XXXXXX";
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

}  // namespace

int main(int argc, char** argv)
{
    long players = 4;
    long laps = 3;
    long track = 3;  // the longest generated track
    long maxSteps = 10000000;
    for (int i = 1; i < argc; i += 2) {
        long* target = nullptr;
        long min = 1;
        long max = 0;
        if (std::strcmp(argv[i], "--players") == 0) {
            target = &players;
            max = 4;
        } else if (std::strcmp(argv[i], "--laps") == 0) {
            target = &laps;
            max = 50;
        } else if (std::strcmp(argv[i], "--track") == 0) {
            target = &track;
            min = 0;
            max = 3;
        } else if (std::strcmp(argv[i], "--steps") == 0) {
            target = &maxSteps;
            max = 100000000;
        }
        if (!target || i + 1 >= argc || !readCount(argv[i + 1], min, max, *target))
            return usage();
    }

    const ScratchDataHome dataHome;
    // The set-up swaps buffers: SDL's dummy driver gives it a screen without
    // a display, and GL calls without a context do nothing.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || !SDL_SetVideoMode(320, 200, 0, SDL_SWSURFACE)) {
        std::fprintf(stderr, "kavrel-bench-race: no dummy video: %s\n", SDL_GetError());
        return 1;
    }
    unsigned char key[64];
    buildArchiveKey(key);
    if (!dataFile.useArchive(KAVREL_BUILD_DIR "/game.dat", key)) {
        std::fprintf(stderr, "kavrel-bench-race: cannot open %s\n", KAVREL_BUILD_DIR "/game.dat");
        return 1;
    }

    std::srand(1);
    int status = 0;
    {
        std::unique_ptr<Game> game(new Game{});
        game->init("maps.def", "objs.def", "cars.def", "skies.def");
        if (size_t(track) >= game->mapDefs.size() || game->carDefs.empty()) {
            std::fprintf(stderr, "kavrel-bench-race: no track %ld in game.dat\n", track);
            return 1;
        }
        int cars[4];
        const int paints[4] = {0, 0, 0, 0};
        for (int p = 0; p < 4; ++p)
            cars[p] = p % int(game->carDefs.size());
        if (!game->setupRace(int(players), cars, paints, int(track), 0, false)) {
            std::fprintf(stderr, "kavrel-bench-race: race set-up failed\n");
            return 1;
        }
        game->laps = int(laps);
        ScriptedDriver drivers[4];
        for (int p = 0; p < game->players; ++p)
            if (!drivers[p].load(KAVREL_CONTENT_DIR, game->mapDefs[size_t(track)].modelFile, false)) {
                std::fprintf(stderr, "kavrel-bench-race: no centre line for %s in %s\n",
                             game->mapDefs[size_t(track)].modelFile, KAVREL_CONTENT_DIR "/fixtures");
                return 1;
            }

        long steps = 0;
        const double start = threadSeconds();
        while (game->raceState != Results && steps < maxSteps) {
            for (int p = 0; p < game->players; ++p) {
                const ScriptedDriver::Keys k = drivers[p].drive(game->carBodies[size_t(p)]);
                game->controls[p] = {k.left, k.right, k.brake, k.accelerate};
            }
            steps += game->advance(0.01f);
            game->enterRacingIfDue();
        }
        const double seconds = threadSeconds() - start;

        int lapsCompleted = 0;
        RaceStanding order[4];
        for (int p = 0; p < game->players; ++p) {
            lapsCompleted += std::max(0, std::min(game->standings[p].lapsReached, game->laps + 1) - 1);
            order[p] = game->standings[p];
        }
        std::stable_sort(order, order + game->players, compareStandings);

        std::printf("track: %s, %d players, %d laps%s\n", game->mapDefs[size_t(track)].modelFile, game->players,
                    game->laps, game->raceState == Results ? "" : " (stopped before the results)");
        std::printf("steps_per_s: %.0f\n", seconds > 0.0 ? double(steps) / seconds : 0.0);
        std::printf("laps_completed: %d\n", lapsCompleted);
        std::printf("finish_order:");
        for (int i = 0; i < game->players; ++i)
            std::printf(order[i].finished ? " %d" : " %d(dnf)", order[i].player + 1);
        std::printf("\n");
        std::printf("state_hash: %016llx\n", static_cast<unsigned long long>(stateHash(*game)));
        if (game->raceState != Results)
            status = 3;
    }
    SDL_Quit();
    return status;
}
