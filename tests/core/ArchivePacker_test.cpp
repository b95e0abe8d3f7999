// The packer kavrel-pack, run as the build runs it.
#include "core/DataArchive.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

class ArchivePacker : public ::testing::Test {
protected:
    // Each test gets its own fresh scratch folder.
    TempHome home;  // a scratch folder removed afterwards

    std::string file(const std::string& name, const std::string& bytes)
    {
        const std::string path = home.root() + "/" + name;
        // A failed write is only a non-fatal expectation, and the path is returned anyway.
        EXPECT_TRUE(TempHome::writeFile(path, bytes));
        return path;
    }

    // Exit status of kavrel-pack with the arguments; its output in out.
    int pack(const std::string& arguments, std::string* out = nullptr)
    {
        const std::string output = home.root() + "/pack.out";
        // stdout and stderr go to files in the scratch folder, and every call overwrites them, so
        // errors() always shows the last run.
        const std::string command = std::string(KAVREL_BUILD_DIR) + "/kavrel-pack " + arguments
            + " > " + output + " 2> " + home.root() + "/pack.err";
        const int status = std::system(command.c_str());
        if (out)
            *out = TempHome::readFile(output);
        // std::system returns a wait status. A packer that did not exit normally, for example one
        // killed by a signal, gives -1.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string errors() const { return TempHome::readFile(home.root() + "/pack.err"); }
    bool exists(const std::string& path) const { return access(path.c_str(), F_OK) == 0; }
};

}  // namespace

TEST_F(ArchivePacker, PacksUnderBaseNamesListsAndExtracts)
{
    // A member is stored under its base name, so "sub/crash0.raw" is listed as "crash0.raw".
    mkdir((home.root() + "/sub").c_str(), 0755);
    const std::string a = file("maps.def", "first line\nsecond\n");
    const std::string b = file("sub/crash0.raw", std::string("\0\1\2\3", 4));
    const std::string c = file("empty.txt", "");
    const std::string out = home.root() + "/game.dat";
    ASSERT_EQ(pack(out + " " + a + " " + b + " " + c), 0) << errors();

    std::string listing;
    ASSERT_EQ(pack("--list " + out, &listing), 0);
    // One "size name" line per member, in argument order. 18 is the length of "first
    // line\nsecond\n" (10 + 1 + 6 + 1).
    EXPECT_EQ(listing, "18 maps.def\n4 crash0.raw\n0 empty.txt\n");

    std::string member;
    ASSERT_EQ(pack("--extract " + out + " crash0.raw", &member), 0);
    EXPECT_EQ(member, std::string("\0\1\2\3", 4));
    ASSERT_EQ(pack("--extract " + out + " empty.txt", &member), 0);
    EXPECT_EQ(member, "");

    // The game reads what the packer wrote.
    DataArchive archive;
    unsigned char key[64];
    buildArchiveKey(key);
    // The game's reader opens the packer's output with the key the game itself builds.
    ASSERT_TRUE(archive.open(out.c_str(), key));
    ASSERT_TRUE(archive.loadMember("maps.def"));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(archive.buffer), archive.loadedSize),
              "first line\nsecond\n");

    // Asking for a member that is not in the archive, or listing a file that is not an archive,
    // must exit with status 1.
    EXPECT_EQ(pack("--extract " + out + " missing.def"), 1);
    EXPECT_EQ(pack("--list " + a), 1);  // not an archive
}

TEST_F(ArchivePacker, EmptyArchive)
{
    const std::string out = home.root() + "/none.dat";
    ASSERT_EQ(pack(out), 0) << errors();
    // listing starts as "x", so the check proves that pack replaced it with empty output.
    std::string listing = "x";
    EXPECT_EQ(pack("--list " + out, &listing), 0);
    EXPECT_EQ(listing, "");
}

TEST_F(ArchivePacker, RefusesBadInputAndWritesNothing)
{
    mkdir((home.root() + "/a").c_str(), 0755);
    mkdir((home.root() + "/b").c_str(), 0755);
    const std::string x1 = file("a/x.png", "1");
    const std::string x2 = file("b/x.png", "2");
    const std::string big = home.root() + "/big.raw";
    const std::string half1 = home.root() + "/half1.raw";
    const std::string half2 = home.root() + "/half2.raw";
    // Sparse files: sizes without the bytes.
    ASSERT_EQ(truncate(file("big.raw", "").c_str(), 0x80000000ll), 0);
    ASSERT_EQ(truncate(file("half1.raw", "").c_str(), 0x40000000ll), 0);
    ASSERT_EQ(truncate(file("half2.raw", "").c_str(), 0x40000000ll), 0);
    std::string many;
    // 1025 empty files, m0 to m1024.
    for (int i = 0; i < 1025; ++i)
        many += " " + file("m" + std::to_string(i), "");

    struct Case { const char* what; std::string files; const char* message; };
    const Case cases[] = {
        {"duplicate base name", x1 + " " + x2, "duplicate"},
        {"missing file", x1 + " " + home.root() + "/missing.png", "cannot read"},
        {"a folder, whose base name is empty", x1 + " " + home.root() + "/a/", "cannot read"},
        {"member of 2 GiB", x1 + " " + big, "2 GiB"},
        {"archive of 2 GiB", half1 + " " + half2, "2 GiB"},
        {"1025 members", many, "too many"},
    };
    const std::string out = home.root() + "/out.dat";
    // Every case must exit with 1, name its message on stderr and leave neither the archive nor
    // its .tmp file behind.
    for (const Case& c : cases) {
        EXPECT_EQ(pack(out + " " + c.files), 1) << c.what;
        EXPECT_NE(errors().find(c.message), std::string::npos) << c.what << ": " << errors();
        EXPECT_FALSE(exists(out)) << c.what;
        EXPECT_FALSE(exists(out + ".tmp")) << c.what;
    }
    // No arguments at all, and --list without a file, must also exit with 1.
    EXPECT_EQ(pack(""), 1);
    EXPECT_EQ(pack("--list"), 1);
}
