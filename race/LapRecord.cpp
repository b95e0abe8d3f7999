/*
 * Loads and saves lap records as little-endian files in the per-user folder. The layout is six
 * 32-bit header words (magic, track, reversed, car, paint, and the time as float bits), then, for
 * records with a sample buffer, a count and 16 bytes per sample. load checks each field as it
 * reads and resets the record to an empty lap on any failure. save builds the whole byte image
 * first and replaces the file through a temporary one. Move operations and copyFrom keep the owned
 * sample buffer with a single owner.
 */
#include "race/LapRecord.h"

#include "core/UserFiles.h"
#include "race/Definitions.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

namespace {

const char* const makerFolder = "Tarnholm";
const char* const versionFolder = "kavrel104";
// Indexed by track; a track outside this table has no file name.
const char* const trackStems[] = {"speedway", "boulevard", "suburb", "ironworks"};
// Six 32-bit words.
constexpr size_t headerBytes = 24;
// Four floats: a, b, heading and steering.
constexpr size_t sampleBytes = 16;

// Least significant byte first, the order encode32 writes.
uint32_t decode32(const unsigned char* bytes)
{
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

// Copies the bits instead of casting a pointer, so the float has exactly the stored bit pattern.
float decodeFloat(const unsigned char* bytes)
{
    const uint32_t bits = decode32(bytes);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void encode32(std::vector<unsigned char>& out, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<unsigned char>(value >> shift));
}

void encodeFloat(std::vector<unsigned char>& out, float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    encode32(out, bits);
}

// False on a short read, leaving value untouched.
bool read32(FILE* file, uint32_t& value)
{
    unsigned char bytes[4];
    if (std::fread(bytes, sizeof bytes, 1, file) != 1)
        return false;
    value = decode32(bytes);
    return true;
}

// Samples the record's buffer can hold.
int32_t roomFor(const LapRecord& record)
{
    // A capacity of -5 gives 0 and 5000 gives 1800; a record without a buffer can hold nothing
    // whatever its capacity says.
    return record.samples ? std::min(std::max(record.capacity, 0), ghostCapacity) : 0;
}

}  // namespace

// The member initialisers leave samples null, so the assignment frees nothing before taking over.
LapRecord::LapRecord(LapRecord&& other) noexcept
{
    *this = std::move(other);
}

// The source keeps its header but gives up its buffer and count; its capacity no longer matters
// because roomFor returns 0 without a buffer.
LapRecord& LapRecord::operator=(LapRecord&& other) noexcept
{
    if (this != &other) {
        freeSamples();
        magic = other.magic;
        track = other.track;
        reversed = other.reversed;
        car = other.car;
        paint = other.paint;
        seconds = other.seconds;
        capacity = other.capacity;
        count = other.count;
        samples = other.samples;
        other.samples = nullptr;
        other.count = 0;
    }
    return *this;
}

void LapRecord::init(bool withSamples)
{
    // Frees any earlier buffer first, so re-initialising does not leak; without withSamples the
    // record stays header-only.
    freeSamples();
    magic = lapRecordMagic;
    track = 0;
    reversed = 0;
    car = 0;
    paint = 0;
    seconds = 0.0f;
    capacity = ghostCapacity;
    count = 0;
    if (withSamples)
        samples = new GhostSample[ghostCapacity]();
}

void LapRecord::freeSamples()
{
    delete[] samples;
    samples = nullptr;
}

bool LapRecord::fileName(char* out, size_t size) const
{
    if (size == 0)
        return false;
    out[0] = 0;
    if (track < 0 || track >= int32_t(sizeof trackStems / sizeof trackStems[0]))
        return false;
    // Track 1 reversed gives "boulevard-rev.kvr"; a name cut short by size returns false.
    const int n = std::snprintf(out, size, "%s%s.kvr", trackStems[track], reversed ? "-rev" : "");
    return n > 0 && size_t(n) < size;
}

bool LapRecord::load(int32_t wantedTrack, bool wantedReversed, const std::vector<CarDef>* cars)
{
    // Set before reading so the record names the wanted file even when the load fails.
    track = wantedTrack;
    reversed = wantedReversed ? 1 : 0;
    const auto fail = [this, wantedTrack, wantedReversed](FILE* file) {
        if (file)
            std::fclose(file);
        // Nothing of a rejected file may pass for a lap.
        magic = lapRecordMagic;
        track = wantedTrack;
        reversed = wantedReversed ? 1 : 0;
        car = 0;
        paint = 0;
        seconds = 0.0f;
        count = 0;
        return false;
    };

    char name[1024];
    if (!fileName(name, sizeof name))
        return fail(nullptr);
    FILE* file = openUserFile(name, "rb", makerFolder, versionFolder);
    if (!file)
        return fail(nullptr);

    uint32_t value = 0;
    if (!read32(file, magic) || magic != lapRecordMagic)
        return fail(file);
    if (!read32(file, value) || int32_t(value) != wantedTrack)
        return fail(file);
    if (!read32(file, reversed) || reversed != (wantedReversed ? 1u : 0u))
        return fail(file);
    // Checked against the size before the catalogue is indexed by car on the next line.
    if (!read32(file, car) || car > 2 || (cars && car >= cars->size()))
        return fail(file);
    if (!read32(file, paint) || paint > 3 || (cars && int64_t(paint) >= (*cars)[car].paintCount))
        return fail(file);
    if (!read32(file, value))
        return fail(file);
    std::memcpy(&seconds, &value, sizeof seconds);
    // Also false for a time that is not a number.
    if (!(seconds >= shortestLap && seconds <= longestLap))
        return fail(file);

    // A header-only record stops after the time, with no count and no samples read.
    if (!samples) {
        std::fclose(file);
        count = 0;
        return true;
    }
    if (!read32(file, value))
        return fail(file);
    const int32_t wanted = int32_t(value);
    // A stored count larger than the buffer rejects the file rather than being cut short.
    if (wanted < 0 || wanted > roomFor(*this))
        return fail(file);
    std::vector<unsigned char> bytes(size_t(wanted) * sampleBytes);
    // All samples are read before any is decoded, so a short file fails without overwriting the
    // buffer.
    if (wanted > 0 && std::fread(bytes.data(), sampleBytes, size_t(wanted), file) != size_t(wanted))
        return fail(file);
    std::fclose(file);
    for (int32_t i = 0; i < wanted; ++i) {
        const unsigned char* s = bytes.data() + size_t(i) * sampleBytes;
        samples[i] = {decodeFloat(s), decodeFloat(s + 4), decodeFloat(s + 8), decodeFloat(s + 12)};
    }
    count = wanted;
    return true;
}

bool LapRecord::save() const
{
    char name[1024];
    if (!fileName(name, sizeof name))
        return false;
    std::string path;
    if (!userFilePath(path, name, makerFolder, versionFolder))
        return false;

    std::vector<unsigned char> bytes;
    bytes.reserve(headerBytes + 4 + size_t(roomFor(*this)) * sampleBytes);
    encode32(bytes, magic);
    encode32(bytes, uint32_t(track));
    encode32(bytes, reversed);
    encode32(bytes, car);
    encode32(bytes, paint);
    encodeFloat(bytes, seconds);
    if (samples) {
        // The count is clamped to the buffer, matching what load accepts.
        const int32_t n = std::min(std::max(count, 0), roomFor(*this));
        encode32(bytes, uint32_t(n));
        for (int32_t i = 0; i < n; ++i) {
            encodeFloat(bytes, samples[i].a);
            encodeFloat(bytes, samples[i].b);
            encodeFloat(bytes, samples[i].heading);
            encodeFloat(bytes, samples[i].steering);
        }
    }

    // The old record stays until the new one is on the disk whole.
    const std::string temporary = path + ".tmp";
    FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file)
        return false;
    // Every step runs even after one fails, so the file is always closed, and fsync puts the data
    // on the disk before the rename.
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    written = std::fflush(file) == 0 && written;
    written = fsync(fileno(file)) == 0 && written;
    written = std::fclose(file) == 0 && written;
    if (!written || std::rename(temporary.c_str(), path.c_str()) != 0) {
        // The temporary file is removed on any failure, leaving only the old record.
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

void LapRecord::copyFrom(const LapRecord& source)
{
    magic = source.magic;
    track = source.track;
    reversed = source.reversed;
    car = source.car;
    paint = source.paint;
    seconds = source.seconds;
    capacity = source.capacity;
    if (samples && source.samples) {
        // The source count is clamped to what the source buffer holds and to the destination's
        // ghostCapacity entries; without both buffers no samples are copied and count is 0.
        count = std::min(std::max(source.count, 0), std::min(roomFor(source), ghostCapacity));
        std::copy(source.samples, source.samples + count, samples);
    } else {
        count = 0;
    }
}
