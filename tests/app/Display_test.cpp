/*
 * Tests two display routines: listVideoModes, which appends the offered video modes to a caller's
 * list and may change the current mode, and saveScreenshot, which reads the drawn frame from a
 * real OpenGL window and writes it as a numbered TGA under HOME's Pictures folder. The mode test
 * runs a table of cases through one loop. For each case it compares the appended part of the list
 * with a sorted set built from the fixed sizes plus that case's extras. The screenshot tests draw
 * known pixels with scissored clears and then read the file's bytes back, and each one starts with
 * the shared screenshotCounter at 0.
 */
#include "app/Display.h"

#include "tests/support/GlWindow.h"
#include "tests/support/TempHome.h"
#include "tests/support/XServerHold.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Namespace-scope, so it lives from before the first test to after the last.
const XServerHold xServerHold;

// Windowed sizes every case expects in the list whatever SDL reports; a reported size that is
// already here adds only its full-screen twin.
const std::vector<VideoMode> fixedSizes = {
    {320, 200, 0},   {320, 240, 0},   {400, 300, 0},   {640, 400, 0},   {640, 480, 0},
    {800, 600, 0},   {1024, 768, 0},  {1152, 720, 0},  {1152, 864, 0},  {1280, 720, 0},
    {1280, 800, 0},  {1280, 960, 0},  {1280, 1024, 0}, {1400, 1050, 0}, {1440, 810, 0},
    {1440, 900, 0},  {1600, 900, 0},  {1600, 1200, 0}, {1920, 1080, 0}, {1920, 1200, 0},
};

// List hands listVideoModes a null-terminated rect array, None a null pointer, and AnySize the
// pointer value -1, which SDL 1.2 uses to mean any size is allowed.
enum class Reported { List, None, AnySize };

struct ModesCase {
    const char* what;
    Reported reported;
    std::vector<SDL_Rect> rects;
    VideoMode current;
    // The value current must hold after the call.
    VideoMode currentAfter;
    std::vector<VideoMode> beyondFixed;  // what the list holds besides the fixed sizes
};

bool ascending(const VideoMode& a, const VideoMode& b)
{
    // Strict comparison, so the check below fails on duplicate neighbours as well as on wrong
    // order.
    return std::tie(a.width, a.height, a.fullscreen) < std::tie(b.width, b.height, b.fullscreen);
}

TEST(ListVideoModes, MergesSortsAndReplacesUnreportedFullScreen)
{
    const VideoMode defaultMode{800, 600, 0};
    const ModesCase cases[] = {
        {"reported sizes are offered both ways", Reported::List,
         {{0, 0, 1024, 768}, {0, 0, 800, 600}}, {800, 600, 0}, {800, 600, 0},
         {{800, 600, 1}, {1024, 768, 1}}},
        {"unreported full-screen current becomes the default", Reported::List,
         {{0, 0, 1024, 768}}, {1366, 768, 1}, {800, 600, 0}, {{1024, 768, 1}}},
        {"reported full-screen current is kept", Reported::List, {{0, 0, 1366, 768}},
         {1366, 768, 1}, {1366, 768, 1}, {{1366, 768, 0}, {1366, 768, 1}}},
        {"any windowed size is kept", Reported::List, {}, {1000, 700, 0}, {1000, 700, 0},
         {{1000, 700, 0}}},
        {"no list replaces full screen", Reported::None, {}, {1280, 1024, 1}, {800, 600, 0}, {}},
        {"any size replaces full screen", Reported::AnySize, {}, {640, 480, 1}, {800, 600, 0}, {}},
        {"no list keeps windowed", Reported::None, {}, {333, 222, 0}, {333, 222, 0},
         {{333, 222, 0}}},
    };
    for (const ModesCase& c : cases) {
        std::vector<SDL_Rect> rects = c.rects;
        std::vector<SDL_Rect*> list;
        for (SDL_Rect& r : rects)
            list.push_back(&r);
        // The terminating null that the List form needs.
        list.push_back(nullptr);
        SDL_Rect** reported = c.reported == Reported::List ? list.data()
                              : c.reported == Reported::None ? nullptr
                                                             : reinterpret_cast<SDL_Rect**>(-1);

        std::vector<VideoMode> out = {{1, 1, 1}};  // appended to, not replaced
        VideoMode current = c.current;
        listVideoModes(out, reported, current, defaultMode);

        // A set removes duplicates and orders by width, height, then full screen, the same order
        // ascending checks; for example, case one's {800, 600, 0} is already a fixed size and
        // counts once.
        std::set<std::tuple<int, int, int>> expected;
        for (const VideoMode& m : fixedSizes)
            expected.insert({m.width, m.height, m.fullscreen});
        for (const VideoMode& m : c.beyondFixed)
            expected.insert({m.width, m.height, m.fullscreen});
        std::vector<std::tuple<int, int, int>> got;
        // Starts at 1 to skip the sentinel.
        for (size_t i = 1; i < out.size(); ++i)
            got.push_back({out[i].width, out[i].height, out[i].fullscreen});
        EXPECT_EQ(out[0], (VideoMode{1, 1, 1})) << c.what;
        const std::vector<std::tuple<int, int, int>> want(expected.begin(), expected.end());
        EXPECT_EQ(want, got) << c.what;
        EXPECT_EQ(c.currentAfter, current) << c.what;
        for (size_t i = 2; i < out.size(); ++i)
            EXPECT_TRUE(ascending(out[i - 1], out[i])) << c.what << " at " << i;
    }
}

// A temporary HOME whose Pictures folder receives the screenshots.
class ScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override { screenshotCounter = 0; }

    std::string picture(const char* name) const { return home.root() + "/Pictures/" + name; }
    static std::string read(const std::string& path) { return TempHome::readFile(path); }

    // Clears only the scissor box, so just that rectangle takes the colour; scissoring is then
    // switched off so later clears and reads cover the whole frame.
    static void fill(int x, int y, int w, int h, int r, int g, int b)
    {
        glEnable(GL_SCISSOR_TEST);
        glScissor(x, y, w, h);
        glClearColor(r / 255.0f, g / 255.0f, b / 255.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
    }

    TempHome home;
};

// Returns fewer than count values when the data ends early, so a short file fails the comparison
// instead of being read past its end.
std::vector<int> bytesAt(const std::string& data, size_t offset, size_t count)
{
    std::vector<int> v;
    for (size_t i = 0; i < count && offset + i < data.size(); ++i)
        v.push_back(static_cast<unsigned char>(data[offset + i]));
    return v;
}

TEST_F(ScreenshotTest, WritesHeaderAndBottomUpBgrRowsOfTheDrawnFrame)
{
    const int w = 33, h = 17;  // odd width: rows must not be padded
    GlWindow window(w, h);
    ASSERT_TRUE(window.ok());
    fill(0, 0, w, h, 10, 20, 30);
    fill(0, 0, 1, 1, 200, 100, 50);  // bottom left
    fill(0, 1, 1, 1, 1, 2, 3);       // one row up
    fill(w - 1, h - 1, 1, 1, 7, 8, 9);  // top right
    saveScreenshot();

    const std::string data = read(picture("kavrel-scr000.tga"));
    // 18 header bytes, then 3 bytes per pixel; with 33 pixels a row is 99 bytes, not padded to
    // 100.
    ASSERT_EQ(18u + w * h * 3u, data.size());
    // Image type 2, width and height little-endian at bytes 12 and 14, and 24 bits per pixel.
    EXPECT_EQ((std::vector<int>{0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, w, 0, h, 0, 24, 0}),
              bytesAt(data, 0, 18));
    // The file's first row is the frame's bottom row, and each pixel is stored as blue, green,
    // red.
    EXPECT_EQ((std::vector<int>{50, 100, 200, 30, 20, 10}), bytesAt(data, 18, 6));
    // The pixel one row up starts w * 3 bytes later.
    EXPECT_EQ((std::vector<int>{3, 2, 1}), bytesAt(data, 18 + w * 3, 3));
    EXPECT_EQ((std::vector<int>{9, 8, 7}), bytesAt(data, data.size() - 3, 3));
    EXPECT_EQ(1, screenshotCounter);
}

TEST_F(ScreenshotTest, NumbersOnAndNeverOverwritesAnEarlierRun)
{
    GlWindow window(16, 8);
    ASSERT_TRUE(window.ok());
    fill(0, 0, 16, 8, 255, 0, 0);
    saveScreenshot();
    saveScreenshot();
    EXPECT_EQ(2, screenshotCounter);

    screenshotCounter = 0;  // as at the start of the next run
    fill(0, 0, 16, 8, 0, 0, 255);
    // Files 000 and 001 already exist, so the number moves past them: this shot goes to 002, the
    // counter ends at 3, and the earlier files keep their colour.
    saveScreenshot();
    EXPECT_EQ(3, screenshotCounter);
    EXPECT_EQ((std::vector<int>{0, 0, 255}), bytesAt(read(picture("kavrel-scr000.tga")), 18, 3));
    EXPECT_EQ((std::vector<int>{0, 0, 255}), bytesAt(read(picture("kavrel-scr001.tga")), 18, 3));
    EXPECT_EQ((std::vector<int>{255, 0, 0}), bytesAt(read(picture("kavrel-scr002.tga")), 18, 3));
}

TEST_F(ScreenshotTest, EmptyViewportWritesNothingAndKeepsTheNumber)
{
    GlWindow window(16, 8);
    ASSERT_TRUE(window.ok());
    // A zero-width viewport leaves nothing to read.
    glViewport(0, 0, 0, 8);
    saveScreenshot();
    EXPECT_EQ(0, screenshotCounter);
    EXPECT_TRUE(read(picture("kavrel-scr000.tga")).empty());
}

TEST_F(ScreenshotTest, UnwritableFolderDropsTheShotAndUsesUpItsNumber)
{
    GlWindow window(16, 8);
    ASSERT_TRUE(window.ok());
    // A plain file where the pictures folder should be.
    ASSERT_TRUE(TempHome::writeFile(home.root() + "/Pictures", "not a folder"));
    // The write fails, yet the counter still advances past the number.
    saveScreenshot();
    EXPECT_EQ(1, screenshotCounter);
}

}  // namespace
