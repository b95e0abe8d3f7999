/*
 * Drives ModelRenderer against a real 64 by 64 GL window. Each test builds a small mesh of
 * flat-coloured quads and binds it with a MaterialSet, plus an Octree in one case. It then runs
 * drawOpaque and the pass under test, and reads pixels back at chosen points. SetUp gives every
 * test the same orthographic view, depth test, back-face culling and blue clear, so a point no
 * pass touched reads (0, 0, 255). Besides colours, most tests check that the pass left GL state
 * such as alpha test, blending, front face, depth writes and texture units as it found it.
 * TearDown puts the global antialiasingSetting back to 0 so one test's choice does not reach the
 * next.
 */
#include "graphics/ModelRenderer.h"

#include "app/GlState.h"
#include "graphics/MaterialSet.h"
#include "graphics/Mesh.h"
#include "graphics/Texture.h"
#include "tests/support/GlWindow.h"

#include <GL/glext.h>
#include <gtest/gtest.h>

#include <cmath>

namespace {

// A quad of two triangles at depth z (zTop along its top edge when given),
// facing +z (towards the viewer) unless away is set.
void addQuad(Mesh& mesh, float x0, float y0, float x1, float y1, float z, uint32_t material, uint32_t part = 0,
             bool away = false, float zTop = NAN)
{
    // Indices are offsets from the vertices already in the mesh, so several quads can be appended
    // to one mesh, each as its own group.
    const uint16_t base = uint16_t(mesh.positions.size());
    const float z1 = std::isnan(zTop) ? z : zTop;
    // Corners run counter-clockwise seen from +z: (x0,y0), (x1,y0), (x1,y1), (x0,y1). The top two
    // take z1, so zTop tilts the quad about its bottom edge.
    const Float3 corners[4] = {{x0, y0, z}, {x1, y0, z}, {x1, y1, z1}, {x0, y1, z1}};
    for (const Float3& c : corners) {
        mesh.positions.push_back(c);
        mesh.normals.push_back(Float3{0, 0, away ? -1.0f : 1.0f});
        // Each corner gets texture coordinate 0 or 1 per axis, stretching one whole texture over
        // the quad.
        mesh.texCoords.push_back(c.x > x0 ? 1.0f : 0.0f);
        mesh.texCoords.push_back(c.y > y0 ? 1.0f : 0.0f);
    }
    MeshGroup g;
    // With away set the winding is reversed (0,2,1 and 0,3,2), so under glFrontFace(GL_CCW) the
    // quad is a back face to the viewer, matching its -z normal.
    g.indices = away ? std::vector<uint16_t>{base, uint16_t(base + 2), uint16_t(base + 1), base, uint16_t(base + 3),
                                             uint16_t(base + 2)}
                     : std::vector<uint16_t>{base, uint16_t(base + 1), uint16_t(base + 2), base, uint16_t(base + 2),
                                             uint16_t(base + 3)};
    g.indexCount = 6;
    g.material = material;
    g.part = part;
    mesh.groups.push_back(g);
    // Counts are kept equal to the vector sizes after every quad. materialCount grows to cover the
    // highest material used: adding material 3 to a mesh whose count is 2 makes it 4.
    mesh.vertexCount = uint32_t(mesh.positions.size());
    mesh.groupCount = uint32_t(mesh.groups.size());
    mesh.materialCount = std::max(mesh.materialCount, material + 1);
    // pivots is grown so that an entry exists for every part index used.
    if (mesh.pivots.size() <= part)
        mesh.pivots.resize(part + 1);
}

// Builds an unlit material with one RGBA colour and the given mode; other fields keep their
// defaults.
Material flat(float r, float g, float b, float a = 1.0f, MaterialMode mode = MaterialMode::Opaque)
{
    Material m;
    m.lighting = 0;
    m.colour[0] = r;
    m.colour[1] = g;
    m.colour[2] = b;
    m.colour[3] = a;
    m.mode = mode;
    return m;
}

void setMaterials(MaterialSet& set, Mesh& mesh, std::vector<Material> materials)
{
    // The set records the mesh it belongs to, and count mirrors the vector size.
    set.mesh = &mesh;
    set.materials = std::move(materials);
    set.count = uint32_t(set.materials.size());
}

Matrix4 translation(float x, float y, float z)
{
    Matrix4 m;
    // Column-major as OpenGL reads it: the diagonal is 1 and elements 12 to 14 hold the offset.
    m.m[0] = m.m[5] = m.m[10] = m.m[15] = 1.0f;
    m.m[12] = x;
    m.m[13] = y;
    m.m[14] = z;
    return m;
}

Matrix4 identity()
{
    return translation(0, 0, 0);
}

// One window for the suite (SDL does not reopen its video driver reliably);
// at() reads the pixel at window coordinates in [-1, 1].
class RendererTest : public testing::Test {
protected:
    // Kept open until the program exits: closing it unloads the GL driver
    // before the leak check, which can then no longer tell its allocations.
    static void SetUpTestSuite()
    {
        if (!sharedWindow)
            sharedWindow = new GlWindow(64, 64);
    }

    void SetUp() override
    {
        // Stops the test if the shared window could not be made, since every GL call below needs
        // its context.
        ASSERT_TRUE(window.ok());
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // Window coordinates equal x and y in [-1, 1], and eye-space z between -10 and 10 survives
        // clipping.
        glOrtho(-1, 1, -1, 1, -10, 10);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glEnable(GL_TEXTURE_2D);
        glEnable(GL_CULL_FACE);
        glFrontFace(GL_CCW);
        // The alpha reference is set, but the test stays disabled; the tests expect each pass to
        // leave GL_ALPHA_TEST off.
        glAlphaFunc(GL_GREATER, 0.5f);
        glEnable(GL_LIGHT0);
        glClearColor(0, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    void TearDown() override { antialiasingSetting = 0; }

    GlWindow::Rgba at(float x, float y) const
    {
        // Maps [-1, 1] to pixels 0 to 64: x = 0 gives column 32 and x = -0.7 gives int(9.6) = 9.
        return window.pixel(int((x + 1) * 32), int((y + 1) * 32));
    }
    void expectColour(float x, float y, int r, int g, int b, const char* what, int tolerance = 2) const
    {
        const GlWindow::Rgba p = at(x, y);
        EXPECT_NEAR(p.r, r, tolerance) << what;
        EXPECT_NEAR(p.g, g, tolerance) << what;
        EXPECT_NEAR(p.b, b, tolerance) << what;
    }

    static GlWindow* sharedWindow;
    // Bound from the static pointer when each fixture is constructed, so SetUpTestSuite must
    // already have run.
    GlWindow& window = *sharedWindow;
};

GlWindow* RendererTest::sharedWindow = nullptr;

TEST_F(RendererTest, OpaquePassFollowsTheMaterialCursor)
{
    Mesh mesh;
    addQuad(mesh, -1, -1, -0.4f, 0, 0, 1);          // material 1: drawn
    addQuad(mesh, -0.3f, -1, 0.3f, 0, 0, 3);        // material 3: drawn
    addQuad(mesh, -0.3f, 0.2f, 0.3f, 1, 0, 3, 1);   // collision outline: never drawn
    addQuad(mesh, 0.4f, -1, 1, 0, 0, 2);            // material 2 after 3: never drawn
    MaterialSet set;
    setMaterials(set, mesh, {flat(1, 1, 1), flat(1, 0, 0), flat(1, 1, 0), flat(0, 1, 0)});
    ModelRenderer r;
    r.bind(&mesh, &set, nullptr);
    // By the expectations, drawOpaque draws material 1 and then material 3 and skips the part-1
    // group. It also leaves out the material-2 group because that group follows material 3 in the
    // mesh.
    r.drawOpaque();
    expectColour(-0.7f, -0.5f, 255, 0, 0, "material 1");
    expectColour(0, -0.5f, 0, 255, 0, "material 3");
    expectColour(0, 0.6f, 0, 0, 255, "part 1");
    expectColour(0.7f, -0.5f, 0, 0, 255, "group out of order");
    // A pass that turns on alpha testing for some material must turn it back off.
    EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
}

TEST_F(RendererTest, WheelPartTransformMovesItsGroup)
{
    Mesh mesh;
    addQuad(mesh, -1, -1, -0.4f, -0.4f, 0, 1, 0);        // body: no matrix
    addQuad(mesh, -1, 0.4f, -0.4f, 1, 0, 1, 3);          // front-right wheel: second matrix
    addQuad(mesh, 0.4f, -1, 1, -0.4f, 0, 1, 1);          // outline
    MaterialSet set;
    setMaterials(set, mesh, {flat(1, 1, 1), flat(1, 0, 0)});
    PartTransforms wheels;
    wheels.firstPart = 2;
    wheels.endPart = 5;
    // Matrices are picked by part minus firstPart, so part 3 takes index 1, translation(1.4, 0,
    // 0), moving the quad from x in [-1, -0.4] to [0.4, 1]. The other two matrices push geometry
    // to y = -5, off screen, so a wrong index leaves the wheel invisible.
    wheels.matrices = {translation(0, -5, 0), translation(1.4f, 0, 0), translation(0, -5, 0)};
    ModelRenderer r;
    r.bind(&mesh, &set, nullptr);
    r.partTransforms = &wheels;
    r.drawOpaque();
    expectColour(-0.7f, -0.7f, 255, 0, 0, "body in place");
    expectColour(0.7f, 0.7f, 255, 0, 0, "wheel moved");
    expectColour(-0.7f, 0.7f, 0, 0, 255, "wheel not in place");
    expectColour(0.7f, -0.7f, 0, 0, 255, "outline");
    GLfloat m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    // Element 12 is the x offset; 0 shows the wheel matrix no longer sits on the modelview stack.
    EXPECT_EQ(m[12], 0.0f) << "matrix popped";
}

TEST_F(RendererTest, BlackBackFacesShowBlackFromBehind)
{
    Mesh mesh;
    addQuad(mesh, -1, -1, -0.2f, 1, 0, 1);
    addQuad(mesh, 0.2f, -1, 1, 1, 0, 1, 0, true);
    MaterialSet set;
    setMaterials(set, mesh, {flat(1, 1, 1), flat(1, 0, 0, 1, MaterialMode::BlackBackFaces)});
    ModelRenderer r;
    r.bind(&mesh, &set, nullptr);
    // The right quad faces away and GL_CULL_FACE is on, yet the test expects it drawn in black, so
    // this mode draws back faces itself.
    r.drawOpaque();
    expectColour(-0.6f, 0, 255, 0, 0, "front in its flat colour");
    expectColour(0.6f, 0, 0, 0, 0, "back black");
    GLint front = 0;
    glGetIntegerv(GL_FRONT_FACE, &front);
    // Whatever is changed to draw back faces, the front-face winding must be CCW again afterwards.
    EXPECT_EQ(front, GL_CCW);
}

TEST_F(RendererTest, TrackThroughOctreeBlendedAndTwoSidedBackColours)
{
    Mesh mesh;
    // Quads sit at z = -5, inside both the orthographic depth range and the frustum built below.
    addQuad(mesh, -1, -1, -0.4f, 1, -5, 1);                  // opaque, vertex-lit
    addQuad(mesh, -0.3f, -1, 0.3f, 1, -5, 2);                // blended flat colour
    addQuad(mesh, 0.4f, -1, 1, 1, -5, 3, 0, true);           // two-sided blended, seen from behind
    MaterialSet set;
    Material twoSided = flat(0, 0, 0, 0, MaterialMode::Blended);
    twoSided.lighting = 1;
    twoSided.bothSides = 1;
    Material lit;
    lit.lighting = 1;
    // Material 1 is lit and takes the per-vertex front colours, white. Material 3 is two-sided
    // with green back colours. Index 0 is not used by any group.
    setMaterials(set, mesh, {flat(1, 1, 1), lit, flat(1, 0, 0, 0.5f, MaterialMode::Blended), twoSided});
    set.hasVertexColours = 1;
    // One RGBA value per vertex for each side, appended component by component for all twelve
    // vertices.
    for (uint32_t v = 0; v < mesh.vertexCount; ++v) {
        set.frontColours.insert(set.frontColours.end(), {1, 1, 1, 1});
        set.backColours.insert(set.backColours.end(), {0, 1, 0, 1});
    }
    FrustumParams params;
    params.left = params.bottom = -1;
    params.right = params.top = 1;
    params.nearDistance = 0.1f;
    params.farDistance = 100;
    Octree octree;
    octree.build(params, mesh, 150, 50);
    ModelRenderer r;
    r.bind(&mesh, &set, &octree);
    r.updateVisibility(identity());
    // The identity view puts the quads 5 units ahead of the eye, so at least one node must be
    // listed for drawing.
    ASSERT_GT(octree.drawCount, 0u);
    r.drawOpaque();
    expectColour(-0.7f, 0, 255, 255, 255, "opaque with front colours");
    expectColour(0, 0, 0, 0, 255, "blended not yet drawn");
    // The two-sided material is blended, yet after the opaque pass it already shows the green back
    // colours and not its flat colour of alpha 0.
    expectColour(0.7f, 0, 0, 255, 0, "two-sided back colours");
    r.drawBlended();
    // Half-alpha red over blue: 0.5 x 255 gives about 128 red and 127 blue, hence a tolerance of
    // 3.
    expectColour(0, 0, 128, 0, 127, "half red over blue", 3);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    octree.destroy();
}

TEST_F(RendererTest, ShadowDecalLiesOnTopWithOffset)
{
    // A ground seen at a slant, as decals are: the offset grows with the slope.
    Mesh mesh;
    // Bottom edge at z = 3 and top edge at z = -3, so the ground slopes across the view.
    addQuad(mesh, -1, -1, 1, 1, 3, 1, 0, false, -3);
    // At the same depth as the ground, the decal can pass GL_LESS only through the polygon offset
    // of the decal pass.
    addQuad(mesh, -1, -1, 0, 1, 3, 2, 0, false, -3);      // decal on the left half, same depth
    addQuad(mesh, 0, -1, 1, 1, 3, 2, 1, false, -3);       // outline with the decal material
    MaterialSet set;
    setMaterials(set, mesh, {flat(1, 1, 1), flat(1, 1, 1), flat(1, 1, 1, 1, MaterialMode::ShadowDecal)});
    ModelRenderer r;
    r.bind(&mesh, &set, nullptr);
    r.drawOpaque();
    r.drawShadowDecals();
    // 0.3 of 255 is 76.5, so the white ground reads about 77 under the decal.
    expectColour(-0.5f, 0, 77, 77, 77, "white darkened by 0.7 black", 3);
    // The part-1 group is skipped even though it uses the decal material.
    expectColour(0.5f, 0, 255, 255, 255, "outline draws no decal");
    GLboolean depthWrites = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
    // Depth writes must be back on and polygon offset off for later passes.
    EXPECT_TRUE(depthWrites);
    EXPECT_FALSE(glIsEnabled(GL_POLYGON_OFFSET_FILL));
}

TEST_F(RendererTest, ReflectionFromUniformCubeMap)
{
    // Six 1 x 1 faces stacked in one image, all one colour, so every reflection direction samples
    // (200, 100, 50).
    Image faces;
    faces.width = 1;
    faces.height = 6;
    faces.channels = 3;
    for (int i = 0; i < 6; ++i)
        faces.pixels.insert(faces.pixels.end(), {200, 100, 50});
    const GLuint cube = makeCubeMap(faces);
    ASSERT_NE(cube, 0u);

    Mesh mesh;
    addQuad(mesh, -1, -1, -0.2f, 1, 0, 1);
    addQuad(mesh, 0.2f, -1, 1, 1, 0, 2);
    MaterialSet set;
    Material black = flat(0, 0, 0);
    black.envMap = 1;
    Material darkened = flat(1, 1, 1, 1, MaterialMode::BlackBackFaces);
    darkened.envMap = 1;
    setMaterials(set, mesh, {flat(1, 1, 1), black, darkened});
    ModelRenderer r;
    r.bind(&mesh, &set, nullptr);
    r.cubeMapTexture = cube;
    r.drawOpaque();
    r.drawReflections();
    // Black plus 0.3 of the cube colour gives (60, 30, 15).
    expectColour(-0.6f, 0, 60, 30, 15, "0.3 of the cube map added", 3);
    // Each channel is 102 above the added reflection. So the white face is first darkened to 102,
    // 0.4 of 255, and then 0.3 of the cube colour is added.
    expectColour(0.6f, 0, 162, 132, 117, "dark overlay, then the reflection", 4);
    GLint depthFunc = 0, cubeBinding = -1;
    glGetIntegerv(GL_DEPTH_FUNC, &depthFunc);
    glGetIntegerv(GL_TEXTURE_BINDING_CUBE_MAP, &cubeBinding);
    // The reflection pass must restore the depth function, unbind the cube map and turn texture
    // generation and cube mapping off, while 2D texturing stays on.
    EXPECT_EQ(depthFunc, GL_LESS);
    EXPECT_EQ(cubeBinding, 0);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_CUBE_MAP));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_S));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    glDeleteTextures(1, &cube);
}

TEST_F(RendererTest, SphereOutsideTheFrustumDrawsNothing)
{
    Mesh mesh;
    addQuad(mesh, -1, -1, 1, 1, 0, 1);
    MaterialSet set;
    setMaterials(set, mesh, {flat(1, 1, 1), flat(1, 0, 0, 1, MaterialMode::ShadowDecal)});
    // Back to Opaque so drawOpaque draws the quad; only its red colour matters.
    set.materials[1].mode = MaterialMode::Opaque;
    FrustumParams params;
    params.left = params.bottom = -1;
    params.right = params.top = 1;
    params.nearDistance = 0.1f;
    params.farDistance = 100;
    ModelRenderer r;
    r.bind(&mesh, &set, nullptr);
    r.computeBounds(params, mesh);
    ASSERT_TRUE(r.hasBounds);
    // The sphere is centred on the 2 by 2 quad, with radius half its diagonal, sqrt(2).
    EXPECT_NEAR(r.bounds.radius, std::sqrt(2.0f), 1e-5f);

    struct Case {
        const char* name;
        Matrix4 view;
        bool drawn;
    };
    // At z = -102 the centre is 2 past the far distance of 100, more than the radius of 1.414. At
    // -1.5 the sphere reaches to about -0.086, across the near distance of 0.1, and still counts
    // as drawn.
    const Case cases[] = {
        {"in front", translation(0, 0, -5), true},
        {"behind the eye", translation(0, 0, 5), false},
        {"past the far distance", translation(0, 0, -102), false},
        {"touching the near side", translation(0, 0, -0.1f - 1.4f), true},
    };
    for (const Case& c : cases) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        r.updateVisibility(c.view);
        EXPECT_EQ(r.visible != 0, c.drawn) << c.name;
        // The modelview is reset so the quad is drawn at the origin, and the pixel shows only
        // whether the renderer chose to draw it.
        glLoadIdentity();
        r.drawOpaque();
        const GlWindow::Rgba p = at(0, 0);
        // Red with no blue means the quad covered the centre; blue means it was skipped.
        EXPECT_EQ(p.r == 255 && p.b == 0, c.drawn) << c.name;
    }

    Mesh outlineOnly;
    addQuad(outlineOnly, -1, -1, 1, 1, 0, 1, 1);
    ModelRenderer o;
    o.bind(&outlineOnly, &set, nullptr);
    o.computeBounds(params, outlineOnly);
    // A mesh whose only group is part 1 gets no bounds.
    EXPECT_FALSE(o.hasBounds);
}

TEST_F(RendererTest, AntialiasingSwapsAlphaTestForCoverage)
{
    Image clear;
    clear.width = clear.height = 1;
    clear.channels = 4;
    clear.pixels = {255, 255, 255, 0};
    // A fully transparent white texel, so the alpha test rejects every fragment of the cutout.
    const GLuint texture = makeTexture(clear, false);
    Mesh mesh;
    addQuad(mesh, -1, -1, 1, 1, 0, 1);
    MaterialSet set;
    Material cutout = flat(1, 1, 1);
    cutout.alphaTest = 1;
    cutout.texture = texture;
    setMaterials(set, mesh, {flat(1, 1, 1), cutout});
    ModelRenderer r;
    r.bind(&mesh, &set, nullptr);
    for (int aa : {0, 1}) {
        antialiasingSetting = aa;
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        r.drawOpaque();
        // Alpha 0 fails the alpha test; without a multisample buffer the
        // coverage choice keeps every fragment.
        const GlWindow::Rgba p = at(0, 0);
        EXPECT_EQ(p.r, aa ? 255 : 0) << "antialiasing " << aa;
        // Both alpha options must be off after each draw, whichever one was used.
        EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
        EXPECT_FALSE(glIsEnabled(GL_SAMPLE_ALPHA_TO_COVERAGE));
    }
}

} // namespace
