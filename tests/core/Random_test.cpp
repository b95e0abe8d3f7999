/*
 * Tests the random helpers: randomInt on a replaceable 15-bit source, shuffle over elements of a
 * given byte size, and swapBytes. ScriptedRandom installs a source that replays fixed outputs and
 * counts the draws, and sets the source back to null when it leaves scope.
 */
#include "core/Random.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A generator that plays back a fixed list of outputs and counts the draws.
std::vector<int> script;
size_t drawn = 0;

int scripted()
{
    // The modulo cycles through the script if more draws come than outputs were given.
    return script[drawn++ % script.size()];
}

struct ScriptedRandom {
    explicit ScriptedRandom(std::vector<int> values)
    {
        script = std::move(values);
        drawn = 0;
        setRandomSource(scripted);
    }
    ~ScriptedRandom() { setRandomSource(nullptr); }
};

}  // namespace

TEST(Random, RandomIntRejectsDrawsPastTheLastWholeBucket)
{
    struct Case { int n; std::vector<int> outputs; int expected; size_t draws; };
    // Each case sets q = 32767 / n and result = output / q, drawing again while the result is n or
    // more. For n = 3, q = 10922, so 32767 and 32766 both give 3 and are thrown away, and 32765
    // gives 2 on the third draw.
    const Case cases[] = {
        {1, {32766}, 0, 1},
        {1, {32767, 5}, 0, 2},          // q = 32767: the top output is thrown away
        {2, {16382}, 0, 1},             // q = 16383
        {2, {16383}, 1, 1},
        {2, {32766, 0}, 0, 2},          // 32766 / 16383 = 2: thrown away
        {3, {32767, 32766, 32765}, 2, 3},  // q = 10922: 32766 and up give 3
        {3, {10921}, 0, 1},
        {32767, {32766}, 32766, 1},
    };
    for (const Case& c : cases) {
        ScriptedRandom random(c.outputs);
        EXPECT_EQ(randomInt(c.n), c.expected) << "n = " << c.n;
        EXPECT_EQ(drawn, c.draws) << "n = " << c.n;
    }
}

TEST(Random, ShuffleIsFisherYatesFromTheFront)
{
    {
        // m = 4, 3, 2: q = 8191, 10922, 16383; draws give r = 3, 0, 1.
        ScriptedRandom random({3 * 8191, 0, 16383});
        int values[4] = {10, 20, 30, 40};
        shuffle(values, sizeof values[0], 4);
        EXPECT_EQ(drawn, 3u);
        EXPECT_EQ(std::vector<int>(values, values + 4), (std::vector<int>{40, 20, 10, 30}));
    }
    // Counts 0 and 1 need no draw and leave the value alone.
    for (int count : {0, 1}) {
        ScriptedRandom random({0});
        int value = 7;
        shuffle(&value, sizeof value, count);
        EXPECT_EQ(drawn, 0u);
        EXPECT_EQ(value, 7);
    }
}

TEST(Random, LibraryGeneratorStaysIn15Bits)
{
    seedRandom();
    int counts[2] = {};
    for (int i = 0; i < 20000; ++i) {
        const int v = randomValue();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 32767);
        // Runs randomInt(2) on the library source; 20000 draws should fall within 600 of an even
        // split.
        ++counts[randomInt(2)];
    }
    // Both halves about equally often.
    EXPECT_NEAR(counts[0], 10000, 600);
}

TEST(Random, SwapBytes)
{
    char a[] = "abcd", b[] = "wxyz";
    // Only the first n bytes change places; swapping a range with itself or a length of 0 leaves
    // the bytes as they were.
    swapBytes(a, b, 3);
    EXPECT_STREQ(a, "wxyd");
    EXPECT_STREQ(b, "abcz");
    swapBytes(a, a, 4);
    EXPECT_STREQ(a, "wxyd");
    swapBytes(a, b, 0);
    EXPECT_STREQ(a, "wxyd");
}
