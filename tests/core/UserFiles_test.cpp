/*
 * Tests for the functions that find and create per-user folders and open files in them, each run
 * against a temporary home from TempHome. With a maker and a version, openUserFile writes under
 * the data folder in maker/version; with both null, it writes into the pictures folder. The folder
 * is made again before every open. The data folder comes from XDG_DATA_HOME and the pictures
 * folder from user-dirs.dirs, each falling back under the home root, and all of them fail when
 * HOME is unset.
 */
#include "core/UserFiles.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

// True only when the path exists and is a directory; a failing stat counts as absent.
bool isFolder(const std::string& path)
{
    struct stat info{};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// On a null file, ASSERT_NE returns from this void helper, so a failed open fails the test without
// any write.
void writeThrough(FILE* file, const char* text)
{
    ASSERT_NE(file, nullptr);
    std::fputs(text, file);
    std::fclose(file);
}

// Restores one environment variable on destruction.
struct SavedVariable {
    std::string name;
    // Kept apart from value so that a variable that was unset is restored as unset rather than set
    // to an empty string.
    bool had;
    std::string value;
    explicit SavedVariable(const char* n) : name(n), had(std::getenv(n) != nullptr)
    {
        if (had)
            value = std::getenv(n);
    }
    ~SavedVariable()
    {
        if (had)
            setenv(name.c_str(), value.c_str(), 1);
        else
            unsetenv(name.c_str());
    }
};

}  // namespace

TEST(UserFiles, GameFilesLiveInTheVersionFolderMadeBeforeEveryOpen)
{
    TempHome home;
    writeThrough(openUserFile("settings.dat", "w", "Tarnholm", "kavrel104"), "saved");
    EXPECT_EQ(TempHome::readFile(home.gameFolder() + "/settings.dat"), "saved");

    // Deleting the folder while the game runs does not break the next save.
    ASSERT_EQ(std::remove((home.gameFolder() + "/settings.dat").c_str()), 0);
    // The file was removed first because rmdir removes only empty folders.
    ASSERT_EQ(rmdir(home.gameFolder().c_str()), 0);
    writeThrough(openUserFile("speedway.kvr", "wb", "Tarnholm", "kavrel104"), "lap");
    EXPECT_EQ(TempHome::readFile(home.gameFolder() + "/speedway.kvr"), "lap");

    // Read mode creates no file, so an absent name gives null.
    EXPECT_EQ(openUserFile("absent.kvr", "rb", "Tarnholm", "kavrel104"), nullptr);
}

TEST(UserFiles, DataFolderFromTheEnvironment)
{
    TempHome home;
    const std::string fallback = home.root() + "/.local/share";
    struct Case { bool set; std::string xdg; std::string expected; };
    // The empty and the relative value fall back to the same folder as the unset variable.
    const Case cases[] = {
        {false, "", fallback},
        {true, "", fallback},
        {true, "relative/data", fallback},  // only absolute values count
        {true, home.root() + "/elsewhere/data", home.root() + "/elsewhere/data"},
    };
    for (const Case& c : cases) {
        if (c.set)
            setenv("XDG_DATA_HOME", c.xdg.c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
        std::string folder;
        ASSERT_TRUE(appDataFolder(folder));
        EXPECT_EQ(folder, c.expected);
        EXPECT_TRUE(isFolder(folder)) << folder;  // made when missing
    }
}

TEST(UserFiles, PicturesFolderFromUserDirs)
{
    TempHome home;
    // Its creation is asserted, so the config folder must not exist beforehand.
    ASSERT_EQ(mkdir(home.configHome().c_str(), 0755), 0);
    const std::string dirs = home.configHome() + "/user-dirs.dirs";
    const std::string fallback = home.root() + "/Pictures";
    struct Case { bool exists; std::string file; std::string expected; };
    const Case cases[] = {
        {false, "", fallback},
        {true, "# comment\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n", home.root() + "/Bilder"},
        {true, "XDG_PICTURES_DIR=\"" + home.root() + "/abs/pics\"\n", home.root() + "/abs/pics"},
        {true, "XDG_PICTURES_DIR=\"relative\"\n", fallback},
        {true, "XDG_PICTURES_DIR=\"$HOME/open", fallback},
    };
    for (const Case& c : cases) {
        // Removed at the start of each case, so a case without a file never sees the previous
        // case's file; a failed remove is ignored.
        std::remove(dirs.c_str());
        if (c.exists) {
            ASSERT_TRUE(TempHome::writeFile(dirs, c.file));
        }
        std::string folder;
        ASSERT_TRUE(picturesFolder(folder));
        EXPECT_EQ(folder, c.expected) << c.file;
        EXPECT_TRUE(isFolder(folder));
    }
    // The last case left a file with an unterminated quote, so the fallback Pictures folder under
    // the home root receives this file.
    writeThrough(openUserFile("kavrel-scr000.tga", "wb", nullptr, nullptr), "tga");
    EXPECT_EQ(TempHome::readFile(home.root() + "/Pictures/kavrel-scr000.tga"), "tga");
}

TEST(UserFiles, LongPathsAreNotCut)
{
    TempHome home;
    // Maker, version and name give a path of over 330 characters below the data folder, and the
    // read-back checks that none of it was cut.
    const std::string name(200, 'n');
    const std::string maker(120, 'm');
    writeThrough(openUserFile(name.c_str(), "w", maker.c_str(), "kavrel104"), "x");
    EXPECT_EQ(TempHome::readFile(home.dataHome() + "/" + maker + "/kavrel104/" + name), "x");
}

TEST(UserFiles, NoHomeNoFolder)
{
    TempHome home;
    // Declared after home, so it is destroyed first and puts HOME back before the temporary home
    // goes.
    SavedVariable saved("HOME");
    unsetenv("HOME");
    std::string folder;
    EXPECT_FALSE(appDataFolder(folder));
    EXPECT_FALSE(picturesFolder(folder));
    EXPECT_EQ(openUserFile("settings.dat", "w", "Tarnholm", "kavrel104"), nullptr);
    EXPECT_EQ(openUserFile("shot.tga", "wb", nullptr, nullptr), nullptr);
    setenv("HOME", home.root().c_str(), 1);
    // Even with HOME back, an empty file name still fails to open.
    EXPECT_EQ(openUserFile("", "w", "Tarnholm", "kavrel104"), nullptr);
}
