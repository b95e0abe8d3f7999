/*
 * Points HOME and the XDG data and config variables at a fresh temporary directory for the
 * object's lifetime. The constructor records each variable's earlier value in saved_ before
 * setting it. The destructor restores or unsets them and then deletes the directory tree. readFile
 * and writeFile read or write a whole file.
 */
#include "tests/support/TempHome.h"

#include <ftw.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

int removeEntry(const char* path, const struct stat*, int, struct FTW*)
{
    // The nftw callback: a nonzero result from remove stops the walk.
    return std::remove(path);
}

}  // namespace

TempHome::TempHome()
    : saved_{{"HOME", false, {}}, {"XDG_DATA_HOME", false, {}}, {"XDG_CONFIG_HOME", false, {}}}
{
    for (Saved& s : saved_)
        if (const char* v = std::getenv(s.name)) {
            s.had = true;
            s.value = v;
        }
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && tmp[0] ? tmp : "/tmp") + "/kavrel-home-XXXXXX";
    // mkdtemp rewrites the XXXXXX in place and needs a writable, NUL-terminated buffer, hence the
    // vector.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back(0);
    if (mkdtemp(name.data()))
        root_ = name.data();
    setenv("HOME", root_.c_str(), 1);
    setenv("XDG_DATA_HOME", dataHome().c_str(), 1);
    setenv("XDG_CONFIG_HOME", configHome().c_str(), 1);
}

TempHome::~TempHome()
{
    for (const Saved& s : saved_) {
        if (s.had)
            setenv(s.name, s.value.c_str(), 1);
        else
            unsetenv(s.name);
    }
    if (!root_.empty())
        nftw(root_.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
}

std::string TempHome::readFile(const std::string& path)
{
    std::string bytes;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return bytes;
    char chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        bytes.append(chunk, n);
    std::fclose(file);
    return bytes;
}

bool TempHome::writeFile(const std::string& path, const std::string& bytes)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose's result counts because buffered bytes may only be written at close.
    return std::fclose(file) == 0 && ok;
}
