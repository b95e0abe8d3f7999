#include "frontend/BestLaps.h"

#include "race/Game.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Least significant byte first. For example, 0x01020304 becomes the bytes 04 03 02 01.
void put32(std::string& out, uint32_t v)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(char((v >> shift) & 0xff));
}

struct Header {
    // Magic 104 is accepted. A file with 103 shows nothing.
    uint32_t magic = 104;
    int32_t track = 0;
    uint32_t reversed = 0;
    uint32_t car = 0;
    uint32_t paint = 0;
    float seconds = 65.5f;
};

// A record file as the game writes it, with no ghost samples.
std::string recordFile(const Header& h)
{
    std::string out;
    put32(out, h.magic);
    put32(out, uint32_t(h.track));
    put32(out, h.reversed);
    put32(out, h.car);
    put32(out, h.paint);
    uint32_t bits;
    // The float's bits are copied out so they can be written as a plain word.
    std::memcpy(&bits, &h.seconds, sizeof bits);
    put32(out, bits);
    put32(out, 0);
    return out;
}

// Only four stems, so write and remove accept track indices 0 to 3.
const char* const stems[] = {"speedway", "boulevard", "suburb", "ironworks"};

class BestLapsTest : public testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(home.gameFolder());
        for (int i = 0; i < 5; ++i) {
            MapDef map;
            std::snprintf(map.displayName, sizeof map.displayName, "Track%d", i);
            maps.push_back(map);
        }
        cars.resize(2);
        std::strcpy(cars[0].displayName, "Roadster");
        std::strcpy(cars[1].displayName, "Coupe");
        for (int c = 0; c < 2; ++c) {
            cars[size_t(c)].paints.resize(2);
            cars[size_t(c)].paintCount = 2;
            for (int p = 0; p < 2; ++p) {
                const float colour[4] = {0.1f * float(c + 1), 0.2f * float(p + 1), 0.9f, 1.0f};
                std::copy(colour, colour + 4, cars[size_t(c)].paints[size_t(p)].colour);
            }
        }
        const float white[4] = {1, 1, 1, 1};
        for (TextBlock* block : {&carsText, &timesText}) {
            block->init(40, 10, 2.0f, 0, -1, font, white);
            block->setText(0, "old\nold\nold\nold\nold\nold\nold\nold\nbeyond\nbeyond");
        }
    }

    void write(int track, bool reversed, const std::string& bytes)
    {
        // A name is the game folder, the stem, "-rev" when reversed, and ".kvr".
        const std::string name = home.gameFolder() + "/" + stems[track] + (reversed ? "-rev" : "") + ".kvr";
        ASSERT_TRUE(TempHome::writeFile(name, bytes));
    }

    void remove(int track, bool reversed)
    {
        std::filesystem::remove(home.gameFolder() + "/" + stems[track] + (reversed ? "-rev" : "") + ".kvr");
    }

    std::vector<std::string> column(const TextBlock& block) const
    {
        std::vector<std::string> out;
        for (uint32_t line = 0; line < block.lineCount; ++line)
            out.push_back(block.lineText(line));
        return out;
    }

    // Expected times come from formatRaceTime itself, so the assertions do not depend on its
    // format.
    static std::string time(float seconds) { return formatRaceTime(seconds); }

    TempHome home;
    Font font{};
    std::vector<MapDef> maps;
    std::vector<CarDef> cars;
    TextBlock carsText{};
    TextBlock timesText{};
};

}  // namespace

TEST_F(BestLapsTest, ShowsValidRecordsAndEmptiesTheRest)
{
    Header h;
    // Track 0: a regular record only.
    h.car = 1;
    h.paint = 1;
    write(0, false, recordFile(h));
    // Track 1: a foreign file and a lap under ten seconds.
    Header foreign = h;
    foreign.magic = 103;
    foreign.track = 1;
    write(1, false, recordFile(foreign));
    Header tooFast = h;
    tooFast.track = 1;
    tooFast.reversed = 1;
    tooFast.seconds = 9.99f;
    write(1, true, recordFile(tooFast));
    // Track 2: a header cut short, and the other direction's record under this name.
    write(2, false, recordFile(Header{2, 0, 0, 0, 0, 80.0f}).substr(0, 20));
    write(2, true, recordFile(Header{104, 2, 0, 0, 0, 80.0f}));
    // Track 3: a car the catalogue lacks, and a good reversed record.
    write(3, false, recordFile(Header{104, 3, 0, 2, 0, 80.0f}));
    write(3, true, recordFile(Header{104, 3, 1, 0, 0, 123.25f}));

    fillBestLaps(maps, cars, carsText, timesText);

    const std::vector<std::string> expectedCars = {"Coupe", "", "", "", "", "", "", "Roadster", "beyond", "beyond"};
    const std::vector<std::string> expectedTimes = {time(65.5f), "", "", "", "", "", "", time(123.25f),
                                                    "beyond", "beyond"};
    EXPECT_EQ(column(carsText), expectedCars);
    EXPECT_EQ(column(timesText), expectedTimes);
    // A line's colour is the paint the record names. Here that is car 1, paint 1.
    const float* coupe = carsText.lineColour(0);
    EXPECT_EQ(std::vector<float>(coupe, coupe + 4), std::vector<float>(cars[1].paints[1].colour, cars[1].paints[1].colour + 4));
    const float* roadster = carsText.lineColour(7);
    EXPECT_EQ(std::vector<float>(roadster, roadster + 4),
              std::vector<float>(cars[0].paints[0].colour, cars[0].paints[0].colour + 4));
}

TEST_F(BestLapsTest, RecordsOutsideTheCataloguesShowAsNone)
{
    struct Case { const char* what; uint32_t car, paint; };
    const Case cases[] = {
        {"car past the catalogue", 2, 0},
        {"paint past that car's paints", 0, 2},
        {"paint the file format allows but the car lacks", 1, 3},
    };
    for (const Case& c : cases) {
        write(0, false, recordFile(Header{104, 0, 0, c.car, c.paint, 70.0f}));
        fillBestLaps(maps, cars, carsText, timesText);
        EXPECT_STREQ(carsText.lineText(0), "") << c.what;
        EXPECT_STREQ(timesText.lineText(0), "") << c.what;
    }
}

TEST_F(BestLapsTest, ReadsTheFilesAgainOnEveryVisit)
{
    write(0, false, recordFile(Header{104, 0, 0, 0, 0, 70.0f}));
    fillBestLaps(maps, cars, carsText, timesText);
    EXPECT_STREQ(carsText.lineText(0), "Roadster");
    EXPECT_STREQ(carsText.lineText(2), "");

    // A race in between: track 0's record went, track 1 got one.
    remove(0, false);
    write(1, false, recordFile(Header{104, 1, 0, 1, 0, 90.0f}));
    fillBestLaps(maps, cars, carsText, timesText);
    EXPECT_STREQ(carsText.lineText(0), "");
    EXPECT_STREQ(timesText.lineText(0), "");
    EXPECT_STREQ(carsText.lineText(2), "Coupe");
    EXPECT_EQ(timesText.lineText(2), time(90.0f));
}

TEST_F(BestLapsTest, ShorterCatalogueTouchesOnlyItsLines)
{
    maps.resize(1);
    write(1, false, recordFile(Header{104, 1, 0, 0, 0, 70.0f}));
    fillBestLaps(maps, cars, carsText, timesText);
    EXPECT_STREQ(carsText.lineText(0), "");
    EXPECT_STREQ(carsText.lineText(1), "");
    EXPECT_STREQ(carsText.lineText(2), "old");
    EXPECT_STREQ(timesText.lineText(2), "old");
}
