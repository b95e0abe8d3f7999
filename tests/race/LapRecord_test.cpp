/*
 * Tests reading and writing lap-record files in a temporary home. FileBytes builds file bytes
 * field by field, and header and validFile build typical files. LapRecordFiles writes those bytes
 * to the user-file path that LapRecord::load then reads. The cases check file names per track and
 * direction, the bound on each header field, every truncation, the save and load round trip, a
 * save that fails when the disk fills, and how copyFrom treats sample buffers. Each LoadTable case
 * first loads a different record, so a rejected load is shown to reset fields rather than keep the
 * old ones.
 */
#include "race/LapRecord.h"

#include "core/UserFiles.h"
#include "race/Definitions.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

// The bytes of a lap-record file, built field by field.
struct FileBytes {
    // Bytes build up in call order; each builder returns *this so fields chain in file order.
    std::string bytes;
    FileBytes& u32(uint32_t v)
    {
        // Writes the least significant byte first, four bytes per value: 1801 (0x709) becomes
        // 0x09, 0x07, 0x00, 0x00.
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(char(v >> shift));
        return *this;
    }
    FileBytes& f32(float v)
    {
        uint32_t bits;
        // Copies the bit pattern rather than converting, so NaN, infinity and -0.0 reach the file
        // exactly.
        std::memcpy(&bits, &v, 4);
        return u32(bits);
    }
    // Each sample is four floats, 16 bytes: i, i/2, 0.25 and -0.125, so samples differ by index.
    FileBytes& samples(int n)
    {
        for (int i = 0; i < n; ++i)
            f32(float(i)).f32(float(i) * 0.5f).f32(0.25f).f32(-0.125f);
        return *this;
    }
};

// Six 4-byte fields, 24 bytes in all. There is no sample count; callers append it with u32 when
// the case needs one.
FileBytes header(uint32_t magic, uint32_t track, uint32_t reversed, uint32_t car, uint32_t paint, float seconds)
{
    FileBytes f;
    f.u32(magic).u32(track).u32(reversed).u32(car).u32(paint).f32(seconds);
    return f;
}

// Track 0 forward, car 1, paint 2, 61.5 s, then the count and that many samples: 28 + 16 × samples
// bytes.
FileBytes validFile(int samples)
{
    FileBytes f = header(104, 0, 0, 1, 2, 61.5f);
    f.u32(uint32_t(samples)).samples(samples);
    return f;
}

class LapRecordFiles : public ::testing::Test {
protected:
    TempHome home;

    std::string pathOf(const char* name)
    {
        std::string path;
        // EXPECT rather than ASSERT, because gtest's fatal assertions only work in void functions.
        // On failure the path comes back empty.
        EXPECT_TRUE(userFilePath(path, name, "Tarnholm", "kavrel104"));
        return path;
    }
    // ASSERT_TRUE in a helper returns only from the helper, so the calling test goes on after a
    // failed write.
    void put(const char* name, const std::string& bytes) { ASSERT_TRUE(TempHome::writeFile(pathOf(name), bytes)); }
};

// Two cars: car 0 with four paints, car 1 with two.
std::vector<CarDef> smallCatalogue()
{
    std::vector<CarDef> cars(2);
    cars[0].paintCount = 4;
    cars[1].paintCount = 2;
    return cars;
}

// Reversed tracks get a "-rev" suffix. Tracks 4 and -1 have no stem, so fileName returns false and
// must still overwrite the "stale" buffer with an empty string.
TEST(LapRecordName, StemsAndDirection)
{
    struct Case {
        int track;
        uint32_t reversed;
        const char* name;
    };
    const Case cases[] = {{0, 0, "speedway.kvr"},   {1, 0, "boulevard.kvr"}, {2, 1, "suburb-rev.kvr"},
                          {3, 0, "ironworks.kvr"},  {3, 1, "ironworks-rev.kvr"}, {4, 0, ""}, {-1, 0, ""}};
    for (const Case& c : cases) {
        LapRecord record;
        record.track = c.track;
        record.reversed = c.reversed;
        char name[1024] = "stale";
        // Expects true exactly when the case has a non-empty name.
        EXPECT_EQ(record.fileName(name, sizeof name), c.name[0] != 0) << c.track;
        EXPECT_STREQ(name, c.name);
    }
}

// withSamples picks init(true), a record with a sample buffer, or init(false), header only.
// useCatalogue checks car and paint against the two-car catalogue instead of the fixed bound.
// count is the sample count expected after the load.
TEST_F(LapRecordFiles, LoadTable)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<CarDef> catalogue = smallCatalogue();
    struct Case {
        const char* what;
        std::string bytes;
        bool withSamples;
        bool useCatalogue;
        bool loads;
        int count;
    };
    // Bounds pinned here. Without a catalogue, car 2 passes but car 3 fails, and so does
    // 0xffffffff. Paint 4 fails. Times from 10 to 31536000 s (365 × 86400) pass, ends included,
    // but NaN and infinity fail. A count up to 1800 passes only if every sample is present. A
    // header-only record accepts 24 bytes with no count. Trailing bytes are ignored.
    const Case cases[] = {
        {"valid with 3 samples", validFile(3).bytes, true, false, true, 3},
        {"valid header without buffer", validFile(3).bytes, false, false, true, 0},
        {"magic", header(105, 0, 0, 1, 2, 61.5f).u32(0).bytes, true, false, false, 0},
        {"another track's record", header(104, 1, 0, 1, 2, 61.5f).u32(0).bytes, true, false, false, 0},
        {"the other direction's record", header(104, 0, 1, 1, 2, 61.5f).u32(0).bytes, true, false, false, 0},
        {"car 3", header(104, 0, 0, 3, 0, 61.5f).u32(0).bytes, true, false, false, 0},
        {"car -1", header(104, 0, 0, 0xffffffffu, 0, 61.5f).u32(0).bytes, true, false, false, 0},
        {"paint 4", header(104, 0, 0, 0, 4, 61.5f).u32(0).bytes, true, false, false, 0},
        {"car 2 passes the fixed bound", header(104, 0, 0, 2, 0, 61.5f).u32(0).bytes, true, false, true, 0},
        {"car 2 is past a two-car catalogue", header(104, 0, 0, 2, 0, 61.5f).u32(0).bytes, true, true, false, 0},
        {"paint 2 is past car 1's paints", header(104, 0, 0, 1, 2, 61.5f).u32(0).bytes, true, true, false, 0},
        {"paint 1 of car 1 is in the catalogue", header(104, 0, 0, 1, 1, 61.5f).u32(0).bytes, true, true, true, 0},
        {"paint 3 of car 0 is in the catalogue", header(104, 0, 0, 0, 3, 61.5f).u32(0).bytes, true, true, true, 0},
        {"time 9.99", header(104, 0, 0, 0, 0, 9.99f).u32(0).bytes, true, false, false, 0},
        {"time 10.0", header(104, 0, 0, 0, 0, 10.0f).u32(0).bytes, true, false, true, 0},
        {"time one year", header(104, 0, 0, 0, 0, 31536000.0f).u32(0).bytes, true, false, true, 0},
        {"time above one year", header(104, 0, 0, 0, 0, std::nextafter(31536000.0f, inf)).u32(0).bytes, true, false,
         false, 0},
        {"time NaN", header(104, 0, 0, 0, 0, nan).u32(0).bytes, true, false, false, 0},
        {"time infinite", header(104, 0, 0, 0, 0, inf).u32(0).bytes, true, false, false, 0},
        {"count -1", header(104, 0, 0, 0, 0, 20.0f).u32(0xffffffffu).bytes, true, false, false, 0},
        {"count 1801", header(104, 0, 0, 0, 0, 20.0f).u32(1801).samples(1801).bytes, true, false, false, 0},
        {"count 1800 with 1799 samples", header(104, 0, 0, 0, 0, 20.0f).u32(1800).samples(1799).bytes, true, false,
         false, 0},
        {"count 1800 whole", header(104, 0, 0, 0, 0, 20.0f).u32(1800).samples(1800).bytes, true, false, true, 1800},
        {"24 bytes with buffer", header(104, 0, 0, 0, 0, 20.0f).bytes, true, false, false, 0},
        {"24 bytes without buffer", header(104, 0, 0, 0, 0, 20.0f).bytes, false, false, true, 0},
        {"28 bytes count 0 with buffer", header(104, 0, 0, 0, 0, 20.0f).u32(0).bytes, true, false, true, 0},
        {"28 bytes count 0 without buffer", header(104, 0, 0, 0, 0, 20.0f).u32(0).bytes, false, false, true, 0},
        {"trailing bytes ignored", validFile(2).bytes + "tail", true, false, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // speedway.kvr is track 0 forward, the file load(0, false) reads.
        put("speedway.kvr", c.bytes);
        LapRecord record;
        record.init(c.withSamples);
        // A lap already in the record must not survive a failed load.
        ASSERT_TRUE(TempHome::writeFile(pathOf("speedway-rev.kvr"), header(104, 0, 1, 1, 1, 30.0f).u32(1).samples(1).bytes));
        // Fills the record with track 0 reversed, car 1, paint 1, 30 s and one sample before the
        // case's load.
        ASSERT_TRUE(record.load(0, true));
        EXPECT_EQ(record.load(0, false, c.useCatalogue ? &catalogue : nullptr), c.loads);
        // track and reversed follow the load's arguments even when the load fails.
        EXPECT_EQ(record.track, 0);
        EXPECT_EQ(record.reversed, 0u);
        // A header-only record stays at count 0 even when the file carries samples.
        EXPECT_EQ(record.count, c.count);
        if (!c.loads) {
            // A failed load zeroes car, paint and seconds instead of keeping the 1, 1 and 30
            // loaded just before.
            EXPECT_EQ(record.car, 0u);
            EXPECT_EQ(record.paint, 0u);
            EXPECT_EQ(record.seconds, 0.0f);
        }
    }
}

TEST_F(LapRecordFiles, EveryTruncationIsRejected)
{
    FileBytes file = header(104, 1, 0, 1, 2, 61.5f);
    // 24 header bytes + 4 count bytes + 3 × 16 sample bytes = 76.
    const std::string whole = file.u32(3).samples(3).bytes;
    ASSERT_EQ(whole.size(), 76u);
    // Tries every prefix from 0 to 75 bytes. The buffered record rejects them all. The header-only
    // one accepts from 24 bytes, so it needs only the six header fields and not the count.
    for (size_t length = 0; length < whole.size(); ++length) {
        SCOPED_TRACE(length);
        put("boulevard.kvr", whole.substr(0, length));
        LapRecord withBuffer;
        withBuffer.init(true);
        EXPECT_FALSE(withBuffer.load(1, false));
        EXPECT_EQ(withBuffer.count, 0);
        LapRecord headerOnly;
        headerOnly.init(false);
        EXPECT_EQ(headerOnly.load(1, false), length >= 24);
    }
}

TEST_F(LapRecordFiles, MissingFileAndTrackWithoutStem)
{
    LapRecord record;
    record.init(true);
    // Track 2's file is never written in this test's home, so the load fails. Track 4 has no name,
    // yet the load still records track 4, and save then fails for the same reason.
    EXPECT_FALSE(record.load(2, false));
    EXPECT_FALSE(record.load(4, false));
    EXPECT_EQ(record.track, 4);
    record.seconds = 50.0f;
    EXPECT_FALSE(record.save());
}

TEST_F(LapRecordFiles, SaveAndLoadRoundTrip)
{
    LapRecord record;
    record.init(true);
    // Track 2 reversed saves as suburb-rev.kvr. The samples include a tiny, a huge and a
    // negative-zero float so the bits are checked, not just the values.
    record.track = 2;
    record.reversed = 1;
    record.car = 1;
    record.paint = 3;
    record.seconds = 73.12345f;
    record.count = 3;
    record.samples[0] = {1.5f, -2.25f, 3.1415927f, 0.1f};
    record.samples[1] = {-1e-20f, 1e20f, -0.0f, 0.3f};
    record.samples[2] = {7.0f, 8.0f, 9.0f, -0.4f};
    ASSERT_TRUE(record.save());
    const std::string bytes = TempHome::readFile(pathOf("suburb-rev.kvr"));
    ASSERT_EQ(bytes.size(), 76u);
    // The file must start with the same little-endian magic bytes the hand-built files use.
    EXPECT_EQ(bytes.substr(0, 4), std::string("\x68\0\0\0", 4));
    // After a successful save, nothing may be left under the .tmp name.
    EXPECT_EQ(TempHome::readFile(pathOf("suburb-rev.kvr.tmp")), "");

    LapRecord loaded;
    loaded.init(true);
    ASSERT_TRUE(loaded.load(2, true));
    EXPECT_EQ(loaded.car, 1u);
    EXPECT_EQ(loaded.paint, 3u);
    // memcmp compares the saved seconds bit for bit; EXPECT_EQ on floats would accept a different
    // zero.
    EXPECT_EQ(std::memcmp(&loaded.seconds, &record.seconds, 4), 0);
    ASSERT_EQ(loaded.count, 3);
    EXPECT_EQ(std::memcmp(loaded.samples, record.samples, 3 * sizeof(GhostSample)), 0);

    // A header-only record writes the header only.
    LapRecord headerOnly;
    headerOnly.init(false);
    headerOnly.track = 3;
    headerOnly.seconds = 40.0f;
    ASSERT_TRUE(headerOnly.save());
    // The header-only record on track 3 forward writes just the 24 header bytes, with no count
    // field.
    EXPECT_EQ(TempHome::readFile(pathOf("ironworks.kvr")).size(), 24u);
}

TEST_F(LapRecordFiles, FailedSaveKeepsTheOldRecord)
{
    LapRecord old;
    old.init(true);
    old.seconds = 80.0f;
    old.count = 3;
    // Defaults put this record on track 0, so it becomes speedway.kvr with three samples.
    ASSERT_TRUE(old.save());
    const std::string before = TempHome::readFile(pathOf("speedway.kvr"));
    ASSERT_EQ(before.size(), 76u);

    LapRecord better;
    better.init(true);
    better.seconds = 70.0f;
    // 28 + 1800 × 16 = 28828 bytes, well past the 4096-byte limit set below.
    better.count = 1800;
    // The disk fills up part way through the new file.
    struct sigaction ignore {}, previous {};
    ignore.sa_handler = SIG_IGN;
    // With SIGXFSZ ignored, a write past RLIMIT_FSIZE fails with an error instead of ending the
    // test process.
    sigaction(SIGXFSZ, &ignore, &previous);
    rlimit limit{}, saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    limit = saved;
    limit.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    const bool saved_ok = better.save();
    // Puts the limit and the signal handler back before any check, so later file writes run
    // without them.
    setrlimit(RLIMIT_FSIZE, &saved);
    sigaction(SIGXFSZ, &previous, nullptr);

    EXPECT_FALSE(saved_ok);
    // The old 76-byte file must be untouched and the partial .tmp file gone; the reload below
    // still sees 80 s.
    EXPECT_EQ(TempHome::readFile(pathOf("speedway.kvr")), before);
    EXPECT_EQ(TempHome::readFile(pathOf("speedway.kvr.tmp")), "");
    LapRecord loaded;
    loaded.init(true);
    ASSERT_TRUE(loaded.load(0, false));
    EXPECT_EQ(loaded.seconds, 80.0f);
}

TEST(LapRecordCopy, SamplesOnlyBetweenBuffers)
{
    LapRecord source;
    source.init(true);
    source.track = 1;
    source.car = 2;
    source.paint = 1;
    source.seconds = 55.0f;
    source.count = 2;
    source.samples[1] = {4.0f, 5.0f, 6.0f, 7.0f};

    LapRecord withBuffer;
    withBuffer.init(true);
    // Both records have buffers, so the header fields and the samples are copied.
    withBuffer.copyFrom(source);
    EXPECT_EQ(withBuffer.track, 1);
    EXPECT_EQ(withBuffer.car, 2u);
    EXPECT_EQ(withBuffer.seconds, 55.0f);
    ASSERT_EQ(withBuffer.count, 2);
    EXPECT_EQ(withBuffer.samples[1].b, 5.0f);

    LapRecord headerOnly;
    headerOnly.init(false);
    headerOnly.copyFrom(source);
    // A destination without a buffer takes the header fields but gets count 0 and keeps a null
    // samples pointer.
    EXPECT_EQ(headerOnly.count, 0);
    EXPECT_EQ(headerOnly.samples, nullptr);
    EXPECT_EQ(headerOnly.seconds, 55.0f);

    // A count past the buffer is never copied beyond it.
    source.count = 5000;
    withBuffer.copyFrom(source);
    // The copied count is capped at ghostCapacity, the size of the destination's buffer.
    EXPECT_EQ(withBuffer.count, ghostCapacity);
}

}  // namespace
