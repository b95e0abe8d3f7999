#pragma once

#include "core/DataArchive.h"

#include <cstdint>
#include <cstdio>

// The one reader of game data: a text file line by line or a binary file
// whole, from the archive once it is in use, else from the disk. One file is
// open at a time.
class DataFile {
public:
    bool isOpen = false;
    bool fromArchive = false;
    bool binary = false;
    DataArchive archive;
    uint32_t readPosition = 0;
    FILE* textFile = nullptr;
    unsigned char* diskData = nullptr;
    uint32_t diskSize = 0;

    DataFile() = default;
    ~DataFile();
    DataFile(const DataFile&) = delete;
    DataFile& operator=(const DataFile&) = delete;

    // Every later open reads from this archive.
    bool useArchive(const char* archivePath, const unsigned char key[64]);
    // mode is "r" (text) or "rb" (binary, whole file in memory).
    bool open(const char* path, const char* mode);
    // The next line, at most size - 1 characters with the line feed kept when
    // it fits; null at the end, when nothing is open or for a binary file.
    char* readLine(char* buffer, int size);
    void rewind();
    // The bytes and their number of a file opened "rb"; null and 0 otherwise.
    const unsigned char* data() const;
    uint32_t size() const;
    void close();
};

extern DataFile dataFile;
