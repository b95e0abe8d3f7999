#pragma once

#include <cstddef>

// The game's random generator: the C library's, reduced to 0..32767.
int randomValue();
// Tests put a generator of their own in place; null restores the C library's.
void setRandomSource(int (*source)());

// Seeds the C library generator from a monotonic millisecond clock.
void seedRandom();
// 0 to n - 1 without modulo bias, for n from 1 to 32767.
int randomInt(int n);
// Fisher-Yates from the front; count at most 32767.
void shuffle(void* array, size_t elementSize, int count);
void swapBytes(void* a, void* b, size_t length);
