/*
 * Draws one player's view with Game::drawScene into a shared 1366 × 768 window and checks the
 * pixels and depths read back from it. The fixture gives a one-player Game an identity camera,
 * four smoke systems, two ghost renderers bound to full-screen green and red quads and a
 * three-sample lap record, with the ghost switched off. Each test changes only the fields it needs
 * before drawing. Between them the tests cover the ghost's checker mask and when a ghost is drawn,
 * its interpolated pose, smoke colour and sprite turns, hiding a car together with its smoke, the
 * sky filling around the track, and the GL state drawScene leaves behind.
 */
#include "race/Game.h"

#include "app/GlState.h"
#include "tests/support/GlWindow.h"
#include "tests/support/XServerHold.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

const XServerHold xServerHold;

// A flat-coloured quad facing +z (the viewer of an identity view) at depth z.
struct Model {
    Mesh mesh;
    MaterialSet set;

    // Corners run (x0, y0), (x1, y0), (x1, y1), (x0, y1) and are split into triangles 0-1-2 and
    // 0-2-3; every texture coordinate is zero, and the single unnamed material carries the colour
    // at alpha 1.
    Model(float x0, float y0, float x1, float y1, float z, float r, float g, float b)
    {
        for (const Float3& c : {Float3{x0, y0, z}, Float3{x1, y0, z}, Float3{x1, y1, z}, Float3{x0, y1, z}}) {
            mesh.positions.push_back(c);
            mesh.normals.push_back(Float3{0, 0, 1});
            mesh.texCoords.insert(mesh.texCoords.end(), {0.0f, 0.0f});
        }
        MeshGroup group;
        group.indices = {0, 1, 2, 0, 2, 3};
        group.indexCount = 6;
        mesh.groups = {group};
        mesh.groupCount = 1;
        mesh.vertexCount = 4;
        mesh.materialCount = 1;
        mesh.materialNames = {""};
        mesh.pivots.resize(1);
        Material m;
        m.colour[0] = r;
        m.colour[1] = g;
        m.colour[2] = b;
        m.colour[3] = 1.0f;
        // set.mesh points at this Model's own mesh, so the pair matches only while the Model stays
        // where it was constructed.
        set.mesh = &mesh;
        set.materials = {m};
        set.count = 1;
    }
    // Binds with no octree, unlike the track renderer in the sky test.
    void bind(ModelRenderer& renderer) { renderer.bind(&mesh, &set, nullptr); }
};

// Uploads size × size one-byte alpha texels with nearest filtering, so each texel covers a sharp
// block of the sprite, and leaves texture 0 bound.
GLuint alphaTexture(int size, const std::vector<uint8_t>& texels)
{
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA, size, size, 0, GL_ALPHA, GL_UNSIGNED_BYTE, texels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
    return t;
}

struct Rgb {
    int r, g, b;
};
const Rgb background{0, 0, 255};
const Rgb ghostGreen{0, 255, 0};
const Rgb ghostRed{255, 0, 0};

// Compares only red, green and blue, each within the tolerance, and ignores alpha.
bool near(const Rgb& want, const uint8_t* p, int tolerance = 2)
{
    return std::abs(want.r - p[0]) <= tolerance && std::abs(want.g - p[1]) <= tolerance &&
           std::abs(want.b - p[2]) <= tolerance;
}

// The race's state for one player's view in a window of the test's size: an
// identity camera at the origin looking along -z, one player whose car is
// drawn by an empty renderer unless a test gives it a model.
class SceneTest : public testing::Test {
protected:
    // Creates the window once for every test in the suite and keeps it; the startup GL state and
    // the multisample check run only when the window opened.
    static void SetUpTestSuite()
    {
        if (!sharedWindow) {
            // Wider than the test screen is fine: the back buffer holds it all.
            sharedWindow = new GlWindow(1366, 768);
            if (sharedWindow->ok()) {
                antialiasingSetting = 0;
                setStartupGlState();
                haveCoverage = hasMultisampleSupport(glExtensionString());
            }
        }
    }

    // Each test checks that the viewport matches the window, then clears to blue with depth
    // testing at GL_LESS, which lets depth-0 mask pixels keep the ghost out.
    void SetUp() override
    {
        ASSERT_TRUE(window.ok());
        ASSERT_EQ(1366, viewportWidth);
        ASSERT_EQ(768, viewportHeight);
        antialiasingSetting = 0;
        glEnable(GL_TEXTURE_2D);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glColor4f(1, 1, 1, 1);
        glClearColor(background.r / 255.0f, background.g / 255.0f, background.b / 255.0f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

        // The projections and player view are built for one player, then the modelview is reset so
        // the camera sits at the origin looking along -z.
        game = std::make_unique<Game>();
        game->readWindowGeometry();
        game->players = 1;
        game->buildProjections();
        game->setPlayerView(0);
        glLoadIdentity();
        // One car body and renderer for the single player; the renderer starts unbound, so the car
        // draws nothing until a test binds a Model.
        game->carBodies.resize(1);
        game->carRenderers.resize(1);
        game->smoke.resize(4);
        // Ghost renderer 0 draws green and renderer 1 draws red; GhostGating shows that player 1's
        // car without a record gets the red one.
        game->ghostRenderers.resize(2);
        greenGhost.bind(game->ghostRenderers[0]);
        redGhost.bind(game->ghostRenderers[1]);
        game->lapRecord = std::make_unique<LapRecord>();
        game->lapRecord->init(true);
        game->lapRecord->count = 3;
        // Three samples at a = -5 put the ghost 5 units in front of the camera; a is the depth
        // axis here, as the car positions in SmokeFollowsTheCarsVisibility show.
        for (int i = 0; i < 3; ++i)
            game->lapRecord->samples[i] = GhostSample{-5.0f, 0.0f, 0.0f, 0.0f};
        // The ghost starts off; on lap 1 of 3 with the clock at 0.05, enableGhost is enough to
        // make it appear.
        game->ghostEnabled = 0;
        game->laps = 3;
        game->standings[0].lapsReached = 1;
        game->ghostClock = 0.05f;
    }

    // The Game is destroyed before the test's own textures are deleted, and the antialiasing
    // setting returns to 0 for the next test.
    void TearDown() override
    {
        antialiasingSetting = 0;
        game.reset();
        for (GLuint t : textures)
            glDeleteTextures(1, &t);
    }

    // The ghost switch and an available record are both needed for the record holder's ghost to
    // draw.
    void enableGhost()
    {
        game->ghostEnabled = 1;
        game->recordAvailable = 1;
    }

    // A puff of the player's car with texture all opaque unless given.
    void addPuff(float x, float y, float z, float size, float life, int sprite = 0)
    {
        // The 1×1 opaque texture is made once per test and shared by its puffs; the test deletes
        // it in TearDown.
        if (game->smokeTexture == 0) {
            game->smokeTexture = alphaTexture(1, {255});
            textures.push_back(game->smokeTexture);
        }
        Particle puff;
        puff.position[0] = x;
        puff.position[1] = y;
        puff.position[2] = z;
        puff.size = size;
        puff.life = life;
        puff.sprite = sprite;
        // Puffs go to smoke[0], the player's car, so they show only when that car is drawn.
        game->smoke[0].particles.push_back(puff);
    }

    // Reads whole rows from y upward, with GL's origin at the bottom left and four bytes per
    // pixel; glFinish makes sure drawing is complete first.
    std::vector<uint8_t> readRows(int y, int rows) const
    {
        std::vector<uint8_t> pixels(size_t(window.width()) * rows * 4);
        glFinish();
        glReadPixels(0, y, window.width(), rows, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

    // Reads one depth value in [0, 1]; the -1 remains only if nothing is written.
    float depthAt(int x, int y) const
    {
        float d = -1;
        glReadPixels(x, y, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &d);
        return d;
    }

    // One window shared by every SceneTest and never deleted; haveCoverage records whether the
    // multisample cases can run.
    static GlWindow* sharedWindow;
    static bool haveCoverage;
    GlWindow& window = *sharedWindow;
    std::unique_ptr<Game> game;
    std::vector<GLuint> textures;
    // Ghosts cover the whole view at depth 5 before the camera.
    Model greenGhost{-20, -20, 20, 20, 0, 0, 1, 0};
    Model redGhost{-20, -20, 20, 20, 0, 1, 0, 0};
};

GlWindow* SceneTest::sharedWindow = nullptr;
bool SceneTest::haveCoverage = false;

// One checker texel per pixel across the whole 1366 columns, and the mask
// still holds when the smoke pass has left a translucent colour behind.
TEST_F(SceneTest, CheckerMaskScreenDoorsTheGhostOnEveryOtherPixelWithSmokePresent)
{
    // The car at a = -3 is drawn, the ghost is on, and a puff of size 50 at life 0.5 is in view.
    enableGhost();
    game->carBodies[0].renderPosition = Float2{-3.0f, 0.0f};
    addPuff(0, 0, 0, 50.0f, 0.5f);
    game->drawScene();

    // Masked pixels, where x + y is odd, show the puff over the background; all others show the
    // ghost unmixed.
    const Rgb smoked{0, 0, 128};  // black puff at alpha 0.5 over the background
    // Rows 0, 1, 383, 766 and 767 cover both parities and both edges, and every column up to 1365
    // is checked.
    for (const int y : {0, 1, 383, 766, 767}) {
        const std::vector<uint8_t> row = readRows(y, 1);
        int wrong = 0, firstWrong = -1;
        for (int x = 0; x < window.width(); ++x) {
            const bool masked = ((x + y) & 1) != 0;
            if (!near(masked ? smoked : ghostGreen, &row[size_t(x) * 4])) {
                ++wrong;
                if (firstWrong < 0)
                    firstWrong = x;
            }
        }
        EXPECT_EQ(0, wrong) << "row " << y << ", first wrong column " << firstWrong;
    }
    // Masked pixels hold depth 0, so the ghost fails the depth test there: (1365, 0) and (1364,
    // 767) are odd, while (1365, 767) is even and holds the ghost's depth.
    EXPECT_EQ(0.0f, depthAt(1365, 0));
    EXPECT_EQ(0.0f, depthAt(1364, 767));
    EXPECT_GT(depthAt(1365, 767), 0.5f);
}

TEST_F(SceneTest, GhostGating)
{
    // ghost is the colour expected on open pixels, and mask says whether odd pixels are blocked.
    // The cases show that the ghost needs the switch, plus a record or car 1, and lapsReached from
    // 1 to laps; a clock past the samples drops the ghost but keeps the mask.
    struct Case {
        const char* what;
        int enabled, car, record, lapsReached;
        float clock;
        bool coverage;
        const Rgb* ghost;  // null: no ghost
        bool mask;
    } const cases[] = {
        {"one-player race on a lap", 1, 0, 1, 1, 0.05f, false, &ghostGreen, true},
        {"on the last lap", 1, 0, 1, 3, 0.05f, false, &ghostGreen, true},
        {"player 1's car without a record", 1, 1, 0, 2, 0.05f, false, &ghostRed, true},
        {"no ghost in multi-player races", 0, 0, 1, 1, 0.05f, false, nullptr, false},
        {"record holder's car without a record", 1, 0, 0, 1, 0.05f, false, nullptr, false},
        {"before the first crossing", 1, 0, 1, 0, 0.05f, false, nullptr, false},
        {"after the finish", 1, 0, 1, 4, 0.05f, false, nullptr, false},
        {"clock past the last sample interval", 1, 0, 1, 1, 0.2f, false, nullptr, true},
        {"sample coverage in place of the mask", 1, 0, 1, 1, 0.05f, true, &ghostGreen, false},
    };
    // Cases that need sample coverage are skipped where multisampling is missing.
    for (const Case& c : cases) {
        if (c.coverage && !haveCoverage)
            continue;
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glLoadIdentity();
        game->ghostEnabled = c.enabled;
        game->ghostCar = c.car;
        game->recordAvailable = c.record;
        game->standings[0].lapsReached = c.lapsReached;
        game->ghostClock = c.clock;
        // Antialiasing 1 makes drawScene use sample coverage instead of the checker mask.
        antialiasingSetting = c.coverage ? 1 : 0;
        game->drawScene();

        // (600, 400) is never masked, (601, 400) is whenever the mask is drawn.
        const std::vector<uint8_t> row = readRows(400, 1);
        // 600 + 400 is even and 601 + 400 is odd, matching the checker parity of the first test.
        const uint8_t* open = &row[600 * 4];
        const uint8_t* masked = &row[601 * 4];
        EXPECT_TRUE(near(c.ghost ? *c.ghost : background, open)) << c.what;
        // With sample coverage the odd pixel still shows the ghost, since no mask is drawn.
        const bool ghostOnMasked = c.ghost && !c.mask;
        EXPECT_TRUE(near(ghostOnMasked ? *c.ghost : background, masked)) << c.what;
        if (c.mask)
            EXPECT_EQ(0.0f, depthAt(601, 400)) << c.what;
        else
            EXPECT_NE(0.0f, depthAt(601, 400)) << c.what;
        // Sample coverage must be switched off again after every draw.
        EXPECT_FALSE(glIsEnabled(GL_SAMPLE_COVERAGE_ARB)) << c.what;
    }
}

TEST_F(SceneTest, GhostPoseIsInterpolatedAndItsFirstFrameAddsNoWheelRoll)
{
    // With 130 samples, sample i sits at (i, -0.5i) with turn 0.3, and the clock advances one
    // sample every 0.1.
    enableGhost();
    LapRecord& record = *game->lapRecord;
    record.count = 130;
    for (int i = 0; i < record.count; ++i)
        record.samples[i] = GhostSample{float(i), -0.5f * float(i), 0.3f, 0.0f};

    // 12.34 / 0.1 = 123.4, so the pose is 0.6 of sample 123 plus 0.4 of sample 124, which gives
    // (123.4, -61.7).
    game->ghostClock = 12.34f;  // between samples 123 and 124, f = 0.4
    game->drawScene();
    EXPECT_NEAR(123.4f, game->ghostLastPosition[0], 1e-3);
    EXPECT_NEAR(-61.7f, game->ghostLastPosition[1], 1e-3);
    EXPECT_EQ(0.0f, game->ghostWheelRoll) << "the set-up's (0, 0) is no position to roll from";

    // A second frame 0.1 later moves the ghost by (1, -0.5); the roll is that step projected on
    // the heading direction (cos 0.3, sin 0.3).
    game->ghostClock = 12.44f;
    game->drawScene();
    EXPECT_NEAR(124.4f, game->ghostLastPosition[0], 1e-3);
    EXPECT_NEAR(1.0 * std::cos(0.3) - 0.5 * std::sin(0.3), game->ghostWheelRoll, 1e-3);
}

TEST_F(SceneTest, SmokeColourFromTheSkyAndSpriteQuarterTurns)
{
    // The expected colour is 0.6 × min(1, ambient + diffuse) per channel: sums of 1.2, 0.8 and 0.7
    // give 0.6, 0.48 and 0.42.
    game->ambient[0] = game->ambient[1] = game->ambient[2] = 0.5f;
    game->diffuse[0] = 0.7f;
    game->diffuse[1] = 0.3f;
    game->diffuse[2] = 0.2f;
    // Only the texture's bottom-left texel is opaque.
    game->smokeTexture = alphaTexture(2, {255, 0, 0, 0});
    textures.push_back(game->smokeTexture);
    const Rgb puffColour{153, 122, 107};  // (0.6, 0.48, 0.42)
    game->carBodies[0].renderPosition = Float2{-3.0f, 0.0f};

    // The sample points lie 100 pixels from the window centre (683, 384) along each diagonal, one
    // inside each quarter of the puff.
    const int cx = 683, cy = 384, d = 100;
    // Each sprite turns the texture a further quarter: the opaque texel moves bottom-left,
    // top-left, top-right, bottom-right, and sprite 6 matches sprite 2.
    struct Case {
        int sprite;
        int opaqueX, opaqueY;  // the quarter of the puff that shows the texel
    } const cases[] = {{0, -1, -1}, {1, -1, 1}, {2, 1, 1}, {3, 1, -1}, {6, 1, 1}};
    for (const Case& c : cases) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glLoadIdentity();
        game->smoke[0].particles.clear();
        Particle puff;
        puff.size = 1.0f;
        puff.life = 1.0f;
        puff.sprite = c.sprite;
        game->smoke[0].particles.push_back(puff);
        game->drawScene();
        for (const int sx : {-1, 1})
            for (const int sy : {-1, 1}) {
                const std::vector<uint8_t> row = readRows(cy + sy * d, 1);
                const bool opaque = sx == c.opaqueX && sy == c.opaqueY;
                EXPECT_TRUE(near(opaque ? puffColour : background, &row[size_t(cx + sx * d) * 4]))
                    << "sprite " << c.sprite << " quarter " << sx << "," << sy;
            }
    }
    // Channels whose light sum passes 1 are 0.6.
    game->ambient[0] = 0.9f;
    game->diffuse[1] = 0.6f;
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    // Reuses the last case's puff with sprite 0, so the bottom-left quarter is opaque: red 0.9 +
    // 0.7 and green 0.5 + 0.6 both pass 1, giving 153, 153, 107.
    game->smoke[0].particles.back().sprite = 0;
    game->drawScene();
    const std::vector<uint8_t> row = readRows(cy - d, 1);
    EXPECT_TRUE(near(Rgb{153, 153, 107}, &row[size_t(cx - d) * 4]));
}

// A car behind the camera draws neither itself nor its smoke; in front, both.
TEST_F(SceneTest, SmokeFollowsTheCarsVisibility)
{
    // A yellow unit quad stands in as the car; computeBounds gives the renderer the bounds its
    // visibility test uses.
    Model car(-0.5f, -0.5f, 0.5f, 0.5f, 0, 1, 1, 0);
    car.bind(game->carRenderers[0]);
    game->carRenderers[0].computeBounds(game->cullingParams(), car.mesh);
    // a = -5 puts the car 5 units in front of the camera, and a = 5 puts it behind.
    for (const float a : {-5.0f, 5.0f}) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glLoadIdentity();
        game->carBodies[0].renderPosition = Float2{a, 0.0f};
        game->smoke[0].particles.clear();
        // Always 3 before the camera, off to the right of the car.
        addPuff(1.5f, 0, -3.0f - a, 0.5f, 1.0f);
        game->drawScene();
        const bool inFront = a < 0;
        EXPECT_EQ(inFront ? 1 : 0, game->carRenderers[0].visible);
        const std::vector<uint8_t> row = readRows(384, 1);
        EXPECT_TRUE(near(inFront ? Rgb{255, 255, 0} : background, &row[683 * 4])) << "car at a = " << a;
        // At depth 3, an offset of 1.5 is a share 1.5 / 3 / viewSlopeX of the half-width, so the
        // puff lands that share of 683 pixels right of centre.
        const int puffX = 683 + int(1.5f / 3.0f / game->viewSlopeX * 683);
        EXPECT_TRUE(near(inFront ? Rgb{0, 0, 0} : background, &row[size_t(puffX) * 4])) << "smoke at a = " << a;
    }
}

// The sky fills only what the opaque track left, at the far depth, and later
// objects still draw over it.
TEST_F(SceneTest, SkyFillsWhatTheTrackLeavesAndObjectsDrawOverIt)
{
    // A red track covering the left half of the view at depth 5, drawn through an octree.
    Model track(-50, -50, 0, 50, -5, 1, 0, 0);
    Octree octree;
    octree.build(game->cullingParams(), track.mesh, 150, 50);
    game->trackRenderer = std::make_unique<ModelRenderer>();
    game->trackRenderer->bind(&track.mesh, &track.set, &octree);

    // A sky dome of radius 10 with a 1×1 yellow texture.
    game->skyDome.build(10.0f, 0.0f, 40, 10);
    const uint8_t yellow[3] = {255, 255, 0};
    glGenTextures(1, &game->skyDome.skyTexture);  // the game deletes it
    glBindTexture(GL_TEXTURE_2D, game->skyDome.skyTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 1, 1, 0, GL_RGB, GL_UNSIGNED_BYTE, yellow);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);

    Model object(-0.5f, -0.5f, 0.5f, 0.5f, 0, 1, 1, 1);
    game->placedObjects.resize(1);
    game->placedObjects[0].body = std::make_unique<RigidBody>();
    game->placedObjects[0].body->renderPosition = Float2{-5.0f, 1.5f};  // right of centre
    game->placedObjects[0].renderer = std::make_unique<ModelRenderer>();
    object.bind(*game->placedObjects[0].renderer);

    game->drawScene();
    const std::vector<uint8_t> row = readRows(384, 1);
    EXPECT_TRUE(near(Rgb{255, 0, 0}, &row[200 * 4])) << "track";
    EXPECT_TRUE(near(Rgb{255, 255, 0}, &row[1300 * 4])) << "sky";
    // At depth 5, an offset of 1.5 to the right places the object this many pixels right of
    // centre.
    const int objectX = 683 + int(1.5f / 5.0f / game->viewSlopeX * 683);
    EXPECT_TRUE(near(Rgb{255, 255, 255}, &row[size_t(objectX) * 4])) << "object";
    // The track keeps its depth below 1, while the sky leaves the far depth of 1 where it draws.
    EXPECT_LT(depthAt(200, 384), 1.0f);
    EXPECT_EQ(1.0f, depthAt(1300, 384));
    // Drops the renderer before the local track and octree it points at go out of scope.
    game->trackRenderer.reset();
}

TEST_F(SceneTest, EndState)
{
    // Every pass that changes state runs here: the ghost, a car, smoke and a non-identity
    // environment matrix, once without and once with sample coverage.
    for (const bool coverage : {false, true}) {
        if (coverage && !haveCoverage)
            continue;
        enableGhost();
        antialiasingSetting = coverage ? 1 : 0;
        Model car(-0.5f, -0.5f, 0.5f, 0.5f, 0, 1, 1, 0);
        car.bind(game->carRenderers[0]);
        game->carBodies[0].renderPosition = Float2{-4.0f, 0.0f};
        game->environmentMatrix.m[0] = game->environmentMatrix.m[5] = game->environmentMatrix.m[10] = -1.0f;
        game->environmentMatrix.m[15] = 1.0f;
        addPuff(0, 0, 0, 1.0f, 0.5f);
        // A rotated and translated modelview is recorded so that the test can show drawScene
        // restores it exactly.
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glRotatef(20, 0, 1, 0);
        glTranslatef(1, -2, 3);
        Matrix4 view, projection;
        glGetFloatv(GL_MODELVIEW_MATRIX, view.m);
        glGetFloatv(GL_PROJECTION_MATRIX, projection.m);

        game->drawScene();

        // After drawing, the matrix mode must be back to modelview, the texture matrix identity,
        // and the modelview and projection unchanged.
        GLint mode = 0;
        glGetIntegerv(GL_MATRIX_MODE, &mode);
        EXPECT_EQ(GL_MODELVIEW, mode);
        Matrix4 texture, modelview, projectionAfter;
        glGetFloatv(GL_TEXTURE_MATRIX, texture.m);
        glGetFloatv(GL_MODELVIEW_MATRIX, modelview.m);
        glGetFloatv(GL_PROJECTION_MATRIX, projectionAfter.m);
        for (int i = 0; i < 16; ++i) {
            EXPECT_EQ(i % 5 == 0 ? 1.0f : 0.0f, texture.m[i]) << "texture matrix " << i;
            EXPECT_EQ(view.m[i], modelview.m[i]) << "modelview " << i;
            EXPECT_EQ(projection.m[i], projectionAfter.m[i]) << "projection " << i;
        }
        // The depth range, sample coverage, depth test and both write masks must also be back to
        // their defaults.
        GLfloat range[2] = {-1, -1};
        glGetFloatv(GL_DEPTH_RANGE, range);
        EXPECT_EQ(0.0f, range[0]);
        EXPECT_EQ(1.0f, range[1]);
        EXPECT_FALSE(glIsEnabled(GL_SAMPLE_COVERAGE_ARB));
        EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
        GLboolean depthWrites = GL_FALSE, colourWrites[4] = {};
        glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
        glGetBooleanv(GL_COLOR_WRITEMASK, colourWrites);
        EXPECT_TRUE(depthWrites);
        EXPECT_TRUE(colourWrites[0] && colourWrites[1] && colourWrites[2] && colourWrites[3]);
        // Unbinds the loop-local car model before it goes out of scope.
        game->carRenderers[0].bind(nullptr, nullptr, nullptr);
    }
}

}  // namespace
