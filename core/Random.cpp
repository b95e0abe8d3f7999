#include "core/Random.h"

#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

// glibc's rand() reaches 2^31 - 1; the game's routines expect 0..32767.
int libraryRandom()
{
    return std::rand() & 0x7fff;
}

int (*randomSource)() = libraryRandom;

// Draws until the quotient falls below n, so every result is equally likely.
int drawBelow(int n)
{
    const int q = 32767 / n;
    int r;
    do
        r = randomSource() / q;
    while (r >= n);
    return r;
}

}  // namespace

int randomValue()
{
    return randomSource();
}

void setRandomSource(int (*source)())
{
    randomSource = source ? source : libraryRandom;
}

void seedRandom()
{
    // A monotonic clock in milliseconds differs from run to run, unlike
    // SDL's tick counter, which starts near 0 every time.
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const unsigned long long ms =
        static_cast<unsigned long long>(now.tv_sec) * 1000u + now.tv_nsec / 1000000;
    std::srand(static_cast<unsigned>(ms));
}

int randomInt(int n)
{
    return drawBelow(n);
}

void swapBytes(void* a, void* b, size_t length)
{
    if (a == b)
        return;
    unsigned char* x = static_cast<unsigned char*>(a);
    unsigned char* y = static_cast<unsigned char*>(b);
    for (size_t i = 0; i < length; ++i) {
        const unsigned char t = x[i];
        x[i] = y[i];
        y[i] = t;
    }
}

void shuffle(void* array, size_t elementSize, int count)
{
    unsigned char* bytes = static_cast<unsigned char*>(array);
    for (int i = 0; i + 1 < count; ++i) {
        const int r = drawBelow(count - i);
        swapBytes(bytes + i * elementSize, bytes + (i + r) * elementSize, elementSize);
    }
}
