// The pure pieces of the race set-up and start: marker objects, paints, the
// model check, the body list, the player count, the start grid, and the
// set-up's refusals that come before anything is loaded.
#include "race/RaceSetup.h"

#include "core/Random.h"
#include "race/Game.h"
#include "race/StartGrid.h"
#include "tests/support/TestArchive.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {

// One vertex of the marker group: its model-space position and the texture coordinate whose cell
// picks the object type.
struct Marker {
    Float3 position;
    float u, v;
};

// A scaled track model whose part-2 group has one index per marker vertex.
Mesh markerTrack(const std::vector<Marker>& markers, const std::vector<uint16_t>& indices, Float3 pivot)
{
    // Each marker becomes one vertex with an up normal, and its (u, v) is appended to the flat
    // texCoords array, so vertex i's coordinates sit at 2i and 2i+1.
    Mesh mesh;
    for (const Marker& m : markers) {
        mesh.positions.push_back(m.position);
        mesh.normals.push_back({0, 1, 0});
        mesh.texCoords.push_back(m.u);
        mesh.texCoords.push_back(m.v);
    }
    mesh.vertexCount = uint32_t(markers.size());
    // Group 0 is an empty part-0 group ahead of the part-2 group; TracksWithoutMarkers relabels
    // the second one to part 3 to show that markers are found by that part number.
    MeshGroup road;
    road.part = 0;
    MeshGroup group;
    group.part = 2;
    group.indices = indices;
    group.indexCount = uint32_t(indices.size());
    mesh.groups = {road, group};
    mesh.groupCount = 2;
    // Four zeroed pivots with only pivot 2, the marker part's, set; the placement tests read the
    // object's ground offset and turn from it.
    mesh.pivots.assign(4, Float3{});
    mesh.pivots[2] = pivot;
    return mesh;
}

// The expected types follow an 8 × 8 grid of texture cells numbered column + 8 × row, less one:
// (0.3, 0.1) is column 2, row 0, so type 1; (0.99, 0.99) is cell 63, type 62, which a catalogue of
// 8 refuses. Cell 0, coordinates outside [0, 1), NaN and huge values place nothing.
TEST(MarkerObjects, TypeFromTextureCell)
{
    struct Case {
        float u, v;
        int type;  // -1: nothing placed
    };
    const Case cases[] = {
        {0.3f, 0.1f, 1},    // column 2, row 0
        {0.05f, 0.2f, 7},   // column 0, row 1
        {0.05f, 0.05f, -1}, // the first cell is no object
        {0.99f, 0.99f, -1}, // type 62, past a catalogue of 8
        {0.95f, 0.0f, 6},
        {-0.1f, 0.5f, -1},
        {std::nanf(""), 0.5f, -1},
        {1e30f, 1e30f, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.u << ", " << c.v);
        // One marker at (1, 0, 2), indexed once and with a zero pivot, so only the texture cell
        // decides the outcome.
        const Mesh track = markerTrack({{{1, 0, 2}, c.u, c.v}}, {0}, {});
        const std::vector<PlacedObject> placed = placeMarkedObjects(track, 8);
        if (c.type < 0) {
            EXPECT_TRUE(placed.empty());
        } else {
            ASSERT_EQ(placed.size(), 1u);
            EXPECT_EQ(placed[0].type, c.type);
        }
    }
}

// Indices repeat vertices 0, 1 and 4, and vertex 2 shares vertex 0's position, yet only three
// objects come back: vertex 2 adds nothing, vertex 3's empty cell is skipped, and the result is
// ordered by type.
TEST(MarkerObjects, PoseDuplicatesAndOrder)
{
    const Float3 pivot{100.0f, 0.0f, -50.0f};
    const std::vector<Marker> markers = {
        {{1.0f, 0.5f, 2.0f}, 0.3f, 0.1f},   // 0: type 1
        {{3.0f, 0.0f, 4.0f}, 0.15f, 0.0f},  // 1: type 0
        {{1.0f, 0.5f, 2.0f}, 0.15f, 0.0f},  // 2: same position as 0
        {{5.0f, 0.0f, 6.0f}, 0.0f, 0.0f},   // 3: no object
        {{7.0f, 0.0f, 8.0f}, 0.3f, 0.0f},   // 4: type 1
    };
    const Mesh track = markerTrack(markers, {0, 1, 2, 0, 1, 3, 4, 4}, pivot);
    const std::vector<PlacedObject> placed = placeMarkedObjects(track, 8);
    ASSERT_EQ(placed.size(), 3u);
    EXPECT_EQ(placed[0].type, 0);
    EXPECT_EQ(placed[0].markerVertex, 1u);
    EXPECT_EQ(placed[1].type, 1);
    EXPECT_EQ(placed[2].type, 1);
    // The two type-1 objects may come in either order, so the test compares their marker vertices
    // as a set.
    std::set<uint32_t> typeOne{placed[1].markerVertex, placed[2].markerVertex};
    EXPECT_EQ(typeOne, (std::set<uint32_t>{0, 4}));
    const PlacedObject& first = placed[1].markerVertex == 0 ? placed[1] : placed[2];
    EXPECT_FLOAT_EQ(first.heading, 3.14159265f * 0.05f);
    // The ground position pairs z with the first coordinate and x with the second, each offset by
    // the pivot: marker (1, 0.5, 2) with pivot (100, 0, -50) lands at (-48, 101).
    EXPECT_EQ(first.position[0], -50.0f + 2.0f);
    EXPECT_EQ(first.position[1], 100.0f + 1.0f);
    // Placement alone attaches no body and sets no radius.
    EXPECT_EQ(first.body, nullptr);
    EXPECT_EQ(first.radius, 0.0f);

    // The pivot's height turns the object too.
    const Mesh lifted = markerTrack({{{0, 0, 0}, 0.3f, 0.1f}}, {0}, {0.0f, 3.14159265f, 0.0f});
    EXPECT_FLOAT_EQ(placeMarkedObjects(lifted, 8)[0].heading, 0.314159265f);
}

// Each of these lacks one thing placement needs: any geometry, a part-2 group, marker indices, or
// a non-empty object catalogue.
TEST(MarkerObjects, TracksWithoutMarkers)
{
    Mesh empty;
    EXPECT_TRUE(placeMarkedObjects(empty, 8).empty());
    Mesh noMarkerGroup = markerTrack({{{0, 0, 0}, 0.3f, 0.1f}}, {0}, {});
    noMarkerGroup.groups[1].part = 3;
    EXPECT_TRUE(placeMarkedObjects(noMarkerGroup, 8).empty());
    EXPECT_TRUE(placeMarkedObjects(markerTrack({{{0, 0, 0}, 0.3f, 0.1f}}, {}, {}), 8).empty());
    EXPECT_TRUE(placeMarkedObjects(markerTrack({{{0, 0, 0}, 0.3f, 0.1f}}, {0}, {}), 0).empty());
}

// A car with four paints of two texture names each.
CarDef fourPaints()
{
    // Texture names are stored row by row, texturesPerPaint to a row: row 0 holds the model's own
    // names body.png and stripe.png, and row 3 holds b3 and s3.
    CarDef car{};
    car.paintCount = 4;
    car.texturesPerPaint = 2;
    car.paints.resize(4);
    car.textureNames = {"body.png", "stripe.png", "b1", "s1", "b2", "s2", "b3", "s3"};
    return car;
}

// paintRow clamps to the last paint, so 9 picks row 3; applyPaint renames each material matching a
// row-0 name to the same column of the chosen row and leaves others such as "" and "glass" alone,
// so paint 0 changes nothing.
TEST(Paint, RowsAndRenaming)
{
    const CarDef car = fourPaints();
    struct Case {
        int paint;
        int row;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {0, 0, {"", "body.png", "glass", "stripe.png"}},
        {2, 2, {"", "b2", "glass", "s2"}},
        {3, 3, {"", "b3", "glass", "s3"}},
        {9, 3, {"", "b3", "glass", "s3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.paint);
        EXPECT_EQ(paintRow(car, c.paint), c.row);
        Mesh mesh;
        mesh.materialNames = {"", "body.png", "glass", "stripe.png"};
        applyPaint(mesh, car, c.paint);
        EXPECT_EQ(mesh.materialNames, c.names);
    }

    // A row 0 with a missing name does not rename the unnamed material.
    CarDef gap = fourPaints();
    // Clearing row 0's second name makes "" a row-0 name, yet the unnamed material keeps its empty
    // name instead of becoming s1.
    gap.textureNames[1] = "";
    Mesh mesh;
    mesh.materialNames = {"", "body.png"};
    applyPaint(mesh, gap, 1);
    EXPECT_EQ(mesh.materialNames, (std::vector<std::string>{"", "b1"}));

    // A car without texture names or paints keeps its model's names.
    CarDef plain{};
    applyPaint(mesh, plain, 2);
    EXPECT_EQ(mesh.materialNames, (std::vector<std::string>{"", "b1"}));
}

// A 3dm model of one-vertex objects with these names.
std::string modelOf(const std::vector<std::string>& objects)
{
    // The header carries the object count; each object is one block of fixed lines after its o
    // line.
    std::string text = "3dm " + std::to_string(objects.size()) + " 0\n";
    for (const std::string& name : objects)
        text += "o " + name + "\n1 0 2 0\nv 1\n1 2 3 0 0\nf 0\n";
    return text;
}

// The set-up reads the pivots of the objects named exactly "bound" and
// "wheel_fl", "wheel_fr", "wheel_back"; names that only begin with them join
// the part without giving it a pivot.
TEST(ModelParts, PivotsTheRaceReads)
{
    // usable is the expected hasPivots result; an empty object list means no model.3dm is added,
    // so the load has nothing to read.
    struct Case {
        const char* what;
        std::vector<std::string> objects;  // none: no model file
        bool car;
        bool usable;
    } const cases[] = {
        {"car with its three wheels", {"body", "wheel_fl", "wheel_fr", "wheel_back"}, true, true},
        {"car whose right wheel is only a rim", {"body", "wheel_fl", "wheel_fr_rim", "wheel_back"}, true, false},
        {"car without a rear wheel", {"body", "wheel_fl", "wheel_fr"}, true, false},
        {"car model that cannot be read", {}, true, false},
        {"track with its outline", {"road", "bound", "bound2", "ibound"}, false, true},
        {"track whose outline is only numbered", {"road", "bound1", "bound2", "ibound"}, false, false},
        {"track with an inner outline only", {"road", "ibound"}, false, false},
        {"track model that cannot be read", {}, false, false},
    };
    for (const Case& c : cases) {
        // Every archive has an x member, so the cases without a model still open an archive and
        // only the model file is missing.
        TestArchive::Members members{{"x", "x"}};
        if (!c.objects.empty())
            members.push_back({"model.3dm", modelOf(c.objects)});
        const TestArchive archive(members);
        ASSERT_TRUE(archive.use());
        Mesh mesh;
        // Cars and tracks load with their own part-name tables, which decide the part each object
        // name joins.
        mesh.load("model.3dm", c.car ? carPartNames : trackPartNames);
        if (c.car)
            EXPECT_EQ(hasPivots(mesh, 2, 5), c.usable) << c.what;
        else
            EXPECT_EQ(hasPivots(mesh, 1, 2), c.usable) << c.what;
    }
}

// The body list holds the cars first, then each placed object's body in order, then a closing
// null; the cars are taken by address, so the cars vector must not reallocate while the list is in
// use.
TEST(RaceSetupPieces, BodyListAndPlayers)
{
    std::vector<RigidBody> cars(2);
    std::vector<PlacedObject> objects(3);
    for (PlacedObject& o : objects)
        o.body = std::make_unique<RigidBody>();
    const std::vector<RigidBody*> list = makeBodyList(cars, objects);
    const std::vector<RigidBody*> expected = {&cars[0], &cars[1], objects[0].body.get(), objects[1].body.get(),
                                              objects[2].body.get(), nullptr};
    EXPECT_EQ(list, expected);

    // clampPlayers keeps counts within 1 to 4: -3 and 0 become 1, and 7 becomes 4.
    const int players[][2] = {{-3, 1}, {0, 1}, {1, 1}, {2, 2}, {4, 4}, {7, 4}};
    for (const auto& p : players)
        EXPECT_EQ(clampPlayers(p[0]), p[1]) << p[0];
}

// Builds an outline whose points have the given first coordinates and a second coordinate of 1, so
// frontExtent sees only the given values.
float outlineFront(const std::vector<float>& as)
{
    std::vector<OutlineEdge> outline(as.size());
    for (size_t i = 0; i < as.size(); ++i)
        outline[i].point = {as[i], 1.0f};
    return frontExtent(outline);
}

TEST(StartGrid, FrontExtentAndSlots)
{
    // frontExtent is the largest first coordinate but never below zero: all-negative and empty
    // outlines give 0.
    EXPECT_EQ(outlineFront({-2.1f, 2.3f, 0.5f, -1.0f}), 2.3f);
    EXPECT_EQ(outlineFront({-2.1f, -0.5f}), 0.0f);
    EXPECT_EQ(outlineFront({}), 0.0f);

    struct Case {
        int slot;
        bool reversed;
        float a, b;
    };
    // Even slots sit at b = 2.5 and odd slots at -2.5; slots 0 and 1 are 0.1 back on a, slots 2
    // and 3 are a further 10 back, and a reversed start mirrors a.
    const Case slots[] = {
        {0, false, -0.1f, 2.5f},  {1, false, -0.1f, -2.5f}, {2, false, -10.1f, 2.5f}, {3, false, -10.1f, -2.5f},
        {0, true, 0.1f, 2.5f},    {1, true, 0.1f, -2.5f},   {2, true, 10.1f, 2.5f},   {3, true, 10.1f, -2.5f},
    };
    for (const Case& c : slots) {
        const Float2 offset = startSlotOffset(c.slot, c.reversed);
        EXPECT_EQ(offset.a, c.a) << c.slot << c.reversed;
        EXPECT_EQ(offset.b, c.b) << c.slot << c.reversed;
    }

    // The start line at (40, 12) and a car reaching 2.3 ahead.
    const Float2 normal = startPosition(2, false, {40.0f, 12.0f}, 2.3f);
    EXPECT_FLOAT_EQ(normal.a, 27.6f);
    EXPECT_FLOAT_EQ(normal.b, 14.5f);
    const Float2 reversed = startPosition(2, true, {40.0f, 12.0f}, 2.3f);
    EXPECT_FLOAT_EQ(reversed.a, 52.4f);
    EXPECT_FLOAT_EQ(reversed.b, 14.5f);
}

TEST(StartGrid, SlotOccupancyOverManyStarts)
{
    // Fixes the C library seed and passes a null random source before drawing 4000 starts for each
    // player count.
    std::srand(12345);
    setRandomSource(nullptr);
    const int starts = 4000;
    for (int players = 1; players <= 4; ++players) {
        SCOPED_TRACE(players);
        int slotUse[4] = {};
        int firstPlayerSlot[4] = {};
        for (int i = 0; i < starts; ++i) {
            // Slots start at -1 so that an entry left unwritten fails the range checks below.
            int slots[4] = {-1, -1, -1, -1};
            chooseStartSlots(players, slots);
            // The slots in use must be distinct, one for each player.
            std::set<int> used(slots, slots + players);
            ASSERT_EQ(int(used.size()), players);
            for (int p = 0; p < players; ++p) {
                ASSERT_GE(slots[p], 0);
                ASSERT_LT(slots[p], 4);
                ++slotUse[slots[p]];
            }
            ++firstPlayerSlot[slots[0]];
            if (players == 3) {
                // Both front slots and exactly one back slot.
                EXPECT_TRUE(used.count(0) && used.count(1));
                EXPECT_EQ(used.count(2) + used.count(3), 1u);
            }
        }
        // A lone player starts in a front slot, each of the two about half the time, within 400 of
        // the expected 2000.
        if (players == 1) {
            EXPECT_EQ(slotUse[2] + slotUse[3], 0);
            EXPECT_NEAR(slotUse[0], starts / 2, starts / 10);
        }
        // With three players, the single back slot is split about evenly between slots 2 and 3.
        if (players == 3) {
            EXPECT_NEAR(slotUse[2], starts / 2, starts / 10);
            EXPECT_NEAR(slotUse[3], starts / 2, starts / 10);
        }
        // Any player may start from any slot the count uses.
        for (int s = 0; s < (players == 1 ? 2 : players == 2 ? 2 : 4); ++s)
            EXPECT_GT(firstPlayerSlot[s], starts / 10) << "slot " << s;
    }
}

TEST(RaceSetupRefusals, EmptyCataloguesAndBadIndices)
{
    // A game with empty catalogues refuses even all-zero indices and keeps players at 0.
    const int cars[4] = {0, 0, 0, 0};
    const int paints[4] = {0, 0, 0, 0};
    Game empty{};
    EXPECT_FALSE(empty.setupRace(1, cars, paints, 0, 0, false));
    EXPECT_EQ(empty.players, 0);

    // Catalogues of one track, object and car (with two paints) and four skies.
    Game game{};
    game.mapDefs.resize(1);
    game.objectDefs.resize(1);
    game.carDefs.resize(1);
    game.carDefs[0].paintCount = 2;
    game.skyDefs.resize(4);
    struct Case {
        const char* what;
        int players;
        int cars[4];
        int paints[4];
        int track, sky;
    };
    // Each case puts exactly one index outside its catalogue among the entries the player count
    // uses; with 7 players clamped to 4, the fourth car's index 5 is checked and refused.
    const Case cases[] = {
        {"track past the catalogue", 1, {0, 0, 0, 0}, {0, 0, 0, 0}, 1, 0},
        {"negative track", 1, {0, 0, 0, 0}, {0, 0, 0, 0}, -1, 0},
        {"sky past the catalogue", 1, {0, 0, 0, 0}, {0, 0, 0, 0}, 0, 4},
        {"negative sky", 1, {0, 0, 0, 0}, {0, 0, 0, 0}, 0, -1},
        {"car past the catalogue", 2, {0, 1, 0, 0}, {0, 0, 0, 0}, 0, 0},
        {"negative car", 1, {-1, 0, 0, 0}, {0, 0, 0, 0}, 0, 0},
        {"negative paint", 3, {0, 0, 0, 0}, {0, 0, -1, 0}, 0, 0},
        {"players clamped to four reach car 4", 7, {0, 0, 0, 5}, {0, 0, 0, 0}, 0, 0},
    };
    // A refusal leaves players at 0 and loads no track mesh.
    for (const Case& c : cases) {
        EXPECT_FALSE(game.setupRace(c.players, c.cars, c.paints, c.track, c.sky, false)) << c.what;
        EXPECT_EQ(game.players, 0) << c.what;
        EXPECT_EQ(game.trackMesh, nullptr) << c.what;
    }
}

}  // namespace
