#pragma once

#include <cstdio>
#include <string>

// The per-user folders: application data is $XDG_DATA_HOME (default
// $HOME/.local/share), pictures is XDG_PICTURES_DIR from user-dirs.dirs
// (default $HOME/Pictures). Both are created when missing; false without HOME.
bool appDataFolder(std::string& out);
bool picturesFolder(std::string& out);

// The full path of a user file: with both folders given,
// appdata/maker/version/fileName (the two folders are created first, every
// time), else pictures/fileName. False when no path can be formed.
bool userFilePath(std::string& out, const char* fileName, const char* makerFolder,
                  const char* versionFolder);

// Opens a user file with the runtime library's mode; null on failure.
FILE* openUserFile(const char* fileName, const char* mode, const char* makerFolder,
                   const char* versionFolder);
