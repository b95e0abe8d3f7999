/*
 * Tests the scrambled data archive: the Keystream that walks a 64-entry key table as 8 rows of 8
 * and XORs its output into the data, the readers built on it, DataArchive's open and per-member
 * load, and the packer's limits and key parsing. Helpers build the plain layout by hand as a
 * count, the sizes, zero-ended names and then the data, all counts and sizes as 32-bit
 * little-endian values. They scramble it with a stream seeded from the game key and write it to a
 * temporary file, so tests can make layouts the packer refuses. A DataArchive is opened first;
 * each loadMember then fills buffer and loadedSize with one member.
 */
#include "core/DataArchive.h"
#include "tests/support/TestArchive.h"
#include "tools/pack/ArchiveWriter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<unsigned char> gameKey()
{
    // The 64 key bytes come from buildArchiveKey, the same call the archive tests and the packer
    // tests use.
    std::vector<unsigned char> key(64);
    buildArchiveKey(key.data());
    return key;
}

void putValue(std::string& out, uint32_t v)
{
    // Lowest byte first, so 0x01020304 becomes the bytes 04 03 02 01.
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>(v >> (8 * i));
}

// The plain layout of an archive: count, sizes, names, then the data.
std::string plainArchive(const TestArchive::Members& members)
{
    std::string out;
    putValue(out, static_cast<uint32_t>(members.size()));
    for (const auto& m : members)
        putValue(out, static_cast<uint32_t>(m.second.size()));
    for (const auto& m : members)
        out += m.first + '\0';
    for (const auto& m : members)
        out += m.second;
    return out;
}

// Uses a fresh stream with the key in its table and default position and sum. The tests open these
// bytes, so DataArchive::open starts its stream from this same state.
std::string scrambled(std::string bytes)
{
    Keystream stream;
    const std::vector<unsigned char> key = gameKey();
    std::memcpy(stream.table, key.data(), 64);
    stream.apply(reinterpret_cast<unsigned char*>(&bytes[0]), bytes.size());
    return bytes;
}

// A raw archive file, for layouts the packer refuses to make.
struct RawArchive {
    std::string path;
    explicit RawArchive(const std::string& bytes)
    {
        // mkstemp rewrites the X characters in place, so the name must be a writable array.
        char name[] = "/tmp/kavrel-raw-XXXXXX";
        const int fd = mkstemp(name);
        path = name;
        FILE* f = fdopen(fd, "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    // Deletes the file when the object leaves scope, so each loop case cleans up after itself.
    ~RawArchive() { std::remove(path.c_str()); }
};

std::string loaded(const DataArchive& archive)
{
    // Copies exactly loadedSize bytes, so zero bytes inside a member are kept.
    return std::string(reinterpret_cast<const char*>(archive.buffer), archive.loadedSize);
}

bool openArchive(DataArchive& archive, const std::string& path)
{
    // The temporary key vector lives until the end of this full expression, so its data pointer
    // stays valid for the whole open call.
    return archive.open(path.c_str(), gameKey().data());
}

}  // namespace

TEST(Keystream, StepDirectionFollowsTheOutputByte)
{
    // From entry 9 (row 1, column 1), with sum 0, the output is the entry itself.
    struct Case { unsigned char b; uint32_t next; };
    const Case cases[] = {
        {0, 10}, {64, 10},  // right
        {255, 8},           // left
        {37, 17},           // down
        {3, 1},             // up
    };
    for (const Case& c : cases) {
        Keystream s;
        s.table[9] = c.b;
        s.position = 9;
        // With sum 0 the output byte equals the table entry, and afterwards the sum holds that
        // output.
        EXPECT_EQ(s.next(), c.b);
        EXPECT_EQ(s.position, c.next) << "b = " << int(c.b);
        EXPECT_EQ(s.sum, c.b);
    }
}

TEST(Keystream, WrapsAroundTheTableEdgesAndAddsTheSum)
{
    struct Case { uint32_t from; unsigned char entry; uint8_t sum; uint32_t next; };
    // Positions are row times 8 plus column, and a step off an edge wraps within the same row or
    // column: 7 goes to 0, 8 goes to 15, 60 goes to 4 and 2 goes to 58.
    const Case cases[] = {
        {7, 0, 0, 0},     // right from column 7 to column 0
        {8, 255, 0, 15},  // left from column 0 to column 7
        {60, 37, 0, 4},   // down from row 7 to row 0
        {2, 3, 0, 58},    // up from row 0 to row 7
        {0, 200, 120, 1}, // (200 + 120) mod 256 = 64 steps right
    };
    for (const Case& c : cases) {
        Keystream s;
        s.table[c.from] = c.entry;
        s.position = c.from;
        s.sum = c.sum;
        s.next();
        EXPECT_EQ(s.position, c.next) << "from " << c.from;
    }
}

TEST(Keystream, LongRunsMatchSingleSteps)
{
    // apply and skip take a table-driven path for long runs.
    const std::vector<unsigned char> key = gameKey();
    // 10 is a short run, 65536 is exactly 2^16, and 131075 is 2^17 plus a remainder of 3.
    for (size_t n : {size_t(10), size_t(1) << 16, (size_t(1) << 17) + 3}) {
        Keystream a, b, c;
        std::memcpy(a.table, key.data(), 64);
        std::memcpy(b.table, key.data(), 64);
        std::memcpy(c.table, key.data(), 64);
        std::vector<unsigned char> bulk(n, 0x5a), single(n, 0x5a);
        a.apply(bulk.data(), n);
        // The reference: one next per byte, XORed in. a and c must end in the same sum and
        // position as b.
        for (size_t i = 0; i < n; ++i)
            single[i] ^= b.next();
        c.skip(n);
        EXPECT_EQ(bulk, single) << n;
        EXPECT_EQ(a.sum, b.sum);
        EXPECT_EQ(a.position, b.position);
        EXPECT_EQ(c.sum, b.sum);
        EXPECT_EQ(c.position, b.position);
    }
}

TEST(ReadScrambledString, StopsAtZeroAtTheSizeLimitOrAtTheEnd)
{
    // The bytes left over are read through the same stream afterwards and must decode to the plain
    // rest. That shows the string read consumed exactly the bytes it reports and kept the stream
    // in step.
    struct Case { std::string plain; int size; std::string name; int result; std::string rest; };
    const Case cases[] = {
        {std::string("abc\0x", 5), 16, "abc", 1, "x"},
        {"abcdef", 4, "abc", 1, "def"},  // size - 1 bytes, no more consumed
        {"ab", 16, "ab", 1, ""},          // the file ends
        {"abc", 1, "", 0, "abc"},
        {"abc", 0, "unchanged", 0, "abc"},
    };
    for (const Case& c : cases) {
        const std::string bytes = scrambled(c.plain);
        // fmemopen takes a non-const buffer, but the "rb" mode never writes to it.
        FILE* f = fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "rb");
        ASSERT_NE(f, nullptr);
        Keystream s;
        const std::vector<unsigned char> key = gameKey();
        std::memcpy(s.table, key.data(), 64);
        char buffer[16];
        // The preset text shows whether the call writes the buffer at all: with size 0 it stays
        // "unchanged".
        std::strcpy(buffer, "unchanged");
        EXPECT_EQ(readScrambledString(buffer, c.size, f, s), c.result) << c.plain;
        EXPECT_EQ(std::string(buffer), c.name) << c.plain;
        std::string rest;
        unsigned char b;
        // Like fread, this returns the number of items read, so 0 ends the loop at the end of the
        // data.
        while (readScrambled(&b, 1, 1, f, s) == 1)
            rest += static_cast<char>(b);
        EXPECT_EQ(rest, c.rest) << c.plain;
        std::fclose(f);
    }
}

TEST(DataArchive, MembersRoundTripInAnyLoadOrder)
{
    // 1022 characters plus the zero make 1023 bytes. One more character is refused by both the
    // reader and the packer in the cases below.
    const std::string longName(1022, 'n');
    const TestArchive::Members members = {
        {"maps.def", "track one\r\ntrack two\n"},
        {"empty.raw", ""},
        {longName, "after the long name"},
        {"font4b.png", std::string("\x89PNG\0\1\2", 7)},
    };
    TestArchive file(members);
    ASSERT_TRUE(file.ok());
    DataArchive archive;
    ASSERT_TRUE(openArchive(archive, file.path()));
    ASSERT_EQ(archive.count, members.size());
    for (uint32_t i = 0; i < archive.count; ++i) {
        EXPECT_EQ(std::string(archive.entries[i].name), members[i].first);
        EXPECT_EQ(archive.entries[i].size, members[i].second.size());
    }
    // k, then j < k, then k again: each load restarts at its own stream state.
    for (size_t i : {3, 0, 3, 2, 1, 2, 2}) {
        ASSERT_TRUE(archive.loadMember(members[i].first.c_str())) << i;
        EXPECT_EQ(loaded(archive), members[i].second) << i;
    }
    // Names match exactly, with case and without prefixes. A failed load leaves loadedSize at 0.
    EXPECT_FALSE(archive.loadMember("MAPS.DEF"));
    EXPECT_EQ(archive.loadedSize, 0u);
    EXPECT_FALSE(archive.loadMember("maps"));
}

TEST(DataArchive, MemberCountLimits)
{
    // 0 and 1024 members open and 1025 is refused. A refused open leaves entries null and count 0.
    for (uint32_t n : {0u, 1024u, 1025u}) {
        TestArchive::Members members;
        for (uint32_t i = 0; i < n; ++i)
            members.push_back({"m" + std::to_string(i), std::string(i % 3, char('a' + i % 26))});
        RawArchive file(scrambled(plainArchive(members)));
        DataArchive archive;
        const bool opened = openArchive(archive, file.path);
        EXPECT_EQ(opened, n <= 1024) << n;
        if (!opened) {
            EXPECT_EQ(archive.entries, nullptr);
            EXPECT_EQ(archive.count, 0u);
            continue;
        }
        EXPECT_EQ(archive.count, n);
        EXPECT_FALSE(archive.loadMember(""));
        if (n > 0) {
            // m1023 is the last entry, so its data offset is the sum of all 1023 sizes before it.
            ASSERT_TRUE(archive.loadMember("m1023"));
            EXPECT_EQ(loaded(archive), members[1023].second);
        }
    }
}

TEST(DataArchive, FirstOfTwoEqualNamesLoads)
{
    // Loading "b" after a duplicate "a" shows that the offsets still count the data of the second
    // "a".
    RawArchive file(scrambled(plainArchive({{"a", "first"}, {"a", "second"}, {"b", "third"}})));
    DataArchive archive;
    ASSERT_TRUE(openArchive(archive, file.path));
    ASSERT_TRUE(archive.loadMember("a"));
    EXPECT_EQ(loaded(archive), "first");
    ASSERT_TRUE(archive.loadMember("b"));
    EXPECT_EQ(loaded(archive), "third");
}

TEST(DataArchive, DamagedFilesFailToOpen)
{
    // The layout is 4 bytes of count, then 8 of sizes up to byte 12, names "one" and "two" with
    // zeros up to 20, and data up to 26. The cuts at 3, 9, 14 and 25 therefore land in each part
    // in turn.
    const std::string good = plainArchive({{"one", "1111"}, {"two", "22"}});
    // The 1023 x characters leave the zero as byte 1024 of the name, one past the reader's limit.
    std::string longName = plainArchive({{std::string(1023, 'x'), "data"}});
    std::string hugeSize = good;
    // Byte 4 is the low byte of the first size, so 4 becomes 255, well past the 26-byte file.
    hugeSize[4] = '\xff';  // size of "one" far beyond the file
    struct Case { const char* what; std::string plain; };
    const Case cases[] = {
        {"empty file", ""},
        {"cut in the count", good.substr(0, 3)},
        {"cut in the sizes", good.substr(0, 9)},
        {"cut in the names", good.substr(0, 14)},
        {"cut in the member data", good.substr(0, good.size() - 1)},
        {"name without its zero byte in 1023 bytes", longName},
        {"member size beyond the end", hugeSize},
    };
    for (const Case& c : cases) {
        RawArchive file(scrambled(c.plain));
        DataArchive archive;
        EXPECT_FALSE(openArchive(archive, file.path)) << c.what;
        EXPECT_EQ(archive.count, 0u) << c.what;
    }
    DataArchive archive;
    EXPECT_FALSE(archive.open("/nonexistent/game.dat", gameKey().data()));
}

TEST(DataArchive, AnyFlippedByteIsRefusedOrLoadsWhole)
{
    const std::string good = scrambled(plainArchive({{"one", "1111"}, {"two", "22"}}));
    // Each byte in turn gets its top bit flipped. Open must either refuse the file or accept one
    // whose every listed member then loads.
    for (size_t i = 0; i < good.size(); ++i) {
        std::string bytes = good;
        bytes[i] = static_cast<char>(bytes[i] ^ 0x80);
        RawArchive raw(bytes);
        DataArchive damaged;
        if (!openArchive(damaged, raw.path))
            continue;
        for (uint32_t m = 0; m < damaged.count; ++m)
            EXPECT_TRUE(damaged.loadMember(damaged.entries[m].name));
    }
}

TEST(DataArchive, ArchiveCutAfterOpenFailsTheLoad)
{
    const std::string bytes = scrambled(plainArchive({{"one", "1111"}, {"two", "22"}}));
    RawArchive file(bytes);
    DataArchive archive;
    ASSERT_TRUE(openArchive(archive, file.path));
    // The file is rewritten one byte short after open, so the loads below meet the shortened file.
    FILE* f = std::fopen(file.path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size() - 1, f);
    std::fclose(f);
    // "one" comes first in the data and is still whole; "two" has lost its last byte, so its load
    // fails and empties loadedSize.
    EXPECT_TRUE(archive.loadMember("one"));
    EXPECT_FALSE(archive.loadMember("two"));
    EXPECT_EQ(archive.loadedSize, 0u);
}

TEST(ArchiveWriter, RefusesWhatTheReaderCannotHold)
{
    struct Case { const char* what; std::vector<ArchiveMember> members; };
    std::vector<ArchiveMember> tooMany(1025);
    for (size_t i = 0; i < tooMany.size(); ++i)
        tooMany[i].name = std::to_string(i);
    const Case cases[] = {
        {"empty name", {{"", {}}}},
        {"1023-byte name", {{std::string(1023, 'a'), {}}}},
        {"duplicate", {{"a", {1}}, {"b", {}}, {"a", {2}}}},
        {"zero byte in a name", {{std::string("a\0b", 3), {}}}},
        {"1025 members", tooMany},
    };
    const std::vector<unsigned char> key = gameKey();
    for (const Case& c : cases) {
        std::vector<unsigned char> out;
        std::string error;
        EXPECT_FALSE(buildArchive(c.members, key.data(), out, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
    std::string error;
    // A total of 0x80000000 bytes is refused whether it sits in one member or is split over two,
    // while 0x7fff0000 passes.
    EXPECT_FALSE(checkArchiveMembers({"big"}, {0x80000000ull}, error));
    EXPECT_FALSE(checkArchiveMembers({"a", "b"}, {0x40000000ull, 0x40000000ull}, error));
    EXPECT_TRUE(checkArchiveMembers({"a"}, {0x7fff0000ull}, error));
}

TEST(ArchiveKey, ParsesExactly128HexDigits)
{
    unsigned char key[64] = {};
    // 126 zeros plus "aF" make 128 digits in mixed case, and the last two digits fill key[63].
    EXPECT_TRUE(parseArchiveKey(std::string(126, '0').append("aF").c_str(), key));
    EXPECT_EQ(key[63], 0xaf);
    // 127 or 129 digits, or a digit outside hex, are refused.
    EXPECT_FALSE(parseArchiveKey(std::string(127, '0').c_str(), key));
    EXPECT_FALSE(parseArchiveKey(std::string(129, '0').c_str(), key));
    EXPECT_FALSE(parseArchiveKey(std::string(127, '0').append("g").c_str(), key));
}
