/*
 * Tests DataFile, which holds one open file at a time. The file is either a member of an archive
 * put in use by TestArchive::use or, in the disk test, a file read through a separate DataFile
 * object. Mode "r" gives lines through readLine and rewind, while "rb" gives the whole content
 * through data and size. Each mode leaves the other mode's access empty.
 */
#include "core/DataFile.h"
#include "tests/support/TempHome.h"
#include "tests/support/TestArchive.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// All lines of an open text file, read with buffers of the given size.
std::vector<std::string> lines(DataFile& file, int size)
{
    std::vector<std::string> out;
    std::vector<char> buffer(size);
    // readLine returns null at the end, which stops the loop.
    while (const char* line = file.readLine(buffer.data(), size))
        out.push_back(line);
    return out;
}

using Lines = std::vector<std::string>;

}  // namespace

TEST(DataFileArchive, TextLinesAsTheLineReadGivesThem)
{
    TestArchive archive(TestArchive::Members{
        {"crlf.def", "one\r\ntwo\r\n\r\nthree"},
        {"lf.def", "one\ntwo\n\nthree"},
        {"long.def", "abcdefgh\r\nij\n"},
        {"cr-only.def", "\r\r\r"},
        {"zero.def", std::string("a\n\0b\nc\n", 7)},
    });
    ASSERT_TRUE(archive.use());
    struct Case { const char* name; int size; Lines expected; };
    // CRLF and LF read alike, lone carriage returns are dropped, and a last line without a newline
    // is still returned without one.
    const Case cases[] = {
        {"crlf.def", 64, {"one\n", "two\n", "\n", "three"}},
        {"lf.def", 64, {"one\n", "two\n", "\n", "three"}},
        // Pieces of size - 1 characters; carriage returns do not count.
        {"long.def", 4, {"abc", "def", "gh\n", "ij\n"}},
        {"cr-only.def", 64, {}},
        // A line beginning with a zero byte reads as the end.
        {"zero.def", 64, {"a\n"}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(dataFile.open(c.name, "r")) << c.name;
        EXPECT_EQ(lines(dataFile, c.size), c.expected) << c.name;
        // Text mode gives no block access.
        EXPECT_EQ(dataFile.data(), nullptr);
        EXPECT_EQ(dataFile.size(), 0u);
        // After rewind, the same lines come back from the start.
        dataFile.rewind();
        EXPECT_EQ(lines(dataFile, c.size), c.expected) << c.name << " after rewind";
        dataFile.close();
    }

    ASSERT_TRUE(dataFile.open("lf.def", "r"));
    char one[1] = {'x'};
    // A one-byte buffer has room only for the terminator, so readLine returns null and writes the
    // zero.
    EXPECT_EQ(dataFile.readLine(one, 1), nullptr);
    EXPECT_EQ(one[0], 0);
    dataFile.close();
}

TEST(DataFileArchive, BinaryMembersAndOpenRules)
{
    TestArchive archive(TestArchive::Members{{"a.raw", std::string("\0\1\2", 3)}, {"b.raw", ""}});
    ASSERT_TRUE(archive.use());

    // Only "r" and "rb" open a member; "rt", the empty mode and the update and write modes are
    // refused.
    for (const char* mode : {"w", "rt", "", "r+", "b"})
        EXPECT_FALSE(dataFile.open("a.raw", mode)) << mode;
    EXPECT_FALSE(dataFile.open("missing.raw", "rb"));
    EXPECT_FALSE(dataFile.isOpen);

    ASSERT_TRUE(dataFile.open("a.raw", "rb"));
    EXPECT_FALSE(dataFile.open("b.raw", "rb"));  // one file at a time
    ASSERT_EQ(dataFile.size(), 3u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(dataFile.data()), 3), std::string("\0\1\2", 3));
    char line[16];
    // Binary mode gives no lines.
    EXPECT_EQ(dataFile.readLine(line, sizeof line), nullptr);
    dataFile.close();
    dataFile.close();  // harmless

    // An empty member opens and has size 0.
    ASSERT_TRUE(dataFile.open("b.raw", "rb"));
    EXPECT_EQ(dataFile.size(), 0u);
    dataFile.close();
    // No fallback to the disk once the archive is in use.
    EXPECT_FALSE(dataFile.open(KAVREL_SOURCE_DIR "/CMakeLists.txt", "r"));
}

TEST(DataFileDisk, ReadsFilesBeforeAnArchiveIsUsed)
{
    TempHome home;
    const std::string text = home.root() + "/t.def";
    const std::string bytes = home.root() + "/b.raw";
    ASSERT_TRUE(TempHome::writeFile(text, "one\ntwo"));
    ASSERT_TRUE(TempHome::writeFile(bytes, std::string("\xff\0z", 3)));

    // A separate DataFile object, not the shared dataFile, reads straight from disk here.
    DataFile disk;
    ASSERT_TRUE(disk.open(text.c_str(), "r"));
    EXPECT_EQ(lines(disk, 64), (Lines{"one\n", "two"}));
    disk.rewind();
    EXPECT_EQ(lines(disk, 64), (Lines{"one\n", "two"}));
    EXPECT_EQ(disk.data(), nullptr);
    disk.close();

    ASSERT_TRUE(disk.open(bytes.c_str(), "rb"));
    ASSERT_EQ(disk.size(), 3u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(disk.data()), 3), std::string("\xff\0z", 3));
    char line[8];
    EXPECT_EQ(disk.readLine(line, sizeof line), nullptr);
    disk.close();
    // Closing clears the block that data returned.
    EXPECT_EQ(disk.data(), nullptr);

    // A missing path fails in both modes and leaves the object closed.
    EXPECT_FALSE(disk.open((home.root() + "/missing").c_str(), "r"));
    EXPECT_FALSE(disk.open((home.root() + "/missing").c_str(), "rb"));
    EXPECT_FALSE(disk.isOpen);
}
