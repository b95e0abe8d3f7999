#pragma once

#include <cstddef>

// Whitespace: tab, blank and the line breaks 10 to 13; bytes from 128 up never are.
bool isLineBreak(char c);
bool isSpaceChar(char c);
bool endsWith(const char* text, const char* suffix);
// The word occurs delimited by whitespace or the ends of the text.
bool containsWord(const char* text, const char* word);
// Cuts the line at the first "//" outside double quotes.
void stripComment(char* line);
// first then second into out, at most n - 1 characters, always terminated (n > 0).
void joinStrings(char* out, const char* first, const char* second, size_t n);
bool isBlank(const char* text);
// Removes trailing whitespace in place; returns the first non-whitespace character.
char* trimBlanks(char* text);
