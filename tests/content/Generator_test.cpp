// The generator is deterministic: every run writes the same files, byte for
// byte, as the ones the build packed.

#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace fs = std::filesystem;

namespace {

// Maps each regular file under dir, found recursively, from its relative path to its full
// contents. Because std::map is sorted, the two trees compare name by name.
std::map<std::string, std::string> filesIn(const fs::path& dir)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        if (!entry.is_regular_file())
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        files[fs::relative(entry.path(), dir).string()] =
            std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return files;
}

TEST(Generator, WritesTheSameBytesOnEveryRun)
{
    // The process id in the folder name keeps concurrent runs apart.
    const fs::path out = fs::temp_directory_path() / ("kavrel-content-" + std::to_string(::getpid()));
    const std::string command = std::string(KAVREL_BUILD_DIR) + "/kavrel-content " + out.string();
    ASSERT_EQ(std::system(command.c_str()), 0);
    const auto fresh = filesIn(out);
    const auto built = filesIn(fs::path(KAVREL_BUILD_DIR) / "content");
    // The folder is removed before any assertion, so a failing ASSERT leaves nothing behind.
    fs::remove_all(out);
    ASSERT_FALSE(fresh.empty());
    // Equal counts, together with every fresh name being found in built, mean both trees hold the
    // same set of names.
    ASSERT_EQ(fresh.size(), built.size());
    for (const auto& [name, bytes] : fresh) {
        const auto other = built.find(name);
        ASSERT_NE(other, built.end()) << name;
        EXPECT_TRUE(bytes == other->second) << name << " differs between runs";
    }
}

TEST(Generator, LeavesAFolderWithOtherFilesAlone)
{
    const fs::path out = fs::temp_directory_path() / ("kavrel-foreign-" + std::to_string(::getpid()));
    fs::create_directories(out);
    std::ofstream(out / "notes.txt") << "keep me";
    const std::string command = std::string(KAVREL_BUILD_DIR) + "/kavrel-content " + out.string() + " 2>/dev/null";
    // The generator must refuse a folder that already holds a foreign file, with stderr silenced.
    // Afterwards that file must be the only one there and unchanged.
    EXPECT_NE(std::system(command.c_str()), 0);
    EXPECT_EQ(filesIn(out).size(), 1u);
    EXPECT_EQ(filesIn(out)["notes.txt"], "keep me");
    fs::remove_all(out);
}

} // namespace
