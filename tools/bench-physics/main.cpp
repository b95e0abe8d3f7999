// Runs the vehicle physics without window or sound: scripted cars driving into
// the walls, the loose objects and each other, on the generated "speedway"
// track when the content generator has written it, else on a ring of tiles.
//   kavrel-bench-physics [--cars N] [--objects M] [--steps S]
// prints the simulation speed and a hash of the final state, which is the
// same for the same arguments on every run and build type.

#include "tests/support/PhysicsScene.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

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

int usage()
{
    std::fprintf(stderr, "usage: kavrel-bench-physics [--cars N (0-64)] [--objects M (0-1000)] [--steps S (1-100000000)]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    long cars = 4;
    long objects = 20;
    long steps = 100000;
    for (int i = 1; i < argc; i += 2) {
        long* target = nullptr;
        long min = 0;
        long max = 0;
        if (std::strcmp(argv[i], "--cars") == 0) {
            target = &cars;
            max = 64;
        } else if (std::strcmp(argv[i], "--objects") == 0) {
            target = &objects;
            max = 1000;
        } else if (std::strcmp(argv[i], "--steps") == 0) {
            target = &steps;
            min = 1;
            max = 100000000;
        }
        if (!target || i + 1 >= argc || !readCount(argv[i + 1], min, max, *target))
            return usage();
    }

    SceneModels models;
    const bool generated = loadGeneratedModels(KAVREL_CONTENT_DIR, "speedway", models);
    if (!generated)
        models = builtInModels();
    std::printf("track: %s\n", generated ? "speedway (" KAVREL_CONTENT_DIR ")" : "built-in ring");
    PhysicsScene scene(static_cast<int>(cars), static_cast<int>(objects), std::move(models));
    const auto start = std::chrono::steady_clock::now();
    for (long s = 0; s < steps; ++s)
        scene.stepScripted();
    const auto stop = std::chrono::steady_clock::now();
    const double seconds = std::chrono::duration<double>(stop - start).count();

    std::printf("steps_per_s: %.0f\n", seconds > 0.0 ? static_cast<double>(steps) / seconds : 0.0);
    std::printf("state_hash: %016llx\n", static_cast<unsigned long long>(scene.stateHash()));
    return 0;
}
