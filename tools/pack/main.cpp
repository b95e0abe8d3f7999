// kavrel-pack: builds, lists and unpacks the game archive.
#include "core/DataArchive.h"
#include "tools/pack/ArchiveWriter.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Prints the message to stderr after the tool's name and returns 1, so callers can hand it
// straight back as main's exit status.
int fail(const std::string& message)
{
    std::fprintf(stderr, "kavrel-pack: %s\n", message.c_str());
    return 1;
}

int usage()
{
    std::fprintf(stderr,
                 "usage: kavrel-pack OUT.dat FILE...\n"
                 "       kavrel-pack --list ARCHIVE\n"
                 "       kavrel-pack --extract ARCHIVE NAME\n");
    return 1;
}

std::string baseName(const std::string& path)
{
    // Only '/' counts as a separator, so "art/sprite.png" gives "sprite.png" and a path without
    // one is kept whole.
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool readFile(const std::string& path, std::vector<unsigned char>& bytes)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    unsigned char chunk[65536];
    size_t n;
    // fread returns 0 both at end of file and on error, so ferror afterwards decides whether the
    // bytes gathered so far are the whole file.
    while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + n);
    const bool ok = !std::ferror(file);
    std::fclose(file);
    return ok;
}

bool openArchive(DataArchive& archive, const char* path)
{
    unsigned char key[64];
    buildArchiveKey(key);
    return archive.open(path, key);
}

int list(const char* path)
{
    DataArchive archive;
    if (!openArchive(archive, path))
        return fail(std::string("cannot read archive ") + path);
    // Each output line is the member's size, then its name, in the archive's entry order.
    for (uint32_t i = 0; i < archive.count; ++i)
        std::printf("%u %s\n", archive.entries[i].size, archive.entries[i].name);
    return std::fflush(stdout) == 0 ? 0 : fail("cannot write the list");
}

int extract(const char* path, const char* name)
{
    DataArchive archive;
    if (!openArchive(archive, path))
        return fail(std::string("cannot read archive ") + path);
    if (!archive.loadMember(name))
        return fail(std::string("no member ") + name + " in " + path);
    // Exactly loadedSize bytes of the loaded member go to stdout, and a short write or a failed
    // flush both count as failure.
    const bool ok = std::fwrite(archive.buffer, 1, archive.loadedSize, stdout) == archive.loadedSize
        && std::fflush(stdout) == 0;
    return ok ? 0 : fail("cannot write the member");
}

int pack(const char* out, const std::vector<std::string>& files)
{
    // Names and sizes are checked before any file is read, so a refused
    // archive costs nothing and writes nothing.
    std::vector<std::string> names;
    std::vector<uint64_t> sizes;
    for (const std::string& file : files) {
        struct stat info{};
        // Directories and other non-regular files are refused before any name or size is recorded.
        if (stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
            return fail("cannot read " + file);
        // Members are named by base name alone, and these base names are what checkArchiveMembers
        // is given.
        names.push_back(baseName(file));
        sizes.push_back(static_cast<uint64_t>(info.st_size));
    }
    std::string error;
    if (!checkArchiveMembers(names, sizes, error))
        return fail(error);

    // Members keep the order of the files on the command line.
    std::vector<ArchiveMember> members(files.size());
    for (size_t i = 0; i < files.size(); ++i) {
        members[i].name = names[i];
        if (!readFile(files[i], members[i].bytes))
            return fail("cannot read " + files[i]);
    }
    unsigned char key[64];
    // The key comes from the build's KAVREL_ARCHIVE_KEY, which must parse as 128 hex digits to
    // fill the 64 key bytes.
    if (!parseArchiveKey(KAVREL_ARCHIVE_KEY, key))
        return fail("the build's archive key is not 128 hex digits");
    if (!writeArchive(out, members, key, error))
        return fail(error);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return usage();
    if (std::strcmp(argv[1], "--list") == 0)
        return argc == 3 ? list(argv[2]) : usage();
    if (std::strcmp(argv[1], "--extract") == 0)
        return argc == 4 ? extract(argv[2], argv[3]) : usage();
    // Any other first argument starting with '-' is treated as an unknown option rather than an
    // output path.
    if (argv[1][0] == '-')
        return usage();
    // Every argument after the output path is an input file, and with none the empty list still
    // goes through checkArchiveMembers.
    return pack(argv[1], std::vector<std::string>(argv + 2, argv + argc));
}
