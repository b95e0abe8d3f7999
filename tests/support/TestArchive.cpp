/*
 * Writes the given name and content pairs into a uniquely named temporary file as an archive,
 * using the key from buildArchiveKey, and deletes the file on destruction. use points the
 * process-wide dataFile at it.
 */
#include "tests/support/TestArchive.h"

#include "core/DataArchive.h"
#include "core/DataFile.h"
#include "tools/pack/ArchiveWriter.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

TestArchive::TestArchive(const Members& members)
{
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && tmp[0] ? tmp : "/tmp") + "/kavrel-archive-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back(0);
    // mkstemp creates the file, which reserves the name. The descriptor is closed because
    // writeArchive opens the file by path.
    const int fd = mkstemp(name.data());
    if (fd < 0)
        return;
    close(fd);
    path_ = name.data();

    std::vector<ArchiveMember> list;
    for (const auto& m : members)
        list.push_back({m.first, std::vector<unsigned char>(m.second.begin(), m.second.end())});
    unsigned char key[64];
    buildArchiveKey(key);
    std::string error;
    ok_ = writeArchive(path_, list, key, error);
    if (!ok_)
        std::fprintf(stderr, "TestArchive: %s\n", error.c_str());
}

TestArchive::~TestArchive()
{
    if (!path_.empty())
        std::remove(path_.c_str());
}

bool TestArchive::use() const
{
    unsigned char key[64];
    buildArchiveKey(key);
    // Closed before the ok_ check, so whatever dataFile had open is released even when this
    // archive is unusable.
    dataFile.close();
    return ok_ && dataFile.useArchive(path_.c_str(), key);
}

TestArchive::Members TestArchive::minimalGame()
{
    const std::string sky = "s.png e.png 0 0 0 1 1 1\n";
    // skies.def repeats the same sky line four times.
    return Members{{"maps.def", "t.3dm 0 0 t.jpg T\n"},
                   {"objs.def", "o.3dm 1 1 1\n"},
                   {"cars.def", "c.3dm c.txt i.raw d.raw 1 0 0 0 0 0 1 C\n"},
                   {"c.txt", "1 1\nc.jpg\n"},
                   {"skies.def", sky + sky + sky + sky}};
}
