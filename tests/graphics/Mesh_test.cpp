/*
 * Tests Mesh::load on .3dm text written into a temporary home directory, and the scale and
 * findGroupByPart calls on the result. As the cases trace it, the format is a header "3dm objects
 * materials" and the material names. Each object then has an "o name" line, an offset line "x y z
 * material", a "v n" vertex block and an "f n" face block. An optional null-terminated part list
 * gives each object a part and pivot. Bad input must leave the whole mesh empty, and load must
 * leave the shared dataFile closed either way.
 */
#include "graphics/Mesh.h"

#include "core/DataFile.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Null-terminated part lists; a name's index is its part number, and index 0 is the empty name.
const char* const trackParts[] = {"", "bound", "mapobject", "ibound", nullptr};
const char* const carParts[] = {"", "bound", "wheel_fl", "wheel_fr", "wheel_back", nullptr};

class MeshLoad : public testing::Test {
protected:
    // Writes text to model.3dm under the temporary home and loads it with an optional part list;
    // the check on dataFile.isOpen runs after every load, successful or not.
    Mesh load(const std::string& text, const char* const* parts = nullptr)
    {
        const std::string path = home.root() + "/model.3dm";
        EXPECT_TRUE(TempHome::writeFile(path, text));
        Mesh mesh;
        mesh.load(path.c_str(), parts);
        EXPECT_FALSE(dataFile.isOpen);
        return mesh;
    }
    TempHome home;
};

void expectFloat3(const Float3& v, float x, float y, float z, const char* what)
{
    EXPECT_FLOAT_EQ(v.x, x) << what;
    EXPECT_FLOAT_EQ(v.y, y) << what;
    EXPECT_FLOAT_EQ(v.z, z) << what;
}

// An empty mesh: every count is zero and positions, groups and pivots are empty.
void expectEmpty(const Mesh& mesh, const std::string& name)
{
    EXPECT_EQ(mesh.vertexCount, 0u) << name;
    EXPECT_EQ(mesh.groupCount, 0u) << name;
    EXPECT_EQ(mesh.materialCount, 0u) << name;
    EXPECT_TRUE(mesh.positions.empty()) << name;
    EXPECT_TRUE(mesh.groups.empty()) << name;
    EXPECT_TRUE(mesh.pivots.empty()) << name;
}

TEST_F(MeshLoad, GroupsMaterialsIndicesAndNormals)
{
    const Mesh mesh = load("comment line\n"
                           "3dm 2 2\n"
                           "mat_a\n"
                           "  mat b \t\r\n"
                           "ignored between blocks\n"
                           "o first\n"
                           "0 0 0 1\n"
                           "v 3\n"
                           "0 0 0 0 0\n"
                           "1 0 0 1 0\n"
                           "0 1 0 0 1\n"
                           "f 1\n"
                           "0 1 2\n"
                           "o second extra words\n"
                           "10 0 0 2\n"
                           "v 3\n"
                           "0 0 0 0.25 0.5\n"
                           "1 0 0 0 0\n"
                           "0 0 -1 0 0\n"
                           "f 1\n"
                           "0 1 2\n");
    // Header 3dm 2 2 declares two objects and two names, and slot 0 is an unnamed material, so
    // materialCount is 3. Lines before the header and between blocks are skipped; names lose
    // trailing spaces, tabs and CR but keep leading spaces.
    ASSERT_EQ(mesh.vertexCount, 6u);
    ASSERT_EQ(mesh.groupCount, 2u);
    ASSERT_EQ(mesh.materialCount, 3u);
    EXPECT_EQ(mesh.materialNames, (std::vector<std::string>{"", "mat_a", "  mat b"}));
    EXPECT_EQ(mesh.groups[0].material, 1u);
    EXPECT_EQ(mesh.groups[1].material, 2u);
    EXPECT_EQ(mesh.groups[1].indexCount, 3u);
    // Face numbers count from the block's first vertex, and the second block starts at vertex 3.
    EXPECT_EQ(mesh.groups[1].indices, (std::vector<uint16_t>{3, 4, 5}));   // absolute numbers
    EXPECT_EQ(mesh.groups[0].part, 0u);
    // Without a part list there is one pivot.
    ASSERT_EQ(mesh.pivots.size(), 1u);
    expectFloat3(mesh.positions[5], 10, 0, -1, "offset added");
    // Two floats per vertex, so vertex 3's coordinates sit at texCoords[6] and [7].
    EXPECT_FLOAT_EQ(mesh.texCoords[6], 0.25f);
    EXPECT_FLOAT_EQ(mesh.texCoords[7], 0.5f);
    // Normals follow the face winding: (1,0,0) x (0,1,0) = +z for the first triangle and (1,0,0) x
    // (0,0,-1) = (0,1,0) for the second.
    expectFloat3(mesh.normals[1], 0, 0, 1, "xy triangle faces +z");
    expectFloat3(mesh.normals[5], 0, 1, 0, "xz triangle faces +y");
}

TEST_F(MeshLoad, PivotsAndPrefixParts)
{
    // Exact names make the pivot object (the first only); longer names with
    // the part name as prefix join the part without a pivot.
    const std::string block = "v 1\n1 2 3 0 0\nf 0\n";
    const Mesh car = load("3dm 3 0\n"
                          "o wheel_fl\n5 0 1 0\n" + block +
                          "o wheel_fl\n7 0 2 0\n" + block +
                          "o wheel_back_rim\n4 4 4 0\n" + block,
                          carParts);
    // pivots has one slot per listed part, five for carParts, and unused slots stay at zero.
    ASSERT_EQ(car.pivots.size(), 5u);
    EXPECT_EQ(car.groups[0].part, 2u);
    EXPECT_EQ(car.groups[1].part, 2u);
    EXPECT_EQ(car.groups[2].part, 4u);
    EXPECT_TRUE(car.groups[0].pivotObject);
    EXPECT_FALSE(car.groups[1].pivotObject) << "a second exact name";
    EXPECT_FALSE(car.groups[2].pivotObject) << "a prefix";
    expectFloat3(car.pivots[2], 5, 0, 1, "first wheel_fl is the pivot");
    expectFloat3(car.pivots[4], 0, 0, 0, "prefix-only part has no pivot");
    // The pivot object's vertices ignore its own offset.
    expectFloat3(car.positions[0], 1, 2, 3, "pivot object keeps its vertices");
    // A later object with the exact name takes vertex plus offset minus pivot: (1,2,3) + (7,0,2) -
    // (5,0,1) = (3,2,4).
    expectFloat3(car.positions[1], 1 + 7 - 5, 2, 3 + 2 - 1, "second wheel_fl in the pivot's frame");
    // A prefix object gets (1,2,3) + (4,4,4), with no pivot subtracted.
    expectFloat3(car.positions[2], 5, 6, 7, "prefix part keeps its offset");

    const Mesh track = load("3dm 4 0\n"
                            "o bound\n1 0 0 0\n" + block +
                            "o bound7\n2 0 0 0\n" + block +
                            "o ibound\n3 0 0 0\n" + block +
                            "o mapobject_tree\n4 0 0 0\n" + block,
                            trackParts);
    EXPECT_EQ(track.groups[0].part, 1u);
    EXPECT_EQ(track.groups[1].part, 1u);
    // ibound does not start with bound, so it matches only its own exact name, part 3.
    EXPECT_EQ(track.groups[2].part, 3u);
    EXPECT_EQ(track.groups[3].part, 2u);
    EXPECT_TRUE(track.groups[0].pivotObject);
    EXPECT_FALSE(track.groups[1].pivotObject);
    expectFloat3(track.pivots[1], 1, 0, 0, "bound");
    expectFloat3(track.pivots[3], 3, 0, 0, "ibound");
    expectFloat3(track.positions[1], 2, 2, 3, "bound7: own offset minus the bound pivot");
    // Part 2 belongs to group 3; part 4 is used by no group, giving -1.
    EXPECT_EQ(track.findGroupByPart(2), 3);
    EXPECT_EQ(track.findGroupByPart(4), -1);

    // Without a list every object is part 0 and there is one pivot.
    const Mesh plain = load("3dm 1 0\no bound\n1 0 0 0\n" + block);
    EXPECT_EQ(plain.groups[0].part, 0u);
    EXPECT_EQ(plain.pivots.size(), 1u);
    expectFloat3(plain.positions[0], 2, 2, 3, "offset added");
}

TEST_F(MeshLoad, ContinuationRunsShareOneNormal)
{
    const Mesh mesh = load("3dm 1 0\n"
                           "o run\n"
                           "1 0 0 0\n"
                           "v 6\n"
                           "0 0 0 0.1 0.1\n"
                           " 0.2 0.2\n"
                           " 0.3 0.3\n"
                           "1 0 0 0 0\n"
                           "0 0 -1 0 0\n"
                           "5 5 5 0 0\n"
                           "f 3\n"
                           "2 3 4\n"        // uses the last vertex of the run
                           "0 0 0\n"        // degenerate: adds nothing
                           "0 1 2\n");      // all corners in one run: degenerate too
    // A line starting with a space gives only texture coordinates and repeats the previous
    // position, so vertices 0 to 2 form one run at (0,0,0) plus offset (1,0,0).
    ASSERT_EQ(mesh.vertexCount, 6u);
    for (int v = 0; v < 3; ++v) {
        expectFloat3(mesh.positions[size_t(v)], 1, 0, 0, "run position with offset");
        expectFloat3(mesh.normals[size_t(v)], 0, 1, 0, "run normal");
        EXPECT_FLOAT_EQ(mesh.texCoords[size_t(v) * 2], 0.1f * float(v + 1));
    }
    // Face 2 3 4 has edges (1,0,0) and (0,0,-1) from vertex 2 at (1,0,0), giving (0,1,0); that
    // normal reaches every vertex of the run, while vertex 5, in no face, keeps the default
    // (0,0,1).
    expectFloat3(mesh.normals[3], 0, 1, 0, "face corner");
    expectFloat3(mesh.normals[5], 0, 0, 1, "unused vertex");
}

TEST_F(MeshLoad, PartialFilesTakeTheNamedResults)
{
    struct Case {
        const char* name;
        std::string text;
        uint32_t vertices, groups, materials;
    };
    // Count lines before any header still add vertices, 2 + 1 = 3, and an o line there makes no
    // group. A header alone makes its declared groups and one more material slot than declared,
    // for slot 0.
    const Case cases[] = {
        {"no header", "v 2\nv 1\no x\n", 3, 0, 0},
        {"ends among names", "3dm 2 3\nfirst\n", 0, 2, 4},
        {"two objects no materials no blocks", "3dm 2 0\n", 0, 2, 1},
        {"blocks before the header are ignored", "o early\n0 0 0 0\nv 0\nf 0\n3dm 1 0\no x\n0 0 0 0\nv 0\nf 0\n", 0, 1,
         1},
    };
    for (const Case& c : cases) {
        const Mesh mesh = load(c.text);
        EXPECT_EQ(mesh.vertexCount, c.vertices) << c.name;
        EXPECT_EQ(mesh.groupCount, c.groups) << c.name;
        EXPECT_EQ(mesh.materialCount, c.materials) << c.name;
        // Vertices that no face touches keep the default normal (0,0,1).
        for (const Float3& n : mesh.normals)
            expectFloat3(n, 0, 0, 1, c.name);
        for (const MeshGroup& g : mesh.groups) {
            EXPECT_EQ(g.indexCount, 0u) << c.name;
            EXPECT_EQ(g.material, 0u) << c.name;
        }
    }
    const Mesh ended = load("3dm 1 3\nfirst\nsecond\n");
    // Names missing at the end of the file stay empty.
    EXPECT_EQ(ended.materialNames, (std::vector<std::string>{"", "first", "second", ""}));

    // A missing file leaves the mesh empty.
    Mesh missing;
    missing.load((home.root() + "/absent.3dm").c_str(), carParts);
    expectEmpty(missing, "missing file");
}

TEST_F(MeshLoad, FaceNumbersWrapInSixteenBits)
{
    // A stray count line before the header makes room for 65536 vertices.
    const Mesh mesh = load("v 65533\n3dm 2 0\n"
                           "o a\n0 0 0 0\nv 2\n0 0 0 0 0\n1 0 0 0 0\nf 0\n"
                           "o b\n0 0 0 0\nv 1\n0 1 0 0 0\nf 1\n65534 0 0\n");
    // 65533 + 2 + 1 = 65536 vertices; block b starts at vertex 2, so 65534 + 2 = 65536 wraps to 0,
    // while 0 + 2 gives 2.
    ASSERT_EQ(mesh.vertexCount, 65536u);
    EXPECT_EQ(mesh.groups[1].indices, (std::vector<uint16_t>{0, 2, 2}));
}

TEST_F(MeshLoad, CountLinesOfAnotherFormKeepTheLastCount)
{
    const std::string a = "o a\n0 0 0 0\nv 3\n0 0 0 0 0\n1 0 0 0 0\n0 1 0 0 0\nf 1\n0 1 2\n";
    const std::string bVerts = "0 0 1 0 0\n1 0 1 0 0\n0 1 1 0 0\n";
    struct Case {
        const char* name;
        std::string text;
        uint32_t vertices;
        std::vector<std::vector<uint16_t>> indices;  // per group
    };
    const Case cases[] = {
        // The first block has no count before it: 0 vertices, and the first
        // vertex line is taken as the face count line, of another form too.
        {"vertex count garbage in the first block", "3dm 1 0\no a\n0 0 0 0\nverts 3\n0 0 0 0 0\nf 0\n", 0, {{}}},
        // A stray count line pays for the second block's three vertices.
        {"vertex count garbage keeps the last count", "v 3\n3dm 2 0\n" + a + "o b\n0 0 0 0\nverts\n" + bVerts + "f 1\n2 1 0\n",
         6, {{0, 1, 2}, {5, 4, 3}}},
        {"face count garbage in the first block", "3dm 1 0\no a\n0 0 0 0\nv 3\n" + bVerts + "faces\n0 1 2\n", 3, {{}}},
        {"face count garbage keeps the last count", "3dm 2 0\n" + a + "o b\n0 0 0 0\nv 3\n" + bVerts + "faces\n2 1 0\n",
         6, {{0, 1, 2}, {5, 4, 3}}},
        {"face lines with fewer corners", "3dm 1 0\no a\n0 0 0 0\nv 3\n" + bVerts + "f 4\n2 1\n2\n1 x 2\n\n", 3,
         {{2, 1, 0, 2, 0, 0, 1, 0, 0, 0, 0, 0}}},
    };
    // Face lines with fewer corners fill the rest with 0: "2 1" gives 2 1 0, "2" gives 2 0 0, "1 x
    // 2" stops at x and gives 1 0 0, and an empty line gives 0 0 0. In the second case b's verts
    // line reuses a's count 3, and its face 2 1 0 maps to 5 4 3.
    for (const Case& c : cases) {
        const Mesh mesh = load(c.text, trackParts);
        EXPECT_EQ(mesh.vertexCount, c.vertices) << c.name;
        ASSERT_EQ(mesh.groupCount, c.indices.size()) << c.name;
        for (size_t g = 0; g < c.indices.size(); ++g) {
            EXPECT_EQ(mesh.groups[g].indices, c.indices[g]) << c.name << " group " << g;
            EXPECT_EQ(mesh.groups[g].indexCount, c.indices[g].size()) << c.name << " group " << g;
        }
        // positions[4] is b's second vertex, (1,0,1), with a zero offset.
        if (c.vertices == 6)
            expectFloat3(mesh.positions[4], 1, 0, 1, c.name);
    }
}

TEST_F(MeshLoad, BadInputGivesAnEmptyMesh)
{
    const std::string head = "3dm 1 1\nm\no x\n";
    const std::string verts = "v 3\n0 0 0 0 0\n1 0 0 0 0\n0 1 0 0 0\n";
    struct Case {
        const char* name;
        std::string text;
    };
    // Each text breaks one rule. A face index must be unsigned and inside its block, counts must
    // be met and fit the vertex total of at most 65536, and numbers must be finite floats. The
    // offset line needs a material within the declared count, and the file must hold exactly the
    // declared objects.
    const Case cases[] = {
        {"index past the vertex count", head + "0 0 0 1\n" + verts + "f 1\n0 1 3\n"},
        {"index past the block into nothing", head + "0 0 0 1\n" + verts + "f 1\n0 1 70000\n"},
        {"face corner with a sign", head + "0 0 0 1\n" + verts + "f 1\n0 1 -2\n"},
        {"fewer face lines than the count", head + "0 0 0 1\n" + verts + "f 2\n0 1 2\n"},
        {"face count line missing", head + "0 0 0 1\n" + verts},
        {"huge face count", head + "0 0 0 1\n" + verts + "f 4000000000\n0 1 2\n"},
        {"fewer vertex lines than the count", head + "0 0 0 1\nv 3\n0 0 0 0 0\n1 0 0 0 0\nf 0\n"},
        {"truncated vertex line", head + "0 0 0 1\nv 3\n0 0 0 0 0\n1 0 0 0\n0 1 0 0 0\nf 0\n"},
        {"truncated continuation line", head + "0 0 0 1\nv 3\n0 0 0 0 0\n 1\n0 1 0 0 0\nf 0\n"},
        {"not a number", head + "0 0 0 1\nv 3\n0 0 0 0 0\nnan 0 0 0 0\n0 1 0 0 0\nf 0\n"},
        {"infinity", head + "0 0 0 1\nv 3\n0 0 0 0 0\n1 inf 0 0 0\n0 1 0 0 0\nf 0\n"},
        {"beyond float range", head + "1e39 0 0 1\n" + verts + "f 0\n"},
        {"offset line without material", head + "0 0 0\n" + verts + "f 0\n"},
        {"material past the declared count", head + "0 0 0 2\n" + verts + "f 0\n"},
        {"negative material", head + "0 0 0 -1\n" + verts + "f 0\n"},
        {"negative vertex count", head + "0 0 0 1\nv -1\nf 0\n"},
        {"vertex count line garbage past the total", "3dm 2 0\no a\n0 0 0 0\nv 2\n0 0 0 0 0\n1 0 0 0 0\nf 0\n"
                                                     "o b\n0 0 0 0\nverts\n0 0 0 0 0\n0 0 0 0 0\nf 0\n"},
        {"vertex total past 65536", "v 65537\n" + head + "0 0 0 1\n" + verts + "f 0\n"},
        {"vertex counts that wrap", "v 4294967295\n" + head + "0 0 0 1\n" + verts + "f 0\n"},
        {"count past 32 bits", "v 4294967296\n" + head + "0 0 0 1\n" + verts + "f 0\n"},
        {"more blocks than declared", head + "0 0 0 1\n" + verts + "f 0\no y\n0 0 0 0\nv 0\nf 0\n"},
        {"ends inside a block", head + "0 0 0 1\nv 3\n0 0 0 0 0\n"},
        {"ends after the object line", head},
        {"negative object count", "3dm -1 0\n"},
        {"header counts past the file", "3dm 4000000000 4000000000\n"},
    };
    // trackParts is passed too, so the mesh must also be emptied when a part list is given.
    for (const Case& c : cases)
        expectEmpty(load(c.text, trackParts), c.name);
}

TEST_F(MeshLoad, ScaleTouchesOnlyUsedVerticesAndParts)
{
    // One stray vertex plus the block's two gives three; the face uses only index 0.
    Mesh mesh = load("v 1\n3dm 1 0\no wheel_fr\n1 2 3 0\nv 2\n1 1 1 0 0\n2 2 2 0 0\nf 1\n0 0 0\n", carParts);
    // Scaling reaches vertices up to the largest face index and the pivots of parts that a group
    // uses: wheel_fr is part 3, so pivots[3] becomes (10,20,30) and pivots[4] stays zero.
    mesh.scale(10.0f);
    expectFloat3(mesh.positions[0], 10, 10, 10, "used vertex");
    expectFloat3(mesh.positions[1], 2, 2, 2, "beyond the largest index");
    expectFloat3(mesh.pivots[3], 10, 20, 30, "used part");
    expectFloat3(mesh.pivots[4], 0, 0, 0, "unused part");

    // v 1 without a header gives one vertex and no groups, so scale changes nothing and no group
    // has part 0.
    Mesh none = load("v 1\n");
    none.positions[0] = Float3{1, 1, 1};
    none.scale(10.0f);
    expectFloat3(none.positions[0], 1, 1, 1, "mesh without groups");
    EXPECT_EQ(none.findGroupByPart(0), -1);
}

} // namespace
