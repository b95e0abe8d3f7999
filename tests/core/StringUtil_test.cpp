/*
 * Unit tests for the character, suffix, word, comment and trimming helpers, each driven by a table
 * of inputs and expected results. The comment-stripping and trimming helpers work in place, so
 * each case copies its literal into a std::string and passes &s[0]. For an empty string that
 * pointer addresses the terminating null, so the helpers must accept an empty buffer. Failure
 * messages stream the input so that a failing table row can be identified.
 */
#include "core/StringUtil.h"

#include <gtest/gtest.h>

#include <string>

TEST(StringUtil, Whitespace)
{
    for (char c : {'\t', ' ', '\n', '\v', '\f', '\r'})
        EXPECT_TRUE(isSpaceChar(c)) << int(c);
    // The high bytes 0x85, 0xa0 and 0xff must not count as spaces whether plain char is signed or
    // not, and 0x08, 0x0e and 0x1f bound the space range on both sides.
    for (char c : {'\0', 'a', '\x08', '\x0e', '\x1f', '\x85', '\xa0', '\xff'})
        EXPECT_FALSE(isSpaceChar(c)) << int(c);
    EXPECT_FALSE(isLineBreak(' '));
    EXPECT_FALSE(isLineBreak('\t'));
}

TEST(StringUtil, EndsWith)
{
    struct Case { const char* text; const char* suffix; bool expected; };
    // Matching is case-sensitive and exact, a suffix longer than the text fails, and an empty
    // suffix matches any text, an empty one included.
    const Case cases[] = {
        {"trees0a.jpg", ".jpg", true},
        {"trees0a.png", ".jpg", false},
        {"TREES0A.JPG", ".jpg", false},
        {"jpg", ".jpg", false},
        {".jpg", ".jpg", true},
        {"", "", true},
        {"name", "", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(endsWith(c.text, c.suffix), c.expected) << c.text << " / " << c.suffix;
}

TEST(StringUtil, ContainsWord)
{
    struct Case { const char* text; const char* word; bool expected; };
    // A hit counts only when whitespace (tab, CR and newline included) or an end of the text
    // bounds it on both sides. Hits inside longer names such as "XGL_..." or "..._extra" are
    // rejected, and the search goes on past them.
    const Case cases[] = {
        {"GL_ARB_a GL_ARB_multisample GL_ARB_b", "GL_ARB_multisample", true},
        {"GL_ARB_a GL_ARB_multisample", "GL_ARB_multisample", true},
        {"GL_ARB_multisample", "GL_ARB_multisample", true},
        {"GL_ARB_multisample_extra GL_ARB_b", "GL_ARB_multisample", false},
        {"XGL_ARB_multisample", "GL_ARB_multisample", false},
        // A first hit inside a longer name does not hide a later whole one.
        {"GL_ARB_multisample_extra GL_ARB_multisample", "GL_ARB_multisample", true},
        {"alpha\tword\r", "word", true},
        {"alpha\nword two", "word", true},
        {"", "word", false},
        {"wor", "word", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(containsWord(c.text, c.word), c.expected) << c.text;
}

TEST(StringUtil, StripComment)
{
    struct Case { const char* line; const char* expected; };
    // The first // outside double quotes cuts the line, and everything before it is kept, trailing
    // space included. Once a quote opens without closing, nothing after it is cut, and "a///b" is
    // cut at its first slash pair.
    const Case cases[] = {
        {"key 1 // note", "key 1 "},
        {"// whole line", ""},
        {"name \"a//b\" 3", "name \"a//b\" 3"},
        {"name \"a//b\" 3 // c", "name \"a//b\" 3 "},
        {"open \"quote // never cut", "open \"quote // never cut"},
        {"one / slash", "one / slash"},
        {"a///b", "a"},
        {"", ""},
    };
    for (const Case& c : cases) {
        std::string line = c.line;
        stripComment(&line[0]);
        EXPECT_STREQ(line.c_str(), c.expected) << c.line;
    }
}

TEST(StringUtil, JoinStrings)
{
    struct Case { const char* first; const char* second; size_t n; const char* expected; };
    // n is the whole buffer size, terminator included, so at most n - 1 characters are copied: n 9
    // keeps 8 characters, "asphalt.", and n 4 keeps "asp".
    const Case cases[] = {
        {"asphalt", ".3mt", 256, "asphalt.3mt"},
        {"asphalt", ".3mt", 9, "asphalt."},
        {"asphalt", ".3mt", 4, "asp"},
        {"", "", 1, ""},
        {"ab", "cd", 5, "abcd"},
    };
    for (const Case& c : cases) {
        // Filled with x so that a missing terminator would show up as trailing x characters.
        char out[16] = "xxxxxxxxxxxxxxx";
        joinStrings(out, c.first, c.second, c.n);
        EXPECT_STREQ(out, c.expected);
    }
    // With n 0 nothing is written, not even a terminator.
    char untouched[4] = "abc";
    joinStrings(untouched, "x", "y", 0);
    EXPECT_STREQ(untouched, "abc");
}

TEST(StringUtil, BlankAndTrim)
{
    EXPECT_TRUE(isBlank(""));
    EXPECT_TRUE(isBlank("   \n"));
    EXPECT_TRUE(isBlank("\t\r\n"));
    EXPECT_FALSE(isBlank("  x \n"));

    struct Case { const char* text; const char* expected; };
    const Case cases[] = {
        {"  default \r\n", "default"},
        {"   ", ""},
        {"", ""},
        {"a b", "a b"},
        {"\t\"Device name\"\n", "\"Device name\""},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        // The result points into text: leading blanks are skipped and trailing ones are cut by
        // writing a terminator, so text must outlive trimmed.
        const char* trimmed = trimBlanks(&text[0]);
        EXPECT_STREQ(trimmed, c.expected) << c.text;
    }
    std::string spaces = "  ";
    EXPECT_EQ(trimBlanks(&spaces[0]), spaces.c_str());  // emptied in place
}
