/*
 * Works out per-user folders from HOME and the XDG environment variables and builds file paths in
 * them. homeFolder is the base of every path, so each public function fails without HOME.
 * appDataFolder and picturesFolder create their folder before returning, and userFilePath picks
 * one of them by whether both subfolder names are given. openUserFile only adds an fopen of that
 * path.
 */
#include "core/UserFiles.h"

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>

namespace {

const char* environment(const char* name)
{
    // An empty value counts as unset, so callers fall back to their defaults.
    const char* value = std::getenv(name);
    return value && value[0] ? value : nullptr;
}

// Creates the folder and every missing parent; results are not looked at,
// a folder that cannot be made shows up as a failing open.
void makeFolders(const std::string& path)
{
    // Starting at 1 skips a leading slash: "/a/b" makes "/a" and then "/a/b"; for a folder that
    // already exists mkdir just fails, which is ignored.
    for (size_t i = 1; i <= path.size(); ++i)
        if (i == path.size() || path[i] == '/')
            mkdir(path.substr(0, i).c_str(), 0755);
}

bool homeFolder(std::string& out)
{
    const char* home = environment("HOME");
    if (!home)
        return false;
    out = home;
    return true;
}

// XDG_PICTURES_DIR="$HOME/..." or an absolute path, from user-dirs.dirs.
bool configuredPictures(const std::string& home, std::string& out)
{
    std::string config;
    if (const char* xdg = environment("XDG_CONFIG_HOME"))
        config = xdg;
    else
        config = home + "/.config";
    FILE* file = std::fopen((config + "/user-dirs.dirs").c_str(), "r");
    if (!file)
        return false;
    char line[1024];
    bool found = false;
    // Every matching line overwrites out, so the last valid setting in the file wins.
    while (std::fgets(line, sizeof line, file)) {
        const char* p = line;
        while (*p == ' ' || *p == '\t')
            ++p;
        static const char key[] = "XDG_PICTURES_DIR=\"";
        if (std::strncmp(p, key, sizeof key - 1) != 0)
            continue;
        p += sizeof key - 1;
        const char* close = std::strchr(p, '"');
        if (!close)
            continue;
        std::string value(p, close);
        // "$HOME" is replaced only as a whole path segment; any other value must already be
        // absolute, or the line is skipped.
        if (value.compare(0, 5, "$HOME") == 0 && (value.size() == 5 || value[5] == '/'))
            value = home + value.substr(5);
        else if (value.empty() || value[0] != '/')
            continue;
        out = value;
        found = true;
    }
    std::fclose(file);
    return found;
}

}  // namespace

bool appDataFolder(std::string& out)
{
    std::string home;
    if (!homeFolder(home))
        return false;
    const char* xdg = environment("XDG_DATA_HOME");
    // Relative values are to be ignored.
    out = xdg && xdg[0] == '/' ? std::string(xdg) : home + "/.local/share";
    makeFolders(out);
    return true;
}

bool picturesFolder(std::string& out)
{
    std::string home;
    if (!homeFolder(home))
        return false;
    if (!configuredPictures(home, out))
        out = home + "/Pictures";
    makeFolders(out);
    return true;
}

bool userFilePath(std::string& out, const char* fileName, const char* makerFolder,
                  const char* versionFolder)
{
    // A null or empty file name fails before any folder is created.
    if (!fileName || !fileName[0])
        return false;
    std::string base;
    if (makerFolder && versionFolder) {
        if (!appDataFolder(base))
            return false;
        const std::string maker = base + "/" + makerFolder;
        const std::string version = maker + "/" + versionFolder;
        // appDataFolder has already made the base folder; only the two subfolders are added here.
        mkdir(maker.c_str(), 0755);
        mkdir(version.c_str(), 0755);
        out = version + "/" + fileName;
    } else {
        if (!picturesFolder(base))
            return false;
        out = base + "/" + fileName;
    }
    return true;
}

FILE* openUserFile(const char* fileName, const char* mode, const char* makerFolder,
                   const char* versionFolder)
{
    std::string path;
    if (!userFilePath(path, fileName, makerFolder, versionFolder))
        return nullptr;
    return std::fopen(path.c_str(), mode);
}
