#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// The scrambling keystream of "game.dat": one output per file byte, walking
// an 8 x 8 key table as a torus.
struct Keystream {
    unsigned char table[64] = {};
    uint8_t sum = 0;
    uint32_t position = 0;

    unsigned char next();
    // XORs n bytes in place with the next n outputs.
    void apply(unsigned char* bytes, size_t n);
    // Advances the stream by n outputs without using them.
    void skip(size_t n);
};

// The keystream as one lookup per byte: for every state (sum x 64 +
// position) the next state, which is output x 64 + next position. Built
// once per key table.
struct KeystreamSteps {
    uint16_t next[256 * 64];

    void build(const unsigned char table[64]);
    void apply(Keystream& stream, unsigned char* bytes, size_t n) const;
    void skip(Keystream& stream, size_t n) const;
};

struct ArchiveEntry {
    char name[1024] = {};
    uint32_t size = 0;
    uint32_t offset = 0;
    uint8_t streamSum = 0;
    uint32_t streamPosition = 0;
};

// Reads elementCount elements, then descrambles elementSize x elementCount
// bytes of buffer (also when the read came up short). Returns the elements read.
size_t readScrambled(void* buffer, size_t elementSize, size_t elementCount, FILE* file,
                     Keystream& stream);
// Reads one zero-terminated name into a buffer of size bytes; 1 when reading
// took place, 0 for a size below 2.
int readScrambledString(char* buffer, int size, FILE* file, Keystream& stream);

class DataArchive {
public:
    static const uint32_t maxMembers = 1024;

    char path[1024] = {};
    Keystream stream;
    ArchiveEntry* entries = nullptr;
    uint32_t count = 0;
    unsigned char* buffer = nullptr;
    uint32_t loadedSize = 0;
    KeystreamSteps steps;  // for the key of the open archive

    DataArchive() = default;
    ~DataArchive();
    DataArchive(const DataArchive&) = delete;
    DataArchive& operator=(const DataArchive&) = delete;

    // Reads the directory. False when the file cannot be opened, holds more
    // than 1024 members, or its directory or member extents do not fit in it.
    bool open(const char* archivePath, const unsigned char key[64]);
    // Loads and descrambles one member into buffer; false (loadedSize 0) when
    // no entry has that name or the member cannot be read whole.
    bool loadMember(const char* name);
    // Frees the directory and the member buffer.
    void release();
};

// Turns 128 hex digits into the 64-byte key table; false on any other text.
bool parseArchiveKey(const char* hex, unsigned char out[64]);
// The key table of the game's own archive, put together at run time.
void buildArchiveKey(unsigned char out[64]);
