/*
 * Packs named byte blobs into one archive image and runs it, header included, through a Keystream
 * taken from a 64-byte key. checkArchiveMembers enforces the count, name, size and total-length
 * limits before anything is built. The layout is a 4-byte count, then one 4-byte little-endian
 * size per member, then the zero-terminated names, then the data in the same order. writeArchive
 * writes the image to a temporary file and renames it over the target.
 */
#include "tools/pack/ArchiveWriter.h"

#include "core/DataArchive.h"

#include <cstdio>
#include <cstring>
#include <set>

// Each member costs 4 size bytes, its name plus a zero and its data. For "a" with 10 bytes and
// "bc" with 3 bytes: 4 + 6 + 7 + 13 = 30.
uint64_t archiveLength(const std::vector<std::string>& names, const std::vector<uint64_t>& sizes)
{
    uint64_t length = 4;
    for (const std::string& name : names)
        length += 4 + name.size() + 1;
    for (const uint64_t size : sizes)
        length += size;
    return length;
}

bool checkArchiveMembers(const std::vector<std::string>& names, const std::vector<uint64_t>& sizes,
                         std::string& error)
{
    // Checks stop at the first failure and leave its message in error.
    if (names.size() > archiveMaxMembers) {
        error = "too many members: " + std::to_string(names.size()) + " (at most "
            + std::to_string(archiveMaxMembers) + ")";
        return false;
    }
    std::set<std::string> seen;
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string& name = names[i];
        if (name.empty()) {
            error = "empty member name";
            return false;
        }
        if (name.size() > archiveMaxNameLength) {
            error = "member name longer than " + std::to_string(archiveMaxNameLength)
                + " bytes: " + name.substr(0, 40) + "...";
            return false;
        }
        if (name.find('\0') != std::string::npos) {
            error = "member name with a zero byte";
            return false;
        }
        if (!seen.insert(name).second) {
            error = "duplicate member name: " + name;
            return false;
        }
        if (sizes[i] >= archiveSizeLimit) {
            error = "member of 2 GiB or more: " + name;
            return false;
        }
    }
    // The total is checked on top of each member's size, because members that each fit can still
    // add up past the limit.
    if (archiveLength(names, sizes) >= archiveSizeLimit) {
        error = "archive of 2 GiB or more";
        return false;
    }
    return true;
}

namespace {

void putLittleEndian(std::vector<unsigned char>& out, uint32_t value)
{
    // Least significant byte first.
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

}  // namespace

bool buildArchive(const std::vector<ArchiveMember>& members, const unsigned char key[64],
                  std::vector<unsigned char>& out, std::string& error)
{
    std::vector<std::string> names;
    std::vector<uint64_t> sizes;
    for (const ArchiveMember& m : members) {
        names.push_back(m.name);
        sizes.push_back(m.bytes.size());
    }
    if (!checkArchiveMembers(names, sizes, error))
        return false;

    out.clear();
    // The cast and the exact reserve hold because the length was just checked against
    // archiveSizeLimit.
    out.reserve(static_cast<size_t>(archiveLength(names, sizes)));
    putLittleEndian(out, static_cast<uint32_t>(members.size()));
    for (const ArchiveMember& m : members)
        putLittleEndian(out, static_cast<uint32_t>(m.bytes.size()));
    for (const ArchiveMember& m : members) {
        out.insert(out.end(), m.name.begin(), m.name.end());
        out.push_back(0);
    }
    for (const ArchiveMember& m : members)
        out.insert(out.end(), m.bytes.begin(), m.bytes.end());

    // One keystream from the first byte of the file to the last.
    Keystream stream;
    std::memcpy(stream.table, key, sizeof stream.table);
    stream.apply(out.data(), out.size());
    return true;
}

bool writeArchive(const std::string& path, const std::vector<ArchiveMember>& members,
                  const unsigned char key[64], std::string& error)
{
    std::vector<unsigned char> bytes;
    if (!buildArchive(members, key, bytes, error))
        return false;
    // The target path is touched only by the rename, after a complete write and close. On any
    // failure, the temporary file is removed.
    const std::string temporary = path + ".tmp";
    FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) {
        error = "cannot write " + temporary;
        return false;
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose runs even when fwrite came up short, so the handle is always released.
    ok = std::fclose(file) == 0 && ok;
    if (!ok || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        error = "cannot write " + path;
        return false;
    }
    return true;
}
