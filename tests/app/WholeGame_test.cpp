// The whole game played as a player plays it: the real executable on the
// generated game.dat, in an X server of its own, with a temporary HOME and
// OpenAL Soft writing its mix to a wave file. Each session goes from the main
// menu through the race set-up, the countdown and some driving to the pause
// menu, back to the menus, the best-laps table and out, taking screenshots on
// the way; the wave file tells what was heard when.
#include "tests/content/ContentArchive.h"
#include "tests/support/GameProcess.h"
#include "tests/support/OwnXServer.h"
#include "tests/support/TempHome.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

// Under the sanitizers everything runs several times slower; the waits grow.
#if defined(__SANITIZE_ADDRESS__)
#define WHOLE_GAME_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define WHOLE_GAME_SANITIZED 1
#endif
#endif
#ifndef WHOLE_GAME_SANITIZED
#define WHOLE_GAME_SANITIZED 0
#endif

namespace {

using Clock = std::chrono::steady_clock;

constexpr double slowdown = WHOLE_GAME_SANITIZED ? 6.0 : 1.0;

// Levels as RMS of samples scaled to -1..1. The mixer writes exact zeros
// when nothing plays; an engine at the game's full volume is far above both.
constexpr double silentBelow = 1e-4;
constexpr double audibleAbove = 0.01;

uint32_t le32(const unsigned char* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint16_t le16(const unsigned char* p)
{
    return uint16_t(p[0] | p[1] << 8);
}

// The wave file as it grows: the format from its header, then the mean
// square of every 10 ms of samples (all channels), read on as the mixer
// writes. Times are seconds of audio from the file's start; the writer
// keeps pace with the wall clock.
class WaveWatch {
public:
    WaveWatch() = default;
    ~WaveWatch()
    {
        if (file_)
            std::fclose(file_);
    }
    WaveWatch(const WaveWatch&) = delete;
    WaveWatch& operator=(const WaveWatch&) = delete;

    void watch(const std::string& path) { path_ = path; }
    // Reads what has been written since the last call.
    void update()
    {
        if (!file_ && !(file_ = std::fopen(path_.c_str(), "rb")))
            return;
        if (!format_ && !readHeader())
            return;
        unsigned char buffer[1 << 16];
        for (;;) {
            std::clearerr(file_);
            const size_t want = sizeof buffer - sizeof buffer % frameBytes_;
            const size_t got = std::fread(buffer, 1, want, file_);
            if (got == 0)
                break;
            pending_.insert(pending_.end(), buffer, buffer + got);
            const size_t frames = pending_.size() / frameBytes_;
            for (size_t f = 0; f < frames; ++f) {
                const unsigned char* p = pending_.data() + f * frameBytes_;
                for (unsigned c = 0; c < channels_; ++c) {
                    const double v = sample(p + c * (bits_ / 8));
                    sum_ += v * v;
                }
                if (++inBlock_ == blockFrames_) {
                    blocks_.push_back(sum_ / (double(blockFrames_) * channels_));
                    sum_ = 0.0;
                    inBlock_ = 0;
                }
            }
            pending_.erase(pending_.begin(), pending_.begin() + long(frames * frameBytes_));
        }
    }

    bool started() const { return format_ != 0; }
    std::string formatText() const
    {
        return "format " + std::to_string(format_) + ", " + std::to_string(bits_) + " bits, "
            + std::to_string(channels_) + " channels, " + std::to_string(rate_) + " Hz";
    }
    double seconds() const { return double(blocks_.size()) * blockSeconds; }

    // RMS over [from, to) seconds; 0 for an empty span.
    double rms(double from, double to) const
    {
        const auto [a, b] = span(from, to);
        double s = 0.0;
        for (size_t i = a; i < b; ++i)
            s += blocks_[i];
        return b > a ? std::sqrt(s / double(b - a)) : 0.0;
    }
    // Loudest and quietest quarter second within the span.
    double loudest(double from, double to) const { return extreme(from, to, true); }
    double quietest(double from, double to) const { return extreme(from, to, false); }
    // Start of the first 10 ms at or after `from` louder than `level`; -1 if none.
    double firstAbove(double level, double from = 0.0) const
    {
        for (size_t i = span(from, seconds()).first; i < blocks_.size(); ++i)
            if (std::sqrt(blocks_[i]) > level)
                return double(i) * blockSeconds;
        return -1.0;
    }

private:
    static constexpr double blockSeconds = 0.01;

    bool readHeader()
    {
        // RIFF, WAVE, then chunks up to "data"; read in one go once all are there.
        std::vector<unsigned char> head(4096);
        std::rewind(file_);
        const size_t got = std::fread(head.data(), 1, head.size(), file_);
        if (got < 12 || std::memcmp(head.data(), "RIFF", 4) != 0 || std::memcmp(head.data() + 8, "WAVE", 4) != 0)
            return false;
        size_t at = 12;
        unsigned tag = 0;
        while (at + 8 <= got) {
            const uint32_t size = le32(&head[at + 4]);
            if (std::memcmp(&head[at], "fmt ", 4) == 0) {
                if (at + 8 + 16 > got)
                    return false;
                const unsigned char* f = &head[at + 8];
                tag = le16(f);
                channels_ = le16(f + 2);
                rate_ = le32(f + 4);
                bits_ = le16(f + 14);
                if (tag == 0xFFFE && size >= 40 && at + 8 + 26 <= got)
                    tag = le16(f + 24);  // the sub-format's first two bytes
            } else if (std::memcmp(&head[at], "data", 4) == 0) {
                if (tag == 0 || channels_ == 0 || rate_ == 0 || (bits_ != 8 && bits_ != 16 && bits_ != 32))
                    return false;
                format_ = tag;
                frameBytes_ = channels_ * (bits_ / 8);
                blockFrames_ = std::max(1u, unsigned(rate_ * blockSeconds));
                std::fseek(file_, long(at + 8), SEEK_SET);
                return true;
            }
            at += 8 + size + (size & 1);
        }
        std::rewind(file_);
        return false;
    }

    double sample(const unsigned char* p) const
    {
        if (format_ == 3 && bits_ == 32) {
            float f;
            std::memcpy(&f, p, 4);
            return double(f);
        }
        if (bits_ == 8)
            return (double(p[0]) - 128.0) / 128.0;
        if (bits_ == 16)
            return double(int16_t(le16(p))) / 32768.0;
        return double(int32_t(le32(p))) / 2147483648.0;
    }

    std::pair<size_t, size_t> span(double from, double to) const
    {
        const auto index = [this](double t) {
            const double i = std::floor(t / blockSeconds + 0.5);
            return i <= 0.0 ? size_t(0) : std::min(blocks_.size(), size_t(i));
        };
        const size_t a = index(from);
        return {a, std::max(a, index(to))};
    }

    double extreme(double from, double to, bool loudest) const
    {
        double result = loudest ? 0.0 : 1e9;
        bool any = false;
        for (double t = from; t + 0.25 <= to + 1e-9; t += 0.125) {
            const double r = rms(t, t + 0.25);
            result = loudest ? std::max(result, r) : std::min(result, r);
            any = true;
        }
        return any ? result : (loudest ? 0.0 : -1.0);
    }

    std::string path_;
    FILE* file_ = nullptr;
    unsigned format_ = 0, channels_ = 0, bits_ = 0, rate_ = 0;
    unsigned frameBytes_ = 0, blockFrames_ = 0, inBlock_ = 0;
    double sum_ = 0.0;
    std::vector<unsigned char> pending_;
    std::vector<double> blocks_;
};

// An uncompressed 24-bit TGA as the game writes it.
struct Shot {
    int width = 0, height = 0;
    std::vector<unsigned char> bgr;

    static Shot read(const std::string& path)
    {
        Shot shot;
        const std::string data = TempHome::readFile(path);
        if (data.size() < 18 || data[2] != 2 || data[16] != 24)
            return shot;
        const auto* h = reinterpret_cast<const unsigned char*>(data.data());
        const int w = le16(h + 12), ht = le16(h + 14);
        if (data.size() != 18 + size_t(w) * size_t(ht) * 3 + size_t(h[0]))
            return shot;
        shot.width = w;
        shot.height = ht;
        shot.bgr.assign(data.begin() + 18 + h[0], data.end());
        return shot;
    }
    bool ok() const { return width > 0 && height > 0; }

    size_t colours() const
    {
        std::vector<uint32_t> all;
        all.reserve(bgr.size() / 3);
        for (size_t i = 0; i + 2 < bgr.size(); i += 3)
            all.push_back(uint32_t(bgr[i]) | uint32_t(bgr[i + 1]) << 8 | uint32_t(bgr[i + 2]) << 16);
        std::sort(all.begin(), all.end());
        return size_t(std::unique(all.begin(), all.end()) - all.begin());
    }
    double brightness() const
    {
        double s = 0.0;
        for (size_t i = 0; i + 2 < bgr.size(); i += 3)
            s += 0.114 * bgr[i] + 0.587 * bgr[i + 1] + 0.299 * bgr[i + 2];
        return bgr.empty() ? 0.0 : s / double(bgr.size() / 3);
    }
    // Mean absolute difference per channel, 0 to 255; 255 for other sizes.
    double difference(const Shot& other) const
    {
        if (other.bgr.size() != bgr.size() || bgr.empty())
            return 255.0;
        double s = 0.0;
        for (size_t i = 0; i < bgr.size(); ++i)
            s += std::abs(int(bgr[i]) - int(other.bgr[i]));
        return s / double(bgr.size());
    }
};

std::string describeShot(const Shot& s)
{
    char text[128];
    std::snprintf(text, sizeof text, "%dx%d, %zu colours, brightness %.1f", s.width, s.height, s.colours(),
                  s.brightness());
    return text;
}

// A lap-record file as the game writes it: header, sample count, samples.
std::string lapRecordBytes(uint32_t magic, int32_t track, uint32_t reversed, uint32_t car, uint32_t paint,
                           float seconds, int32_t count, const std::vector<float>& samples)
{
    std::string out;
    const auto put = [&out](uint32_t v) {
        for (int k = 0; k < 4; ++k)
            out.push_back(char((v >> (8 * k)) & 0xff));
    };
    const auto putFloat = [&put](float f) {
        uint32_t v;
        std::memcpy(&v, &f, 4);
        put(v);
    };
    put(magic);
    put(uint32_t(track));
    put(reversed);
    put(car);
    put(paint);
    putFloat(seconds);
    put(uint32_t(count));
    for (const float f : samples)
        putFloat(f);
    return out;
}

// Ghost samples round the first track: its centre line from the content
// generator, one sample every 2 m (20 m/s at ten samples a second).
std::vector<float> ghostLap(int& count)
{
    std::vector<float> samples;
    count = 0;
    std::vector<std::pair<float, float>> line;
    if (content::useGameArchive()) {
        const std::vector<content::MapLine> maps = content::mapLines();
        if (!maps.empty() && !maps[0].model.empty()) {
            const std::string stem = maps[0].model.substr(0, maps[0].model.rfind('.'));
            if (FILE* f = std::fopen((KAVREL_BUILD_DIR "/content/fixtures/" + stem + ".path").c_str(), "r")) {
                char text[256];
                float a, b, w;
                while (std::fgets(text, sizeof text, f))
                    if (text[0] != '#' && std::sscanf(text, "%f %f %f", &a, &b, &w) == 3)
                        line.emplace_back(a, b);
                std::fclose(f);
            }
        }
    }
    if (line.size() < 2)  // a straight run from the origin then
        line = {{0.0f, 0.0f}, {400.0f, 0.0f}};
    for (size_t i = 0; i + 1 < line.size() && count < 1800; ++i) {
        const float da = line[i + 1].first - line[i].first, db = line[i + 1].second - line[i].second;
        const float length = std::sqrt(da * da + db * db);
        const float heading = std::atan2(db, da);
        for (float d = 0.0f; d < length && count < 1800; d += 2.0f, ++count) {
            samples.push_back(line[i].first + da * d / length);
            samples.push_back(line[i].second + db * d / length);
            samples.push_back(heading);
            samples.push_back(0.0f);
        }
    }
    return samples;
}

size_t carCount()
{
    return content::useGameArchive() ? content::carLines().size() : 3;
}

class WholeGame : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(x.ok()) << x.error();
        workDir = home.root() + "/run";
        ASSERT_EQ(0, mkdir(workDir.c_str(), 0755));
        ASSERT_EQ(0, symlink(KAVREL_BUILD_DIR "/game.dat", (workDir + "/game.dat").c_str()));
        wavePath = home.root() + "/mix.wav";
        wave.watch(wavePath);
        configPath = home.root() + "/alsoft.conf";
        ASSERT_TRUE(TempHome::writeFile(configPath, "[general]\ndrivers=wave\n[wave]\nfile=" + wavePath + "\n"));
        const std::string folder = home.gameFolder();
        for (size_t i = home.root().size() + 1; i <= folder.size(); ++i)
            if (i == folder.size() || folder[i] == '/')
                mkdir(folder.substr(0, i).c_str(), 0755);
    }

    std::string shotPath(int n) const
    {
        char name[32];
        std::snprintf(name, sizeof name, "/kavrel-scr%.3d.tga", n);
        return home.root() + "/Pictures" + name;
    }
    std::string userFile(const std::string& name) const { return home.gameFolder() + "/" + name; }

    struct Options {
        int players = 1;
        // Runs between two visits of the best-laps table, when set; the
        // second visit is shot 4.
        std::function<void()> betweenBestLaps;
    };

    // What a session saw: the screenshots and the wave times (seconds into
    // the wave file) of its steps.
    struct Seen {
        Shot race, pause, menu, bestLaps, bestLapsAgain;
        double go = 0, raceSound = 0, accelerateDown = 0, accelerateUp = 0, pauseShown = 0, quitToMenu = 0,
               end = 0;
    };

    // Polls until `done` holds; false when the game ends first or time runs out.
    bool waitFor(GameProcess& game, double seconds, const std::function<bool()>& done)
    {
        const auto deadline = Clock::now() + std::chrono::duration<double>(seconds * slowdown);
        for (;;) {
            wave.update();
            if (done())
                return true;
            if (!game.running() || Clock::now() >= deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    // F12, then the shot once it has been written whole.
    bool shoot(GameProcess& game, const std::string& window, int n, Shot& out, const char* keysBefore = "")
    {
        const std::string keys = std::string(keysBefore) + (keysBefore[0] ? " " : "") + "F12";
        if (!game.key(window, keys))
            return false;
        return waitFor(game, 60, [&] { return (out = Shot::read(shotPath(n))).ok(); });
    }

    // The session; fatal failures stop it, the caller checks what it saw.
    void play(const Options& options, Seen& seen)
    {
        GameProcess game(x, workDir, {"--skip-settings"},
                         {{"ALSOFT_CONF", configPath}, {"ALSOFT_DRIVERS", "wave"}, {"LIBGL_ALWAYS_SOFTWARE", "1"}});
        const std::string window = game.window(GameProcess::gameCaption, 60 * slowdown);
        ASSERT_FALSE(window.empty()) << game.describe();

        // 1. The main menu, in silence for a while; then Race, the player
        //    count, "GO!".
        ASSERT_TRUE(waitFor(game, 60, [&] { return wave.seconds() >= 1.5; }))
            << "the wave output did not run: " << game.describe();
        seen.go = wave.seconds();
        const char* setup = options.players == 2 ? "Return Left Right Up Return" : "Return Left Up Return";
        ASSERT_TRUE(game.key(window, setup)) << game.describe();

        // 2. The race: its engines idle from the first race frame. The
        //    accelerate key is pressed once the race runs (a key held from
        //    the menus would not count) and held through the countdown and
        //    five seconds of driving.
        ASSERT_TRUE(waitFor(game, 120, [&] { return wave.firstAbove(audibleAbove) >= 0.0; }))
            << "no engine heard after the race was started: " << game.describe();
        seen.raceSound = wave.firstAbove(audibleAbove);
        seen.accelerateDown = wave.seconds();
        ASSERT_TRUE(game.keyDown(window, "Up")) << game.describe();
        const double until = std::max(seen.accelerateDown, seen.raceSound + 6.0) + 5.0;
        ASSERT_TRUE(waitFor(game, 60, [&] { return wave.seconds() >= until; })) << game.describe();
        seen.accelerateUp = wave.seconds();
        ASSERT_TRUE(game.keyUp(window, "Up")) << game.describe();
        ASSERT_TRUE(shoot(game, window, 0, seen.race)) << "race shot: " << game.describe();

        // 3. The pause menu, shot once it shows; a while in it, then "Quit
        //    to Menu" (Up from "Restart Race") and a shot of the main menu.
        ASSERT_TRUE(shoot(game, window, 1, seen.pause, "Escape")) << "pause shot: " << game.describe();
        seen.pauseShown = wave.seconds();
        ASSERT_TRUE(waitFor(game, 60, [&] { return wave.seconds() >= seen.pauseShown + 1.5; }))
            << game.describe();
        seen.quitToMenu = wave.seconds();
        ASSERT_TRUE(shoot(game, window, 2, seen.menu, "Up Return")) << "menu shot: " << game.describe();

        // "Best Laps" (Escape selects "Quit", one up from it), shot, and
        // back; optionally a second visit after a change to the record files.
        // The same key twice in a row is avoided: keys sent to the window
        // carry no time, and SDL takes a release followed by a press of the
        // same key as key repeat and drops the second press.
        ASSERT_TRUE(shoot(game, window, 3, seen.bestLaps, "Escape Up Return")) << game.describe();
        if (options.betweenBestLaps) {
            ASSERT_TRUE(game.key(window, "Escape")) << game.describe();
            options.betweenBestLaps();
            ASSERT_TRUE(shoot(game, window, 4, seen.bestLapsAgain, "Return")) << game.describe();
        }
        // Back to "Best Laps", down to "Quit", confirmed. The window may go
        // before the last key is let go, which xdotool reports as a failure.
        game.key(window, "Escape Down Return");
        const int status = game.wait(60 * slowdown);
        wave.update();
        seen.end = wave.seconds();
        EXPECT_EQ(0, status) << game.describe();
        EXPECT_EQ("", game.errors());
    }

    // The checks every session shares.
    void checkSession(const Seen& seen, int players)
    {
        SCOPED_TRACE(wave.formatText());
        // Silent in the menus before the race; the first sound comes after "GO!".
        EXPECT_LT(wave.loudest(0.05, seen.go), silentBelow) << "before the race, up to " << seen.go << " s";
        EXPECT_GE(seen.raceSound, seen.go - 0.05);
        // The engine all the time the accelerate key is held in the race.
        const double from = std::max(seen.accelerateDown, seen.raceSound + 6.0) + 0.5;
        EXPECT_GT(wave.quietest(from, seen.accelerateUp), audibleAbove)
            << "accelerating from " << from << " to " << seen.accelerateUp << " s";
        EXPECT_GT(wave.rms(from, seen.accelerateUp), 30 * silentBelow);
        // Silent from the moment the pause menu shows, and on in the menus.
        EXPECT_LT(wave.loudest(seen.pauseShown + 0.1, seen.quitToMenu), silentBelow)
            << "paused from " << seen.pauseShown << " to " << seen.quitToMenu << " s";
        EXPECT_LT(wave.loudest(seen.quitToMenu + 0.3, seen.end - 0.1), silentBelow) << "back in the menus";

        // A race frame full of colours; the pause menu dims it; the menu is neither.
        ASSERT_TRUE(seen.race.ok() && seen.pause.ok() && seen.menu.ok());
        EXPECT_GT(seen.race.colours(), 2000u) << describeShot(seen.race);
        EXPECT_LT(seen.pause.brightness(), 0.6 * seen.race.brightness())
            << describeShot(seen.race) << " / " << describeShot(seen.pause);
        EXPECT_GT(seen.menu.difference(seen.race), 10.0) << describeShot(seen.menu);
        EXPECT_GT(seen.menu.difference(seen.pause), 10.0) << describeShot(seen.menu);

        // The session's choices are written at the end.
        const std::string settings = TempHome::readFile(userFile("settings.dat"));
        const size_t at = settings.find("\nlast_players ");
        ASSERT_NE(std::string::npos, at) << settings;
        EXPECT_EQ(players, std::atoi(settings.c_str() + at + 14)) << settings;
    }

    TempHome home;
    const OwnXServer x;
    std::string workDir, wavePath, configPath;
    WaveWatch wave;
};

TEST_F(WholeGame, OnePlayerSessionIsHeardAndShownAndRemembered)
{
    Seen seen;
    ASSERT_NO_FATAL_FAILURE(play({}, seen));
    checkSession(seen, 1);
}

TEST_F(WholeGame, TwoPlayerSession)
{
    Seen seen;
    Options options;
    options.players = 2;
    ASSERT_NO_FATAL_FAILURE(play(options, seen));
    checkSession(seen, 2);
}

// A record for the first track and direction: the race loads it for the
// ghost, the table shows it; taking it away empties its row again.
TEST_F(WholeGame, HandWrittenLapRecordDrivesTheGhostAndTheTable)
{
    int count = 0;
    const std::vector<float> samples = ghostLap(count);
    ASSERT_GE(count, 100);
    const std::string record = lapRecordBytes(104, 0, 0, 0, 0, float(count) * 0.1f, count, samples);
    ASSERT_TRUE(TempHome::writeFile(userFile("speedway.kvr"), record));

    Seen seen;
    Options options;
    std::string afterRace;
    options.betweenBestLaps = [&] {
        afterRace = TempHome::readFile(userFile("speedway.kvr"));
        std::remove(userFile("speedway.kvr").c_str());
    };
    ASSERT_NO_FATAL_FAILURE(play(options, seen));
    checkSession(seen, 1);
    EXPECT_TRUE(afterRace == record) << "a few seconds of driving do not beat the record";
    ASSERT_TRUE(seen.bestLaps.ok() && seen.bestLapsAgain.ok());
    EXPECT_GT(seen.bestLaps.difference(seen.bestLapsAgain), 0.0) << "the table showed the record";
}

// Damaged records for every track and direction, each rejected where it is
// read, and the game goes on. The table reads headers only, so a record
// whose samples are cut short still shows there, while the race finds no
// ghost in it; a good file put in place of a damaged one later shows up.
TEST_F(WholeGame, DamagedLapRecordsAreIgnored)
{
    int count = 0;
    const std::vector<float> samples = ghostLap(count);
    const std::string good = lapRecordBytes(104, 0, 0, 0, 0, float(count) * 0.1f, count, samples);
    const std::string goodReversed = lapRecordBytes(104, 0, 1, 0, 0, 60.0f, 0, {});
    const uint32_t missingCar = uint32_t(carCount());
    std::string garbage;
    for (int i = 0; i < 700; ++i)
        garbage.push_back(char((i * 7919 + 13) & 0xff));
    const float nan = std::nanf("");
    const struct {
        const char* name;
        std::string bytes;
    } files[] = {
        {"speedway.kvr", good.substr(0, good.size() / 2)},   // the race's: samples cut short
        {"speedway-rev.kvr", goodReversed.substr(0, 13)},    // header cut short
        {"boulevard.kvr", garbage},
        {"boulevard-rev.kvr", lapRecordBytes(104, 1, 1, missingCar, 0, 60.0f, 0, {})},
        {"suburb.kvr", lapRecordBytes(104, 2, 0, 0, 0, 60.0f, 1801, samples)},  // count too large
        {"suburb-rev.kvr", lapRecordBytes(104, 2, 1, 0, 0, nan, 0, {})},
        {"ironworks.kvr", ""},
        {"ironworks-rev.kvr", lapRecordBytes(104, 3, 1, 0, 0xffffffffu, 60.0f, 0, {})},
    };
    for (const auto& f : files)
        ASSERT_TRUE(TempHome::writeFile(userFile(f.name), f.bytes));

    Seen seen;
    Options options;
    options.betweenBestLaps = [&] { ASSERT_TRUE(TempHome::writeFile(userFile("speedway-rev.kvr"), goodReversed)); };
    ASSERT_NO_FATAL_FAILURE(play(options, seen));
    checkSession(seen, 1);
    ASSERT_TRUE(seen.bestLaps.ok() && seen.bestLapsAgain.ok());
    EXPECT_GT(seen.bestLaps.difference(seen.bestLapsAgain), 0.0) << "the cut header showed no lap, the good file does";
    // The damaged files are left as they were.
    for (const auto& f : files) {
        if (std::string(f.name) != "speedway-rev.kvr") {
            EXPECT_TRUE(TempHome::readFile(userFile(f.name)) == f.bytes) << f.name;
        }
    }
}

}  // namespace
