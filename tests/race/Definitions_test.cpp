/*
 * Feeds the definition-file readers small texts and checks the records they produce. Each case
 * packs one named file into a TestArchive, makes it current, calls a reader and checks that
 * dataFile is closed afterwards. The cases cover comments, blank lines, CR LF line ends, over-long
 * tokens, missing fields, the track list's end marker, normalised exhaust directions, and the
 * paint list's header and rows.
 */
#include "race/Definitions.h"

#include "core/DataFile.h"
#include "tests/support/TestArchive.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The catalogue read from one file of that name in a fresh archive.
template <typename Record, typename Reader>
std::vector<Record> readFrom(const std::string& name, const std::string& text, Reader reader)
{
    // A fresh archive on every call, so no case sees another case's file.
    TestArchive archive(TestArchive::Members{{name, text}});
    EXPECT_TRUE(archive.use());
    std::vector<Record> records;
    reader(name.c_str(), records);
    // Each reader must close the data file before returning, including on empty input.
    EXPECT_FALSE(dataFile.isOpen);
    return records;
}

std::vector<MapDef> readMaps(const std::string& text)
{
    return readFrom<MapDef>("maps.def", text, readMapDefs);
}

// 300 characters, which is more than the 255 a token is cut to.
const std::string longToken(300, 'x');

struct MapCase {
    const char* what;
    std::string text;
    std::vector<std::string> models;  // the records' model files in order
    float azimuth;                    // of the first record
    std::string firstPreview;
    std::string firstName;
};

TEST(Definitions, MapsTable)
{
    const MapCase cases[] = {
        {"fields, comment and blank lines", "// head\n\n  \t\ntrack_a.3dm 30 45 pa.jpg Green_Hills // note\n",
         {"track_a.3dm"}, 30.0f, "pa.jpg", "Green Hills"},
        {"end marker ends the file", "a.3dm 1 2 p.jpg A\n/* a.3dm 1 2 p n\nb.3dm 1 2 p.jpg B\n", {"a.3dm"}, 1.0f,
         "p.jpg", "A"},
        {"end marker as first line", "/*\na.3dm 1 2 p.jpg A\n", {}, 0.0f, "", ""},
        {"a token only beginning with it does not", "/*x 1 2 p.jpg A\nb.3dm 1 2 p.jpg B\n", {"/*x", "b.3dm"}, 1.0f,
         "p.jpg", "A"},
        {"missing fields stay zero", "only.3dm\n", {"only.3dm"}, 0.0f, "", ""},
        {"a word where a number goes stops the line", "m.3dm east 5 p.jpg N\n", {"m.3dm"}, 0.0f, "", ""},
        {"CR LF line ends", "m.3dm 7 5 p.jpg Name\r\nn.3dm 8 5 q.jpg Other\r\n", {"m.3dm", "n.3dm"}, 7.0f, "p.jpg",
         "Name"},
        {"long token cut at 255", longToken + " 1 2 p n\n", {std::string(255, 'x')}, 0.0f, "", ""},
        {"line longer than the buffer arrives in pieces", std::string(1500, 'y') + " 3 4 p.jpg N\n",
         {std::string(255, 'y'), std::string(255, 'y')}, 0.0f, "", ""},
        {"empty file", "", {}, 0.0f, "", ""},
    };
    for (const MapCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<MapDef> maps = readMaps(c.text);
        ASSERT_EQ(maps.size(), c.models.size());
        for (size_t i = 0; i < maps.size(); ++i)
            EXPECT_EQ(maps[i].modelFile, c.models[i]);
        if (maps.empty())
            continue;
        EXPECT_EQ(maps[0].sunAzimuth, c.azimuth);
        EXPECT_EQ(maps[0].previewImage, c.firstPreview);
        EXPECT_EQ(maps[0].displayName, c.firstName);
        // Reading sets no preview texture, so it stays 0.
        EXPECT_EQ(maps[0].previewTexture, 0u);
    }
}

TEST(Definitions, MissingFilesGiveEmptyCatalogues)
{
    TestArchive archive(TestArchive::Members{{"other.def", "x\n"}});
    ASSERT_TRUE(archive.use());
    // Starts with one record, so the test shows that a missing file empties the vector.
    std::vector<MapDef> maps(1);
    std::vector<ObjectDef> objects;
    std::vector<CarDef> cars;
    std::vector<SkyDef> skies;
    readMapDefs("maps.def", maps);
    readObjectDefs("objs.def", objects);
    readCarDefs("cars.def", cars);
    readSkyDefs("skies.def", skies);
    EXPECT_TRUE(maps.empty() && objects.empty() && cars.empty() && skies.empty());
}

TEST(Definitions, ObjectsAndSkies)
{
    const std::vector<ObjectDef> objects = readFrom<ObjectDef>(
        "objs.def", "cone.3dm 1.0 // radius and friction left out\n/* 2 3 4\nbarrel.3dm 50 0.4 0.7\n",
        readObjectDefs);
    ASSERT_EQ(objects.size(), 3u);  // the end marker belongs to the track list only
    EXPECT_STREQ(objects[0].modelFile, "cone.3dm");
    EXPECT_EQ(objects[0].mass, 1.0f);
    EXPECT_EQ(objects[0].radius, 0.0f);
    EXPECT_EQ(objects[0].friction, 0.0f);
    EXPECT_STREQ(objects[1].modelFile, "/*");
    EXPECT_EQ(objects[1].mass, 2.0f);
    EXPECT_EQ(objects[2].friction, 0.7f);
    // Reading leaves the mesh unset.
    EXPECT_EQ(objects[2].mesh, nullptr);

    const std::vector<SkyDef> skies =
        readFrom<SkyDef>("skies.def", "day.png day_env.png 0.1 0.2 0.3 0.7 0.8 0.9\nhalf.png\n", readSkyDefs);
    ASSERT_EQ(skies.size(), 2u);
    EXPECT_STREQ(skies[0].environmentImage, "day_env.png");
    const float ambient[4] = {0.1f, 0.2f, 0.3f, 1.0f};
    const float diffuse[4] = {0.7f, 0.8f, 0.9f, 1.0f};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(skies[0].ambient[i], ambient[i]);
        EXPECT_EQ(skies[0].diffuse[i], diffuse[i]);
    }
    EXPECT_STREQ(skies[1].skyImage, "half.png");
    // Colours the line leaves out stay 0, while the alpha channel is still 1.
    EXPECT_EQ(skies[1].ambient[0], 0.0f);
    EXPECT_EQ(skies[1].ambient[3], 1.0f);
}

TEST(Definitions, CarsAndExhaustDirection)
{
    struct Case {
        const char* direction;
        float expected[3];
    };
    // The exhaust direction is normalised, so (3, 0, 4) becomes (0.6, 0, 0.8). A zero or NaN
    // vector falls back to (0, 0, 1).
    const Case cases[] = {
        {"0 0 2", {0.0f, 0.0f, 1.0f}},
        {"0 0 0", {0.0f, 0.0f, 1.0f}},
        {"3 0 4", {0.6f, 0.0f, 0.8f}},
        {"nan 0 1", {0.0f, 0.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction);
        // One car line holds the model, paint, idle and drive sound files, the pitch factor, the
        // exhaust point, the exhaust direction, and then the name with underscores.
        const std::string line = std::string("car_a.3dm car_a.txt idle_a.raw drive_a.raw 1.5 0.1 0.2 -2.0 ")
                                 + c.direction + " Fast_Car_One\n";
        const std::vector<CarDef> cars = readFrom<CarDef>("cars.def", line, readCarDefs);
        ASSERT_EQ(cars.size(), 1u);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(cars[0].exhaustDirection[i], c.expected[i], 1e-6f);
        EXPECT_STREQ(cars[0].modelFile, "car_a.3dm");
        EXPECT_STREQ(cars[0].paintFile, "car_a.txt");
        EXPECT_STREQ(cars[0].idleSoundFile, "idle_a.raw");
        EXPECT_STREQ(cars[0].driveSoundFile, "drive_a.raw");
        EXPECT_EQ(cars[0].enginePitchFactor, 1.5f);
        EXPECT_EQ(cars[0].exhaustPoint[2], -2.0f);
        EXPECT_STREQ(cars[0].displayName, "Fast Car One");
        EXPECT_EQ(cars[0].paintCount, 0);
    }
}

struct PaintCase {
    const char* what;
    std::string text;  // the paint file, or "-" for none
    int paintCount;
    int texturesPerPaint;
    std::vector<std::string> previews;
    std::vector<std::string> textureNames;
    std::vector<std::vector<float>> colours;  // of the first paints
};

CarDef carWithPaints(const std::string& text)
{
    // "-" builds an archive without paint.txt, so readPaintList meets a missing file.
    TestArchive archive(text == "-" ? TestArchive::Members{{"x", "x"}} : TestArchive::Members{{"paint.txt", text}});
    EXPECT_TRUE(archive.use());
    CarDef car{};
    // readPaintList reads the file named in paintFile.
    std::snprintf(car.paintFile, sizeof car.paintFile, "paint.txt");
    readPaintList(car);
    EXPECT_FALSE(dataFile.isOpen);
    return car;
}

TEST(Definitions, PaintListTable)
{
    const float grey = 0.6f;
    // The header gives names per row, then the paint count. texturesPerPaint is one less than the
    // first number but not below 0, so 3 gives 2 and both 0 and 1 give 0. A row reads up to three
    // colour numbers, then the preview and texture names. A row without colour gets grey 0.6 with
    // alpha 1, a lone number is read both as red and as the preview, and a blank line in the last
    // row's place leaves that paint grey. Paints no row reaches stay all zero, and an unreadable,
    // negative or absurd header gives no paints.
    const PaintCase cases[] = {
        {"two rows of three names", "3 2\n0.1 0.2 0.3 p0.jpg body.png glass.png\n0.4 0.5 0.6 p1.jpg red.png tint.png\n",
         2, 2, {"p0.jpg", "p1.jpg"}, {"body.png", "glass.png", "red.png", "tint.png"},
         {{0.1f, 0.2f, 0.3f, 1.0f}, {0.4f, 0.5f, 0.6f, 1.0f}}},
        {"extra names ignored, missing names empty", "3 2\n1 1 1 a.jpg b c d e\n1 1 1 f.jpg\n", 2, 2,
         {"a.jpg", "f.jpg"}, {"b", "c", "", ""}, {}},
        {"row without colour", "1 1\nprev.jpg\n", 1, 0, {"prev.jpg"}, {}, {{grey, grey, grey, 1.0f}}},
        {"row with one number", "1 1\n0.5 prev.jpg\n", 1, 0, {"0.5"}, {}, {{0.5f, grey, grey, 1.0f}}},
        {"blank and comment rows not counted", "1 2\n\n// between\n0.1 0.2 0.3 a.jpg\n  \t\n0.3 0.2 0.1 b.jpg\n", 2,
         0, {"a.jpg", "b.jpg"}, {}, {{0.1f, 0.2f, 0.3f, 1.0f}, {0.3f, 0.2f, 0.1f, 1.0f}}},
        {"fewer rows than paints", "1 3\n0.1 0.2 0.3 a.jpg\n", 3, 0, {"a.jpg", "", ""}, {},
         {{0.1f, 0.2f, 0.3f, 1.0f}, {0, 0, 0, 0}, {0, 0, 0, 0}}},
        {"blank line at the last row keeps grey", "1 2\n0.1 0.2 0.3 a.jpg\n\n", 2, 0, {"a.jpg", ""}, {},
         {{0.1f, 0.2f, 0.3f, 1.0f}, {grey, grey, grey, 1.0f}}},
        {"header 1 4: previews only", "1 4\na\nb\nc\nd\n", 4, 0, {"a", "b", "c", "d"}, {}, {}},
        {"header 0 4: previews only", "0 4\na\nb\nc\nd\n", 4, 0, {"a", "b", "c", "d"}, {}, {}},
        {"CR LF rows", "2 1\r\n0.1 0.2 0.3 a.jpg t.png\r\n", 1, 1, {"a.jpg"}, {"t.png"}, {}},
        {"long names cut at 255", "2 1\n" + longToken + " " + longToken + "\n", 1, 1, {std::string(255, 'x')},
         {std::string(255, 'x')}, {}},
        {"header unreadable", "many paints\na.jpg\n", 0, 0, {}, {}, {}},
        {"negative paint count", "1 -2\na.jpg\n", 0, 0, {}, {}, {}},
        {"negative name count", "-3 2\na.jpg\nb.jpg\n", 0, 0, {}, {}, {}},
        {"absurd paint count", "1 2000000000\na.jpg\n", 0, 0, {}, {}, {}},
        // Paints the header names but no row fills stay empty, whatever the name count.
        {"texture names without rows", "3 2\n", 2, 2, {"", ""}, {"", "", "", ""}, {{0, 0, 0, 0}, {0, 0, 0, 0}}},
        {"header 2 4 without rows", "2 4\n", 4, 1, {"", "", "", ""}, {"", "", "", ""},
         {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}},
        {"empty file", "", 0, 0, {}, {}, {}},
        {"missing file", "-", 0, 0, {}, {}, {}},
    };
    for (const PaintCase& c : cases) {
        SCOPED_TRACE(c.what);
        const CarDef car = carWithPaints(c.text);
        EXPECT_EQ(car.paintCount, c.paintCount);
        EXPECT_EQ(car.texturesPerPaint, c.texturesPerPaint);
        ASSERT_EQ(car.paints.size(), size_t(c.paintCount));
        // Texture names are stored flat, paint by paint, with paints × texturesPerPaint entries.
        // With header 3 2, paint 0's names sit at 0–1 and paint 1's at 2–3.
        ASSERT_EQ(car.textureNames.size(), size_t(c.paintCount) * size_t(c.texturesPerPaint));
        for (size_t i = 0; i < c.previews.size(); ++i)
            EXPECT_EQ(car.paints[i].previewImage, c.previews[i]) << "paint " << i;
        for (size_t i = 0; i < c.textureNames.size(); ++i)
            EXPECT_EQ(car.textureNames[i], c.textureNames[i]) << "name " << i;
        for (size_t i = 0; i < c.colours.size(); ++i)
            for (int k = 0; k < 4; ++k)
                EXPECT_EQ(car.paints[i].colour[k], c.colours[i][size_t(k)]) << "paint " << i << " channel " << k;
    }
}

}  // namespace
