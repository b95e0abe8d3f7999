#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ArchiveMember {
    std::string name;
    std::vector<unsigned char> bytes;
};

// Archive limits the reader relies on.
const uint32_t archiveMaxMembers = 1024;
const size_t archiveMaxNameLength = 1022;
const uint64_t archiveSizeLimit = 0x80000000ull;  // members and archive stay below 2 GiB

// Bytes of an archive with members of these names and sizes, before scrambling.
uint64_t archiveLength(const std::vector<std::string>& names, const std::vector<uint64_t>& sizes);

// Checks names and sizes against the limits; false with a message otherwise.
bool checkArchiveMembers(const std::vector<std::string>& names, const std::vector<uint64_t>& sizes,
                         std::string& error);

// The scrambled archive of the members, in the order given.
bool buildArchive(const std::vector<ArchiveMember>& members, const unsigned char key[64],
                  std::vector<unsigned char>& out, std::string& error);

// Writes the archive to path through a temporary file, so that a refused or
// failed write leaves nothing behind.
bool writeArchive(const std::string& path, const std::vector<ArchiveMember>& members,
                  const unsigned char key[64], std::string& error);
