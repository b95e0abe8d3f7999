// The generated game.dat holds every file the game asks for by name, and
// every file that the definition files, paint lists and materials name.

#include "tests/content/ContentArchive.h"

#include "graphics/Material.h"

#include <algorithm>

using namespace content;

namespace {

// Clearing the lowest set bit leaves zero only for a power of two: 64 & 63 is 0, but 96 & 95 is
// 64. The v > 0 test rejects zero and negatives, which the bit trick alone would pass.
bool powerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }

// Each test gets a fresh fixture, so SetUp re-reads the archive's member names before every test
// body.
class ArchiveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An ASSERT failing inside SetUp skips the test body, so no test goes on to read from an
        // archive that is not there.
        ASSERT_TRUE(useGameArchive()) << "build/game.dat is missing";
        // Names are copied into a set once, so each has() call below is one lookup.
        names = archiveNames();
    }
    bool has(const std::string& name) const { return names.count(name) != 0; }
    std::set<std::string> names;
};

TEST_F(ArchiveTest, HoldsTheFilesTheGameOpensByName)
{
    // These names are looked up directly, not through a catalogue. EXPECT keeps going after a
    // failure, so every missing name is reported, not just the first.
    static const char* const fixed[] = {
        "maps.def",    "objs.def",         "cars.def",          "skies.def",    "font4b.png",
        "fontd.png",   "fonta.png",        "skysun.png",        "smokea.png",   "bricks_m.jpg",
        "logo-silver-d.png", "logo-silver-a.png", "credits1.jpg", "credits1_mask.png", "crash0.raw",
        "crash1.raw",  "skid.raw",         "laprecord.raw"};
    for (const char* name : fixed)
        EXPECT_TRUE(has(name)) << name;
    // The archive may hold at most DataArchive::maxMembers entries.
    EXPECT_LE(names.size(), size_t(DataArchive::maxMembers));
}

TEST_F(ArchiveTest, CataloguesHaveTheSizesTheMenusAndRecordsAssume)
{
    const std::vector<MapLine> maps = mapLines();
    // ASSERT stops the test here, so the loop never runs over a catalogue of the wrong length.
    ASSERT_EQ(maps.size(), 4u);
    for (const MapLine& m : maps) {
        EXPECT_TRUE(has(m.model)) << m.model;
        EXPECT_TRUE(has(m.preview)) << m.preview;
        EXPECT_FALSE(m.name.empty());
        // Elevations must lie in (0, 45]. The sky test maps image rows onto the same 0 to 45
        // range.
        EXPECT_GT(m.elevation, 0.0f);
        EXPECT_LE(m.elevation, 45.0f);
    }
    const std::vector<std::string> objects = objectModels();
    ASSERT_GE(objects.size(), 3u);
    for (const std::string& o : objects)
        EXPECT_TRUE(has(o)) << "object line without a model or with non-positive values: " << o;
    ASSERT_GE(skyLines().size(), 4u);
    for (const SkyLine& s : skyLines()) {
        EXPECT_TRUE(has(s.sky)) << s.sky;
        EXPECT_TRUE(has(s.environment)) << s.environment;
    }

    const std::vector<CarLine> cars = carLines();
    ASSERT_EQ(cars.size(), 3u);
    for (size_t i = 0; i < cars.size(); ++i) {
        const CarLine& c = cars[i];
        EXPECT_TRUE(has(c.model)) << c.model;
        // Sound names follow the car's position in the catalogue: car 1 must name engine1_idle.raw
        // and engine1_drive.raw.
        EXPECT_EQ(c.idle, "engine" + std::to_string(i) + "_idle.raw");
        EXPECT_EQ(c.drive, "engine" + std::to_string(i) + "_drive.raw");
        EXPECT_TRUE(has(c.idle)) << c.idle;
        EXPECT_TRUE(has(c.drive)) << c.drive;

        int perRow = 0;
        // paintRows also writes the number of names per row into perRow. Every row is then checked
        // against that count.
        const std::vector<PaintRow> rows = paintRows(c.paints, &perRow);
        ASSERT_EQ(rows.size(), 4u) << c.paints;
        // Column 0 holds a picture, so a row needs a second name before it replaces any material.
        ASSERT_GE(perRow, 2) << "paints without a material to replace";
        // The car model is loaded only to collect the material names that row 0 must match.
        const Mesh mesh = loadMesh(c.model, kCarParts);
        std::set<std::string> meshMaterials(mesh.materialNames.begin(), mesh.materialNames.end());
        for (const PaintRow& row : rows) {
            ASSERT_EQ(row.names.size(), size_t(perRow)) << c.paints;
            // The menus write the car's name in this colour on the dark brick wall.
            EXPECT_GE(std::max({row.colour[0], row.colour[1], row.colour[2]}), 0.5f) << c.paints << " " << row.names[0];
            // The first name is stored as given. Every later name is looked up with ".3mt"
            // appended.
            EXPECT_TRUE(has(row.names[0])) << row.names[0];
            for (size_t k = 1; k < row.names.size(); ++k)
                EXPECT_TRUE(has(row.names[k] + ".3mt")) << row.names[k];
        }
        // Row 0 names the car's own materials, which the other rows replace.
        for (size_t k = 1; k < rows[0].names.size(); ++k)
            EXPECT_TRUE(meshMaterials.count(rows[0].names[k])) << rows[0].names[k];
    }
}

TEST_F(ArchiveTest, EveryModelsMaterialsAndTexturesExistAndDecode)
{
    std::set<std::string> textures;
    for (const std::string& name : names) {
        // Only .3dm members are loaded. The length test keeps compare inside the string and needs
        // at least one character before the extension.
        if (name.size() < 5 || name.compare(name.size() - 4, 4, ".3dm") != 0)
            continue;
        const Mesh mesh = loadMesh(name, kTrackParts);
        EXPECT_GT(mesh.groupCount, 0u) << name;
        // Material index 0 is skipped. Only indices from 1 are looked up as .3mt files.
        for (uint32_t m = 1; m < mesh.materialCount; ++m) {
            const std::string file = mesh.materialNames[m] + ".3mt";
            ASSERT_TRUE(has(file)) << name << " names " << file;
            Material material;
            material.load(file.c_str());
            // An empty texture or alpha name means the material has none, so it is neither
            // required nor decoded.
            for (const std::string& t : {material.textureFile, material.alphaFile})
                if (!t.empty()) {
                    EXPECT_TRUE(has(t)) << file << " names " << t;
                    textures.insert(t);
                }
        }
    }
    // The paint replacements are not in any model but are loaded all the same.
    for (const std::string& name : names)
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".3mt") == 0) {
            Material material;
            material.load(name.c_str());
            if (!material.textureFile.empty())
                textures.insert(material.textureFile);
        }
    // Without this, an archive with no textures would pass the decode loop without checking
    // anything.
    ASSERT_FALSE(textures.empty());
    for (const std::string& t : textures) {
        // The set removes duplicates, so each texture shared by several materials is decoded once.
        const Image image = loadImage(t, 3);
        ASSERT_GT(image.width, 0) << t << " does not decode";
        EXPECT_TRUE(powerOfTwo(image.width) && powerOfTwo(image.height)) << t << " " << image.width << "x"
                                                                         << image.height;
    }
}

TEST_F(ArchiveTest, MenuPicturesHaveTheSizesTheMenusDrawThemAt)
{
    struct Case {
        const char* name;
        int mode, width, height;
    };
    // Sizes must match exactly. Each picture is loaded with the mode number given beside it.
    const Case cases[] = {
        {"logo-silver-d.png", 4, 512, 256}, {"logo-silver-a.png", 1, 512, 256}, {"credits1.jpg", 3, 1024, 768},
        {"credits1_mask.png", 3, 1024, 768}, {"skysun.png", 1, 64, 64},        {"smokea.png", 1, 64, 64},
        {"bricks_m.jpg", 3, 512, 512},      {"font4b.png", 1, 512, 256},       {"fontd.png", 4, 512, 256},
        {"fonta.png", 1, 512, 256},
    };
    for (const Case& c : cases) {
        const Image image = loadImage(c.name, c.mode);
        EXPECT_EQ(image.width, c.width) << c.name;
        EXPECT_EQ(image.height, c.height) << c.name;
    }
    // The credits overlay lets the photo through its pure red pixels only.
    const Image mask = loadImage("credits1_mask.png", 3);
    size_t red = 0;
    // With mode 3 the pixels come three bytes apiece. Only the exact triple (255, 0, 0) counts as
    // red.
    for (size_t i = 0; i + 2 < mask.pixels.size(); i += 3)
        red += mask.pixels[i] == 255 && mask.pixels[i + 1] == 0 && mask.pixels[i + 2] == 0;
    // Red must cover more than a quarter of the mask, but not all of it. At 1024x768 that is
    // 786432 pixels, so red must be above 196608 and below 786432.
    EXPECT_GT(red, mask.pixels.size() / 3 / 4);
    EXPECT_LT(red, mask.pixels.size() / 3);

    for (const MapLine& m : mapLines()) {
        const Image preview = loadImage(m.preview, 3);
        EXPECT_TRUE(powerOfTwo(preview.width) && powerOfTwo(preview.height)) << m.preview;
    }
    for (const CarLine& c : carLines()) {
        int perRow = 0;
        for (const PaintRow& row : paintRows(c.paints, &perRow)) {
            // at(0) throws on an empty row, where indexing would read out of bounds. This test
            // does not check row lengths itself.
            const Image preview = loadImage(row.names.at(0), 3);
            EXPECT_TRUE(powerOfTwo(preview.width) && powerOfTwo(preview.height)) << row.names[0];
        }
    }
}

TEST_F(ArchiveTest, SkiesMarkTheSunWhereTheTracksLightComesFrom)
{
    const std::vector<SkyLine> skies = skyLines();
    ASSERT_GE(skies.size(), 4u);
    const std::vector<MapLine> maps = mapLines();
    ASSERT_FALSE(maps.empty());
    for (size_t i = 0; i < skies.size(); ++i) {
        const Image sky = loadImage(skies[i].sky, 3);
        ASSERT_GT(sky.width, 0) << skies[i].sky;
        EXPECT_TRUE(powerOfTwo(sky.width) && powerOfTwo(sky.height)) << skies[i].sky;
        double columns = 0, rows = 0;
        // The minimums start past the far edge and the maximums at -1, so the first marker pixel
        // sets all four bounds.
        int count = 0, minX = sky.width, maxX = -1, minY = sky.height, maxY = -1;
        for (int y = 0; y < sky.height; ++y)
            for (int x = 0; x < sky.width; ++x) {
                // Pixels are stored row by row at three bytes each. Only pure green (0, 255, 0)
                // counts as the sun marker.
                const uint8_t* p = &sky.pixels[(size_t(y) * sky.width + x) * 3];
                if (p[0] != 0 || p[1] != 255 || p[2] != 0)
                    continue;
                ++count;
                // Pixel centres are summed, so a blob centred on the middle averages exactly
                // width/2. For width 512, markers at columns 255 and 256 give (255.5 + 256.5) / 2
                // = 256.
                columns += x + 0.5;
                rows += y + 0.5;
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
        ASSERT_GT(count, 0) << skies[i].sky << " has no sun";
        // One small blob: no stray marker colour elsewhere in the picture.
        EXPECT_LE(maxX - minX, 8) << skies[i].sky;
        EXPECT_LE(maxY - minY, 8) << skies[i].sky;
        // The race turns the dome by the track's sun azimuth, so the sun faces
        // the light when it sits in the middle column.
        EXPECT_NEAR(columns / count, sky.width / 2.0, 0.01) << skies[i].sky;
        // The mean row maps linearly from 0 at the top to 45 at the bottom. In a 256-row sky, a
        // mean of 64 gives 64 / 256 * 45 = 11.25.
        const double elevation = rows / count / sky.height * 45.0;
        // The first two skies must match every map's elevation within 0.2. The remaining skies
        // only need a sun below 15.
        if (i < 2) {
            for (const MapLine& m : maps)
                EXPECT_NEAR(elevation, m.elevation, 0.2) << skies[i].sky << " and " << m.model;
        } else {
            EXPECT_LT(elevation, 15.0) << skies[i].sky << ": an evening sun stands low";
        }

        const Image environment = loadImage(skies[i].environment, 3);
        EXPECT_GT(environment.width, 0) << skies[i].environment;
        // The environment picture must be exactly six width-by-width squares stacked vertically.
        EXPECT_EQ(environment.height, 6 * environment.width) << skies[i].environment;
    }
}

TEST_F(ArchiveTest, SoundsHaveWholeSamplesAndTheJingleItsLength)
{
    const std::vector<uint8_t> jingle = binaryMember("laprecord.raw");
    // The jingle's length must fall within these inclusive bounds.
    EXPECT_GE(jingle.size(), 1041574u);
    EXPECT_LE(jingle.size(), 2083148u);
    for (const char* name : {"crash0.raw", "crash1.raw", "skid.raw"}) {
        const std::vector<uint8_t> bytes = binaryMember(name);
        EXPECT_GT(bytes.size(), 4u) << name;
        // An odd byte count would leave a partial two-byte sample at the end.
        EXPECT_EQ(bytes.size() % 2, 0u) << name;
    }
    for (const CarLine& c : carLines())
        for (const std::string& name : {c.idle, c.drive}) {
            const std::vector<uint8_t> bytes = binaryMember(name);
            EXPECT_GT(bytes.size(), 4u) << name;
            EXPECT_EQ(bytes.size() % 2, 0u) << name;
        }
}

} // namespace
