#pragma once

#include <string>

// Pieces of the content generator that live in their own files. Each writes
// its files into dir (which exists) and returns false after printing a line
// to stderr when it cannot.

// "font4b.png", "fontd.png", "fonta.png": the game's bitmap font sheets.
bool writeFontSheets(const std::string& dir);

// "crash0.raw", "crash1.raw", "skid.raw", "laprecord.raw" and, for each car
// i in 0..2, the engine loops "engine<i>_idle.raw" and "engine<i>_drive.raw".
bool writeSounds(const std::string& dir);
