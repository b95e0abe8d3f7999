/*
 * Serves game data through the one global dataFile, from plain disk files or, once useArchive has
 * been called, from members of a DataArchive. A text open reads lines with readLine, either
 * through a C stream or by walking the loaded member with readPosition. A binary open holds the
 * whole file in memory for data and size. Only one file is open at a time: open refuses while
 * isOpen is set, so close must come between opens.
 */
#include "core/DataFile.h"

#include <cstring>

DataFile dataFile;

DataFile::~DataFile()
{
    delete[] diskData;
    diskData = nullptr;
    if (textFile)
        std::fclose(textFile);
    textFile = nullptr;
}

bool DataFile::useArchive(const char* archivePath, const unsigned char key[64])
{
    // fromArchive is set before the archive opens, so after a failed open every later open fails
    // instead of reading the disk.
    fromArchive = true;
    return archive.open(archivePath, key);
}

namespace {

// The whole of a disk file, or false when it cannot be read whole.
bool readWholeFile(const char* path, unsigned char*& data, uint32_t& size)
{
    FILE* file = std::fopen(path, "rb");
    if (!file)
        return false;
    long length = -1;
    if (std::fseek(file, 0, SEEK_END) == 0)
        length = std::ftell(file);
    // Files longer than 32 bits are refused because diskSize is 32 bits; an empty file succeeds
    // with size 0.
    if (length < 0 || static_cast<unsigned long>(length) > 0xffffffffu
        || std::fseek(file, 0, SEEK_SET) != 0) {
        std::fclose(file);
        return false;
    }
    unsigned char* bytes = new unsigned char[length];
    const size_t read = std::fread(bytes, 1, static_cast<size_t>(length), file);
    std::fclose(file);
    if (read != static_cast<size_t>(length)) {
        delete[] bytes;
        return false;
    }
    data = bytes;
    size = static_cast<uint32_t>(length);
    return true;
}

}  // namespace

bool DataFile::open(const char* path, const char* mode)
{
    if (isOpen)
        return false;
    // Only the exact modes r and rb are taken.
    const bool text = std::strcmp(mode, "r") == 0;
    const bool bytes = std::strcmp(mode, "rb") == 0;
    if (!text && !bytes)
        return false;

    if (fromArchive) {
        if (!archive.loadMember(path))
            return false;
        readPosition = 0;
    } else if (text) {
        textFile = std::fopen(path, "r");
        if (!textFile)
            return false;
    } else if (!readWholeFile(path, diskData, diskSize)) {
        return false;
    }
    isOpen = true;
    binary = bytes;
    return true;
}

char* DataFile::readLine(char* buffer, int size)
{
    if (!isOpen || binary || size < 1)
        return nullptr;
    if (!fromArchive)
        return std::fgets(buffer, size, textFile);

    const uint32_t end = archive.loadedSize;
    // At the end of the member, returns null without touching buffer.
    if (readPosition == end)
        return nullptr;
    if (size == 1) {
        buffer[0] = 0;
        return nullptr;
    }
    int stored = 0;
    while (readPosition < end && stored < size - 1) {
        const unsigned char c = archive.buffer[readPosition++];
        // Carriage returns are dropped so CRLF lines read as LF: ab CR LF cd gives ab with its
        // line feed, then cd.
        if (c == 13)
            continue;
        buffer[stored++] = static_cast<char>(c);
        // A line longer than size - 1 continues on the next call.
        if (c == 10)
            break;
    }
    buffer[stored] = 0;
    return buffer[0] ? buffer : nullptr;
}

void DataFile::rewind()
{
    if (!isOpen || binary)
        return;
    if (fromArchive)
        readPosition = 0;
    else
        std::rewind(textFile);
}

const unsigned char* DataFile::data() const
{
    if (!isOpen || !binary)
        return nullptr;
    return fromArchive ? archive.buffer : diskData;
}

uint32_t DataFile::size() const
{
    if (!isOpen || !binary)
        return 0;
    return fromArchive ? archive.loadedSize : diskSize;
}

void DataFile::close()
{
    if (!isOpen)
        return;
    isOpen = false;
    // An archive member's bytes belong to the archive and stay loaded; only a disk copy is freed
    // here.
    if (binary) {
        delete[] diskData;
        diskData = nullptr;
        diskSize = 0;
    } else if (fromArchive) {
        readPosition = 0;
    } else {
        std::fclose(textFile);
        textFile = nullptr;
    }
}
