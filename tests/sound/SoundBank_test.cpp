/*
 * Checks the sound bank from its pure sample helpers up to its OpenAL objects. The seam and remix
 * tables pin exact output values, including the truncation rules. The load tests run in a scratch
 * folder of generated sample files and read back the global soundBuffers and soundSources lists,
 * which record each name in the order it was created, and then query OpenAL for what each buffer
 * and source holds. The play tests use AlRecorder in place of OpenAL to check the order of source
 * calls, and a real context to check that the preview plays.
 */
#include "sound/SoundBank.h"

#include "core/DataFile.h"
#include "tests/sound/SoundTestSupport.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct SeamCase {
    const char* what;
    std::vector<int16_t> in;
    std::vector<int16_t> out;
};

TEST(LoopSeam, BlendsTheEndsTowardEachOther)
{
    // Cases of 0 or 1 value come back unchanged; 3 values all become the middle one; the last two
    // rows pin truncation, toward zero for negatives, and the int16 extremes.
    const SeamCase cases[] = {
        {"nothing to do", {}, {}},
        {"one value is left alone", {42}, {42}},
        {"two values blend each other", {100, 200}, {170, 130}},
        {"three values become the middle one", {9, 500, -7}, {500, 500, 500}},
        {"positive blends truncate down", {0, 10, 1, 0}, {7, 10, 1, 3}},
        {"negative blends truncate toward zero", {5, -1, 0, 5}, {0, -1, 0, 0}},
        {"full range", {0, 32767, -32768, 0}, {13106, 32767, -32768, -13107}},
    };
    for (const SeamCase& c : cases) {
        std::vector<int16_t> v = c.in;
        smoothLoopSeam(v.data(), v.size());
        EXPECT_EQ(v, c.out) << c.what;
    }
}

struct RemixCase {
    const char* what;
    std::vector<int16_t> in;
    bool ok;
    std::vector<int16_t> out;  // of length 6
};

TEST(JingleRemix, LaysTheInputDownTwice)
{
    // The overlap row follows from laying the 4 values at offset 0 and again at offset 2 in a
    // 6-value output: {1, 2, 3+1, 4+2, 3, 4}. Inputs shorter than half the output (2 < 3) or
    // longer than the output (7 > 6) are refused.
    const RemixCase cases[] = {
        {"half length: back to back", {1, 2, 3}, true, {1, 2, 3, 1, 2, 3}},
        {"overlap is summed", {1, 2, 3, 4}, true, {1, 2, 4, 6, 3, 4}},
        {"full length: double amplitude, saturated",
         {30000, -30000, 1, -1, 16384, -16384}, true, {32767, -32768, 2, -2, 32767, -32768}},
        {"too short", {1, 2}, false, {0, 0, 0, 0, 0, 0}},
        {"too long", {1, 2, 3, 4, 5, 6, 7}, false, {0, 0, 0, 0, 0, 0}},
    };
    for (const RemixCase& c : cases) {
        // Filled with 99 so that the all-zero outputs of refused cases show that the output was
        // written.
        std::vector<int16_t> out(6, 99);
        EXPECT_EQ(remixJingle(c.in.data(), c.in.size(), out.data(), out.size()), c.ok) << c.what;
        EXPECT_EQ(out, c.out) << c.what;
    }
}

// Runs a test inside a fresh folder that holds the given sample files.
class SampleFolder {
public:
    // Switches into the new folder, so files written by relative name, and samples loaded by
    // relative name, are the ones in this folder.
    SampleFolder()
    {
        char pattern[] = "/tmp/kavrel-sound-XXXXXX";
        dir_ = mkdtemp(pattern);
        char cwd[4096];
        // When the current directory cannot be read, "." is kept as the place to return to.
        old_ = getcwd(cwd, sizeof cwd) ? cwd : ".";
        if (chdir(dir_.c_str()) != 0)
            ADD_FAILURE() << "cannot enter " << dir_;
    }
    // Returns to the old directory first, then deletes each file that was fully written, so that
    // rmdir, which only removes an empty folder, can succeed.
    ~SampleFolder()
    {
        if (chdir(old_.c_str()) != 0)
            ADD_FAILURE() << "cannot return to " << old_;
        for (const std::string& f : files_)
            std::remove((dir_ + "/" + f).c_str());
        rmdir(dir_.c_str());
    }
    void write(const char* name, std::size_t bytes)
    {
        // Bytes follow i * 7 modulo 256, so the data is not silence; zero bytes create an empty
        // file and skip fwrite.
        std::vector<unsigned char> data(bytes);
        for (std::size_t i = 0; i < bytes; ++i)
            data[i] = static_cast<unsigned char>(i * 7);
        std::FILE* f = std::fopen(name, "wb");
        ASSERT_NE(f, nullptr);
        const std::size_t written = bytes ? std::fwrite(data.data(), 1, bytes, f) : 0;
        std::fclose(f);
        // A failed ASSERT leaves this function early, so only files written in full are recorded
        // for removal.
        ASSERT_EQ(written, bytes);
        files_.push_back(name);
    }

private:
    std::string dir_;
    std::string old_;
    std::vector<std::string> files_;
};

// Members are built in declaration order: the context first, which clears the global name lists,
// then the folder, then the bank. They are destroyed in reverse, so the context deletes the names
// last.
class SoundBankLoad : public ::testing::Test {
protected:
    AlContext al;
    SampleFolder folder;
    SoundBank bank{};
};

TEST_F(SoundBankLoad, FillsTheSlotsInCreationOrder)
{
    ASSERT_TRUE(al.ok());
    folder.write("crash0.raw", 2000);
    folder.write("crash1.raw", 1001);  // the odd byte is no whole value
    folder.write("skid.raw", 600);
    folder.write("laprecord.raw", 2 * jingleLength);
    bank.load();

    // Expected creation order of the four buffers: both crashes, skid, then lap record.
    const std::vector<ALuint> buffers = {bank.crashBuffers[0], bank.crashBuffers[1],
                                         bank.skidBuffer, bank.lapRecordBuffer};
    EXPECT_EQ(soundBuffers, buffers);
    // Expected creation order of all 16 sources: 4 skid, 10 crash, preview, lap record.
    std::vector<ALuint> sources(bank.skidSources, bank.skidSources + 4);
    sources.insert(sources.end(), bank.crashSources, bank.crashSources + 10);
    sources.push_back(bank.previewSource);
    sources.push_back(bank.lapRecordSource);
    EXPECT_EQ(soundSources, sources);
    for (const ALuint name : sources)
        EXPECT_NE(name, 0u);
    // Engine sources stay zero until setEngineBuffers is called.
    for (const ALuint s : bank.idleSources)
        EXPECT_EQ(s, 0u);
    for (const ALuint s : bank.driveSources)
        EXPECT_EQ(s, 0u);

    struct Expect {
        ALuint source, buffer;
    };
    std::vector<Expect> attached;
    for (const ALuint s : bank.skidSources)
        attached.push_back({s, bank.skidBuffer});
    for (int v = 0; v < 10; ++v)
        attached.push_back({bank.crashSources[v], bank.crashBuffers[v / 5]});
    attached.push_back({bank.previewSource, bank.crashBuffers[0]});
    attached.push_back({bank.lapRecordSource, bank.lapRecordBuffer});
    for (const Expect& e : attached) {
        EXPECT_EQ(sourceInt(e.source, AL_BUFFER), static_cast<int>(e.buffer));
        EXPECT_FLOAT_EQ(sourceFloat(e.source, AL_GAIN), 1.0f);
        EXPECT_FLOAT_EQ(sourceFloat(e.source, AL_PITCH), 1.0f);
        EXPECT_EQ(sourceInt(e.source, AL_LOOPING), AL_FALSE);
    }

    struct Format {
        ALuint buffer;
        int size, channels, rate;
    };
    const Format formats[] = {
        {bank.crashBuffers[0], 2000, 1, 22050},
        {bank.crashBuffers[1], 1000, 1, 22050},
        {bank.skidBuffer, 600, 1, 22050},
        {bank.lapRecordBuffer, static_cast<int>(2 * jingleLength), 2, 48000},
    };
    for (const Format& f : formats) {
        EXPECT_EQ(bufferInt(f.buffer, AL_SIZE), f.size);
        EXPECT_EQ(bufferInt(f.buffer, AL_CHANNELS), f.channels);
        EXPECT_EQ(bufferInt(f.buffer, AL_FREQUENCY), f.rate);
    }
}

// crash1.raw is not written at all, crash0.raw is empty, and the jingle is 2 bytes too long. All
// four buffers and 16 sources are still created, each buffer with no data.
TEST_F(SoundBankLoad, MissingOrUnfitSamplesGiveSilentBuffers)
{
    ASSERT_TRUE(al.ok());
    folder.write("crash0.raw", 0);
    folder.write("skid.raw", 3);  // a single value cannot be smoothed
    folder.write("laprecord.raw", 2 * jingleLength + 2);
    bank.load();
    EXPECT_EQ(soundBuffers.size(), 4u);
    EXPECT_EQ(soundSources.size(), 16u);
    for (const ALuint b : soundBuffers)
        EXPECT_EQ(bufferInt(b, AL_SIZE), 0);
}

TEST(SoundBankJingle, AcceptsFilesWithinItsLengthBounds)
{
    struct Case {
        std::size_t bytes;
        int size;
    };
    const int full = static_cast<int>(2 * jingleLength);
    // Files from jingleLength bytes, which is half the output, up to 2 * jingleLength bytes are
    // accepted and always fill the whole buffer; an odd byte is tolerated; files 2 bytes outside
    // either bound give an empty buffer.
    const Case cases[] = {
        {jingleLength - 2, 0},
        {jingleLength, full},
        {jingleLength + 1, full},
        {2 * jingleLength, full},
        {2 * jingleLength + 2, 0},
    };
    for (const Case& c : cases) {
        // Each case gets its own context and folder; the folder is declared second, so it is
        // removed before the context is destroyed.
        AlContext al;
        ASSERT_TRUE(al.ok());
        SampleFolder folder;
        folder.write("laprecord.raw", c.bytes);
        SoundBank bank{};
        bank.load();
        EXPECT_EQ(bufferInt(bank.lapRecordBuffer, AL_SIZE), c.size) << c.bytes << " bytes";
    }
}

TEST(SoundBankNoContext, LeavesEveryNameZero)
{
    // With no AlContext, the lists are cleared here, before and after, so that neighbouring tests
    // see only their own names.
    soundSources.clear();
    soundBuffers.clear();
    SampleFolder folder;
    folder.write("crash0.raw", 100);
    SoundBank bank{};
    bank.load();
    bank.setEngineBuffers(0, 0, 0);
    bank.playPreview(1.0f);
    bank.playLapRecord(1.0f);
    // 16 sources from load plus 2 from setEngineBuffers; the two play calls add none. Every name
    // stays zero because no context is current.
    EXPECT_EQ(soundSources.size(), 18u);
    EXPECT_EQ(soundBuffers.size(), 4u);
    for (const ALuint s : soundSources)
        EXPECT_EQ(s, 0u);
    for (const ALuint b : soundBuffers)
        EXPECT_EQ(b, 0u);
    soundSources.clear();
    soundBuffers.clear();
}

TEST(SoundBankEngines, FirstRaceCreatesSourcesLaterRacesRebind)
{
    AlContext al;
    ASSERT_TRUE(al.ok());
    ALuint buffers[4] = {};
    alGenBuffers(4, buffers);
    SoundBank bank{};

    bank.setEngineBuffers(2, buffers[0], buffers[1]);
    ASSERT_EQ(soundSources.size(), 2u);
    const ALuint idle = bank.idleSources[2];
    const ALuint drive = bank.driveSources[2];
    EXPECT_EQ(soundSources, (std::vector<ALuint>{idle, drive}));
    EXPECT_EQ(sourceInt(idle, AL_BUFFER), static_cast<int>(buffers[0]));
    EXPECT_EQ(sourceInt(drive, AL_BUFFER), static_cast<int>(buffers[1]));

    // A second call for player 2 rebinds the existing sources, and the call for player 4 adds no
    // source either.
    bank.setEngineBuffers(2, buffers[2], buffers[3]);
    bank.setEngineBuffers(4, buffers[0], buffers[1]);
    EXPECT_EQ(soundSources.size(), 2u);
    EXPECT_EQ(bank.idleSources[2], idle);
    EXPECT_EQ(bank.driveSources[2], drive);
    EXPECT_EQ(sourceInt(idle, AL_BUFFER), static_cast<int>(buffers[2]));
    EXPECT_EQ(sourceInt(drive, AL_BUFFER), static_cast<int>(buffers[3]));
    for (int p : {0, 1, 3})
        EXPECT_EQ(bank.idleSources[p] | bank.driveSources[p], 0u);

    // These names are deleted here and the list cleared, so the context's destructor does not
    // delete them a second time; the buffers came from alGenBuffers directly and are not in
    // soundBuffers.
    alDeleteSources(2, soundSources.data());
    soundSources.clear();
    alDeleteBuffers(4, buffers);
}

TEST(SoundBankPlay, PreviewAndJingleRestartFromTheBeginning)
{
    AlRecorder recorder;
    SoundBank bank{};
    // Names are set by hand: no load runs, and the recorder takes every call.
    bank.previewSource = 22;
    bank.lapRecordSource = 26;

    bank.playPreview(0.35f);
    bank.playLapRecord(0.5f);
    const std::vector<AlCall>& calls = AlRecorder::calls();
    ASSERT_EQ(calls.size(), 7u);
    const AlCall::Op order[] = {AlCall::Stop, AlCall::Rewind, AlCall::Gain, AlCall::Play,
                                AlCall::Gain, AlCall::Stop, AlCall::Play};
    for (std::size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i].op, order[i]) << i;
        EXPECT_EQ(calls[i].source, i < 4 ? 22u : 26u) << i;
    }
    EXPECT_EQ(calls[2].value, 0.35f);
    // 0.5 * 0.87 is computed in double and then narrowed, matching the float the recorder holds
    // exactly.
    EXPECT_EQ(calls[4].value, static_cast<float>(0.5f * 0.87));
}

TEST(SoundBankPlay, PreviewPlaysWithItsGainUnderOpenAl)
{
    AlContext al;
    ASSERT_TRUE(al.ok());
    SampleFolder folder;
    // 44100 bytes are 22050 values, one second at 22050 Hz, so the preview is still playing when
    // it is queried.
    folder.write("crash0.raw", 44100);
    SoundBank bank{};
    bank.load();
    bank.playPreview(0.25f);
    EXPECT_EQ(sourceInt(bank.previewSource, AL_SOURCE_STATE), AL_PLAYING);
    EXPECT_FLOAT_EQ(sourceFloat(bank.previewSource, AL_GAIN), 0.25f);
}

}  // namespace
