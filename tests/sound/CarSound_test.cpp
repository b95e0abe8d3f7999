/*
 * Checks CarSound, which keeps three looping OpenAL sources, idle, drive and skid, in step with
 * the engine mode, pitch, velocity and skid intensity given to each update. Most tests capture the
 * OpenAL calls per source and operation with AlRecorder and check which loops play, their gains
 * and pitches, and that updates reach OpenAL only once a hundredth of a second has built up. init
 * must come first, with volume pointing at a float that is read again at each use. The last test
 * reads the values back from real sources in an OpenAL context.
 */
#include "sound/CarSound.h"

#include "tests/sound/SoundTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Distinct source names, so the recorded calls can be told apart by source.
constexpr ALuint idle = 4, drive = 8, skid = 1;
const Float2 still{};

class CarSoundRecorded : public ::testing::Test {
protected:
    void SetUp() override
    {
        sound.volume = &volume;
        // Pitch factor 1.25, player 0 of 1. The calls made by init are cleared, so tests see only
        // what their updates do.
        sound.init(idle, drive, 1.25f, skid, 0, 1);
        AlRecorder::calls().clear();
    }
    // One update that is due, in the given mode.
    void step(EngineSoundMode mode, float pitch = 1.2f, const Float2& velocity = still)
    {
        // 0.01 s is the whole interval, so each step is due.
        sound.update(0.01f, mode, pitch, velocity);
    }
    static std::size_t count(ALuint source, AlCall::Op op) { return AlRecorder::on(source, op).size(); }
    static float last(ALuint source, AlCall::Op op)
    {
        const std::vector<AlCall> c = AlRecorder::on(source, op);
        // -1 when the source got no such call, so a missing call fails comparison with any gain or
        // pitch tested here.
        return c.empty() ? -1.0f : c.back().value;
    }

    AlRecorder recorder;
    float volume = 0.8f;
    CarSound sound{};
};

TEST(CarSoundInit, SetsLoopingOffsetsAndGains)
{
    struct Case {
        int player, players;
        float offset;
    };
    // The offsets agree with 32000 x player / players: player 1 of 2 and player 2 of 4 both start
    // at 16000, player 3 of 4 at 24000.
    const Case cases[] = {{0, 1, 0.0f}, {1, 2, 16000.0f}, {3, 4, 24000.0f}, {2, 4, 16000.0f}};
    for (const Case& c : cases) {
        AlRecorder recorder;
        float volume = 0.6f;
        CarSound sound{};
        sound.volume = &volume;
        sound.init(idle, drive, 1.1f, skid, c.player, c.players);
        // init makes all three sources loop from the player's offset but plays none; it sets idle
        // gain 0.5 x volume and drive gain 0.75 x volume, and no pitch.
        for (const ALuint s : {idle, drive, skid}) {
            EXPECT_EQ(AlRecorder::on(s, AlCall::Looping).at(0).value, AL_TRUE);
            EXPECT_EQ(AlRecorder::on(s, AlCall::Offset).at(0).value, c.offset) << c.player;
            EXPECT_EQ(AlRecorder::on(s, AlCall::Play).size(), 0u);
        }
        EXPECT_EQ(AlRecorder::on(idle, AlCall::Gain).at(0).value, 0.5f * volume);
        EXPECT_EQ(AlRecorder::on(drive, AlCall::Gain).at(0).value, 0.75f * volume);
        EXPECT_TRUE(AlRecorder::on(idle, AlCall::Pitch).empty());
        EXPECT_EQ(sound.pitchFactor, 1.1f);
        EXPECT_EQ(sound.interval, 0.01f);
    }
}

TEST_F(CarSoundRecorded, ChangesTheSourcesAtMostEveryHundredthOfASecond)
{
    struct Case {
        const char* what;
        std::vector<float> frames;
        std::vector<int> changedAt;  // frames whose update reached OpenAL
    };
    // Three frames of 0.004 s build up 0.012 s and change on frame 2, then again on frame 5. A
    // 0.05 s frame followed by 0.004 s changes only once, so the surplus of a long frame is not
    // carried into the next update.
    const Case cases[] = {
        {"paused", {0.0f, 0.0f, 0.0f}, {}},
        {"fast frames: every third", {0.004f, 0.004f, 0.004f, 0.004f, 0.004f, 0.004f}, {2, 5}},
        {"one long frame changes once", {0.05f, 0.004f}, {0}},
        {"the interval itself is due", {0.01f, 0.01f}, {0, 1}},
    };
    for (const Case& c : cases) {
        sound = CarSound{};
        sound.volume = &volume;
        sound.init(idle, drive, 1.25f, skid, 0, 1);
        std::vector<int> changed;
        for (std::size_t f = 0; f < c.frames.size(); ++f) {
            AlRecorder::calls().clear();
            sound.update(c.frames[f], EngineStanding, 1.0f, still);
            if (!AlRecorder::calls().empty())
                changed.push_back(static_cast<int>(f));
        }
        EXPECT_EQ(changed, c.changedAt) << c.what;
    }
}

TEST_F(CarSoundRecorded, ChoosesIdleOrDriveFromTheModeHistory)
{
    struct Case {
        const char* what;
        std::vector<EngineSoundMode> modes;
        bool drivePlays;
        float driveGain;  // of the last update, when the drive loop plays
        int wasAccelerating;
    };
    // Driving starts the drive loop at 0.75 gain, and coasting afterwards keeps it at 0.5 gain
    // with wasAccelerating still 1. Standing returns to idle and clears wasAccelerating, so
    // coasting after standing, or from the start, stays on idle.
    const Case cases[] = {
        {"standing", {EngineStanding}, false, 0, 0},
        {"pushed from standstill", {EngineStanding, EngineCoasting}, false, 0, 0},
        {"coasting from the start", {EngineCoasting}, false, 0, 0},
        {"driving", {EngineDriving}, true, 0.75f, 1},
        {"released throttle", {EngineDriving, EngineCoasting, EngineCoasting}, true, 0.5f, 1},
        {"released until it stands", {EngineDriving, EngineCoasting, EngineStanding}, false, 0, 0},
        {"stood, then coasts", {EngineDriving, EngineStanding, EngineCoasting}, false, 0, 0},
    };
    for (const Case& c : cases) {
        sound = CarSound{};
        sound.volume = &volume;
        sound.init(idle, drive, 1.25f, skid, 0, 1);
        for (const EngineSoundMode m : c.modes) {
            AlRecorder::calls().clear();
            step(m);
        }
        EXPECT_EQ(sound.drivePlaying, c.drivePlays ? 1 : 0) << c.what;
        EXPECT_EQ(sound.idlePlaying, c.drivePlays ? 0 : 1) << c.what;
        EXPECT_EQ(sound.wasAccelerating, c.wasAccelerating) << c.what;
        if (c.drivePlays) {
            EXPECT_EQ(last(drive, AlCall::Gain), c.driveGain * volume) << c.what;
            // Drive pitch is the given 1.2 times the pitch factor 1.25, which is 1.5. Gain goes
            // only to the loop that plays.
            EXPECT_EQ(last(drive, AlCall::Pitch), 1.2f * 1.25f) << c.what;
            EXPECT_TRUE(AlRecorder::on(idle, AlCall::Gain).empty()) << c.what;
        } else {
            EXPECT_EQ(last(idle, AlCall::Gain), 0.5f * volume) << c.what;
            EXPECT_TRUE(AlRecorder::on(drive, AlCall::Gain).empty()) << c.what;
        }
    }
}

TEST_F(CarSoundRecorded, StartsAndStopsEachLoopOnlyOnAChange)
{
    // A repeated mode neither restarts nor stops anything; play and stop calls appear only when
    // the loop changes.
    step(EngineStanding);
    step(EngineStanding);
    EXPECT_EQ(count(idle, AlCall::Play), 1u);
    EXPECT_EQ(count(drive, AlCall::Stop), 0u);  // never started, never stopped
    step(EngineDriving);
    step(EngineDriving);
    EXPECT_EQ(count(drive, AlCall::Play), 1u);
    EXPECT_EQ(count(idle, AlCall::Stop), 1u);
    step(EngineStanding);
    EXPECT_EQ(count(idle, AlCall::Play), 2u);
    EXPECT_EQ(count(drive, AlCall::Stop), 1u);
}

TEST_F(CarSoundRecorded, SkidFollowsIntensityAndSpeed)
{
    struct Case {
        float intensity;
        // Components of 0.6 and -0.8 times the speed give a velocity whose length is exactly the
        // speed.
        float speed;  // split over both velocity components
        bool plays;
        float pitch;
    };
    // Zero or negative intensity silences the skid. Otherwise gain is intensity x volume, and
    // pitch rises from 0.8 at speed 6 or below to 1.1 at 24 or above, so speed 15 gives 0.8 + 0.3
    // x 9 / 18 = 0.95.
    const Case cases[] = {
        {0.0f, 10.0f, false, 0},  {-0.5f, 10.0f, false, 0}, {0.5f, 0.0f, true, 0.8f},
        {1.0f, 6.0f, true, 0.8f}, {0.25f, 15.0f, true, 0.95f}, {1.0f, 24.0f, true, 1.1f},
        {0.1f, 60.0f, true, 1.1f},
    };
    for (const Case& c : cases) {
        sound = CarSound{};
        sound.volume = &volume;
        sound.init(idle, drive, 1.25f, skid, 0, 1);
        sound.skidPlaying = 1;  // a stop must show whenever the skid ends
        sound.skidIntensity = c.intensity;
        const Float2 velocity{c.speed * 0.6f, c.speed * -0.8f};
        AlRecorder::calls().clear();
        step(EngineDriving, 1.0f, velocity);
        EXPECT_EQ(sound.skidPlaying, c.plays ? 1 : 0) << c.intensity;
        if (c.plays) {
            EXPECT_EQ(last(skid, AlCall::Gain), c.intensity * volume);
            EXPECT_NEAR(last(skid, AlCall::Pitch), c.pitch, 1e-5f) << c.speed;
            EXPECT_EQ(count(skid, AlCall::Stop), 0u);
        } else {
            EXPECT_EQ(count(skid, AlCall::Stop), 1u);
            EXPECT_EQ(count(skid, AlCall::Gain), 0u);
        }
    }
}

TEST_F(CarSoundRecorded, ReadsTheVolumeAtEachUse)
{
    step(EngineDriving);
    // The gain follows the new volume without another init.
    volume = 0.3f;
    step(EngineDriving);
    EXPECT_EQ(last(drive, AlCall::Gain), 0.75f * 0.3f);
    volume = 0.0f;
    step(EngineStanding);
    EXPECT_EQ(last(idle, AlCall::Gain), 0.0f);
    EXPECT_EQ(sound.idlePlaying, 1);  // silent, yet playing
}

TEST_F(CarSoundRecorded, StopSilencesAllAndTheNextUpdateRestarts)
{
    sound.skidIntensity = 0.5f;
    step(EngineDriving);
    // Half an interval built up before stop, to show that stop keeps it.
    sound.elapsed = 0.005f;
    // stop issues a stop on every source and clears the three playing flags, but keeps elapsed
    // time, wasAccelerating and skid intensity.
    sound.stop();
    for (const ALuint s : {idle, drive, skid})
        EXPECT_EQ(count(s, AlCall::Stop), 1u);
    EXPECT_EQ(sound.idlePlaying + sound.drivePlaying + sound.skidPlaying, 0);
    EXPECT_EQ(sound.elapsed, 0.005f);
    EXPECT_EQ(sound.wasAccelerating, 1);
    EXPECT_EQ(sound.skidIntensity, 0.5f);

    // 0.005 + 0.01 s is due, and with wasAccelerating still 1 coasting goes back to the drive
    // loop; both drive and skid are played a second time.
    step(EngineCoasting);  // still on the drive loop after the pause
    EXPECT_EQ(count(drive, AlCall::Play), 2u);
    EXPECT_EQ(count(skid, AlCall::Play), 2u);
}

TEST(CarSoundOpenAl, SourcesReadBackAsSet)
{
    AlContext al;
    ASSERT_TRUE(al.ok());
    const ALuint i = createSource(0), d = createSource(0), s = createSource(0);
    float volume = 0.5f;
    CarSound sound{};
    sound.volume = &volume;
    // Player 1 of 4 with pitch factor 1.3.
    sound.init(i, d, 1.3f, s, 1, 4);
    EXPECT_EQ(sourceInt(i, AL_LOOPING), AL_TRUE);
    EXPECT_EQ(sourceInt(s, AL_LOOPING), AL_TRUE);
    // Gains are 0.5 x 0.5 for idle and 0.75 x 0.5 for drive.
    EXPECT_FLOAT_EQ(sourceFloat(i, AL_GAIN), 0.25f);
    EXPECT_FLOAT_EQ(sourceFloat(d, AL_GAIN), 0.375f);

    sound.skidIntensity = 0.4f;
    const Float2 velocity{15.0f, 0.0f};
    // 0.02 s is due. Drive pitch is 1.1 x 1.3, skid gain 0.4 x 0.5 and skid pitch 0.95 at speed
    // 15; idle pitch keeps OpenAL's default of 1, since neither init nor update sets it.
    sound.update(0.02f, EngineDriving, 1.1f, velocity);
    EXPECT_FLOAT_EQ(sourceFloat(d, AL_PITCH), 1.1f * 1.3f);
    EXPECT_FLOAT_EQ(sourceFloat(s, AL_GAIN), 0.2f);
    EXPECT_FLOAT_EQ(sourceFloat(s, AL_PITCH), 0.95f);
    EXPECT_FLOAT_EQ(sourceFloat(i, AL_PITCH), 1.0f);
}

}  // namespace
