/*
 * Checks CrashSounds, which plays each crash on one of ten sources, five per sample, with a gain
 * from the impulse and a sample and pitch from two random draws. The fixture replaces the random
 * source with scripted, which hands out queued values, and resets it with setRandomSource(nullptr)
 * in TearDown, while AlRecorder captures the OpenAL calls. Every crash that sounds issues stop,
 * rewind, gain, pitch and play on one source, and the voices of each sample are taken in turn. The
 * last test plays on the sources of a loaded SoundBank in a real OpenAL context.
 */
#include "sound/CrashSounds.h"

#include "core/Random.h"
#include "tests/sound/SoundTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <deque>
#include <limits>
#include <vector>

namespace {

// Generator outputs handed out in order; 0 once they run out.
std::deque<int>& script()
{
    // One queue shared by every test; SetUp empties it.
    static std::deque<int> values;
    return values;
}

int scripted()
{
    // Once the queue is empty every draw is 0, which means sample 0 at the lowest pitch.
    if (script().empty())
        return 0;
    const int v = script().front();
    script().pop_front();
    return v;
}

// Draws that make randomInt (2) give sample 1 and randomInt (240) give 239.
constexpr int sampleOne = 16383;
constexpr int highestPitch = 239 * 136;

class CrashSoundsRecorded : public ::testing::Test {
protected:
    void SetUp() override
    {
        script().clear();
        setRandomSource(scripted);
        // The first five names serve sample 0 and the last five sample 1.
        crashes.setSources(names);
        crashes.volume = &volume;
    }
    void TearDown() override { setRandomSource(nullptr); }
    // Sources that were played, in order.
    static std::vector<ALuint> played()
    {
        std::vector<ALuint> out;
        for (const AlCall& c : AlRecorder::calls())
            if (c.op == AlCall::Play)
                out.push_back(c.source);
        return out;
    }

    AlRecorder recorder;
    ALuint names[10] = {20, 21, 22, 23, 24, 30, 31, 32, 33, 34};
    float volume = 0.5f;
    CrashSounds crashes{};
};

TEST_F(CrashSoundsRecorded, GainFollowsTheImpulse)
{
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float impulse;
        bool sounds;
        float gain;
    };
    // Impulses up to 400, NaN and both infinities make no OpenAL call at all. Above 400 the gain
    // is impulse / 12000 x volume, held at volume from 12000 on: 401 gives about 0.0167.
    const Case cases[] = {
        {-5000.0f, false, 0},
        {400.0f, false, 0},
        {401.0f, true, 401.0f / 12000.0f * 0.5f},
        {12000.0f, true, 0.5f},
        {24000.0f, true, 0.5f},
        {std::nanf(""), false, 0},
        {inf, false, 0},
        {-inf, false, 0},
    };
    for (const Case& c : cases) {
        AlRecorder::calls().clear();
        crashes.play(c.impulse);
        if (!c.sounds) {
            EXPECT_TRUE(AlRecorder::calls().empty()) << c.impulse;
            continue;
        }
        // Exactly five calls, the gain being the third.
        ASSERT_EQ(AlRecorder::calls().size(), 5u);
        const AlCall::Op order[] = {AlCall::Stop, AlCall::Rewind, AlCall::Gain, AlCall::Pitch,
                                    AlCall::Play};
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(AlRecorder::calls()[i].op, order[i]);
        EXPECT_EQ(AlRecorder::calls()[2].value, c.gain) << c.impulse;
    }
}

TEST_F(CrashSoundsRecorded, VoicesOfEachSampleAreTakenInTurn)
{
    // Six crashes on sample 0, then two on sample 1: each draws the sample,
    // then the pitch.
    for (int i = 0; i < 6; ++i)
        script().insert(script().end(), {0, 0});
    script().insert(script().end(), {sampleOne, 0, sampleOne, 0});
    for (int i = 0; i < 8; ++i)
        crashes.play(5000.0f);
    // Sample 0 goes through 20 to 24 and wraps to 20, while sample 1 starts at 30 on its own
    // counter.
    EXPECT_EQ(played(), (std::vector<ALuint>{20, 21, 22, 23, 24, 20, 30, 31}));
    EXPECT_EQ(crashes.nextVoice[0], 1);
    EXPECT_EQ(crashes.nextVoice[1], 2);
}

TEST_F(CrashSoundsRecorded, PitchComesFromTheSecondDraw)
{
    struct Case {
        std::vector<int> draws;
        ALuint source;
        float pitch;
    };
    // Pitch is 0.88 plus 0.001 per step of the second draw, so 0 gives 0.88 and 239 gives 1.119.
    // In the last case 32767 is rejected and the next value picks sample 1, so source 30 plays.
    const Case cases[] = {
        {{0, 0}, 20, 0.88f},
        {{0, highestPitch}, 20, static_cast<float>(239 * 0.001 + 0.88f)},
        // A draw beyond the range is thrown away and drawn again.
        {{32767, sampleOne, highestPitch}, 30, static_cast<float>(239 * 0.001 + 0.88f)},
    };
    for (const Case& c : cases) {
        // Both counters are reset so each case plays the first voice of its sample.
        crashes.nextVoice[0] = crashes.nextVoice[1] = 0;
        script().assign(c.draws.begin(), c.draws.end());
        AlRecorder::calls().clear();
        crashes.play(1000.0f);
        EXPECT_EQ(AlRecorder::on(c.source, AlCall::Pitch).at(0).value, c.pitch);
        // Every queued draw was used, and none beyond.
        EXPECT_TRUE(script().empty());
    }
}

TEST_F(CrashSoundsRecorded, SeededPitchesStayInRangeAndBothSamplesSound)
{
    // With the default source seeded by srand, 400 crashes must keep the pitch within 0.88 to
    // 1.119, plus a little float rounding, and give each sample more than 100 plays.
    setRandomSource(nullptr);
    std::srand(1234);
    for (int i = 0; i < 400; ++i)
        crashes.play(2000.0f);
    int perSample[2] = {};
    for (const AlCall& c : AlRecorder::calls()) {
        if (c.op == AlCall::Pitch) {
            EXPECT_GE(c.value, 0.88f);
            EXPECT_LE(c.value, 1.1190001f);
        }
        if (c.op == AlCall::Play)
            ++perSample[c.source >= 30 ? 1 : 0];
    }
    EXPECT_GT(perSample[0], 100);
    EXPECT_GT(perSample[1], 100);
}

TEST(CrashSoundsOpenAl, ACrashPlaysOnTheBankVoice)
{
    AlContext al;
    ASSERT_TRUE(al.ok());
    SoundBank bank{};
    bank.load();  // no sample files here: silent buffers, real sources
    float volume = 0.4f;
    CrashSounds crashes{};
    crashes.setSources(bank.crashSources);
    crashes.volume = &volume;
    // Every draw is 0: sample 0, pitch 0.88, first voice. The gain is 6000 / 12000 x 0.4 = 0.2.
    setRandomSource([] { return 0; });
    crashes.play(6000.0f);
    setRandomSource(nullptr);
    EXPECT_FLOAT_EQ(sourceFloat(bank.crashSources[0], AL_GAIN), 0.2f);
    EXPECT_FLOAT_EQ(sourceFloat(bank.crashSources[0], AL_PITCH), 0.88f);
    // The second voice was not played and keeps OpenAL's default gain of 1.
    EXPECT_FLOAT_EQ(sourceFloat(bank.crashSources[1], AL_GAIN), 1.0f);
}

}  // namespace
