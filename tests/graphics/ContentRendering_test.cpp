// The generated car and track models, with their materials and textures from
// game.dat, drawn through every pass into a real window.
#include "graphics/MaterialSet.h"
#include "graphics/ModelRenderer.h"
#include "graphics/Texture.h"

#include "app/GlState.h"
#include "tests/content/ContentArchive.h"
#include "tests/support/GlWindow.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace content;

namespace {

// The side of the window in pixels; every frame read back holds size times size RGBA bytes, 65536
// here.
constexpr int size = 128;

// glFinish makes the read wait until all queued drawing is done; rows come back starting from the
// bottom of the window.
std::vector<uint8_t> frame()
{
    std::vector<uint8_t> px(size_t(size) * size * 4);
    glFinish();
    glReadPixels(0, 0, size, size, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    return px;
}

// Counts pixels whose red, green and blue differences sum to more than 6, ignoring alpha. For
// example, changes of 3, 2 and 2 count, while 2, 2 and 2 do not.
size_t differing(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    size_t n = 0;
    for (size_t i = 0; i < a.size(); i += 4)
        n += (std::abs(a[i] - b[i]) + std::abs(a[i + 1] - b[i + 1]) + std::abs(a[i + 2] - b[i + 2])) > 6;
    return n;
}

// The sum of red, green and blue over all pixels, used to tell whether one frame is darker or
// brighter than another.
uint64_t brightness(const std::vector<uint8_t>& px)
{
    uint64_t sum = 0;
    for (size_t i = 0; i < px.size(); i += 4)
        sum += px[i] + px[i + 1] + px[i + 2];
    return sum;
}

// The matrix is column-major, as OpenGL stores it, so the offset sits in elements 12 to 14.
Matrix4 translation(const Float3& p)
{
    Matrix4 m;
    m.m[0] = m.m[5] = m.m[10] = m.m[15] = 1.0f;
    m.m[12] = p.x;
    m.m[13] = p.y;
    m.m[14] = p.z;
    return m;
}

// Matches the glFrustum call in SetUp, so bounds and culling use the same view volume the window
// draws with.
FrustumParams viewParams()
{
    FrustumParams p;
    p.left = p.bottom = -0.5f;
    p.right = p.top = 0.5f;
    p.nearDistance = 1.0f;
    p.farDistance = 5000.0f;
    return p;
}

class ContentRendering : public testing::Test {
protected:
    // Kept open until the program exits: closing it unloads the GL driver
    // before the leak check, which can then no longer tell its allocations.
    static void SetUpTestSuite()
    {
        // Every test after the first reuses this window and its GL context.
        if (!sharedWindow)
            sharedWindow = new GlWindow(size, size);
    }

    void SetUp() override
    {
        ASSERT_TRUE(sharedWindow->ok());
        // These tests need the game archive; without it every test here is skipped rather than
        // failed.
        if (!useGameArchive())
            GTEST_SKIP() << "no game.dat in the build folder";
        haveGl14 = true;
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glFrustum(-0.5, 0.5, -0.5, 0.5, 1.0, 5000.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glEnable(GL_TEXTURE_2D);
        glEnable(GL_CULL_FACE);
        glFrontFace(GL_CCW);
        glAlphaFunc(GL_GREATER, 0.5f);
        glEnable(GL_LIGHTING);
        glEnable(GL_LIGHT0);
        const GLfloat light[4] = {0.3f, 1.0f, 0.5f, 0.0f};
        glLightfv(GL_LIGHT0, GL_POSITION, light);
        // Each test starts from a blue clear colour and a cleared depth buffer.
        glClearColor(0.2f, 0.3f, 0.8f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    void TearDown() override { haveGl14 = false; }

    static GlWindow* sharedWindow;
};

GlWindow* ContentRendering::sharedWindow = nullptr;

TEST_F(ContentRendering, CarDrawsInEveryPass)
{
    const std::vector<CarLine> cars = carLines();
    ASSERT_FALSE(cars.empty());
    Mesh mesh;
    mesh.load(cars[0].model.c_str(), kCarParts);
    ASSERT_GT(mesh.groupCount, 0u);
    // The car model must carry five pivots; pivots 2, 3 and 4 place the wheels below.
    ASSERT_EQ(mesh.pivots.size(), 5u);
    MaterialSet materials;
    materials.load(&mesh);
    bool textured = false, envMapped = false, decal = false;
    for (const Material& m : materials.materials) {
        textured = textured || m.texture != 0;
        envMapped = envMapped || m.envMap;
        decal = decal || m.mode == MaterialMode::ShadowDecal;
    }
    // The car's materials must include a texture, an environment map and a shadow decal, so that
    // each pass has something to draw.
    EXPECT_TRUE(textured && envMapped && decal);

    const std::vector<SkyLine> skies = skyLines();
    ASSERT_FALSE(skies.empty());
    const Image environment = loadImage(skies[0].environment, 3);
    const GLuint cube = makeCubeMap(environment);
    ASSERT_NE(cube, 0u);

    PartTransforms wheels;
    wheels.firstPart = 2;
    wheels.endPart = 5;
    // Parts 2 up to but not including 5 each get one translation, to their own pivot.
    wheels.matrices = {translation(mesh.pivots[2]), translation(mesh.pivots[3]), translation(mesh.pivots[4])};
    ModelRenderer renderer;
    renderer.bind(&mesh, &materials, nullptr);
    renderer.computeBounds(viewParams(), mesh);
    renderer.cubeMapTexture = cube;
    renderer.partTransforms = &wheels;
    ASSERT_TRUE(renderer.hasBounds);

    // The car seen from the side and above, standing on a grey ground.
    glTranslatef(0, -0.5f, -7);
    glRotatef(25, 1, 0, 0);
    glRotatef(60, 0, 1, 0);
    Matrix4 view;
    glGetFloatv(GL_MODELVIEW_MATRIX, view.m);
    // The ground quad is drawn flat grey, without lighting or texture, so that decal and car
    // pixels stand out against it.
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glColor3f(0.6f, 0.6f, 0.6f);
    glBegin(GL_QUADS);
    glVertex3f(-4, 0, 4);
    glVertex3f(4, 0, 4);
    glVertex3f(4, 0, -4);
    glVertex3f(-4, 0, -4);
    glEnd();
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_LIGHTING);
    const std::vector<uint8_t> ground = frame();

    renderer.updateVisibility(view);
    ASSERT_TRUE(renderer.visible);
    renderer.drawShadowDecals();
    const std::vector<uint8_t> shadowed = frame();
    EXPECT_GT(differing(ground, shadowed), 50u) << "the shadow decal darkens the ground";
    EXPECT_LT(brightness(shadowed), brightness(ground));

    renderer.drawOpaque();
    const std::vector<uint8_t> opaque = frame();
    // More than a twentieth of the view, 819 of 16384 pixels, must change.
    EXPECT_GT(differing(shadowed, opaque), size_t(size * size / 20)) << "the car covers part of the view";

    // The texture matrix is reset first, so the reflection pass starts from identity texture
    // coordinates.
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    renderer.drawReflections();
    const std::vector<uint8_t> reflected = frame();
    EXPECT_GT(differing(opaque, reflected), 100u);
    // Reflections may only add light, so this frame must be brighter than the opaque one.
    EXPECT_GT(brightness(reflected), brightness(opaque));

    // Without the wheel matrices the wheels stand at the car's origin.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    renderer.partTransforms = nullptr;
    renderer.drawOpaque();
    const std::vector<uint8_t> unmoved = frame();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    renderer.partTransforms = &wheels;
    renderer.drawOpaque();
    EXPECT_GT(differing(unmoved, frame()), 50u);

    // Turned away behind the eye, it draws nothing in any pass.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Captured straight after a clear, this is the sky-only frame that the three passes below must
    // leave unchanged.
    const std::vector<uint8_t> empty = frame();
    glLoadIdentity();
    // Visibility comes from this matrix. The model-view is then put back in front of the eye, so
    // any pixel drawn afterwards would show that a pass ignored the visibility result.
    glTranslatef(0, 0, 20);
    glGetFloatv(GL_MODELVIEW_MATRIX, view.m);
    renderer.updateVisibility(view);
    EXPECT_FALSE(renderer.visible);
    glLoadIdentity();
    glTranslatef(0, 0, -7);
    renderer.drawShadowDecals();
    renderer.drawOpaque();
    renderer.drawReflections();
    EXPECT_EQ(differing(empty, frame()), 0u);
    glDeleteTextures(1, &cube);
}

TEST_F(ContentRendering, TrackDrawsThroughItsOctree)
{
    const std::vector<MapLine> maps = mapLines();
    ASSERT_FALSE(maps.empty());
    Mesh mesh;
    mesh.load(maps[0].model.c_str(), kTrackParts);
    ASSERT_GT(mesh.groupCount, 0u);
    mesh.scale(10.0f);
    const float ambient[3] = {0.45f, 0.45f, 0.5f};
    const float diffuse[3] = {0.7f, 0.7f, 0.65f};
    const Float3 light{0.3f, 0.9f, 0.3f};
    MaterialSet materials;
    materials.load(&mesh, ambient, diffuse, &light);
    // Lighting the track with the given colours and direction must produce vertex colours.
    ASSERT_TRUE(materials.hasVertexColours);

    Octree octree;
    octree.build(viewParams(), mesh, 150, 50);
    ModelRenderer renderer;
    renderer.bind(&mesh, &materials, &octree);

    // From high above the middle of the track, looking straight down.
    const OctreeNode& root = *octree.root;
    glRotatef(90, 1, 0, 0);
    // Rotating 90 degrees about x turns the view to look straight down, and the eye sits one and a
    // half half-sizes above the root's centre.
    glTranslatef(-root.centre.x, -(root.centre.y + root.halfSize * 1.5f), -root.centre.z);
    Matrix4 view;
    glGetFloatv(GL_MODELVIEW_MATRIX, view.m);
    // Read before any track is drawn, so this frame holds the clear colour alone.
    const std::vector<uint8_t> sky = frame();
    renderer.updateVisibility(view);
    EXPECT_GT(octree.drawCount, 0u);
    renderer.drawOpaque();
    const std::vector<uint8_t> opaque = frame();
    // More than a quarter of the view, 4096 of 16384 pixels, must change.
    EXPECT_GT(differing(sky, opaque), size_t(size * size / 4)) << "the track fills much of the view";
    renderer.drawBlended();
    const std::vector<uint8_t> blended = frame();
    EXPECT_GT(differing(opaque, blended), 0u) << "the blended shadow blobs show";
    EXPECT_LT(brightness(blended), brightness(opaque)) << "and only darken";
    // The blended pass must leave blending switched off for whatever draws next.
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    octree.destroy();
}

} // namespace
