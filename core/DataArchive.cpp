/*
 * Reads a scrambled data archive laid out as a 4-byte member count, one 4-byte size per member,
 * one zero-terminated name per member, then the members' bytes in directory order. All of it is
 * XORed with a single keystream that runs from the file's first byte. Keystream steps a sum and a
 * position over a 64-byte key table, and KeystreamSteps folds that step into a 16384-entry lookup
 * for long runs. DataArchive::open reads the directory, checks it against the file's length and
 * records each member's offset and the keystream state at its first byte, so loadMember can
 * descramble any member alone without replaying those before it.
 */
#include "core/DataArchive.h"

#include <cstring>

namespace {

// One step on a local state, so that the compiler keeps it in registers
// (the bytes being descrambled could alias the stream's own fields).
inline unsigned char step(const unsigned char* table, unsigned& sum, unsigned& position)
{
    // The output is the key byte plus the previous output, mod 256, and it becomes the new sum, so
    // each output depends on every earlier one.
    const unsigned b = (table[position] + sum) & 255u;
    sum = b;
    // Two bits of b, picked by a shift of 0 to 7 taken from b's top three bits, choose the move: 0
    // right, 1 left, 2 down, 3 up. For b = 100 the shift is 3, 100 >> 3 = 12 and 12 & 3 = 0, so
    // the column grows by one.
    const unsigned d = (b >> (b >> 5)) & 3u;
    unsigned row = position >> 3;
    unsigned column = position & 7u;
    // Adding 7 under & 7 is a step back by one, so row and column both wrap at the edges: column 7
    // plus one is column 0, column 0 minus one is column 7.
    if (d < 2)
        column = (column + (d == 0 ? 1u : 7u)) & 7u;
    else
        row = (row + (d == 2 ? 1u : 7u)) & 7u;
    position = row * 8 + column;
    return static_cast<unsigned char>(b);
}

// Below this length building the step table costs more than it saves.
const size_t bulkThreshold = 1u << 16;

void run(const unsigned char* table, uint8_t& sum, uint32_t& position, unsigned char* bytes,
         size_t n)
{
    unsigned char local[64];
    std::memcpy(local, table, sizeof local);
    // Masking keeps a stored position of any value inside the 64-entry table.
    unsigned s = sum, p = position & 63u;
    // A null bytes pointer only advances the stream, which is what skip needs.
    if (bytes)
        for (size_t i = 0; i < n; ++i)
            bytes[i] ^= step(local, s, p);
    else
        for (size_t i = 0; i < n; ++i)
            step(local, s, p);
    sum = static_cast<uint8_t>(s);
    position = p;
}

}  // namespace

unsigned char Keystream::next()
{
    unsigned s = sum, p = position & 63u;
    const unsigned char b = step(table, s, p);
    sum = static_cast<uint8_t>(s);
    position = p;
    return b;
}

void Keystream::apply(unsigned char* bytes, size_t n)
{
    // Short runs step directly; longer ones pay once for the 16384-state table and then take one
    // lookup per byte. Both paths leave the stream in the same state.
    if (n < bulkThreshold) {
        run(table, sum, position, bytes, n);
        return;
    }
    KeystreamSteps steps;
    steps.build(table);
    steps.apply(*this, bytes, n);
}

void Keystream::skip(size_t n)
{
    if (n < bulkThreshold) {
        run(table, sum, position, nullptr, n);
        return;
    }
    KeystreamSteps steps;
    steps.build(table);
    steps.skip(*this, n);
}

void KeystreamSteps::build(const unsigned char table[64])
{
    // Every pair of sum 0..255 and position 0..63 gets one entry at sum x 64 + position. The
    // stored next state, new sum x 64 + new position, is at most 16383 and fits 16 bits.
    for (unsigned s = 0; s < 256; ++s)
        for (unsigned p = 0; p < 64; ++p) {
            unsigned s2 = s, p2 = p;
            step(table, s2, p2);
            next[s * 64 + p] = static_cast<uint16_t>(s2 * 64 + p2);
        }
}

void KeystreamSteps::apply(Keystream& stream, unsigned char* bytes, size_t n) const
{
    // Example: sum 3 at position 10 is state 202. The new sum is the output, so state >> 6 after
    // each lookup is the byte to XOR.
    unsigned state = stream.sum * 64u + (stream.position & 63u);
    for (size_t i = 0; i < n; ++i) {
        state = next[state];
        bytes[i] ^= static_cast<unsigned char>(state >> 6);
    }
    stream.sum = static_cast<uint8_t>(state >> 6);
    stream.position = state & 63u;
}

void KeystreamSteps::skip(Keystream& stream, size_t n) const
{
    unsigned state = stream.sum * 64u + (stream.position & 63u);
    for (size_t i = 0; i < n; ++i)
        state = next[state];
    stream.sum = static_cast<uint8_t>(state >> 6);
    stream.position = state & 63u;
}

size_t readScrambled(void* buffer, size_t elementSize, size_t elementCount, FILE* file,
                     Keystream& stream)
{
    // The stream advances by every requested byte even when fewer were read, so the number of
    // keystream outputs used never depends on the read's result.
    const size_t read = std::fread(buffer, elementSize, elementCount, file);
    stream.apply(static_cast<unsigned char*>(buffer), elementSize * elementCount);
    return read;
}

int readScrambledString(char* buffer, int size, FILE* file, Keystream& stream)
{
    if (size <= 0)
        return 0;
    if (size == 1) {
        buffer[0] = 0;
        return 0;
    }
    int used = 0;
    // Stops at a zero byte, at size - 1 stored bytes or at a failed read. The zero byte uses a
    // keystream output like any other, but a name cut at size - 1 leaves its terminator unread.
    while (used < size - 1) {
        unsigned char c = 0;
        if (readScrambled(&c, 1, 1, file, stream) != 1)
            break;
        if (c == 0)
            break;
        buffer[used++] = static_cast<char>(c);
    }
    buffer[used] = 0;
    // Also 1 when nothing was stored, so callers check the text and the file state themselves.
    return 1;
}

namespace {

uint32_t readLittleEndian(const unsigned char b[4])
{
    // Byte 0 is the lowest: bytes 01 02 00 00 give 513.
    return static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8
        | static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24;
}

// A 4-byte directory value; zero-filled first so a short read leaves no garbage.
bool readValue(FILE* file, Keystream& stream, uint32_t& value)
{
    unsigned char bytes[4] = {};
    const bool whole = readScrambled(bytes, 4, 1, file, stream) == 1;
    value = readLittleEndian(bytes);
    return whole;
}

// Length of the open file, or -1.
long long fileLength(FILE* file)
{
    // Leaves the file at its end, so any position needed from the file must be taken before this
    // call.
    if (std::fseek(file, 0, SEEK_END) != 0)
        return -1;
    const long long length = std::ftell(file);
    return length;
}

}  // namespace

DataArchive::~DataArchive()
{
    release();
}

void DataArchive::release()
{
    delete[] entries;
    entries = nullptr;
    delete[] buffer;
    buffer = nullptr;
    count = 0;
    loadedSize = 0;
}

bool DataArchive::open(const char* archivePath, const unsigned char key[64])
{
    // Any earlier directory and buffer go first, so a failed open leaves the archive empty with
    // count 0.
    release();
    // The path is kept, cut to 1023 characters, because loadMember reopens the file for each
    // member.
    std::strncpy(path, archivePath, sizeof path - 1);
    path[sizeof path - 1] = 0;
    stream = Keystream{};
    std::memcpy(stream.table, key, sizeof stream.table);

    FILE* file = std::fopen(path, "rb");
    if (!file)
        return false;

    uint32_t members = 0;
    // The count is capped before anything is allocated from it.
    if (!readValue(file, stream, members) || members > maxMembers) {
        std::fclose(file);
        return false;
    }

    // Value-initialised, so names and sizes start zeroed. All sizes are read before any name,
    // matching the file's order.
    ArchiveEntry* list = new ArchiveEntry[members]();
    bool fits = true;
    uint32_t largest = 0;
    for (uint32_t i = 0; i < members && fits; ++i) {
        fits = readValue(file, stream, list[i].size);
        if (list[i].size > largest)
            largest = list[i].size;
    }
    for (uint32_t i = 0; i < members && fits; ++i) {
        readScrambledString(list[i].name, sizeof list[i].name, file, stream);
        // A name must end with its zero byte within the field; one that runs
        // on or is cut by the file's end means the directory is damaged.
        const size_t length = std::strlen(list[i].name);
        // Example: in a 1024-byte field a name of 1023 characters gives 1023 + 1 < 1024, which is
        // false, so the open fails.
        fits = length + 1 < sizeof list[i].name && !std::feof(file) && !std::ferror(file);
    }
    // The position after the last name is where member data begins.
    const long long dataStart = fits ? std::ftell(file) : -1;
    const long long length = fits ? fileLength(file) : -1;
    std::fclose(file);

    // The members must lie inside the file, and their offsets in 32 bits.
    unsigned long long end = dataStart < 0 ? 0 : static_cast<unsigned long long>(dataStart);
    for (uint32_t i = 0; i < members; ++i)
        end += list[i].size;
    // A sum past the file's length means members are cut off. A sum past 2^32 - 1 would give an
    // offset that does not fit its 32-bit field.
    if (!fits || dataStart < 0 || length < 0 || end > static_cast<unsigned long long>(length)
        || end > 0xffffffffull) {
        delete[] list;
        return false;
    }

    entries = list;
    count = members;
    // One buffer sized for the largest member serves every loadMember call.
    buffer = new unsigned char[largest];
    if (count != 0) {
        // The stream state after reading the whole directory is the one that descrambles the first
        // member's first byte.
        entries[0].offset = static_cast<uint32_t>(dataStart);
        entries[0].streamSum = stream.sum;
        entries[0].streamPosition = stream.position;
    }
    steps.build(stream.table);
    // Example: with sizes 10 and 20 and data starting at 100, member 1 starts at 110 and member 2
    // at 130. Each start state is the previous one skipped by the previous member's size.
    for (uint32_t k = 1; k < count; ++k) {
        steps.skip(stream, entries[k - 1].size);
        entries[k].offset = entries[k - 1].offset + entries[k - 1].size;
        entries[k].streamSum = stream.sum;
        entries[k].streamPosition = stream.position;
    }
    return true;
}

bool DataArchive::loadMember(const char* name)
{
    loadedSize = 0;
    const ArchiveEntry* entry = nullptr;
    // Linear search; the first entry with an equal name wins.
    for (uint32_t i = 0; i < count && !entry; ++i)
        if (std::strcmp(entries[i].name, name) == 0)
            entry = &entries[i];
    if (!entry)
        return false;

    FILE* file = std::fopen(path, "rb");
    if (!file)
        return false;
    size_t read = 0;
    if (std::fseek(file, static_cast<long>(entry->offset), SEEK_SET) == 0)
        read = std::fread(buffer, 1, entry->size, file);
    std::fclose(file);
    // The archive may have changed since open; half a member is no member.
    if (read != entry->size)
        return false;

    // Restoring the saved start state makes this member independent of any earlier loads.
    stream.sum = entry->streamSum;
    stream.position = entry->streamPosition;
    steps.apply(stream, buffer, read);
    loadedSize = static_cast<uint32_t>(read);
    return true;
}

bool parseArchiveKey(const char* hex, unsigned char out[64])
{
    // Two digits make each byte, high digit first, in either case.
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    if (std::strlen(hex) != 128)
        return false;
    unsigned char table[64];
    for (int i = 0; i < 64; ++i) {
        const int high = digit(hex[2 * i]);
        const int low = digit(hex[2 * i + 1]);
        if (high < 0 || low < 0)
            return false;
        table[i] = static_cast<unsigned char>(high * 16 + low);
    }
    // out is written only after all 128 digits parse, so a failure leaves it unchanged.
    std::memcpy(out, table, sizeof table);
    return true;
}

#ifndef KAVREL_ARCHIVE_KEY
#error "KAVREL_ARCHIVE_KEY must be defined by the build"
#endif

// Compilation stops at the #error above when the key text is not defined.
void buildArchiveKey(unsigned char out[64])
{
    // The build checks the key's form, so this cannot fail.
    parseArchiveKey(KAVREL_ARCHIVE_KEY, out);
}
