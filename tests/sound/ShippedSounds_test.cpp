// The sounds the project ships in game.dat, as the sound code takes them.

#include "sound/SoundBank.h"

#include "tests/content/ContentArchive.h"
#include "tests/sound/SoundTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

// Copies the member's bytes one for one into 16-bit values in host byte order; size / 2 rounds
// down, so an odd last byte is dropped, e.g. 1001 bytes give 500 values.
std::vector<int16_t> values(const std::string& name)
{
    const std::vector<uint8_t> bytes = content::binaryMember(name);
    std::vector<int16_t> v(bytes.size() / 2);
    // The guard keeps a possibly null data() pointer away from memcpy when the member is empty,
    // which the language leaves undefined even for zero bytes.
    if (!v.empty())
        std::memcpy(v.data(), bytes.data(), v.size() * 2);
    return v;
}

TEST(ShippedSounds, TheSampleBankLoadsThemAll)
{
    ASSERT_TRUE(content::useGameArchive());
    AlContext al;
    ASSERT_TRUE(al.ok());
    SoundBank bank{};
    bank.load();
    for (const ALuint b : {bank.crashBuffers[0], bank.crashBuffers[1], bank.skidBuffer})
        EXPECT_GT(bufferInt(b, AL_SIZE), 0);
    EXPECT_EQ(bufferInt(bank.lapRecordBuffer, AL_SIZE), static_cast<int>(2 * jingleLength));
    for (const content::CarLine& car : content::carLines())
        for (const std::string& name : {car.idle, car.drive})
            EXPECT_GT(bufferInt(loadMonoSample(name.c_str(), true), AL_SIZE), 0) << name;
}

TEST(ShippedSounds, LoopsWrapSmoothlyAndHoldEveryPlayersStart)
{
    ASSERT_TRUE(content::useGameArchive());
    std::vector<std::string> loops = {"skid.raw"};
    for (const content::CarLine& car : content::carLines()) {
        loops.push_back(car.idle);
        loops.push_back(car.drive);
    }
    std::set<std::vector<int16_t>> distinct;
    for (const std::string& name : loops) {
        const std::vector<int16_t> v = values(name);
        // The fourth player's loops start 24000 values in.
        ASSERT_GT(v.size(), 24000u) << name;
        // Seamless before any smoothing: the wrap is no wider than a step inside.
        int widest = 0;
        // The widest jump between neighbours sets the bar for the wrap: for {0, 10, 4, 0} it is
        // 10, and the wrap |0 - 0| = 0 passes.
        for (std::size_t i = 1; i < v.size(); ++i)
            widest = std::max(widest, std::abs(v[i] - v[i - 1]));
        EXPECT_LE(std::abs(v.front() - v.back()), widest) << name << ": the loop jumps";
        // The set compares whole sample vectors, so any two identical loops collapse into one
        // entry and the count below falls short.
        distinct.insert(v);
    }
    EXPECT_EQ(distinct.size(), loops.size()) << "every engine sounds its own";

    for (const char* name : {"crash0.raw", "crash1.raw"}) {
        const std::vector<int16_t> v = values(name);
        ASSERT_FALSE(v.empty()) << name;
        // Both crash samples must begin and end within 500 of zero.
        EXPECT_LT(std::abs(v.front()), 500) << name << " clicks at its start";
        EXPECT_LT(std::abs(v.back()), 500) << name << " clicks at its end";
    }
}

}  // namespace
