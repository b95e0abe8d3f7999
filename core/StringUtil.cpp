/*
 * Character tests and in-place helpers for C strings; whitespace is tab, blank or a byte from 10
 * to 13, and stripComment and trimBlanks write terminators into the caller's buffer.
 */
#include "core/StringUtil.h"

#include <cstring>
#include <initializer_list>

bool isLineBreak(char c)
{
    return c >= 10 && c <= 13;
}

bool isSpaceChar(char c)
{
    return c == 9 || c == 32 || isLineBreak(c);
}

bool endsWith(const char* text, const char* suffix)
{
    const size_t textLength = std::strlen(text);
    const size_t suffixLength = std::strlen(suffix);
    return textLength >= suffixLength
        && std::memcmp(text + textLength - suffixLength, suffix, suffixLength) == 0;
}

bool containsWord(const char* text, const char* word)
{
    const size_t length = std::strlen(word);
    const char* from = text;
    // Each occurrence is tried in turn, so a match inside a longer word does not end the search:
    // in "cab ab" the first "ab" follows 'c' and is rejected, and the second follows a blank and
    // is accepted.
    while (const char* p = std::strstr(from, word)) {
        const bool starts = p == text || isSpaceChar(p[-1]);
        const char after = p[length];
        if (starts && (after == 0 || isSpaceChar(after)))
            return true;
        // An empty word matches everywhere, the end included: stop there.
        if (*p == 0)
            return false;
        from = p + 1;
    }
    return false;
}

void stripComment(char* line)
{
    bool quoted = false;
    for (char* p = line; *p; ++p) {
        // Each double quote flips the quoted state, so a "//" between a pair of quotes is kept.
        if (*p == '"')
            quoted = !quoted;
        else if (!quoted && p[0] == '/' && p[1] == '/') {
            *p = 0;
            return;
        }
    }
}

void joinStrings(char* out, const char* first, const char* second, size_t n)
{
    if (n == 0)
        return;
    size_t used = 0;
    for (const char* s : {first, second})
        for (; *s && used + 1 < n; ++s)
            out[used++] = *s;
    out[used] = 0;
}

bool isBlank(const char* text)
{
    for (; *text; ++text)
        if (!isSpaceChar(*text))
            return false;
    return true;
}

char* trimBlanks(char* text)
{
    size_t end = std::strlen(text);
    while (end > 0 && isSpaceChar(text[end - 1]))
        --end;
    text[end] = 0;
    while (isSpaceChar(*text))
        ++text;
    return text;
}
